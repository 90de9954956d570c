// The product plug-in's construction and initialisation, and the factory every host
// adapter calls (CreatePluginInstance).
#include "product/CustomPlugin.h"

#include "library/core/module/ZWarningMessage.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/parameters/ZModulatableParameter.h"
#include "product/CustomPluginParts.h"
#include "product/ZPluginFactory.h"
#include "product/ZProductDefinition.h"
#include "product/ZProductDocuments.h"
#include "product/ZProductModule.h"
#include "product/ZProductModules.h"
#include "product/ZUnavailableModule.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The first module acquisition of the process makes the product's module object.
const bool g_moduleFactoryInstalled = (ZProductModule::Install(), true);

int32_t AttributeInt(ZXMLNode& node, const ZHashedString& hashed, int32_t fallback) {
  if (!node.HasAttribute(hashed)) return fallback;
  return node.GetCachedAttribute().GetInt32();
}

// One piece of the ignore list: an optional "-", then decimal digits up to the first
// other character; an empty piece is 0.
int64_t LeadingInteger(const ZString& piece) {
  int32_t i = 0;
  const int32_t n = piece.Length();
  while (i < n && piece.At(i) == u' ') ++i;
  bool negative = false;
  if (i < n && piece.At(i) == u'-') {
    negative = true;
    ++i;
  }
  int64_t value = 0;
  for (; i < n && piece.At(i) >= u'0' && piece.At(i) <= u'9'; ++i) {
    value = value * 10 + (piece.At(i) - u'0');
    if (value > INT32_MAX) break;  // far outside any multiparameter count
  }
  return negative ? -value : value;
}

} // namespace

// ---- The definition and its user controls ----------------------------------------------

CustomPlugin::ProductDefinition::ProductDefinition(CustomPlugin& plugin) : plugin_(plugin) {}

ZAudioPlugin* CustomPlugin::ProductDefinition::FindModule(const ZString& id) {
  return plugin_.ZAudioPluginModular::FindModule(id).GetModule();
}

namespace {

// A compare slot's number: NaN recalls the default; the multiparameter limits the rest.
void Recall(ZMultiParameter& multi, double value, bool notify) {
  if (!(value == value)) value = multi.Value.Value().GetDefault();
  multi.RecallValue(value, notify);
}

} // namespace

void CustomPlugin::ProductDefinition::WatchRest(bool watch) {
  for (size_t c = 0; c < resting_.size() && c < controlled.size(); ++c) controlled[c]->WatchRest(nullptr);
  resting_.clear();
  marks_.reset();
  quietMark_ = 0;
  anyResting_ = false;
  if (!watch || controlled.empty()) return;
  marks_ = std::make_unique<ZNumberMark[]>(controlled.size());
  resting_.resize(controlled.size());
  for (size_t c = 0; c < controlled.size(); ++c) {
    marks_[c].Share(&shared_);
    controlled[c]->WatchRest(&marks_[c]);
  }
}

// Functions marked hot in this file are on the path of every compact state save and load:
// the linker keeps them together with it (see CustomPluginStore.cpp).
[[gnu::hot]] void CustomPlugin::ProductDefinition::CaptureValues(double* values, int32_t count) {
  count = std::min(count, int32_t(controlled.size()));
  const bool marked = anyResting_ && resting_.size() == controlled.size();
  // Nothing moved since every value was found resting: the kept numbers, without a mark.
  if (marked && size_t(count) <= quietNumbers_.size() && quietMark_ == shared_.Read()) {
    std::memcpy(values, quietNumbers_.data(), size_t(count) * sizeof(double));
    return;
  }
  CaptureEach(values, count, marked);
}

void CustomPlugin::ProductDefinition::CaptureEach(double* values, int32_t count, bool marked) {
  for (int32_t c = 0; c < count; ++c) {
    // A mark that stands still: the Value number is the one kept.
    const size_t k = size_t(c);
    values[c] = marked && marks_[k].Read() == resting_[k].mark ? resting_[k].value : controlled[k]->GetValueNumber();
  }
}

[[gnu::hot]] void CustomPlugin::ProductDefinition::RecallValues(const double* values, int32_t count, bool notify) {
  count = std::min(count, int32_t(controlled.size()));
  if (notify || resting_.size() != controlled.size()) {
    RecallEach(values, count, notify);
    return;
  }
  // Read before every mark: a write after it moves it past the one kept.
  const uint64_t shared = shared_.Read();
  // The values of the last recall that found all resting, and nothing moved since.
  if (shared == quietMark_ && size_t(count) == quietValues_.size() &&
      std::memcmp(values, quietValues_.data(), size_t(count) * sizeof(double)) == 0)
    return;
  RecallWalk(values, count, shared);
}

