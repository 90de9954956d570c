// ZSharedProcessingContext.h
//
// The record that a top-level plug-in owns and its hosted modules share: what belongs to
// the plug-in tree as a whole rather than to one module. Here: the parameter translation
// log, one line per stored parameter name that a load had to translate to a current
// name, shown to the user; whether the editor is open; and whether the channel mode
// works on mid and side signals.
//
//   plugin.GetSharedContext().parameterTranslationLog.Append(line);
//
// The log is guarded by the top-level plug-in's table lock; the flags are written under
// its set-up locks and read by its modules' blocks.
#pragma once

#include "library/core/string/ZString.h"

#include <atomic>

struct ZSharedProcessingContext {
  ZString parameterTranslationLog;
  std::atomic<bool> editorOpen{false};
  std::atomic<bool> midSide{false};
  // Sub-blocks are at most this long while modulators analyse audio or multiparameters
  // need per-block work ("MaxLFOBlockSize", "MaxLFOBlockSizeOffline").
  std::atomic<int32_t> maxModulationBlock{256};
  std::atomic<int32_t> maxModulationBlockOffline{2048};
};
