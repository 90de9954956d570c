// ZSharedProcessingContext.h
//
// The record that a top-level plug-in owns and its hosted modules share: what belongs to
// the plug-in tree as a whole rather than to one module. Here: the parameter translation
// log, one line per stored parameter name that a load had to translate to a current
// name, shown to the user; whether the editor is open; whether the channel mode works
// on mid and side signals; whether modules run in parallel; the modulation block limits.
//
//   plugin.GetSharedContext().parameterTranslationLog.Append(line);
//
// The log is guarded by the top-level plug-in's table lock; the flags are written under
// its set-up locks and read by its modules' blocks.
#pragma once

#include "library/core/string/ZString.h"

#include <atomic>
#include <cstdint>

struct ZSharedProcessingContext {
  ZString parameterTranslationLog;
  std::atomic<bool> editorOpen{false};
  std::atomic<bool> midSide{false};
  // Modules run in parallel: the modulated path takes no processing lock.
  std::atomic<bool> parallelModules{false};
  // The modulation block limits in samples ("MaxLFOBlockSize", "MaxLFOBlockSizeOffline"
  // while rendering offline).
  std::atomic<int32_t> modulationBlockLimit{32};
  std::atomic<int32_t> modulationBlockLimitOffline{2048};
};
