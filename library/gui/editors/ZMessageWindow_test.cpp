// The message window: its buttons, its default, its width rules and the button that
// closes it, under a scripted modal loop.
#include "library/gui/editors/ZMessageWindow.h"

#include "library/gui/controls/ZStatic.h"
#include "library/gui/editors/testing/ZScriptedModalSystem.h"

#include <gtest/gtest.h>

namespace {

// The captions are members so that one array serves all the windows; a test with fewer buttons
// passes a smaller count and uses the first entries.
class ZMessageWindowTest : public ZScriptedModalTest {
protected:
  const ZString captions[3] = {ZString("Yes"), ZString("No"), ZString("Cancel")};
  static ZContentRef Text(const std::string& text) { return ZContentRef(ZStringOfUtf8(text), 24); }
};

TEST_F(ZMessageWindowTest, ButtonsFollowTheCaptionsAndTheDefaultTakesTheFocus) {
  ZMessageWindow w(window.get(), ZString("Question"), Text("Replace the file?"), captions, 3, 1);
  ASSERT_EQ(w.buttons.size(), 3u);
  const char* ids[] = {"Button0", "Button1", "Button2"};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(w.buttons[size_t(i)]->id, ZString(ids[i]));
    EXPECT_EQ(w.buttons[size_t(i)]->GetContent().GetText(), captions[i]);
  }
  ASSERT_EQ(w.dialogFields.Count(), 1);
  EXPECT_EQ(w.dialogFields[0], w.buttons[1]);
  EXPECT_EQ(w.focusControl, w.buttons[1]);
  // Index 7 lies beyond the three buttons, so none becomes the default and no dialog field is
  // added.
  ZMessageWindow none(window.get(), ZString("Question"), Text("Replace?"), captions, 3, 7);
  EXPECT_EQ(none.dialogFields.Count(), 0);
}

TEST_F(ZMessageWindowTest, RunTellsWhichButtonClosedTheWindow) {
  // A null name stands for closing the window without pressing a button.
  struct Case {
    const char* press;
    int32_t result;
  } cases[] = {{"Button0", 0}, {"Button2", 2}, {nullptr, -1}};
  for (const Case& c : cases) {
    ZMessageWindow w(window.get(), ZString("Question"), Text("Replace?"), captions, 3, 0);
    // The script acts while Run is inside its modal loop, and both branches end that loop.
    // Capturing by reference works because Run is called in the same pass, while the case still
    // exists.
    modal->script = [&](ZControl* shown) {
      if (c.press) FindButton(shown, c.press)->Click(ZPoint());
      else shown->CloseWindow();
    };
    EXPECT_EQ(w.Run(), c.result) << (c.press ? c.press : "box");
  }
}

TEST_F(ZMessageWindowTest, AShortMessageKeepsItsWidthAndALongOneWraps) {
  ZMessageWindow brief(window.get(), ZString("Error"), Text("Saved."), captions, 1, 0);
  // The text is narrower than the minimum, so the lower bound decides the width.
  EXPECT_EQ(brief.info->minClientSize.x, ZMessageWindow::kMinimalWidth);
  std::string words;
  for (int32_t i = 0; i < 60; ++i) words += "The preset could not be written ";
  ZMessageWindow wordy(window.get(), ZString("Error"), Text(words), captions, 1, 0);
  // The repeated sentence is far wider than the limit, so the width is cut to exactly 800 and the
  // rest shows up as height.
  EXPECT_EQ(wordy.info->minClientSize.x, ZMessageWindow::kWrapWidth);
  EXPECT_GT(wordy.info->minClientSize.y, 3 * brief.info->minClientSize.y);
  ZMessageWindow medium(window.get(), ZString("Error"), Text("The preset could not be written to the disk."),
                        captions, 1, 0);
  EXPECT_GT(medium.info->minClientSize.x, ZMessageWindow::kMinimalWidth);
  EXPECT_LT(medium.info->minClientSize.x, ZMessageWindow::kWrapWidth);
  // Between the bounds the natural width is kept, and a height equal to the short message's shows
  // that nothing wrapped.
  EXPECT_EQ(medium.info->minClientSize.y, brief.info->minClientSize.y);
}

TEST_F(ZMessageWindowTest, TheStandardDialogsFormLeavesTheCaptionsToTheCaller) {
  // Five buttons are asked for and three are made; the default index 1 still falls inside the
  // reduced row.
  ZMessageWindow w(window.get(), ZString("Question"), ZString("Delete it?"), 5, 1);
  ASSERT_EQ(w.buttonCount, 3);
  ASSERT_EQ(w.buttons.size(), 3u);
  for (ZButton* b : w.buttons) {
    // The shared result 1 replaces the indexed ones that the delegated constructor had set.
    EXPECT_EQ(b->modalValue, 1);
    EXPECT_TRUE(b->GetContent().GetText().IsEmpty());
  }
  EXPECT_EQ(w.dialogFields[0], w.buttons[1]);
  // Without a "<" the message takes the plain text path and arrives unchanged.
  EXPECT_EQ(w.info->GetContent().GetText(), ZString("Delete it?"));
}

} // namespace
