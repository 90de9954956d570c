// ZVSTKeyTranslation.h
//
// The keys a VST host forwards to the editor (VST 2.4 onKeyDown/onKeyUp, VST 3
// IPlugView::onKeyDown/onKeyUp: both formats number their virtual keys alike) turned into
// the editor's own key and character events. One table serves both formats.
//
//   if (ProcessVSTKeyDown(key.character, key.virt, editorWindow, true)) ...   // handled
//
// GUI thread.
#pragma once

#include "library/gui/graphics/ZPoint.h"

#include <cstdint>

class ZControl;

// 1 when the editor handled the key, 0 otherwise (also for a virtual key outside the
// table with character 0, and without a window). Modifiers and the pointer position are
// read from the window.
int32_t ProcessVSTKeyDown(int32_t character, uint8_t virtualKey, ZControl* window, bool down);
// The same with the modifier bits (the KeyState bits of ZInputEvent.h) and the position given.
int32_t ProcessVSTKeyDown(int32_t character, uint8_t virtualKey, ZControl* window, bool down, uint8_t modifiers,
                          ZPoint position);
// The editor's key code of a VST virtual key: -1 outside the table, 32 for the space key
// (a character).
int32_t VSTVirtualKeyCode(uint8_t virtualKey);
