/*
 * Draws a sample into a cached bitmap and stretches that over the plot. Paint calls RenderBitmap
 * each time, which returns early while the dirty flag is clear and the size still fits. Otherwise
 * it turns the zoom window into a range of frames and hands them to the waveform renderer or, with
 * kThreaded, to the spectrum renderer. Changing sample, channel or another setting does not set
 * kDirty by itself, so the caller has to, for instance through UpdateTransform.
 */
#include "library/gui/editors/ZSampleGraph.h"

#include "library/core/string/ZFormatter.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/window/ZWaveformRenderer.h"
#include "library/io/audio/ZSampleBuffer.h"

#include <algorithm>
#include <cmath>

ZSampleGraph::ZSampleGraph() { opacity = 0.75f; }

ZString ZSampleGraph::DurationText(int64_t frames, double rate) {
  // Written as a negation so that a NaN rate ends here too, as zero and negative ones do.
  if (!(rate > 0.0)) return ZString("0.000");
  // Rounding to whole milliseconds before the split carries into the seconds: 1999.6 ms becomes
  // 2000 and shows "2.000", not "1.1000".
  const int64_t ms = int64_t(std::llround(double(frames) * 1000.0 / rate));
  const int64_t s = ms / 1000, r = ms - 1000 * s;
  return Format(ZString("{0}.{1:03}")).Arg(s).Arg(r).GetResult();
}

void ZSampleGraph::FrameRange(double t0, double t1, int32_t frames, int32_t& first, int32_t& last) {
  auto frame = [&](double t) {
    const double v = t * frames;
    // Negative and NaN positions give frame 0, and the far end is held at the last frame. With
    // 1000 frames, 0.25 gives 250 and 1.0 gives 999.
    if (!(v > 0.0)) return 0;
    return v >= double(frames - 1) ? frames - 1 : int32_t(v);
  };
  first = frame(t0);
  last = frame(t1);
}

void ZSampleGraph::RenderBitmap(ZGraphEditor& graph, ZDrawer& drawer) {
  const ZRect& plot = graph.PlotRect;
  // The plot's right and bottom edges are inclusive, hence the + 1; Paint passes Width - 1 and
  // Height - 1 to match.
  const int32_t width = plot.right - plot.left + 1, height = plot.bottom - plot.top + 1;
  if (!sample || width < 0 || height < 0) {
    bitmap.SetSize(0, 0);
    return;
  }
  if (!(options & kDirty) && bitmap.Width == width && bitmap.Height == height) return;
  options &= uint8_t(~kDirty);
  const int32_t frames = sample->GetLength();
  // A channel of -1 passes this test and means all channels.
  if (channel >= sample->GetChannelCount() || frames <= 0 || width == 0 || height == 0) {
    bitmap.SetSize(0, 0);
    return;
  }
  bitmap.SetSize(width, height);
  // White with alpha 0, so that pixels the renderer leaves untouched stay transparent over the
  // plot.
  bitmap.Fill(ZColor::FromValue(0x00FFFFFFu));

  ZColor c = GetColor(drawer);
  // The bitmap is drawn opaque. The item's own alpha is applied once, when Paint stretches the
  // bitmap.
  c.alpha = 255;
  ZColor a, b;
  if (ownColor.alpha != 0) {
    a = c;
    b = c;
    uint8_t h = 0, s = 0, v = 0;
    b.GetHSV(h, s, v);
    // The second colour is the first with its hue moved by 40; the cast wraps round the hue
    // circle, so 230 becomes 14.
    b.SetHSV(uint8_t(h + 40), s, v);
  } else {
    uint8_t h = 0, s = 0, v = 0;
    c.GetHSV(h, s, v);
    // Without an own colour only the brightness is taken over, and at least 64 of it, so that a
    // dark colour still gives a visible waveform.
    const uint8_t bright = v <= 64 ? 64 : v;
    a.SetHSV(0, 255, bright);
    b.SetHSV(96, 255, bright);
  }
  a.alpha = b.alpha = 255;

  const bool vertical = (options & kVertical) != 0;
  const double t0 = vertical ? graph.GetZoomYStart() : graph.GetZoomXStart();
  const double t1 = vertical ? graph.GetZoomYEnd() : graph.GetZoomXEnd();
  double a0 = vertical ? graph.GetZoomXStart() : graph.GetZoomYStart();
  double a1 = vertical ? graph.GetZoomXEnd() : graph.GetZoomYEnd();
  int32_t first = 0, last = 0;
  FrameRange(t0, t1, frames, first, last);
  // The spectrum renderer takes the amplitude window as plain positions, so they are kept before
  // the mapping below.
  const double low = a0, high = a1;
  if (amplitudeMode == 0) {
    // Mode 0 has its zero line in the middle: the window 0.25..0.75 becomes -0.5..0.5. Other modes
    // use the positions unchanged.
    a0 = 2.0 * a0 - 1.0;
    a1 = 2.0 * a1 - 1.0;
  }
  // One channel is shown through a view of its samples, without copying them.
  ZSampleBuffer view;
  ZSampleBuffer* source = sample;
  if (channel >= 0) {
    // The chosen channel becomes channel 0 of the view, so it is drawn in the first colour
    // whatever its number in the sample.
    float* const channels[1] = {sample->GetChannel(channel)};
    view.SetSampleRate(sample->GetSampleRate());
    view.AttachChannels(channels, 1, frames, 0);
    source = &view;
  }
  if (options & kThreaded) {
    renderTask.vertical = vertical;
    renderTask.firstFrame = first;
    renderTask.lastFrame = last;
    renderTask.lowPosition = low;
    renderTask.highPosition = high;
    renderTask.floorLevel = levelRange[0];
    renderTask.ceilingLevel = levelRange[1];
    renderTask.Render(*source, bitmap);
  } else {
    ZWaveformRenderer::DrawWaveform(*source, bitmap, vertical, first, last, float(a0), float(a1), a.GetValue(),
                                    b.GetValue(), amplitudeMode);
  }
  // Must follow the drawing, as source may point at this view.
  view.Detach();
  ++renderCount;
  renderedFirst = first;
  renderedLast = last;
  bitmap.SetChanged();
}

void ZSampleGraph::Paint(ZGraphEditor& graph, ZDrawer& drawer) {
  if (!sample) return;
  RenderBitmap(graph, drawer);
  // The bitmap is empty when the sample has no frames or lacks the chosen channel; the duration
  // label is then left out too.
  if (bitmap.Width < 1) return;
  const ZRect& plot = graph.PlotRect;
  const ZColor color = GetColor(drawer);
  drawer.StretchBlt(plot.left, plot.top, plot.right, plot.bottom, &bitmap, 0, 0, bitmap.Width - 1, bitmap.Height - 1,
                    color.alpha, 1);
  if (options & kDurationLabel) {
    const ZString text = DurationText(sample->GetLength(), sample->GetSampleRate());
    ZColor label = color;
    label.alpha = 255;
    drawer.AlignedTextOut(drawer.GetStdFont(labelFont), plot.left, plot.top, plot.right, plot.bottom, &text, 2, label,
                          1);
  }
}
