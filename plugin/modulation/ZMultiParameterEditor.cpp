// What a multiparameter offers the plug-in editor: the choice between a continuous and a
// discrete control, the discrete control's choice value, and its group's display name.
#include "plugin/modulation/ZMultiParameter.h"

#include "plugin/modulation/ZMultiParameterChoiceValue.h"

#include <algorithm>
#include <cmath>

namespace {

// Bank choice editors: "Check-boxes" to "Selector (big)".
constexpr int32_t kFirstChoiceEditor = 9, kLastChoiceEditor = 15;

int32_t RoundedIndex(double v) {
  constexpr double kLimit = 2147483647.0;
  return int32_t(std::nearbyint(std::clamp(std::isfinite(v) ? v : 0.0, -kLimit, kLimit)));
}

ZContentRef TextContent(const ZString& text) {
  ZContentRef content;
  content.FromText(text, ZValueBase::kContentFlags);
  return content;
}

} // namespace

bool ZMultiParameter::HasContinuousControl() const {
  const int32_t mode = Mode.load(std::memory_order_relaxed);
  if (mode == kSwitch || mode == kTrigger) return false;
  return !(mode == kBanks && EditorMode >= kFirstChoiceEditor && EditorMode <= kLastChoiceEditor);
}

ZString ZMultiParameter::GetGroupDisplayName() const {
  const int32_t hash = Group.FindExact(ZString("#"), 0);
  return hash < 0 ? Group : Group.Mid(hash + 1, Group.Length() - hash - 1);
}

ZMultiParameterChoiceValue& ZMultiParameter::GetChoiceValue() {
  // One value for the multiparameter's life (controls keep it); its entries follow the
  // definition as it stands when an editor asks.
  if (!choiceValue_) choiceValue_ = std::make_unique<ZMultiParameterChoiceValue>();
  const ZMultiValue& value = Value.Value();
  std::vector<ZContentRef> entries;
  int32_t selected = 0, defaultIndex = 0;
  if (Mode.load(std::memory_order_relaxed) != kBanks) {
    const int32_t steps = StepCount.Value().Get();
    const int32_t n = steps < 3 ? 2 : steps;
    entries.reserve(size_t(n));
    for (int32_t d = 0; d < n; ++d) entries.push_back(TextContent(GetValueText(double(d) / (n - 1))));
    double p = value.GetNormalized();
    const int32_t hostSteps = Value.GetItemCount();
    if (hostSteps >= 3) p = std::nearbyint(p * (hostSteps - 1)) / (hostSteps - 1);
    selected = RoundedIndex((n - 1) * p);
    defaultIndex = RoundedIndex((n - 1) * value.GetDefault());
  } else {
    const int32_t n = std::clamp(BankCount, 1, kMaxBanks);
    entries.reserve(size_t(n));
    for (int32_t c = 0; c < n; ++c) {
      if (ValueMode == kValueByBankNumber) {
        entries.push_back(TextContent(ZString::Int(c + 1)));
        continue;
      }
      const ZString& check = size_t(c) < BankCheckNames.size() ? BankCheckNames[size_t(c)] : ZString();
      ZString name = !check.IsEmpty() ? check : size_t(c) < BankNames.size() ? BankNames[size_t(c)] : ZString();
      // Rich text is not drawn yet: a "~" name shows its mark-up as plain text.
      if (!name.IsEmpty() && name.At(0) == u'~') name = name.Mid(1, name.Length() - 1);
      entries.push_back(TextContent(name));
    }
    const int32_t span = CyclicMode ? n : n - 1;
    selected = RoundedIndex(span * value.Get());
    selected = ((selected % n) + n) % n;
    defaultIndex = RoundedIndex((n - 1) * value.GetDefault());
  }
  const int32_t count = int32_t(entries.size());
  choiceValue_->Assign(std::move(entries), defaultIndex, std::clamp(selected, 0, count - 1));
  return *choiceValue_;
}
