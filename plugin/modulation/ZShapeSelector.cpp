/*
 * Binds plug-in parameters to a signal generator's settings and keeps the larger, optional set of
 * them in existence while it is asked for. Setup copies the product's section options, binds the
 * four main parameters and ends in UpdateAutomation, which builds or deletes the set;
 * RegisterParameters then enters what exists at that moment into the plug-in's table.
 * GetGeneratorEntries is the shared list of the set's members: numbering, registration and the
 * release check all walk it. Edits made in the generator's editors come back through its item
 * events, whose handlers notify the parameter of the same index or write the working harmonic
 * table directly.
 */
#include "plugin/modulation/ZShapeSelector.h"

#include "library/core/string/ZTextCompare.h"
#include "library/gui/editors/ZSignalGeneratorEditor.h"
#include "library/modulation/ZPointArray.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "plugin/core/ZProductOptions.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <algorithm>

namespace {

// The position ties a name to its setting pointer and its event slot in the constructor, and
// GetGeneratorEntries picks out index 4, "Custom sample", by number. Reordering the names alone
// would label the wrong settings.
const char* const kTransformationNames[ZGeneratorAutomation::kTransformations] = {"Phase", "Skew", "Full skew",
                                                                                       "Halve", "Custom sample"};
const char* const kPostNames[ZGeneratorAutomation::kPostValues] = {"Scale", "Offset"};
// The order carries meaning beyond the names: setting i follows event slot kHarmonicsSettingEvents
// + i, and GetGeneratorEntries puts indices 0 to 4 under "Generator" and those from 5, "Sharpen",
// under "Post-processor".
const char* const kGeneratorNames[ZGeneratorAutomation::kGeneratorValues] = {
    "Harmonicity", "Slope", "Fullness", "Fundamental minimum", "Sample ratio", "Sharpen",
    "Noise", "Clean", "Compress", "Harmonize"};
// The generator settings whose default is the generator's value when the set binds them
// (the others start at 0): Harmonicity, Slope and Sharpen.
constexpr bool kRangedGeneratorValue[ZGeneratorAutomation::kGeneratorValues] = {true,  true,  false, false, false,
                                                                                     true,  false, false, false, false};

// Callers pass the array index plus one, so element 0 of the step values becomes "Value 1" and
// element 31 "Value 32".
ZString Numbered(const char* word, int32_t n) {
  ZString name(word);
  name.Append(ZString(" "));
  name.Append(ZString::Int(n));
  return name;
}

// The generator's event of one setting (an index of its panel events), null without a
// generator.
ZEventT<ZSignalGeneratorEvent>* SettingEvent(ZSignalGenerator* generator, int32_t slot) {
  // The slot is not checked here. A setting without an event must not come this way with -1; the
  // constructor passes null for it instead.
  return generator ? &generator->PanelEvents[slot] : nullptr;
}

// Binds a member to the generator's setting, which is both its stored and its working
// value (the generator renders from a copy it takes of its settings), follows the
// setting's own event (may be null) and relays its deferred changes into its group. A
// ranged member keeps its range and takes the setting's value as its default. Order
// numbers and host visibility follow when the block takes the set.
void NameAndBind(ZGeneratorSettingParameter& parameter, const ZString& name, ZSignalGenerator* generator,
                 double* setting, bool ranged, ZGeneratorGroupRelay& group,
                 ZEventT<ZSignalGeneratorEvent>* settingEvent = nullptr) {
  ZGeneratorBinding binding;
  binding.generator = generator;
  binding.id = name;
  // The range is read from the parameter as it stands now, so a member whose range differs from
  // the one it was built with needs its SetRange before this call.
  binding.minimum = parameter.Value().GetMin();
  binding.maximum = parameter.Value().GetMax();
  binding.stored = binding.working = setting;
  // Without a generator the setting pointer is null as well; the parameter still gets its name and
  // range, but no event to follow and no group to relay into.
  if (generator) {
    binding.settingEvent = settingEvent;
    binding.group = &group;
  }
  // The default can be taken from the setting only where there is one, so a ranged member without
  // a generator is bound like an unranged one.
  parameter.Bind(binding, ranged && setting);
}

using Editor = ZSignalGeneratorEditor;

} // namespace

