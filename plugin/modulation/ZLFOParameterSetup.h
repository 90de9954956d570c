// ZLFOParameterSetup.h
//
// The set-up pattern of the modulator's parameters: range (steps follow it), default,
// the number set to the default when it differs, then registration under the id alone
// (the id is also the display name), with no owner group. Shared by the kind blocks.
//
//   LFOSetupNumber(attack, 0.0, 1.0, 0.01, "Attack", help);
//   LFOSetModulationOption(attack);
//
// Set-up thread only; allocates.
#pragma once

#include "library/core/string/ZString.h"
#include "plugin/parameters/ZParameter.h"

// The texts the kinds share.
struct ZLFOHelpTexts {
  ZString Attack;      // "D_Attack"
  ZString Release;     // "D_Release"
  ZString PeakHold;    // "D_PeakHold"
  ZString RMSLength;   // "D_RMSLength"
  static const char* const kPhase;
  static const char* const kInterval;
};

// A value parameter with its range.
template <class P>
void LFOSetupNumber(P& p, double min, double max, double fallback, const char* id, const ZString& help) {
  p.Value().SetRange(min, max);
  p.Value().SetDefault(fallback);
  p.Value().GetStorage().Change(fallback);
  p.Value().Clamp();
  p.Init(nullptr, ZString(id), ZString(), help);
}

// A value parameter that keeps its kind's range.
template <class P>
void LFOSetupDefault(P& p, double fallback, const char* id, const ZString& help) {
  p.Value().SetDefault(fallback);
  p.Value().GetStorage().Change(fallback);
  p.Value().Clamp();
  p.Init(nullptr, ZString(id), ZString(), help);
}

inline void LFOSetModulationOption(ZParameter& p) { p.SetOptionBits(uint8_t(p.GetOptionBits() | 0x1)); }
