/*
 * Lays out, paints and drives a row of tabs with their pages. Methods take display positions,
 * which TabIndex turns into indexes of the records in `tabs`. GetPlasticBase measures the contents
 * into each record's `size`, and GetTabRect builds the rectangles that painting, hit testing,
 * scrolling and switch placement share, so the measuring has to come first. Clicks, keys, the menu
 * and restored state reach Select, which stores the value and runs Actualise; that swaps the
 * pages, scrolls the chosen tab into view and refreshes the arrows and enable switches.
 */
#include "library/gui/controls/ZTabSet.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZControlEvents.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/ZRepeaterButton.h"
#include "library/gui/graphics/ZClipRectGuard.h"
#include "library/gui/layout/ZLinearLayout.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

constexpr int32_t kIconLeftTriangle = 9;
constexpr int32_t kIconRightTriangle = 8;
constexpr int32_t kIconEnable = 47;
constexpr int32_t kKeyLeft = 0x25;
constexpr int32_t kKeyRight = 0x27;

// Yields null when the control has no style; callers then fall back to zero metrics, unscaled
// sizes and no tab ground.
ZStyle* WindowStyle(const ZControl* c) {
  ZStyle* style = c->GetStyle();
  return style ? style->GetWindowStyle(c->window) : nullptr;
}

// All four edges count as inside, matching the inclusive rectangles of GetTabRect.
bool Contains(const ZRect& r, int32_t x, int32_t y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

// MakePrivate comes before the alpha is written, so that a content shared with other holders keeps
// its own alpha. A null source becomes an empty content first, which gives MakePrivate something
// to work on.
ZContentRef WithAlpha(const ZContentRef& source, uint8_t alpha) {
  ZContentRef copy(source);
  if (copy.IsNull()) copy = ZContentRef(ZString(), 0);
  ZContent* c = copy.MakePrivate();
  c->TextAlpha = alpha;
  c->ImageAlpha = alpha;
  return copy;
}

} // namespace

// Carries a click on an enable button back to the owner's flag. The button works on the byte
// `enableSwitch`, so the new state is read from there and written to the bool before the change is
// announced.
void ZTabSet::Receiver::OnEnable(const ZClickEventInfo& info) {
  for (int32_t i = 0; i < owner->GetTabCount(); ++i) {
    ZTabSetItem* tab = owner->GetTab(i);
    if (tab->enableButton != info.control || !tab->enableFlag) continue;
    *tab->enableFlag = tab->enableSwitch != 0;
    owner->NotifyTabEnabled(i);
    return;
  }
}

// Closing the separate window of a page hides the page, and this puts it back into the tab set.
// Pages are also hidden when another tab is selected; the IsPoppedOut test keeps those out.
void ZTabSet::Receiver::OnPageHidden(const ZControlEventInfo& info) {
  if (!(owner->options & kPopUpPages)) return;
  for (int32_t i = 0; i < owner->GetTabCount(); ++i) {
    ZTabSetItem* tab = owner->GetTab(i);
    if (tab->page == info.control && tab->IsPoppedOut()) {
      owner->ReattachTab(i);
      return;
    }
  }
}

ZTabSet::ZTabSet(ZControl* parent, const ZString& controlId, bool fitAll) : ZControl(parent, controlId) {
  receiver_.owner = this;
  controlType = 22;
  options = uint8_t(kEnableSwitches | (fitAll ? kFitAll : 0));
  layoutRatio.y = 0;
  // Builds one arrow button on its own side layout. The handler is a member of the receiver, which
  // passes the click on to ScrollLeft or ScrollRight. Without the tab stop the arrows stay out of
  // keyboard focus traversal.
  auto arrow = [&](const char* name, int32_t icon, uint32_t side, void (Receiver::*handler)(const ZClickEventInfo&)) {
    auto* button = new ZRepeaterButton(this, ZString(name), CreateIconContent(icon, 0));
    button->ComputeMinimalSize();
    button->clickEvent.Subscribe(&receiver_, handler);
    button->SetFlag(kFlagTabStop, false);
    auto* layout = new ZSideLayout(this, side);
    layout->Add(button);
    return button;
  };
  leftButton = arrow("Left", kIconLeftTriangle, ZSideLayout::kLeft, &Receiver::OnLeft);
  rightButton = arrow("Right", kIconRightTriangle, ZSideLayout::kRight, &Receiver::OnRight);
}

ZTabSet::~ZTabSet() {
  // A page in its own window goes back before the records go.
  ReattachPages();
  delete tabMenu;
  tabMenu = nullptr;
}

// Yields 0 for an empty tab set, which is not a valid index then; code that indexes `tabs` has to
// test for emptiness itself.
int32_t ZTabSet::Clamp(int32_t position) const {
  const int32_t n = GetTabCount();
  return n == 0 ? 0 : std::clamp(position, 0, n - 1);
}

// Maps a display position to a record index. With the order {2, 0, 1} position 0 shows record 2.
// An order shorter than the tab list leaves the later positions unmapped, and entries outside the
// list are clamped, so the owner's vector cannot lead past the end of `tabs`.
int32_t ZTabSet::TabIndex(int32_t position) const {
  position = Clamp(position);
  if (displayOrder && position < int32_t(displayOrder->size())) return Clamp((*displayOrder)[size_t(position)]);
  return position;
}

