/*
 * Shows rows in popup windows that form a chain through openChild and parentPopup, and carries one
 * choice or cancellation back to whoever opened the first one. Showing a popup clears its links
 * and earlier choice, measures the rows and places the window, so the rows should be in place
 * beforehand. Input then opens a submenu, chooses a row or cancels. Choosing and cancelling both
 * record their outcome in the root popup and end through Finish, which closes the submenus and
 * then either ends the modal state or sends an event to the report owner.
 */
#include "library/gui/controls/ZPopupList.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZPlainLook.h"
#include "library/gui/controls/ZStyledRows.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZListItemArray.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/layout/ZOccupyBorderLayout.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/ZWindowsModule.h"

#include <algorithm>

namespace {

namespace K = ZInputEventKind;

constexpr int32_t kEnter = 0x0D, kEscape = 0x1B, kSpace = 0x20, kLeft = 0x25, kRight = 0x27;

// Gives null for a null control or one without a module. It is a free function because the
// constructor needs it for the base class, before the popup itself exists.
ZControl* RootOf(ZControl* c) {
  ZWindowsModule* module = c ? c->module : nullptr;
  return module ? module->GetRootControl() : nullptr;
}

ZWindowSystem* ServiceOf() {
  ZWindows* gui = ZWindows::Get();
  return gui ? gui->GetWindowSystem() : nullptr;
}

// Rounds up for positive values: 10 rows at 4 per column need 3 columns. A divisor of zero or less
// returns a instead of dividing.
int64_t DivideUp(int64_t a, int64_t b) { return b <= 0 ? a : (a + b - 1) / b; }

} // namespace

ZPopupList::ZPopupList(ZControl* ownerControl, const ZString& popupId)
    : ZListBox(RootOf(ownerControl), popupId), rows_(new ZListItemArray) {
  // 2.
  SetItemSource(rows_, true);
  // 4.
  ZControl* ownerWindow = ownerControl && !ownerControl->IsRootPlaceholder() ? ownerControl : nullptr;
  // The position and the 1 by 1 size are placeholders, replaced each time the popup is shown. A
  // root placeholder passed as the owner counts as no owner window.
  CreateAsWindow(ownerWindow, ZString(), false, ZPoint(0, 0), ZPoint(1, 1), false);
  // 5.
  watcher_.popup = this;
  // The watcher must know its popup before it is subscribed, because its handler uses the pointer
  // without a check.
  selectEvent.Subscribe(&watcher_, &Watcher::OnSelection);
  // With the selection following the pointer, hovering a row is enough to reach OnSelectionChanged
  // and open its submenu.
  options = uint8_t(options | kSelectOnMove | kSkipDisabled);
  scrollBar->hideWhenFull = false;
  scrollBar->SetVisible(false);
  controlType = 23;
  captionType = 0;
  SetFlag(kFlagMoveToScreenCenter, false);
  SetFlag(kFlagAutoSaveState, false);
  SetFlag(kFlagActivateOnAnyMouse, true);
  SetFlag(kFlagDeactivationEndsModal, true);
  // 6. Touch users have no pointer to click outside with: their menus get a Close row.
  if (ZGlobalGUISettings::Get().tabletMode.load()) {
    // The tablet setting is read once, here, so a popup built earlier keeps its layout when the
    // setting changes.
    closeButton = new ZButton(this, ZString("Close"), ZButton::kClose);
    closeButton->SetType(false);
    auto* bottom = new ZSideLayout(this, ZSideLayout::kBottom);
    bottom->Add(closeButton);
    new ZOccupyBorderLayout(this, 0, 0, 0, 8);
  }
}

ZPopupList::~ZPopupList() {
  // Both neighbours drop their pointers to this popup, but only if they still point here. One that
  // has since been linked to another popup keeps that link.
  if (parentPopup && parentPopup->openChild == this) parentPopup->openChild = nullptr;
  if (openChild && openChild->parentPopup == this) openChild->parentPopup = nullptr;
}

void ZPopupList::AddRow(ZPopupRow* row) { rows_->Append(row); }

