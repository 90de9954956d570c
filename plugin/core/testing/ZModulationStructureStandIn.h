// ZModulationStructureStandIn.h
//
// Test stand-ins for the plug-in's modulation structures: a list or modulator with
// target links and, when named, one parameter of its own; and a controller with a single
// stored name that resolves to -1 when empty or unknown.
//
//   ZModulationStructureStandIn lfo(plugin, "Rate");
//   lfo.targets.Add(ZString("Delay - Time"));
//   plugin.ModulationSources(ZAudioPlugin::kModulators).Append(&lfo);
#pragma once

#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZModulationStructure.h"
#include "plugin/core/ZModulationTargetList.h"
#include "plugin/parameters/ZParameterNumber.h"

class ZModulationStructureStandIn : public ZModulationStructure {
public:
  explicit ZModulationStructureStandIn(ZAudioPluginBase& owner, const char* parameterName = nullptr)
      : targets(owner), hasParameter_(parameterName != nullptr) {
    if (!hasParameter_) return;
    ZString name;
    name.AssignAnsi(parameterName);  // a copy: the caller's text may be temporary
    parameter.Init(nullptr, name, ZString(), ZString());
  }

  void ResolveTargets() override { targets.ResolveTargets(); }
  bool HasTarget(const ZParameterBase* p) override { return targets.HasTarget(p); }
  void AddParameters(ZAudioPlugin& plugin, const ZString& group, int32_t order) override {
    if (hasParameter_) plugin.RegisterParameter(&parameter, group, order, -1, false);
  }
  bool RefreshParameters() override { return refreshed; }
  ZParameterBase* GetOwnParameter() override { return hasParameter_ ? &parameter : nullptr; }
  void ExposeToHost() override { parameter.SetFlag(ZParameterBase::kHostExposed, true); }

  ZParameterNumber parameter;
  ZModulationTargetList targets;
  bool refreshed = false;

private:
  bool hasParameter_;
};

class ZControllerStandIn : public ZModulationStructure {
public:
  ZControllerStandIn(ZAudioPluginBase& owner, const char* parameterName) : owner_(owner) {
    name.AssignAnsi(parameterName);
  }

  void ResolveTargets() override { index = ZModulationTargetList::ResolveName(owner_, name); }
  bool HasTarget(const ZParameterBase* p) override {
    return index >= 0 && owner_.ParameterTable().ParameterAt(index) == p;
  }

  ZAudioPluginBase& owner_;
  ZString name;
  int32_t index = -2;
};