// Out-of-range positions give the nearest tab instead of null, which is why the methods that must
// ignore such positions test the range before calling.
ZTabSetItem* ZTabSet::GetTab(int32_t position) const {
  return tabs.empty() ? nullptr : tabs[size_t(TabIndex(position))].get();
}

// The returned pointer stays valid while further tabs are added, because the vector holds the
// records through unique_ptr and only moves the pointers.
ZTabSetItem* ZTabSet::AddTab(const ZContentRef& content, ZControl* page) {
  auto tab = std::make_unique<ZTabSetItem>();
  tab->content = content;
  // Made once from the content given here; assigning another content to the record later does not
  // renew the faded one.
  tab->fadedContent = WithAlpha(content, 80);
  tab->page = page;
  if (page) {
    // Has to run before the record is pushed: `tabs` is empty only for the first tab, whose page
    // is the one selected by default.
    page->SetVisible(tabs.empty());
    page->hiddenEvent.Subscribe(&receiver_, &Receiver::OnPageHidden);
  }
  tabs.push_back(std::move(tab));
  return tabs.back().get();
}

void ZTabSet::SetTabPage(int32_t position, ZControl* page) {
  if (position < 0 || position >= GetTabCount()) return;
  ZTabSetItem* tab = GetTab(position);
  // While the page is in its own window the pop-up state belongs to that page, so it is not
  // exchanged.
  if (tab->IsPoppedOut()) return;
  tab->page = page;
  if (page) {
    // Both sides go through TabIndex, so the comparison is between records and holds under a
    // display order.
    page->SetVisible(TabIndex(position) == TabIndex(GetSelected()));
    page->hiddenEvent.Subscribe(&receiver_, &Receiver::OnPageHidden);
  }
}

// The flag stays the owner's and is read through the pointer at each paint and switch update, so
// it must outlive its use here. Null takes the switch away at the next update.
void ZTabSet::SetTabEnableFlag(int32_t position, bool* flag) {
  if (position < 0 || position >= GetTabCount()) return;
  GetTab(position)->enableFlag = flag;
  Invalidate();
}

void ZTabSet::Metrics(int32_t& left, int32_t& right, int32_t& overlap) const {
  ZStyle* style = WindowStyle(this);
  left = style ? style->GetMetric(kMetricLeft) : 0;
  right = style ? style->GetMetric(kMetricRight) : 0;
  overlap = style ? style->GetMetric(kMetricOverlap) : 0;
}

int32_t ZTabSet::Scaled8() const {
  ZStyle* style = WindowStyle(this);
  return style ? style->ScaleX(8) : 8;
}

int32_t ZTabSet::ContainerWidth(int32_t position) const {
  const ZTabSetItem* tab = GetTab(position);
  return tab && tab->container ? tab->container->GetWidth() : 0;
}

// Computes one rectangle from scratch by walking the tabs before it, so nothing is cached and a
// change of size, scroll offset or order shows at once. Sums are 64-bit and clipped at the end,
// because many wide tabs could overflow 32 bits.
ZRect ZTabSet::GetTabRect(int32_t position) {
  const ZRect row = clientRect;
  const int32_t n = GetTabCount();
  if (n == 0 || row.right < row.left || row.bottom < row.top) return row;
  position = Clamp(position);
  int32_t l = 0, r = 0, o = 0;
  Metrics(l, r, o);
  // Neighbours overlap by `o`, so a tab starts `pad - o` plus its content width after the one
  // before it.
  const int64_t pad = int64_t(l) + r, step = pad - o;
  auto clip = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  // Scrolling row: natural widths, shifted by the scroll offset. With paddings 10 and 10, overlap
  // 4 and contents of 50 and 60, the first tab covers 0 to 69 and the second starts at 16 + 50 =
  // 66 and ends at 145; they share 66 to 69.
  if (!(options & kFitAll)) {
    int64_t x = int64_t(row.left) - scrollOffset;
    for (int32_t j = 0;; ++j) {
      const int32_t cw = ContainerWidth(j);
      const int64_t extra = GetTab(j)->container ? Scaled8() + cw : 0;
      const int64_t w = GetTab(j)->size;
      if (j == position) return ZRect(clip(x), row.top, clip(x + pad + w + extra - 1), row.bottom);
      x += step + w + extra;
    }
  }
  // Multiplying before dividing spreads the rounding over the tabs. A row 100 high with three tabs
  // is cut at 0, 33, 66 and 100, and neighbours share the cut line.
  if (options & kVertical) {
    const int64_t h = int64_t(row.bottom) - row.top + 1;
    return ZRect(row.left, clip(row.top + h * position / n), row.right, clip(row.top + h * (position + 1) / n));
  }
  const int64_t span = int64_t(row.right) - row.left;
  if (options & kEqualWidths) {
    // What remains for the contents once paddings and overlaps are taken out. For a row from 0 to
    // 199, pad 20, overlap 4 and three tabs this is 199 - 20 - 32 = 147, or 49 each: the tabs
    // cover 0 to 69, 65 to 134 and 130 to 199.
    const int64_t h = span - pad - (n - 1) * step;
    return ZRect(clip(row.left + position * step + h * position / n), row.top,
                 clip(row.left + position * step + h * (position + 1) / n + pad), row.bottom);
  }
  int64_t sum = 0;
  for (int32_t j = 0; j < n; ++j) sum += step + GetTab(j)->size + ContainerWidth(j);
  // Negative when the natural widths exceed the row; the shares below then shrink the tabs instead
  // of widening them.
  int64_t spare = span - sum;
  int64_t left = int64_t(row.left) + int64_t(position) * step;
  for (int32_t j = 0;; ++j) {
    // Each tab takes its share of what is left, so the remainder goes to later tabs.
    const int64_t share = spare / (n - j);
    // A spare of 10 over three tabs goes out as 3, 3 and 4.
    spare -= share;
    const int64_t w = GetTab(j)->size + ContainerWidth(j) + share;
    if (j == position) return ZRect(clip(left), row.top, clip(left + w + pad), row.bottom);
    left += w;
  }
}

