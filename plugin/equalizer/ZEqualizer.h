// ZEqualizer.h
//
// The band equaliser engine: an optional high-pass and low-pass cascade (slope by order
// index, "Off", "HP 6" .. "HP 120"), and in ZBandEqualizer the bands' filter stages, run
// over blocks one channel at a time, serially or as a parallel mix. Bands live in the
// band graph's list; the design reads their processing copies. Every change sets the
// changed flag; the next reader (the owner's block, or a graph's paint) clears it and
// runs UpdateFilters.
//
//   ZBandEqualizer eq;
//   eq.CreateHighPassParameters(&module, ZString("1"));   // "High-pass1", "HPType1"
//   eq.BandCount = 4;  ... bands appended to eq.BandGraph.Bands ...
//   eq.SetSampleRate(48000.0, 2);                          // reserves the stages
//   eq.PrepareChannelState(state[0]);  eq.PrepareChannelState(state[1]);
//   if (eq.Changed) { eq.Changed = 0; eq.UpdateFilters(); }
//   eq.Process(0, &state[0], in, out, frames);
//
// Threads: creation, SetSampleRate and PrepareChannelState on the set-up thread
// (allocating); UpdateFilters and Process on the audio thread under the owner's lock,
// never allocating. The band update only tries the lock: when it is busy the changed
// flag stays set and the previous stages keep running. Process takes no lock.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventReceiver.h"
#include "library/dsp/ZBiquadFilter.h"
#include "library/gui/controls/ZGraphScale.h"
#include "library/gui/editors/ZVerticalValueMarker.h"
#include "plugin/equalizer/EqShapeCurve.h"
#include "plugin/equalizer/ZEqualizerBandGraph.h"
#include "plugin/equalizer/ZEqualizerChannelState.h"
#include "plugin/equalizer/ZEqualizerStageList.h"
#include "plugin/equalizer/ZEqualizerParameters.h"
#include "plugin/equalizer/ZFrequencyAreas.h"
#include "plugin/equalizer/ZFrequencyListenItem.h"
#include "plugin/parameters/ZParameterBase.h"
#include "plugin/parameters/ZParameterLogFrequencyOff.h"
#include "plugin/parameters/ZParameterSelector.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZControl;
class ZLockable;
class ZParameterGroup;
class ZXMLNode;
struct ZXMLStoreContext;

// One member of a band's harmonic series: its gain, frequency and Q, the harmonic gain
// factor it carries (h^i) and whether its switch lets it sound.
struct ZEqualizerHarmonic {
  double Gain = 0.0;
  double Frequency = 0.0;
  double Q = 0.0;
  double Factor = 1.0;
  bool Sounding = true;
};

class ZEqualizer : public ZEventReceiver {
public:
  static constexpr int32_t kMaxBands = 32;
  // The most stages one band makes (a harmonic type's fundamental and 16 partials).
  static constexpr int32_t kMaxStagesPerBand = 17;

  struct FilterPoint {
    float Level = 0.0f;
    ZString Name;
    int64_t Reserved = 0;
    int8_t Direction = 0;  // +1 high-pass, -1 low-pass
    uint8_t Flags = 0;
  };

  static const char* const* const kHighPassTypes;  // the 12 slope names
  static const char* const* const kLowPassTypes;

  ZEqualizer();
  ~ZEqualizer() override;

  // Creates (replacing earlier ones) and registers the high-pass frequency and type.
  void CreateHighPassParameters(ZParameterGroup* owner, const ZString& suffix);
  void CreateLowPassParameters(ZParameterGroup* owner, const ZString& suffix);
  // Every band's processing copies := its settings. No allocation.
  void CopyBandPointsToWorking();

  // The rate and channel count; the bands' processing copies refreshed, the stage records
  // reserved for the band count, the changed flag set. Designs nothing. Set-up thread.
  virtual void SetSampleRate(double sampleRate, int32_t channels);
  // The cut cascades (and the change event). The band classes add the bands.
  virtual void UpdateFilters();
  // Zeroes a channel's stage and cascade memories.
  virtual void Reset(ZEqualizerChannelState& state);
  // Invalidates the display control when a filter update changed the display.
  virtual void NotifyDisplay();
  // Makes a channel state ready for the most stages the band count allows, zeroed.
  // Set-up thread: allocates.
  virtual void PrepareChannelState(ZEqualizerChannelState& state);

