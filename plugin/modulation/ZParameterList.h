// ZParameterList.h
//
// The base of every object that drives plug-in parameters through target links
// (ZTargetParameter): multiparameters, modulators and the parameter lock list. It owns
// the links in list order, the list lock that guards them, a change event and, on
// request (ParameterRangesEnabled, or the process-wide configuration option "ACM"), 24
// exposed link parameters: Value, MaxValue and Range of the first eight links as
// parameters a host can automate ("Parameter 1 Value" ... "Parameter 8 Range").
//
//   ZParameterList list(&plugin, ZParameterList::kModulatorList);
//   list.AddLink("Delay - Time");
//   list.ParameterRangesEnabled = true;
//   list.RebuildLinks();                      // true: the 24 proxies exist
//   { ZScopedLock hold(list.GetListLock()); list.ApplyValue(0.7); }
//
// Threads: loading, saving, rebuilding and resolving run on the host's, GUI or loading
// thread and allocate; a load reads the links apart and swaps them in under the list lock,
// so a failed load keeps the previous links. ApplyValue runs on the audio thread with the
// list lock held by the caller and never allocates.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventReceiver.h"
#include "library/io/xml/ZPresetObject.h"
#include "plugin/core/ZModulationStructure.h"
#include "plugin/modulation/ZParameterLink.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class ZAudioPlugin;
class ZAudioPluginBase;
class ZOnOffParameter;
class ZParameterList;
class ZTargetParameter;
struct ZXMLStoreContext;

// The payload of a list's change event.
struct ZParameterListEvent {
  ZParameterList* list;
};

class ZParameterList : public ZPresetObject, public ZModulationStructure, public ZEventReceiver {
public:
  // How the list stores its links (StoreTargetList).
  enum ListKind : int32_t {
    kMultiParameterList = 0,  // with the bank values
    kModulatorList,           // with the value backup
    kLockList,                // the link's own keys
  };
  static constexpr int32_t kExposedLinks = 8;
  static constexpr int32_t kExposedCount = kExposedLinks * ZParameterLink::kParts;
  // Order number of the exposed parameters of links 5 to 8.
  static constexpr int32_t kLateOrder = 120000;

  // An empty list of `owner`'s parameters; the exposed block follows the options at once.
  // With `sharedLock` the list's lock is that one (the lists of a set share it), else its
  // own.
  ZParameterList(ZAudioPluginBase* owner, ListKind kind, ZCriticalSection* sharedLock = nullptr);
  ~ZParameterList() override;
  ZParameterList(const ZParameterList&) = delete;
  ZParameterList& operator=(const ZParameterList&) = delete;

  ZAudioPluginBase* GetOwner() const { return owner_; }
  ListKind GetKind() const { return kind_; }
  ZCriticalSection& GetListLock() { return listLock_; }
  ZEventT<ZParameterListEvent>& ChangeEvent() { return changed_; }

  // Links, under the list lock for anything but a quick count.
  int32_t GetLinkCount() const { return int32_t(links_.size()); }
  // Link i (0-based), or null outside the list. The caller holds the list lock.
  ZTargetParameter* GetLink(int32_t i) const;
  // Appends a link to the parameter named `parameterName`, resolved and bound.
  ZTargetParameter& AddLink(const ZString& parameterName);
  // Deletes link i; nothing outside the list.
  void RemoveLink(int32_t i);

  // Deletes every link.
  virtual void Reset();
  // Deletes every link under the list lock, then raises the change event once (for the
  // owner's refresh), the lock released.
  void ClearTargets();
  // Under the list lock: every link gets the owner and the list lock.
  virtual void BindLinks();
  // Creates the exposed block when wanted (ParameterRangesEnabled or "ACM") and missing,
  // deletes it when unwanted; true when it did either.
  virtual bool RebuildLinks();
  // Proxy (index 0..7, part) of the exposed block, or null without one.
  ZParameterLinkTarget* GetExposedParameter(int32_t index, int32_t part) const;
  // With ranges on and the exposed block present: ranges off unless a modulation source
  // of the root plug-in controls one of the 24 exposed parameters (asked in table order,
  // up to the first controlled one). The next RebuildLinks then drops the block.
  virtual void ReleaseUnusedLinks();
  bool HasExposedParameters() const { return exposed_ != nullptr; }

  // Saves the links as "Parameter" children (none for an empty list) or loads them: every
  // "Parameter" child in document order becomes a link, other children are skipped, and
  // the new links replace the old ones as a whole, or not at all when reading throws.
  void StoreTargets(const ZXMLStoreContext& context);
  // The same for children named `element`, each link stored by the list's kind.
  void StoreTargetList(const ZXMLStoreContext& context, const ZString& element);

  // A modulator's list preset in its element: the child "ParameterListPreset" with
  // "Enabled" (the switch's state, written only when on, missing loads off, set without
  // notification; no switch counts as off) and the links; the child is removed when it
  // is left empty. A failed load keeps links and switch.
  void StoreListPreset(const ZXMLStoreContext& context, ZOnOffParameter* enabled);

