// ZX11KeyMap.h
//
// The one table between X11 key symbols and modifier masks and the virtual-key codes and
// key-state bits the toolkit is written against: letters and digits give their capital
// ASCII codes, F1-F12 0x70-0x7B, arrows 0x25-0x28, Tab 9, Enter 13, Escape 27, the
// modifiers 0x10-0x12, the keypad and punctuation keys their usual codes.
//
//   int32_t vk = ZX11KeyMap::VirtualKeyFromKeySym(0x61);     // 'A'
//   uint8_t keys = ZX11KeyMap::KeyStateFromMask(state);     // 0x10 with Control held
//
// Pure functions; any thread.
#pragma once

#include <cstdint>

class ZX11KeyMap {
public:
  // The virtual-key code of an X11 key symbol, 0 when the toolkit has none for it.
  static int32_t VirtualKeyFromKeySym(uint32_t keysym);
  // The character a key symbol types (a UTF-16 unit), 0 when it types none: printable
  // Latin-1 and Unicode symbols of the basic plane, and Backspace 8, Tab 9, Enter 13,
  // Escape 27. With Control held, a letter gives its control code (1 for A).
  static uint16_t CharacterFromKeySym(uint32_t keysym, bool control);
  // Key-state bits (0x01 left, 0x02 middle, 0x04 right button, 0x10 Ctrl, 0x20 Alt,
  // 0x40 Shift) of an X11 modifier and button mask.
  static uint8_t KeyStateFromMask(uint32_t mask);
  // Mouse-message key flags (MK_*) of a mask.
  static uint64_t MouseKeysFromMask(uint32_t mask);
  // The X11 mask bit of pointer button 1-5; 0 for other buttons.
  static uint32_t ButtonMask(uint32_t button);
};
