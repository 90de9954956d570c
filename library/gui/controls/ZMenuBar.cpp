/*
 * Shows a row of titles that open submenus or act as buttons. Titles are measured by LayoutItems,
 * and ItemLeft and ItemRight derive positions from those widths for painting, hit tests and popup
 * placement. ProcessEvent drives three shared values: the highlighted title, menuMode (whether
 * highlighting opens submenus) and popupOpen. A submenu is found through the highlighted index, so
 * it has to be closed before the highlight moves. Choices leave as events posted to the GUI queue.
 */
#include "library/gui/controls/ZMenuBar.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZStyledRows.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/ui/ZContent.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {
namespace K = ZInputEventKind;
constexpr int32_t kEnter = 13, kLeft = 37, kRight = 39;
constexpr int32_t kLeftMetric = 15, kRightMetric = 16, kOverlapMetric = 17;
constexpr int32_t kCursorHand = 4;
constexpr int32_t kMenuBarType = 24;
constexpr int32_t kLeftWithoutChoice = 2;
constexpr int32_t kFallbackMargin = 6;
} // namespace

ZMenuBarItem::ZMenuBarItem(const Description& d) : content(d.content), submenu(d.submenu) {
  flags = uint8_t((d.ownsSubmenu ? kOwnsSubmenu : 0) | (d.opensSubmenu ? kOpensSubmenu : 0));
  // A submenu destroyed elsewhere leaves the title without one.
  if (submenu) submenu->destroyEvent.Subscribe(this, &ZMenuBarItem::OnSubmenuDestroyed);
}

ZMenuBarItem::~ZMenuBarItem() {
  if (submenu && (flags & kOwnsSubmenu)) {
    // The member is cleared before the delete, so nothing that runs during the menu's destruction
    // can reach it through this title.
    ZMenu* menu = submenu;
    submenu = nullptr;
    delete menu;
  }
}

void ZMenuBarItem::OnSubmenuDestroyed(const ZControlEventInfo&) { submenu = nullptr; }

ZMenuBar::ZMenuBar(ZControl* parent, const ZString& id) : ZControl(parent, id) {
  controlType = kMenuBarType;
  layoutRatio.y = 0;
  SetFlag(kFlagShowsHover, true);
}

ZMenuBar::~ZMenuBar() {
  // Closing needs the highlighted item, so it comes before the items are cleared.
  CloseSubmenu();
  items.clear();
}

ZMenuBarItem* ZMenuBar::AddItem(const ZMenuBarItem::Description& description) {
  // Items are held by unique_ptr, so the returned pointer stays valid when the vector grows; it
  // ends with the bar's items.
  items.push_back(std::make_unique<ZMenuBarItem>(description));
  return items.back().get();
}

void ZMenuBar::LoadAttributes(ZXMLNode& node) {
  ZControl::LoadAttributes(node);
  ZXMLSubItemIterator items;
  for (items.Start(&node, ZString("item")); items.Next();) {
    ZXMLNode& item = *items.Current();
    ZContentRef content(ZString(), 24);
    content.MakePrivate()->LoadAttributes(item);
    ZMenu* submenu = nullptr;
    if (item.HasSubItem(ZString("item"))) {
      submenu = new ZMenu(this, ZString());
      // Until AddItem takes it, no title owns the submenu, so a failing load deletes it here and
      // passes the exception on.
      try {
        submenu->LoadAttributes(item);
      } catch (...) {
        delete submenu;
        throw;
      }
    }
    AddItem({content, submenu, submenu != nullptr, true});
  }
}

void ZMenuBar::Metrics(int32_t& left, int32_t& right, int32_t& overlap) {
  ZStyle* style = GetStyle();
  left = style ? style->GetMetric(kLeftMetric) : 0;
  right = style ? style->GetMetric(kRightMetric) : 0;
  overlap = style ? style->GetMetric(kOverlapMetric) : 0;
  // A style without title margins: a small one each side, so the titles stay apart.
  if (left < 1 && right < 1) left = right = style ? style->ScaleX(kFallbackMargin) : kFallbackMargin;
}

// Stores each title's size for the position methods. Height 0 asks for natural sizes; a real bar
// height lets lower titles with text be measured again for that height.
void ZMenuBar::LayoutItems(int32_t height) {
  ZMeasuringDrawer measuring(this);
  ZDrawer* drawer = measuring.Get();
  for (auto& item : items) {
    if (item->content.IsNull()) item->content = ZContentRef(ZString(), 0);
    if (item->content.GetReferenceCount() > 1) item->content.MakePrivate();
    const ZContent* c = item->content.Get();
    if (!c) continue;
    int32_t w = 0, h = 0;
    c->GetSize(item->content, drawer, w, h);
    if (h < height && !item->content.GetText().IsEmpty()) {
      // The larger width is kept, so fitting a title to the bar's height can widen it but not
      // narrow it.
      w = std::max(w, c->GetWidthForHeight(item->content, drawer, height));
      h = height;
    }
    item->width = w;
    item->height = h;
  }
}

