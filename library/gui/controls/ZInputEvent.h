// ZInputEvent.h
//
// The one record in which every mouse, keyboard, focus and activation event travels
// through the toolkit: the window procedure fills it from a window message, the toolkit
// makes enter, leave, focus and hidden events itself, and ZControl::DispatchEvent routes
// it through a window's control tree. Fields a kind does not use are zero.
//
//   ZInputEvent e;
//   e.control = window;
//   e.kind = ZInputEventKind::MouseLeftDown;
//   e.x = 40; e.y = 30;                      // client coordinates of the window
//   window->DispatchEvent(e);
//
// A plain value, copied freely; GUI thread.
#pragma once

#include <cstdint>

class ZControl;

// The event kinds; the numbers are fixed (kinds 0 to 12 are the mouse kinds).
namespace ZInputEventKind {
constexpr int32_t Consumed = -1; // set by an input-event subscriber that took the event
constexpr int32_t MouseLeftDown = 0;
constexpr int32_t MouseRightDown = 1;
constexpr int32_t MouseMiddleDown = 2;
constexpr int32_t MouseLeftUp = 3;
constexpr int32_t MouseRightUp = 4;
constexpr int32_t MouseMiddleUp = 5;
constexpr int32_t MouseLeftDoubleClick = 6;
constexpr int32_t MouseRightDoubleClick = 7;
constexpr int32_t MouseMiddleDoubleClick = 8;
constexpr int32_t MouseMove = 9;
constexpr int32_t MouseWheel = 10;
constexpr int32_t MouseEnter = 11;
constexpr int32_t MouseLeave = 12;
constexpr int32_t KeyDown = 13;
constexpr int32_t KeyUp = 14;
constexpr int32_t Char = 15;
constexpr int32_t FocusGained = 16;
constexpr int32_t FocusLost = 17;
constexpr int32_t WindowActivation = 18;
constexpr int32_t ControlHidden = 19;
constexpr int32_t WindowActivated = 21;
// The same number from a popup chain to its report owner: otherWindow is the root popup,
// value 1 (a row was chosen) or 2 (closed without a choice).
constexpr int32_t PopupClosed = 21;

constexpr bool IsMouse(int32_t kind) { return kind >= 0 && kind <= 12; }
} // namespace ZInputEventKind

// Key-state bits of `keyState`.
constexpr uint8_t KeyStateLeft = 0x01;
constexpr uint8_t KeyStateMiddle = 0x02;
constexpr uint8_t KeyStateRight = 0x04;
constexpr uint8_t KeyStateCtrl = 0x10;
constexpr uint8_t KeyStateAlt = 0x20;
constexpr uint8_t KeyStateShift = 0x40;
constexpr uint8_t KeyStateButtons = 0x07;

struct ZInputEvent {
  ZControl* control = nullptr;
  int32_t kind = 0;
  // Pointer position in the client coordinates of the top-level window, for every kind.
  int32_t x = 0;
  int32_t y = 0;
  uint8_t keyState = 0;
  // Virtual-key code for KeyDown and KeyUp.
  int32_t key = 0;
  // UTF-16 unit for Char.
  uint16_t character = 0;
  // Wheel rotation, 120 per notch.
  int32_t wheelDelta = 0;
  // 0 for the mouse; the touch slot's number from 1 for touch input.
  int32_t touchPointer = 0;
  // WindowActivation: 1 when gaining activation.
  uint8_t active = 0;
  // WindowActivation losing activation: the toolkit window that gains it, or null.
  ZControl* otherWindow = nullptr;
  // PopupClosed: 1 or 2.
  int32_t value = 0;
};
