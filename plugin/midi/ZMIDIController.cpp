/*
 * Builds, resets, loads and saves one MIDI controller of a plug-in and maps source values onto its
 * target's range. The target is kept as a name and used as an index into the owner's parameter
 * table, so a new name counts only once the index has been looked up again; GetTarget turns that
 * index into the parameter. ShareEnabledStates works on finished controllers, whose switches from
 * then on keep their states in one array they own together. The source names come from a table
 * built once, in the order of the source numbers.
 */
#include "plugin/midi/ZMIDIController.h"

#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/midi/ZMIDIControllerSetup.h"
#include "plugin/modulation/ZTargetParameter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

namespace {

// The pointers lead into the strings of the same object, so a copied or moved table would point
// into the old one.
struct SourceNameTable {
  std::array<std::string, ZMIDIController::kSourceCount> texts;
  std::array<const char*, ZMIDIController::kSourceCount> pointers;

  SourceNameTable() {
    // Indexed by controller number. An empty label leaves just group and number, as in "Global
    // 003".
    static const char* const kLabels[128] = {
        "Bank select", "Modulation wheel", "Breath controller", "", "Foot controller", "Glide time", "Data entry",
        "Volume", "Balance", "", "Panorama", "Expression", "Effect 1", "Effect 2", "", "",
        "Knob 1", "Knob 2", "Knob 3", "Knob 4", "Knob 5", "Knob 6",
        "Ctrl 1", "Ctrl 2", "Ctrl 3", "Ctrl 4", "Ctrl 5", "Ctrl 6", "Ctrl 7", "Ctrl 8", "Ctrl 9", "Ctrl 10",
        "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
        "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
        "Sustain", "Portamento", "Sostenuto", "Soft pedal", "Legato", "Hold 2",
        "Sound variation", "Resonance", "Release time", "Attack time", "Cut-off",
        "Control 1", "Control 2", "Control 3", "Control 4", "Control 5",
        "Tone 1", "Tone 2", "Tone 3", "Tone 4", "Tone 5", "Tone 6", "Tone 7", "Tone 8", "Tone 9", "Tone 10", "Tone 11",
        "Reverb", "Tremolo", "Chorus", "Detune", "Phaser",
        "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
        "All sound off", "All controllers off", "Local control", "All notes off", "off", "on", "Mono on", "Poly on"};
    static const char* const kSpecial[7] = {"Special Aftertouch",          "Special Pitch-bend",
                                            "Special Velocity (on & off)", "Special Velocity (on)",
                                            "Special Note on/off",         "Special Note index",
                                            "Special Note index (on)"};
    for (int32_t i = 0; i < 128; ++i) {
      const char* group = i < 14 ? "Global" : i < 32 ? "User" : i < 64 ? "X" : i < 70 ? "Pedals" : i < 91 ? "Synth"
                          : i < 96 ? "Effects" : i < 120 ? "Utility" : "Action";
      // Three digits with leading zeros: 64 gives '0', '6', '4' and so "Pedals 064 Sustain".
      char number[4] = {char('0' + i / 100), char('0' + i / 10 % 10), char('0' + i % 10), 0};
      std::string text = std::string(group) + " " + number;
      if (*kLabels[i]) text += std::string(" ") + kLabels[i];
      texts[size_t(i)] = text;
    }
    // These seven follow the enum from kAftertouch (128) to kNoteIndexOn (134); the main slots
    // then fill 135 to 150, the last source. A new source has to be added in both places.
    for (int32_t i = 0; i < 7; ++i) texts[size_t(128 + i)] = kSpecial[i];
    for (int32_t i = 0; i < 16; ++i) texts[size_t(135 + i)] = "Main " + std::to_string(i + 1);
    // Taken only when every text is final, because assigning to a string can move its characters.
    for (size_t i = 0; i < texts.size(); ++i) pointers[i] = texts[i].c_str();
  }
};

} // namespace

const char* const* ZMIDIController::SourceNames() {
  // Built at the first call, which the language makes safe between threads, and kept until the
  // program ends, so the returned pointers stay valid.
  static const SourceNameTable table;
  return table.pointers.data();
}

ZMIDIController::ZMIDIController(ZAudioPlugin* owner, int32_t index)
    : Value(ZMIDIControllerName(index, "Value"), 0.0), MaxValue(ZMIDIControllerName(index, "MaxValue"), 1.0),
      Range(0.0, 1.0), owner_(owner) {
  ZMIDIControllerSetupSwitch(Enabled, index, "Enabled");
  ZMIDIControllerSetupSwitch(Invert, index, "Invert");
  ZMIDIControllerSetupTargetValue(Value, owner, &TargetIndex);
  ZMIDIControllerSetupTargetValue(MaxValue, owner, &TargetIndex);
  Range.Value().SetDefault(1.0);
  Range.Value().GetStorage().Change(1.0);
  Range.Init(nullptr, ZMIDIControllerName(index, "Range"), ZString(), ZString());
  Range.SyncProcessing();
  // Range and Controller are not stored as parameters of their own, since Store writes them as
  // attributes of the controller's element.
  Range.SetFlag(ZParameterBase::kStored, false);
  Controller.Value().SetOptions(SourceNames(), kSourceCount);
  Controller.Init(nullptr, ZMIDIControllerName(index, "Controller"), ZString(), ZString(), kDefaultSource);
  Controller.SetFlag(ZParameterBase::kStored, false);
  Controller.SetFlag(ZParameterBase::kHostExposed, false);
}

