/*
 * Keeps a check mark's value in one byte, reached through a pointer that leads either to the box's
 * own storage or to the caller's. Presses, Enter, resets and the "check" attribute go through one
 * storing step that marks the box changed and, when the value differs, repaints it and hands it to
 * its radio group. The group runs last and can overwrite the value just stored, so code that needs
 * the result must read the byte again. The change event is raised by the callers of that step,
 * after the group has settled. Restoring saved or default state writes the byte directly, so it
 * raises no event here and switches no other group member.
 */
#include "library/gui/controls/ZCheckBox.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZCheckBoxGroup.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/ZStatic.h"
#include "library/gui/text/ZRichText.h"
#include "library/io/ui/ZContent.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

namespace K = ZInputEventKind;

constexpr int32_t kEnter = 0x0D;
constexpr uint8_t kModifiers = KeyStateCtrl | KeyStateAlt | KeyStateShift;

// Negative states read as checked, states above 2 as the third state.
uint8_t Normalised(int32_t s) { return s < 0 ? 1 : s > 2 ? 2 : uint8_t(s); }

} // namespace

ZCheckBox::ZCheckBox(ZControl* parentControl, const ZString& controlId, const ZContentRef& content,
                     Binding binding)
    : ZTextControl(parentControl, controlId, content) {
  ZStatic::ApplyStaticDefaults(this);
  controlType = 10;
  SetFlag(kFlagTabStop, true);
  // A pointer wins over a value. With neither, the pointer keeps its initial target, ownState, and
  // the box starts unchecked.
  if (binding.pointer) {
    state = binding.pointer;
    changed = 1;
  } else if (binding.hasValue) {
    ownState = binding.value;
  }
  *state = Normalised(int8_t(*state));
  // Taken after the byte has been brought into range, so a reset returns to the starting state.
  // The cast to int8_t above makes a byte of 253 count as -3, which becomes 1, also in the
  // caller's memory.
  defaultState = *state;
  for (ZContentRef& image : images_) image = ZContentRef(ZString(), 24);
}

ZString ZCheckBox::OptionMarkup(const ZString& title, const ZString& description) {
  ZString markup("<b>");
  markup.Append(title);
  markup.Append(ZString("</b><p>"));
  markup.Append(description);
  return markup;
}

// Delegates with empty content first, so binding and range handling are shared, and then puts the
// rich text in its place.
ZCheckBox::ZCheckBox(ZControl* parentControl, const ZString& controlId, const ZString& title,
                     const ZString& description, Binding binding)
    : ZCheckBox(parentControl, controlId, ZContentRef(), binding) {
  auto* document = new ZRichText;
  document->SetMarkup(OptionMarkup(title, description));
  ZContentRef content = ZContentRef::FromRichText(document);
  content.MakePrivate()->Alignment = ZContent::kAlignLeft;
  SetContent(content);
}

// The changed flag is set even when the value is the same, but the repaint and the group update
// are skipped then.
void ZCheckBox::Store(uint8_t next) {
  changed = 1;
  if (*state == next) return;
  *state = next;
  Invalidate();
  // Has to follow the write, because the group corrects the byte it finds. Storing 0 in a checked
  // radio member writes 0 here, and Update puts 1 back, so the member stays checked.
  if (group) group->Update(this);
}

// Binding the pointer already in use, or writing the value already held, returns before the
// repaint and the group update.
void ZCheckBox::SetState(Binding binding) {
  bool changedNow = false;
  if (binding.pointer) {
    if (binding.pointer == state) return;
    state = binding.pointer;
    changed = 1;
    changedNow = true;
  } else if (binding.hasValue) {
    if (*state == binding.value) return;
    *state = binding.value;
    changed = 1;
    changedNow = true;
  } else {
    if (state == &ownState) return;
    // Only the pointer moves. The box shows whatever ownState last held, not the value of the
    // outside byte it leaves.
    state = &ownState;
    changedNow = true;
  }
  if (!changedNow) return;
  Invalidate();
  // The group checks this box whatever value was written, so a member given 0 ends at 1 and the
  // others at 0.
  if (group) group->Update(this);
}

ZContentRef ZCheckBox::GetStateImage(int32_t which) const {
  if (which < 0 || which > 2) throw ZException("Invalid checkbox state to get image to.");
  // The constructor fills images_ with placeholder contents, so the flag, not the reference, tells
  // whether a picture was set.
  return hasImage_[which] ? images_[which] : ZContentRef();
}

void ZCheckBox::SetStateImage(int32_t which, const ZContentRef& image) {
  if (which < 0 || which > 2) throw ZException("Invalid checkbox state to get image to.");
  images_[which] = image;
  // Passing an empty reference clears the flag, which takes the picture away again.
  hasImage_[which] = image.Get() ? 1 : 0;
  Invalidate();
}

