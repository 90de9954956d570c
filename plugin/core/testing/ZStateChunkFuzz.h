// ZStateChunkFuzz.h
//
// The body of the state fuzz targets: arbitrary bytes loaded as a plug-in's state, the way
// a host hands a chunk back (the bytes become a tree of any form, the tree goes through the
// locked store). A chunk that does not load must leave the saved state exactly as it was;
// one that loads must save a state that loads into a second plug-in and saves the same
// again (or, where a text could not be stored as it was, settles on its second save). A
// failed check traps, so the fuzzer keeps the input.
//
//   return FuzzStateChunk(plugin, second, "Statesettings", data, size);
//
// Reports are silenced for the whole run.
#pragma once

#include "library/core/string/ZException.h"
#include "library/core/sync/ZGUIEventPump.h"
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
  ZGUIEventPump::Tick();
  const std::vector<uint8_t> after = Chunk(plugin, root);
  if (!loaded) {
    Check(after == before);
    return 0;
  }
  Check(Load(second, after.data(), after.size()));
  ZGUIEventPump::Tick();
  // A text holding units that UTF-8 cannot carry (unpaired surrogates from a damaged
  // chunk) is saved in its UTF-8 kind without them, and once loaded back it is saved in
  // another kind, or left out when nothing of it remained: such a state settles on its
  // second save instead of its first.
  const std::vector<uint8_t> again = Chunk(second, root);
  if (again != after) {
    Check(Load(second, again.data(), again.size()));
    ZGUIEventPump::Tick();
    Check(Chunk(second, root) == again);
  }
  return 0;
}

// The body of the fuzz targets of one state section: the bytes become a tree named `section`
// that replaces that section of the plug-in's saved state, and the state goes through the
// locked store. A state that does not load must leave the saved state exactly as it was; one
// that loads must pass `limits`, load into a second plug-in that passes them too, and there
// `agree(second, after)` with the first plug-in's saved state.
//
//   return FuzzStateSection(plugin, second, "Pluginsettings", "LFOs", data, size, limits, agree);
template <class Plugin, class Limits, class Agree>
int FuzzStateSection(Plugin& plugin, Plugin& second, const char* root, const char* section, const uint8_t* data,
                     size_t size, Limits limits, Agree agree) {
  using namespace zstatefuzz;
  static Silent silent;
  static ZReportSink* installed = ZReportSink::Install(&silent);
  (void)installed;
  ZXMLNode* tree = ZXMLNode::NewPooled(ZString(section));
  {
    ZMemoryStream in;
    in.Attach(data, int32_t(size > (1u << 20) ? (1u << 20) : size));
    try {
      tree->Load(in);
    } catch (const ZException&) {
      tree->Delete();
      return 0;
    }
  }
  tree->SetName(ZString(section));
  const std::vector<uint8_t> before = Chunk(plugin, root);
  bool loaded;
  {
    ZMemoryStream in;
    in.Attach(before.data(), int32_t(before.size()));
    ZXMLNode state;
    state.Load(in);
    state.RemoveSubItems(ZString(section));
    state.AppendChild(tree);
    loaded = plugin.StoreLock(ZXMLStoreContext{0, &state});
  }
  ZGUIEventPump::Tick();
  const std::vector<uint8_t> after = Chunk(plugin, root);
  if (!loaded) {
    Check(after == before);
    return 0;
  }
  limits(plugin);
  Check(Load(second, after.data(), after.size()));
  ZGUIEventPump::Tick();
  limits(second);
  Check(agree(second, after));
  return 0;
}