void ZPopupList::ClearRows() {
  // The chosen row is one of the rows about to go, so the pointer is dropped first. chosenValue
  // stays until the next showing.
  chosenRow = nullptr;
  rows_->Clear();
  UpdateItems();
}

// The cast relies on AddRow being the way rows get in, since it accepts nothing but ZPopupRow. A
// null item stays null, and callers handling a selection test for it.
ZPopupRow* ZPopupList::GetRow(int32_t index) const { return static_cast<ZPopupRow*>(GetItem(index)); }

ZPopupList* ZPopupList::Root() {
  ZPopupList* p = this;
  while (p->parentPopup) p = p->parentPopup;
  return p;
}

// Walks down from this popup and then up from its parent. Each popup has at most one open child,
// so the two walks cover the whole chain. Null counts as outside, as when activation goes to no
// known window.
bool ZPopupList::IsInChain(const ZControl* w) {
  if (!w) return false;
  for (ZPopupList* p = this; p; p = p->openChild)
    if (p == w) return true;
  for (ZPopupList* p = parentPopup; p; p = p->parentPopup)
    if (p == w) return true;
  return false;
}

// Depends on hasSubmenuRows, which GetPlasticBase sets, so it is meaningful after measuring. For
// example, an unscaled arrowWidth of 12 and an 8 pixel arrow give 20; check boxes of 13 with gaps
// of 2 would add 17.
int32_t ZPopupList::StripWidth() {
  int32_t s = 0;
  if (hasSubmenuRows) s = ZPlainLook::ScaleX(this, arrowWidth) + ZStyledRows::SubmenuArrowWidth(this);
  if (HasItemChecks()) s += checkBoxSize + 2 * checkGap;
  return s;
}