// Names and ranges are given with or without a generator. The null pointers s and h carry its
// absence through the tables below, and only the curves at the end are skipped altogether.
ZGeneratorAutomation::ZGeneratorAutomation(ZSignalGenerator* generator) {
  ZSignalGenerator::ShapeSettings* s = generator ? &generator->Settings : nullptr;
  ZHarmonicSettings* h = generator ? &generator->Harmonics : nullptr;
  // The positions match the four references taken from Relays below; swapping two groups here
  // would send a member's deferred changes to the wrong group event.
  const int32_t groups[4] = {ZSignalGenerator::kStepGroup, ZSignalGenerator::kShapeGroup,
                             ZSignalGenerator::kHarmonicGeneratorGroup, ZSignalGenerator::kHarmonicTableGroup};
  for (int32_t i = 0; i < 4; ++i) Relays[i].Set(generator, groups[i]);
  ZGeneratorGroupRelay &steps = Relays[0], &shape = Relays[1], &harmonics = Relays[2], &table = Relays[3];
  for (int32_t i = 0; i < kSteps; ++i)
    NameAndBind(StepValues[i], Numbered("Value", i + 1), generator, s ? &s->StepValues[i] : nullptr, false, steps);
  // Without a generator the loop still runs to the end, so that the 32 shapes get their names; the
  // step type and the relay are then left out.
  for (int32_t i = 0; i < kSteps; ++i) {
    ZGeneratorStepShapeParameter& stepShape = StepShapes[i];
    stepShape.Bind(generator, nullptr);
    stepShape.Init(nullptr, Numbered("Shape", i + 1), ZString("~"), ZString(), 0);
    if (!generator) continue;
    stepShape.Bind(generator, &generator->StepTypes[i]);
    steps.Attach(stepShape);
  }
  // Built as -1..1 like its neighbours, "Custom sample" is narrowed to 0..1 here because
  // NameAndBind copies the range into the binding.
  Transformations[kTransformations - 1].Value().SetRange(0.0, 1.0);
  double* const transformations[kTransformations] = {s ? &s->Phase : nullptr, s ? &s->Skew : nullptr,
                                                     s ? &s->FullSkew : nullptr, s ? &s->Halve : nullptr,
                                                     s ? &s->Depth : nullptr};
  // "Custom sample" has no event of its own.
  const int32_t transformationEvents[kTransformations] = {Editor::kPhaseEvent, Editor::kSkewEvent,
                                                          Editor::kFullSkewEvent, Editor::kHalveEvent, -1};
  for (int32_t i = 0; i < kTransformations; ++i) {
    const int32_t slot = transformationEvents[i];
    NameAndBind(Transformations[i], ZString(kTransformationNames[i]), generator, transformations[i], true, shape,
                slot < 0 ? nullptr : SettingEvent(generator, slot));
  }
  Invert.Init(nullptr, ZString("Invert"), ZString("~"), ZString(), false, 0, false);
  if (generator) {
    Invert.Bind(generator, &generator->Invert);
    Invert.Follow(SettingEvent(generator, Editor::kInvertEvent), &shape);
  }
  for (int32_t i = 0; i < kFewHarmonics; ++i)
    NameAndBind(Levels[i], Numbered("Level", i + 1), generator, s ? &s->Harmonic[i] : nullptr, true, shape);
  for (int32_t i = 0; i < kFewHarmonics; ++i)
    NameAndBind(Phases[i], Numbered("Phase", i + 1), generator, s ? &s->HarmonicPhase[i] : nullptr, false, shape);
  // Scale is widened from the built-in -1..1 to 0..10 before it is bound; Offset keeps -1..1.
  PostValues[0].Value().SetRange(0.0, 10.0);
  double* const post[kPostValues] = {s ? &s->PostScale : nullptr, s ? &s->PostAdd : nullptr};
  const int32_t postEvents[kPostValues] = {Editor::kPostScaleEvent, Editor::kPostAddEvent};
  for (int32_t i = 0; i < kPostValues; ++i)
    NameAndBind(PostValues[i], ZString(kPostNames[i]), generator, post[i], true, shape,
                SettingEvent(generator, postEvents[i]));
  // These seven run from 0 to 1. The three left out, 0, 1 and 5, keep the built-in -1..1 and are
  // the same ones kRangedGeneratorValue marks.
  for (int32_t i : {2, 3, 4, 6, 7, 8, 9}) GeneratorValues[i].Value().SetRange(0.0, 1.0);
  double* const values[kGeneratorValues] = {
      h ? &h->Harmonicity : nullptr, h ? &h->Slope : nullptr, h ? &h->Fullness : nullptr,
      h ? &h->FundamentalMinimum : nullptr, h ? &h->SampleRatio : nullptr, h ? &h->Sharpen : nullptr,
      h ? &h->Noise : nullptr, h ? &h->Clean : nullptr, h ? &h->Compress : nullptr, h ? &h->Harmonize : nullptr};
  for (int32_t i = 0; i < kGeneratorValues; ++i)
    NameAndBind(GeneratorValues[i], ZString(kGeneratorNames[i]), generator, values[i], kRangedGeneratorValue[i],
                harmonics, SettingEvent(generator, Editor::kHarmonicsSettingEvents + i));
  // The 64 members cover the first 64 entries of the edited table, Harmonics. Later entries have
  // no parameter, and TableEntryChanged takes care of them.
  for (int32_t i = 0; i < kHarmonics; ++i) {
    HarmonicLevels[i].Init(nullptr, Numbered("Level", i + 1), ZString("~"), ZString());
    if (!h) continue;
    HarmonicLevels[i].Bind(generator, &h->Magnitudes[i]);
    table.Attach(HarmonicLevels[i]);
  }
  for (int32_t i = 0; i < kHarmonics; ++i) {
    HarmonicPhases[i].Init(nullptr, Numbered("Phase", i + 1), ZString("~"), ZString());
    if (!h) continue;
    HarmonicPhases[i].Bind(generator, &h->Phases[i]);
    table.Attach(HarmonicPhases[i]);
  }
  if (!generator) return;
  // The order is relied on elsewhere: curve 0 belongs to the custom shape section, curves 1 and 2
  // to the transformations, both in GetGeneratorEntries and in RegisterParameters.
  ZPointArray* const curves[kAutomations] = {&generator->Envelope, &generator->Transform, &generator->AmplitudeTransform};
  for (int32_t i = 0; i < kAutomations; ++i) {
    ZGeneratorShapeAutomation& points = Automations[i];
    points.Generator = generator;
    points.OrderNumber = 90000;
    // Named when the block registers them.
    points.Setup(nullptr, curves[i], ZString(), false);
  }
}

