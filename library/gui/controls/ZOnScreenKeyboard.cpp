/*
 * Builds panels of push buttons and turns their clicks into input events for a target. Each key
 * carries its code; the click handlers read it back, choose a letter's case from the text before
 * the selection where needed, and pass the event through Send to the target. An edit becomes a
 * target through the small adapter at the end. In window mode the keys type into a copy of the
 * edit, and hiding the window hands the copy back to the edit if it still exists.
 */
#include "library/gui/controls/ZOnScreenKeyboard.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/layout/ZLinearLayout.h"
#include "library/gui/layout/ZOccupyBorderLayout.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/ui/ZContentRef.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kKeyFont = 5;
constexpr uint8_t kKeyText = 24;
constexpr int32_t kEmpty = 0;
// These are key codes for key down and up events, apart from the blank, which is typed as a
// character. 46 is also the character code of ".", so Delete must never go out as a Char event.
constexpr char16_t kBackSpace = 8, kTab = 9, kEnter = 13, kDelete = 46, kSpace = 32;

// A key: a button that knows the code it types.
class KeyButton : public ZButton {
public:
  template <class H>
  KeyButton(ZControl* parent, const ZString& id, const ZContentRef& content, char16_t code, ZOnScreenKeyboard* keys,
            H handler)
      : ZButton(parent, id, content, keys, handler), key(code) {
    SetFlag(kFlagTabStop, false);
  }
  char16_t key;
};

// Gives 0 for a click from anything but a key, which both click handlers take as nothing to type.
char16_t KeyOf(const ZClickEventInfo& info) {
  const auto* button = dynamic_cast<const KeyButton*>(info.control);
  return button ? button->key : 0;
}

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// The arrows of Enter and BackSpace: one-pixel lines into a mask.
void DrawArrow(ZAlphaMask& mask, int32_t width, int32_t height, bool hook) {
  mask.SetSize(ZPoint(width, height));
  mask.Fill(0);
  const int32_t mid = height / 2;
  const int32_t end = hook ? width - 3 : width - 1;
  for (int32_t x = 1; x <= end; ++x) *mask.MaskAt(x, mid) = 255;
  for (int32_t d = 1; d <= mid && 1 + d < width; ++d) {
    *mask.MaskAt(1 + d, mid - d) = 255;
    *mask.MaskAt(1 + d, std::min(height - 1, mid + d)) = 255;
  }
  if (hook)
    for (int32_t y = 0; y <= mid; ++y) *mask.MaskAt(end, y) = 255;
}

} // namespace