// Where two tabs overlap, the earlier position wins, whichever is painted on top. The row test
// matters when scrolled: a tab's rectangle can reach outside the client area, and a click there
// must not select it.
int32_t ZTabSet::TabAt(int32_t x, int32_t y, bool inRow) {
  if (inRow && !Contains(clientRect, x, y)) return -1;
  for (int32_t i = 0; i < GetTabCount(); ++i)
    if (Contains(GetTabRect(i), x, y)) return i;
  return -1;
}

// Changes the offset by the least amount that brings the tab into view, after closing a gap at the
// right end.
void ZTabSet::ScrollToTab(int32_t position) {
  const int32_t n = GetTabCount();
  if (n <= 1) {
    scrollOffset = 0;
    return;
  }
  if (options & kFitAll) return;
  const int32_t old = scrollOffset;
  const ZRect row = clientRect;
  const ZRect last = GetTabRect(n - 1);
  // The last tab ends short of the row, so the row moves back to the right. With the row ending at
  // 199, the last tab at 179 and an offset of 50, the offset becomes 30. The rectangle below is
  // fetched afterwards because it depends on the new offset.
  if (last.right < row.right) scrollOffset += last.right - row.right;
  const ZRect tab = GetTabRect(Clamp(position));
  if (tab.left < row.left) {
    scrollOffset += tab.left - row.left;
  } else if (tab.top < row.top || tab.right > row.right || tab.bottom > row.bottom) {
    // A tab that fits is aligned at its right edge. One as wide as the row or wider is aligned at
    // its left edge, so that its beginning shows.
    if (int64_t(tab.right) - tab.left + 1 < int64_t(row.right) - row.left + 1)
      scrollOffset += tab.right - row.right;
    else
      scrollOffset += tab.left - row.left;
  }
  // When all tabs together are narrower than the row, closing the gap drives the offset below
  // zero; they then start at the left edge.
  if (scrollOffset < 0) scrollOffset = 0;
  if (scrollOffset != old) {
    Invalidate();
    UpdateScrollButtons();
  }
}

void ZTabSet::ScrollLeft() {
  if (scrollOffset == 0) return;
  // The tab at the left edge may be partly hidden, and the target is the one before it. Positions
  // 0 and 1, and no hit at all, lead to the first tab.
  const int32_t k = TabAt(clientRect.left, clientRect.top, false);
  ScrollToTab(k < 2 ? 0 : k - 1);
}

void ZTabSet::ScrollRight() {
  const int32_t k = TabAt(clientRect.right, clientRect.bottom, false);
  ScrollToTab(Clamp(k + 1));
}

void ZTabSet::UpdateScrollButtons() {
  const int32_t n = GetTabCount();
  if (!(options & kFitAll) && n > 0) {
    int32_t l = 0, r = 0, o = 0;
    Metrics(l, r, o);
    leftButton->SetVisible(true);
    rightButton->SetVisible(true);
    // The probes lie one padding inside the row. A tab of which only the right padding is still
    // showing then counts as scrolled out, and the same goes for the left padding at the other
    // end.
    const int32_t first = TabAt(clientRect.left + r, clientRect.top, false);
    const int32_t last = TabAt(clientRect.right - l, clientRect.bottom, false);
    leftButton->SetEnabled(first > 0);
    // No hit means that the tabs end before the right edge, so there is nothing to scroll to.
    rightButton->SetEnabled(last >= 0 && last < n - 1);
  } else {
    leftButton->SetVisible(false);
    rightButton->SetVisible(false);
  }
  // Runs in both modes, since the switches sit at positions taken from GetTabRect and must follow
  // each scroll or resize.
  UpdateEnableSwitches();
}