// Members are destroyed in reverse declaration order: the float phases and levels from
// the last to the first, the post-processing values, the harmonic phases and levels, the
// automations, "Invert", the transformations, the step shapes and the step values.
ZGeneratorAutomation::~ZGeneratorAutomation() = default;

ZShapeSelector::ZShapeSelector() { Constructed = 1; }

ZShapeSelector::~ZShapeSelector() {
  // The set goes while the four main parameters and their relay still exist, which gives the
  // destruction order that the header promises.
  Automation.reset();
  StepSequence.reset();
}

// SetupNumber must be in place before this call, because the four parameters and a newly built set
// take their order numbers from it here. GroupText is not read before RegisterParameters. The
// owner may be null, and so may the generator, in which case the four are named but stay unbound.
void ZShapeSelector::Setup(ZParameterGroup* owner, ZSignalGenerator* generator) {
  Owner = owner;
  Generator = generator;
  const ZProductOptions& product = ZProductOptions::Get();
  // The flags are a copy, so product options changed later have no effect until Setup runs again.
  // They must be filled before UpdateAutomation, whose numbering goes through GetGeneratorEntries
  // and its section tests.
  SectionFlags[kStepSequencer] = product.OscAutomateStepSequencer;
  SectionFlags[kCustomShape] = product.OscAutomateCustomShape;
  SectionFlags[kTransformations] = product.OscAutomateTransform;
  SectionFlags[kShapeHarmonics] = product.OscAutomateShapeHarmonics;
  SectionFlags[kHarmonics] = product.OscAutomateHarmonics;
  ShapeParameter.Init(owner, ZString("Shape"), ZString(), ZString());
  CustomMorph.Init(owner, ZString("Custom morph"), ZString(), ZString());
  StepSequencer.Init(owner, ZString("Step sequencer"), ZString(), ZString());
  Smoothness.Init(owner, ZString("Smoothness"), ZString(), ZString());
  if (generator) {
    ZSignalGenerator::ShapeSettings& s = generator->Settings;
    MainRelay.Set(generator, ZSignalGenerator::kMainGroup);
    ShapeParameter.Bind(generator, &s.Shape);
    ShapeParameter.Follow(SettingEvent(generator, Editor::kShapeEvent), &MainRelay);
    CustomMorph.Bind(generator, &s.EnvelopeDepth);
    CustomMorph.Follow(SettingEvent(generator, Editor::kCustomDepthEvent), &MainRelay);
    StepSequencer.Bind(generator, &s.StepDepth);
    StepSequencer.Follow(SettingEvent(generator, Editor::kStepDepthEvent), &MainRelay);
    Smoothness.Bind(generator, &s.Smoothness);
    Smoothness.Follow(SettingEvent(generator, Editor::kSmoothnessEvent), &MainRelay);
  }
  // The four carry no order number of their own: the block's floor is theirs.
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&ShapeParameter), static_cast<ZParameterBase*>(&CustomMorph),
                            static_cast<ZParameterBase*>(&StepSequencer), static_cast<ZParameterBase*>(&Smoothness)})
    p->SetOrderNumber(std::max(0, SetupNumber));
  // Runs last since it needs the generator pointer, the section flags and SetupNumber.
  UpdateAutomation();
}

