// ZEqualizer.h
//
// The part of the band equaliser that its filter parameters reach: the changed flag, the
// change event, the high-pass and low-pass frequency pointers (log10 Hz), the two filter
// point records, the band list (each band's point values and their working copies), and
// the creation of the four filter parameters (frequency with "Off" and slope type, for
// the high-pass and the low-pass). The band equaliser itself (band layout, processing, its
// store) is not part of this build; this class is the seam it will fill, so the band list
// stays empty until then.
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

class ZParameterGroup;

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
};
