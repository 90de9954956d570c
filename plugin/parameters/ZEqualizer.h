// ZEqualizer.h
//
// The part of the band equaliser that its filter parameters reach: the changed flag, the
// change event, the high-pass and low-pass frequency pointers (log10 Hz), the two filter
// point records, the band list (each band's point values and their working copies), and
// the creation of the four filter parameters (frequency with "Off" and slope type, for
// the high-pass and the low-pass), and what embedding modules set and call: the lock, the
// wet share, the frequency ratio, the saturation, the rate and channel count, the update
// counter and band index, the filter update, the per-channel processing, the store of its
// keys and the editor's set-up. The band equaliser itself (band layout, band filters,
// its editor) is not part of this build; this class is the seam it will fill, so the band
// list stays empty, processing copies, the store keeps the equaliser's keys as they were
// loaded, and the editor set-up only records its arguments.
//
//   ZEqualizer eq;
//   eq.CreateHighPassParameters(&module, ZString("1"));   // "High-pass1", "HPType1"
//   eq.CreateLowPassParameters(&module, ZString("1"));    // "Low-pass1", "LPType1"
//
// Set-up only: creation allocates and registers with the owner.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventReceiver.h"
#include "plugin/parameters/ZParameterBase.h"
#include "plugin/parameters/ZParameterLogFrequencyOff.h"
#include "plugin/parameters/ZParameterSelector.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZLockable;
class ZParameterGroup;
class ZXMLNode;
struct ZXMLStoreContext;

class ZEqualizer : public ZEventReceiver {
public:
  struct FilterPoint {
    float Level = 0.0f;
    ZString Name;
    int64_t Reserved = 0;
    int8_t Direction = 0;  // +1 high-pass, -1 low-pass
    uint8_t Flags = 0;
  };

  // A band's point values as edited, and the copies the processing works from; applying a
  // band parameter's value brings every band's working copies up to date at once.
  struct Band {
    static constexpr int kPointValues = 4;
    double Points[kPointValues] = {};
    double Working[kPointValues] = {};
  };

  static const char* const kHighPassTypes[12];
  static const char* const kLowPassTypes[12];

  ZEqualizer();
  ~ZEqualizer() override;

  // Creates (replacing earlier ones) and registers the high-pass frequency and type.
  void CreateHighPassParameters(ZParameterGroup* owner, const ZString& suffix);
  void CreateLowPassParameters(ZParameterGroup* owner, const ZString& suffix);
  // Every band's working copies := its point values. No allocation.
  void CopyBandPointsToWorking();

  // The band equaliser's first operations, which embedding sections override: the rate
  // and channel count (every band's working copies refreshed), and the band filters from
  // the bands (the update counter counts it). Set-up thread, or a block start under Lock.
  virtual void SetSampleRate(double sampleRate, int32_t channels);
  virtual void UpdateFilters();
  // One channel through the band filters under Lock (tried; busy: copied); a copy while
  // there are no bands. `state` is the caller's per-channel record. Audio thread.
  void Process(int32_t channel, void* state, const float* input, float* output, int32_t count);
  // "Graph", "Areas", "AutoListenEnabled", "HighPassF", "HighPassType", "LowPassF",
  // "LowPassType" and the band elements of `context`'s node: saving writes what the last
  // load kept, loading keeps them (the node's other keys are the caller's).
  void Store(const ZXMLStoreContext& context);
  // The editor panel's set-up: recorded (owner, kind, rows) until the editor exists.
  void CreateEditor(ZParameterGroup* owner, int32_t kind, int32_t rows);
  ZParameterGroup* GetEditorOwner() const { return editorOwner_; }
  int32_t GetEditorKind() const { return editorKind_; }
  int32_t GetEditorRows() const { return editorRows_; }

  ZLockable* Lock = nullptr;
  float WetShare = 1.0f;
  double FrequencyRatio = 1.0;
  double SaturationAmount = 0.0;
  int32_t SaturationType = 0;
  double SampleRate = 0.0;
  int32_t ChannelCount = 0;
  int32_t UpdateCounter = 0;
  int32_t BandIndex = 0;

  uint8_t Changed = 0;
  // Queued on the GUI event queue when a band parameter changes (payload: the parameter).
  ZEventT<ZParameterEvent> ChangeEvent;
  std::vector<Band> Bands;
  const double* HighPassFrequency = nullptr;  // log10 Hz, the parameter's edited value
  const double* LowPassFrequency = nullptr;
  FilterPoint HighPassPoint;
  FilterPoint LowPassPoint;
  std::unique_ptr<ZParameterLogFrequencyLowOff> HighPassParameter;
  std::unique_ptr<ZParameterSelector> HighPassTypeParameter;
  std::unique_ptr<ZParameterLogFrequencyHighOff> LowPassParameter;
  std::unique_ptr<ZParameterSelector> LowPassTypeParameter;

private:
  void OnFilterParameterChanged(const ZParameterEvent& event);

  std::unique_ptr<ZXMLNode> kept_;
  ZParameterGroup* editorOwner_ = nullptr;
  int32_t editorKind_ = 0;
  int32_t editorRows_ = 0;
};

// The band equaliser's name in the module pieces: the same seam.
using ZBandEqualizer = ZEqualizer;
