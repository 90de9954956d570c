// ZProcessorBank.h
//
// A bank of processor settings of the modular engine: the base holds three numeric
// settings and the owner plug-in; the bank adds its "Enabled" switch, its one-based
// "Bank" number, a name, three channel masks, owned XML nodes and owned items, and the
// handlers of its note and controller triggers. A bank is active while the owner does not
// mute processing (and, for a bank, while it is enabled).
//
//   ZProcessorBank bank(&plugin);
//   bank.Enabled.SetOn(false);
//   bank.IsActive();                         // false
//
// Built, changed and destroyed on the thread that builds the engine; IsActive reads two
// flags and may run on any thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"
#include "plugin/parameters/ZIntValueOneBased.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZAudioPlugin;
class ZXMLNode;

// Text "1,,3" with separator ',' and fallback 7 appends 1, 7, 3: one integer per field,
// an empty field the fallback, a field read as an optional minus sign and the digits up
// to the first other character (0 when it has none; saturated to int32). A
// separator at the very end adds nothing.
void ParseIntList(const ZString& text, char16_t separator, std::vector<int32_t>& out, int32_t fallback);

class ZProcessorBankBase {
public:
  explicit ZProcessorBankBase(ZAudioPlugin* owner) : owner_(owner) {}
  // The settings in reverse order.
  virtual ~ZProcessorBankBase();
  ZProcessorBankBase(const ZProcessorBankBase&) = delete;
  ZProcessorBankBase& operator=(const ZProcessorBankBase&) = delete;

  // False while the owner's processing is muted.
  virtual bool IsActive() const;

  ZParameterNumber Settings[3];

protected:
  ZAudioPlugin* owner_;
};

// The trigger handlers of a bank, in their fixed order; the engine's note, controller and
// program triggers come first, every other one accepts.
class ZProcessorTriggers {
public:
  virtual ~ZProcessorTriggers() = default;
  virtual bool OnNoteTrigger() { return true; }
  virtual bool OnControllerTrigger() { return true; }
  virtual bool OnProgramTrigger() { return true; }
  virtual bool OnTrigger4() { return true; }
  virtual bool OnTrigger5() { return true; }
  virtual bool OnTrigger6() { return true; }
  virtual bool OnTrigger7() { return true; }
  virtual bool OnTrigger8() { return true; }
  virtual bool OnTrigger9() { return true; }
  virtual bool OnTrigger10() { return true; }
};

class ZProcessorBank : public ZProcessorBankBase, public ZProcessorTriggers {
public:
  // One polymorphic item owned by the bank.
  class Item {
  public:
    virtual ~Item() = default;
  };

  explicit ZProcessorBank(ZAudioPlugin* owner);
  // Name, XML nodes (back to the node pool), "Bank", the second text, the channel masks
  // and the items, then the base.
  ~ZProcessorBank() override;

  // Enabled and the owner's processing not muted.
  bool IsActive() const override;

  ZParameterSwitch Enabled;
  ZParameterIntOneBased Bank;
  ZString Name;
  ZString Text;
  // Up to six masks live inside each array.
  ZInlineArray<uint32_t, 6, ZArrayHeap::kAligned> ChannelMasks[3];
  std::vector<ZXMLNode*> Nodes;
  std::vector<std::unique_ptr<Item>> Items;
};

// A hub and its members reach each other: registering appends the member to the hub's
// list and the hub to the member's.
class ZRegistrationHub {
public:
  class Member {
  public:
    std::vector<ZRegistrationHub*> Hubs;
  };
  void Register(Member& member) {
    Members.push_back(&member);
    member.Hubs.push_back(this);
  }
  std::vector<Member*> Members;
};
