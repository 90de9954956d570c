/*
 * Keeps a control's shown text, bar and saved state in step with one bound value, or with a value
 * and a maximum, and turns steps, taps, menu picks and typed text into changes of them. UpdateText
 * rebuilds the content from the values on refresh, before measuring and before painting. An edit
 * changes the value and then fires the change event, often even when nothing moved. Popup rows and
 * the type-in editor answer through the Receiver, while grids and grouped windows run modally and
 * return 100 plus the option index.
 */
#include "library/gui/controls/ZValueControlBase.h"

#include "library/core/string/ZString.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZEditorWindow.h"
#include "library/gui/controls/ZGUIElementRegistry.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZLabel.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/ZStatic.h"
#include "library/gui/controls/ZValueEditor.h"
#include "library/gui/layout/ZLinearLayout.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/ui/ZValueBase.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/ZClock.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The process-wide tap start, GUI thread only.
int64_t g_tapStart = 0;

// Masking keyState with this before comparing to KeyStateCtrl tests for Ctrl alone; bits outside
// these three don't matter.
constexpr uint8_t kModifiers = KeyStateCtrl | KeyStateAlt | KeyStateShift;

// Turns the normalized position back into an option index: with four options, position 1/3 gives 3
// * 1/3 = 1. Counts below 2 give 0, since n - 1 would be zero or negative.
int32_t CurrentOption(const ZValueBase* v, int32_t n) {
  return n >= 2 ? int32_t(std::lround(double(n - 1) * v->GetNormalized())) : 0;
}

// The content's own text (its provider's when it has one), " # " separators kept.
ZString ContentText(const ZContentRef& content) {
  const ZContent* c = content.Get();
  if (!c) return ZString();
  if (!c->Provider) return c->Text;
  ZString text;
  c->Provider(text, content);
  return text;
}

bool ContentIsEmpty(const ZContentRef& content) {
  const ZContent* c = content.Get();
  if (!c) return true;
  if (c->Flags & (ZContent::kHasImage | ZContent::kRichText)) return false;
  return ContentText(content).IsEmpty();
}

// The group key of an option text without " # ": its first word (up to a blank that is
// not the first character), else the whole text.
ZString FirstWord(const ZString& text) {
  // Starting at 1 lets a leading blank belong to the word: "Saw 3" gives "Saw", and " A B" gives "
  // A".
  for (int32_t i = 1; i < text.Length(); ++i)
    if (text.At(i) == u' ') return text.Mid(0, i);
  return text;
}

ZString Trimmed(const ZString& s) {
  int32_t a = 0, b = s.Length();
  while (a < b && s.At(a) == u' ') ++a;
  while (b > a && s.At(b - 1) == u' ') --b;
  return s.Mid(a, b - a);
}

} // namespace

// Receives the option rows' fired events and the editor's results.
struct ZValueControlBase::Receiver : ZEventReceiver {
  explicit Receiver(ZValueControlBase* c) : control(c) {}
  void OnRow(const ZPopupRowEvent&) { control->ApplyMenuSelection(); }
  void OnValueTyped(const ZValueEditorResult& r) { control->ApplyTypedValue(r.editor->text); }
  void OnMaximumTyped(const ZValueEditorResult& r) { control->ApplyTypedMaximum(r.editor->text); }
  ZValueControlBase* control;
};

// The text base starts with an empty reference that UpdateText fills. A pair given in the wrong
// order is already swapped here. Ownership only adds bits to the default flags.
ZValueControlBase::ZValueControlBase(ZControl* parentControl, const ZString& controlId, ZValueBase* boundValue,
                                     bool ownsValue, ZValueBase* maximum, bool ownsMaximum)
    : ZTextControl(parentControl, controlId, ZContentRef()), value(boundValue), maxValue(maximum),
      receiver_(new Receiver(this)) {
  if (ownsValue) flags |= kOwnsValue;
  if (ownsMaximum) flags |= kOwnsMaximum;
  if (value) {
    Invalidate();
    UpdateText();
  }
}

