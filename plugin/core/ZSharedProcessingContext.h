// ZSharedProcessingContext.h
//
// The record that a top-level plug-in owns and its hosted modules share: what belongs to
// the plug-in tree as a whole rather than to one module. Here: the parameter translation
// log, one line per stored parameter name that a load had to translate to a current
// name, shown to the user; whether the editor is open; whether the channel mode works on
// mid and side signals; whether modules run in parallel; the options stored for the
// tree as a whole; the 16 display taps of the editor's displays; and the four
// phase-synchronisation slots through which LFOs of the
// host and its modules run with one rate and start phase ("SynchronizePhase" puts
// every plug-in in slot 0).
//
//   plugin.GetSharedContext().parameterTranslationLog.Append(line);
//
// The log is guarded by the top-level plug-in's table lock; the flags are written under
// its set-up locks and read by its modules' blocks. The slots take no lock: their users
// are the blocks of the host and its modules, and their fields are atomic.
#pragma once

#include "library/core/string/ZString.h"
#include "plugin/core/ZFeedbackChannels.h"

#include <atomic>
#include <cstdint>
#include <memory>

// One phase-synchronisation slot: the first caller of a cycle whose rate differs leads,
// the others adopt its rate (cycles per sample) and start phase.
struct ZPhaseSyncSlot {
  std::atomic<bool> taken{false};
  std::atomic<int32_t> useCount{0};
  std::atomic<int32_t> takeCount{0};
  std::atomic<double> startPhase{0.0};
  std::atomic<double> endPhase{0.0};
  std::atomic<double> rate{0.0};
};

// One display tap: pointers into a block's channel buffers that stay valid until the
// block's end, where the editor's displays take them. Count 0: nothing this block.
struct ZDisplayTap {
  static constexpr int32_t kMaxChannels = 8;
  int32_t frames = 0;
  int32_t channels = 0;
  float* samples[kMaxChannels] = {};
  // Points the tap at `count` channels of `frames` samples (at most kMaxChannels kept).
  void Set(float* const* buffers, int32_t count, int32_t frameCount) {
    channels = count < 0 ? 0 : (count > kMaxChannels ? kMaxChannels : count);
    for (int32_t c = 0; c < channels; ++c) samples[c] = buffers[c];
    frames = frameCount < 0 ? 0 : frameCount;
  }
  void Clear() {
    frames = 0;
    channels = 0;
  }
};

struct ZSharedProcessingContext {
  static constexpr int32_t kPhaseSlots = 4;
  static constexpr int32_t kDisplayTaps = 16;

  ZString parameterTranslationLog;
  std::atomic<bool> editorOpen{false};
  std::atomic<bool> midSide{false};
  // Modules run in parallel: the modulated path takes no processing lock.
  std::atomic<bool> parallelModules{false};

  // Stored options of the tree (the plug-in's global and processing options): the
  // modulation block limits in samples, the Sinc kernels and LFO phase sync; the state
  // version of the last load and the warnings collected while loading.
  int32_t maxLFOBlockSize = 32;
  int32_t maxLFOBlockSizeOffline = 2048;
  bool sinc = false;
  int32_t loadedStateVersion = 0;
  ZString loadingMessages;
  ZString loadingMessagesTitle;
  // The tree's 16 feedback channels: made by an engine's first set-up, written by its
  // work items, read by feedback inputs and modulators.
  std::unique_ptr<ZFeedbackChannels> feedbackChannels;

  // "SynchronizePhase": every plug-in of the tree synchronises through slot 0.
  std::atomic<bool> synchronizePhase{false};
  ZPhaseSyncSlot phaseSlots[kPhaseSlots];
  // The block's display taps, one per display slot of the product definition: written
  // by the processing of the block, fed to the displays and emptied at its end.
  ZDisplayTap displayTaps[kDisplayTaps];

  // Begins a new cycle in every slot: the next caller of each may lead again. The
  // top-level plug-in calls it once per block, before its modules run.
  void StartPhaseCycle() {
    for (ZPhaseSyncSlot& slot : phaseSlots) slot.useCount.store(0, std::memory_order_relaxed);
  }
};
