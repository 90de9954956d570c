// ZSampleLevelAnalyzer.h
//
// The envelope menu's "Convert audio level into graph" window: the user loads an audio
// file, marks the portion to analyse (start and end, in seconds) and sets the time one
// point stands for ("Detail"); the envelope becomes the peak level of the first channel in
// each interval, scaled so that the loudest interval reaches MaxY (silence stays at MinY),
// rebuilt at once on every change.
//
//   ZSampleLevelAnalyzer window(menu, graph);
//   window.SetSample(buffer);                     // or the "Load file" button
//   window.endTime = 0.5;                         // or a drag of the "End" marker
//   window.Analyse();
//
// GUI thread; the envelope's lock is taken exclusively while the points are replaced.
#pragma once

#include "library/gui/editors/ZEnvelopeToolWindow.h"
#include "library/gui/controls/ZGraphScale.h"
#include "library/gui/editors/ZEditorNumberValue.h"
#include "library/gui/editors/ZSampleGraph.h"
#include "library/gui/editors/ZVerticalValueMarker.h"
#include "library/io/audio/ZSampleBuffer.h"

class ZButton;
class ZEnvelopeGraph;
class ZGraphEditor;
class ZKnob;
class ZPointArray;
struct ZClickEventInfo;
struct ZControlEventInfo;

class ZSampleLevelAnalyzer : public ZEnvelopeToolWindow {
public:
  ZSampleLevelAnalyzer(ZControl* menu, ZEnvelopeGraph& graph);
  ~ZSampleLevelAnalyzer() override;

  // "Load file": empties the sample, asks for a file (ZEnvelopeMenuDialogs::LoadAudioFile),
  // analyses it; a ZException shows its message in the error dialog.
  void OnLoadFile();
  // Takes over the loaded sample (as a load does) and analyses it.
  void SetSample(const ZSampleBuffer& source);
  // Rebuilds the envelope from the sample; nothing without a sample.
  void Analyse();
  // The sample graph shown only with a sample; its X range becomes the sample's duration.
  void UpdateView();

  // The levels of `sample`'s first channel in intervals of `detail` seconds (at least one
  // sample) from `start` to `end` seconds replace the envelope's points (the lock held by
  // the caller). An end at or before the start leaves no points.
  static void AnalyseLevels(const ZSampleBuffer& sample, double detail, double start, double end,
                            ZPointArray& envelope);

  ZSampleGraph waveform;
  ZGraphEditor* sampleGraph = nullptr;
  ZSampleBuffer sample;
  ZGraphScale timeScale;
  ZGraphScale levelScale;
  ZString fileName;
  // The analysed portion in seconds, moved by the two markers on the waveform.
  double startTime = 0.0;
  double endTime = 1.0;
  ZVerticalValueMarker startMarker;
  ZVerticalValueMarker endMarker;
  ZEditorNumberValue detail{0.01, 0.0001, 1.0, 0.000249975, 0.00249975, false, 1000.0, " ms"};
  ZButton* loadButton = nullptr;
  ZKnob* detailKnob = nullptr;

private:
  void OnLoadClick(const ZClickEventInfo&) { OnLoadFile(); }
  void OnSettingChange(const ZControlEventInfo&) { Analyse(); }
  void OnMarkerChange(const ZGraphItemEvent&) { Analyse(); }
  bool HasSample() const { return sample.GetChannelCount() > 0 && sample.GetLength() > 0; }

  ZEnvelopeGraph& graph_;
};
