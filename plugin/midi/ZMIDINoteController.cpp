/*
 * Turns notes and pitch bends into values for one target parameter, and loads and saves the
 * settings. Control enters through HandleNote or HandlePitchBend. The pitch modes go through
 * MapNote, which finds a position and blends it between Value and MaxValue, while the other modes
 * pick or scale the ends directly. Both paths finish in SetTarget, which drops the value when
 * TargetIndex leads to no parameter. ResolveTarget must therefore run after ParameterName changes,
 * since the index is what the note path reads.
 */
#include "plugin/midi/ZMIDINoteController.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/midi/ZMIDIProcessorBase.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/midi/ZMIDIControllerSetup.h"

#include <algorithm>
#include <cmath>

namespace {

// The order must follow the mode enum, because Store indexes this table by Mode. The words are
// also the saved form, so a renamed mode no longer loads from existing data.
const char* const kModeNames[ZMIDINoteController::kModeCount] = {
    "Key",    "Key (in octave)",      "Linear",   "Logarithmic",   "On/Off",        "On/Off (all octaves)",
    "Switch", "Switch (all octaves)", "Velocity", "Velocity (on)", "Velocity (off)"};

// Divisors and logarithm arguments at or below this are taken as empty ranges.
constexpr double kTiny = 1e-10;

// Equal temperament around note 69: 69 / 12 - 5.75 is 0, giving 440 Hz, and note 57 gives 220 Hz.
double Frequency(double note) { return 440.0 * std::pow(2.0, note / 12.0 - 5.75); }

double Unit(double x) {
  // The negated test also catches NaN, which becomes 0.
  if (!(x >= 0.0)) return 0.0;
  return x > 1.0 ? 1.0 : x;
}

// (x - a) / (b - a) limited to 0..1; an empty range gives 0.
double Position(double x, double a, double b) {
  // The size of d is tested, not its sign, so reversed ends still work: x = 72 from 84 to 36 gives
  // -12 / -48 = 0.25.
  const double d = b - a;
  return std::fabs(d) < kTiny ? 0.0 : Unit((x - a) / d);
}

// Equal notes within the octave: both remainders taken with the sign of the dividend.
bool SameInOctave(int32_t a, int32_t b) { return a % 12 == b % 12; }

} // namespace

const char* const* ZMIDINoteController::ModeNames() { return kModeNames; }

ZMIDINoteController::ZMIDINoteController(ZAudioPlugin* owner, int32_t index)
    : Value(ZMIDIControllerName(index, "Value"), 0.0), MaxValue(ZMIDIControllerName(index, "MaxValue"), 1.0),
      owner_(owner) {
  ZMIDIControllerSetupSwitch(Enabled, index, "Enabled");
  // TargetIndex is still -1 here. Its address is passed because the target is resolved later and
  // can change.
  ZMIDIControllerSetupTargetValue(Value, owner, &TargetIndex);
  ZMIDIControllerSetupTargetValue(MaxValue, owner, &TargetIndex);
  Shift.Value().SetRange(-48, 48);
  Shift.Value().SetDefault(0);
  Shift.Value().Set(0);
  Shift.Init(nullptr, ZMIDIControllerName(index, "Shift"), ZString(), ZString());
  Shift.SetFlag(ZParameterBase::kStored, false);
}

void ZMIDINoteController::Reset() {
  TargetIndex = -1;
  ParameterName = ZString();
  Enabled.SetOn(false);
  Value.ResetToDefault();
  MaxValue.ResetToDefault();
  Shift.Value().Set(0);
  Shift.Value().GetStorage().SetChanged();
  Mode = kLogarithmic;
  Channel = 0;
  Note = kDefaultNote;
  NoteMin = 0;
  NoteMax = 127;
  FONR = false;
}

void ZMIDINoteController::ResolveTarget() {
  TargetIndex = ParameterName.IsEmpty() || !owner_ ? -1 : owner_->FindParameterByName(ParameterName);
}

ZParameterBase* ZMIDINoteController::GetTarget() const {
  if (!owner_ || TargetIndex < 0 || TargetIndex >= owner_->GetParameterCount()) return nullptr;
  return owner_->ParameterTable().ParameterAt(TargetIndex);
}

// The null test comes first because GetTarget is null without a target, and two nulls would
// otherwise count as a match.
bool ZMIDINoteController::HasTarget(const ZParameterBase* parameter) { return parameter && GetTarget() == parameter; }

