// Random MIDI messages and byte streams (status and data bytes mixed, every length) into
// a plug-in's MIDI part with three children: never a crash, never a negative count.
#include "plugin/core/ZAudioPlugin.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Fixture {
  Fixture() : plugin(ZString("Fuzz")) {
    ZMIDIProcessor& root = plugin.MIDIProcessor();
    for (ZMIDIProcessorBase& child : children) root.AddChild(&child);
    children[1].SetChannelMask(0x00FF);
    children[2].SetNoteRange(40, 80);
  }
  ZAudioPlugin plugin;
  ZMIDIProcessorBase children[3];
};

void CheckBooks(const ZMIDIProcessorBase& r) {
  for (int32_t c = 0; c < ZMIDIProcessorBase::kChannels; ++c) {
    if (r.GetChannelHeldCount(c) < 0) std::abort();
    for (int32_t n = 0; n < ZMIDIProcessorBase::kNotes; ++n)
      if (r.GetHeldCount(c, n) < 0 || r.GetDeferredCount(c, n) < 0 || r.GetLatchCount(c, n) < 0) std::abort();
  }
  if (r.GetHeldTotal() < 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fixture = new Fixture;
  ZMIDIProcessor& root = fixture->plugin.MIDIProcessor();
  size_t at = 0;
  while (at < size) {
    // A length byte, then that many message bytes (short messages read zero padding).
    const size_t length = data[at] & 3;
    ++at;
    uint8_t bytes[4] = {0, 0, 0, 0};
    for (size_t i = 0; i <= length && at < size; ++i, ++at) bytes[i] = data[at];
    root.ProcessMIDIEvent(int32_t(bytes[3]), bytes);
  }
  CheckBooks(root);
  for (const ZMIDIProcessorBase& child : fixture->children) CheckBooks(child);
  if ((size & 31) == 0) root.ResetAll();
  return 0;
}