// The process-wide option cannot ask for a set by itself: with no generator there are no settings
// to bind, so the answer is false whatever the option says.
bool ZShapeSelector::IsAutomationNeeded() const {
  if (!Generator) return false;
  return Generator->Assignable || ZPluginProcessFlags::Get().acm.load() != 0;
}

// True does not mean that a set exists, as deleting one also returns true; callers that need the
// set must look at Automation.
bool ZShapeSelector::UpdateAutomation() {
  const bool needed = IsAutomationNeeded();
  if (!needed) {
    if (!Automation) return false;
    // This deletes the parameters themselves, so pointers taken earlier from GetGeneratorEntries
    // are dead from here on.
    Automation.reset();
    return true;
  }
  // An existing set is kept as it is, and the addresses of its members stay valid across repeated
  // calls.
  if (Automation) return true;
  Automation = std::make_unique<ZGeneratorAutomation>(Generator);
  // Every member's order number, at least the block's; the point items keep their set's.
  for (const GeneratorEntry& e : GetGeneratorEntries())
    if (e.order != kPointOrder) e.parameter->SetOrderNumber(std::max(SetupNumber, e.order));
  // Subscribed once: a later set finds the handlers in place.
  Generator->StepValueEvent.SubscribeOnce(this, &ZShapeSelector::OnStepValueChanged);
  // The subscriptions are not withdrawn when the set is deleted, which is why the handlers test
  // Automation before they touch a member.
  Generator->StepShapeEvent.SubscribeOnce(this, &ZShapeSelector::OnStepShapeChanged);
  Generator->HarmonicLevelEvent.SubscribeOnce(this, &ZShapeSelector::OnShapeLevelChanged);
  Generator->HarmonicPhaseEvent.SubscribeOnce(this, &ZShapeSelector::OnShapePhaseChanged);
  Generator->TableLevelEvent.SubscribeOnce(this, &ZShapeSelector::OnHarmonicLevelChanged);
  Generator->TablePhaseEvent.SubscribeOnce(this, &ZShapeSelector::OnHarmonicPhaseChanged);
  return true;
}

namespace {

// Element i of a member array hears that the generator's editors changed its item.
template <class Parameter, size_t N>
void ItemChanged(Parameter (&items)[N], int32_t i) {
  // N comes from the array itself, so the limit follows its size: for the 32 step values index 31
  // is the last accepted, while 32 and -1 are dropped.
  if (i >= 0 && size_t(i) < N) items[i].Changed(true, false, true);
}

} // namespace

void ZShapeSelector::OnStepValueChanged(const ZSignalGeneratorItemEvent& info) {
  if (Automation) ItemChanged(Automation->StepValues, info.index);
}