int32_t ZMenuBar::ItemLeft(int32_t i) {
  int32_t l = 0, r = 0, o = 0;
  Metrics(l, r, o);
  int64_t x = clientRect.left;
  // Titles advance by width plus margins less the overlap. With left 0, widths 40 and 30, margins
  // 6 and 6 and overlap 2, title 1 starts at 50 while title 0 ends before 52.
  for (int32_t j = 0; j < i && j < GetItemCount(); ++j) x += int64_t(items[size_t(j)]->width) + l + r - o;
  // Half the int32 range leaves ItemRight room to add a width and margins.
  return int32_t(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2));
}

int32_t ZMenuBar::ItemRight(int32_t i) {
  int32_t l = 0, r = 0, o = 0;
  Metrics(l, r, o);
  return ItemLeft(i) + items[size_t(i)]->width + l + r;
}

int32_t ZMenuBar::HitTest(int32_t x, int32_t y) {
  const int32_t top = clientRect.top, bottom = std::max(clientRect.bottom, GetHeight() - 1);
  if (y < top || y > bottom) return -1;
  // Where two titles overlap the left one wins: in a bar whose cells are 0 to 51 and 50 to 91, x =
  // 50 gives title 0.
  for (int32_t i = 0; i < GetItemCount(); ++i)
    if (x >= ItemLeft(i) && x < ItemRight(i)) return i;
  return -1;
}

void ZMenuBar::GetPlasticBase(int32_t& width, int32_t& height) {
  width = height = 0;
  if (items.empty()) return;
  // height is 0 at this point, so the titles report their natural sizes. ComputeGeometry lays them
  // out again once the bar has its height.
  LayoutItems(height);
  int32_t l = 0, r = 0, o = 0;
  Metrics(l, r, o);
  int64_t w = 0;
  int32_t h = 0;
  for (auto& item : items) {
    w += int64_t(item->width) + l + r;
    h = std::max(h, item->height);
  }
  // Neighbours share an overlap, so n titles have n - 1 of them: widths 40 and 30 with margins of
  // 12 and overlap 2 give 52 + 42 - 2 = 92.
  w -= int64_t(GetItemCount() - 1) * o;
  width = int32_t(std::clamp<int64_t>(w, 0, INT32_MAX / 2));
  height = h;
}

void ZMenuBar::ComputeGeometry() {
  ZControl::ComputeGeometry();
  LayoutItems(GetHeight());
}

// An unchanged index returns early, so mouse moves within one title cause neither a repaint nor a
// change event.
void ZMenuBar::SetHighlighted(int32_t i) {
  if (i == highlighted) return;
  highlighted = i;
  Invalidate();
  PostOnChange();
}

// Works on the highlighted title; call it before SetHighlighted, or the popup of the former title
// is no longer found. With nothing open it just leaves popupOpen false.
void ZMenuBar::CloseSubmenu() {
  ZMenuBarItem* item = GetItem(highlighted);
  if (item && item->OpensSubmenu() && popupOpen) {
    ZPopupList* popup = item->submenu;
    item->submenu->CloseSubmenus();
    // The owner is cleared before hiding, so a close that the bar itself started has no owner to
    // report to.
    popup->reportOwner = nullptr;
    popup->HideWindow();
  }
  popupOpen = false;
}

void ZMenuBar::ShowSubmenu(ZMenu& menu, ZPoint screen) { menu.ShowReportingTo(this, screen); }

void ZMenuBar::OpenSubmenu(int32_t i) {
  ZMenuBarItem* item = GetItem(i);
  // Outside menu mode this does nothing, which lets the event handlers call it without checking
  // first.
  if (!menuMode || !item || !item->OpensSubmenu()) return;
  ZPoint origin;
  ZWindows* gui = ZWindows::Get();
  ZWindowSystem* service = gui ? gui->GetWindowSystem() : nullptr;
  if (service && window && window->HasNativeWindow()) {
    const ZPoint screen = service->GetCursorPos();
    const ZPoint inWindow = service->GetCursorPosInWindow(window);
    // The same cursor point in two coordinate systems gives the window's origin: (500, 300) on the
    // screen and (120, 40) in the window make (380, 260). Without a native window the origin stays
    // (0, 0).
    origin = ZPoint(screen.x - inWindow.x, screen.y - inWindow.y);
  }
  // Places the popup at the title's left edge, directly below the bar.
  ShowSubmenu(*item->submenu, ZPoint(origin.x + windowPos.x + ItemLeft(i), origin.y + windowPos.y + GetHeight()));
  popupOpen = true;
}

void ZMenuBar::PaintItem(ZControlDrawer& drawer, ZMenuBarItem& item, const ZRect& rect, uint8_t state) {
  const uint8_t saved = drawer.GetState();
  drawer.SetState(state);
  if (const ZContent* c = item.content.Get()) c->Paint(item.content, &drawer, rect, nullptr, 255);
  // The drawer is shared by the titles, so its state is put back for the next one.
  drawer.SetState(saved);
}

