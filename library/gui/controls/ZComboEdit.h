// ZComboEdit.h
//
// An edit with a list of predefined texts ("comboedit"): it edits like ZEdit, and the
// button at its right (or Up and Down) opens a menu of the texts; choosing one replaces
// the edit's text, also in a read-only (choose-only) field, without a change event.
//
//   <comboedit text="48000"><items><item text="44100"/><item text="48000"/></items></comboedit>
//
// GUI thread.
#pragma once

#include "library/core/string/ZStringArray.h"
#include "library/gui/controls/ZEdit.h"

class ZButton;
class ZComboEditMenu;
struct ZClickEventInfo;

class ZComboEdit : public ZEdit {
public:
  ZComboEdit(ZControl* parent, const ZString& id, const ZString& text);
  ~ZComboEdit() override;

  // Replaces the predefined texts.
  void SetItems(const ZStringArray& texts);
  const ZStringArray& GetItems() const { return items_; }
  // Shows the menu without a modal loop; once it has closed, a chosen row's text becomes
  // the text (SetText: no change event).
  void ShowMenu();
  void OnItemChosen(int32_t index);
  // The menu has closed: its chosen row, if any, is taken.
  void OnMenuClosed();

  // The edit's attributes, then the texts of "items"/"item" ("text" required; an "items"
  // child is added to the node when it has none).
  void LoadAttributes(ZXMLNode& node) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  void GetHelpText(ZXMLNode& node) override;

  ZButton* menuButton = nullptr;
  // Made at the first showing; lives as long as the combo edit.
  ZComboEditMenu* menu = nullptr;

protected:
  // Shows the filled menu (default: ZComboEditMenu::Show, without a loop).
  virtual void OpenMenu(ZComboEditMenu& menu);

private:
  struct Receiver : ZEventReceiver {
    ZComboEdit* owner = nullptr;
    void OnHidden(const ZControlEventInfo&) { owner->OnMenuClosed(); }
  };
  void OnMenuButton(const ZClickEventInfo& info);
  ZStringArray items_;
  Receiver receiver_;
};
