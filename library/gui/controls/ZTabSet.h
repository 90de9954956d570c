// ZTabSet.h
//
// The row of tab buttons ("tabset", control type 22). Each tab shows a content and may
// own a page that is visible only while its tab is selected. When the tabs do not fit,
// the row scrolls and the "Left" and "Right" arrow buttons page through it; with "fit
// all" every tab is squeezed into the row. The selection is a bindable integer (the tab
// set's own or an owner's) and every user change posts the change event. A right release
// on a scrolling row opens the menu of all tabs; with pop-up pages a Ctrl+click shows a
// tab's page in a window of its own; tabs with an enable flag carry an "Enable" switch;
// an owner's display order lets the user drag tabs into another order.
//
//   auto* tabs = new ZTabSet(panel, "Pages", true);
//   tabs->AddTab(ZContentRef(ZString("Delay"), 24), delayPage);
//   tabs->AddTab(ZContentRef(ZString("Filter"), 24), filterPage);
//   tabs->SetSelected(1, true, false);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZDetachedControl.h"
#include "library/io/ui/ZContentRef.h"

#include <memory>
#include <vector>

class ZButton;
class ZMenu;
class ZRepeaterButton;
struct ZClickEventInfo;

// Payload of the enable and order events: {queue, tab set, first, second}. The enable
// event carries the tab's position; the order event the old and new positions.
struct ZTabSetEventInfo {
  ZEventQueue* queue;
  class ZTabSet* tabSet;
  int32_t first;
  int32_t second;
};

class ZTabSetItem {
public:
  ZControl* page = nullptr;
  ZContentRef content;
  // The content at alpha 80, shown while the enable flag is false.
  ZContentRef fadedContent;
  // The content's natural extent along the row (written by the minimal-size pass).
  int32_t size = 0;
  bool* enableFlag = nullptr;
  ZDetachedControl popUp;
  ZControl* container = nullptr;
  std::vector<ZControl*> containerControls;
  ZEventT<ZControlEventInfo> enableChangedEvent;
  ZButton* enableButton = nullptr;
  // The byte the enable button's switch shows (mirrors the enable flag).
  uint8_t enableSwitch = 0;

  bool IsPoppedOut() const { return popUp.control != nullptr; }
};

class ZTabSet : public ZControl {
public:
  enum : uint8_t {
    kFitAll = 0x01,
    kEqualWidths = 0x02,
    kPopUpPages = 0x04,
    kVertical = 0x08,
    kRecomputeWindowOnSelect = 0x10,
    kEnableSwitches = 0x20,
  };
  static constexpr int32_t kMetricLeft = 12, kMetricRight = 13, kMetricOverlap = 14;

  ZTabSet(ZControl* parent, const ZString& id, bool fitAll);
  ~ZTabSet() override;

  // Appends a tab showing the content (shared); a page is shown only for the first tab.
  ZTabSetItem* AddTab(const ZContentRef& content, ZControl* page);
  int32_t GetTabCount() const { return int32_t(tabs.size()); }
  // The tab at a display position (clamped); null without tabs.
  ZTabSetItem* GetTab(int32_t position) const;
  // Installs a page or an enable flag after the tab was added (positions outside are ignored).
  void SetTabPage(int32_t position, ZControl* page);
  void SetTabEnableFlag(int32_t position, bool* flag);
  // The owner's display order (positions to tab indexes; not owned; null: identity).
  void SetDisplayOrder(std::vector<int32_t>* order) { displayOrder = order; }

  // Inclusive, in control coordinates.
  ZRect GetTabRect(int32_t position);
  // The first position whose rectangle holds the point; with `inRow` the point must lie
  // in the tab row. -1 when none.
  int32_t TabAt(int32_t x, int32_t y, bool inRow);
  void ScrollToTab(int32_t position);
  void ScrollLeft();
  void ScrollRight();
  void UpdateScrollButtons();
  int32_t GetScrollOffset() const { return scrollOffset; }

  // The selection clamped to the tabs (0 without tabs).
  int32_t GetSelected() const;
  // A plain value: with `set` written through the selection in use, without it the
  // selection returns to the tab set's own integer.
  void SetSelected(int32_t position, bool set, bool notify);
  // Binds the selection to an owner's integer.
  void BindSelection(int32_t* external, bool notify);

  // Pop-up pages.
  bool PopOutTab(int32_t position);
  void ReattachTab(int32_t position);
  void ReattachPages();
  // Enable switches.
  void EnsureTabContainer(ZTabSetItem& tab);
  void AddTabControl(ZTabSetItem& tab, ZControl* control, bool separator);
  void NotifyTabEnabled(int32_t position);

  virtual void PaintTabContent(ZControlDrawer& drawer, int32_t position, const ZRect& rect, uint8_t state);
  virtual void ShowTabMenu();
  void OnTabMenuChoice(int32_t value);

  void LoadAttributes(ZXMLNode& node) override;
  void ParentDestroying() override { ReattachPages(); }
  void GetPlasticBase(int32_t& width, int32_t& height) override;
  void GetResizable(uint8_t& directions) override { directions = (options & kFitAll) ? 0 : 3; }
  void ComputeGeometry() override;
  void Paint(ZControlDrawer& drawer) override;
  void UpdateDisplay() override { Actualise(); }
  void Actualise();
  void GetHelpText(ZXMLNode& node) override;
  int32_t PreProcessEvent(ZControl* target, ZInputEvent& event) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;

  std::vector<std::unique_ptr<ZTabSetItem>> tabs;
  std::vector<int32_t>* displayOrder = nullptr;
  int32_t ownSelected = 0;
  int32_t* selected = &ownSelected;
  bool selectedChanged = true;
  ZEventT<ZTabSetEventInfo> enableEvent;
  // Executed at once when a drag moves a tab.
  ZEventT<ZTabSetEventInfo> orderEvent;
  ZMenu* tabMenu = nullptr;
  ZRepeaterButton* leftButton = nullptr;
  ZRepeaterButton* rightButton = nullptr;
  int32_t hovered = -1;
  int32_t pressed = -1;
  int32_t scrollOffset = 0;
  int32_t actualising = 0;
  uint8_t options = 0;

protected:
  // Runs the tab menu; 1 when a row was chosen (tests answer it themselves).
  virtual int32_t RunTabMenu(ZMenu& menu);

private:
  struct Receiver : ZEventReceiver {
    ZTabSet* owner = nullptr;
    void OnLeft(const ZClickEventInfo&) { owner->ScrollLeft(); }
    void OnRight(const ZClickEventInfo&) { owner->ScrollRight(); }
    void OnEnable(const ZClickEventInfo& info);
    void OnPageHidden(const ZControlEventInfo& info);
  };
  int32_t TabIndex(int32_t position) const;
  int32_t Clamp(int32_t position) const;
  void Metrics(int32_t& left, int32_t& right, int32_t& overlap) const;
  int32_t Scaled8() const;
  int32_t ContainerWidth(int32_t position) const;
  void Select(int32_t* external, int32_t value, bool set, bool notify);
  void UpdateEnableSwitches();
  void MoveTab(int32_t from, int32_t to);
  void ReattachRecord(int32_t index);

  Receiver receiver_;
};
