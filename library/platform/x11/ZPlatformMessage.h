// ZPlatformMessage.h
//
// One message of the GUI thread's queue, in the toolkit's own terms: the window it is
// for, a message number with the values the toolkit's logic is written against, two
// parameter words and the time. X11 events are translated into these records
// (ZX11EventTranslator); private messages, timers and paint requests are queued as
// records too (ZPlatformMessageQueue).
//
//   ZPlatformMessage m{window, WM_LBUTTONDOWN, MK_LBUTTON, ZMakeLParam(10, 20)};
//   int16_t x = ZLParamX(m.lParam);
//
// Plain value; any thread.
#pragma once

#include <cstdint>

class ZPlatformDrop;

// Message numbers.
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_SHOWWINDOW = 0x0018;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_HELP = 0x0053;
constexpr uint32_t WM_STYLECHANGING = 0x007C;
constexpr uint32_t WM_STYLECHANGED = 0x007D;
constexpr uint32_t WM_NCHITTEST = 0x0084;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_SIZING = 0x0214;
constexpr uint32_t WM_CAPTURECHANGED = 0x0215;
constexpr uint32_t WM_DROPFILES = 0x0233;
constexpr uint32_t WM_POINTERUPDATE = 0x0245;
constexpr uint32_t WM_POINTERDOWN = 0x0246;
constexpr uint32_t WM_POINTERUP = 0x0247;
constexpr uint32_t WM_MOUSELEAVE = 0x02A3;
constexpr uint32_t WM_DPICHANGED = 0x02E0;
constexpr uint32_t WM_USER = 0x0400;
// The window system's private messages: show and hide a window from another thread.
constexpr uint32_t WM_PRIVATE_SHOW = 0x0402;
constexpr uint32_t WM_PRIVATE_HIDE = 0x0403;

// WM_SIZE kinds.
constexpr uint64_t SIZE_RESTORED = 0;
constexpr uint64_t SIZE_MINIMIZED = 1;
constexpr uint64_t SIZE_MAXIMIZED = 2;

// Mouse-message key flags (low word of wParam).
constexpr uint64_t MK_LBUTTON = 0x0001;
constexpr uint64_t MK_RBUTTON = 0x0002;
constexpr uint64_t MK_SHIFT = 0x0004;
constexpr uint64_t MK_CONTROL = 0x0008;
constexpr uint64_t MK_MBUTTON = 0x0010;

// Pointer-message flags (high word of wParam).
constexpr uint32_t POINTER_MESSAGE_FLAG_INCONTACT = 0x0004;
constexpr uint32_t POINTER_MESSAGE_FLAG_FIRSTBUTTON = 0x0010;
constexpr uint32_t POINTER_MESSAGE_FLAG_SECONDBUTTON = 0x0020;
constexpr uint32_t POINTER_MESSAGE_FLAG_THIRDBUTTON = 0x0040;

// The platform's window ids: X11 window ids (29 bits), or, with this bit set, windows
// that exist only in the message queue (message-only windows such as the timer owner).
constexpr uint64_t kPlatformMessageWindowBit = uint64_t(1) << 40;

struct ZPlatformMessage {
  uint64_t window = 0; // 0: a message for the thread itself (WM_QUIT, timer callbacks)
  uint32_t message = WM_NULL;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  // Milliseconds of the platform clock when the message was queued.
  int64_t time = 0;
  // Key messages translated from X11: the server's key code and modifier state, so that
  // an unhandled key can be sent on as the event it came from.
  uint32_t nativeKeyCode = 0;
  uint32_t nativeKeyState = 0;
};

// The lParam packing of mouse and size messages: x in the low 16 bits, y in the next 16,
// each read back signed.
constexpr int64_t ZMakeLParam(int32_t low, int32_t high) {
  return int64_t((uint32_t(uint16_t(low)) | (uint32_t(uint16_t(high)) << 16)));
}
constexpr int16_t ZLParamX(int64_t lParam) { return int16_t(uint16_t(uint64_t(lParam) & 0xFFFF)); }
constexpr int16_t ZLParamY(int64_t lParam) { return int16_t(uint16_t((uint64_t(lParam) >> 16) & 0xFFFF)); }
constexpr uint16_t ZLParamLow(int64_t lParam) { return uint16_t(uint64_t(lParam) & 0xFFFF); }
constexpr uint16_t ZLParamHigh(int64_t lParam) { return uint16_t((uint64_t(lParam) >> 16) & 0xFFFF); }
// The wheel delta in the high word of a WM_MOUSEWHEEL wParam, signed.
constexpr uint64_t ZMakeWheelWParam(int32_t delta, uint32_t keys) {
  return uint64_t(uint32_t(uint16_t(keys)) | (uint32_t(uint16_t(delta)) << 16));
}
constexpr int16_t ZWheelDelta(uint64_t wParam) { return int16_t(uint16_t((wParam >> 16) & 0xFFFF)); }