bool ZMIDINoteController::MapNote(int8_t note, double bend, double& result) const {
  const int32_t k = note;
  // With keys 36..84, note 30 is refused, leaving result untouched. With FONR it goes on, and
  // Position limits it to 0.
  if (!FONR && (k < NoteMin || k > NoteMax)) return false;
  const double low = NoteMin, high = NoteMax;
  // With the full key range the frequency modes use a fixed scale of 20 Hz to 20 kHz instead of
  // the frequencies of the two end notes.
  const bool fullRange = NoteMin == 0 && NoteMax == 127;
  double e;
  switch (Mode) {
    case kKey:
      e = Position(k, low, high);
      break;
    case kKeyInOctave:
      e = std::min(double(k % 12) / 11.0, 1.0);
      break;
    case kLinear:
    case kLogarithmic: {
      const double f = Frequency(double(k) + Shift.Value().Get() + bend);
      if (Mode == kLogarithmic) {
        // This is log10(f / 20) / 3, as 20 Hz to 20 kHz spans three decades; 440 Hz gives about
        // 0.447. Note 0, near 8.2 Hz, gives a negative position, which is limited only in the
        // final result.
        e = fullRange ? std::log10(f) / 3.0 - std::log10(20.0) / 3.0
                      : Position(std::log10(f), std::log10(Frequency(low)), std::log10(Frequency(high)));
      } else {
        // The constants are 440 / 19980 and 20 / 19980, so this equals (f - 20) / 19980.
        e = fullRange ? f / 440.0 * 0.022022022022022022 - 0.001001001001001001
                      : Position(f, Frequency(low), Frequency(high));
      }
      break;
    }
    default:
      return false;
  }
  const double v = Value.Value().Get();
  // MaxValue may lie below Value, in which case higher positions lower the result.
  result = Unit(v + (MaxValue.Value().Get() - v) * e);
  return true;
}

void ZMIDINoteController::SetTarget(double y) {
  if (!owner_ || !GetTarget()) return;
  ZMIDISetTarget(*owner_, TargetIndex, y);
}

bool ZMIDINoteController::HandleNote(const ZMIDINoteEvent& event, double bend) {
  const bool on = event.kind != ZMIDINoteEvent::kNoteOff;
  const int32_t n = event.note;
  const double v = Value.Value().Get(), m = MaxValue.Value().Get();
  switch (Mode) {
    case kKey:
    case kKeyInOctave:
    case kLinear:
    case kLogarithmic: {
      if (!on) return false;
      double y;
      if (MapNote(event.note, bend, y)) SetTarget(y);
      // True even when MapNote refused the note: the return value reports a note-on in a pitch
      // mode, not a changed target.
      return true;
    }
    case kOnOff:
    case kOnOffAllOctaves:
      if (Mode == kOnOff ? n == Note : SameInOctave(n, Note)) SetTarget(on ? m : v);
      return false;
    case kSwitch:
    case kSwitchAllOctaves:
      if (on && (Mode == kSwitch ? n == Note : SameInOctave(n, Note))) {
        const ZParameterBase* target = GetTarget();
        // The target's present value decides, so a change made elsewhere also counts. With ends
        // 0.2 and 0.8, a target at 0.8 goes to 0.2 and the next press brings it back.
        SetTarget(target && target->GetAutomationValue() >= 0.5 ? v : m);
      }
      return false;
    case kVelocity:
    case kVelocityOn:
    case kVelocityOff:
      // FONR has no effect here; velocity modes always keep to the key limits.
      if (n < NoteMin || n > NoteMax) return false;
      if ((Mode == kVelocityOn && !on) || (Mode == kVelocityOff && on)) return false;
      SetTarget(v + (m - v) * event.value);
      return false;
    default:
      return false;
  }
}

void ZMIDINoteController::HandlePitchBend(int8_t lastNote, double bend) {
  if (Mode < kKey || Mode > kLogarithmic) return;
  double y;
  if (MapNote(lastNote, bend, y)) SetTarget(y);
}

void ZMIDINoteController::Store(const ZXMLStoreContext& c) {
  if (!ZMIDIControllerStoreTarget(*this, c)) return;
  Shift.StoreValue(c, ZString("Shift"), 0);
  if (c.IsSaving()) {
    ZString name(kModeNames[std::clamp(Mode, 0, kModeCount - 1)]);
    c.Store("Mode", name, ZString());
  } else {
    Shift.Clamp();
    const ZHashedString key("Mode");
    if (!c.node->HasAttribute(key)) {
      Mode = kLogarithmic;
    } else {
      static ZStringSwitch<kModeCount> modes(kModeNames);
      // An unknown name falls back to index 0, kKey, whereas a missing attribute gives
      // kLogarithmic.
      Mode = std::max(modes.Find(c.node->GetCachedAttribute().ToString()), 0);
    }
    const ZHashedString older("Logarithmic");
    // When present, this attribute overrides whatever Mode gave, so "Key" together with a true
    // flag loads as kLogarithmic.
    if (c.node->HasAttribute(older)) Mode = c.node->GetCachedAttribute().GetBool() ? kLogarithmic : kLinear;
  }
  c.StoreUnlessDefault("Channel", Channel, 0);
  c.StoreUnlessDefault("Note", Note, kDefaultNote);
  c.StoreUnlessDefault("NoteMin", NoteMin, 0);
  c.StoreUnlessDefault("NoteMax", NoteMax, 127);
  c.Store("FONR", FONR, false);
  if (c.IsLoading() && (Channel < 0 || Channel > 16)) Channel = 0;
}

void ZMIDINoteController::AddParameters(ZAudioPlugin& plugin, const ZString&, int32_t) {
  const ZString group("MIDI note controllers");
  // The casts give the braced list a single element type, which the loop needs.
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&Enabled), static_cast<ZParameterBase*>(&Value),
                            static_cast<ZParameterBase*>(&MaxValue)})
    plugin.RegisterParameter(p, group, 73, 0, true);
  plugin.RegisterParameter(&Shift, group, 110000, 0, true);
}