void ZShapeSelector::OnStepShapeChanged(const ZSignalGeneratorItemEvent& info) {
  if (Automation) ItemChanged(Automation->StepShapes, info.index);
}

// Harmonics are counted from 0 in the event but from 1 in the names: harmonic 2 reaches "Level 3".
void ZShapeSelector::OnShapeLevelChanged(const ZHarmonicKnobEvent& info) {
  if (Automation) ItemChanged(Automation->Levels, info.harmonic);
}

void ZShapeSelector::OnShapePhaseChanged(const ZHarmonicKnobEvent& info) {
  if (Automation) ItemChanged(Automation->Phases, info.harmonic);
}

namespace {

// Entry i of the harmonic table changed in the generator's editor.
void TableEntryChanged(ZGeneratorAutomation* set, ZGeneratorTableParameter* exposed, ZSignalGenerator* generator,
                       int32_t i, bool level) {
  if (!generator || i < 0 || i >= ZHarmonicSettings::kCount) return;
  // The array pointer is null exactly when the set is, so testing the set guards both. The working
  // table is left alone on this path; the parameter is told instead.
  if (set && i < ZGeneratorAutomation::kHarmonics) {
    exposed[i].Changed(true, false, true);
    return;
  }
  // One entry is copied from the edited table to the working one, level or phase but not both, and
  // the render request follows once the new value is in place.
  if (level) generator->ActiveHarmonics.Magnitudes[i] = generator->Harmonics.Magnitudes[i];
  else generator->ActiveHarmonics.Phases[i] = generator->Harmonics.Phases[i];
  RequestGeneratorRender(generator, false);
}

} // namespace

void ZShapeSelector::OnHarmonicLevelChanged(const ZSignalGeneratorItemEvent& info) {
  ZGeneratorAutomation* set = Automation.get();
  TableEntryChanged(set, set ? set->HarmonicLevels : nullptr, Generator, info.index, true);
}

void ZShapeSelector::OnHarmonicPhaseChanged(const ZSignalGeneratorItemEvent& info) {
  ZGeneratorAutomation* set = Automation.get();
  TableEntryChanged(set, set ? set->HarmonicPhases : nullptr, Generator, info.index, false);
}

// The order of the entries is the order in the host's table. Entries of one section stand
// together, because RegisterParameters changes the group whenever the section changes. A section
// that is switched off is left out, whereas an unpublished entry is still listed with its flag
// false.
std::vector<ZShapeSelector::GeneratorEntry> ZShapeSelector::GetGeneratorEntries() const {
  std::vector<GeneratorEntry> entries;
  if (!Automation) return entries;
  ZGeneratorAutomation& set = *Automation;
  using G = ZGeneratorAutomation;
  // Order numbers of the set's members; the generator's and the table's are those of a
  // generator without its compatibility mark.
  constexpr int32_t kShapeOrder = 78, kGeneratorOrder = 90000;
  const bool shown = AutomationPublished;
  const bool shapeShown = shown && (Options & kShapeValuesPublished);
  const auto add = [&](ZParameterBase& p, const char* section, int32_t order, bool published) {
    entries.push_back({&p, section, order, published});
  };
  add(set.Transformations[4], nullptr, 130300, false); // "Custom sample": never for hosts
  if (SectionFlags[kStepSequencer]) {
    for (auto& p : set.StepValues) add(p, "Step sequencer", kShapeOrder, shown);
    for (auto& p : set.StepShapes) add(p, "Step sequencer", kShapeOrder, shown);
  }
  for (int32_t i = 0; i < 4; ++i) add(set.Transformations[i], "Transformations", kShapeOrder, shown);
  add(set.Invert, "Transformations", 150000, shown);
  const bool curves = (Options & kPointCurves) != 0;
  const bool curvesShown = shown && (Options & kPointCurvesPublished);
  const auto addCurve = [&](ZShapeAutomation& curve, const char* section) {
    // A point takes four consecutive items, so with 2 host-visible points items 0 to 7 would be
    // shown and item 8 onward hidden. A curve without items adds nothing.
    for (int32_t i = 0; i < curve.GetItemCount(); ++i)
      add(*curve.GetItem(i), section, kPointOrder, curvesShown && i < 4 * curve.HostVisiblePoints);
  };
  if (curves && SectionFlags[kCustomShape]) addCurve(set.Automations[0], "Custom shape");
  // Here kTransformations is the Section index, not the count of five that ZGeneratorAutomation
  // gives the same name.
  if (curves && SectionFlags[kTransformations]) {
    addCurve(set.Automations[1], "Shape transformation");
    addCurve(set.Automations[2], "Shape amplitude transformation");
  }
  if (SectionFlags[kShapeHarmonics]) {
    for (int32_t i = 0; i < G::kFewHarmonics; ++i) {
      add(set.Levels[i], "Shape harmonics", kShapeOrder, shapeShown);
      add(set.Phases[i], "Shape harmonics", kShapeOrder, shapeShown);
    }
  }
  add(set.PostValues[0], "Shape post-processing", 110500, shapeShown);
  add(set.PostValues[1], "Shape post-processing", 110500, shapeShown);
  // This kPostValues is the option bit 0x1, not the array size in ZGeneratorAutomation. The 128
  // harmonic levels and phases need this bit as well as their section flag.
  if (Options & kPostValues) {
    for (int32_t i = 0; i < 5; ++i) add(set.GeneratorValues[i], "Generator", kGeneratorOrder, shown);
    for (int32_t i = 5; i < G::kGeneratorValues; ++i) add(set.GeneratorValues[i], "Post-processor", kGeneratorOrder, shown);
    if (SectionFlags[kHarmonics]) {
      for (int32_t i = 0; i < G::kHarmonics; ++i) {
        add(set.HarmonicLevels[i], "Harmonics", kGeneratorOrder, shown);
        add(set.HarmonicPhases[i], "Harmonics", kGeneratorOrder, shown);
      }
    }
  }
  return entries;
}