// The editor was created with a pointer to the value it edits, so it goes before the values.
ZValueControlBase::~ZValueControlBase() {
  delete receiver_;
  delete typeInDialog;
  delete optionsMenu;
  if (flags & kOwnsValue) delete value;
  if (flags & kOwnsMaximum) delete maxValue;
}

// Binding the same pointer again doesn't delete it and only changes who owns it: false for an
// owned value hands it back to the caller. A null value leaves an empty text.
void ZValueControlBase::BindValue(ZValueBase* newValue, bool owned) {
  if ((flags & kOwnsValue) && value != newValue) delete value;
  value = newValue;
  flags = uint8_t(owned ? flags | kOwnsValue : flags & ~kOwnsValue);
  Refresh();
}

void ZValueControlBase::BindMaximum(ZValueBase* newMaximum, bool owned) {
  if ((flags & kOwnsMaximum) && maxValue != newMaximum) delete maxValue;
  maxValue = newMaximum;
  flags = uint8_t(owned ? flags | kOwnsMaximum : flags & ~kOwnsMaximum);
  Refresh();
}

ZContentRef ZValueControlBase::GetDefaultLabelContent() { return ZContentRef(ZString(), 24); }

ZString ZValueControlBase::GetLabelText() {
  if (auto* label = dynamic_cast<ZTextControl*>(attachedLabel)) {
    ZString text = ContentText(label->GetContent());
    if (!text.IsEmpty()) return text;
  }
  return ContentText(GetDefaultLabelContent());
}

// Rebuilds the content instead of tracking changes, so a value written from outside shows at the
// next paint. The lock covers the whole rebuild, which replaces the content and then alters it.
void ZValueControlBase::UpdateText() {
  ZScopedLock guard(GetContentLock());
  ZContentRef& content = *GetContentAddress();
  // 1.-3.
  if (value && maxValue) {
    // Both positions are read before either is written: 0.2 and 0.1 become 0.1 and 0.2. The next
    // call finds them in order, which keeps the event from firing again on each paint.
    double v = value->GetNormalized(), m = maxValue->GetNormalized();
    if (m < v && !(flags & kKeepRangeOrder)) {
      value->SetNormalized(m);
      maxValue->SetNormalized(v);
      ExecuteOnChange();
    }
    ZString text = value->GetDisplayText();
    text.Append(" .. ");
    text.Append(maxValue->GetDisplayText());
    ZContent* c = content.MakePrivate();
    c->SetText(text);
    c->Flags = uint16_t(c->Flags | ZContent::kHasText);
  } else if (value) {
    // The value may hand out this content elsewhere too, so step 4 goes through MakePrivate before
    // setting opacity and colour.
    content = value->GetDisplayContent();
  } else {
    content = ZContentRef(ZString(), 24);
    return;
  }
  // 4.
  ZContent* c = content.MakePrivate();
  ZStyle* style = GetStyle();
  if (colourFlags & 1) {
    uint8_t opacity = alpha;
    // The metric is clamped before it is narrowed to eight bits; 300 would otherwise wrap to 44.
    if (alphaIndex >= 0 && style) opacity = uint8_t(std::clamp(style->GetMetric(alphaIndex), 0, 255));
    c->TextAlpha = opacity;
    c->ImageAlpha = opacity;
    if (textColourIndex >= 0 && style) {
      uint8_t state = 0;
      GetDrawState(state);
      ZColor base = style->GetColor(1, this, state);
      ZColor accent;
      style->ColorizeValue(accent, this);
      // The accent's weight is the metric scaled by the accent's own alpha: level 128 with alpha
      // 255 gives 128 * 256 >> 8 = 128. mix then takes base 0 and accent 200 to 200 * 128 >> 8 =
      // 100.
      int32_t level = std::clamp(style->GetMetric(textColourIndex), 0, 255);
      uint32_t a = uint32_t(level * (accent.alpha + 1)) >> 8;
      auto mix = [a](uint8_t b, uint8_t t) { return uint8_t((b * (255 - a) + t * a) >> 8); };
      ZColor result = base;
      // At full weight the accent is copied, because mix divides by 256 and would turn 255 into
      // 254.
      if (a >= 255) {
        result.red = accent.red;
        result.green = accent.green;
        result.blue = accent.blue;
      } else {
        result.red = mix(base.red, accent.red);
        result.green = mix(base.green, accent.green);
        result.blue = mix(base.blue, accent.blue);
      }
      c->Color = result;
      c->TextColorIndex = -1;
    }
  }
  // 5.
  c->TextFlags = 25;
}