void ZCheckBox::Toggle() {
  // With three states 2 wraps to 0, since (2 + 1) % 3 is 0. With two, any nonzero state goes to 0,
  // so a box that holds 2 is unchecked by its first toggle.
  uint8_t next = (options & kThreeState) ? uint8_t((*state + 1) % 3) : uint8_t(*state == 0 ? 1 : 0);
  Store(next);
  // Runs even when the group has restored the old value, so pressing a checked radio member still
  // reports a change event.
  ExecuteOnChange();
}

void ZCheckBox::SyncCaptionCheckBox() {
  auto* box = static_cast<ZCheckBox*>(attachedData.Find(kCaptionCheckBoxTag));
  // Without the self test a box registered as its own caption box would store into itself and
  // raise its own event.
  if (!box || box == this) return;
  // The caption box gets two states only: a third state of 2 arrives there as 1.
  box->Store(*state != 0 ? 1 : 0);
  box->ExecuteOnChange();
}

bool ZCheckBox::ResetNow() {
  if (*state == defaultState) return false;
  Store(uint8_t(defaultState));
  ExecuteOnChange();
  Invalidate();
  return true;
}

bool ZCheckBox::ResetToDefault(const ZInputEvent* event) {
  // The mask drops the other keyState bits. Ctrl alone resets at once, while no modifier or Ctrl
  // with Shift opens the menu; a null event also resets at once.
  if (event && (event->keyState & kModifiers) != KeyStateCtrl) return ShowMenu();
  return ResetNow();
}

int32_t ZCheckBox::RunMenu(ZMenu& menu) { return menu.ShowModal(); }

bool ZCheckBox::ShowMenu() {
  ZMenu menu(this, ZString());
  menu.AddResetRows(!helpText.IsEmpty());
  if (RunMenu(menu) != 1) return false;
  switch (menu.chosenValue) {
  // Returns true because the row was handled, even if ResetNow found the default already in place.
  case 1: ResetNow(); return true;
  case 2: ShowHelp(this); return true;
  default: return false;
  }
}

int32_t ZCheckBox::ProcessEvent(ZInputEvent& event) {
  switch (event.kind) {
  case K::MouseLeftDown:
    // Subtracting windowPos brings the event's point into the coordinates of clientRect. A press
    // outside that rectangle is still consumed, without a toggle.
    if (clientRect.Contains(event.x - windowPos.x, event.y - windowPos.y)) Toggle();
    return 1;
  case K::MouseRightUp: ResetToDefault(&event); return 1;
  case K::KeyDown:
    if (event.key == kEnter) {
      Toggle();
      return 1;
    }
    break;
  case K::KeyUp:
    // The toggle happened on the key press, so the release is consumed here and does not reach the
    // base class.
    if (event.key == kEnter) return 1;
    break;
  default: break;
  }
  return ZTextControl::ProcessEvent(event);
}

int32_t ZCheckBox::GetCursorAt(int32_t, int32_t, ZStyleCursor*&) { return 4; }

bool ZCheckBox::PaintBackground(ZControlDrawer& drawer) {
  // Copied at each paint, so a value the caller wrote straight into an outside byte shows at the
  // next paint.
  checkState = int8_t(*state);
  radio = (options & kRadioButton) != 0 || group != nullptr;
  return ZTextControl::PaintBackground(drawer);
}

void ZCheckBox::LoadAttributes(ZXMLNode& node) {
  ZTextControl::LoadAttributes(node);
  // GetCachedAttribute takes no name, so each read must directly follow the HasAttribute test for
  // its own attribute.
  if (node.HasAttribute("threestate"))
    options = uint8_t(node.GetCachedAttribute().GetBool() ? options | kThreeState : options & ~kThreeState);
  if (node.HasAttribute("default")) defaultState = node.GetCachedAttribute().GetBool() ? 1 : 0;
  // Goes through Store, so it raises no change event, but in a group even a false value leaves
  // this box checked and current.
  if (node.HasAttribute("check")) Store(node.GetCachedAttribute().GetBool() ? 1 : 0);
  if (node.HasAttribute("radiobutton"))
    options = uint8_t(node.GetCachedAttribute().GetBool() ? options | kRadioButton : options & ~kRadioButton);
}

bool ZCheckBox::SaveState(ZXMLNode& node) {
  ZTextControl::SaveState(node);
  ZVariant v;
  v.SetInt32(*state);
  node.SetAttribute("check", v);
  return true;
}

// A missing "check" falls back to defaultState. The byte is written without Store, so loading one
// member does not uncheck the others.
void ZCheckBox::LoadState(ZXMLNode& node) {
  ZTextControl::LoadState(node);
  // A saved state from elsewhere may hold anything: the same bounds as the constructor.
  int32_t loaded = node.HasAttribute("check") ? node.GetCachedAttribute().GetInt32() : defaultState;
  *state = Normalised(loaded);
  changed = 1;
}

void ZCheckBox::LoadDefaultState() {
  ZTextControl::LoadDefaultState();
  *state = uint8_t(defaultState);
  changed = 1;
}
