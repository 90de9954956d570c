// ZWarningMessage.h
//
// Warnings for the user. No window may block a host's thread, so the text goes to the
// report sink (standard error, or a test's recorder). While it is handed over, the
// message-box flag is set, so the GUI tick runs no deferred events meanwhile.
//
//   ShowWarningMessage("The preset file could not be written.");
//
// Any thread. May do console I/O: not for the audio thread.
#pragma once

#include "library/core/string/ZString.h"

// Reports the text (8-bit text as Latin-1 characters). Never throws.
void ShowWarningMessage(const ZString& text);
// The same as ShowWarningMessage.
void ShowMessage(const ZString& text);
