/*
 * Makes the rows of a popup list: the constructors turn text and icon into mark-up, wrap it in the
 * content that GetContent hands to the list, and Fire queues the event for a chosen row. The
 * content member is declared before markup_, so it is assigned in the constructor bodies, where
 * the mark-up already exists.
 */
#include "library/gui/controls/ZPopupRow.h"

#include "library/core/string/ZFormatter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZPopupList.h"
#include "library/gui/controls/ZPopupRowMarkup.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/graphics/ZStandardIcons.h"
#include "library/io/xml/ZXMLEntityTable.h"

namespace {

// Rows show their mark-up (icon cell, bold title, description); the plain form of the
// title and icon stays for builds without the rich-text document.
constexpr bool kRowsShowMarkup = true;

ZContentRef RowContent(const ZString& title, const ZString& markup, int32_t icon) {
  ZContentRef c;
  if (kRowsShowMarkup) {
    c.MakePrivate()->SetMarkup(markup);
    return c;
  }
  c.FromText(title, ZContentRef::kSingleLine | ZContentRef::kVCenter);
  // The range test guards the icon table: -1 and indices from kCount up leave the row without a
  // picture.
  if (icon >= 0 && icon < ZStandardIcons::kCount) {
    ZContent* content = c.MakePrivate();
    content->SetIcon(icon);
    content->ImagePosition = ZContent::kImageLeft;
  }
  return c;
}

} // namespace

ZPopupRow::ZPopupRow(const ZString& title, const ZString& description, int32_t icon, int32_t commandValue)
    : command(commandValue), markup_(MakeMarkup(title, description, icon)) {
  content = RowContent(title, markup_, icon);
}

// Any non-zero flag makes the text bold.
ZPopupRow::ZPopupRow(const ZString& text, int32_t icon, int32_t commandValue, uint8_t flag)
    : command(commandValue), markup_(FormatPopupRowMarkup(text, icon, flag != 0)) {
  content = RowContent(text, markup_, icon);
}

// The content is the plain single-line text; the mark-up is kept beside it for GetMarkup.
ZPopupRow::ZPopupRow(const ZString& text) : markup_(FormatPopupRowMarkup(text, kNoIcon, false)) {
  content.FromText(text, ZContentRef::kSingleLine | ZContentRef::kVCenter);
}

// The mark-up stays empty here and the command stays 0.
ZPopupRow::ZPopupRow(const ZContentRef& shown) : content(shown) {}

ZPopupRow::~ZPopupRow() {
  // Queued events carry a pointer to this row, so they are withdrawn before it goes away.
  firedEvent.CancelPending();
  if (ownsSubmenu) delete submenu;
}

ZString ZPopupRow::MakeMarkup(const ZString& title, const ZString& description, int32_t icon) {
  ZString image;
  if (icon >= 0 && icon < ZStandardIcons::kCount) {
    image = ZString("<img icon=");
    image.Append(ZStandardIcons::Names()[icon]);
    image.Append(" align=center valign=center>");
  }
  return Format(ZString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
                        "padding=3><center>{0}</center></td><td valign=center autosize=1><left><b>{1}</b><p><alpha "
                        "value=128>{2}</td></tr>"))
      .Arg(image)
      .Arg(EncodeXMLEntities(title))
      .Arg(description)
      .GetResult();
}

ZPopupRow* ZPopupRow::MakeSeparator() {
  // The empty text leaves nothing to show as content; the rule is drawn by Paint.
  auto* row = new ZPopupRow(ZString());
  row->markup_ = ZString("<hline>");
  row->separator_ = true;
  row->enabled = 0;
  return row;
}

// The command is returned at once, while subscribers run later, when the GUI queue is executed.
int32_t ZPopupRow::Fire() {
  firedEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, 0});
  return command;
}

uint8_t ZPopupRow::GetState() {
  // The check state takes the low two bits and the switches are added as flags above them.
  return uint8_t((checkState & 3) | (enabled ? kEnabled : 0) | (switchA ? kMarked : 0) | (switchB ? kSwitchB : 0) |
                 (switchC ? kCheckable : 0));
}

ZContentRef ZPopupRow::GetContent(ZControl*, uint8_t) { return content; }

bool ZPopupRow::Paint(ZControl*, ZDrawer& drawer, const ZRect& rect, uint8_t, int32_t) {
  // Returning false leaves an ordinary row's drawing to the caller.
  if (!separator_) return false;
  ZColor c = drawer.GetStdColor(0);
  // The rule is drawn at a third of the text colour's alpha, for example 85 for 255.
  c.alpha = uint8_t(c.alpha / 3);
  int32_t y = (rect.top + rect.bottom) / 2;
  drawer.FillRectangle(rect.left + 4, y, rect.right - 4, y, c, 1);
  return true;
}

void ZPopupRow::SetSubmenu(ZPopupList* menu, bool owned) {
  // Setting the same submenu again must not delete it, as the pointer is stored right after; such
  // a call changes only the ownership.
  if (ownsSubmenu && submenu != menu) delete submenu;
  submenu = menu;
  ownsSubmenu = owned;
}