ZOnScreenKeyboard::ZOnScreenKeyboard(ZControl* parent, const ZString& id, const ZOnScreenKeyboardFilter* filter,
                                     bool multiLine)
    : ZControl(parent, id) {
  ZLayout* panels = nullptr;
  // Both branches must leave all three layouts set: the panels are added below, the text and
  // bottom ones are filled by OpenWindow.
  if (!multiLine) {
    auto* top = new ZSideLayout(this, ZSideLayout::kTop);
    textLayout = top;
    bottomLayout = new ZSideLayout(this, ZSideLayout::kBottom);
    panels = new ZLinearLayout(this, ZLinearLayout::kRow);
  } else {
    bottomLayout = new ZSideLayout(this, ZSideLayout::kBottom);
    panels = new ZSideLayout(this, ZSideLayout::kBottom);
    textLayout = new ZLinearLayout(this, ZLinearLayout::kRow);
  }
  DrawArrow(enterPicture, 24, 12, true);
  DrawArrow(backSpacePicture, 20, 5, false);
  const uint8_t categories = filter ? filter->GetCategoryFlags() : kDefaultCategories;
  // Letters are left out only when digits are wanted and neither 0x01 nor 0x08 is set: 0x02 gives
  // numbers alone, 0x04 letters alone, and the default 0x17 both.
  const bool letters = !((categories & 0x02) && !(categories & 0x09));
  const bool numbers = (categories & 0x02) != 0;
  automaticCapitals = 1;
  if (letters) {
    ZControl* panel = MakePanel(this, "Letters", 10);
    // The column is reached later through the panel's list of layouts, where AddButtonLine takes
    // the last entry and the blank's holder the first. It therefore has to exist before the first
    // row is added.
    new ZLinearLayout(panel, ZLinearLayout::kColumn);
    AddButtonLine(panel, 10, "QWERTYUIOP", filter, 0, 0);
    AddButtonLine(panel, 9, "ASDFGHJKL", filter, 10, 10);
    AddButtonLine(panel, 7, "ZXCVBNM", filter, 20, 30);
    auto* holder = new ZControl(panel, ZString("SpacebarContainer"));
    holder->controlType = kEmpty;
    holder->SetFlag(kFlagTabStop, false);
    new ZOccupyBorderLayout(holder, 30, 0, 40, 0);
    auto* space = new KeyButton(holder, ZString("Spacebar"), ZContentRef(ZString(), kKeyText), kSpace, this,
                                &ZOnScreenKeyboard::OnCharacterKey);
    if (filter && !filter->Accepts(kSpace)) space->SetEnabled(false);
    holder->SetClientControl(space);
    panel->layouts[0]->Add(holder);
    panels->Add(panel);
    AddSpacer(panels);
  }
  if (numbers) {
    ZControl* panel = MakePanel(this, "Numbers", 3);
    new ZLinearLayout(panel, ZLinearLayout::kColumn);
    for (const char* row : {"789", "456", "123", ".0-"}) AddButtonLine(panel, 3, row, filter, 0, 0);
    // Without the letters beside it the number panel gets a minimal width of its own.
    if (!letters) panel->minClientSize.x = 150;
    panels->Add(panel);
  }
  AddSpacer(panels);
  ZControl* special = MakePanel(this, "SpecKeys2", 0);
  auto* column = new ZLinearLayout(special, ZLinearLayout::kColumn);
  const auto add = [&](const char* name, ZContentRef content, char16_t code) {
    column->Add(new KeyButton(special, ZString(name), content, code, this, &ZOnScreenKeyboard::OnSpecialKey));
  };
  add("BackSpace", ZContentRef::FromImage(&backSpacePicture, -1, 0), kBackSpace);
  add("Delete", ZContentRef(ZString("Del"), kKeyText), kDelete);
  if (multiLine) {
    add("Tab", ZContentRef(ZString("Tab"), kKeyText), kTab);
    // The text with the Enter arrow beside it.
    ZContentRef enter = ZContentRef::FromImage(&enterPicture, -1, 0);
    enter.SetText(ZString("Enter"));
    enter.MakePrivate()->TextFlags = kKeyText;
    add("Enter", enter, kEnter);
  }
  panels->Add(special);
}

ZOnScreenKeyboard::~ZOnScreenKeyboard() {
  // The keys show the pictures; they go first.
  DestroyChildren(0);
  enterPicture.Clear();
  backSpacePicture.Clear();
}

// The ratios passed for the letters and the numbers, 10 and 3, equal the key counts of their
// longest rows; the special keys pass 0.
ZControl* ZOnScreenKeyboard::MakePanel(ZControl* parent, const char* id, int32_t ratio) {
  auto* panel = new ZControl(parent, ZString(id));
  panel->controlType = kEmpty;
  panel->SetFlag(kFlagTabStop, false);
  panel->layoutRatio.x = ratio;
  return panel;
}

void ZOnScreenKeyboard::AddSpacer(ZLayout* layout) {
  auto* spacer = new ZControl(this, ZString("Spacer"));
  spacer->controlType = kEmpty;
  spacer->SetFlag(kFlagTabStop, false);
  spacer->minClientSize = ZPoint(8, 8);
  spacer->layoutRatio.x = 0;
  layout->Add(spacer);
}

