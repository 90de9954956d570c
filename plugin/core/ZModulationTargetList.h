// ZModulationTargetList.h
//
// The target links of a multiparameter list or modulator: each link stores its target's
// full parameter name and the table index that name resolved to in the owner plug-in's
// table. After the table was rebuilt the links are looked up again (ResolveTargets): an
// empty name means no target (index 0, not a target of anything); an old name is
// translated (ZAudioPluginBase::FindParameterByName); a name that matches nothing drops
// its link and leaves a line "name   >>>>   (removed)" in the translation log.
//
//   ZModulationTargetList targets(plugin);
//   targets.Add("Delay - Time");
//   targets.ResolveTargets();                  // after every rebuild of the table
//   targets.HasTarget(&delayTime);             // true
//
// Threads: the loading or table-building thread. Every walk takes the owner's table lock
// and then the list lock, waiting; missing-name warnings wait until both are released.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZCriticalSection.h"

#include <cstdint>
#include <vector>

class ZAudioPluginBase;
class ZParameterBase;

class ZModulationTargetList {
public:
  struct Target {
    ZString parameterName;
    int32_t index = 0;
    int32_t extra = 0;  // cleared with an empty name
  };

  explicit ZModulationTargetList(ZAudioPluginBase& owner) : owner_(owner) {}

  // Appends a link to `parameterName`, unresolved (index 0).
  void Add(const ZString& parameterName);
  int32_t Count() const;
  // A copy of link i; an empty link outside the list.
  Target Get(int32_t i) const;

  // Looks every link up again in table order; see the file comment.
  void ResolveTargets();
  // True when `parameter` is the table entry of a link with a name.
  bool HasTarget(const ZParameterBase* parameter) const;

  // The index a controller's stored name resolves to: -1 for an empty name or one that
  // matches nothing.
  static int32_t ResolveName(ZAudioPluginBase& owner, const ZString& parameterName);

private:
  ZAudioPluginBase& owner_;
  mutable ZCriticalSection lock_;
  std::vector<Target> targets_;
};
