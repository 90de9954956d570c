// The module catalogue and the alias tables every engine object carries, in their fixed
// order. Each factory makes its module through the constructor table by catalogue id
// (the "Ex" entries share the constructor of their base module) and, where the table
// says, marks it as a hosted module. Each GUI slot builds the module's own panel when
// its code registered one under that id, else the panel made from its parameters.
#include "plugin/engine/ZAudioPluginModular.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "plugin/engine/ZModuleConstructors.h"
#include "plugin/engine/ZModulePanel.h"
#include "plugin/engine/ZVexaPlugin.h"

#include <memory>

namespace {

struct CatalogueRow {
  const char* shortName;
  const char* name;  // empty: the short name
  const char* longName;  // empty: the name
  const char* category;
  int32_t inputs;
  int32_t outputs;
  bool hostedFlag;
  const char* constructor;  // null: the row's own id
};

constexpr CatalogueRow kCatalogue[] = {
    {"Dynamics", "", "", "Dynamics", 2, 1, true, nullptr},
    {"DynEx", "DynamicsEx", "", "Dynamics", 2, 1, false, "Dynamics"},
    {"DynMB", "DynamicsMB", "", "Dynamics", 2, 1, false, nullptr},
    {"Chorus", "", "", "Modulation", 1, 1, true, nullptr},
    {"ChorusMB", "", "", "Modulation", 2, 1, false, nullptr},
    {"Flanger", "", "", "Modulation", 1, 1, true, nullptr},
    {"FlangerMB", "", "", "Modulation", 2, 1, false, nullptr},
    {"Phaser", "", "", "Modulation", 1, 1, true, nullptr},
    {"PhaserMB", "", "", "Modulation", 2, 1, false, nullptr},
    {"Rotary", "", "", "Modulation", 1, 1, true, nullptr},
    {"Delay", "", "", "Reverb & delay", 1, 1, true, nullptr},
    {"DelayMB", "", "", "Reverb & delay", 2, 1, false, nullptr},
    {"Reverb", "", "", "Reverb & delay", 1, 1, true, nullptr},
    {"ReverbEx", "", "", "Reverb & delay", 2, 1, false, "Reverb"},
    {"LR to MS", "", "", "Stereo", 1, 2, true, nullptr},
    {"MS to LR", "", "", "Stereo", 2, 1, true, nullptr},
    {"LR to L&R", "", "", "Stereo", 1, 2, true, nullptr},
    {"L&R to LR", "", "", "Stereo", 2, 1, true, nullptr},
    {"Cross", "Crossover", "", "Building blocks", 1, -2, true, nullptr},
    {"Mixer", "", "", "Building blocks", -1, 1, true, nullptr},
    {"Ratio", "", "", "Building blocks", 2, 1, true, nullptr},
    {"RatioMB", "", "", "Building blocks", 2, 1, false, nullptr},
    {"Modular", "", "", "Modular", 2, 1, true, nullptr},
    {"Modular16", "", "", "Modular", 2, 1, true, nullptr},
    {"Modular32", "", "", "Modular", 2, 1, true, nullptr},
    {"ModularEx", "", "", "Modular", 2, 1, false, nullptr},
    {"Analyzer", "", "", "Utility", 1, 1, true, nullptr},
    {"VolPan", "", "Volume & Panorama", "Utility", 1, 1, true, nullptr},
};

constexpr const char* kModuleAliases[][2] = {
    {"AutoDynamicEq", "DynamicEq"},     {"ChannelMatrix", "ChannelMtx"},
    {"FreeformAnalogEq", "FreeformAEq"}, {"NoiseGenerator", "NoiseGen"},
    {"EqualizerLinearPhase", "EqualizerLP"}, {"AutoEqualizer", "Equalizer"},
    {"AutoEq", "Equalizer"},            {"AutoEqualizerLinearPhase", "EqualizerLP"},
    {"AutoEqLP", "EqualizerLP"}};

constexpr const char* kBandModuleAliases[][2] = {{"Limiter", "Saturator"}, {"Filter", "Equalizer"}};

// The nested engines the engine library makes itself: with the nested-form switch the
// side-chain configuration form, else the engine plug-in class.
using BuiltIn = ZAudioPlugin* (*)(const ZCreationContext& context, bool nested);
template <int32_t Channels>
ZAudioPlugin* NestedEngine(const ZCreationContext& context, bool nested) {
  if (nested) return new ZAudioPluginModular(context, ZAudioPluginModular::Configuration{Channels, true});
  return new ZVexaPlugin(context, true, Channels);
}
ZAudioPlugin* EngineModule(const ZCreationContext& context, bool) { return new ZVexaPlugin(context, true, 6); }

BuiltIn BuiltInOf(const char* id) {
  const ZString name(id);
  if (name == "Modular") return &NestedEngine<6>;
  if (name == "Modular16") return &NestedEngine<16>;
  if (name == "Modular32") return &NestedEngine<32>;
  if (name == "ModularEx") return &EngineModule;
  return nullptr;
}

// The factory of one row: the constructor registered for `key` (else the engine's own
// for the nested engines), then the hosted-module mark. A missing constructor throws
// naming the id.
ZModuleFactory MakeFactory(const char* id, const char* key, bool hosted, bool nested) {
  return [id, key, hosted, nested](const ZCreationContext& context) -> ZAudioPlugin* {
    ZModuleFactory constructor = ZModuleConstructors::Find(ZString(key));
    ZAudioPlugin* module = nullptr;
    if (constructor) module = constructor(context);
    else if (BuiltIn builtIn = BuiltInOf(id)) module = builtIn(context, nested);
    else throw ZException(Format("Module {0} is not available in this build.").Arg(ZString(id)));
    if (!module) throw ZException(Format("Module {0} could not be created.").Arg(ZString(id)));
    if (hosted) module->SetPluginFlag(ZAudioPlugin::kHostedModuleFlag, true);
    return module;
  };
}

// The GUI slot of one row: looked up when it builds, so a module registered after the
// engine was made still gets its own panel.
ZModuleGUIBuilder MakeGUI(const char* key) {
  return [key](ZAudioPlugin& module, ZControl* parent) -> ZControl* {
    if (ZModuleGUIBuilder own = ZModuleConstructors::FindGUI(ZString(key))) return own(module, parent);
    return ZModulePanel::Build(module, parent);
  };
}

} // namespace

void ZAudioPluginModular::RegisterCatalogue() {
  for (const auto& pair : kModuleAliases) ModuleAliases().Set(ZString(pair[0]), ZString(pair[1]));
  for (const auto& pair : kBandModuleAliases) BandModuleAliases().Set(ZString(pair[0]), ZString(pair[1]));
  for (const CatalogueRow& row : kCatalogue) {
    const char* id = *row.name ? row.name : row.shortName;
    const char* key = row.constructor ? row.constructor : id;
    auto entry = std::make_unique<ZModuleInfo>(ZString(row.shortName), ZString(row.name), ZString(row.longName),
                                               ZString(row.category),
                                               MakeFactory(id, key, row.hostedFlag, IsNestedForm()), row.inputs,
                                               row.outputs, false);
    entry->gui = MakeGUI(key);
    AddCatalogueEntry(std::move(entry));
  }
}