// Creates a switch on first need, matches it to the owner's flag and places each tab's container.
// It can run repeatedly: an existing button is reused, and it is only rebound when its state is
// out of step.
void ZTabSet::UpdateEnableSwitches() {
  int32_t l = 0, r = 0, o = 0;
  Metrics(l, r, o);
  for (int32_t i = 0; i < GetTabCount(); ++i) {
    ZTabSetItem& tab = *GetTab(i);
    if (!tab.enableFlag) {
      if (tab.enableButton) tab.enableButton->SetVisible(false);
    } else if (options & kEnableSwitches) {
      if (!tab.enableButton) {
        ZContentRef faint = WithAlpha(CreateIconContent(kIconEnable, 0), 60);
        EnsureTabContainer(tab);
        auto* button = new ZButton(tab.container, ZString("Enable"), faint);
        AddTabControl(tab, button, true);
        button->buttonFlags = uint8_t(button->buttonFlags | ZButton::kSwitchable);
        button->SetSwitchedContent(WithAlpha(CreateIconContent(kIconEnable, 0), 255));
        button->clickEvent.Subscribe(&receiver_, &Receiver::OnEnable);
        tab.enableButton = button;
      }
      tab.enableButton->SetVisible(true);
      const uint8_t on = *tab.enableFlag ? 1 : 0;
      // The flag is the owner's and can change without notice, so the byte is compared with it on
      // each pass. The first pass also binds the button to the byte, which lives in the record.
      if (tab.enableButton->switchedState != &tab.enableSwitch || tab.enableSwitch != on) {
        tab.enableSwitch = on;
        tab.enableButton->BindSwitchedState(&tab.enableSwitch);
        tab.enableButton->Invalidate();
      }
    }
    if (tab.container) {
      const ZRect rect = GetTabRect(i);
      const int32_t w = tab.container->GetWidth();
      tab.container->SetFlag(kFlagAutomaticSize, false);
      // The container ends where the right padding begins, relative to the client area. With a tab
      // ending at 145, a right padding of 10 and a container width of 20 it starts at 115.
      tab.container->pos = ZPoint(rect.right - r - w - clientRect.left, rect.top - clientRect.top);
      tab.container->size = ZPoint(w + 1, rect.bottom - rect.top + 1);
      tab.container->PlaceInRect(ZRect(tab.container->pos.x, tab.container->pos.y, tab.container->pos.x + w,
                                       tab.container->pos.y + rect.bottom - rect.top));
    }
  }
}

// The row layout made here is what AddTabControl later fetches as the container's last layout;
// adding another layout to the container would redirect the controls.
void ZTabSet::EnsureTabContainer(ZTabSetItem& tab) {
  if (tab.container) return;
  auto* container = new ZControl(this, ZString("TabContainer"));
  container->SetFlag(kFlagTabStop, false);
  container->controlType = 0;
  new ZLinearLayout(container, ZLinearLayout::kRow);
  tab.container = container;
}

void ZTabSet::AddTabControl(ZTabSetItem& tab, ZControl* control, bool separator) {
  EnsureTabContainer(tab);
  ZLayout* layout = tab.container->layouts[tab.container->layouts.Count() - 1];
  // The spacer goes only between controls, so the first one gets none even when a separator is
  // asked for. Spacers are not listed in `containerControls`.
  if (separator && !tab.containerControls.empty()) {
    auto* spacer = new ZControl(tab.container, ZString());
    spacer->minClientSize = ZPoint(6, 6);
    spacer->controlType = 0;
    spacer->layoutRatio = ZPoint(0, 0);
    layout->Add(spacer);
  }
  if (control->parent != tab.container) control->SetParent(tab.container);
  control->controlType = 1;
  control->layoutRatio.x = 0;
  layout->Add(control);
  tab.containerControls.push_back(control);
}

// Both events are queued rather than run here, so subscribers act after the click or double-click
// has been handled. The set's event carries the position, the tab's own event does not.
void ZTabSet::NotifyTabEnabled(int32_t position) {
  if (position < 0 || position >= GetTabCount()) return;
  enableEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, position, 0});
  GetTab(position)->enableChangedEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, 0});
  if (window) window->Refresh();
}

int32_t ZTabSet::GetSelected() const { return Clamp(*selected); }

void ZTabSet::SetSelected(int32_t position, bool set, bool notify) { Select(nullptr, position, set, notify); }

void ZTabSet::BindSelection(int32_t* external, bool notify) {
  if (external)
    Select(external, *external, true, notify);
  else
    Select(nullptr, 0, false, notify);
}

