/*
 * Drives a menu bar with synthetic mouse, key and popup events and checks the highlight, menu mode
 * and choices that follow. The main fixture gives the bar two titles with popups and one plain
 * title, with a recorder subscribed to the events. Submenus are only noted, not opened, so a test
 * reports a popup's closing itself. Choices are posted to the GUI queue, so a test must run
 * ExecutePendingEvents before it reads the recorder. A second fixture builds the bar from XML
 * instead.
 */
#include "library/gui/controls/ZMenuBar.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/io/ui/ZContent.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace K = ZInputEventKind;

// Records the submenus it would show instead of opening popup windows.
class Bar : public ZMenuBar {
public:
  using ZMenuBar::ZMenuBar;
  void ShowSubmenu(ZMenu& menu, ZPoint) override { shown.push_back(&menu); }
  std::vector<ZMenu*> shown;
};

struct Recorder : ZEventReceiver {
  // Keeps a copy, so the payload can be checked after the queue has finished running.
  void OnChoose(const ZMenuChoiceInfo& info) { chosen.push_back(info); }
  void OnClick(const ZMenuBarItemInfo& info) { clicked.push_back(info.item); }
  std::vector<ZMenuChoiceInfo> chosen;
  std::vector<ZMenuBarItem*> clicked;
};

class ZMenuBarTest : public ZControlPaintTest {
protected:
  void SetUp() override {
    ZControlPaintTest::SetUp();
    bar = new Bar(window.get(), ZString("Menu"));
    file = new ZMenu(window.get(), ZString("File"));
    file->AddRow(new ZPopupRow(ZString("Open"), ZString(), -1, 1));
    edit = new ZMenu(window.get(), ZString("Edit"));
    edit->AddRow(new ZPopupRow(ZString("Undo"), ZString(), -1, 1));
    // The two true values make the title own its popup and open it, so the fixture has no delete
    // of its own for file and edit.
    bar->AddItem({ZContentRef(ZString("File"), 24), file, true, true});
    bar->AddItem({ZContentRef(ZString("Edit"), 24), edit, true, true});
    help = bar->AddItem({ZContentRef(ZString("Help"), 24), nullptr, false, false});
    bar->OnChoose.Subscribe(&recorder, &Recorder::OnChoose);
    help->OnClick.Subscribe(&recorder, &Recorder::OnClick);
    // With automatic sizing off, the bar keeps the 300 by 20 set below, and y 10 lies inside it
    // while y 40 does not.
    bar->SetFlag(kFlagAutomaticSize, false);
    bar->pos = ZPoint(0, 0);
    bar->size = ZPoint(300, 20);
    Layout();
  }
  // ItemRight is one past the edge, so the midpoint stays inside the title: a span of 0 to 40
  // gives 20.
  int32_t CentreOf(int32_t i) { return (bar->ItemLeft(i) + bar->ItemRight(i)) / 2; }
  // Only a press carries the button state; a move is sent as plain hovering.
  void Mouse(int32_t kind, int32_t x) { SendMouse(bar, kind, x, 10, kind == K::MouseLeftDown ? KeyStateLeft : 0); }
  // Goes straight to ProcessEvent, so the bar needs no keyboard focus.
  void Key(int32_t kind, int32_t key) {
    ZInputEvent e;
    e.kind = kind;
    e.key = key;
    bar->ProcessEvent(e);
  }
  Bar* bar = nullptr;
  ZMenu* file = nullptr;
  ZMenu* edit = nullptr;
  ZMenuBarItem* help = nullptr;
  Recorder recorder;
};