void ZValueControlBase::UpdateDisplay() {
  Invalidate();
  UpdateText();
}

void ZValueControlBase::LoadAttributes(ZXMLNode& node) {
  ZTextControl::LoadAttributes(node);
  ZGUIElementRegistry& registry = EnsureGUIElementRegistry();
  if (ZXMLNode* child = node.FindSubItem(ZString("value"))) {
    if (ZValueBase* made = registry.CreateValue(*child)) BindValue(made, true);
  }
  if (ZXMLNode* child = node.FindSubItem(ZString("maxvalue"))) {
    if (ZValueBase* made = registry.CreateValue(*child)) BindMaximum(made, true);
  }
  Refresh();
}

void ZValueControlBase::GetPlasticBase(int32_t& width, int32_t& height) {
  UpdateText();
  ZTextControl::GetPlasticBase(width, height);
}

void ZValueControlBase::ComputeGeometry() {
  ZTextControl::ComputeGeometry();
  Refresh();
}

ZRect ZValueControlBase::GetBarRect() {
  // The client area with exclusive right and bottom edges, as the bar's arithmetic reads it.
  const int32_t L = clientRect.left, T = clientRect.top, R = clientRect.right + 1, B = clientRect.bottom + 1;
  if (!value) return ZRect(L, T, L, B);
  // The bar runs from the origin to the quantized position. With a client width of 100, origin
  // 0.25 and position 0.75 it covers 25 to 75; at position 0.1 min and max order the ends as 10
  // and 25.
  double h = value->GetOriginNormalized(), l = value->GetNormalizedQuantized();
  auto at = [](double base, double span, double f, int32_t lo, int32_t hi) {
    double p = base + f * span;
    // std::clamp passes NaN through and converting NaN to int32_t is undefined, so it becomes the
    // low edge first.
    if (std::isnan(p)) p = lo;
    return int32_t(std::clamp<double>(std::nearbyint(p), lo, hi));
  };
  if (flags & kHorizontalBar) {
    double span = double(R) - L;
    int32_t a = at(L, span, h, L, R), b = at(L, span, l, L, R);
    return ZRect(std::min(a, b), T, std::max(a, b), B);
  }
  // Vertical bars grow upwards, hence the base at the bottom and the negative span: with height
  // 20, position 0.5 gives 20 - 10 = 10.
  double span = double(B) - T;
  int32_t a = at(B, -span, h, T, B), b = at(B, -span, l, T, B);
  return ZRect(L, std::min(a, b), R, std::max(a, b));
}

void ZValueControlBase::Paint(ZControlDrawer& drawer) {
  UpdateText();
  if (value && barVisible) {
    ZRect bar = GetBarRect();
    ZColor accent;
    if (ZStyle* style = GetStyle()) style->ColorizeValue(accent, this);
    // FillRectangle takes inclusive edges, unlike the bar. An empty bar is skipped, as subtracting
    // 1 would put its edges in the wrong order.
    if (bar.right > bar.left && bar.bottom > bar.top)
      drawer.FillRectangle(bar.left, bar.top, bar.right - 1, bar.bottom - 1, accent, 1);
  }
  // The text paints without the statics' state bit, as the statics' constructors clear it.
  bool had = HasFlag(kFlagShowsHover);
  SetFlag(kFlagShowsHover, false);
  ZTextControl::Paint(drawer);
  SetFlag(kFlagShowsHover, had);
}

