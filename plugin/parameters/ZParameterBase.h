// ZParameterBase.h
//
// The root of every parameter: a named, stored, notifying control of a plug-in or module
// (what a host automates, a GUI control edits, a modulator drives and the state storage
// saves). It holds the flags, the storage id, the help text, the owner group and six
// events, and gives the change notifications and the store names that every kind uses.
//
//   parameter.ImmediateChangeEvent().Subscribe(&plugin, &Plugin::OnParameter);
//   parameter.SetNormalized(0.25);            // host automation: processing number
//   parameter.GetStoreName(true, false);      // "#Gain12"
//
// SetNormalized, GetNormalized and NotifyChanged run on the audio thread (event 2's
// subscribers run there, synchronously); PostChange only queues event 1 for the GUI
// thread. Store names and texts allocate and belong to the GUI or storage path.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/string/ZTinyString.h"
#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventReceiver.h"

#include <atomic>
#include <cstdint>

class ZParameterBase;
class ZParameterGroup;
class ZParameterModulation;
class ZValueBase;
struct ZXMLStoreContext;

// The payload of a parameter's events: {queue (set when deferred), parameter, 0}.
struct ZParameterEvent {
  ZEventQueue* queue;
  ZParameterBase* parameter;
  intptr_t value;
};

// The wider payload of the sixth event, whose posted payloads each run once, oldest
// first, one per execution.
struct ZParameterEventWide {
  ZEventQueue* queue;
  ZParameterBase* parameter;
  intptr_t value;
  intptr_t extra;
};

class ZParameterBase : public ZEventReceiver {
public:
  // Parameter flags.
  enum : uint32_t {
    kSubBlock = 0x1,
    kImmediate = 0x2,       // changes take effect at once (discrete kinds)
    kNotTableItem = 0x4,
    kTable = 0x8,
    kHostExposed = 0x10,
    kRegistered = 0x20,     // a plug-in's table subscribed to the parameter
    kNotifyOwner = 0x40,    // a change marks the owner group's parameters as changed
    kControlEnabled = 0x400,
    kStored = 0x8000,       // cleared for the id "~"
    kStoredInPresets = 0x10000,
    kPanelCleared = 0x20000,         // cleared by the panel set-ups; read by the editor
    kResend = 0x80000,
    kModulatable = 0x100000,
    kHasShortName = 0x200000,
    kKeepLastChar = 0x800000,        // generic store names keep the last character
    kKeepSecondLastChar = 0x1000000, // ... and the second-last
    // Left out of the host's automation list (the table's host-exposed front) whatever
    // kHostExposed says; still a table entry, so it is stored, found by name and linked.
    kHidden = 0x2000000,
    kDefaultFlags = 0x4F85D8,
  };
  // Second flags.
  enum : uint8_t {
    kControlVisible = 0x2,
    kGenericStoreNames = 0x10,  // full store names drop leading and trailing digits
    kDefaultSecondFlags = 0x5E,
  };

  ~ZParameterBase() override;
  ZParameterBase(const ZParameterBase&) = delete;
  ZParameterBase& operator=(const ZParameterBase&) = delete;

  // 1 for the value kinds, 2 integer, 3 selector, 4 switch, 7 panel; 0 here.
  virtual int32_t GetType() const { return 0; }
  // The embedded value, or null.
  virtual ZValueBase* GetValue() { return nullptr; }
  virtual ZString GetHelpText() const { return ZString(help_); }
  // Host automation: sets the processing number from a normalised position and notifies
  // (NotifyChanged). Audio thread; no allocation.
  virtual void SetNormalized(double n);
  // GUI side: sets the value from a normalised position and posts the change; true when
  // the value changed.
  virtual bool SetValueNormalized(double n);
  // A controller's first step: sets the value from a normalised position without any
  // notification; true when the stored value changed (the caller then runs
  // SetNormalized so the change is announced). False here. Audio thread; no allocation.
  virtual bool SetNormalizedQuiet(double n);
  // The position of the processing number (here GetAutomationValue).
  virtual double GetNormalized() const { return GetAutomationValue(); }
  // The position of the value number, the one reported to hosts.
  virtual double GetAutomationValue() const { return 0.0; }
  // Processing number (and previous processing number) := value number.
  virtual void SyncProcessing() {}
  // Previous processing number := value number.
  virtual void ResetPrevious() {}
  virtual double GetDefaultNormalized() const { return 0.5; }
  virtual int32_t GetItemCount() const { return 0; }
  // Limits the value number to its range.
  virtual void Clamp() {}
  virtual void Randomize() {}
  // Scales a gain kind by a linear factor; false (nothing done) for other kinds.
  virtual bool ApplyGainFactor(double factor);
  virtual ZParameterModulation* GetModulation() const { return nullptr; }
  virtual ZString GetDisplayName(bool shortName) const;
  // Whether the parameter names itself to hosts at run time (GetDynamicName) instead of
  // through its table name; false here.
  virtual bool HasDynamicName() const { return false; }
  // The run-time name, in its path form when asked; empty here.
  virtual ZString GetDynamicName(bool pathForm) const;
  virtual ZString GetText() const { return NormalizedToText(GetAutomationValue()); }
  virtual ZString NormalizedToText(double n) const;
  virtual double TextToNormalized(const ZString& text) const { return text.ToDouble(); }
  // Saves or loads the parameter (full: generic names, defaults written too).
  virtual void Store(const ZXMLStoreContext& context, bool full);

