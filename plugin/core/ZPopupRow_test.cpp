/*
 * Checks the row's mark-up as one exact string per case, then its firing and its packed flags. The
 * second test follows one row through the process's GUI queue: a fire without a subscriber leaves
 * nothing there, a fire with one reaches the listener only when the queue is run.
 */
#include "plugin/core/ZPopupRow.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The fixed opening of the mark-up, up to the point where the icon's image goes.
const std::string kHead = "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
                          "padding=3><center>";

TEST(ZPopupRow, TheMarkupShowsIconBoldTitleAndDescription) {
  struct Case {
    const char* title;
    const char* description;
    int32_t icon;
    std::string image, shownTitle;
  };
  // Index 138 is the first past the table (0 to 137), so it yields no image, just as kNoIcon does.
  // The description's <i> must come through unchanged, while the same characters in a title are
  // encoded.
  const Case cases[] = {
      {"Default value", "Resets the parameter to its default value.", 116,
       "<img icon=reset align=center valign=center>", "Default value"},
      {"Maximum value", "Displays <i>maximum</i>", 93, "<img icon=checkboxon align=center valign=center>",
       "Maximum value"},
      {"A & <B>", "", ZPopupRow::kNoIcon, "", "A &amp; &lt;B&gt;"},
      {"Left", "", 0, "<img icon=left align=center valign=center>", "Left"},
      {"Beyond", "", 138, "", "Beyond"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string expected = kHead + c.image + "</center></td><td valign=center autosize=1><left><b>" +
                                 c.shownTitle + "</b><p><alpha value=128>" + c.description + "</td></tr>";
    EXPECT_EQ(Utf8Of(ZPopupRow::MakeMarkup(ZString(c.title), ZString(c.description), c.icon)), expected);
  }
  EXPECT_STREQ(ZPopupRow::StandardIconName(30), "help");
  EXPECT_STREQ(ZPopupRow::StandardIconName(137), "stepsequencer");
  EXPECT_EQ(ZPopupRow::StandardIconName(-1), nullptr);
}

TEST(ZPopupRow, FiringReportsTheCommandAndQueuesTheEventOnlyForListeners) {
  struct Listener : ZEventReceiver {
    ZPopupRow* fired = nullptr;
    void On(const ZPopupRowEvent& e) { fired = e.row; }
  } listener;
  // Runs whatever is already pending, so that the later run delivers only what this test queued.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ZPopupRow row(ZString("Help"), ZString("Displays information about the parameter."), 30, 4);
  EXPECT_EQ(row.GetFlags(), 0x24);  // enabled, switch C
  EXPECT_EQ(row.Fire(), 4);
  EXPECT_EQ(ZEventQueue::GUIQueue().CountOf(&row.FiredEvent()), 0);
  row.FiredEvent().Subscribe(&listener, &Listener::On);
  EXPECT_EQ(row.Fire(), 4);
  // Still null: Fire only queues, and the listener is called when the queue runs.
  EXPECT_EQ(listener.fired, nullptr);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(listener.fired, &row);
  // Only the low two bits are kept: 7 & 3 = 3.
  row.SetCheckState(7);
  row.SetEnabled(false);
  // Check state 3 plus switch C (0x20); the enabled bit 0x04 is gone.
  EXPECT_EQ(row.GetFlags(), 0x23);
}

} // namespace
