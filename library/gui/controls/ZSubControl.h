// ZSubControl.h
//
// A light item a control carries in its sub-control list instead of a child control: a
// caption-bar button such as "Previous", "Next", "Save" or "Enable", or a list row. It
// holds what its button shows (caption, icon and three further contents, help), its
// state byte (its own, or a byte of the caller's), its flags, order and colour, and the
// events its button forwards. The style's caption bar makes one button per sub-control
// and keeps it in step; the sub-control itself never paints. Owned by the control's list
// and deleted with it.
//
//   uint8_t looping = 1;
//   auto* item = new ZSubControl({ZString("Loop"), icon, 1, ZSubControlState::Bound(&looping)});
//   item->actionEvent.Subscribe(&editor, &Editor::OnLoop);
//   control->AddSubControl(item);
//
// GUI thread.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"
#include "library/core/sync/ZEvent.h"
#include "library/gui/controls/ZTaggedData.h"
#include "library/io/ui/ZContentRef.h"

#include <cstdint>

class ZControl;
class ZSubControl;
class ZXMLNode;

// The state a description gives: a value of its own (when present) or the caller's byte.
struct ZSubControlState {
  uint8_t value = 0;
  uint8_t* bound = nullptr;
  bool present = false;
  static ZSubControlState Own(uint8_t v) { return {v, nullptr, true}; }
  static ZSubControlState Bound(uint8_t* byte) { return {0, byte, byte != nullptr}; }
};

struct ZSubControlDescription {
  ZString caption;
  ZContentRef icon;
  uint8_t toggle = 0;
  ZSubControlState state;
};

// Payload of a sub-control's events: the button that was used and the sub-control.
struct ZSubControlEventInfo {
  ZEventQueue* queue;
  ZControl* button;
  intptr_t reserved;
  ZSubControl* subControl;
};

class ZDocumentationContext;
// Payload of a sub-control's documentation event: {0, the owner control, 0, the export}.
struct ZSubControlDocumentationInfo {
  ZEventQueue* queue;
  ZControl* control;
  intptr_t reserved;
  ZDocumentationContext* context;
};

class ZSubControl : public ZEventReceiver {
public:
  // Flags A.
  static constexpr uint8_t kVisible = 0x01;
  static constexpr uint8_t kEnabled = 0x02;
  static constexpr uint8_t kEnabledWithOwner = 0x10;
  static constexpr uint8_t kToggle = 0x20;
  // Flags B.
  static constexpr uint8_t kToggledContent = 0x10;
  static constexpr uint8_t kEnableToggle = 0x40;

  ZSubControl();
  explicit ZSubControl(const ZSubControlDescription& description);
  // Destroys the third, forwarded and action events, then the attached data (owned
  // objects deleted), the texts and contents, and leaves every event it subscribed to.
  ~ZSubControl() override;
  ZSubControl(const ZSubControl&) = delete;
  ZSubControl& operator=(const ZSubControl&) = delete;

  // Brings the sub-control's effect in line with its state; nothing in the base.
  virtual void Apply() {}
  // Writes the state byte as a bool under the id when the item keeps its state; true then.
  virtual bool SaveState(ZXMLNode& node);
  // Reads it back (the current state when the attribute is missing) and marks the item
  // loaded.
  virtual void LoadState(ZXMLNode& node);

  // The bound state byte (the own one unless the description named the caller's).
  uint8_t GetState() const { return *statePointer; }
  void SetState(uint8_t value) { *statePointer = value; }
  bool HasOwnState() const { return statePointer == &state; }
  // What its button shows: visible with flags A bit 0; enabled with bit 1 unless bit 4
  // ties it to the owner's byte 8 0x02 and that is clear.
  bool ButtonVisible() const { return (flagsA & kVisible) != 0; }
  bool ButtonEnabled() const;
  // A click on its button: the state becomes present and takes the button's state, then
  // the action event runs at once and the forwarded event is queued.
  void ButtonClicked(ZControl* button, uint8_t buttonState);
  // Whether the colorize value is the sub-control's own (top byte non-zero): adding it to
  // a control keeps it; otherwise the owner's replaces it.
  bool HasOwnColorize() const { return colorize.alpha != 0; }

  // Stable sort by ascending order byte.
  static void SortByOrder(ZSubControl** items, int32_t count);

  ZContentRef icon;
  ZContentRef secondContent;
  ZContentRef thirdContent;
  ZContentRef fourthContent;
  uint8_t state = 0;
  uint8_t* statePointer = &state;
  bool statePresent = false;
  uint8_t secondState = 0;
  ZString caption;
  ZString help;
  // Listed on the owner's help page when set and the text is not empty.
  bool helpListed = true;
  ZTaggedDataTable<8> attachedData;
  ZControl* owner = nullptr;
  ZControl* shownBy = nullptr;
  ZEventT<ZSubControlEventInfo> actionEvent;
  ZEventT<ZSubControlEventInfo> forwardedEvent;
  ZEventT<ZSubControlEventInfo> thirdEvent;
  // Raised by the documentation export only (documented items, while an export runs).
  ZEventT<ZSubControlDocumentationInfo> documentationEvent;
  bool documented = true;
  int32_t firstLimit = 0;
  int32_t secondLimit = 2147483647;
  uint8_t flagsA = 0xD3;
  uint8_t flagsB = 0x01;
  uint8_t order = 0;
  ZColor colorize{0x80, 0x80, 0x80, 0};
  int32_t thirdValue = 0;
  // Caption-bar layout hints the style reads: a spacer before the button (or after it,
  // when it ends a group of items and more follow), and a plain push button instead of a
  // caption button.
  bool separatorBefore = false;
  bool groupEnd = false;
  bool plainButton = false;
  // State persistence (the owner's state node): the attribute name, and whether it is kept.
  ZString id;
  bool keepsState = false;
  bool loaded = false;
};

// The "Enable" sub-control: its state enables the target control (or, in mode 1, sets
// the target's byte 8 0x02); applied at construction and after every click.
class ZEnableSubControl : public ZSubControl {
public:
  ZEnableSubControl(ZControl* target, uint8_t* boundState, uint8_t mode);
  ZEnableSubControl(ZControl* target, uint8_t initial, uint8_t mode);
  void Apply() override;

  ZControl* target;
  uint8_t mode;

private:
  void Setup();
  void OnAction(const ZSubControlEventInfo& info);
};

// A sub-control with a number and a destroy event run at once when it goes.
struct ZSubControlDestroyInfo {
  ZEventQueue* queue;
  ZSubControl* subControl;
  intptr_t reserved;
};

class ZValuedSubControl : public ZSubControl {
public:
  using ZSubControl::ZSubControl;
  ~ZValuedSubControl() override;

  int32_t value = 0;
  ZEventT<ZSubControlDestroyInfo> destroyEvent;
};
