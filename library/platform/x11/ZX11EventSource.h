// ZX11EventSource.h
//
// Turns the X server's events for the toolkit's windows into GUI-queue messages: exposure
// into paint requests (the exposed area merged), configuration into WM_SIZE and WM_MOVE,
// buttons 1-3 into the button messages (double clicks found here, ZX11ClickTracker),
// buttons 4 and 5 into WM_MOUSEWHEEL of +-120, keys into key and character messages
// through ZX11KeyMap, focus changes, the pointer leaving a window that asked for it,
// WM_DELETE_WINDOW into WM_CLOSE, and the XDND protocol's drops of "text/uri-list" into
// WM_DROPFILES. Events for windows the queue does not know (destroyed ones, other
// clients') are dropped; everything another client sends is checked before use.
//
//   ZX11EventSource::Install();   // the GUI queue now pulls from the X connection
//
// GUI thread (the queue pulls on the thread that reads it).
#pragma once

#include "library/platform/x11/ZPlatformMessageQueue.h"
#include "library/platform/x11/ZX11ClickTracker.h"

#include <cstdint>
#include <unordered_map>

union _XEvent;

class ZX11EventSource : public ZPlatformMessageQueue::Source {
public:
  // Makes the process's source the GUI queue's (once); false without a display.
  static bool Install();
  static ZX11EventSource& Instance();

  void Pull(ZPlatformMessageQueue& queue) override;
  int Descriptor() const override;

  // Translates one event into the queue (also for tests with made-up events).
  void Translate(_XEvent& event, ZPlatformMessageQueue& queue);

  // Most events read in one pull, so a flooding client cannot hold the GUI thread.
  static constexpr int32_t kMaxEventsPerPull = 4096;
  // Largest uri-list taken from a drop source.
  static constexpr long kMaxDropBytes = 1 << 20;

private:
  struct Drag {
    uint64_t source = 0;
    uint64_t target = 0;
    bool offersFiles = false;
    bool accepted = false;
    bool dropped = false;
    uint32_t version = 0;
  };

  void TranslateButton(_XEvent& event, ZPlatformMessageQueue& queue, bool press);
  void TranslateKey(_XEvent& event, ZPlatformMessageQueue& queue, bool press);
  void TranslateConfigure(_XEvent& event, ZPlatformMessageQueue& queue);
  void TranslateClientMessage(_XEvent& event, ZPlatformMessageQueue& queue);
  void TranslateSelection(_XEvent& event, ZPlatformMessageQueue& queue);
  void SendDndMessage(uint64_t to, unsigned long type, long l1, long l2, long l3, long l4);
  void FinishDrop(bool accepted);

  ZX11ClickTracker clicks_;
  std::unordered_map<uint64_t, int64_t> positions_;
  Drag drag_;
};