// Width and height are both input and output: the values passed in are lower bounds for the
// result. Measuring also stores the column count, the row height and hasSubmenuRows, which later
// layout and painting use.
void ZPopupList::GetPlasticBase(int32_t& width, int32_t& height) {
  // 1.
  int32_t w0 = width, h0 = height;
  ZListBox::GetPlasticBase(w0, h0);
  int32_t n = GetCount();
  // 2.
  ZWindowSystem* service = ServiceOf();
  ZRect area = service ? (HasNativeWindow() ? service->GetWorkArea(this) : service->GetWorkAreaAt(nullptr)) : ZRect();
  // Without a window system, or with an empty answer from it, a 1280 by 1024 area stands in so
  // that the divisions below have a sensible width to work with.
  if (area.IsEmpty()) area = ZRect(0, 0, 1279, 1023);
  // The work area inclusive: W its width, H one less than its height.
  int64_t W = area.Width(), H = area.Height() - 1;
  // 3.
  hasSubmenuRows = false;
  // Worked out afresh each time, since rows may have changed, and before StripWidth is called,
  // which reads it.
  for (int32_t i = 0; i < n; ++i)
    if (ZPopupRow* row = GetRow(i); row && row->submenu) hasSubmenuRows = true;
  if (n == 0) {
    // No rows: in columns, each the strip and its 5-pixel minimum wide.
    int64_t w = w0;
    if (!singleColumn) {
      const int64_t cell = StripWidth() + 5;
      int64_t columns = std::min<int64_t>(columnCount, W / cell);
      // A count below 2, including zero from a very narrow work area, becomes one column. With no
      // strip a cell is 5 wide, so 3 columns ask for at least 15 pixels.
      if (columns < 2) columns = 1;
      columnCount = int32_t(columns);
      w = std::max<int64_t>(w, columns * cell);
    }
    width = int32_t(std::max<int64_t>({width, std::min<int64_t>(w, INT32_MAX / 2)}));
    height = std::max(height, h0);
    return;
  }
  // 4.
  itemHeight = 0;
  // Takes back the fixed row height that the column layout below leaves behind. Otherwise a second
  // measuring would start from the result of the first.
  listFlags = uint8_t(listFlags & ~kFixedHeight);
  UpdateListRowHeight();
  int64_t S = StripWidth();
  int64_t R = rowHeight;
  ZMeasuringDrawer drawer(this);
  int64_t resultW = 0, resultH = 0;
  if (singleColumn) {
    // 5.
    int64_t widest = S + 1;
    for (int32_t i = 0; i < n; ++i) {
      ZContentRef content = GetRow(i)->GetContent(this, GetRow(i)->GetState());
      int32_t w = 0, h = 0;
      if (const ZContent* c = content.Get()) c->GetSize(content, drawer.Get(), w, h);
      // Each row asks for its natural size and the largest width and height apply to all. Five
      // rows with a tallest of 20 make a popup 100 high. This layout does not limit itself to the
      // work area.
      widest = std::max<int64_t>(widest, w + S);
      R = std::max<int64_t>(R, h);
    }
    columnCount = 1;
    rowHeight = int32_t(R);
    resultW = widest;
    resultH = int64_t(n) * R;
  } else {
    // 6.
    int64_t C = S + 1, T = R - 2;
    // First pass: the width each row needs at the current row height, less 2 pixels of spacing. C
    // collects the widest cell including the strip, T the tallest content.
    for (int32_t i = 0; i < n; ++i) {
      ZContentRef content = GetRow(i)->GetContent(this, GetRow(i)->GetState());
      const ZContent* c = content.Get();
      int64_t w = (c ? c->GetWidthForHeight(content, drawer.Get(), int32_t(R - 2)) : 0) + S;
      if (w > W) {
        // One row too wide for the work area makes the unwrapped widths useless, so both maxima
        // start over and the second pass alone decides them.
        C = 1;
        T = 1;
        break;
      }
      C = std::max(C, w);
    }
    for (int32_t i = 0; i < n; ++i) {
      ZContentRef content = GetRow(i)->GetContent(this, GetRow(i)->GetState());
      const ZContent* c = content.Get();
      if (!c) continue;
      int32_t used = 0;
      // Second pass: the height of each row when it may use the whole work area width, and the
      // width it really takes. The minimum of 1 keeps the available width positive when the strip
      // is wider than the area.
      int32_t h = c->GetHeightForWidth(content, drawer.Get(), int32_t(std::max<int64_t>(W - S, 1)), &used);
      C = std::max<int64_t>(C, used + S);
      T = std::max<int64_t>(T, h);
    }
    int64_t row = std::max<int64_t>({ZPlainLook::ScaleY(this, ZPlainLook::Metric(this, ZPlainLook::kListRowHeight)),
                                     T + 2, R});
    // All rows share one height here, so the list is told to treat it as fixed.
    itemHeight = int32_t(row);
    listFlags |= kFixedHeight;
    rowHeight = int32_t(row);
    // Example with a work area 1280 wide and 1000 high, 120 rows of height 20 and C = 150: 50 rows
    // fit a column, so 3 columns are needed, and 1280 / 154 = 8 would fit. The result is 3 * 154 =
    // 462 wide and 40 * 20 = 800 high.
    int64_t perColumn = std::max<int64_t>((H + 1) / row, 1);
    int64_t columns = DivideUp(n, perColumn);
    // The order of the limits matters. The stored column count is a minimum, the available width
    // overrules it, and the final minimum of 1 keeps the division for the height valid.
    columns = std::max<int64_t>(columns, columnCount);
    columns = std::min<int64_t>(columns, W / (C + 4));
    columns = std::max<int64_t>(columns, 1);
    columnCount = int32_t(columns);
    resultW = columns * (C + 4);
    resultH = DivideUp(n, columns) * row;
  }
  // 7.
  width = int32_t(std::max<int64_t>({width, w0, std::min<int64_t>(resultW, INT32_MAX / 2)}));
  height = int32_t(std::max<int64_t>({height, h0, std::min<int64_t>(resultH, INT32_MAX / 2)}));
}

void ZPopupList::PlaceAt(ZPoint screen) { MoveWindowInsideWorkArea(screen); }

