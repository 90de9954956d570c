/*
 * Adds a button and a reusable popup menu of fixed texts to an edit field. The menu is shown
 * without waiting, so the choice comes back later through its hidden event, which leads to the
 * row's index and from there to the text. Rows are rebuilt from the stored texts at each opening,
 * which keeps row and text indices alike.
 */
#include "library/gui/controls/ZComboEdit.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZComboEditMenu.h"
#include "library/gui/controls/ZControlEvents.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

namespace {

constexpr int32_t kUp = 38, kDown = 40;
constexpr int32_t kDownTriangle = 11;

} // namespace

ZComboEdit::ZComboEdit(ZControl* parentControl, const ZString& controlId, const ZString& text)
    : ZEdit(parentControl, controlId, text, true) {
  menuButton = new ZButton(this, ZString("Menu"), ZContentRef("", kDownTriangle, 0));
  menuButton->controlType = 1;
  menuButton->SetFlag(kFlagTabStop, false);
  menuButton->clickEvent.Subscribe(this, &ZComboEdit::OnMenuButton);
  auto* side = new ZSideLayout(this, ZSideLayout::kRight);
  side->Add(menuButton);
  // Must be set before the menu's hidden event can arrive, since the receiver calls through this
  // pointer unchecked.
  receiver_.owner = this;
}

ZComboEdit::~ZComboEdit() {
  delete menu;
  menu = nullptr;
}

// A menu already open keeps its old rows; the new texts appear at the next ShowMenu.
void ZComboEdit::SetItems(const ZStringArray& texts) { items_ = texts; }

void ZComboEdit::OpenMenu(ZComboEditMenu& shown) { shown.Show(); }

void ZComboEdit::ShowMenu() {
  // Made and subscribed once, so repeated openings do not add further subscriptions and one
  // closing is reported once.
  if (!menu) {
    menu = new ZComboEditMenu(this);
    menu->hiddenEvent.Subscribe(&receiver_, &Receiver::OnHidden);
  }
  menu->ClearRows();
  for (int32_t i = 0; i < items_.Count(); ++i) menu->AddRow(new ZPopupRow(items_[i]));
  // Clears the previous choice; otherwise closing this menu without choosing would take the old
  // one again.
  menu->chosenRow = nullptr;
  menu->chosenValue = -1;
  OpenMenu(*menu);
}

void ZComboEdit::OnMenuClosed() {
  if (!menu || menu->GetChosenCommand() < 0 || !menu->chosenRow) return;
  for (int32_t i = 0; i < menu->RowCount(); ++i)
    if (menu->GetRow(i) == menu->chosenRow) {
      // Cleared before the choice is handed on, so a further closing notice finds no row and does
      // nothing.
      menu->chosenRow = nullptr;
      OnItemChosen(i);
      return;
    }
}

// The bounds test matters when SetItems shortens the list while the menu is open: index 2 against
// a single remaining text is ignored.
void ZComboEdit::OnItemChosen(int32_t index) {
  // A choose-only field takes the choice too; the owner reads the text when it needs it.
  if (index >= 0 && index < items_.Count()) SetText(items_[index]);
}

void ZComboEdit::OnMenuButton(const ZClickEventInfo&) { ShowMenu(); }

void ZComboEdit::LoadAttributes(ZXMLNode& node) {
  ZEdit::LoadAttributes(node);
  ZXMLNode* list = node.GetOrAddSubItem(ZString("items"));
  ZStringArray texts;
  ZXMLSubItemIterator items;
  for (items.Start(list, ZString("item")); items.Next();)
    texts.Add(items.Current()->GetRequiredAttribute(ZHashedString("text")).ToString());
  // Replaces the whole list, so a node without items leaves the menu empty.
  SetItems(texts);
}

int32_t ZComboEdit::ProcessEvent(ZInputEvent& event) {
  if ((event.kind == ZInputEventKind::KeyDown || event.kind == ZInputEventKind::KeyUp) &&
      (event.key == kUp || event.key == kDown)) {
    // The menu opens on the press alone, but the release is consumed as well, so the edit sees
    // neither half of the keystroke.
    if (event.kind == ZInputEventKind::KeyDown) ShowMenu();
    return 1;
  }
  return ZEdit::ProcessEvent(event);
}

void ZComboEdit::GetHelpText(ZXMLNode& node) {
  ZEdit::GetHelpText(node);
  node.SetAttribute("controlname", ZVariant::FromString(ZString("Combo-edit")));
  node.SetAttribute("control", ZVariant::FromString(ZString(
                                   "Combo-edit control is editable like a normal editor, however you can use button "
                                   "located on the right-hand side to show a menu containing the predefined values.")));
  ZXMLNode* item = ZXMLNode::NewPooled(ZString("controlitem"));
  item->SetValue(ZVariant::FromString(ZString("<control>Up, Down or Space key</control> or a click on the button "
                                              "shows the menu.")));
  node.AppendChild(item);
}
