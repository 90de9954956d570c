// ZLFO's entries in the plug-in's parameter table and the upkeep of its link parameters.
#include "plugin/modulation/ZLFO.h"

#include "library/core/string/ZTextCompare.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginParameterTable.h"
#include "plugin/core/ZProductOptions.h"

#include <algorithm>

namespace {

// The table entries of one group: order numbers are max(base, given) unless as given.
class GroupRegistrar {
public:
  GroupRegistrar(ZAudioPluginBase& plugin, ZString group, int32_t base)
      : plugin_(plugin), group_(std::move(group)), base_(base) {}

  // The base acts as a floor: with base 100, an order of 75 becomes 100 while 110000 stays as it
  // is.
  void Add(ZParameterBase& p, int32_t order) { plugin_.RegisterParameter(&p, group_, std::max(base_, order), -1, true); }
  void AddAsGiven(ZParameterBase& p, int32_t order) { plugin_.RegisterParameter(&p, group_, order, -1, false); }
  void AddKeepLarger(ZParameterBase& p, int32_t order) { plugin_.RegisterParameter(&p, group_, order, -1, true); }
  const ZString& Group() const { return group_; }

private:
  // Held by reference, so a registrar must not outlive the plug-in; here they are locals of one
  // registration call.
  ZAudioPluginBase& plugin_;
  ZString group_;
  int32_t base_;
};

} // namespace

// The arguments are ignored: plug-in, group and order come from owner_, Index and
// ParameterOrderBase, so passing other values changes nothing.
void ZLFO::AddParameters(ZAudioPlugin& /*plugin*/, const ZString& /*group*/, int32_t /*order*/) {
  RegisterParameters();
}

// Does nothing without an owner.
void ZLFO::RegisterParameters() {
  if (!owner_) return;
  ZAudioPluginBase& plugin = *owner_;
  ZPluginParameterTable& table = plugin.ParameterTable();
  // Must be read before RegisterEntries, since it marks where this modulator's entries begin. With
  // 40 entries before and 100 after, the loop below handles 40 to 99.
  const int32_t first = table.Count();
  RegisterEntries(plugin);
  // The modulator stores its settings in its own element: the state's parameter pass
  // must not write them again under their bare ids, where the modulators (and the
  // plug-in's own parameters) would overwrite each other.
  for (int32_t i = first; i < table.Count(); ++i) table.ParameterAt(i)->SetFlag(ZParameterBase::kStored, false);
}

