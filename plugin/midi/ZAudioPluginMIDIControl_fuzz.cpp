// Random "Controllers", "NoteControllers" and "Arp" trees and random MIDI into a plug-in
// with 128 controllers of each kind and an arpeggiator: never a crash, every loaded
// setting within its range, no byte above 127 sent to the host.
//
// Input: a byte choosing how many leading bytes build the trees (attributes drawn from
// the keys below with integer, double or text values, on elements named by index), the
// rest MIDI messages of 1 to 4 bytes; between messages the arpeggiator runs blocks.
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/midi/testing/ZMIDITestPlugin.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The keys of all three kinds of element share one list, so a controller can be given an
// arpeggiator key and the other way round, and the loaders have to cope with both.
const char* const kKeys[] = {"Enabled",  "ParameterName", "Value",       "MaxValue",       "Range",
                             "Invert",   "Channel",       "Controller",  "FullRange",      "Interpolated",
                             "Trigger",  "Toggle",        "Shift",       "Mode",           "Note",
                             "NoteMin",  "NoteMax",       "FONR",        "Logarithmic",    "Steps",
                             "Rate",     "Octaves",       "NoteLength",  "NoteLength8",    "Shuffle",
                             "SequenceLength", "Bank",    "Tempo",       "Hold",           "Monophonic",
                             "IgnoreVelocity", "AutoReset", "SingleChannel", "DoNotLoadFromPresets"};
constexpr int32_t kKeyCount = int32_t(sizeof kKeys / sizeof kKeys[0]);
const char* const kTexts[] = {"T0", "T1", "T3", "", "Velocity", "Key", "nonsense", "Switch (all octaves)"};

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  // Past the end this gives 0 without moving on, so callers may read without checking. A loop that
  // reads until the input is used up has to test More().
  uint8_t Next() { return at < size ? data[at++] : 0; }
  bool More() const { return at < size; }
};

ZVariant RandomValue(Reader& in) {
  ZVariant v;
  switch (in.Next() % 4) {
    case 0:
      // A signed byte times at most 2^23 stays within int32_t: the extreme is -128 * 2^23 = -2^30.
      // Large and negative settings are reached without overflow here.
      v.SetInt32(int32_t(int8_t(in.Next())) * (1 << (in.Next() % 24)));
      break;
    case 1:
      // Bytes 0 to 255 become -4.0 to 11.9375 in steps of 1/16, so both sides of the range 0..1
      // occur: 64 gives 0.0, 80 gives 1.0.
      v.SetDouble((double(in.Next()) - 64.0) / 16.0);
      break;
    case 2:
      v = ZVariant::FromString(ZString(kTexts[in.Next() % 8]));
      break;
    default:
      v.SetInt32(in.Next() & 1);
      break;
  }
  return v;
}

void FillElement(ZXMLNode& node, Reader& in, int32_t count) {
  for (int32_t i = 0; i < count && in.More(); ++i)
    node.SetAttribute(ZHashedString(kKeys[in.Next() % kKeyCount]), RandomValue(in));
}

// Aborts in every build, unlike assert, which NDEBUG removes, so a broken rule always ends the
// run.
void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckSettings(ZMIDITestPlugin& plugin) {
  for (int32_t i = 0; i < plugin.GetMIDIControllerCount(); ++i) {
    ZMIDIController& c = plugin.Controller(i);
    Check(c.Channel >= 0 && c.Channel <= 16);
    Check(c.Controller.Value().Get() >= 0 && c.Controller.Value().Get() < ZMIDIController::kSourceCount);
    // Written as "inside the range" rather than "not outside it", so that a NaN fails too: each
    // comparison with it is false.
    for (double v : {c.Value.Value().Get(), c.MaxValue.Value().Get(), c.Range.Value().Get()}) Check(v >= 0.0 && v <= 1.0);
    ZMIDINoteController& n = plugin.NoteController(i);
    Check(n.Channel >= 0 && n.Channel <= 16);
    Check(n.Mode >= 0 && n.Mode < ZMIDINoteController::kModeCount);
    Check(n.Shift.Value().Get() >= -48 && n.Shift.Value().Get() <= 48);
  }
  ZArp& arp = *plugin.GetArp();
  Check(arp.Steps.Value().Get() >= 1 && arp.Steps.Value().Get() <= 32);
  Check(arp.Rate.Value().Get() >= 0 && arp.Rate.Value().Get() < ZArp::kRates);
  Check(arp.Octaves.Value().Get() >= 1 && arp.Octaves.Value().Get() <= 5);
  Check(arp.SequenceLength.Value().Get() >= 1 && arp.SequenceLength.Value().Get() <= 32);
  Check(arp.Channel.Value().Get() >= 0 && arp.Channel.Value().Get() <= 16);
  Check(arp.Bank.Value().Get() >= 1 && arp.Bank.Value().Get() <= 64);
  Check(arp.Tempo.Value().Get() >= 10.0 && arp.Tempo.Value().Get() <= 3200.0);
  Check(arp.Shuffle.Value().Get() >= 0.0 && arp.Shuffle.Value().Get() <= 2.0);
}

