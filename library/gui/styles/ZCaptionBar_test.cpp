// The caption bar a textured style hangs on captioned controls: its panel over the
// caption, the sub-control buttons in their order with their spacers, the standard
// buttons, the caption's double click, and its removal.
#include "library/gui/styles/ZCaptionBar.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/styles/ZCaptionButton.h"
#include "library/gui/styles/ZCaptionPanel.h"
#include "library/gui/styles/ZCaptionTextArea.h"
#include "library/gui/styles/ZStyleControlFacets.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/io/ui/ZDialogHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const char* kDefinition =
    "<controlcheckbox iconon=\"on\" iconoff=\"off\" icongrayed=\"grayed\"/>"
    "<window><image borderx=\"4\" bordery=\"4\"/>"
    "<normalcaption captionheight=\"24\" contentleftborder=\"6\" contentrightborder=\"4\" contenttopborder=\"2\" "
    "contentbottomborder=\"2\"/></window>"
    "<panel><normalcaption captionheight=\"20\"/></panel>"
    "<captionbutton><image borderx=\"3\" bordery=\"3\"/></captionbutton>";

// A window system that only keeps what was asked of it.
class ZRecordingWindowSystem : public ZHeadlessWindowSystem {
public:
  uint8_t GetMouseKeyState() override { return keys; }
  uint8_t keys = 0;
  bool IsMaximized(ZControl*) override { return maximized; }
  bool IsMinimized(ZControl*) override { return false; }
  void Maximize(ZControl*) override { calls.push_back("maximize"); }
  void Restore(ZControl*) override { calls.push_back("restore"); }
  void Minimize(ZControl*) override { calls.push_back("minimize"); }
  bool maximized = false;
  std::vector<std::string> calls;
};

using ZTestSubControl = ZSubControl;

class ZClickListener : public ZEventReceiver {
public:
  void OnClick(const ZSubControlEventInfo& info) {
    clicks.push_back({info.queue, info.button, info.subControl ? info.subControl->GetState() : -1});
  }
  std::vector<ZControlEventInfo> clicks;
};

class ZCaptionBarTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    service = new ZRecordingWindowSystem;
    module->InitGUI(nullptr, nullptr, service);
    style.SetResources(StyleLibrary(MinimalDefinition("", kDefinition)));
    style.LoadStyle(nullptr);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 300, 200);
    window->ownStyle = &style;
    window->SetCaption(ZString("Delay"), 2);
  }
  void TearDown() override {
    window.reset();
    ZGUITest::TearDown();
  }
  ZCaptionBar* Bar() { return ZCaptionBar::Find(window.get()); }
  ZCaptionButton* Standard(int32_t slot) { return Bar() ? Bar()->standard[slot] : nullptr; }
  static bool Shown(ZControl* c) { return c && c->IsVisible(); }
  // The button's left and right edges in the panel.
  static std::pair<int32_t, int32_t> Span(ZControl* c) { return {c->pos.x, c->pos.x + c->size.x - 1}; }

  ZFontTestRoots fonts;
  ZRecordingWindowSystem* service = nullptr;
  ZTexturedStyle style;
  std::unique_ptr<ZTestWindow> window;
};

TEST_F(ZCaptionBarTest, ACaptionedWindowGetsAPanelOverItsCaptionWithTheStandardButtons) {
  window->Layout();
  ZCaptionBar* bar = Bar();
  ASSERT_NE(bar, nullptr);
  ZCaptionPanel* panel = bar->captionPanel;
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->parent, window.get());
  EXPECT_EQ(Utf8Of(panel->id), "CaptionPanel");
  EXPECT_EQ(panel->pos, ZPoint(6, 2));
  EXPECT_EQ(panel->size, ZPoint(290, 20));
  EXPECT_TRUE(panel->IsVisible());
  // Help never shows; collapse only for collapsable controls; the window's own three do.
  EXPECT_FALSE(Shown(Standard(ZCaptionBar::kHelp)));
  EXPECT_FALSE(Shown(Standard(ZCaptionBar::kCollapse)));
  ZCaptionButton* close = Standard(ZCaptionBar::kClose);
  ZCaptionButton* minimize = Standard(ZCaptionBar::kMinimize);
  ASSERT_TRUE(Shown(close));
  ASSERT_TRUE(Shown(minimize));
  EXPECT_EQ(close->controlType, 9);
  EXPECT_EQ(close->GetContent()->ImageIndex, 26);
  // The text area first, the buttons after it, the close button at the right end.
  EXPECT_LT(Span(panel->textArea).second, Span(minimize).first);
  EXPECT_LT(Span(minimize).second, Span(close).first);
  EXPECT_EQ(Span(close).second, panel->size.x - 1);
  EXPECT_EQ(Utf8Of(panel->textArea->id), "Dummy");
  EXPECT_EQ(bar->textArea.left, 0);
  EXPECT_GE(bar->textArea.Width(), panel->textArea->MeasureText());
  // Without close in the caption-button flags the close button goes.
  window->captionButtons = 0x1e;
  window->Layout();
  EXPECT_FALSE(Shown(Standard(ZCaptionBar::kClose)));
}

