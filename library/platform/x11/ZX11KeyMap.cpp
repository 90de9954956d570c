/*
 * Turns X11 key symbols into virtual-key codes and typed characters, and X11 state masks into
 * key-state bits and mouse flags. Key codes come from arithmetic on contiguous symbol ranges
 * first, then from two tables scanned in order. Characters take a separate path with its own range
 * tests, so a key may have a code but no character, as F1 does. No state is kept between calls.
 */
#include "library/platform/x11/ZX11KeyMap.h"

#include "library/platform/x11/ZPlatformMessage.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace {

// One row of a lookup table. Several symbols may share a code, such as the left and right Shift
// keys, but a repeated symbol would have no effect because the scan stops at its first match.
struct KeyEntry {
  uint32_t keysym;
  int32_t vk;
};

// Keys outside the letter, digit and function-key ranges.
constexpr KeyEntry kKeys[] = {
    {XK_BackSpace, 0x08},   {XK_Tab, 0x09},       {XK_ISO_Left_Tab, 0x09}, {XK_Return, 0x0D},
    {XK_KP_Enter, 0x0D},    {XK_Pause, 0x13},     {XK_Caps_Lock, 0x14},    {XK_Escape, 0x1B},
    {XK_space, 0x20},       {XK_Prior, 0x21},     {XK_Next, 0x22},         {XK_End, 0x23},
    {XK_Home, 0x24},        {XK_Left, 0x25},      {XK_Up, 0x26},           {XK_Right, 0x27},
    {XK_Down, 0x28},        {XK_Print, 0x2C},     {XK_Insert, 0x2D},       {XK_Delete, 0x2E},
    {XK_KP_Prior, 0x21},    {XK_KP_Next, 0x22},   {XK_KP_End, 0x23},       {XK_KP_Home, 0x24},
    {XK_KP_Left, 0x25},     {XK_KP_Up, 0x26},     {XK_KP_Right, 0x27},     {XK_KP_Down, 0x28},
    {XK_KP_Insert, 0x2D},   {XK_KP_Delete, 0x2E}, {XK_Shift_L, 0x10},      {XK_Shift_R, 0x10},
    {XK_Control_L, 0x11},   {XK_Control_R, 0x11}, {XK_Alt_L, 0x12},        {XK_Alt_R, 0x12},
    {XK_Meta_L, 0x12},      {XK_Meta_R, 0x12},    {XK_ISO_Level3_Shift, 0x12}, {XK_Super_L, 0x5B},
    {XK_Super_R, 0x5C},     {XK_Menu, 0x5D},      {XK_KP_Multiply, 0x6A},  {XK_KP_Add, 0x6B},
    {XK_KP_Separator, 0x6C}, {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E}, {XK_KP_Divide, 0x6F},
    {XK_Num_Lock, 0x90},    {XK_Scroll_Lock, 0x91}, {XK_semicolon, 0xBA},  {XK_colon, 0xBA},
    {XK_equal, 0xBB},       {XK_plus, 0xBB},      {XK_comma, 0xBC},        {XK_less, 0xBC},
    {XK_minus, 0xBD},       {XK_underscore, 0xBD}, {XK_period, 0xBE},      {XK_greater, 0xBE},
    {XK_slash, 0xBF},       {XK_question, 0xBF},  {XK_grave, 0xC0},        {XK_asciitilde, 0xC0},
    {XK_bracketleft, 0xDB}, {XK_braceleft, 0xDB}, {XK_backslash, 0xDC},    {XK_bar, 0xDC},
    {XK_bracketright, 0xDD}, {XK_braceright, 0xDD}, {XK_apostrophe, 0xDE}, {XK_quotedbl, 0xDE},
};

// Shifted digits of a US layout still name their digit key.
constexpr KeyEntry kShiftedDigits[] = {
    {XK_parenright, '0'}, {XK_exclam, '1'},    {XK_at, '2'},        {XK_numbersign, '3'}, {XK_dollar, '4'},
    {XK_percent, '5'},    {XK_asciicircum, '6'}, {XK_ampersand, '7'}, {XK_asterisk, '8'}, {XK_parenleft, '9'},
};

} // namespace

