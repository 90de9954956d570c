// ZModulationContext.h
//
// The modulation context of an engine: a snapshot of its work list taken for one note
// (or one block) that the engine's modules fill with their own data, so that a note can
// trigger, notify and then process the modules it reaches. A context carries the graph
// version it was built for (a rebuild makes it stale) and one part per work item; every
// part begins with the module it belongs to and the byte that says whether the note
// triggered it. A nested engine's part is itself a context.
//
//   if (engine.TriggerModulationContext(note, &context))
//     engine.NotifyModulationContext1(note, &context);
//
// Contexts are built and used by one thread at a time; the parts hold no locks.
#pragma once

#include <cstdint>

class ZAudioPlugin;

// The part of one work item (20 bytes in its smallest form): the module it belongs to
// and whether the note triggered it. Modules that keep data of their own derive from it.
struct ZModulationContextPart {
  virtual ~ZModulationContextPart() = default;
  // Passes an operation on; nothing here.
  virtual void Forward() {}

  int32_t reserved[2] = {0, 0};
  ZAudioPlugin* module = nullptr;
  bool triggered = false;
};

// The header of an engine's context: the graph version it was built for and its parts,
// one per work item in order.
struct ZModulationContext : ZModulationContextPart {
  int32_t graphVersion = 0;
  int32_t count = 0;
  ZModulationContextPart** parts = nullptr;
  bool flag = false;

  ZModulationContextPart& Part(int32_t i) { return *parts[i]; }
};