void ZValueControlBase::ResetValues() {
  bool changed = false;
  if (value) changed = value->ResetToDefault();
  // The reset stands before the || so that it runs even when the value has changed; the other way
  // round, short-circuiting would skip the maximum.
  if (maxValue) changed = maxValue->ResetToDefault() || changed;
  ExecuteOnChange();
  if (changed) Refresh();
}

// Ctrl alone resets at once; Ctrl with Shift or Alt still opens the menu. On the menu path the
// result is ShowResetMenu's, which is true for the help row too, so it doesn't prove a change
// there.
bool ZValueControlBase::ResetToDefault(const ZInputEvent* event) {
  if (event && value && (event->keyState & kModifiers) != KeyStateCtrl) return ShowResetMenu();
  bool changed = false;
  if (value) changed = value->ResetToDefault();
  if (maxValue) changed = maxValue->ResetToDefault() || changed;
  ExecuteOnChange();
  if (changed) Refresh();
  return changed;
}

bool ZValueControlBase::ShowResetMenu() {
  ZMenu menu(this, ZString());
  menu.AddResetRows(!helpText.IsEmpty());
  if (RunMenu(menu) != 1) return false;
  switch (menu.chosenValue) {
  case 1: ResetValues(); return true;
  case 2: ShowHelp(this); return true;
  default: return false;
  }
}

int32_t ZValueControlBase::RunMenu(ZMenu& menu) { return menu.ShowModal(); }

int32_t ZValueControlBase::RunModalWindow(ZControl* w) { return w->ShowModalAtCursor(); }

void ZValueControlBase::ShowMenuNonModal(ZMenu& menu) { menu.ShowModalNoLoop(); }

void ZValueControlBase::StepBy(int32_t n, bool onMaximum) {
  ZValueBase* target = Target(onMaximum);
  if (n == 0 || !target) return;
  // Refresh runs before the event so that handlers find the new text. The event fires even when
  // the value couldn't move, for example at its end.
  if (target->IncrementSteps(n)) Refresh();
  ExecuteOnChange();
}

void ZValueControlBase::SetNormalizedClamped(double x, bool onMaximum) {
  ZValueBase* target = Target(onMaximum);
  if (!target) return;
  // NaN becomes 0 explicitly, since std::clamp would return it unchanged.
  x = std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0);
  if (target->SetNormalized(x)) Refresh();
  ExecuteOnChange();
}

int64_t ZValueControlBase::TapStart() { return g_tapStart; }

int32_t ZValueControlBase::WheelNotches(int32_t delta) {
  if (delta == 0) return 0;
  // Small deltas count as a full notch: 30 gives 1 and -50 gives -1. From 120 on the remainder is
  // dropped, so 300 gives 2 and nothing carries over.
  if (delta > -120 && delta < 120) return delta > 0 ? 1 : -1;
  return delta / 120;
}

bool ZValueControlBase::StepKey(int32_t key, bool ctrl, bool onMaximum) {
  switch (key) {
  case 35: SetNormalizedClamped(1, onMaximum); return true;  // End
  case 36: SetNormalizedClamped(0, onMaximum); return true;  // Home
  case 37:                                                   // Left
  case 40: StepBy(ctrl ? -1 : -10, onMaximum); return true;  // Down
  case 38:                                                   // Up
  case 39: StepBy(ctrl ? 1 : 10, onMaximum); return true;    // Right
  default: return false;
  }
}

double ZValueControlBase::GuiScale() const {
  ZStyle* style = GetStyle();
  double s = style ? style->GetScale() : 1.0;
  return s > 0 && std::isfinite(s) ? s : 1.0;
}

