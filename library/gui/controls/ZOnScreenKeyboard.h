// ZOnScreenKeyboard.h
//
// A touch keyboard of push buttons that types into an edit by sending it the input events
// a real keyboard would: characters (with capitals at the start of a sentence) for the
// letter, number and blank keys, key down and up for BackSpace, Delete and, when editing
// several lines, Tab (as Ctrl+Tab) and Enter. A character filter limits the keys: its
// category flags choose the panels, keys it refuses are disabled.
//
//   ZOnScreenKeyboard keys(window, "Keyboard", &digitsOnly, false);
//   keys.target = &edit;                  // what the keys type into
//
// GUI thread. The target and the filter belong to the owner and must outlive the keyboard.
#pragma once

#include "library/core/string/ZString.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZControlEvents.h"
#include "library/gui/graphics/ZAlphaMask.h"

#include <cstdint>

class ZEdit;
class ZLayout;

// What the keyboard types into (an edit control): its text, its selection ends (anchor
// and caret) and its input handling.
class ZOnScreenKeyboardTarget {
public:
  virtual ~ZOnScreenKeyboardTarget() = default;
  virtual ZString GetKeyboardText() const = 0;
  virtual void GetKeyboardSelection(int32_t& anchor, int32_t& caret) const = 0;
  virtual int32_t ProcessKeyboardEvent(ZInputEvent& event) = 0;
};

// The edit's character filter: whether it takes a character, and its category flags
// (0x01 letters, 0x02 digits, 0x04 punctuation, 0x08 other; 0x10 more).
class ZOnScreenKeyboardFilter {
public:
  virtual ~ZOnScreenKeyboardFilter() = default;
  virtual bool Accepts(char16_t c) const = 0;
  virtual uint8_t GetCategoryFlags() const = 0;
};

class ZOnScreenKeyboard : public ZControl {
public:
  static constexpr uint8_t kDefaultCategories = 0x17;

  ZOnScreenKeyboard(ZControl* parent, const ZString& id, const ZOnScreenKeyboardFilter* filter, bool multiLine);
  ~ZOnScreenKeyboard() override;

  // One row of character keys in a "ButtonLine" container added to `container`'s last
  // layout, insets left and right.
  void AddButtonLine(ZControl* container, int32_t count, const char* keys, const ZOnScreenKeyboardFilter* filter,
                     int32_t left, int32_t right);
  void OnCharacterKey(const ZClickEventInfo& info);
  void OnSpecialKey(const ZClickEventInfo& info);
  // The character a key types into the target now (its case from the text before the
  // selection, or from caps lock).
  char16_t CharacterFor(char16_t key) const;
  // Types into an edit control (null: into nothing).
  void SetTargetEdit(ZEdit* edit);
  // The keyboard as a window of its own, "Keyboard", under the GUI's root and owned by the
  // edit's window: a copy "Edit" of the edit above the keys (font index 4; all the height
  // when editing several lines), the keys typing into the copy, and a "Close" button
  // below. The window is shown at its minimal size next to the edit and the copy has the
  // focus; when it closes, `edit` takes the copy's text and posts its change (nothing
  // once `edit` is gone).
  static ZOnScreenKeyboard* OpenWindow(ZEdit& edit, const ZOnScreenKeyboardFilter* filter, bool multiLine);
  int32_t ProcessEvent(ZInputEvent& event) override;
  // The copy of the window mode (null when embedded).
  ZEdit* GetWindowEdit() const { return windowEdit_; }

  uint8_t automaticCapitals = 1;
  uint8_t capsLock = 0;
  ZAlphaMask enterPicture;
  ZAlphaMask backSpacePicture;
  ZLayout* textLayout = nullptr;
  ZLayout* bottomLayout = nullptr;
  ZOnScreenKeyboardTarget* target = nullptr;

private:
  // The edit control as a keyboard target.
  class EditTarget : public ZOnScreenKeyboardTarget {
  public:
    ZString GetKeyboardText() const override;
    void GetKeyboardSelection(int32_t& anchor, int32_t& caret) const override;
    int32_t ProcessKeyboardEvent(ZInputEvent& event) override;
    ZEdit* edit = nullptr;
  };
  EditTarget editTarget_;
  void OnSourceDestroyed(const ZControlEventInfo& info);
  // Window mode: the edit that opened the window and the copy the keys type into.
  ZEdit* sourceEdit_ = nullptr;
  ZEdit* windowEdit_ = nullptr;
  ZControl* MakePanel(ZControl* parent, const char* id, int32_t ratio);
  void AddSpacer(ZLayout* layout);
  void Send(ZInputEvent& event, uint8_t extraKeys);
};
