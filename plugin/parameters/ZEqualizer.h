// ZEqualizer.h
//
// The part of the band equaliser that its filter parameters reach: the changed flag, the
// high-pass and low-pass frequency pointers (log10 Hz), the two filter point records,
// and the creation of the four filter parameters (frequency with "Off" and slope type, for
// the high-pass and the low-pass). The band equaliser itself (bands, processing, its
// store) is not part of this build; this class is the seam it will fill.
//
//   ZEqualizer eq;
//   eq.CreateHighPassParameters(&module, ZString("1"));   // "High-pass1", "HPType1"
//   eq.CreateLowPassParameters(&module, ZString("1"));    // "Low-pass1", "LPType1"
//
// Set-up only: creation allocates and registers with the owner.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZEventReceiver.h"
#include "plugin/parameters/ZParameterLogFrequencyOff.h"
#include "plugin/parameters/ZParameterSelector.h"

#include <cstdint>
#include <memory>

class ZParameterGroup;
struct ZParameterEvent;

class ZEqualizer : public ZEventReceiver {
public:
  struct FilterPoint {
    float Level = 0.0f;
    ZString Name;
    int64_t Reserved = 0;
    int8_t Direction = 0;  // +1 high-pass, -1 low-pass
    uint8_t Flags = 0;
  };

  static const char* const kHighPassTypes[12];
  static const char* const kLowPassTypes[12];

  ZEqualizer();
  ~ZEqualizer() override;

  // Creates (replacing earlier ones) and registers the high-pass frequency and type.
  void CreateHighPassParameters(ZParameterGroup* owner, const ZString& suffix);
  void CreateLowPassParameters(ZParameterGroup* owner, const ZString& suffix);

  uint8_t Changed = 0;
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