void ZValueControlBase::TapTempo(bool start, bool onMaximum) {
  ZValueBase* target = Target(onMaximum);
  if (!target) return;
  // The start is shared by all controls, so a tap begun on one can end on another.
  if (start) {
    g_tapStart = ZClock::Now();
    return;
  }
  if (g_tapStart == 0) return;
  int64_t elapsed = ZClock::Now() - g_tapStart;
  // Cleared before the value is set, so one start serves one end. The clock counts milliseconds:
  // 500 become 0.5 seconds.
  g_tapStart = 0;
  if (target->SetFromSeconds(double(elapsed) * 0.001)) Refresh();
  ExecuteOnChange();
}

void ZValueControlBase::UpdateLayoutAfterOption() {
  if (!window || !window->HasFlag(kFlagAutomaticSize)) return;
  if (window == this) {
    UpdateWindowLayout();
  } else if (layoutPlacement != 0) {
    Invalidate();
    UpdateGeometry();
  }
}

void ZValueControlBase::CycleOption(int32_t direction) {
  if (!value || maxValue || !value->IsDiscrete()) return;
  int32_t n = value->GetItemCount();
  // A value marked as having options but holding none has nothing to cycle through.
  if (n <= 0) return;
  int32_t current = CurrentOption(value, n);
  // Adding 100 rounds of n keeps the remainder positive for ordinary steps: with four options, 1 +
  // 3 + 400 gives 0 and -1 + 0 + 400 gives 3. The 64-bit sum keeps large steps from overflowing.
  int64_t next = (int64_t(direction) + current + 100LL * n) % n;
  if (next < 0) next += n;
  value->SetItem(int32_t(next));
  ExecuteOnChange();
  UpdateLayoutAfterOption();
}

void ZValueControlBase::ApplyMenuSelection() {
  if (!value || !optionsMenu) return;
  // The rows carry option indices as commands, so options left out of the menu don't shift the
  // numbering.
  int32_t index = optionsMenu->chosenValue;
  if (index < 0) return;
  value->SetItem(index);
  Refresh();
  ExecuteOnChange();
  UpdateLayoutAfterOption();
}

void ZValueControlBase::ApplyModalResult(int32_t result) {
  // Option buttons return 100 plus their index, which keeps them apart from closing results: 102
  // picks option 2, while 2 changes nothing.
  if (result < 100 || !value) return;
  value->SetItem(result - 100);
  Refresh();
  ExecuteOnChange();
  UpdateLayoutAfterOption();
}

void ZValueControlBase::BuildGrid(ZControl* w, int32_t columns) {
  auto* rows = new ZLinearLayout(w, ZLinearLayout::kColumn);
  int32_t n = value->GetItemCount();
  ZControl* row = nullptr;
  ZLayout* rowLayout = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    // The column count must be above zero, which ShowMenu checks. The break comes before the test
    // for empty options, so those still use up a place: seven options in three columns with index
    // 4 empty give rows of 3, 2 and 1 buttons.
    if (i % columns == 0) {
      row = new ZControl(w, ZString("Row"));
      row->SetFlag(kFlagTabStop, false);
      rowLayout = new ZLinearLayout(row, ZLinearLayout::kRow);
      rows->Add(row);
    }
    ZContentRef content = value->GetItemContent(i);
    if (ContentIsEmpty(content)) continue;
    auto* button = new ZButton(row, ZString("Option"), content);
    button->SetType(false);
    button->modalValue = 100 + i;
    rowLayout->Add(button);
  }
}