TEST_F(ZMenuBarTest, TitlesFollowEachOtherAndAreFoundByTheirSpan) {
  EXPECT_GT(bar->GetItem(0)->width, 0);
  EXPECT_EQ(bar->ItemLeft(1), bar->ItemRight(0)); // no overlap in the test style
  EXPECT_EQ(bar->ItemRight(0) - bar->ItemLeft(0), bar->GetItem(0)->width + 12); // margins of 6
  EXPECT_EQ(bar->HitTest(CentreOf(1), 10), 1);
  // The height is right here and only x misses; the next check has x right and y below the bar.
  EXPECT_EQ(bar->HitTest(bar->ItemRight(2) + 5, 10), -1);
  EXPECT_EQ(bar->HitTest(CentreOf(0), 40), -1);
  int32_t w = 0, h = 0;
  bar->GetPlasticBase(w, h);
  // The natural width is the span of the titles, not the 300 pixels the fixture assigned.
  EXPECT_EQ(w, bar->ItemRight(2) - bar->ItemLeft(0));
  Render("menu_bar");
}

// Title 2 is Help, which has no popup. The press resets the bar's state at once, while both events
// wait in the queue.
TEST_F(ZMenuBarTest, APlainTitlePostsItsClickAndTheChoiceAndLeavesMenuMode) {
  Mouse(K::MouseLeftDown, CentreOf(2));
  EXPECT_FALSE(bar->menuMode);
  EXPECT_EQ(bar->GetHighlighted(), -1);
  EXPECT_TRUE(recorder.chosen.empty()); // posted, not run
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ASSERT_EQ(recorder.clicked.size(), 1u);
  EXPECT_EQ(recorder.clicked[0], help);
  ASSERT_EQ(recorder.chosen.size(), 1u);
  EXPECT_EQ(recorder.chosen[0].menu, nullptr);
  EXPECT_EQ(recorder.chosen[0].choice, help);
}

TEST_F(ZMenuBarTest, MovingToTheNextTitleClosesTheOpenMenuAndOpensTheNext) {
  Mouse(K::MouseLeftDown, CentreOf(0));
  EXPECT_TRUE(bar->menuMode);
  EXPECT_EQ(bar->GetHighlighted(), 0);
  ASSERT_EQ(bar->shown.size(), 1u);
  EXPECT_EQ(bar->shown[0], file);
  EXPECT_TRUE(bar->popupOpen);
  // No button is held: in menu mode hovering alone is enough to switch menus.
  Mouse(K::MouseMove, CentreOf(1));
  EXPECT_EQ(bar->GetHighlighted(), 1);
  ASSERT_EQ(bar->shown.size(), 2u);
  EXPECT_EQ(bar->shown[1], edit);
  // Right on the last title with a menu: Help has none, so nothing opens; Right again stays.
  Key(K::KeyDown, 39);
  EXPECT_EQ(bar->GetHighlighted(), 2);
  Key(K::KeyDown, 39);
  EXPECT_EQ(bar->GetHighlighted(), 2);
  EXPECT_EQ(bar->shown.size(), 2u);
  // The popup reports a choice: posted with the popup and its row, the highlight goes.
  Key(K::KeyDown, 37);
  // Left goes from Help back to Edit, so Edit's menu is shown a second time as the third entry.
  ASSERT_EQ(bar->shown.size(), 3u);
  ZInputEvent closed;
  // Stands in for the popup window, which was never opened; otherWindow tells the bar which menu
  // the choice came from.
  closed.kind = K::PopupClosed;
  closed.otherWindow = edit;
  closed.value = 1;
  bar->ProcessEvent(closed);
  EXPECT_FALSE(bar->menuMode);
  EXPECT_EQ(bar->GetHighlighted(), -1);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ASSERT_EQ(recorder.chosen.size(), 1u);
  EXPECT_EQ(recorder.chosen[0].menu, edit);
}

TEST_F(ZMenuBarTest, AKeyWithNothingHighlightedHighlightsTheFirstTitleAndFocusLossClears) {
  // A letter key only sets the highlight; it takes Enter to go on to menu mode.
  Key(K::KeyDown, 'A');
  EXPECT_EQ(bar->GetHighlighted(), 0);
  EXPECT_TRUE(bar->shown.empty()); // not in menu mode
  Key(K::KeyDown, 13);              // Enter: menu mode and the menu
  EXPECT_TRUE(bar->menuMode);
  ASSERT_EQ(bar->shown.size(), 1u);
  ZInputEvent lost;
  // Losing focus must also reset popupOpen, which was set although the menu was only recorded.
  lost.kind = K::FocusLost;
  bar->ProcessEvent(lost);
  EXPECT_EQ(bar->GetHighlighted(), -1);
  EXPECT_FALSE(bar->popupOpen);
}