void CustomPlugin::ProductDefinition::RecallEach(const double* values, int32_t count, bool notify) {
  // A recall leaves the list as it is: its start and the previous entry stay in registers.
  ZMultiParameter* const* const list = controlled.data();
  const ZMultiParameter* previous = nullptr;
  for (int32_t c = 0; c < count; previous = list[c], ++c) {
    ZMultiParameter& multi = *list[c];
    if (!multi.Storable) continue;
    if (!notify && multi.RecallChangesNothing(values[c], previous)) continue;
    Recall(multi, values[c], notify);
  }
}

void CustomPlugin::ProductDefinition::RecallWalk(const double* values, int32_t count, uint64_t shared) {
  quietMark_ = 0;
  ZMultiParameter* const* const list = controlled.data();
  const ZMultiParameter* previous = nullptr;
  const ZNumberMark* const marks = marks_.get();
  Resting* const resting = resting_.data();
  // Without a control kept resting (a walk that recalled them all), no mark is read before
  // a check that fails.
  const bool kept = anyResting_;
  // The recall of a control does not move its own mark (its entry is dropped, and other
  // threads' writes still move it).
  ZNumberMark::Hold hold;
  int32_t found = 0;
  for (int32_t c = 0; c < count; previous = list[c], ++c) {
    // Most values of a reloaded state are the ones held, found resting by an earlier recall
    // and not moved since: those are not even read.
    if (kept && marks[c].Read() == resting[c].mark && values[c] == resting[c].value) {
      ++found;
      continue;
    }
    ZMultiParameter& multi = *list[c];
    if (!multi.Storable) continue;
    if (multi.RecallChangesNothing(values[c], previous)) {
      // Kept with the mark read before a check: a write after it moves it past the one kept.
      const uint64_t mark = marks[c].Read();
      if (multi.RecallChangesNothing(values[c], previous)) {
        resting[c] = Resting{mark, multi.GetValueNumber()};
        ++found;
        continue;
      }
    }
    resting[c].mark = 0;
    hold.Switch(&marks[c]);
    // A NaN recalls the default, which may rest already.
    if (values[c] == values[c]) multi.RecallOther(values[c], false);
    else Recall(multi, values[c], false);
  }
  anyResting_ = found > 0;
  if (found < count) return;
  quietValues_.assign(values, values + count);
  quietNumbers_.resize(size_t(count));
  for (int32_t c = 0; c < count; ++c) quietNumbers_[size_t(c)] = resting[c].value;
  quietMark_ = shared;
}

CustomPlugin::Control::Control(ZMultiParameter& multi) : multi_(multi) {}

bool CustomPlugin::Control::InPresets() const { return multi_.Storable && multi_.StorableInPresets; }
bool CustomPlugin::Control::InCompare() const { return multi_.Storable; }

bool CustomPlugin::Control::IsLocked() const {
  return multi_.IsLockSet() || multi_.IsEditorLocked();
}

double CustomPlugin::Control::GetPresetPosition() const { return multi_.GetSnapshotPosition(); }

void CustomPlugin::Control::SetPresetPosition(double position) {
  multi_.Value.SetValueNormalized(std::clamp(position, 0.0, 1.0));
}

void CustomPlugin::Control::SetToDefault() { multi_.Value.SetValueNormalized(multi_.Value.GetDefaultNormalized()); }

double CustomPlugin::Control::GetValueNumber() const { return multi_.GetValueNumber(); }

void CustomPlugin::Control::RecallValue(double value, bool notify) { Recall(multi_, value, notify); }

void CustomPlugin::Control::Randomize(bool subtle) { multi_.Randomize(subtle); }

// ---- Construction ------------------------------------------------------------------------

CustomPlugin::CustomPlugin(const ZCreationContext& context) : ZVexaPlugin(context) {
  // The patch's modules, before anything can create one (a creation without the product's
  // module object comes here first).
  ZProductModules::Register();
  ceiling_ = nullptr;
  SetIdentity(ZString("Sorvelin"), ZString());
  // The engine passes host MIDI on to its modules and the multiparameters' MIDI
  // assignments: hosts give it an event input.
  SetMIDIInput(true);
  definition_ = std::make_unique<ProductDefinition>(*this);
  definition_->UpdateSlotSwitches();
  // The loader builds apart: a damaged block throws and leaves the empty definition.
  ZProductDefinition::Load(*definition_);
  SetPluginDefinition(definition_.get());
  shapeOptions_.Load(Root());
}