void ZValueControlBase::ShowMenu() {
  if (!value || !(flags & kClickOpensMenu)) return;
  int32_t n = std::max(value->GetItemCount(), 0);
  int32_t current = CurrentOption(value, n);
  int32_t columns = value->GetItemColumns();
  ZString windowName = id;
  windowName.Append("Menu");
  // Grid of buttons.
  if (columns > 0) {
    std::unique_ptr<ZEditorWindow> w(new ZEditorWindow(this, windowName));
    BuildGrid(w.get(), columns);
    ApplyModalResult(RunModalWindow(w.get()));
    return;
  }
  // The options that take part.
  struct Option {
    int32_t index;
    ZContentRef content;
    ZString text;
  };
  std::vector<Option> options;
  bool grouped = false;
  for (int32_t i = 0; i < n; ++i) {
    ZContentRef content = value->GetItemContent(i);
    ZString text = ContentText(content);
    if (text.FindExact(ZString(" # "), 0) >= 0) grouped = true;
    options.push_back({i, content, text});
  }
  if (!grouped) {
    std::vector<Option> taking;
    for (Option& o : options) {
      const ZContent* c = o.content.Get();
      bool plainEmpty = !c || (!(c->Flags & (ZContent::kHasImage | ZContent::kRichText)) && o.text.IsEmpty());
      if (!plainEmpty) taking.push_back(o);
    }
    options.swap(taking);
  }
  // Popup menu or grouped window.
  bool useGroups = false;
  if (flags & kGroupedMenu) {
    if (grouped) {
      useGroups = true;
    } else if (options.size() >= 20) {
      // Without separators, grouping needs 20 or more options and five neighbours with the same
      // first word, ignoring case. A differing word sets run back to 1, so scattered repeats don't
      // count.
      int32_t run = 1;
      for (size_t i = 1; i < options.size() && !useGroups; ++i) {
        run = CompareTextNoCase(FirstWord(options[i].text), FirstWord(options[i - 1].text)) == 0 ? run + 1 : 1;
        if (run >= 5) useGroups = true;
      }
    }
  }
  if (!useGroups) {
    // The popup outlives this call, so it is kept until the next one replaces it or the control is
    // destroyed.
    delete optionsMenu;
    optionsMenu = new ZMenu(this, ZString());
    for (Option& o : options) {
      ZContentRef shown = o.content;
      if (o.index == current) {
        ZContent* c = shown.MakePrivate();
        c->FontIndex = 1;
        c->TextColorIndex = 2;
      }
      auto* row = new ZPopupRow(shown);
      row->command = o.index;
      row->firedEvent.Subscribe(receiver_, &Receiver::OnRow);
      optionsMenu->AddRow(row);
    }
    // Integer division: 64 rows give 2 columns, 100 give 3, and 33 to 63 still give 1.
    if (optionsMenu->RowCount() > 32) optionsMenu->columnCount = optionsMenu->RowCount() / 32;
    ShowMenuNonModal(*optionsMenu);
    return;
  }
  // Grouped window: one column per run of options of one group.
  std::unique_ptr<ZEditorWindow> w(new ZEditorWindow(this, windowName));
  auto* columnsLayout = new ZLinearLayout(w.get(), ZLinearLayout::kRow);
  ZString currentGroup;
  ZLayout* column = nullptr;
  ZPanel* panel = nullptr;
  for (size_t k = 0; k < options.size(); ++k) {
    const Option& o = options[k];
    ZString group, item = o.text;
    int32_t separator = o.text.FindExact(ZString(" # "), 0);
    if (separator >= 0) {
      group = Trimmed(o.text.Mid(0, separator));
      // The separator is three characters long: in "Osc # Saw" it is found at 3, so the item
      // starts at 6.
      item = Trimmed(o.text.Mid(separator + 3, o.text.Length() - separator - 3));
    } else {
      group = FirstWord(o.text);
    }
    // Groups aren't collected or sorted: one that comes back after another starts a new column.
    // The first option opens a column even when its group is empty.
    if (!column || CompareTextNoCase(group, currentGroup) != 0) {
      panel = new ZPanel(w.get(), ZString("Group"), false);
      panel->layoutBorder = ZPoint(8, 8);
      panel->layoutRatio = ZPoint(0, 0);
      column = new ZLinearLayout(panel, ZLinearLayout::kColumn);
      auto* caption = new ZStatic(panel, ZString("Caption"), group);
      caption->controlType = 7;
      column->Add(caption);
      columnsLayout->Add(panel);
      currentGroup = group;
    }
    ZContentRef shown = o.content;
    if (separator >= 0) shown = ZContentRef(item, 24);
    auto* button = new ZButton(panel, ZString("Option"), shown);
    button->SetType(false);
    button->modalValue = 100 + o.index;
    column->Add(button);
  }
  ApplyModalResult(RunModalWindow(w.get()));
}

