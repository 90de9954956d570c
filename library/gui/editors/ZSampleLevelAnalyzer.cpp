#include "library/gui/editors/ZSampleLevelAnalyzer.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZValueTexts.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/editors/ZEnvelopeGraph.h"
#include "library/gui/editors/ZEnvelopeGraphMenu.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/modulation/ZPointArray.h"

#include <algorithm>
#include <cmath>

namespace {

// Seconds to a frame index: rounded, at most frames - 1, below 1 it is 0.
int64_t Frame(double seconds, double rate, int64_t frames) {
  double v = std::round(seconds * rate);
  if (!(v >= 1.0)) return 0;
  return v >= double(frames - 1) ? frames - 1 : int64_t(v);
}

// The time axis's major step: the first usual step that cuts the sample into at most five
// parts. With a fixed tenth of a second every 100 ms was a major tick, so the labels that
// fit were uneven (0 s, 500ms, 1 s, 1400ms, 2 s) and a sample longer than 20 s ran out of
// ticks before its end; this way the unzoomed labels are evenly spaced, finer ones come
// with zooming in, and a long sample keeps to a few hundred ticks.
double TimeAxisStep(double duration) {
  static constexpr double kSteps[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600};
  constexpr int32_t kMostParts = 5;
  for (double step : kSteps)
    if (duration <= kMostParts * step + 1e-9) return step;
  return 3600.0 * std::ceil(duration / (kMostParts * 3600.0));
}

} // namespace

ZSampleLevelAnalyzer::ZSampleLevelAnalyzer(ZControl* menu, ZEnvelopeGraph& graph)
    : ZEnvelopeToolWindow(menu, ZString("SampleLevelAnalyzer"), ZString("Convert audio level into graph")),
      graph_(graph) {
  sample.SetSampleRate(48000.0);
  levelScale.SetPercentTicks(0, 100, 20);
  AddCloseButton(nullptr);

  loadButton = new ZButton(this, ZString("File"), ZContentRef(ZString("Load file"), ZValueBase::kContentFlags));
  loadButton->SetHelp(ZString("<name>Load file</name> button lets you select an audio file to analyse."));
  (new ZSideLayout(this, ZSideLayout::kTop))->Add(loadButton);
  loadButton->clickEvent.Subscribe(this, &ZSampleLevelAnalyzer::OnLoadClick);

  auto knob = [&](const char* caption, const char* id, ZEditorNumberValue& value) {
    ZKnobDescription description;
    description.label = ZContentRef(ZString(caption), ZValueBase::kContentFlags);
    description.id = ZString(id);
    description.value = &value;
    ZKnob* k = AddKnob(description);
    k->changeEvent.Subscribe(this, &ZSampleLevelAnalyzer::OnSettingChange);
    return k;
  };
  detailKnob = knob("Detail", "Detail", detail);
  detailKnob->SetHelp(ZString(
      "<name>Detail</name> controls how the time interval represented by one point. Lower this value to create more "
      "points hence more accurate curve at the expense of higher CPU requirements when using the graph. Too many "
      "points may also produce too erratic results. Increase this value to get a smoother graph."));
  // The portion's limits: the start's tag at the top right of its line, the end's at the
  // bottom left, so that the two never cover each other.
  for (ZVerticalValueMarker* m : {&startMarker, &endMarker}) {
    m->colorIndex = 2;
    m->ownColor = ZColor(255, 255, 255, 0);
    m->changeEvent.Subscribe(this, &ZSampleLevelAnalyzer::OnMarkerChange);
  }
  startMarker.label = ZString("Start");
  startMarker.value = &startTime;
  startMarker.tagPosition = 0.0;
  startMarker.tagSide = 1;
  endMarker.label = ZString("End");
  endMarker.value = &endTime;
  endMarker.tagPosition = 1.0;
  endMarker.tagSide = -1;

  sampleGraph = new ZGraphEditor(this, ZString("Sample"));
  sampleGraph->SetCaption(ZString("Sample"), 0);
  sampleGraph->SetVisible(false);
  sampleGraph->AddGraph(startMarker);
  sampleGraph->AddGraph(endMarker);
  sampleGraph->AddGraph(waveform);
  sampleGraph->minClientSize = ZPoint(250, 150);
  sampleGraph->RangeMinY = -1.0;
  sampleGraph->RangeMaxY = 1.0;
  sampleGraph->XScale = &timeScale;
  sampleGraph->YScale = &levelScale;
  sampleGraph->SetHelp(ZString("<name>Sample graph</name> shows the analyzed sample and contains a position marks "
                               "which control the portion of the audio to be analyzed."));
  SetClientControl(sampleGraph);
}

