// ZStyleControlBits.h
//
// The style's bits on a control: inverted by its background (set by the style's inversion
// rule when the picture under the control needs the second colour set), the control's own colour-inversion switch, upper case allowed, the caption's
// upper-case bit (copied into upper case allowed while the caption is painted) and the
// mark that leaves the inversion unchanged. They live in the control's tagged table under
// one tag until the control carries them as fields of its own; every style reads and
// writes them through here only.
//
//   ZStyleControlBits::Set(control, ZStyleControlBits::kBackgroundInverted, true);
//   bool dark = ZStyleControlBits::Has(control, ZStyleControlBits::kBackgroundInverted);
//
// GUI thread.
#pragma once

#include <cstdint>

class ZControl;

class ZStyleControlBits {
public:
  static constexpr int32_t kTag = 0x5A537442;  // "ZStB"
  enum : uint8_t {
    kBackgroundInverted = 0x01,
    kOwnInversion = 0x02,
    kUpperCaseAllowed = 0x04,
    kCaptionUpperCase = 0x08,
    kKeepInversion = 0x10,
    // The inversion a list restores on rows it leaves unpainted.
    kSavedInversion = 0x20,
  };

  static uint8_t Get(const ZControl* control);
  static void Put(ZControl* control, uint8_t bits);
  static bool Has(const ZControl* control, uint8_t bit) { return (Get(control) & bit) != 0; }
  static void Set(ZControl* control, uint8_t bit, bool on);
};
