#include "plugin/modulation/ZShapeSelector.h"

#include "library/core/string/ZTextCompare.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "plugin/core/ZProductOptions.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <algorithm>

namespace {

const char* const kTransformationNames[ZShapeGeneratorParameters::kTransformations] = {"Phase", "Skew", "Full skew",
                                                                                       "Halve", "Custom sample"};
const char* const kPostNames[ZShapeGeneratorParameters::kPostValues] = {
    "Scale", "Offset", "Harmonicity", "Slope", "Fullness", "Fundamental minimum", "Sample ratio", "Sharpen",
    "Noise", "Clean", "Compress", "Harmonize"};

ZString Numbered(const char* word, int32_t n) {
  ZString name(word);
  name.Append(ZString(" "));
  name.Append(ZString::Int(n));
  return name;
}

// Names a member (key "~": shown, never stored with the state) and makes the setting its
// value and processing number.
template <class P>
void NameAndBind(P& parameter, const ZString& name, double* setting) {
  parameter.Init(nullptr, name, ZString("~"), ZString());
  if (!setting) return;
  parameter.Value().GetStorage() = ZValueStorage::Bind(setting, true);
  parameter.GetProcessingStorage() = ZValueStorage::Bind(setting, true);
  parameter.Clamp();
  parameter.ResetPrevious();
}

} // namespace

ZShapeGeneratorParameters::ZShapeGeneratorParameters(ZSignalGenerator* generator) {
  ZSignalGenerator::ShapeSettings* s = generator ? &generator->Settings : nullptr;
  ZHarmonicSettings* h = generator ? &generator->Harmonics : nullptr;
  for (int32_t i = 0; i < kSteps; ++i) NameAndBind(StepValues[i], Numbered("Value", i + 1), s ? &s->StepValues[i] : nullptr);
  for (int32_t i = 0; i < kSteps; ++i) {
    ZParameterSelector& shape = StepShapes[i];
    shape.Value().SetOptions(ZSignalGenerator::StepShapeNames(), ZSignalGenerator::kStepShapeCount);
    shape.Init(nullptr, Numbered("Shape", i + 1), ZString("~"), ZString(), 0);
    if (generator) {
      shape.Value().GetStorage() = ZIntValueStorage::Bind(&generator->StepTypes[i], true);
      shape.Clamp();
    }
  }
  Transformations[kTransformations - 1].Value().SetRange(0.0, 1.0);
  double* const transformations[kTransformations] = {s ? &s->Phase : nullptr, s ? &s->Skew : nullptr,
                                                     s ? &s->FullSkew : nullptr, s ? &s->Halve : nullptr,
                                                     s ? &s->Depth : nullptr};
  for (int32_t i = 0; i < kTransformations; ++i) {
    NameAndBind(Transformations[i], ZString(kTransformationNames[i]), transformations[i]);
  }
  Invert.Init(nullptr, ZString("Invert"), ZString("~"), ZString(), false, 0, false);
  if (generator) Invert.BindState(ZBoolStorage::Bind(&generator->Invert, true));
  for (int32_t i = 0; i < kFewHarmonics; ++i) NameAndBind(Levels[i], Numbered("Level", i + 1), s ? &s->Harmonic[i] : nullptr);
  for (int32_t i = 0; i < kFewHarmonics; ++i) {
    NameAndBind(Phases[i], Numbered("Phase", i + 1), s ? &s->HarmonicPhase[i] : nullptr);
  }
  PostValues[0].Value().SetRange(0.0, 10.0);
  for (int32_t i : {4, 5, 6, 8, 9, 10, 11}) PostValues[i].Value().SetRange(0.0, 1.0);
  // Scale and Offset are the shape's post-processing; the others the harmonics generator's
  // and post-processor's settings of the edited record.
  double* const post[kPostValues] = {
      s ? &s->PostScale : nullptr,          s ? &s->PostAdd : nullptr,      h ? &h->Harmonicity : nullptr,
      h ? &h->Slope : nullptr,              h ? &h->Fullness : nullptr,     h ? &h->FundamentalMinimum : nullptr,
      h ? &h->SampleRatio : nullptr,        h ? &h->Sharpen : nullptr,      h ? &h->Noise : nullptr,
      h ? &h->Clean : nullptr,              h ? &h->Compress : nullptr,     h ? &h->Harmonize : nullptr};
  for (int32_t i = 0; i < kPostValues; ++i) NameAndBind(PostValues[i], ZString(kPostNames[i]), post[i]);
  for (int32_t i = 0; i < kHarmonics; ++i) {
    HarmonicLevels[i].Init(nullptr, Numbered("Level", i + 1), ZString("~"), ZString());
    if (h) HarmonicLevels[i].Bind(&h->Magnitudes[i]);
  }
  for (int32_t i = 0; i < kHarmonics; ++i) {
    HarmonicPhases[i].Init(nullptr, Numbered("Phase", i + 1), ZString("~"), ZString());
    if (h) HarmonicPhases[i].Bind(&h->Phases[i]);
  }
}

// Members are destroyed in reverse declaration order: the float phases and levels from
// the last to the first, the post-processing values, the harmonic phases and levels, the
// automations, "Invert", the transformations, the step shapes and the step values.
ZShapeGeneratorParameters::~ZShapeGeneratorParameters() = default;