// `external`: bind to the owner's integer; else a plain value, written with `set`, or the
// selection returns to the tab set's own integer without it.
void ZTabSet::Select(int32_t* external, int32_t value, bool set, bool notify) {
  // Without tabs nothing is stored, so a selection or binding requested before the first AddTab
  // has no effect.
  const int32_t n = GetTabCount();
  if (n == 0) return;
  // 1. A page in its own window is brought up instead.
  ZTabSetItem* tab = GetTab(Clamp(value));
  // Leaves before the selection is touched: a tab whose page is in its own window does not become
  // selected, and no change is posted.
  if (tab->IsPoppedOut()) {
    if (ZControl* w = tab->popUp.control) {
      w->Refresh();
      w->ShowWindow();
    }
    if ((options & kRecomputeWindowOnSelect) && window) window->UpdateMinimalSize(false);
    return;
  }
  // 2.
  if (external) {
    // Asking for the state already in place ends here, without layout or notification; the same
    // holds for the two branches below.
    if (selected == external) return;
    selected = external;
  } else if (set) {
    // The value is compared and stored as given and clamped further down. With three tabs a 9 ends
    // up as 2, in an owner's bound integer too.
    if (*selected == value) return;
    *selected = value;
  } else {
    if (selected == &ownSelected) return;
    selected = &ownSelected;
  }
  selectedChanged = true;
  // 3.
  *selected = Clamp(*selected);
  // 4. Laid out once below, not by Actualise itself.
  const bool ready = window && window->HasFlag(kFlagLayoutReady);
  if (window) window->SetFlag(kFlagLayoutReady, false);
  Actualise();
  // Restores the saved state instead of setting it, as the window may not have been ready before
  // the call.
  if (window) window->SetFlag(kFlagLayoutReady, ready);
  // 5.
  if (window && (window->HasFlag(kFlagPlasticAdaptSize) || (options & kRecomputeWindowOnSelect)))
    window->UpdateMinimalSize(false);
  // 6.
  if (window) window->Refresh();
  if (notify) PostOnChange();
}

void ZTabSet::Actualise() {
  // Showing pages and moving controls can lead back here through UpdateDisplay; the counter makes
  // the inner call return at once.
  if (actualising > 0) return;
  ++actualising;
  try {
    // A record index, because the loop below walks the records and not the display order.
    const int32_t chosen = TabIndex(GetSelected());
    for (size_t i = 0; i < tabs.size(); ++i) {
      ZTabSetItem& tab = *tabs[i];
      if (!tab.page || tab.IsPoppedOut() || int32_t(i) == chosen) continue;
      // The others are hidden before the chosen page is shown, so two pages are not visible
      // together. Pages in their own windows are left alone.
      tab.page->SetVisible(false);
    }
    if (!tabs.empty()) {
      ZTabSetItem& tab = *tabs[size_t(chosen)];
      if (tab.page && !tab.IsPoppedOut()) tab.page->SetVisible(true);
    }
    ScrollToTab(GetSelected());
    // Needed even after ScrollToTab, which refreshes the buttons only when the offset has changed.
    UpdateScrollButtons();
  } catch (...) {
    // The exception ends here so that the counter is lowered below; if it stayed above zero, each
    // later call would do nothing.
    ZReportSystemException("ZTabSet::Actualise");
  }
  Invalidate();
  --actualising;
}

void ZTabSet::LoadAttributes(ZXMLNode& node) {
  ZControl::LoadAttributes(node);
  // Without the attribute the choice made in the constructor stays.
  if (node.HasAttribute("fitallbuttons"))
    options = node.GetCachedAttribute().GetBool() ? uint8_t(options | kFitAll) : uint8_t(options & ~kFitAll);
  ZXMLNode* items = node.GetOrAddSubItem(ZString("items"));
  ZXMLSubItemIterator it;
  for (it.Start(items, ZString("item")); it.Next();) {
    ZContentRef content(ZString(), 0);
    content.MakePrivate()->LoadAttributes(*it.Current());
    // Tabs read from XML start without pages; SetTabPage and SetTabEnableFlag supply the rest.
    AddTab(content, nullptr);
  }
}

// Measures each tab and derives the minimal size. With fit-all there must be room for the whole
// row, otherwise for the largest tab alone, since the rest can be scrolled to.
void ZTabSet::GetPlasticBase(int32_t& width, int32_t& height) {
  ZStyle* style = WindowStyle(this);
  const int32_t heightIn = std::max(0, style ? style->ScaleY(minClientSize.y) : minClientSize.y);
  width = 0;
  height = 0;
  const int32_t n = GetTabCount();
  if (n == 0) return;
  // Comes first because it creates missing enable switches, whose containers are counted in the
  // widths below.
  UpdateScrollButtons();
  int32_t l = 0, r = 0, o = 0;
  Metrics(l, r, o);
  const int64_t pad = int64_t(l) + r;
  ZMeasuringDrawer measuring(this);
  ZDrawer* drawer = measuring.Get();
  int64_t sumW = 0, sumH = 0, maxW = 0, maxH = heightIn;
  for (int32_t i = 0; i < n; ++i) {
    ZTabSetItem& tab = *GetTab(i);
    int32_t w = 0, h = 0;
    if (const ZContent* c = tab.content.Get()) c->GetSize(tab.content, drawer, w, h);
    // Stored before wrapping and the container are considered: GetTabRect adds the container's
    // width itself and would count it twice.
    tab.size = (options & kVertical) ? h : w;
    // A content lower than the row may be wrapped to use the free height, and the result is taken
    // only if it really becomes narrower.
    if (h < maxH && tab.content.Get() && tab.content->CanWrap(tab.content)) {
      const int32_t narrower = tab.content->GetWidthForHeight(tab.content, drawer, heightIn);
      if (narrower < w) {
        w = narrower;
        h = heightIn;
      }
    }
    if (tab.container) {
      w += tab.container->GetWidth() + Scaled8();
      h = std::max(h, tab.container->GetHeight());
    }
    sumW += w;
    sumH += h;
    maxH = std::max<int64_t>(maxH, h);
    maxW = std::max<int64_t>(maxW, w);
  }
  const bool fit = options & kFitAll, equal = options & kEqualWidths;
  int64_t rw, rh;
  if (options & kVertical) {
    rh = fit ? (equal ? maxH * n : sumH) : maxH;
    rw = pad + maxW;
  } else {
    // With pad 20, overlap 4 and contents of 50 and 60 the row needs 40 + 110 - 4 = 146, or (20 +
    // 60) * 2 - 4 = 156 with equal widths.
    rw = fit ? (equal ? (pad + maxW) * n - int64_t(n - 1) * o : pad * n + sumW - int64_t(n - 1) * o) : maxW + pad;
    rh = maxH;
  }
  width = int32_t(std::clamp<int64_t>(rw, 0, INT32_MAX));
  height = int32_t(std::clamp<int64_t>(rh, 0, INT32_MAX));
}