  // One channel's block through the stages and the cuts; `input` may be `output`.
  // Channels 2, 3, ... use the stage switches of channels 0 and 1. A null state copies.
  void Process(int32_t channel, ZEqualizerChannelState* state, const float* input, float* output, int32_t count);

  // The magnitude response of the current stages and cuts for `channel` at log10 Hz `x`,
  // in dB, floored at -200 (also at and above half the rate). Throws ZException "Complex
  // division by zero." for a section with a pole on the unit circle at x.
  double GetResponse(double x, int32_t channel) const;

  // The band gain through the gain curve c (0 and 24 dB stay in place).
  static double ShapeGain(double g, double c);
  // The fundamental and the harmonics of a band at f Hz, g dB and Q q, at most n of them,
  // until the series ends (gain below 0.001 dB, half the rate, the folding rule of the
  // parallel mixes); switched-off harmonics are listed with Sounding false. Returns the
  // count written to `out` (room for kMaxStagesPerBand).
  int32_t HarmonicSeries(const ZEqualizerBand& band, double f, double g, double q, int32_t n,
                         ZEqualizerHarmonic* out) const;
  // Appends one band's stages at `counter` and advances it (the band design).
  void DesignBand(ZEqualizerBand& band, ZEqualizerStageList& stages, int32_t& counter, float gainScale);
  // Whether a band is listened to: (AutoListenEnabled or ListenActive) and ListenedBand >= 0.
  bool IsListeningToBand() const { return (AutoListenEnabled || ListenActive) && ListenedBand >= 0; }

  // The equaliser's settings in the context's node: "Graph" (a "point" per band),
  // "Areas", "AutoListenEnabled" and, for the cuts that exist, "HighPassF",
  // "HighPassType", "LowPassF", "LowPassType". Loading lays the bands out afresh, loads
  // them from the points in order (bands without a point end disabled; frequency and
  // gain limited to the graph's ranges) and takes pass types by name (none or an unknown
  // name: index 2; no attribute: unchanged). Afterwards the list holds BandCount bands
  // with their processing copies refreshed. Exceptions of a band load propagate (the
  // bands read before keep what they read). Set-up or GUI thread, with processing kept
  // away from the bands (the owner's lock); allocates.
  void Store(const ZXMLStoreContext& context);
  // Brings the list to BandCount bands; with reset, or when the count changed, lays out
  // the defaults (three bands: 200 Hz low shelf, 1414 Hz peak, 10 kHz high shelf, all
  // disabled; otherwise evenly spaced peaks between shelves, the middle one enabled);
  // then makes the band curves still missing, refreshes the processing copies and
  // rebinds the band parameters.
  void SetupBands(bool reset);
  // The "Graph" element: saving replaces its children by one "point" per band; loading
  // fills the bands in order from its "point" children. Returns the bands stored.
  int32_t StoreBandPoints(const ZXMLStoreContext& context, const char* name);
  // Points the per-band automation rows at their bands.
  virtual void BindBandParameters();
  // The owner's set-up, once: the band count (limited to 0 .. 32), the parallel switch,
  // a row of automation parameters per band, and the default band layout bound to them.
  // Set-up thread; allocates.
  void Setup(int32_t bandCount, bool parallel);
  // The editor panel's set-up: recorded (owner, kind, rows) until the editor exists.
  void CreateEditor(ZParameterGroup* owner, int32_t kind, int32_t rows);
  ZParameterGroup* GetEditorOwner() const { return editorOwner_; }
  int32_t GetEditorKind() const { return editorKind_; }
  int32_t GetEditorRows() const { return editorRows_; }

  bool HasBandDynamics() const { return bandDynamics_; }
  ZEqualizerBandList& Bands() { return BandGraph.Bands; }
  const ZEqualizerBandList& Bands() const { return BandGraph.Bands; }