// The title must drop its pointer when the popup dies, or it would later use or delete freed
// memory. With submenu null, OpensSubmenu is false even though the kOpensSubmenu flag was given,
// so a click posts the title itself.
TEST_F(ZMenuBarTest, ADestroyedPopupLeavesItsTitleWithoutASubmenu) {
  delete edit;
  EXPECT_EQ(bar->GetItem(1)->submenu, nullptr);
  Mouse(K::MouseLeftDown, CentreOf(1)); // now a plain title
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ASSERT_EQ(recorder.chosen.size(), 1u);
  EXPECT_EQ(recorder.chosen[0].choice, bar->GetItem(1));
}

} // namespace

namespace {

// Starts without the prepared bar, so child 0 of the window is the one made from the XML.
class ZMenuBarDescriptionTest : public ZControlPaintTest {};

// Titles and their menus from a GUI description: every "item" child is a title; one with
// "item" children of its own drops down the menu they describe, nested menus included.
TEST_F(ZMenuBarDescriptionTest, TitlesAndTheirMenusComeFromTheItems) {
  ZXMLNode description;
  ZParseXML(description,
            "<w><menubar id=\"Main\"><item text=\"File\"><item text=\"Open\" id=\"1\"/>"
            "<item text=\"Recent\" id=\"2\"><item text=\"One\" id=\"21\"/></item></item>"
            "<item text=\"Help\" icon=\"help\"/><other text=\"ignored\"/></menubar></w>");
  window->LoadAttributes(description);
  // The cast yields null for another control type, and the assertion then stops the test before
  // the pointer is used.
  auto* bar = dynamic_cast<ZMenuBar*>(window->GetChild(0));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->id == "Main");
  EXPECT_EQ(bar->controlType, 24);
  // The "other" element makes no title, so two remain of three children.
  ASSERT_EQ(bar->GetItemCount(), 2);
  ZMenuBarItem* file = bar->GetItem(0);
  ZMenuBarItem* help = bar->GetItem(1);
  EXPECT_TRUE(file->content.GetText() == "File");
  EXPECT_TRUE(help->content.GetText() == "Help");
  EXPECT_EQ(help->content.Get()->ImageKind, ZContent::kImageIcon);  // the "help" icon
  EXPECT_EQ(help->content.Get()->ImageIndex, 30);
  // A title without items of its own is a plain command.
  EXPECT_EQ(help->submenu, nullptr);
  EXPECT_FALSE(help->OpensSubmenu());
  ASSERT_NE(file->submenu, nullptr);
  EXPECT_TRUE(file->OpensSubmenu());
  // Nobody else holds the menu made while loading, so the title has to own it.
  EXPECT_TRUE(file->flags & ZMenuBarItem::kOwnsSubmenu);
  ZMenu* menu = file->submenu;
  ASSERT_EQ(menu->RowCount(), 2);
  EXPECT_EQ(menu->GetRow(0)->command, 1);
  EXPECT_EQ(menu->GetRow(1)->command, 2);
  ZPopupList* recent = menu->GetRow(1)->submenu;
  ASSERT_NE(recent, nullptr);
  ASSERT_EQ(recent->RowCount(), 1);
  EXPECT_EQ(recent->GetRow(0)->command, 21);
  // Laid out, the titles take their texts' widths, and a click opens the described menu.
  bar->SetFlag(kFlagAutomaticSize, false);
  bar->pos = ZPoint(0, 0);
  bar->size = ZPoint(300, 20);
  Layout();
  EXPECT_GT(file->width, 0);
  // One pixel past Help's left edge must already belong to Help and not to File.
  EXPECT_EQ(bar->HitTest(bar->ItemLeft(1) + 1, 10), 1);
}

} // namespace