CustomPlugin::~CustomPlugin() {
  // The definition's user controls and stored modules point into this plug-in: they go
  // before the engine's parts, and the base forgets the definition before it goes.
  if (IsInitialized()) DestroyParameters();
  SetPluginDefinition(nullptr);
  definition_->WatchRest(false);
  definition_->userControls.clear();
  definition_->controlled.clear();
  definition_->storeList.clear();
}

ZPluginDefinition& CustomPlugin::Definition() { return *definition_; }

ZXMLNode& CustomPlugin::Root() { return *definition_->GetRoot(); }

int32_t CustomPlugin::RootInt(const ZHashedString& key, int32_t fallback) { return AttributeInt(Root(), key, fallback); }

void ZShapeAutomationOptions::Load(ZXMLNode& root) {
  modularExMods = AttributeInt(root, "ModularExMods", 0);
  modularExMPs = AttributeInt(root, "ModularExMPs", 0);
}

// ---- Set-up ------------------------------------------------------------------------------

void CustomPlugin::SetupParameters() {
  // Attached inside another product: the counts its options give nested engines.
  if (auto* host = dynamic_cast<CustomPlugin*>(GetParent())) {
    SetModulatorCount(host->shapeOptions_.modularExMods);
    SetMultiparameterCount(host->shapeOptions_.modularExMPs);
  }
  // The engine's own set-up; the engine plug-in's count adoption is not wanted here.
  ZAudioPluginModular::SetupParameters();
  SetMinChannelCount(1);
  SetMaxChannelsPerBus(2);
  SetCapability(kMultiparametersToHost, true);

  SetMultiparameterCount(RootInt("multi", 0));
  SetModulatorCount(RootInt("mod", 0));
  SetControllerCount(RootInt("midi", 0));
  definition_->resetOnPreset = RootInt("resetonpreset", 0) != 0;
  SetInputCount(RootInt("sidechain", 0) != 0 ? 2 : 1);

  ReadDefinitionOptions();
  presetFolders_ = RootInt("presetfolders", 1) != 0;
  const int32_t smart = RootInt("smartinterpolation", 32);
  GetSharedContext().maxLFOBlockSize = smart;
  GetSharedContext().maxLFOBlockSizeOffline = smart;
}

void CustomPlugin::SetupStructures() {
  ZVexaPlugin::SetupStructures();
  ApplyIgnoreList();
}

void CustomPlugin::ApplyIgnoreList() {
  ZXMLNode* list = Root().FindSubItem(ZString("ignoremultiparameters"));
  if (!list) return;
  const int32_t count = GetMultiParameterObjectCount();
  for (int32_t i = 0; i < count; ++i) GetMultiParameter(i)->Storable = true;
  ZString text;
  list->GetValue().GetString(text);
  int32_t start = 0;
  while (true) {
    int32_t comma = start;
    while (comma < text.Length() && text.At(comma) != u',') ++comma;
    const int64_t n = LeadingInteger(text.Mid(start, comma - start));
    if (n < 1 || n > count) throw ZException(ZString("Incorrect ignore multiparameters settings."));
    ZMultiParameter* multi = GetMultiParameter(int32_t(n - 1));
    multi->Storable = false;
    multi->StorableInPresets = false;
    if (comma >= text.Length()) break;
    start = comma + 1;
  }
}

void CustomPlugin::HideParametersFromHost() {
  ZVexaPlugin::HideParametersFromHost();
  const int32_t published = RootInt("publicmulti", 0);
  for (int32_t i = std::max(published, 0); i < GetMultiParameterObjectCount(); ++i)
    GetMultiParameter(i)->Value.SetFlag(ZParameterBase::kHostExposed, false);
}

void CustomPlugin::BindUserControls() {
  definition_->WatchRest(false);
  definition_->userControls.clear();
  definition_->controlled.clear();
  controls_.clear();
  const int32_t count = std::min(RootInt("publicmulti", 0), GetMultiParameterObjectCount());
  for (int32_t i = 0; i < count; ++i) {
    controls_.push_back(std::make_unique<Control>(*GetMultiParameter(i)));
    definition_->userControls.push_back(controls_.back().get());
    definition_->controlled.push_back(GetMultiParameter(i));
  }
  definition_->WatchRest(true);
}