TEST_F(ZCaptionBarTest, CaptionTypeZeroHidesAnEarlierBar) {
  window->Layout();
  ASSERT_NE(Bar(), nullptr);
  window->captionType = 0;
  window->Layout();
  ASSERT_NE(Bar(), nullptr);
  EXPECT_FALSE(Bar()->captionPanel->IsVisible());
  window->captionType = 2;
  window->Layout();
  EXPECT_TRUE(Bar()->captionPanel->IsVisible());
}

TEST_F(ZCaptionBarTest, ControlsWithoutACaptionGetNoBar) {
  ZControl* group = window->Add(0, 0, 100, 60);
  group->controlType = 4;
  group->captionType = 2;  // the "control" section has no caption of its own here
  window->captionType = 0;
  window->Layout();
  EXPECT_EQ(Bar(), nullptr);
  ZPoint size;
  EXPECT_EQ(style.GetCaptionSize(size, window.get()).x, 0);
}

TEST_F(ZCaptionBarTest, SubControlButtonsComeInTheirOrderWithOneSpacerPerSeparator) {
  auto* first = new ZTestSubControl;
  auto* second = new ZTestSubControl;
  first->order = 2, first->caption = ZString("B"), first->icon = ZContentRef(ZString("Bypass"), 0x19);
  second->order = 1, second->caption = ZString("A"), second->icon = ZContentRef(ZString("A/B"), 0x19);
  // A separator before the first button adds nothing.
  second->separatorBefore = true;
  first->separatorBefore = true;
  window->AddSubControl(first);
  window->AddSubControl(second);
  window->Layout();
  ASSERT_EQ(window->subControls[0], second);
  auto* a = static_cast<ZCaptionButton*>(style.GetCaptionButton(second));
  auto* b = static_cast<ZCaptionButton*>(style.GetCaptionButton(first));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(first->shownBy, b);
  EXPECT_EQ(a->spacer, nullptr);
  ASSERT_NE(b->spacer, nullptr);
  EXPECT_EQ(b->spacer->size.x, ZCaptionBar::kSpacerWidth);
  // Between the two the spacer takes its 8 pixels besides the row's spacing on each side;
  // b and the minimize button after it are parted by the spacing alone.
  const int32_t spacing = Span(Standard(ZCaptionBar::kMinimize)).first - Span(b).second - 1;
  EXPECT_EQ(Span(b).first - Span(a).second - 1, ZCaptionBar::kSpacerWidth + 2 * spacing);
  EXPECT_EQ(Bar()->buttonCount, 2 + 3);
  // Updates keep the buttons and the one spacer.
  window->Layout();
  EXPECT_EQ(style.GetCaptionButton(first), b);
  int32_t spacers = 0;
  for (ZControl* c : Bar()->captionPanel->children) spacers += Utf8Of(c->id) == "Spacer";
  EXPECT_EQ(spacers, 1);
  // A sub-control that is not shown hides its button but keeps its place.
  second->flagsA = uint8_t(second->flagsA & ~ZSubControl::kVisible);
  window->Layout();
  EXPECT_FALSE(a->IsVisible());
}

TEST_F(ZCaptionBarTest, AClickOnASwitchButtonReachesItsSubControl) {
  auto* item = new ZTestSubControl;
  uint8_t value = 0;
  item->flagsA = uint8_t(item->flagsA | ZSubControl::kToggle);
  item->statePointer = &value;
  item->icon = CreateIconContent(60, 0);
  ZClickListener listener;
  item->actionEvent.Subscribe(&listener, &ZClickListener::OnClick);
  window->AddSubControl(item);
  window->Layout();
  auto* button = static_cast<ZCaptionButton*>(style.GetCaptionButton(item));
  ASSERT_NE(button, nullptr);
  button->Click(ZPoint());
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(item->statePresent);
  ASSERT_EQ(listener.clicks.size(), 1u);
  EXPECT_EQ(listener.clicks[0].control, button);
  EXPECT_EQ(listener.clicks[0].value, 1);
  button->Click(ZPoint());
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(value, 0);
}