void ZPopupList::Prepare(ZPoint screen) {
  // Placement happens twice. The first call puts the window on the target screen, whose work area
  // the measuring asks for; the second is needed because keeping the window inside that area
  // depends on its final size.
  PlaceAt(screen);
  ComputeMinimalSize();
  size = minSize;
  PlaceAt(screen);
  chosenRow = nullptr;
  chosenValue = -1;
  openChild = nullptr;
  parentPopup = nullptr;
  reportOwner = nullptr;
}

// Does nothing until the native window is shown, so it has to follow ShowWindow.
void ZPopupList::GrabPointer() {
  // Clicks anywhere reach the chain while it is open, so a click outside can end it.
  if (ZWindowSystem* service = ServiceOf(); service && HasNativeWindow() && IsNativeWindowShown())
    service->SetCapture(this, true);
}

int32_t ZPopupList::ShowModal() {
  ZWindowSystem* service = ServiceOf();
  Prepare(service ? service->GetCursorPos() : ZPoint());
  if (!HasNativeWindow()) return 2;
  ZControl* savedModal = module ? module->currentModalWindow : nullptr;
  // The current modal window is set aside while the popup runs and put back after the owner has
  // been activated again.
  if (module) module->currentModalWindow = nullptr;
  SetFlag(kFlagShownModally, true);
  SetFlag(kFlagModalWithoutLoop, false);
  // Cleared before showing, because events during ShowWindow may already end the popup. The loop
  // is then skipped.
  modalResult = 0;
  ShowWindow();
  GrabPointer();
  if (service && modalResult == 0) service->RunModalLoop(this);
  CloseSubmenus();
  if (service) service->SetCapture(this, false);
  SetFlag(kFlagShown, false);
  SetFlag(kFlagShownModally, false);
  OnHide();
  if (owner) {
    owner->modalResult = 0;
    owner->ActivateWindow();
  }
  if (module) module->currentModalWindow = savedModal;
  // The answer comes from the chosen value and not from modalResult. A row whose Fire returns -1
  // is therefore reported as no choice.
  return chosenValue == -1 ? 2 : 1;
}

void ZPopupList::ShowModalNoLoop() {
  ZWindowSystem* service = ServiceOf();
  Prepare(service ? service->GetCursorPos() : ZPoint());
  ZControl::ShowModalNoLoop();
  // Set after the base call so that it holds whatever that call did to the flags.
  SetFlag(kFlagDeactivationEndsModal, true);
  GrabPointer();
}

void ZPopupList::ShowReportingTo(ZControl* ownerControl, ZPoint screen) {
  PlaceAt(screen);
  ComputeMinimalSize();
  size = minSize;
  PlaceAt(screen);
  chosenRow = nullptr;
  chosenValue = -1;
  parentPopup = nullptr;
  openChild = nullptr;
  // The report owner and the cleared result must be in place before ShowWindow, since the
  // activation handling consults both.
  reportOwner = ownerControl;
  modalResult = 0;
  ShowWindow();
}

void ZPopupList::CloseSubmenus() {
  ZPopupList* child = openChild;
  openChild = nullptr;
  // Each child is unlinked before it is hidden, so an event caused by the hiding cannot climb to
  // this popup through Root and cancel the chain. The next child is read first because unlinking
  // clears the pointer to it.
  while (child) {
    ZPopupList* next = child->openChild;
    child->openChild = nullptr;
    child->parentPopup = nullptr;
    child->HideWindow();
    child = next;
  }
}

void ZPopupList::Finish(int32_t result) {
  // The root is looked up before the submenus are closed. Closing cuts the parent links, after
  // which a submenu would find itself as root.
  ZPopupList* root = Root();
  root->CloseSubmenus();
  if (root->reportOwner) {
    ZInputEvent report;
    report.control = root->reportOwner;
    report.kind = ZInputEventKind::PopupClosed;
    report.otherWindow = root;
    report.value = result;
    // The owner is kept in a local and the window is hidden first, so the owner handles the report
    // with the popup already gone from the screen.
    ZControl* target = root->reportOwner;
    root->HideWindow();
    target->HandleInputEvent(report);
    return;
  }
  if (root->HasNativeWindow() && root->HasFlag(kFlagShownModally))
    root->EndModal(result);
  else
    root->modalResult = result;
}