  // Maps controller value v onto every enabled link's target: first the expressions'
  // reference values, then each link in order. False when a link's expression lock was
  // busy (that link kept its target; the caller may repeat). Caller holds the list lock.
  bool ApplyValue(double v);
  // Fills the reference values of every enabled link's expression: pN the automation
  // value of link N's target, mpN the value of multiparameter N (0 outside). Caller holds
  // the list lock; links whose expression lock is busy are left out.
  void FillReferences();

  // ZModulationStructure.
  void ResolveTargets() override;
  bool HasTarget(const ZParameterBase* parameter) override;
  // The exposed parameters enter `plugin`'s table under `group`.
  void AddParameters(ZAudioPlugin& plugin, const ZString& group, int32_t order) override;
  bool RefreshParameters() override { return RebuildLinks(); }

  // List presets: the links as "Parameter" children of the preset element.
  bool SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name) override;
  // Loads the links under the plug-in's parameter lock; false (the links unchanged, the
  // failure reported with "LoadPreset") when the preset cannot be read. The replacement
  // log is offered either way.
  bool LoadPreset(ZXMLNode& preset, ZControl* parent) override;

  // The user's request for the exposed parameters ("ParameterRangesEnabled").
  std::atomic<bool> ParameterRangesEnabled{false};
  // While non-zero a multiparameter skips its target updates.
  std::atomic<uint8_t> UpdatesSuspended{0};

protected:
  using LinkArray = std::vector<std::unique_ptr<ZTargetParameter>>;
  // Reads the `element` children into new links, without the list lock.
  LinkArray ReadLinks(const ZXMLStoreContext& context, const ZString& element);
  // Stores one link by the list's kind.
  virtual void StoreLink(ZTargetParameter& link, const ZXMLStoreContext& context);
  // Called by LinksChanged, last (under the list lock).
  virtual void LinksReplaced() {}
  // Takes `links` in place of the current ones under the list lock, then BindLinks.
  void ReplaceLinks(LinkArray& links);
  // Loads the `element` children into the current links, one each in order, under the
  // table and list locks, when a load cannot fail part way and gives what new links
  // would: as many children as links, none with a "Shape" element (the only part of a
  // link's load that can refuse its data), every link's shape plain. False, nothing
  // touched, otherwise.
  bool LoadLinksInPlace(const ZXMLStoreContext& context, const ZString& element);

  ListKind kind_;
  ZCriticalSection ownLock_;
  // After every change of links_, under the list lock: the count, room for the mapping
  // of every link (allocates), and the settings stamp, so the mapping is built again.
  void LinksChanged();
  // Asks the memory for the two lines ApplyValue reads of the list itself (a caller
  // walking many lists does it for the next one).
  void PrefetchWalkState() const {
    __builtin_prefetch(&owner_);
    __builtin_prefetch(reinterpret_cast<const char*>(&owner_) + 64);
  }

private:
  // ApplyValue's mapping, worked out ahead and kept under the list lock: one entry per
  // enabled link in list order (a link without a target is left out), two to a cache
  // line, so a walk reads its list's entries and nothing of the links (each link is a
  // large object on pages of its own). Built again when the link settings' stamp (which
  // the links' range numbers move as well: they are watched numbers) or the parameter
  // table's stamp moved since.
  struct alignas(32) MappedLink {
    ZParameterBase* target;  // null: the link's own Apply (shape or expression)
    double offset, slope;    // the range step's line
    int32_t slot;            // which value of the block's spreads the line reads
    int32_t link;            // the link's position in the list
  };
  // The spread slot that reads 0 (a range mode that keeps Value).
  static constexpr int32_t kZeroSpread = 8;
  // Builds the mapping for the two stamps. Audio thread allowed: no allocation.
  void MapLinks(uint64_t settings, uint32_t table);
  // ApplyValue without the mapping, each link read as it stands.
  bool ApplyLinkByLink(double v, uint32_t table);

  ZEventT<ZParameterListEvent> changed_;
  std::unique_ptr<ZParameterLinkTarget[]> exposed_;
  // The owner as a full plug-in (for multiparameter references), or null.
  ZAudioPlugin* plugin_ = nullptr;

  // What the per-block walk reads of the list, last and on two lines of their own (a
  // derived list's runtime fields follow): the list objects are large and many.
protected:
  alignas(64) ZAudioPluginBase* owner_;
  LinkArray links_;
  // The list lock: ownLock_ or the set's shared one.
  ZCriticalSection& listLock_;
  // links_.size(), written under the list lock wherever links_ changes: a count that
  // threads without the lock may read.
  std::atomic<int32_t> linkCount_{0};

private:
  std::vector<MappedLink> mapped_;
  size_t mappedCount_ = 0;
  uint64_t mappedSettings_ = 0;
  uint32_t mappedTable_ = 0;
  // Some link has its expression switched on: the walk fills the references first.
  bool mappedExpressions_ = false;
};
