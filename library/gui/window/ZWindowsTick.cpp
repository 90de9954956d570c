#include "library/gui/window/ZWindows.h"

#include "library/core/string/ZGuardReport.h"

#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/window/ZCursorOverrideGuard.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/platform/ZDenormalGuard.h"

void ZWindows::OnTimer() {
  // 1. Nothing of the GUI runs while a warning waits for the user; the plug-ins' set-up
  // work, which touches no window, still does.
  if (ZGUIEventPump::IsMessageBoxOpen()) {
    ZGuardVoid("ZWindows::OnTimer", [] {
      ZScopedLock hold(ZGUIEventPump::WindowLock());
      ZDenormalGuard denormals;
      ZGUIEventPump::RunSetupQueues();
    });
    return;
  }
  ZGuardVoid("ZWindows::OnTimer", [&] {
    // 2.
    ZScopedLock hold(ZGUIEventPump::WindowLock());
    // 3. For the tick only: a host's thread keeps its own mode afterwards.
    ZDenormalGuard denormals;
    // 4.
    timer_.FireBase();
    // 5. The GUI queue, then the set-up queues.
    ZGUIEventPump::Tick();
    // 6.
    ZInlineArray<ZControl*, 0> pending;
    TakeDeferredRepaints(pending);
    // 7. Controls asking again meanwhile wait in the emptied list for the next tick.
    for (ZControl* c : pending) c->Invalidate();
    // 8.
    for (int32_t i = 0; i < windows_.Count(); ++i) windows_[i]->FlushInvalidation();
  });
}

void ZWindows::ApplyForcedCursor() {
  if (!service_) return;
  if (ZControl* foreground = service_->GetForegroundControl()) foreground->UpdateCursor();
}

void ZWindows::BeginCursorOverride() {
  forcedCursor_ = 1;
  ApplyForcedCursor();
}

void ZWindows::EndCursorOverride() {
  forcedCursor_ = -1;
  ApplyForcedCursor();
}

ZCursorOverrideGuard::ZCursorOverrideGuard() {
  ZWindows* gui = ZWindows::Get();
  saved_ = gui ? gui->GetForcedCursor() : -1;
  if (gui) gui->SetForcedCursor(-1);
}

ZCursorOverrideGuard::~ZCursorOverrideGuard() {
  ZWindows* gui = ZWindows::Get();
  if (!gui) return;
  gui->SetForcedCursor(saved_);
  gui->ApplyForcedCursor();
}