ZSampleLevelAnalyzer::~ZSampleLevelAnalyzer() {
  // The knobs and the graph refer to the values, scales and waveform: they go first.
  if (sampleGraph) {
    sampleGraph->RemoveGraph(waveform);
    sampleGraph->RemoveGraph(endMarker);
    sampleGraph->RemoveGraph(startMarker);
  }
  DestroyChildren(0);
}

void ZSampleLevelAnalyzer::AnalyseLevels(const ZSampleBuffer& sample, double detail, double start, double end,
                                         ZPointArray& envelope) {
  envelope.Clear();
  envelope.StepStamp();
  const int64_t frames = sample.GetLength();
  if (sample.GetChannelCount() > 0 && frames > 0) {
    const double rate = sample.GetSampleRate();
    // A detail that rounds to no samples would never advance: one sample at least.
    double rounded = std::round(detail * rate);
    const int64_t per = rounded >= 1.0 ? (rounded > 1e12 ? int64_t(1e12) : int64_t(rounded)) : 1;
    const int64_t first = Frame(start, rate, frames), last = Frame(end, rate, frames);
    const float* channel = sample.GetChannel(0);
    double peak = 0.0;
    for (int64_t h = first; h < last; h += per) {
      const double x = envelope.MinX + double(h - first) * (envelope.MaxX - envelope.MinX) * (1.0 / double(last - first));
      const int64_t n = std::min(frames - h, per);
      float level = 0.0f;
      for (int64_t i = 0; i < n; ++i) {
        const float v = std::fabs(channel[h + i]);
        if (v > level) level = v;  // NaN never wins
      }
      envelope.Append(new ZShapePoint(x, level, 0.0));
      peak = std::max(peak, double(level));
    }
    if (envelope.Count() > 0) {
      const double scale = (envelope.MaxY - envelope.MinY) * (1.0 / std::max(peak, 1e-10));
      for (int32_t i = 0; i < envelope.Count(); ++i) envelope[i].Y = envelope[i].Y * scale + envelope.MinY;
    }
  }
  envelope.SortPoints();
  envelope.Refresh();
  envelope.StepStamp();
}

void ZSampleLevelAnalyzer::Analyse() {
  if (!HasSample()) return;
  ZPointArray* envelope = graph_.GetEnvelope();
  if (!envelope) return;
  ZScopedLock hold(envelope->Lock, true, true);
  AnalyseLevels(sample, detail.Get(), startTime, endTime, *envelope);
}

void ZSampleLevelAnalyzer::UpdateView() {
  const bool loaded = HasSample();
  sampleGraph->SetVisible(loaded);
  if (loaded) {
    waveform.sample = &sample;
    waveform.options |= ZSampleGraph::kDirty;
    const double duration = double(sample.GetLength()) / sample.GetSampleRate();
    sampleGraph->RangeMinX = 0.0;
    sampleGraph->RangeMaxX = duration;
    // The markers reach the whole sample; their values stay where the user left them.
    startMarker.ranges.x1 = duration;
    endMarker.ranges.x1 = duration;
    timeScale.SetTimeTicks(0.0, duration, TimeAxisStep(duration));
  }
  ComputeMinimalSize();
  Refresh();
}

void ZSampleLevelAnalyzer::SetSample(const ZSampleBuffer& source) {
  sample.Clear();
  sample.SetFormat(source.GetChannelCount(), source.GetSampleRate(), source.GetLength(), false);
  for (int32_t c = 0; c < source.GetChannelCount(); ++c)
    std::copy_n(source.GetChannel(c), source.GetLength(), sample.GetChannel(c));
  waveform.sample = &sample;
  sampleGraph->Invalidate();
  Analyse();
  UpdateView();
}

void ZSampleLevelAnalyzer::OnLoadFile() {
  try {
    sample.Clear();
    waveform.sample = nullptr;
    waveform.bitmap.SetSize(0, 0);
    if (!ZEnvelopeMenuDialogs::Current().LoadAudioFile(this, ZString("Convert audio level into graph"),
                                                       ZString("SampleLevelAnalyzerLoad"), sample))
      return;
    fileName = sample.GetName();
    waveform.sample = &sample;
    sampleGraph->Invalidate();
    Analyse();
    UpdateView();
  } catch (const ZException& e) {
    sample.Clear();
    ShowErrorDialog(this, e.GetMessage(), ZString());
    UpdateView();
  }
}

void ZEnvelopeGraphMenu::OnAnalyseAudio() {
  ZGuardVoid("ZEnvelopeGraphMenu::OnAnalyseAudio", [&] {
    try {
      ZSampleLevelAnalyzer window(this, graph_);
      ZEnvelopeMenuDialogs::Current().RunWindow(window);
    } catch (const ZException& e) {
      ShowErrorDialog(this, e.GetMessage(), ZString());
    }
    RebuildTargets();
    editor_.Invalidate();
  });
}
