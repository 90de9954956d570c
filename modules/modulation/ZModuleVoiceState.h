// ZModuleVoiceState.h
//
// The voice-state protocol of hosted effect modules. An engine that runs its modules
// once per played voice keeps one modulation context per voice (plugin/engine/
// ZModulationContext.h); each module's share of it is a part derived from
// ZModulationContextPart. The plug-in core's virtual operations carry the protocol:
//
//   BuildModulationContext(buffer, capacity)   the voice state's size in bytes; with a
//                                               buffer of at least that size the state is
//                                               also constructed there (the engine owns
//                                               the memory and destroys the part through
//                                               its virtual destructor)
//   TriggerModulationContext(note, part)       a new voice starts: prepare the state;
//                                               false leaves the module out of the voice
//   PrepareModulatedBlock(length)              once per block before the voices: the
//                                               parameters-changed reaction and the
//                                               per-block bookkeeping (ZBlockBookkeeping)
//   ProcessModulatedContext(count, part, inputs, outputs, n, useContextBuffers)
//                                               one voice's block with per-sample
//                                               parameter curves; 0 when processed,
//                                               3 when the module has no such path
//
// A module that keeps a voice state derives its record from ZModuleVoiceState and builds
// it with Build<State>; the engine aligns parts to alignof(std::max_align_t), so a state
// may not ask for more. The record may point Voice at a modulation voice (drift records,
// random generator) that the module keeps for that voice, sized at set-up. Modules without
// a state (volume and panorama, ratio, the converters, the mixer) only override
// PrepareModulatedBlock and ProcessModulatedContext: the engine gives them a default part,
// and VoiceOf hands them the module's own processing voice.
//
//   int32_t BuildModulationContext(void* b, int32_t n) override { return ZModuleVoiceState::Build<State>(b, n); }
//   ZModulationVoice* voice = ZModuleVoiceState::VoiceOf(*this, part);
//
// Threads: all of it runs on the audio thread (the engine builds contexts there too);
// Build constructs in the engine's memory and never allocates unless the state's own
// constructor does.
#pragma once

#include "plugin/engine/ZModulationContext.h"

#include <cstddef>
#include <cstdint>
#include <new>

class ZAudioPlugin;
class ZModulationVoice;

struct ZModuleVoiceState : ZModulationContextPart {
  // The voice's evaluation context for the module's modulated parameters; null: the
  // module's own processing voice. Not owned.
  ZModulationVoice* Voice = nullptr;

  // The size of a State; with room for one at `buffer` it is constructed there.
  template <class State>
  static int32_t Build(void* buffer, int32_t capacity) {
    static_assert(alignof(State) <= alignof(std::max_align_t), "engine parts are max_align_t aligned");
    constexpr int32_t size = int32_t(sizeof(State));
    if (buffer && capacity >= size) ::new (buffer) State();
    return size;
  }
  // The voice of `part` when it is a module voice state with one, else the module's own
  // processing voice.
  static ZModulationVoice* VoiceOf(ZAudioPlugin& module, ZModulationContextPart* part);
};