  // The attribute name the parameter is stored under: "#" + id in hash form, else
  // "parameter" + id (older states). With full set and the generic-names flag, leading
  // and trailing digits and blanks are dropped (keeping the last and second-last
  // characters as the keep flags say), so settings of band 1 apply to band 2.
  ZString GetStoreName(bool hashForm, bool full) const;

  // Marks the owner group (with kNotifyOwner) and fires event 2 at once.
  void NotifyChanged();
  // Queues event 1 on the GUI queue (one pending execution at a time); true.
  bool PostChange();
  // The audio thread's note that a shown value (a meter's) changed, without the event
  // lock; the GUI thread's tick runs event 1 for it (RunShownChange). Any thread.
  void MarkShownChange() { shownChange_.store(true, std::memory_order_release); }
  // GUI thread: event 1 at once when a shown change was marked since the last call; true
  // then.
  bool RunShownChange();
  // For code that wrote a number itself: event 4 for a registered parameter without the
  // immediate flag (the table schedules it like automation); for an immediate one (not
  // direct) SetNormalized of its value's position, so the processing number follows at
  // once; else NotifyChanged. Then event 3 when reporting and PostChange when posting.
  void Changed(bool report, bool direct, bool post);

  uint32_t GetFlags() const { return flags_; }
  void SetFlags(uint32_t flags) { flags_ = flags; }
  void SetFlag(uint32_t flag, bool on) { flags_ = on ? flags_ | flag : flags_ & ~flag; }
  bool HasFlag(uint32_t flag) const { return (flags_ & flag) != 0; }
  // Exposed to the host and not hidden: a place in the host's automation list.
  bool IsHostAutomated() const { return (flags_ & (kHostExposed | kHidden)) == kHostExposed; }
  uint8_t GetSecondFlags() const { return secondFlags_; }
  void SetSecondFlags(uint8_t flags) { secondFlags_ = flags; }
  const ZTinyString& GetId() const { return id_; }
  ZParameterGroup* GetOwner() const { return owner_; }
  void SetOwner(ZParameterGroup* owner) { owner_ = owner; }
  // The parameter's position in its owner plug-in's table; -1 before the table numbers it.
  int32_t GetTableIndex() const { return tableIndex_; }
  void SetTableIndex(int32_t index) { tableIndex_ = index; }
  // The next parameter of a ring of linked parameters (reset together), or null.
  ZParameterBase* GetLink() const { return link_; }
  void SetLink(ZParameterBase* link) { link_ = link; }
  int32_t GetOrderNumber() const { return orderNumber_; }
  void SetOrderNumber(int32_t number) { orderNumber_ = number; }

  // Event 1: deferred change, run on the GUI thread. Event 2: immediate change.
  // Event 3: edit (report to host and undo). Event 4: secondary change. Events 5 and 6
  // belong to the editor; 6 runs each posted payload once, in order.
  ZEventT<ZParameterEvent>& DeferredChangeEvent() { return deferredChange_; }
  ZEventT<ZParameterEvent>& ImmediateChangeEvent() { return immediateChange_; }
  ZEventT<ZParameterEvent>& EditEvent() { return edit_; }
  ZEventT<ZParameterEvent>& SecondaryChangeEvent() { return secondaryChange_; }
  ZEventT<ZParameterEvent>& FifthEvent() { return fifth_; }
  ZEventT<ZParameterEventWide>& OrderedEvent() { return ordered_; }

protected:
  ZParameterBase() = default;

  ZParameterEvent Payload() { return {nullptr, this, 0}; }
  // True when the parameter takes part in a store into the context's tree: it is stored,
  // and the tree is not a preset tree unless the parameter is stored in presets.
  bool TakesPartInStore(const ZXMLStoreContext& context) const;

  int32_t orderNumber_ = 0;
  int32_t tableIndex_ = -1;
  uint32_t flags_ = kDefaultFlags;
  uint8_t secondFlags_ = kDefaultSecondFlags;
  std::atomic<bool> shownChange_{false};
  ZParameterGroup* owner_ = nullptr;
  ZParameterBase* link_ = nullptr;
  ZTinyString id_;
  ZTinyString help_;

private:
  ZEventT<ZParameterEvent> deferredChange_;
  ZEventT<ZParameterEvent> immediateChange_;
  ZEventT<ZParameterEvent> edit_;
  ZEventT<ZParameterEvent> secondaryChange_;
  ZEventT<ZParameterEvent> fifth_;
  ZEventT<ZParameterEventWide> ordered_;
};
