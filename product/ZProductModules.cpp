#include "product/ZProductModules.h"

#include "modules/analyzer/ZAnalyzerPlugin.h"
#include "modules/delay/ZDelay.h"
#include "modules/delay/ZMultiBandDelay.h"
#include "modules/dynamics/ZDynamicsModules.h"
#include "modules/modulation/ZModulationModules.h"
#include "modules/reverb/ZReverbModules.h"
#include "modules/rotary/ZRotaryModules.h"
#include "modules/utility/ZUtilityModules.h"
#include "plugin/engine/ZModuleConstructors.h"
#include "product/ZUnavailableModule.h"

#include <mutex>

namespace {

// The catalogue ids made by a module of their own (the "Ex" entries share the constructor
// of their base id; the nested engines are the engine's), with their input bus counts.
struct Entry {
  const char* id;
  int32_t inputs;
};
constexpr Entry kModuleIds[] = {
    {"Dynamics", 2}, {"DynamicsMB", 2}, {"Chorus", 1},    {"ChorusMB", 2},  {"Flanger", 1},   {"FlangerMB", 2},
    {"Phaser", 1},   {"PhaserMB", 2},   {"Rotary", 1},    {"Delay", 1},     {"DelayMB", 2},   {"Reverb", 1},
    {"LR to MS", 1}, {"MS to LR", 2},   {"LR to L&R", 1}, {"L&R to LR", 2}, {"Crossover", 1}, {"Mixer", 2},
    {"Ratio", 2},    {"RatioMB", 2},    {"Analyzer", 1},  {"VolPan", 1},
};

std::vector<ZString>& StandIns() {
  static std::vector<ZString> ids;
  return ids;
}

} // namespace

void ZProductModules::Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    ZAnalyzerPlugin::RegisterModule();
    ZDelay::RegisterModule();
    ZMultiBandDelay::RegisterModule();
    ZUtilityModules::Register();
    ZDynamicsModules::Register();
    ZModulationModules::Register();
    ZReverbModules::Register();
    ZRotaryModules::Register();
    for (const Entry& entry : kModuleIds) {
      const ZString id(entry.id);
      if (ZModuleConstructors::Find(id)) continue;
      ZModuleConstructors::Register(id, ZUnavailableModule::Factory(id, entry.inputs));
      StandIns().push_back(id);
    }
  });
}

std::vector<ZString> ZProductModules::StandInIds() {
  Register();
  // Returned as a copy. The list changes only inside the call_once, so reading it after Register
  // needs no lock.
  return StandIns();
}