void ZMIDIController::ShareEnabledStates(ZMIDIController* const* controllers, int32_t count) {
  // LoadEnabledWord's callers count bytes from the least significant one, which matches memory
  // order only on a little-endian machine. Controller 10, for example, is byte 2 of word 1.
  static_assert(std::endian::native == std::endian::little && sizeof(bool) == 1,
                "controller i's state is byte i % 8 of word i / 8");
  if (count <= 0) return;
  // Zeroed: the bytes past the last controller read as disabled.
  std::shared_ptr<uint64_t[]> words = std::make_shared<uint64_t[]>(size_t(count + 7) / 8);
  // Seventy controllers take (70 + 7) / 8 = 9 words, or 72 bytes; the last two bytes have no
  // controller and stay 0.
  bool* states = reinterpret_cast<bool*>(words.get());
  for (int32_t i = 0; i < count; ++i) {
    ZMIDIController& c = *controllers[i];
    // The state is copied before the switch is bound to its new byte, so binding does not turn an
    // enabled controller off. The changed mark is handed over with it.
    states[i] = c.Enabled.IsOn();
    // Each controller holds a share of the array, which therefore lives until the last of them
    // lets go.
    c.enabledStates_ = words;
    c.Enabled.BindState(ZBoolStorage::Bind(&states[i], c.Enabled.GetState().IsChanged()));
  }
}

void ZMIDIController::Reset() {
  TargetIndex = -1;
  ParameterName = ZString();
  // Goes through the switch, so a bound controller's byte in the shared array is cleared too and
  // the dispatch stops seeing it.
  Enabled.SetOn(false);
  Invert.SetOn(false);
  Value.ResetToDefault();
  MaxValue.ResetToDefault();
  // The default is written straight to the storage, so marking the change, clamping and bringing
  // the processing value up to date have to follow here.
  Range.Value().GetStorage().Change(Range.Value().GetDefault());
  Range.Value().GetStorage().SetChanged();
  Range.Value().Clamp();
  Range.SyncProcessing();
  Controller.Value().Set(std::clamp(Controller.Value().GetDefault(), 0, kSourceCount - 1));
  Channel = 0;
  RangeMode = kDefaultRangeMode;
  Interpolated = true;
  Trigger = false;
  Toggle = false;
}

void ZMIDIController::ResolveTarget() {
  // The name is left alone when nothing matches, so a later lookup can still find a parameter that
  // joins the table afterwards.
  TargetIndex = ParameterName.IsEmpty() || !owner_ ? -1 : owner_->FindParameterByName(ParameterName);
}

ZParameterBase* ZMIDIController::GetTarget() const {
  // The index may date from a longer table, so it is checked against the present count at each
  // call.
  if (!owner_ || TargetIndex < 0 || TargetIndex >= owner_->GetParameterCount()) return nullptr;
  return owner_->ParameterTable().ParameterAt(TargetIndex);
}

// Without the null test a controller that has no target would claim to drive a null parameter.
bool ZMIDIController::HasTarget(const ZParameterBase* parameter) { return parameter && GetTarget() == parameter; }

double ZMIDIController::MapValue(double x) const {
  return ZTargetParameter::MapRangeValues(x, Invert.IsOn(), RangeMode, Value.Value().Get(), MaxValue.Value().Get(),
                                          Range.Value().Get());
}

void ZMIDIController::Store(const ZXMLStoreContext& c) {
  if (!ZMIDIControllerStoreTarget(*this, c)) return;
  // The defaults given from here on are those Reset restores; change both together.
  Range.StoreValue(c, ZString("Range"), 1.0);
  Invert.StoreValue(c, ZString("Invert"), false);
  c.StoreUnlessDefault("Channel", Channel, 0);
  // Stored through a local copy, so a loaded number reaches the selector only after it has been
  // clamped below.
  int32_t source = Controller.Value().Get();
  c.StoreUnlessDefault("Controller", source, kDefaultSource);
  c.StoreUnlessDefault("FullRange", RangeMode, kDefaultRangeMode);
  c.Store("Interpolated", Interpolated, true);
  c.Store("Trigger", Trigger, false);
  c.Store("Toggle", Toggle, false);
  if (c.IsLoading()) {
    // A number outside the table goes to the nearest source: 400 becomes 150, "Main 16", and -5
    // becomes 0.
    Controller.Value().Set(std::clamp(source, 0, kSourceCount - 1));
    // A damaged channel takes every channel rather than none.
    if (Channel < 0 || Channel > 16) Channel = 0;
  }
}

void ZMIDIController::AddParameters(ZAudioPlugin& plugin, const ZString&, int32_t) {
  const ZString group("MIDI controllers");
  // The casts give the list a single element type, which cannot be deduced from pointers to
  // different parameter classes. The plug-in receives pointers to members, so the controller must
  // outlive its registration.
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&Enabled), static_cast<ZParameterBase*>(&Value),
                            static_cast<ZParameterBase*>(&MaxValue), static_cast<ZParameterBase*>(&Range),
                            static_cast<ZParameterBase*>(&Invert)})
    plugin.RegisterParameter(p, group, 73, 0, true);
  plugin.RegisterParameter(&Controller, group, 121100, 0, true);
}
