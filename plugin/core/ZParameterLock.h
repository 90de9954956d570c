// ZParameterLock.h
//
// The parameter lock list of a plug-in: the parameters the user keeps out of preset and
// state loads. It is a parameter list (ZParameterList) whose links name the locked
// parameters (by full name, bound to a table index when the list is loaded or the table
// rebuilt); each link's Value keeps the locked parameter's value, limited to Value's
// range. While the lock is enabled, a load wrapped in Capture and Restore leaves the
// locked parameters at their values from before the load; nested wraps act only at the
// outermost level. The list and its Enabled switch travel with the plug-in's full state
// (element "ParamLock") but not with presets, which only re-bind the links.
//
//   ZParameterLock lock(plugin);
//   lock.AddTarget("Delay - Time");
//   lock.SetEnabled(true);
//   lock.Capture();                     // before the state is loaded
//   plugin.Store(loadContext);
//   lock.Restore();                     // "Delay - Time" is back at its old value
//
// Threads: the operations run on the thread that stores the plug-in (host or GUI), which
// holds the plug-in's locks around a load. Every walk of the links takes the list lock,
// waiting; names are looked up with it released. Everything here may allocate.
#pragma once

#include "plugin/modulation/ZParameterList.h"

#include <atomic>
#include <cstdint>
#include <functional>

class ZAudioPluginBase;
class ZTargetParameter;
struct ZXMLStoreContext;

class ZParameterLock : public ZParameterList {
public:
  // An empty, disabled list of `plugin`'s parameters.
  explicit ZParameterLock(ZAudioPluginBase& plugin);
  ~ZParameterLock() override;

  // Run after LoadPreset has read a list (also after a failed read): the plug-in forgets
  // its current preset name and announces the change.
  void SetListLoadedHandler(std::function<void()> handler);

  bool IsEnabled() const { return enabled_.load(std::memory_order_acquire); }
  void SetEnabled(bool on) { enabled_.store(on, std::memory_order_release); }
  // The Enabled switch as the outermost Capture found it.
  bool IsActive() const;
  // Captures not yet matched by a Restore.
  int32_t GetNestingCount() const;
  // While set the list is neither updated nor processed; every load clears it.
  bool IsSuspended() const { return UpdatesSuspended.load(std::memory_order_acquire) != 0; }
  void SetSuspended(bool on) { UpdatesSuspended.store(on ? 1 : 0, std::memory_order_release); }
  // A mark of the list kind; cleared by Clear and by a state load.
  bool GetExtraFlag() const { return extraFlag_.load(std::memory_order_acquire); }
  void SetExtraFlag(bool on) { extraFlag_.store(on, std::memory_order_release); }

  int32_t GetEntryCount() const;
  // Link i, or null outside the list. The caller holds the list lock.
  ZTargetParameter* GetEntry(int32_t i) { return GetLink(i); }
  // Appends a link to the parameter named `parameterName`, bound to it.
  ZTargetParameter& AddTarget(const ZString& parameterName) { return AddLink(parameterName); }
  // Deletes every link.
  void ClearTargets() { ZParameterList::Reset(); }
  // Deletes every link and clears Enabled and the extra flag.
  void Clear();
  void Reset() override { Clear(); }

  // Saves or loads the lock in the "ParamLock" element: "Enabled" (written only when on,
  // missing loads off) and one "Parameter" child per link in order. A load replaces the
  // list and Enabled together, or, when it throws, changes nothing.
  void Store(const ZXMLStoreContext& context);
  // The links alone as "Parameter" children (list presets use this too); a load clears
  // the suspended flag.
  void StoreTargets(const ZXMLStoreContext& context);
  // The plug-in element's part: loading a preset tree re-binds the links and reads
  // nothing; otherwise Store in the child "ParamLock", which is removed when left empty.
  void StoreInPluginElement(const ZXMLStoreContext& plugin);
  // Looks every link's target up again by name (after a preset load or a rebuild of the
  // parameter table); a link without a name is disabled.
  void RebindTargets() { ResolveTargets(); }

  // Around a load: Capture keeps every link's current target value (0 without a valid
  // target), limited to the range of its Value; Restore puts the values back on the
  // enabled links with a valid target, setting the processing value too when the value
  // changed. Only the outermost pair acts, and only when the lock was enabled at its
  // Capture.
  void Capture();
  void Restore();

  // Reads the links under the plug-in's parameter lock; false, the list as it was and
  // the failure reported with "LoadPreset", when the preset cannot be read. The loaded
  // handler runs either way.
  bool LoadPreset(ZXMLNode& preset, ZControl* parent) override;

private:
  std::function<void()> listLoaded_;
  std::atomic<bool> enabled_{false};
  std::atomic<bool> extraFlag_{false};
  bool active_ = false;
  int32_t nesting_ = 0;
};

// The core's other name for the lock list.
using ZParamLock = ZParameterLock;