void ZTabSet::ComputeGeometry() {
  for (auto& tab : tabs) {
    // Shown before measuring so that the container is sized with its button. UpdateEnableSwitches
    // hides the button again when the tab has no flag.
    if (tab->enableButton) tab->enableButton->SetVisible(true);
    if (tab->container) tab->container->ComputeMinimalSize();
  }
  // The base class settles the client area first; scrolling and switch placement in the calls
  // after it depend on that.
  ZControl::ComputeGeometry();
  Actualise();
  UpdateScrollButtons();
  for (auto& tab : tabs)
    if (tab->page && !tab->IsPoppedOut()) tab->page->UpdateGeometry();
}

void ZTabSet::Paint(ZControlDrawer& drawer) {
  const int32_t n = GetTabCount();
  if (n == 0) return;
  ZStyle* style = WindowStyle(this);
  // 1.
  const ZRect clip = drawer.GetClipRect();
  const int32_t chosen = GetSelected();
  uint8_t state = 0;
  GetDrawState(state);
  // The highlight of the control as a whole is removed here and given back below to the hovered
  // tab alone.
  state = uint8_t(state & ~ZStyle::kHighlighted);
  const bool styled = controlType == 22;
  // 2. Other types (a tab set drawn as a menu bar): a faint ground.
  if (!styled) {
    ZColor ground = drawer.GetStdColor(1);
    // Brings the alpha down to about 12 percent: 255 becomes (7650 + 30) >> 8 = 30.
    ground.alpha = uint8_t((ground.alpha * 30 + 30) >> 8);
    drawer.FillRectangle(clip.left, clip.top, clip.right, clip.bottom, ground, 1);
  }
  // 3.
  const bool vertical = options & kVertical;
  // Along the row the tabs are cut at the client area, while across it their ground fills the
  // whole control.
  const ZRect limits = vertical ? ZRect(0, clientRect.top, GetWidth() - 1, clientRect.bottom)
                                : ZRect(clientRect.left, 0, clientRect.right, GetHeight() - 1);
  int32_t l = 0, r = 0, o = 0;
  Metrics(l, r, o);
  // 4. The selected tab last: it covers the overlap of its neighbours.
  auto paintTab = [&](int32_t i) {
    const ZRect tab = GetTabRect(i);
    ZRect button = vertical ? ZRect(0, tab.top, GetWidth() - 1, tab.bottom) : ZRect(tab.left, 0, tab.right, GetHeight() - 1);
    button = button.Intersected(limits).Intersected(clip);
    if (button.IsEmpty()) return;
    // Keeps a content wider than its tab from running into the neighbours; the clip ends with the
    // lambda's scope.
    ZClipRectGuard guard(&drawer, button, false);
    const bool isSelected = i == chosen;
    if (styled) {
      if (style) style->PaintTabItem(this, drawer, button, isSelected);
    } else if (isSelected) {
      drawer.FillRectangle(button.left, button.top, button.right, button.bottom, drawer.GetStdColor(1), 1);
    }
    const uint8_t tabState = i == hovered ? uint8_t(state | ZStyle::kHighlighted) : state;
    const bool mark = !styled && isSelected;
    if (mark) SetFlag(kFlagPaintMark, true);
    PaintTabContent(drawer, i, ZRect(tab.left + l, tab.top, tab.right - r, tab.bottom), tabState);
    if (mark) SetFlag(kFlagPaintMark, false);
  };
  for (int32_t i = 0; i < n; ++i)
    if (i != chosen) paintTab(i);
  paintTab(chosen);
}

// The state is put back afterwards because the same drawer goes on to paint the other tabs.
void ZTabSet::PaintTabContent(ZControlDrawer& drawer, int32_t position, const ZRect& rect, uint8_t state) {
  ZTabSetItem* tab = GetTab(position);
  if (!tab) return;
  const ZContentRef& content = tab->enableFlag && !*tab->enableFlag ? tab->fadedContent : tab->content;
  const ZContent* c = content.Get();
  if (!c) return;
  const uint8_t saved = drawer.GetState();
  drawer.SetState(state);
  c->Paint(content, &drawer, rect, nullptr, 255);
  drawer.SetState(saved);
}