// Registers the modulator's parameters block by block, under a main group numbered from one (Index
// 0 gives "Mod 1") and subgroups that extend its name. The set of entries depends on the exposed
// links, the product options and the input bus, so table positions are not the same for every
// configuration.
void ZLFO::RegisterEntries(ZAudioPluginBase& plugin) {
  const int32_t b = ParameterOrderBase;
  ZString number("Mod ");
  number.Append(ZString::Int(Index + 1));
  const ZString g = ConcatWithDash(ZString("Modulators"), number);
  GroupRegistrar main(plugin, g, b);

  // Enabled and the links bypass the registrar, so their order numbers have to be set on the
  // parameter before it is added.
  Enabled.SetOrderNumber(b);
  plugin.AddParameter(&Enabled, g);
  if (HasExposedParameters()) {
    for (int32_t i = 0; i < kExposedLinks; ++i) {
      for (int32_t part = 0; part < ZParameterLink::kParts; ++part) {
        ZParameterLinkTarget& link = *GetExposedParameter(i, part);
        // The first link's maximum sorts at 3 or later and its other parts at the base; further
        // links start at 71. With a base of 1 that gives 3, 1 and 71, while a base of 100 gives
        // 100 for all.
        const int32_t order = i > 0 ? std::max(b, 71) : part == ZParameterLink::kMaxValue ? std::max(b, 3) : b;
        link.SetOrderNumber(order);
        plugin.AddParameter(&link, g);
      }
    }
  }

  main.Add(Frequency, b);
  main.Add(TempoSync.Panel, 110000);
  main.Add(TempoSync.Length, 75);
  main.Add(TempoSync.Type, 75);
  main.Add(TempoSync.Phase, 75);
  // AddAsGiven applies no base, so the maximum is written out here. The number equals what Add
  // would pass; only the last registration argument differs.
  main.AddAsGiven(TempoSync.Count, std::max(b, 100200));
  main.AddKeepLarger(MIDIResetParameter, 120000);

  // The shape block: its point curves only when the product asks for them.
  Shape.GroupText = ConcatWithDash(g, ZString("Shape"));
  const bool curves = ZProductOptions::Get().ModulatorAutomateShape;
  // Clears the point curve bit and sets it again only if wanted, leaving the other option bits
  // alone. This and the group text come before RegisterParameters so that they are in place when
  // the shape registers.
  Shape.Options = uint8_t((Shape.Options & ~ZShapeSelector::kPointCurves) | (curves ? ZShapeSelector::kPointCurves : 0));
  Shape.RegisterParameters(plugin);

  // Read once and used for three decisions below: the side-chain and follower block, the detector
  // part of the envelope, and the pitch block.
  const bool inputBus = HasInputBus();
  if (inputBus) {
    main.Add(SideChain, 120000);
    ZLFOFollower& f = Follower;
    GroupRegistrar follower(plugin, ConcatWithDash(g, ZString("Follower")), b);
    follower.Add(f.LFOModulation, 10);
    follower.Add(f.Attack, 5);
    follower.Add(f.Release, 5);
    follower.Add(f.Hold, 62);
    follower.Add(f.RMSLength, 62);
    follower.Add(f.Delay, 100300);
    follower.Add(f.PhaseShift, 5);
    follower.Add(f.IntervalSize, 5);
    follower.Add(f.Threshold, 5);
    follower.Add(f.LevelMin, 9);
    follower.Add(f.LevelMax, 9);
    follower.Add(f.BandPassMin, 6);
    follower.Add(f.BandPassMax, 6);
    follower.Add(f.BandPassQ, 6);
    main.Add(PitchModulation, 90000);
    main.Add(TransientModulation, 90000);
  }

  ZLFOEnvelope& e = Envelope;
  const ZString envelopeGroup = ConcatWithDash(g, ZString("Envelope"));
  GroupRegistrar envelope(plugin, envelopeGroup, b);
  envelope.Add(e.LFOModulation, 10);
  envelope.Add(e.Trigger, 140000);
  // Without an input bus the envelope still gets its LFO share, trigger, phase, interval and ADSR
  // entries; only these level detection settings drop out.
  if (inputBus) {
    envelope.Add(e.ThresholdOn, 5);
    envelope.Add(e.ThresholdOff, 5);
    envelope.Add(e.Attack, 90000);
    envelope.Add(e.Release, 90000);
    envelope.Add(e.Hold, 90000);
    envelope.Add(e.RMSLength, 5);
    envelope.Add(e.BandPassMin, 90000);
    envelope.Add(e.BandPassMax, 90000);
    envelope.Add(e.BandPassQ, 90000);
  }
  envelope.Add(e.PhaseShift, 5);
  envelope.Add(e.IntervalSize, 5);
  // The ADSR block registers itself, so it is handed the same group name to appear beside the
  // other envelope entries.
  e.ADSRParameters.GroupText = envelopeGroup;
  e.ADSRParameters.Register(plugin);

  ZLFORandomizer& r = Randomizer;
  GroupRegistrar randomizer(plugin, ConcatWithDash(g, ZString("Randomizer")), b);
  // The casts give the list one element type, as percent and phase parameters are different
  // classes. Mode, SyncToLFO and the other plain settings are not parameters and get no entry.
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&r.LFOModulation), static_cast<ZParameterBase*>(&r.Speed),
                            static_cast<ZParameterBase*>(&r.Smoothness), static_cast<ZParameterBase*>(&r.PhaseShift),
                            static_cast<ZParameterBase*>(&r.IntervalSize)})
    randomizer.Add(*p, 10);

  // Everything after this return needs an input bus; an entry meant for every modulator has to go
  // above it.
  if (!inputBus) return;
  ZLFOPitch& p = Pitch;
  GroupRegistrar pitch(plugin, ConcatWithDash(g, ZString("Pitch")), b);
  pitch.Add(p.LFOModulation, 50);
  pitch.Add(p.Shift.ShiftOctaves, 50);
  pitch.Add(p.Shift.ShiftSemitones, 50);
  pitch.Add(p.Shift.ShiftCents, 50);
  pitch.Add(p.MinFrequency, 50);
  pitch.Add(p.MaxFrequency, 50);
  pitch.Add(p.MinFrequencyRec, 54);
  pitch.Add(p.MaxFrequencyRec, 54);
  pitch.AddKeepLarger(p.PitchDetectionMode, ZLFOPitch::kPitchDetectionModeOrder);
  pitch.Add(p.Stabilization, 55);
  pitch.Add(p.Speed, 74);
  pitch.Add(p.Threshold, 51);
  pitch.Add(p.Accuracy, 51);
  pitch.Add(p.FFTSize, 150000);
  pitch.Add(p.AutoTuneSpeed, 50);
  pitch.Add(p.AutoTuneDepth, 50);
}

// After the base class has released its links, climbs from the owner to the outermost plug-in and
// hands that to the shape. The root is null when there is no owner or the owner is not a
// ZAudioPlugin, and it is passed on as such.
void ZLFO::ReleaseUnusedLinks() {
  ZParameterList::ReleaseUnusedLinks();
  auto* root = dynamic_cast<ZAudioPlugin*>(owner_);
  while (root && root->GetParent()) root = root->GetParent();
  Shape.ReleaseUnusedAutomation(root);
}
