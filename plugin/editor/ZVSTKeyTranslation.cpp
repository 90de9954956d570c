/*
 * Turns a host's key message into the editor's input events and reports whether one was handled.
 * Return, backspace and the virtual keys of the table go out as a single key event. Other
 * characters are first adjusted to the Shift state, then sent as a character event when pressed,
 * followed by a key event for letters and digits.
 */
#include "plugin/editor/ZVSTKeyTranslation.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZInputEvent.h"

namespace {

constexpr int32_t kSpace = 7;

int32_t Send(ZControl* window, int32_t kind, int32_t key, uint16_t character, uint8_t modifiers, ZPoint position) {
  ZInputEvent event;
  event.control = window;
  event.kind = kind;
  event.x = position.x;
  event.y = position.y;
  event.keyState = modifiers;
  event.key = key;
  event.character = character;
  return window->HandleInputEvent(event);
}

} // namespace

int32_t VSTVirtualKeyCode(uint8_t virtualKey) {
  switch (virtualKey) {
  case 1: return 8;            // back
  case 2: return 9;            // tab
  case 4: case 19: return 13;  // return, enter
  case 6: return 27;           // escape
  case kSpace: return 32;
  case 8: case 16: return 34;  // next, page down
  case 9: return 35;           // end
  case 10: return 36;          // home
  case 11: return 37;          // left
  case 12: return 38;          // up
  case 13: return 39;          // right
  case 14: return 40;          // down
  case 15: return 33;          // page up
  case 18: return 42;          // print
  case 21: return 45;          // insert
  case 22: return 46;          // delete
  case 23: return 47;          // help
  default: return -1;          // clear, pause, select, snapshot, pad, function and modifier keys
  }
}

int32_t ProcessVSTKeyDown(int32_t character, uint8_t virtualKey, ZControl* window, bool down) {
  if (!window) return 0;
  return ProcessVSTKeyDown(character, virtualKey, window, down, window->GetMouseKeyState(),
                           window->GetMousePosition());
}

int32_t ProcessVSTKeyDown(int32_t character, uint8_t virtualKey, ZControl* window, bool down, uint8_t modifiers,
                          ZPoint position) {
  if (!window) return 0;
  const int32_t keyKind = down ? ZInputEventKind::KeyDown : ZInputEventKind::KeyUp;
  int32_t code = -1;
  // These two characters equal their key codes, so they go out as keys and not as typed text.
  if (character == 13 || character == 8) {
    code = character;
  } else if (character == 0) {
    code = VSTVirtualKeyCode(virtualKey);
    if (code < 0) return 0;
    // Space leaves the key path and is treated as typed text: pressing it sends character 32,
    // releasing it sends nothing.
    if (virtualKey == kSpace) {
      character = 32;
      code = -1;
    }
  }
  if (code >= 0) return Send(window, keyKind, code, 0, modifiers, position) != 0 ? 1 : 0;

  // The character path: the host hands the unshifted key, the editor wants what the
  // user typed.
  int32_t c = character;
  if (modifiers & KeyStateShift) {
    // Indexed by the digit, in the order of a US keyboard: '1' picks "!" and '0' picks ")".
    static const char kShiftedDigits[] = ")!@#$%^&*(";
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    else if (c >= '0' && c <= '9') c = kShiftedDigits[c - '0'];
  } else if (c >= 'A' && c <= 'Z') {
    // Without Shift an upper-case letter is lowered, so 'A' arrives as 'a' (65 + 32 = 97).
    c += 'a' - 'A';
  }
  bool characterHandled = false;
  // A release has no character event, so text is not entered twice.
  if (down) characterHandled = Send(window, ZInputEventKind::Char, 0, uint16_t(c), modifiers, position) != 0;
  // A key code follows for letters and digits only.
  int32_t key = c;
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  if (!((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) return characterHandled ? 1 : 0;
  // Send stands first so that the key event goes out even when the character was already handled.
  return Send(window, keyKind, key, 0, modifiers, position) != 0 || characterHandled ? 1 : 0;
}