void ZOnScreenKeyboard::AddButtonLine(ZControl* container, int32_t count, const char* keys,
                                      const ZOnScreenKeyboardFilter* filter, int32_t left, int32_t right) {
  auto* line = new ZControl(container, ZString("ButtonLine"));
  line->controlType = kEmpty;
  line->SetFlag(kFlagTabStop, false);
  if (!container->layouts.IsEmpty()) container->layouts[container->layouts.Count() - 1]->Add(line);
  new ZOccupyBorderLayout(line, left, 0, right, 0);
  auto* row = new ZLinearLayout(line, ZLinearLayout::kRow);
  // Stops at the count or at the end of the string, whichever comes first, so a short string can't
  // be read past its end.
  for (int32_t i = 0; i < count && keys[i]; ++i) {
    const char16_t c = char16_t(keys[i]);
    auto* key = new KeyButton(line, ZString(), ZContentRef(ZString(std::u16string(1, c).c_str()), kKeyText), c, this,
                              &ZOnScreenKeyboard::OnCharacterKey);
    key->SetFontIndex(kKeyFont);
    row->Add(key);
    if (filter && !filter->Accepts(c)) key->SetEnabled(false);
  }
}

// Keys hold capitals, so returning the code unchanged types a capital. Going backwards, blanks and
// other signs are skipped until a sentence end, a letter or a digit decides: "End. " gives a
// capital, "No 3 " a small letter, and a text with none of them a capital. Caps lock counts only
// without automatic capitals or without a target.
char16_t ZOnScreenKeyboard::CharacterFor(char16_t c) const {
  if (!IsLetter(c)) return c;
  if (automaticCapitals && target) {
    const ZString text = target->GetKeyboardText();
    const int32_t length = text.GetLength();
    int32_t anchor = 0, caret = 0;
    target->GetKeyboardSelection(anchor, caret);
    // With a selection (or a caret after the start) the text before its lower end counts;
    // the end is held to the text's length, so a caret after a final "." still sees it.
    int32_t i = length - 1;
    // With "def" selected in "abc. def" the ends are 5 and 8, so the search starts at index 4, the
    // blank, and meets the "." at 3.
    if (std::max(anchor, caret) - 1 >= 0) i = std::min(std::min(anchor, caret), length) - 1;
    for (; i >= 0; --i) {
      const char16_t t = text[i];
      if (t == u'!' || t == u'.' || t == u'?') return c;
      if (IsLetter(t) || IsDigit(t)) return Lower(c);
    }
    return c;
  }
  return capsLock ? c : Lower(c);
}

void ZOnScreenKeyboard::Send(ZInputEvent& event, uint8_t extraKeys) {
  if (window && window->HasNativeWindow()) {
    const ZPoint at = GetMousePosition();
    event.x = at.x;
    event.y = at.y;
    event.keyState = GetMouseKeyState();
  }
  // Added after the real key state is stored, since that assignment would otherwise wipe out the
  // Ctrl of the Tab key.
  event.keyState |= extraKeys;
  if (target) target->ProcessKeyboardEvent(event);
}

void ZOnScreenKeyboard::OnCharacterKey(const ZClickEventInfo& info) {
  const char16_t key = KeyOf(info);
  if (!key || !target) return;
  ZInputEvent event;
  event.kind = ZInputEventKind::Char;
  event.character = CharacterFor(key);
  Send(event, 0);
}

void ZOnScreenKeyboard::OnSpecialKey(const ZClickEventInfo& info) {
  const char16_t key = KeyOf(info);
  if (!key || !target) return;
  // Each kind gets a fresh event, so nothing the target changes in the key down event carries over
  // into the key up.
  for (int32_t kind : {ZInputEventKind::KeyDown, ZInputEventKind::KeyUp}) {
    ZInputEvent event;
    event.kind = kind;
    event.key = key;
    Send(event, key == kTab ? KeyStateCtrl : 0);
  }
}