ZShapeSelector::ZShapeSelector() { Constructed = 1; }

ZShapeSelector::~ZShapeSelector() {
  GeneratorSet.reset();
  StepSequence.reset();
}

void ZShapeSelector::Setup(ZParameterGroup* owner, ZSignalGenerator* generator) {
  Owner = owner;
  Generator = generator;
  const ZProductOptions& product = ZProductOptions::Get();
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
    ShapeParameter.Bind(generator, &s.Shape);
    CustomMorph.Bind(generator, &s.EnvelopeDepth);
    StepSequencer.Bind(generator, &s.StepDepth);
    Smoothness.Bind(generator, &s.Smoothness);
  }
  UpdateGeneratorSet();
}

bool ZShapeSelector::IsGeneratorSetNeeded() const {
  if (!Generator) return false;
  return Generator->Assignable || ZPluginProcessFlags::Get().acm.load() != 0;
}

bool ZShapeSelector::UpdateGeneratorSet() {
  const bool needed = IsGeneratorSetNeeded();
  if (needed && !GeneratorSet) GeneratorSet = std::make_unique<ZShapeGeneratorParameters>(Generator);
  else if (!needed && GeneratorSet) GeneratorSet.reset();
  else if (!needed) return false;
  return true;
}

std::vector<ZShapeSelector::GeneratorEntry> ZShapeSelector::GetGeneratorEntries() const {
  std::vector<GeneratorEntry> entries;
  if (!GeneratorSet) return entries;
  ZShapeGeneratorParameters& set = *GeneratorSet;
  using G = ZShapeGeneratorParameters;
  // Order numbers of the set's members; the generator's and the table's are those of a
  // generator without its compatibility mark.
  constexpr int32_t kShapeOrder = 78, kCurveOrder = 90000, kGeneratorOrder = 90000;
  const auto add = [&](ZParameterBase& p, const char* section, int32_t order) {
    entries.push_back({&p, section, order});
  };
  add(set.Transformations[4], nullptr, 130300); // "Custom sample"
  if (SectionFlags[kStepSequencer]) {
    for (auto& p : set.StepValues) add(p, "Step sequencer", kShapeOrder);
    for (auto& p : set.StepShapes) add(p, "Step sequencer", kShapeOrder);
  }
  for (int32_t i = 0; i < 4; ++i) add(set.Transformations[i], "Transformations", kShapeOrder);
  add(set.Invert, "Transformations", 150000);
  const bool curves = (Options & kPointCurves) != 0;
  const auto addCurve = [&](ZShapeAutomation& curve, const char* section) {
    for (int32_t i = 0; i < curve.GetPointParameterCount(); ++i)
      add(*curve.GetPointParameter(i), section, kCurveOrder);
  };
  if (curves && SectionFlags[kCustomShape]) addCurve(set.Automations[0], "Custom shape");
  if (curves && SectionFlags[kTransformations]) {
    addCurve(set.Automations[1], "Shape transformation");
    addCurve(set.Automations[2], "Shape amplitude transformation");
  }
  if (SectionFlags[kShapeHarmonics]) {
    for (int32_t i = 0; i < G::kFewHarmonics; ++i) {
      add(set.Levels[i], "Shape harmonics", kShapeOrder);
      add(set.Phases[i], "Shape harmonics", kShapeOrder);
    }
  }
  add(set.PostValues[0], "Shape post-processing", 110500);
  add(set.PostValues[1], "Shape post-processing", 110500);
  if (Options & kPostValues) {
    for (int32_t i = 2; i < 7; ++i) add(set.PostValues[i], "Generator", kGeneratorOrder);
    for (int32_t i = 7; i < G::kPostValues; ++i) add(set.PostValues[i], "Post-processor", kGeneratorOrder);
    if (SectionFlags[kHarmonics]) {
      for (int32_t i = 0; i < G::kHarmonics; ++i) {
        add(set.HarmonicLevels[i], "Harmonics", kGeneratorOrder);
        add(set.HarmonicPhases[i], "Harmonics", kGeneratorOrder);
      }
    }
  }
  return entries;
}

void ZShapeSelector::RegisterParameters(ZAudioPluginBase& plugin) {
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&ShapeParameter), static_cast<ZParameterBase*>(&CustomMorph),
                            static_cast<ZParameterBase*>(&StepSequencer), static_cast<ZParameterBase*>(&Smoothness)})
    plugin.RegisterParameter(p, GroupText, SetupNumber, -1, true);
  ZString group;
  const char* current = nullptr;
  group = GroupText;
  for (const GeneratorEntry& e : GetGeneratorEntries()) {
    if (e.section != current) {
      current = e.section;
      group = current ? ConcatWithDash(GroupText, ZString(current)) : GroupText;
    }
    plugin.RegisterParameter(e.parameter, group, std::max(SetupNumber, e.order), -1, true);
  }
}

void ZShapeSelector::ReleaseUnusedLinks(ZAudioPlugin* root) {
  if (!Generator || !Generator->Assignable || !root) return;
  // Every parameter the table may hold counts, the harmonic phases too: a link to one of
  // them would be left pointing at a deleted parameter.
  for (const GeneratorEntry& e : GetGeneratorEntries())
    if (root->IsParameterControlled(e.parameter)) return;
  Generator->Assignable = false;
}
