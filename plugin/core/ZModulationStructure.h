// ZModulationStructure.h
//
// What the plug-in core asks of each structure that drives parameters it addresses by
// table index but stores by name: multiparameter lists, modulators, the parameter lock
// list, MIDI and note controllers, and the arpeggiator's parameters. The plug-in keeps
// them in lists by kind (ZAudioPlugin::ModulationSources) and runs its bookkeeping over
// them: listing their parameters when the table is built, looking their targets up again
// after it was rebuilt, and telling whether a parameter is a target of any of them.
//
//   class Follower : public ZModulationStructure {
//     void ResolveTargets() override { targets.ResolveTargets(); }
//     bool HasTarget(const ZParameterBase* p) override { return targets.HasTarget(p); }
//     ZModulationTargetList targets{plugin};
//   };
//   plugin.ModulationSources(ZAudioPlugin::kModulators).Append(&follower);
//
// The operations run on the thread that builds the plug-in's table or loads its state;
// they may allocate and take the structure's own lock.
#pragma once

#include <cstdint>

class ZAudioPlugin;
class ZParameterBase;
class ZString;

class ZModulationStructure {
public:
  virtual ~ZModulationStructure() = default;

  // Looks every target up again by its stored name in its owner's table.
  virtual void ResolveTargets() = 0;
  // True when `parameter` is the parameter at one of the resolved targets.
  virtual bool HasTarget(const ZParameterBase* parameter) = 0;
  // Adds the structure's own parameters to `plugin`'s table, in `group` (when the
  // structure takes one) with the order number `order`. Nothing here.
  virtual void AddParameters(ZAudioPlugin& plugin, const ZString& group, int32_t order) {
    (void)plugin, (void)group, (void)order;
  }
  // Creates or drops the extra per-target parameters its settings call for; true when
  // any changed. Nothing here.
  virtual bool RefreshParameters() { return false; }
  // A multiparameter list's own parameter (a host imports it in place of the module's
  // table), or null.
  virtual ZParameterBase* GetOwnParameter() { return nullptr; }
  // Offers the multiparameter list's parameter to the host. Nothing here.
  virtual void ExposeToHost() {}
  // A multiparameter recomputes its value and applies it to its targets (an engine's
  // bank switch asks for it); true when it ran. Nothing here.
  virtual bool UpdateTargets(bool /*notify*/, bool /*force*/) { return false; }
  // Whether a multiparameter's "ControlsMPs" setting is on. False here.
  virtual bool ControlsMultiParameters() const { return false; }
};