void ZMenuBar::Paint(ZControlDrawer& drawer) {
  if (items.empty()) return;
  int32_t l = 0, r = 0, o = 0;
  Metrics(l, r, o);
  const ZRect clip = drawer.GetClipRect();
  const auto paint = [&](int32_t i) {
    const ZRect cell(ItemLeft(i), 0, ItemRight(i) - 1, GetHeight() - 1);
    // Cells outside the area being painted are skipped; the others are clipped to their own cell,
    // and the full clip is restored afterwards.
    if (cell.Intersected(clip).IsEmpty()) return;
    drawer.SetClipRect(cell.Intersected(clip));
    ZStyledRows::MenuBarItem(this, drawer, cell, i == highlighted, items[size_t(i)]->OpensSubmenu());
    PaintItem(drawer, *items[size_t(i)], ZRect(cell.left + l, clientRect.top, cell.right - r, clientRect.bottom),
              drawer.GetState());
    drawer.SetClipRect(clip);
  };
  // The highlighted title is painted last, so it lies on top where cells overlap.
  for (int32_t i = 0; i < GetItemCount(); ++i)
    if (i != highlighted) paint(i);
  if (highlighted >= 0 && highlighted < GetItemCount()) paint(highlighted);
}

int32_t ZMenuBar::GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) {
  ZMenuBarItem* item = GetItem(HitTest(x, y));
  if (item && item->OpensSubmenu()) return kCursorHand;
  return ZControl::GetCursorAt(x, y, cursor);
}

int32_t ZMenuBar::ProcessEvent(ZInputEvent& event) {
  switch (event.kind) {
  case K::MouseLeftDown:
  case K::MouseMove: {
    const bool press = event.kind == K::MouseLeftDown;
    // The middle of the client area stands in for y, so x alone picks the title.
    const int32_t i = HitTest(event.x - windowPos.x, (clientRect.top + clientRect.bottom) / 2);
    // A press toggles menu mode. A second press on an open title therefore closes its submenu
    // below, and OpenSubmenu then does nothing.
    if (press) menuMode = !menuMode;
    ZMenuBarItem* item = GetItem(i);
    // A title without a submenu acts as a button: both events are posted, so subscribers run after
    // this handler, and menu mode ends.
    if (press && item && !item->submenu) {
      item->OnClick.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, item, 0});
      OnChoose.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, 0, nullptr, item});
      if (!(highlighted < 0 && menuMode)) {
        CloseSubmenu();
        SetHighlighted(-1);
      }
      menuMode = false;
      return 1;
    }
    // In menu mode, moving to another title closes the old submenu first and then opens the new
    // one.
    if (i != highlighted || !menuMode) {
      CloseSubmenu();
      SetHighlighted(i);
    }
    OpenSubmenu(i);
    return 1;
  }
  case K::MouseLeave:
    // The highlight outlives the mouse while the keyboard may still use it or a menu is in use.
    if (HasFocus() || menuMode) break;
    CloseSubmenu();
    SetHighlighted(-1);
    break;
  case K::KeyDown:
    if (event.key == kEnter) {
      menuMode = true;
      OpenSubmenu(highlighted);
      return 1;
    }
    if (event.key == kLeft || event.key == kRight) {
      // The ends do not wrap: with three titles, Right on 2 stays on 2. From no highlight (-1)
      // both keys lead to 0, and the inner max keeps the range valid for an empty bar.
      const int32_t j = std::clamp(highlighted + (event.key == kRight ? 1 : -1), 0, std::max(GetItemCount() - 1, 0));
      if (j != highlighted || !menuMode) {
        CloseSubmenu();
        SetHighlighted(j);
      }
      OpenSubmenu(j);
      return 1;
    }
    if (highlighted < 0) {
      SetHighlighted(0);
      OpenSubmenu(0);
    }
    break;
  case K::KeyUp:
    // The release of keys handled on KeyDown is consumed here, so the base does not see it.
    if (event.key == kEnter || event.key == kLeft || event.key == kRight) return 1;
    if (highlighted < 0) {
      SetHighlighted(0);
      OpenSubmenu(0);
    }
    break;
  case K::FocusGained:
    if (highlighted < 0) {
      // Focus needs a visible place to start from, so the first title is highlighted; its submenu
      // opens only in menu mode.
      SetHighlighted(0);
      OpenSubmenu(0);
    }
    break;
  case K::FocusLost:
    if (!(highlighted < 0 && menuMode)) {
      CloseSubmenu();
      SetHighlighted(-1);
    }
    break;
  case K::PopupClosed: {
    menuMode = false;
    auto* popup = dynamic_cast<ZMenu*>(event.otherWindow);
    // Leaving without a choice closes the submenu but keeps the title highlighted, so keyboard use
    // can go on from there.
    if (event.value == kLeftWithoutChoice || !popup) {
      CloseSubmenu();
    } else {
      // The chosen row is put into the event before the popup is closed and the highlight removed.
      OnChoose.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, 0, popup, popup->chosenRow});
      CloseSubmenu();
      SetHighlighted(-1);
    }
    // The popup has closed, so activation is asked back for the bar's window.
    if (window) window->ActivateWindow();
    return 1;
  }
  default: break;
  }
  return ZControl::ProcessEvent(event);
}
