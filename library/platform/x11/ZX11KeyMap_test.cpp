/*
 * Checks the key map against literal codes, characters and bits, without needing an X server. The
 * cases cover the arithmetic ranges, both lookup tables and input that maps to nothing.
 */
#include "library/platform/x11/ZX11KeyMap.h"

#include <X11/X.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

// The rows mix range results with table results, including the shifted digit XK_exclam. The last
// symbol matches no range and no table, so it must give 0.
TEST(ZX11KeyMap, KeySymbolsGiveTheToolkitsKeyCodes) {
  struct Case {
    uint32_t keysym;
    int32_t vk;
  } cases[] = {
      {XK_a, 'A'},        {XK_Z, 'Z'},       {XK_0, '0'},        {XK_9, '9'},       {XK_F1, 0x70},
      {XK_F12, 0x7B},     {XK_Left, 0x25},   {XK_Up, 0x26},      {XK_Right, 0x27},  {XK_Down, 0x28},
      {XK_Tab, 9},        {XK_ISO_Left_Tab, 9}, {XK_Return, 13},  {XK_KP_Enter, 13}, {XK_Escape, 27},
      {XK_Shift_L, 0x10}, {XK_Control_R, 0x11}, {XK_Alt_L, 0x12}, {XK_space, 0x20},  {XK_Delete, 0x2E},
      {XK_KP_5, 0x65},    {XK_exclam, '1'},  {XK_comma, 0xBC},   {XK_Home, 0x24},   {0x12345678, 0},
  };
  // The failing symbol is printed in hexadecimal, the form used in the X headers.
  for (const Case& c : cases) EXPECT_EQ(ZX11KeyMap::VirtualKeyFromKeySym(c.keysym), c.vk) << std::hex << c.keysym;
}

TEST(ZX11KeyMap, CharactersOfKeys) {
  EXPECT_EQ(ZX11KeyMap::CharacterFromKeySym(XK_a, false), u'a');
  // The letter's place in the alphabet, counted from 1, not its ASCII code.
  EXPECT_EQ(ZX11KeyMap::CharacterFromKeySym(XK_a, true), 1);
  EXPECT_EQ(ZX11KeyMap::CharacterFromKeySym(XK_udiaeresis, false), 0xFC);
  EXPECT_EQ(ZX11KeyMap::CharacterFromKeySym(0x010020AC, false), 0x20AC); // euro sign
  EXPECT_EQ(ZX11KeyMap::CharacterFromKeySym(XK_Return, false), 13);
  EXPECT_EQ(ZX11KeyMap::CharacterFromKeySym(XK_F1, false), 0);
  EXPECT_EQ(ZX11KeyMap::CharacterFromKeySym(0x0100D800, false), 0); // no lone surrogates
}

TEST(ZX11KeyMap, ModifierMasksGiveKeyStateBits) {
  EXPECT_EQ(ZX11KeyMap::KeyStateFromMask(Button1Mask | ControlMask), 0x11);
  EXPECT_EQ(ZX11KeyMap::KeyStateFromMask(Button2Mask | Mod1Mask), 0x22);
  // LockMask is set to show that Caps Lock adds no bit: 0x04 | 0x40 is all that remains.
  EXPECT_EQ(ZX11KeyMap::KeyStateFromMask(Button3Mask | ShiftMask | LockMask), 0x44);
  EXPECT_EQ(ZX11KeyMap::MouseKeysFromMask(Button1Mask | Button3Mask | ShiftMask), 0x0001u | 0x0002u | 0x0004u);
  EXPECT_EQ(ZX11KeyMap::MouseKeysFromMask(Button2Mask | ControlMask), 0x0010u | 0x0008u);
}

} // namespace
