// ZStateChunkFuzz.h
//
// The body of the state fuzz targets: arbitrary bytes loaded as a plug-in's state, the way
// a host hands a chunk back (the bytes become a tree of any form, the tree goes through the
// locked store). A chunk that does not load must leave the saved state exactly as it was;
// one that loads must save a state that loads into a second plug-in and saves the same
// again. A failed check traps, so the fuzzer keeps the input.
//
//   return FuzzStateChunk(plugin, second, "Statesettings", data, size);
//
// Reports are silenced for the whole run.
#pragma once

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/ZReportSink.h"
#include "plugin/core/ZAudioPlugin.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zstatefuzz {

inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

inline std::vector<uint8_t> Chunk(ZAudioPlugin& plugin, const char* root) {
  ZXMLNode state{ZString(root)};
  Check(plugin.StoreLock(ZXMLStoreContext{ZXMLStoreContext::kSave, &state}));
  ZMemoryStream out;
  state.WriteZBX(out, false);
  return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength());
}

inline bool Load(ZAudioPlugin& plugin, const uint8_t* data, size_t size) {
  ZMemoryStream in;
  in.Attach(data, int32_t(size));
  ZXMLNode state;
  try {
    state.Load(in);
  } catch (const ZException&) {
    return false;
  }
  return plugin.StoreLock(ZXMLStoreContext{0, &state});
}

struct Silent : ZReportSink {
  void Report(std::u16string_view) override {}
};

} // namespace zstatefuzz

inline int FuzzStateChunk(ZAudioPlugin& plugin, ZAudioPlugin& second, const char* root, const uint8_t* data,
                          size_t size) {
  using namespace zstatefuzz;
  static Silent silent;
  static ZReportSink* installed = ZReportSink::Install(&silent);
  (void)installed;
  const std::vector<uint8_t> before = Chunk(plugin, root);
  const bool loaded = Load(plugin, data, size);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  const std::vector<uint8_t> after = Chunk(plugin, root);
  if (!loaded) {
    Check(after == before);
    return 0;
  }
  Check(Load(second, after.data(), after.size()));
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  Check(Chunk(second, root) == after);
  return 0;
}
