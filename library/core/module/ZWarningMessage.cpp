/*
 * Hands a warning to the report sink with the message-box flag raised, then restores the flag's
 * earlier value for nested calls.
 */
#include "library/core/module/ZWarningMessage.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZGUIEventPump.h"

void ShowWarningMessage(const ZString& text) {
  const bool wasOpen = ZGUIEventPump::IsMessageBoxOpen();
  ZGUIEventPump::SetMessageBoxOpen(true);
  ZGuardVoid("ShowWarningMessage", [&] { ZReport(text); });
  ZGUIEventPump::SetMessageBoxOpen(wasOpen);
}

void ShowMessage(const ZString& text) { ShowWarningMessage(text); }