// The adapter is a member, so the target pointer stays valid as long as the keyboard. A null edit
// clears the target too, and the click handlers then return early.
void ZOnScreenKeyboard::SetTargetEdit(ZEdit* edit) {
  editTarget_.edit = edit;
  target = edit ? &editTarget_ : nullptr;
}

ZOnScreenKeyboard* ZOnScreenKeyboard::OpenWindow(ZEdit& edit, const ZOnScreenKeyboardFilter* filter, bool multiLine) {
  ZWindowsModule* module = edit.module;
  // Without a module or a root control the edit's own parent takes the keyboard.
  ZControl* root = module && module->GetRootControl() ? module->GetRootControl() : edit.parent;
  auto* keys = new ZOnScreenKeyboard(root, ZString("Keyboard"), filter, multiLine);
  auto* copy = new ZEdit(keys, ZString("Edit"), edit.GetText(), false);
  edit.CopyStateTo(*copy);
  // Typing goes on at the end of the text.
  copy->cursor = copy->GetText().GetLength();
  copy->SetFontIndex(4);
  copy->layoutRatio.y = multiLine ? 100 : 0;
  keys->textLayout->Add(copy);
  keys->bottomLayout->Add(new ZButton(keys, ZString("Close"), ZButton::kClose));
  keys->SetTargetEdit(copy);
  keys->sourceEdit_ = &edit;
  keys->windowEdit_ = copy;
  // If the edit is destroyed first, this clears the pointer to it, and closing the window later
  // touches nothing.
  edit.destroyEvent.Subscribe(keys, &ZOnScreenKeyboard::OnSourceDestroyed);
  ZControl* owner = edit.window && edit.window != root ? edit.window : nullptr;
  keys->controlType = 2;
  keys->CreateAsWindow(owner, ZString("Keyboard"), false, ZPoint(0, 0), ZPoint(0, 0), false);
  // At its minimal size next to the edit, inside the work area.
  keys->PlaceAsPopup(&edit, true);
  keys->ShowWindow();
  copy->SetFocus();
  return keys;
}

void ZOnScreenKeyboard::OnSourceDestroyed(const ZControlEventInfo&) { sourceEdit_ = nullptr; }

int32_t ZOnScreenKeyboard::ProcessEvent(ZInputEvent& event) {
  // The window closed: the edit that opened it takes what was typed, once.
  if (event.kind == ZInputEventKind::ControlHidden && event.control == this && sourceEdit_ && windowEdit_) {
    ZEdit* source = sourceEdit_;
    // Cleared before the edit is called, so that a further hide event, even one raised during the
    // call, finds no source and can't hand over the text twice.
    sourceEdit_ = nullptr;
    source->destroyEvent.RemoveSubscriber(this);
    source->OnKeyboardClosed(*windowEdit_);
  }
  // The base class sees the hide event as well; taking the text doesn't consume it.
  return ZControl::ProcessEvent(event);
}

ZString ZOnScreenKeyboard::EditTarget::GetKeyboardText() const { return edit ? edit->GetText() : ZString(); }

void ZOnScreenKeyboard::EditTarget::GetKeyboardSelection(int32_t& anchor, int32_t& caret) const {
  anchor = caret = 0;
  if (!edit) return;
  if (edit->HasSelection()) {
    anchor = edit->selectionAnchor;
    caret = edit->selectionEnd;
  } else {
    // Without a selection both ends are the cursor position, so their minimum in CharacterFor is
    // the cursor itself.
    anchor = caret = edit->GetCursorPos();
  }
}

int32_t ZOnScreenKeyboard::EditTarget::ProcessKeyboardEvent(ZInputEvent& event) {
  if (!edit) return 0;
  // Send leaves the event's control unset, so the edit is entered here before it handles the
  // event.
  event.control = edit;
  return edit->ProcessEvent(event);
}