  int32_t BandCount = 0;     // 1 .. 32 once set up
  bool Parallel = false;     // only then does a mix mode other than 0 take effect
  ZBitmap* BandBitmaps[kMaxBands] = {};  // the band graph's pictures, once it paints
  ZControl* DisplayControl = nullptr;
  ZGraphScale GainAxis;
  bool DisplayChanged = false;
  ZEqualizerBandGraph BandGraph;
  ZFrequencyAreas Areas;
  // The response of all bands and the cuts, for channel 0 and channel 1.
  EqShapeCurve ShapeCurves[2];
  // Each band's own response (by position, fill 0.3), made by SetupBands and kept.
  std::vector<std::unique_ptr<EqShapeCurve>> BandCurves;
  ZFrequencyListenItem ListenItem;
  // The pass filters' frequency markers (log10 Hz over 20 Hz .. 20 kHz), bound to the
  // cut parameters' values once they exist; dragging one edits its parameter.
  ZVerticalValueMarker HighPassMarker{ZVerticalValueMarker::kLogFrequency};
  ZVerticalValueMarker LowPassMarker{ZVerticalValueMarker::kLogFrequency};
  ZEqualizerParameters BandParameters;
  bool AutoListenEnabled = false;
  bool ListenActive = false;
  int32_t ListenedBand = -1;
  bool FrequencyListening = false;
  double ListenFrequency = 0.0;  // Hz
  double ListenWidth = 0.0;
  const double* DisplayRange = nullptr;
  bool SymmetricDisplayRange = true;
  int32_t FixedDisplayRange[2] = {-60, 20};
  ZLockable* Lock = nullptr;
  int32_t OwnerValue = -1;
  bool OwnerChanged = true;
  float WetShare = 1.0f;           // the gain scale: every band gain times it; none at <= 1e-10
  float GainCurve = 0.0f;          // reshapes band gains between 0 and 24 dB
  double FrequencyRatio = 1.0;     // multiplies every band frequency
  double SaturationAmount = 0.0;   // the reverb's equaliser section records these
  int32_t SaturationType = 0;
  double SampleRate = 0.0;
  int32_t ChannelCount = 0;
  int32_t UpdateCounter = 0;
  int32_t BandIndex = 0;
  ZEqualizerStageList Stages;
  int32_t StagesInUse = 0;
  int32_t MixMode = 0;             // 0 serial, 1 parallel averaged, 2 parallel summed
  bool HighPassActive = false;
  bool LowPassActive = false;
  ZFilterCascade10 HighPassCascade;
  ZFilterCascade10 LowPassCascade;

  // Filters changed: set by every change, cleared by the reader that then updates.
  uint8_t Changed = 1;
  // Queued on the GUI event queue after every filter update and band parameter change.
  ZEventT<ZParameterEvent> ChangeEvent;
  const double* HighPassFrequency = nullptr;  // log10 Hz, the parameter's edited value
  const double* LowPassFrequency = nullptr;
  FilterPoint HighPassPoint;
  FilterPoint LowPassPoint;
  std::unique_ptr<ZParameterLogFrequencyLowOff> HighPassParameter;
  std::unique_ptr<ZParameterSelector> HighPassTypeParameter;
  std::unique_ptr<ZParameterLogFrequencyHighOff> LowPassParameter;
  std::unique_ptr<ZParameterSelector> LowPassTypeParameter;

protected:
  // The listen design of one band (only the listened band reaches it).
  void DesignListenedBand(ZEqualizerBand& band, ZEqualizerStageList& stages, int32_t& counter, double f, double g,
                          double q, int32_t n);
  void AppendStage(ZEqualizerBand& band, ZEqualizerStageList& stages, int32_t& counter, int32_t type, double g,
                   double f, double q);
  void PostChange();

  // The variant with band dynamics: its band names, default order and dynamics record.
  bool bandDynamics_ = false;

private:
  void OnFilterParameterChanged(const ZParameterEvent& event);
  void OnMarkerMoved(const ZGraphItemEvent& event);

  ZParameterGroup* editorOwner_ = nullptr;
  int32_t editorKind_ = 0;
  int32_t editorRows_ = 0;
};

// The equaliser with bands: the cut filters, then every enabled, unmuted band's stages
// (or the listened band's, or the single frequency-listen band-pass).
class ZBandEqualizer : public ZEqualizer {
public:
  ZBandEqualizer();
  ~ZBandEqualizer() override;

  // Under the lock (tried; busy: the changed flag stays set and nothing changes). A rate
  // below 1 changes nothing. Audio thread: allocates nothing once set up.
  void UpdateFilters() override;
};