void ZValueControlBase::EditValueAsText(bool maximum) {
  ZValueBase* target = Target(maximum);
  if (!target) return;
  ZString prompt = GetLabelText();
  if (!prompt.IsEmpty()) prompt.Append(" : ");
  prompt.Append(maximum ? "Enter new maximum value" : "Enter new value");
  delete typeInDialog;
  typeInDialog = nullptr;
  auto* editor = new ZValueEditor(this, ZString(maximum ? "EditDialog" : "ValueByText"), prompt,
                                  target->GetDisplayText(), target);
  typeInDialog = editor;
  if (maximum) {
    editor->resultEvent.Subscribe(receiver_, &Receiver::OnMaximumTyped);
  } else {
    editor->PlaceAsPopup(this, true);
    editor->resultEvent.Subscribe(receiver_, &Receiver::OnValueTyped);
  }
  // Show comes last, because the result may arrive while it runs and the subscription must be in
  // place by then.
  editor->Show();
}

void ZValueControlBase::ApplyTypedValue(const ZString& text) {
  if (!value) return;
  // Clamp follows because typed text can lie outside the range: 7 on a range of 0 to 1 ends as 1.
  // The event fires even when the text changed nothing.
  value->FromText(text);
  value->Clamp();
  ExecuteOnChange();
  Refresh();
}

void ZValueControlBase::ApplyTypedMaximum(const ZString& text) {
  if (!maxValue) return;
  // A maximum typed below the value is swapped with it when Refresh reaches UpdateText, which
  // fires a second event unless kKeepRangeOrder is set.
  maxValue->FromText(text);
  maxValue->Clamp();
  ExecuteOnChange();
  Refresh();
}

bool ZValueControlBase::SaveState(ZXMLNode& node) {
  bool stored = ZTextControl::SaveState(node);
  auto store = [&](ZValueBase* v, const char* name) {
    if (!v) return;
    ZXMLNode* child = node.GetOrAddSubItem(ZString(name));
    ZXMLStoreContext context;
    context.flags = ZXMLStoreContext::kSave;
    context.node = child;
    v->Store(context);
    stored = true;
  };
  store(value, "Value");
  store(maxValue, "MaxValue");
  return stored;
}

void ZValueControlBase::LoadState(ZXMLNode& node) {
  ZTextControl::LoadState(node);
  // A "selected" index takes precedence over stored values and leaves the maximum alone.
  // GetCachedAttribute reads the attribute that HasAttribute has just found.
  if (value && node.HasAttribute("selected")) {
    int32_t n = value->GetItemCount();
    int32_t index = node.GetCachedAttribute().GetInt32();
    // An index outside the options keeps the value.
    if (n > 0 && index >= 0 && index < n) value->SetItem(index);
  } else {
    auto load = [&](ZValueBase* v, ZXMLNode* from) {
      if (!v || !from) return;
      ZXMLStoreContext context;
      context.node = from;
      v->Store(context);
    };
    ZXMLNode* own = node.FindSubItem(ZString("Value"));
    // A state without a "Value" child is read from the node itself. The maximum has no such
    // fallback and stays as it is when its child is missing.
    load(value, own ? own : &node);
    load(maxValue, node.FindSubItem(ZString("MaxValue")));
  }
  Refresh();
  // Fires even when nothing was loaded, such as for a rejected index.
  stateLoadedEvent.ExecuteImmediately({nullptr, this, 0});
}

void ZValueControlBase::LoadDefaultState() {
  ZTextControl::LoadDefaultState();
  if (value) value->ResetToDefault();
  if (maxValue) maxValue->ResetToDefault();
  Refresh();
  stateLoadedEvent.ExecuteImmediately({nullptr, this, 0});
}