int32_t ZTabSet::RunTabMenu(ZMenu& menu) { return menu.ShowModal(); }

void ZTabSet::ShowTabMenu() {
  auto* menu = new ZMenu(this, ZString("ZTabSetContextMenu"));
  delete tabMenu;
  // The menu is kept after it closes, since `chosenValue` is still read from it; the next call or
  // the destructor deletes it.
  tabMenu = menu;
  for (int32_t i = 0; i < GetTabCount(); ++i) {
    auto* row = new ZPopupRow(GetTab(i)->content);
    // The row's command is the display position, which comes back as the chosen value.
    row->command = i;
    menu->AddRow(row);
  }
  if (RunTabMenu(*menu) == 1) OnTabMenuChoice(menu->chosenValue);
}

void ZTabSet::OnTabMenuChoice(int32_t value) {
  if (value < 0) return;
  SetSelected(value, true, false);
  // Posted here and not by Select, which returns early when the chosen tab is already selected;
  // the choice is then still reported.
  PostOnChange();
}

// Requires a display order, which the caller has tested. The entry ends up exactly at `to` in both
// directions: {0, 1, 2, 3} moved from 0 to 2 becomes {1, 2, 0, 3}.
void ZTabSet::MoveTab(int32_t from, int32_t to) {
  std::vector<int32_t>& order = *displayOrder;
  if (order.empty()) return;
  const int32_t last = int32_t(order.size()) - 1;
  from = std::clamp(from, 0, last);
  to = std::clamp(to, 0, last);
  const int32_t entry = order[size_t(from)];
  order.erase(order.begin() + from);
  order.insert(order.begin() + to, entry);
}

int32_t ZTabSet::ProcessEvent(ZInputEvent& event) {
  using namespace ZInputEventKind;
  const int32_t px = event.x - windowPos.x, py = event.y - windowPos.y;
  const int32_t n = GetTabCount();
  switch (event.kind) {
  case MouseLeftDoubleClick: {
    const int32_t k = TabAt(px, py, true);
    // A tab with an enable flag is switched by the double-click; others fall through and treat it
    // as a plain press.
    if (k >= 0 && GetTab(k)->enableFlag) {
      bool* flag = GetTab(k)->enableFlag;
      *flag = !*flag;
      NotifyTabEnabled(k);
      return 1;
    }
    [[fallthrough]];
  }
  case MouseLeftDown: {
    const int32_t k = TabAt(px, py, true);
    if (k >= 0) {
      ZTabSetItem* tab = GetTab(k);
      if ((event.keyState & KeyStateCtrl) && tab->page) {
        if (tab->IsPoppedOut())
          ReattachTab(k);
        else
          PopOutTab(k);
        return 1;
      }
      SetSelected(k, true, true);
      // Marks the start of a possible drag. The fall-through into the move case also updates the
      // hover state.
      pressed = k;
    }
    [[fallthrough]];
  }
  case MouseMove: {
    const int32_t h = TabAt(px, py, false);
    if (h != hovered) {
      hovered = h;
      Invalidate();
    }
    // Dragging needs a press on a tab, another tab under the pointer and an owner's order to
    // change.
    if (pressed >= 0 && h >= 0 && pressed != h && displayOrder) {
      const int32_t from = pressed;
      MoveTab(from, h);
      Invalidate();
      // Subscribers run before the selection is updated, so they see the new order with the old
      // selected position.
      orderEvent.ExecuteImmediately({nullptr, this, from, h});
      pressed = h;
      // Keeps the dragged tab selected. With the order {0, 1, 2}, dragging position 0 onto 1 gives
      // {1, 0, 2}, and selecting position 1 is again record 0.
      SetSelected(h, true, true);
    }
    return 1;
  }
  case MouseRightDown: return 1;
  case MouseRightUp: {
    // A scrolling row offers the menu, because some tabs may be out of sight; with fit-all the
    // right button pops the page out if that is allowed.
    if (!(options & kFitAll)) {
      ShowTabMenu();
      return 1;
    }
    const int32_t k = TabAt(px, py, false);
    if (k >= 0 && PopOutTab(k)) return 1;
    return ZControl::ProcessEvent(event);
  }
  case MouseLeftUp:
  // Ends the drag. Without this, later moves over the row would go on reordering tabs.
  case FocusLost: pressed = -1; return ZControl::ProcessEvent(event);
  case KeyDown:
    if (event.key == kKeyRight) {
      // The selection stops at both ends without wrapping round, and the arrow key counts as
      // handled there too.
      if (GetSelected() < n - 1) SetSelected(GetSelected() + 1, true, true);
      return 1;
    }
    if (event.key == kKeyLeft) {
      if (GetSelected() > 0) SetSelected(GetSelected() - 1, true, true);
      return 1;
    }
    return ZControl::ProcessEvent(event);
  case KeyUp:
    if (event.key == kKeyRight || event.key == kKeyLeft) return 1;
    return ZControl::ProcessEvent(event);
  default: return ZControl::ProcessEvent(event);
  }
}