// ---- Initialisation ---------------------------------------------------------------------

void CustomPlugin::PrepareParameters() {
  ZVexaPlugin::PrepareParameters();

  // Table rebuilds wait until the configuration is in; one rebuild follows, also after
  // a failure (which then passes on).
  const bool held = IsRebuildHeld();
  SetRebuildHold(true);
  try {
    LoadConfiguration();
  } catch (...) {
    SetRebuildHold(held);
    if (!held) {
      try {
        InitializeParameters(true);
      } catch (...) {
      }
    }
    throw;
  }
  SetRebuildHold(held);
  if (!held) InitializeParameters(true);

  // Looked up in the table the rebuild made.
  ZXMLNode& root = Root();
  if (root.HasAttribute(ZHashedString("CeilingParam"))) {
    ZString name;
    root.GetCachedAttribute().GetString(name);
    const int32_t index = GetParameterIndex(name);
    if (index < 0) throw ZException(ZString("Ceiling parameter has not been found."));
    ceiling_ = ParameterTable().ParameterAt(index);
  }
}

void CustomPlugin::LoadConfiguration() {
  {
    const ZProductDocument document = ZProductDocuments::Configuration();
    ZMemoryStream in;
    in.Attach(document.data, document.size);
    ZXMLNode configuration;
    configuration.Load(in);
    ZUnavailableModule::HoldBackLinks(configuration);
    ZAudioPluginModular::Store(ZXMLStoreContext{0, &configuration});
  }
  // Module settings follow the multiparameters from the start, in a fresh instance as
  // after a state load (a value that loads as it stood maps nothing by itself).
  for (int32_t i = 0; i < GetMultiParameterObjectCount(); ++i) GetMultiParameter(i)->UpdateTargets(false, true);
  // Switches the links set choose the cells that run.
  RebuildIfSwitched();
  // The configuration's multiparameter definitions carry their own storable flags.
  ApplyIgnoreList();
  BindUserControls();
  SetBypass(false);

  ZXMLNode& root = Root();
  if (root.HasAttribute(ZHashedString("latencyreporting")))
    optionEnableLatencyReporting.store(root.GetCachedAttribute().GetInt32() != 0);

  definition_->storeList.clear();
  for (ZXMLNode* child = root.GetFirstChild(); child; child = child->GetNext()) {
    if (!ZXMLNode::SameName(child->GetName(), ZString("storemodule"))) continue;
    ZPluginDefinition::StoreEntry entry;
    child->GetAttributeString(entry.name, ZHashedString("id"), ZString());
    entry.object = ZAudioPluginModular::FindModule(entry.name).GetModule();
    entry.inPresets = AttributeInt(*child, "presets", 1) != 0;
    definition_->storeList.push_back(entry);
  }

  ReadPresetIds();
}

void CustomPlugin::RebuildIfSwitched() {
  bool switched = false;
  for (int32_t i = 0; i < GetRecordCount() && !switched; ++i) {
    auto* record = static_cast<ZAudioPluginModular::ModuleRecord*>(GetRecord(i));
    switched = record->active != record->IsActive();
  }
  if (!switched) return;
  {
    ZScopedLock processing(ProcessingLock());
    ZScopedLock parameters(ParameterLock());
    RebuildGraph(false);
  }
  UpdateLatencyDeferred(false, false);
}

double CustomPlugin::GetCeiling() {
  if (auto* parameter = dynamic_cast<ZModulatableParameter*>(ceiling_)) {
    double start = 0.0, increment = 0.0;
    parameter->GetGainRamp(1, start, increment, 1.0);
    return start;
  }
  return GetOutputClipLevel();
}

void CustomPlugin::StoreComplete(const ZXMLStoreContext& context) { ZAudioPluginModular::Store(context); }

// ---- The factory ---------------------------------------------------------------------------

ZAudioPlugin* CreatePluginInstance(const ZCreationContext& context) {
  (void)g_moduleFactoryInstalled;
  try {
    return new CustomPlugin(context);
  } catch (const ZException& failure) {
    ShowWarningMessage(Format("Could not create plugin {0}.\n\nError: {1}")
                           .Arg(context.instanceName)
                           .Arg(failure.GetMessage())
                           .GetResult());
    throw;
  }
}
