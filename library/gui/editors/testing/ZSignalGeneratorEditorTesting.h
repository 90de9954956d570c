// ZSignalGeneratorEditorTesting.h
//
// Test support of the signal generator editor: a number value over a generator field
// (double or 32-bit integer) and a host that makes such values and counts the preset
// calls the editor makes.
//
//   auto host = std::make_unique<ZTestSignalGeneratorHost>();
//   ZTestSignalGeneratorHost* calls = host.get();
//   auto* editor = new ZSignalGeneratorEditor(window, ZString("Editor"), std::move(host));
//
// GUI thread.
#pragma once

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/editors/ZSignalGeneratorEditorHost.h"
#include "library/io/ui/ZValueBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// A plain number over a double or an int32 of its owner; text with two decimals.
class ZBoundTestValue : public ZValueBase {
public:
  // The target is neither copied nor owned, so it must outlive this object. A double outside the
  // range stays as it is until the first write or Clamp.
  ZBoundTestValue(double* target, double minimum, double maximum, double defaultValue, double stepSize)
      : d_(target), min_(minimum), max_(maximum), def_(defaultValue), step_(stepSize) {
    discrete_ = false;
  }
  ZBoundTestValue(int32_t* target, double minimum, double maximum, double defaultValue, double stepSize)
      : i_(target), min_(minimum), max_(maximum), def_(defaultValue), step_(stepSize) {
    discrete_ = false;
    // Unlike the double constructor, this one corrects the target at once: a count of 0 with the
    // range 1..256 becomes 1 as soon as the value is made.
    if (*i_ < minimum) *i_ = int32_t(minimum);
    if (*i_ > maximum) *i_ = int32_t(maximum);
  }
  // The function-local static gives one tag with the same address on each call, so the type can be
  // recognised by pointer.
  static const ZValueTypeTag* Tag() {
    static const ZValueTypeTag tag{"boundtest"};
    return &tag;
  }
  double Get() const { return d_ ? *d_ : double(*i_); }
  // The setters below all end here, so this is where the range is enforced. Writing 20 to a double
  // with the range 0..15 stores 15 and returns true; writing 20 again returns false. std::clamp
  // requires min_ not to exceed max_.
  bool Write(double v) {
    v = std::clamp(v, min_, max_);
    // Must be compared before the store, or the old value would be lost.
    const bool changed = v != Get();
    if (d_) *d_ = v;
    else *i_ = int32_t(std::lround(v));
    return changed;
  }
  const ZValueTypeTag* GetTypeTag() const override { return Tag(); }
  bool ResetToDefault() override { return Write(def_); }
  ZString ToText() const override { return NormalizedToText(GetNormalized()); }
  bool FromText(const ZString& text) override {
    const std::string s = Utf8Of(text);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // No number at the start of the text: the value stays as it was. Trailing text is ignored, so
    // "12abc" writes 12. False also comes back when the number equals the current value.
    if (end == s.c_str()) return false;
    return Write(v);
  }
  void Clamp() override { Write(Get()); }
  bool Increment(int32_t n, int32_t) override { return IncrementSteps(n); }
  // Counts from the current value: 32 with a step of 1 and n = -40 gives -8, which Write raises to
  // a minimum of 1.
  bool IncrementSteps(int32_t n) override { return Write(Get() + n * step_); }
  // A range of zero width yields 0 instead of dividing by zero.
  double ValueToNormalized(double v) const override { return max_ > min_ ? (v - min_) / (max_ - min_) : 0.0; }
  double GetNormalized() const override { return ValueToNormalized(Get()); }
  // For an int32 with the range 1..256, 0.5 gives 128.5, which Write rounds to 129.
  bool SetNormalized(double n) override { return Write(min_ + std::clamp(n, 0.0, 1.0) * (max_ - min_)); }
  // Does not clamp n: 1.5 on a 0..1 range prints "1.50".
  ZString NormalizedToText(double n) const override {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", min_ + n * (max_ - min_));
    return ZStringOfUtf8(text);
  }
  // Ignores the text; typed input is parsed by FromText.
  double TextToNormalized(const ZString&) const override { return 0.0; }
  double GetOriginNormalized() const override { return 0.0; }

private:
  // The constructors set exactly one of the two pointers; Get and Write choose the target type by
  // testing d_.
  double* d_ = nullptr;
  int32_t* i_ = nullptr;
  double min_, max_, def_, step_;
};

class ZTestSignalGeneratorHost : public ZSignalGeneratorEditorHost {
public:
  // The host keeps no pointer to the values it makes, here or in the methods below; the caller
  // gets the sole one.
  ZValueBase* MakeValue(ValueKind kind, double* target) override {
    return kind == kShapeValue ? new ZBoundTestValue(target, 0.0, 15.0, 5.0, 0.01)
                               : new ZBoundTestValue(target, 0.0, 1.0, 0.0, 0.00025);
  }
  ZValueBase* MakeCountValue(int32_t* target) override { return new ZBoundTestValue(target, 1, 256, 32, 1); }
  ZValueBase* MakeRangeValue(RangeKind, double* target, double minimum, double maximum, double defaultValue) override {
    // One step is 1/4000 of the range: -80..0 gives 0.02.
    return new ZBoundTestValue(target, minimum, maximum, defaultValue, (maximum - minimum) * 2.5e-4);
  }
  // The choice names are ignored, so index 2 reads "2.00".
  ZValueBase* MakeChoiceValue(int32_t* target, const char* const*, int32_t count) override {
    return new ZBoundTestValue(target, 0, count - 1, 0, 1);
  }
  void CreatePresetControls(ZSignalGeneratorEditor& editor) override {
    ++presetControls;
    // The parameter hides the member of the same name, hence this->.
    this->editor = &editor;
  }
  void OnPresetButtonClick(ZControl* button) override {
    ++presetClicks;
    clicked = button;
  }
  // Returns the running count, so successive calls give 1, 2, 3.
  int32_t GenerateRandomSettings() override { return ++randomSettings; }
  void UpdatePresetDisplay() override { ++presetDisplays; }
  // With `advanced` set the editor gets its advanced settings window.
  bool HasAdvancedSettings() const override { return advanced; }
  ZControl* MakeAdvancedSettings(ZSignalGeneratorEditor& editor) override;
  // Records the index on each call, in order. The two shape flags act on knob 0 at this moment, so
  // a test must set them before the editor attaches its knobs.
  void AttachShapeParameter(int32_t index, ZControl* knob) override {
    attached.push_back(index);
    if (index == 0) {
      if (shapeDisabled) knob->SetEnabled(false);
      if (shapeHidden) knob->SetVisible(false);
    }
  }

  ZSignalGeneratorEditor* editor = nullptr;
  ZControl* clicked = nullptr;
  int32_t presetControls = 0, presetClicks = 0, randomSettings = 0, presetDisplays = 0;
  bool shapeDisabled = false, shapeHidden = false, advanced = false;
  std::vector<int32_t> attached;
};

#include "library/gui/editors/ZAdvancedSettingsWindow.h"
#include "library/gui/editors/ZSignalGeneratorEditor.h"

// Defined after the class because it needs the complete window and editor types, whose headers are
// included just above.
inline ZControl* ZTestSignalGeneratorHost::MakeAdvancedSettings(ZSignalGeneratorEditor& editor) {
  return advanced ? new ZAdvancedSettingsWindow(&editor.GetGenerator(), &editor) : nullptr;
}