// Offers keys to the selected tab's page first. A key release is taken when it matches one of the
// page's shortcuts; other kinds of event pass through untouched.
int32_t ZTabSet::PreProcessEvent(ZControl* target, ZInputEvent& event) {
  if (tabs.empty()) return 0;
  ZControl* page = GetTab(GetSelected())->page;
  if (!page) return 0;
  (void)target;
  if (event.kind == ZInputEventKind::KeyUp) return page->shortcutEvent.Matches(false, event.key, event.keyState) ? 1 : 0;
  if (event.kind != ZInputEventKind::KeyDown) return 0;
  // The page's key subscribers answer at once; one that consumed the copy took the key.
  ZInputEvent copy = event;
  ZInputEventInfo info{&copy, page};
  page->inputEvent.ExecuteImmediately(info);
  return copy.kind == ZInputEventKind::Consumed ? 1 : 0;
}

int32_t ZTabSet::GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) {
  const int32_t k = TabAt(x, y, false);
  // The selected tab is left out, as clicking it changes nothing; it gets a cursor of its own only
  // when an owner's order makes it draggable.
  if (k >= 0 && k != GetSelected()) return 4;
  if (k >= 0 && displayOrder) return 9;
  return ZControl::GetCursorAt(x, y, cursor);
}

// Returns true when the page is in its own window afterwards, including when it was there already
// and is only brought up. False lets the right-button handler pass the event on.
bool ZTabSet::PopOutTab(int32_t position) {
  if (!(options & kPopUpPages) || position < 0 || position >= GetTabCount()) return false;
  ZTabSetItem* tab = GetTab(position);
  if (!tab->page) return false;
  if (tab->IsPoppedOut()) {
    tab->page->Refresh();
    tab->page->ShowWindow();
    return true;
  }
  // A top-level window kept above the editor (transient for it), never above the host.
  tab->page->SetFlag(kFlagNativeParentFollowsOwner, true);
  tab->popUp.Detach(tab->page, window, tab->content.GetText());
  return true;
}

void ZTabSet::ReattachTab(int32_t position) {
  if (position < 0 || position >= GetTabCount()) return;
  ReattachRecord(TabIndex(position));
}

// Takes a record index, unlike ReattachTab, and does nothing for a page that is in place, so
// ReattachPages can run it over all records and can be called repeatedly.
void ZTabSet::ReattachRecord(int32_t index) {
  ZTabSetItem& tab = *tabs[size_t(index)];
  if (!tab.IsPoppedOut() || !tab.page) return;
  tab.popUp.Reattach();
  // Back in the tab set: visible only while its tab is selected.
  if (index != TabIndex(GetSelected())) tab.page->SetVisible(false);
  Refresh();
}

void ZTabSet::ReattachPages() {
  // By record, not through the display order (the owner's order may be gone already).
  std::vector<int32_t>* order = displayOrder;
  // With no order set, TabIndex uses positions as indexes and does not read the owner's vector;
  // the pointer is put back after the loop.
  displayOrder = nullptr;
  for (size_t i = 0; i < tabs.size(); ++i) ReattachRecord(int32_t(i));
  displayOrder = order;
}

void ZTabSet::GetHelpText(ZXMLNode& node) {
  ZControl::GetHelpText(node);
  node.SetAttribute("controlname", ZVariant::FromString(ZString("Tab-set")));
  node.SetAttribute("control",
                    ZVariant::FromString(ZString(
                        "Tab-set is typically used wherever there is too much to edit, but not enough space to display "
                        "it all. It can be also used to switch between possible alternatives.")));
  const char* const items[] = {
      "<control>Left mouse button</control> selects a tab.",
      "<control>Ctrl + Left mouse button or Right mouse button</control> displays the whole tab in a pop-up window "
      "(this is not used for all sets of tabs). This comes handy when you want to have multiple tabs visible at the "
      "same time.",
      "<control>Left and Right arrows</control> select the neighbouring tab.",
      "Click on one of the buttons on the border to scroll the control and show tabs that are currently invisible.",
  };
  // The entries are added as children after whatever the base class has written.
  for (const char* text : items) {
    ZXMLNode* item = ZXMLNode::NewPooled(ZString("controlitem"));
    item->SetValue(ZVariant::FromString(ZString(text)));
    node.AppendChild(item);
  }
}

bool ZTabSet::SaveState(ZXMLNode& node) {
  ZControl::SaveState(node);
  ZVariant v;
  // Stores the display position, not the record, so after a restore the selected tab depends on
  // the display order then in use.
  v.SetInt32(GetSelected());
  node.SetAttribute("selected", v);
  return true;
}

void ZTabSet::LoadState(ZXMLNode& node) {
  ZControl::LoadState(node);
  // Without a stored value the present selection is used, so it stays as it is apart from
  // clamping. Tabs have to exist by now, and no change event is posted.
  const int32_t stored = node.HasAttribute("selected") ? node.GetCachedAttribute().GetInt32() : *selected;
  SetSelected(Clamp(stored), true, false);
}