struct HostOutput : ZMIDIOutput {
  // Only the two data bytes are checked, as a status byte has its top bit set.
  void Send(int32_t, const uint8_t* bytes) override { Check(bytes[1] <= 127 && bytes[2] <= 127); }
};

struct Fixture {
  Fixture() {
    plugin.Ready();
    plugin.MIDIProcessor().SetOutput(&output);
    ZPlaybackInfo info;
    info.tempo = 150.0;
    plugin.UpdateTransport(info);
  }
  // Declared before the plug-in, so the output exists before the plug-in is built and would
  // outlive it.
  HostOutput output;
  ZMIDITestPlugin plugin{128, true};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built at the first call and kept for the whole process. Settings and held notes carry over
  // from one input to the next, so a failure can depend on inputs run earlier.
  static Fixture* fixture = new Fixture;
  ZMIDITestPlugin& plugin = fixture->plugin;
  Reader in{data, size};
  // The count includes the byte that holds it: 20 gives the trees the first 40 bytes, 19 of them
  // after the count having been doubled into 39 readable ones. Empty input reads as 0 and leaves
  // no tree.
  const size_t treeBytes = std::min<size_t>(size, size_t(in.Next()) * 2);
  Reader tree{data, treeBytes, in.at};

  ZXMLNode state(ZString("Statesettings"));
  FillElement(state, tree, 3);
  ZXMLNode* controllers = state.GetOrAddSubItem(ZString("Controllers"));
  ZXMLNode* notes = state.GetOrAddSubItem(ZString("NoteControllers"));
  ZXMLNode* arp = state.GetOrAddSubItem(ZString("Arp"));
  FillElement(*controllers, tree, 2);
  FillElement(*arp, tree, 12);
  while (tree.More()) {
    const uint8_t which = tree.Next();
    ZString name(which & 1 ? "NoteController" : "Controller");
    // Numbers run from 0 to 129, more than the 128 controllers, so some elements name a controller
    // that does not exist.
    name.Append(ZString::Int(tree.Next() % 130));
    ZXMLNode* element = (which & 1 ? notes : controllers)->GetOrAddSubItem(name);
    // An element without a name only resets its controller, so a name is set first to let the
    // other attributes matter. FillElement may still draw "ParameterName" again.
    element->SetAttribute(ZHashedString("ParameterName"), ZVariant::FromString(ZString(kTexts[tree.Next() % 3])));
    FillElement(*element, tree, 6);
    if (which & 2) {
      uint8_t matrix[64];
      for (uint8_t& b : matrix) b = tree.Next();
      ZString key(which & 4 ? "Matrix" : "OctaveMatrix");
      // The stored length is 0 to 63, always short of the 64 bytes filled, so the loader meets
      // incomplete matrices.
      arp->GetOrAddSubItem(key)->SetValueBuffer(matrix, int32_t(tree.Next() % 64), (which & 8) != 0);
    }
  }
  // Without a tree the settings of the previous input stay in force. The test also keeps data[0]
  // below from being read on empty input.
  if (treeBytes > 0) {
    const ZXMLStoreContext loading{0, &state};
    try {
      plugin.StoreControllers(loading);
      plugin.StoreArp(loading);
    } catch (...) {
    }
    // Runs after an exception as well: a load that stopped halfway must still leave each checked
    // setting in range.
    CheckSettings(plugin);
    plugin.ControllersEnabled = plugin.NoteControllersEnabled = true;
    plugin.GetArp()->Enabled.SetValueNormalized((data[0] & 1) ? 1.0 : 0.0);
  }

  in.at = treeBytes;
  ZMIDIProcessor& root = plugin.MIDIProcessor();
  while (in.More()) {
    // The low two bits give 0 to 3, and the loop below reads one byte more than that, so 1 to 4.
    // Bytes not read stay 0.
    const size_t length = in.Next() & 3;
    uint8_t bytes[4] = {0, 0, 0, 0};
    for (size_t i = 0; i <= length && in.More(); ++i) bytes[i] = in.Next();
    root.ProcessMIDIEvent(int32_t(bytes[3]), bytes);
    // The fourth byte, 0 unless the message has all four, also sets the block length, from 64 to
    // 319 samples.
    plugin.ProcessArpeggiator(64 + bytes[3]);
    plugin.DispatchEvents(256, false);
  }
  return 0;
}