void ZPopupList::CancelChain() {
  // The root's choice is cleared too, because ShowModal reads its answer there. This must come
  // before Finish cuts the links that lead to the root.
  chosenValue = -1;
  Root()->chosenValue = -1;
  Root()->chosenRow = nullptr;
  Finish(2);
}

void ZPopupList::OpenSubmenu(ZPopupList* menu, int32_t index) {
  // 1.
  if (menu == openChild) return;
  // 2.
  CloseSubmenus();
  // 3.
  openChild = menu;
  if (!menu) return;
  // 4.
  menu->SetStyleFrom(this);
  // Measured after the style has been taken over, since metrics and scaling come from the style.
  menu->ComputeMinimalSize();
  menu->size = menu->minSize;
  ZRect cell = GetItemRect(index);
  // The submenu starts right of this popup, level with its row: a popup at x = 100 with width 150
  // asks for x = 250. PlaceAt may move it to stay on the screen.
  menu->PlaceAt(ZPoint(pos.x + GetWidth(), pos.y + cell.top));
  menu->chosenRow = nullptr;
  menu->chosenValue = -1;
  menu->openChild = nullptr;
  menu->reportOwner = nullptr;
  // Both directions of the link stand before the window is shown, so activation passing between
  // the two popups is recognised as staying inside the chain.
  menu->parentPopup = this;
  // 5.
  menu->ShowWindow();
  // Activation returns to this popup, so the keyboard keeps moving through its rows. The Right key
  // activates the submenu explicitly.
  ActivateWindow();
}

void ZPopupList::OnSelectionChanged() {
  ZPopupRow* row = GetRow(GetSelected());
  if (!row) return;
  // A disabled row or one without a submenu passes null, which closes the submenu of the previous
  // row. With no row selected the method returned above and an open submenu stays.
  OpenSubmenu(row->enabled && row->submenu ? row->submenu : nullptr, GetSelected());
}

void ZPopupList::ChooseCurrentRow() {
  // 1.
  ZPopupRow* row = GetRow(GetSelected());
  if (!row) return;
  // 2.
  if (row->submenu) {
    if (row->enabled) OpenSubmenu(row->submenu, GetSelected());
    return;
  }
  // 3.-4.
  if (!row->enabled) return;
  ZPopupList* root = Root();
  root->chosenRow = row;
  // The row's action runs while the chain is still open and linked; closing and reporting follow
  // in Finish.
  root->chosenValue = row->Fire();
  Finish(1);
}

void ZPopupList::OnItemMouse(ZInputEvent& event, int32_t index) {
  // A release chooses the row and does not go on to the list. Other mouse events do, and the
  // submenu is then matched to the selection even if no selection event was raised; repeating it
  // is harmless because OpenSubmenu ignores a menu already open.
  if (event.kind == K::MouseLeftUp) {
    ChooseCurrentRow();
    return;
  }
  ZListBox::OnItemMouse(event, index);
  OnSelectionChanged();
}