TEST_F(ZCaptionBarTest, StandardButtonsActOnTheWindow) {
  window->SetFlag(kFlagResizableX, true);
  window->SetFlag(kFlagResizableY, true);
  window->Layout();
  ZCaptionButton* maximize = Standard(ZCaptionBar::kMaximize);
  ASSERT_TRUE(Shown(maximize));
  maximize->Click(ZPoint());
  Standard(ZCaptionBar::kMinimize)->Click(ZPoint());
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(service->calls, (std::vector<std::string>{"maximize", "minimize"}));
  // Maximized, the maximize button shows the restore look.
  service->maximized = true;
  window->Layout();
  EXPECT_EQ(maximize->GetShownContent()->ImageIndex, ZCaptionBar::kRestoreIcon);
}

// Ctrl+Shift on a standard button of a shown window pictures the window (here the picture
// fails headless, which is only reported) instead of acting on it.
TEST_F(ZCaptionBarTest, CtrlShiftOnAStandardButtonIsTheScreenshotNotTheAction) {
  class Errors final : public ZDialogHandler {
  public:
    Errors() : previous_(Install(this)) {}
    ~Errors() override { Install(previous_); }
    void ShowError(ZControl*, const ZString&, const ZString&) override { ++shown; }
    int shown = 0;

  private:
    ZDialogHandler* previous_;
  } errors;
  window->SetFlag(kFlagResizableX, true);
  window->SetFlag(kFlagResizableY, true);
  window->Layout();
  window->SetFlag(kFlagNativeWindow, true);
  service->keys = 0x50;
  Standard(ZCaptionBar::kMaximize)->Click(ZPoint());
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_TRUE(service->calls.empty());
  EXPECT_EQ(errors.shown, 1);
  service->keys = 0x10;
  Standard(ZCaptionBar::kMaximize)->Click(ZPoint());
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(service->calls, (std::vector<std::string>{"maximize"}));
  window->SetFlag(kFlagNativeWindow, false);
}

TEST_F(ZCaptionBarTest, DoubleClicksOnTheCaptionMaximizeRestoreOrCollapse) {
  window->SetFlag(kFlagResizableX, true);
  window->SetFlag(kFlagResizableY, true);
  struct Case {
    bool maximized;
    bool ctrl;
    const char* call;
  } cases[] = {{false, false, "maximize"}, {true, false, "restore"}, {true, true, "restore"}, {false, true, ""}};
  for (const Case& c : cases) {
    window->Layout();
    service->maximized = c.maximized;
    service->calls.clear();
    ZInputEvent e;
    e.kind = ZInputEventKind::MouseLeftDoubleClick;
    e.keyState = c.ctrl ? KeyStateCtrl : 0;
    EXPECT_EQ(Bar()->captionPanel->ProcessEvent(e), 1);
    const std::string call = service->calls.empty() ? "" : service->calls.back();
    EXPECT_EQ(call, c.call) << "maximized " << c.maximized << " ctrl " << c.ctrl;
    // Restoring by Ctrl shrinks nothing.
    EXPECT_EQ(window->size, ZPoint(300, 200));
  }
  // A collapsable control collapses instead.
  window->SetFlag(kFlagCollapsable, true);
  service->calls.clear();
  ZInputEvent e;
  e.kind = ZInputEventKind::MouseLeftDoubleClick;
  Bar()->captionPanel->ProcessEvent(e);
  EXPECT_TRUE(window->IsCollapsed());
  EXPECT_TRUE(service->calls.empty());
}

TEST_F(ZCaptionBarTest, DetachingTakesTheButtonsThePanelAndTheBar) {
  auto* item = new ZTestSubControl;
  item->icon = ZContentRef(ZString("A"), 0);
  window->AddSubControl(item);
  window->Layout();
  ASSERT_NE(item->shownBy, nullptr);
  const int32_t children = window->GetChildCount();
  style.DetachCaption(window.get());
  EXPECT_EQ(Bar(), nullptr);
  EXPECT_EQ(item->shownBy, nullptr);
  EXPECT_EQ(style.GetCaptionButton(item), nullptr);
  EXPECT_EQ(window->GetChildCount(), children - 1);
  // Attached again, the bar is made anew.
  window->Layout();
  EXPECT_NE(style.GetCaptionButton(item), nullptr);
}