// Both letter cases give the capital's code, so Shift and Caps Lock don't change the result: XK_a
// and XK_A are both 0x41.
int32_t ZX11KeyMap::VirtualKeyFromKeySym(uint32_t keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return int32_t('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return int32_t(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return int32_t(keysym);
  // Function keys count up from 0x70, so XK_F5 gives 0x70 + 4 = 0x74 and XK_F24 gives 0x87.
  if (keysym >= XK_F1 && keysym <= XK_F24) return int32_t(0x70 + (keysym - XK_F1));
  // Keypad digits keep codes apart from the main row: XK_KP_5 gives 0x65, while XK_5 gives 0x35.
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return int32_t(0x60 + (keysym - XK_KP_0));
  for (const KeyEntry& e : kKeys)
    if (e.keysym == keysym) return e.vk;
  for (const KeyEntry& e : kShiftedDigits)
    if (e.keysym == keysym) return e.vk;
  return 0;
}

uint16_t ZX11KeyMap::CharacterFromKeySym(uint32_t keysym, bool control) {
  // These keys are matched first because their symbols lie outside the Latin-1 and Unicode ranges
  // tested below. They give the same character with or without Control.
  switch (keysym) {
  case XK_BackSpace: return 8;
  case XK_Tab:
  case XK_ISO_Left_Tab: return 9;
  case XK_Return:
  case XK_KP_Enter: return 13;
  case XK_Escape: return 27;
  default: break;
  }
  // Either case of a letter gives the same control code, so XK_c and XK_C both give 3. Other keys
  // fall through and type their plain character even with Control held.
  if (control) {
    if (keysym >= XK_a && keysym <= XK_z) return uint16_t(1 + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z) return uint16_t(1 + (keysym - XK_A));
  }
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return uint16_t('0' + (keysym - XK_KP_0));
  switch (keysym) {
  case XK_KP_Multiply: return '*';
  case XK_KP_Add: return '+';
  case XK_KP_Subtract: return '-';
  case XK_KP_Decimal: return '.';
  case XK_KP_Divide: return '/';
  default: break;
  }
  // Latin-1 symbols are their code points; 0x01000000 + U names code point U.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return uint16_t(keysym);
  // The upper bound keeps the result within one UTF-16 unit, so the cast loses nothing: 0x010020AC
  // gives 0x20AC. Symbols for code points above 0xFFFF give 0.
  if (keysym >= 0x01000020 && keysym <= 0x0100FFFF) {
    uint32_t code = keysym - 0x01000000;
    // Half of a surrogate pair is not a character by itself.
    if (code >= 0xD800 && code <= 0xDFFF) return 0;
    return uint16_t(code);
  }
  return 0;
}

// Each bit is tested independently and the results are combined: Button1Mask with ControlMask
// gives 0x01 | 0x10 = 0x11. Mask bits not tested here, such as LockMask, are dropped.
uint8_t ZX11KeyMap::KeyStateFromMask(uint32_t mask) {
  uint8_t keys = 0;
  if (mask & Button1Mask) keys |= 0x01;
  if (mask & Button2Mask) keys |= 0x02;
  if (mask & Button3Mask) keys |= 0x04;
  if (mask & ControlMask) keys |= 0x10;
  if (mask & Mod1Mask) keys |= 0x20;
  if (mask & ShiftMask) keys |= 0x40;
  return keys;
}

// X numbers the middle button 2 and the right button 3, hence the order of the flags. Mod1Mask
// sets nothing here, so a caller that needs Alt must use KeyStateFromMask.
uint64_t ZX11KeyMap::MouseKeysFromMask(uint32_t mask) {
  uint64_t keys = 0;
  if (mask & Button1Mask) keys |= MK_LBUTTON;
  if (mask & Button2Mask) keys |= MK_MBUTTON;
  if (mask & Button3Mask) keys |= MK_RBUTTON;
  if (mask & ControlMask) keys |= MK_CONTROL;
  if (mask & ShiftMask) keys |= MK_SHIFT;
  return keys;
}

// The core protocol has state bits for five buttons only. The 0 for higher ones leaves a mask
// unchanged when it is combined with it.
uint32_t ZX11KeyMap::ButtonMask(uint32_t button) {
  switch (button) {
  case 1: return Button1Mask;
  case 2: return Button2Mask;
  case 3: return Button3Mask;
  case 4: return Button4Mask;
  case 5: return Button5Mask;
  default: return 0;
  }
}
