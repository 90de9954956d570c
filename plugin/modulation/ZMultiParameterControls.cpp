// The multiparameter's side of its editor controls: enabling, showing and moving them
// with its value, the button press of Switch and Trigger controls, the step or bank
// selector, and the order editor filled from "Info".

#include "plugin/modulation/ZMultiParameter.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZControl.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZOrderEditorTarget.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The normalised position of a value parameter's current value, 0 for an empty range.
double Position(const ZValue& value) {
  return value.GetMax() == value.GetMin() ? 0.0 : value.ValueToNormalized(value.Get());
}

// Snapped to the steps of a parameter with at least 3 of them.
double Stepped(double x, int32_t steps) {
  if (steps >= 3) x = std::nearbyint(x * (steps - 1)) / (steps - 1);
  return x;
}

// The signed decimal number at the start of `text` (digits up to the first non-digit),
// saturating at the int32 limits; 0 without digits.
int64_t LeadingNumber(const ZString& text) {
  int32_t i = 0;
  const bool negative = text.GetLength() > 0 && text[0] == u'-';
  if (negative) ++i;
  int64_t n = 0;
  for (; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    n = n * 10 + (text[i] - u'0');
    if (n > int64_t(INT32_MAX) + 1) n = int64_t(INT32_MAX) + 1;
  }
  n = negative ? -n : n;
  return std::clamp<int64_t>(n, INT32_MIN, INT32_MAX);
}

ZString Trimmed(const ZString& text) {
  int32_t begin = 0, end = text.GetLength();
  while (begin < end && text[begin] <= 32) ++begin;
  while (end > begin && text[end - 1] <= 32) --end;
  return text.Mid(begin, end - begin);
}

int32_t FindChar(const ZString& text, char16_t c) {
  for (int32_t i = 0; i < text.GetLength(); ++i)
    if (text[i] == c) return i;
  return -1;
}

} // namespace

void ZMultiParameter::ClearControls() {
  EditorControls.Clear();
  SelectorControl = nullptr;
  GroupSwitch = nullptr;
  SelectorItems.clear();
  SelectorItems.shrink_to_fit();
}

void ZMultiParameter::SetControlValue(double v) {
  const ZValue& value = Value.Value();
  v = std::max(std::min(v, value.GetMax()), value.GetMin());
  Value.Write(v);
}

int32_t ZMultiParameter::SelectorPositions() const {
  if (Mode.load(std::memory_order_relaxed) == kBanks) return CyclicMode ? BankCount : BankCount - 1;
  return int32_t(SelectorItems.size()) - 1;
}

void ZMultiParameter::UpdateControls() {
  const bool advancedView = plugin_ && plugin_->IsAdvancedView();
  bool enabled = Enabled.IsOn() && !(GUIAdvanced && !advancedView);
  if (enabled && GroupSwitch) {
    const double x = Stepped(Position(GroupSwitch->Value.Value()), GroupSwitch->Value.GetItemCount());
    enabled = x >= 0.5;
  }
  const bool visible = Visible.IsOn() && (!GUIAdvanced || advancedView);
  if (EditorControls.IsEmpty()) return;
  bool anyChanged = false;
  for (ZControl* c : EditorControls) {
    c->SetEnabled(enabled);
    const bool changed = c->SetVisible(visible);
    if (ZMultiParameterSelector* selector = SelectorControl) {
      int32_t i = 0;
      // Fewer than two positions (no banks, one bank without wrapping, one item): one
      // position, index 0.
      if (Mode.load(std::memory_order_relaxed) == kBanks) {
        const int32_t m = SelectorPositions();
        if (BankCount >= 1 && m >= 1) {
          i = int32_t(std::nearbyint(Value.Value().Get() * m));
          i %= BankCount;
        }
      } else if (SelectorItems.size() >= 2) {
        const double x = Stepped(Position(Value.Value()), Value.GetItemCount());
        i = int32_t(std::nearbyint(double(SelectorItems.size() - 1) * x));
      }
      selector->changed = true;
      if (selector->value && *selector->value != i) *selector->value = i;
      selector->Update();
    }
    anyChanged |= changed;
  }
  if (!anyChanged) return;
  if (ControlsPanel) ControlsPanel->UpdateMinimalSize(false);
  if (plugin_) plugin_->RelayoutEditor();
}

