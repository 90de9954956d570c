// ZSampleGraph.h
//
// The graph item that shows an audio sample as a waveform behind the other items: the
// visible part of the sample (the zoom window of the time axis) is rendered once into a
// bitmap of the plot's size and then only stretched over the plot, until a zoom, a layout
// change or a new sample marks it dirty. Even channels draw in one colour, odd ones in
// another (the threaded option draws the spectrum over the level range on the task pool
// instead); with the duration option the length shows as "s.mmm" at the top right.
//
//   ZSampleGraph waveform;
//   waveform.sample = &buffer;                   // not owned
//   waveform.UpdateTransform(editor);            // render anew at the next paint
//   editor.AddGraph(waveform);
//
// GUI thread.
#pragma once

#include "library/gui/ZGraphItem.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/window/ZSpectrogramRenderer.h"

#include <cstdint>

class ZSampleBuffer;

class ZSampleGraph : public ZGraphItem {
public:
  enum : uint8_t { kVertical = 0x01, kDirty = 0x02, kThreaded = 0x04, kDurationLabel = 0x08 };

  ZSampleGraph();

  void Paint(ZGraphEditor& graph, ZDrawer& drawer) override;
  void UpdateTransform(ZGraphEditor& /*graph*/) override { options |= kDirty; }
  // Renders the bitmap when it is dirty or the plot's size changed; frees it without a
  // sample or with a channel the sample does not have.
  void RenderBitmap(ZGraphEditor& graph, ZDrawer& drawer);
  // The duration text: "{s}.{ms:03}" of the sample's length.
  static ZString DurationText(int64_t frames, double rate);
  // The frame range the time window (t0, t1) covers of `frames`.
  static void FrameRange(double t0, double t1, int32_t frames, int32_t& first, int32_t& last);

  ZSampleBuffer* sample = nullptr;
  ZBitmap bitmap;
  uint8_t options = kDirty;
  double levelRange[2] = {-140.0, 0.0};
  int32_t labelFont = 4;
  int32_t amplitudeMode = 0;
  int32_t channel = -1;
  // The band-parallel renderer of the threaded option (a spectrogram over the level range).
  ZSpectrogramRenderer renderTask;
  // How many renderings ran (a paint that only stretches leaves it).
  int32_t renderCount = 0;
  // The frames of the last rendering.
  int32_t renderedFirst = 0, renderedLast = 0;
};