void ZShapeSelector::RegisterParameters(ZAudioPluginBase& plugin) {
  // The curves whose items enter the table learn that they are published.
  if (Automation && (Options & kPointCurves)) {
    const bool custom = SectionFlags[kCustomShape] != 0, transforms = SectionFlags[kTransformations] != 0;
    for (int32_t i = 0; i < ZGeneratorAutomation::kAutomations; ++i) {
      ZPointArray* curve = Automation->Automations[i].GetCurve();
      // The tests repeat the conditions under which GetGeneratorEntries lists a curve's items and
      // must change together with them. The flag is added to the existing ones and is not cleared
      // here.
      if (curve && (i == 0 ? custom : transforms) && Automation->Automations[i].GetItemCount() > 0)
        curve->EnvelopeFlags = uint8_t(curve->EnvelopeFlags | ZShapeAutomation::kPublishedFlag);
    }
  }
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&ShapeParameter), static_cast<ZParameterBase*>(&CustomMorph),
                            static_cast<ZParameterBase*>(&StepSequencer), static_cast<ZParameterBase*>(&Smoothness)})
    plugin.RegisterParameter(p, GroupText, SetupNumber, MainPublished ? 1 : 0, true);
  ZString group;
  const char* current = nullptr;
  group = GroupText;
  for (const GeneratorEntry& e : GetGeneratorEntries()) {
    // Addresses are compared, not text. Two equal literals at different addresses would merely
    // rebuild the same group name. "Custom sample" comes first with a null section and so stays in
    // the block's own group.
    if (e.section != current) {
      current = e.section;
      group = current ? ConcatWithDash(GroupText, ZString(current)) : GroupText;
    }
    // The point items carry their set's order number as it is.
    const int32_t order = e.order == kPointOrder ? e.parameter->GetOrderNumber() : std::max(SetupNumber, e.order);
    plugin.RegisterParameter(e.parameter, group, order, e.published ? 1 : 0, e.order != kPointOrder);
  }
}

void ZShapeSelector::ReleaseUnusedAutomation(ZAudioPlugin* root) {
  if (!Generator || !Generator->Assignable || !root) return;
  // Every parameter the table may hold counts, the harmonic phases too: a link to one of
  // them would be left pointing at a deleted parameter.
  for (const GeneratorEntry& e : GetGeneratorEntries())
    if (root->IsParameterControlled(e.parameter)) return;
  // The set stays until UpdateAutomation runs, and even then it remains if the process-wide option
  // still asks for it.
  Generator->Assignable = false;
}