void ZMultiParameter::OnButtonPress() {
  const int32_t mode = Mode.load(std::memory_order_relaxed);
  const double t = mode == kTrigger ? 1.0 : (Value.Value().Get() < 0.5 ? 1.0 : 0.0);
  SetControlValue(t);
  const bool immediate = ((Randomizer && mode == kTrigger) || ActLikeRandomizer) && SwitchTime.Value().Get() < 1e-10;
  if (immediate && plugin_ && plugin_->OffTheRunningAudioThread()) {
    // The running block triggers at its start, under its own locks: none is taken here.
    // Undo keeps the settings as they are now.
    SetControlValue(0.0);
    plugin_->UndoStoreSettings(false);
    immediateTrigger_.store(true, std::memory_order_release);
    RetryNextBlock();
  } else if (immediate && plugin_) {
    {
      ZScopedLock second(plugin_->ProcessingLock());
      ZScopedLock first(plugin_->ParameterLock());
      SetControlValue(0.0);
      plugin_->UndoStoreSettings(false);
      plugin_->UndoSuppressCounter().fetch_add(1, std::memory_order_acq_rel);
      RunImmediateTrigger(kAnyThread);
    }
    // The pending events may rebuild the table, which takes the table lock: never under
    // the processing and parameter locks. Undo stays suppressed while they run.
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    plugin_->UndoSuppressCounter().fetch_sub(1, std::memory_order_acq_rel);
  } else {
    if (mode == kSwitch || mode == kTrigger) {
      TransitionRunning.store(true, std::memory_order_relaxed);
      TransitionDirection.store(t >= 0.5 ? 1.0 : -1.0, std::memory_order_relaxed);
    }
    UpdateTargets(false, false);
  }
  if (plugin_) {
    for (int32_t i = 0; i < plugin_->GetMultiParameterObjectCount(); ++i) plugin_->GetMultiParameter(i)->UpdateControls();
    plugin_->RefreshEditor();
  }
  if (!immediate || !plugin_) Value.Changed(true, false, true);
}

void ZMultiParameter::RunImmediateTrigger(Caller caller) {
  TriggerMemory.store(0.0, std::memory_order_relaxed);
  TransitionPosition.store(1.0, std::memory_order_relaxed);
  if (ActLikeRandomizer) {
    SetControlValue(1.0);
    Update(false, false, caller);
    TriggerMemory.store(1.0, std::memory_order_relaxed);
    TransitionPosition.store(0.0, std::memory_order_relaxed);
    SetControlValue(0.0);
    Update(false, false, caller);
  } else {
    Update(false, false, caller);
    TriggerMemory.store(0.0, std::memory_order_relaxed);
    TransitionPosition.store(0.0, std::memory_order_relaxed);
    SetControlValue(0.0);
  }
}

void ZMultiParameter::OnSelectorChange() {
  if (ZMultiParameterSelector* selector = SelectorControl) {
    const int32_t i = selector->value ? *selector->value : 0;
    const int32_t d = SelectorPositions();
    // One position or none: the range's minimum.
    SetControlValue(d >= 1 ? double(i) / double(d) : Value.Value().GetMin());
    UpdateTargets(false, false);
  }
  Value.Changed(true, false, true);
}

bool ZMultiParameter::FillOrderEditor(ZOrderEditorTarget& editor) {
  const ZString text = Info;
  if (text.IsEmpty()) return false;
  const int32_t bracket = FindChar(text, u'<');
  const ZString list = bracket >= 0 ? text.Mid(0, bracket) : text;
  const ZString help = bracket >= 0 ? text.Mid(bracket, text.GetLength() - bracket) : ZString();
  // Split at ';': empty pieces between separators are items, nothing after a last ';'.
  std::vector<ZString> items;
  int32_t start = 0;
  for (int32_t i = 0; i <= list.GetLength(); ++i) {
    if (i < list.GetLength() && list[i] != u';') continue;
    if (i == list.GetLength() && start == i && !items.empty()) break;
    items.push_back(list.Mid(start, i - start));
    start = i + 1;
  }
  editor.SetItemCount(int32_t(items.size()));
  bool linking = false;
  const int32_t count = plugin_ ? plugin_->GetMultiParameterObjectCount() : 0;
  for (int32_t p = 0; p < int32_t(items.size()); ++p) {
    const ZString item = Trimmed(items[size_t(p)]);
    const int32_t g = FindChar(item, u'#');
    const int32_t f = FindChar(item, u'*');
    ZColor colour;
    if (g < 0) {
      colour = ColorForIndex(p, 128, 128);
    } else {
      const int32_t end = f > g ? f : item.GetLength();
      const ZString name = item.Mid(g + 1, end - g - 1);
      colour = GetCategoryColor(name);
      if (colour == kDefaultCategoryColor) colour = ZColor::FromString(name);
    }
    if (p == 0 || linking) {
      if (f >= 0) {
        const int64_t n = LeadingNumber(item.Mid(f + 1, item.GetLength() - f - 1));
        ZMultiParameter* linked = n >= 1 && n <= count ? plugin_->GetMultiParameter(int32_t(n - 1)) : nullptr;
        editor.AddLink(linked ? &linked->Value : nullptr);
        linking = true;
      } else if (linking) {
        editor.AddLink(nullptr);
      }
    }
    int32_t cut = item.GetLength();
    if (g >= 0) cut = std::min(cut, g);
    if (f >= 0) cut = std::min(cut, f);
    editor.AddItem(Trimmed(item.Mid(0, cut)), colour);
  }
  editor.SetHelp(help);
  editor.UpdateFromValue();
  return true;
}
