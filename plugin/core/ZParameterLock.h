// ZParameterLock.h
//
// The parameter lock list of a plug-in: the parameters the user keeps out of preset and
// state loads. Each entry names one parameter (by its full name, bound to a table index
// when the list is loaded or the table rebuilt). While the lock is enabled, a load
// wrapped in Capture and Restore leaves the locked parameters at their values from
// before the load, limited to each entry's range; nested wraps act only at the outermost
// level. The list and its Enabled switch travel with the plug-in's full state (element
// "ParamLock") but not with presets, which only re-bind the entries.
//
//   ZParameterLock lock(plugin);
//   lock.AddTarget("Delay - Time");
//   lock.SetEnabled(true);
//   lock.Capture();                     // before the state is loaded
//   plugin.Store(loadContext);
//   lock.Restore();                     // "Delay - Time" is back at its old value
//
// Threads: the operations run on the thread that stores the plug-in (host or GUI), which
// holds the plug-in's locks around a load. Every walk of the entries takes the list lock,
// waiting; names are looked up with it released. Everything here may allocate.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/io/xml/ZPresetObject.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ZAudioPluginBase;
class ZParameterBase;
struct ZXMLStoreContext;

class ZParameterLock : public ZPresetObject {
public:
  // Looks a stored parameter name up: its table index, -1 when nothing matches.
  using NameResolver = std::function<int32_t(const ZString& name)>;

  // One locked parameter. Its stored form is that of every target link of a parameter
  // list, so lists can be exchanged; the lock uses the name, the switch, the table index
  // and the own value with its limits.
  struct Entry {
    bool enabled = true;           // "ParameterEnabled": Restore skips an entry without it
    ZString parameterName;         // "ParameterName": the target's full name
    ZString name;                  // "Name": the entry's own label
    int32_t targetIndex = 0;       // table index; outside the table: no target
    double value = 0.0;            // "Value": the kept normalised value
    bool valueChanged = false;
    double lowerLimit = 0.0;       // the range the kept value is limited to
    double upperLimit = 1.0;
    double maxValue = 1.0;         // "MaxValue", "Range", "FullRange", "Invert",
    double range = 1.0;            // "UseFirstRange" and the expression keys: the
    int32_t rangeMode = 4;         // link's mapping settings, kept for the stored form
    bool invert = false;
    bool useFirstRange = false;
    bool expressionEnabled = false;
    bool expressionPostProcess = false;
    ZString expression = "x";

    // Saves or loads the entry in the context's element. Loading binds it through
    // `resolve`; an empty name disables it (table index 0) and reads nothing further.
    // Loaded values outside 0..1 (or not numbers) are limited (or take the default).
    void Store(const ZXMLStoreContext& context, const NameResolver& resolve);
  };

  // An empty, disabled list of `plugin`'s parameters. Names resolve by exact full name in
  // the plug-in's table until SetNameResolver installs the plug-in's own lookup.
  explicit ZParameterLock(ZAudioPluginBase& plugin);
  ~ZParameterLock() override;
  ZParameterLock(const ZParameterLock&) = delete;
  ZParameterLock& operator=(const ZParameterLock&) = delete;

  void SetNameResolver(NameResolver resolve);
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
  bool IsSuspended() const { return suspended_.load(std::memory_order_acquire); }
  void SetSuspended(bool on) { suspended_.store(on, std::memory_order_release); }
  // A mark of the list kind; cleared by Clear and by a state load.
  bool GetExtraFlag() const { return extraFlag_.load(std::memory_order_acquire); }
  void SetExtraFlag(bool on) { extraFlag_.store(on, std::memory_order_release); }

  // The list lock; hold it while reading entries through GetEntry.
  ZCriticalSection& GetListLock() { return lock_; }
  int32_t GetEntryCount() const;
  // Entry i, or null outside the list. The caller holds the list lock.
  Entry* GetEntry(int32_t i);
  // Appends an entry for the parameter named `parameterName`, bound to it.
  Entry& AddTarget(const ZString& parameterName);
  // Deletes every entry.
  void ClearTargets();
  // Deletes every entry and clears Enabled and the extra flag.
  void Clear();

  // Saves or loads the lock in the "ParamLock" element: "Enabled" (written only when on,
  // missing loads off) and one "Parameter" child per entry in order. A load replaces the
  // list and Enabled together, or, when it throws, changes nothing.
  void Store(const ZXMLStoreContext& context);
  // The entries alone as "Parameter" children (list presets use this too).
  void StoreTargets(const ZXMLStoreContext& context);
  // The plug-in element's part: loading a preset tree re-binds the entries and reads
  // nothing; otherwise Store in the child "ParamLock", which is removed when left empty.
  void StoreInPluginElement(const ZXMLStoreContext& plugin);
  // Looks every entry's target up again by name (after a preset load or a rebuild of the
  // parameter table); an entry without a name is disabled.
  void RebindTargets();

  // Around a load: Capture keeps every entry's current target value (0 without a valid
  // target), limited to its range; Restore puts the values back on the enabled entries
  // with a valid target, setting the processing value too when the value changed. Only
  // the outermost pair acts, and only when the lock was enabled at its Capture.
  void Capture();
  void Restore();

  // List presets: the entries as "Parameter" children of the preset element.
  bool SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name) override;
  // Reads the entries under the plug-in's parameter lock; a failure leaves the list as it
  // was (anything but a ZException is reported with "LoadPreset"). Always true.
  bool LoadPreset(ZXMLNode& preset, ZControl* parent) override;

private:
  using EntryList = std::vector<std::unique_ptr<Entry>>;

  // Reads the "Parameter" children into a new list, without the list lock.
  EntryList LoadEntries(const ZXMLStoreContext& context) const;
  // The parameter at a table index, or null outside the table.
  ZParameterBase* Target(int32_t index) const;

  ZAudioPluginBase& plugin_;
  mutable ZCriticalSection lock_;
  EntryList entries_;
  NameResolver resolve_;
  std::function<void()> listLoaded_;
  std::atomic<bool> enabled_{false};
  std::atomic<bool> suspended_{false};
  std::atomic<bool> extraFlag_{false};
  bool active_ = false;
  int32_t nesting_ = 0;
};