int32_t ZPopupList::ProcessEvent(ZInputEvent& event) {
  switch (event.kind) {
  case K::KeyDown:
    switch (event.key) {
    case kEnter:
    case kSpace: ChooseCurrentRow(); return 1;
    case kEscape: CancelChain(); return 1;
    case kLeft:
      if (parentPopup) {
        ZPopupList* up = parentPopup;
        // The parent is activated while the links still stand, so this popup's loss of activation
        // is not taken for a click elsewhere. Then just this level and those below it close.
        up->ActivateWindow();
        up->openChild = nullptr;
        parentPopup = nullptr;
        CloseSubmenus();
        HideWindow();
        return 1;
      }
      // A popup without a parent passes the key to its report owner, if it has one, and consumes
      // it either way.
      if (reportOwner) ForwardEventTo(reportOwner, event);
      return 1;
    case kRight: {
      ZPopupRow* row = GetRow(GetSelected());
      if (row && row->submenu) {
        if (row->enabled) {
          OpenSubmenu(row->submenu, GetSelected());
          row->submenu->ActivateWindow();
        }
        return 1;
      }
      if (reportOwner) ForwardEventTo(reportOwner, event);
      return 1;
    }
    default: break;
    }
    break;
  case K::KeyUp:
    // Releases of the keys handled on press are consumed, so the list does not react to them a
    // second time.
    if (event.key == kEnter || event.key == kEscape || event.key == kSpace || event.key == kLeft || event.key == kRight)
      return 1;
    break;
  case K::MouseLeftDown:
  case K::MouseRightDown:
  case K::MouseMiddleDown: {
    // A press outside the window reaches it only through the pointer grab: outside the chain.
    ZPoint p(event.x, event.y);
    // Coordinates are relative to the window: with a width of 150, x = 149 is the last one inside.
    // Under a report owner the press is consumed but the chain stays open.
    if (p.x < 0 || p.y < 0 || p.x >= GetWidth() || p.y >= GetHeight()) {
      if (!Root()->reportOwner) CancelChain();
      return 1;
    }
    break;
  }
  case K::WindowActivation:
    if (!event.active) {
      // Losing activation is no cancellation when an owner manages the popup, when a result is
      // already set, or when the activation went to another popup of the chain.
      if (Root()->reportOwner || modalResult != 0 || IsInChain(event.otherWindow)) return 0;
      CancelChain();
      return 0;
    }
    return 0;
  default: break;
  }
  int32_t result = ZListBox::ProcessEvent(event);
  // Renews the root's grab in case the list's handling of the release gave it up. If the release
  // ended the chain, the root is hidden and GrabPointer does nothing.
  if (event.kind == K::MouseLeftUp) Root()->GrabPointer();
  return result;
}

int32_t ZPopupList::GetCursorAt(int32_t x, int32_t y, ZStyleCursor*&) { return HitTest(ZPoint(x, y)) >= 0 ? 4 : 5; }

bool ZPopupList::PaintBackground(ZControlDrawer& drawer) {
  bool go = ZListBox::PaintBackground(drawer);
  // Drawn after the background so that the background does not cover it.
  ZPlainLook::PaintPopupFrame(this, drawer);
  return go;
}

// The row's background spans the whole cell (the highlight reaches under the arrow); its
// content keeps clear of the strip, where the arrow is drawn over the row in the row's
// colours.
void ZPopupList::PaintItem(ZDrawer& drawer, const ZRect& cell, int32_t index) {
  // Passes the strip width to PaintItemContent for the duration of the base call and is reset
  // right after, so other painting is not narrowed. It stays 0 when no row has a submenu, even if
  // there are check boxes.
  contentInset_ = hasSubmenuRows ? StripWidth() : 0;
  ZListBox::PaintItem(drawer, cell, index);
  const int32_t s = contentInset_;
  contentInset_ = 0;
  ZPopupRow* row = s > 0 ? GetRow(index) : nullptr;
  if (!row || !row->submenu) return;
  uint8_t state = 0;
  GetDrawState(state);
  // Clearing bit 0 gives the arrow of a disabled row the disabled colours, even in an enabled
  // window. The drawer's own state is put back afterwards for the rows that follow.
  if (!(GetItemState(index) & ZListItem::kEnabled)) state = uint8_t(state & ~1);
  const uint8_t saved = drawer.GetState();
  drawer.SetState(state);
  // The strip is s pixels wide with inclusive edges: a right edge of 199 and s = 20 give 180 to
  // 199.
  ZStyledRows::PaintSubmenuArrow(this, drawer, ZRect(cell.right - s + 1, cell.top, cell.right, cell.bottom));
  drawer.SetState(saved);
}

void ZPopupList::PaintItemContent(ZDrawer& drawer, const ZContentRef& content, const ZRect& rect, uint8_t drawState,
                                  int32_t index) {
  ZListBox::PaintItemContent(drawer, content, ZRect(rect.left, rect.top, rect.right - contentInset_, rect.bottom),
                             drawState, index);
}