TEST_F(ZCaptionBarTest, DestroyingTheWindowsChildrenLeavesTheBarsLinksClear) {
  auto* item = new ZTestSubControl;
  window->AddSubControl(item);
  window->Add(0, 0, 10, 10);
  window->Layout();
  ASSERT_NE(item->shownBy, nullptr);
  // From the second child on, the window stays attached and keeps its bar record.
  window->DestroyChildren(1);
  ASSERT_NE(Bar(), nullptr);
  EXPECT_EQ(item->shownBy, nullptr);
  EXPECT_EQ(style.GetCaptionButton(item), nullptr);
  EXPECT_EQ(Bar()->captionPanel, nullptr);
  // The next attach gives the bar a new panel and the sub-control a new button.
  window->Layout();
  ASSERT_NE(Bar()->captionPanel, nullptr);
  EXPECT_NE(style.GetCaptionButton(item), nullptr);
  EXPECT_TRUE(Shown(Standard(ZCaptionBar::kClose)));
  // Detaching and the window's end find nothing left to free twice.
  style.DetachCaption(window.get());
  EXPECT_EQ(Bar(), nullptr);
}

// Counts a control's change events and the state it had at each.
class ZStateRecorder : public ZEventReceiver {
public:
  void OnChange(const ZControlEventInfo& info) {
    states.push_back(static_cast<ZCheckBox*>(info.control)->GetState());
  }
  std::vector<int> states;
};

TEST_F(ZCaptionBarTest, ACaptionedCheckBoxShowsACaptionCheckBoxKeptInStepBothWays) {
  auto* box = new ZCheckBox(window.get(), ZString("Enable"), ZContentRef(ZString("Enable"), 24),
                            ZCheckBox::Binding::Value(1));
  box->controlType = 3;
  box->pos = ZPoint(10, 40);
  box->size = ZPoint(200, 80);
  box->SetCaption(ZString("Enable"), 2);
  window->Layout();
  ZCaptionBar* bar = ZCaptionBar::Find(box);
  ASSERT_NE(bar, nullptr);
  ZCheckBox* shown = bar->checkBox;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->parent, bar->captionPanel);
  EXPECT_EQ(box->attachedData.Find(ZCheckBox::kCaptionCheckBoxTag), shown);
  // It starts from the box's state and sits in front of the caption text.
  EXPECT_EQ(shown->GetState(), 1);
  EXPECT_LT(Span(shown).second, Span(bar->captionPanel->textArea).first);
  // Layouts keep the one caption box.
  window->Layout();
  EXPECT_EQ(bar->checkBox, shown);

  ZStateRecorder boxEvents, shownEvents;
  box->changeEvent.Subscribe(&boxEvents, &ZStateRecorder::OnChange);
  shown->changeEvent.Subscribe(&shownEvents, &ZStateRecorder::OnChange);
  // The box toggled: the caption box follows and tells its listeners once.
  box->Toggle();
  EXPECT_EQ(shown->GetState(), 0);
  EXPECT_EQ(shownEvents.states, std::vector<int>({0}));
  EXPECT_EQ(boxEvents.states, std::vector<int>({0}));
  // The caption box clicked: the box follows, each tells its listeners once.
  shown->Toggle();
  EXPECT_EQ(box->GetState(), 1);
  EXPECT_EQ(boxEvents.states, std::vector<int>({0, 1}));
  EXPECT_EQ(shownEvents.states, std::vector<int>({0, 1}));
  // A sync with equal states still marks the caption box and runs its event.
  shown->changed = 0;
  box->SyncCaptionCheckBox();
  EXPECT_EQ(shown->changed, 1);
  EXPECT_EQ(shownEvents.states, std::vector<int>({0, 1, 1}));

  // Detached, the box forgets its caption box, and a sync does nothing.
  style.DetachCaption(box);
  EXPECT_EQ(box->attachedData.Find(ZCheckBox::kCaptionCheckBoxTag), nullptr);
  box->SyncCaptionCheckBox();
  EXPECT_EQ(shownEvents.states.size(), 3u);
}

TEST_F(ZCaptionBarTest, OnlyCheckBoxesGetACaptionCheckBox) {
  window->Layout();
  ASSERT_NE(Bar(), nullptr);
  EXPECT_EQ(Bar()->checkBox, nullptr);
  // A three-state box in its third state shows as checked.
  auto* box = new ZCheckBox(window.get(), ZString("Mode"), ZContentRef(), ZCheckBox::Binding::Value(2));
  box->options = ZCheckBox::kThreeState;
  box->controlType = 3;
  box->size = ZPoint(200, 80);
  box->SetCaption(ZString("Mode"), 2);
  window->Layout();
  ASSERT_NE(ZCaptionBar::Find(box), nullptr);
  ASSERT_NE(ZCaptionBar::Find(box)->checkBox, nullptr);
  EXPECT_EQ(ZCaptionBar::Find(box)->checkBox->GetState(), 1);
}

} // namespace
