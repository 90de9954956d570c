/*
 * Shows that a deferred event waits while a warning is being reported and runs afterwards. The
 * event is queued first; the sink then ticks the GUI pump from inside Report, where the raised
 * flag must hold the event back. A last tick after the warnings delivers it.
 */
#include "library/core/module/ZWarningMessage.h"

#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/platform/ZReportSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Info {
  ZEventQueue* queue;
  int value;
};

struct Listener : ZEventReceiver {
  void OnEvent(const Info& info) { seen.push_back(info.value); }
  std::vector<int> seen;
};

// Records each warning and what a GUI tick did while it was being shown.
struct TickingSink final : ZReportSink {
  TickingSink() : previous(ZReportSink::Install(this)) {}
  ~TickingSink() override { ZReportSink::Install(previous); }
  void Report(std::u16string_view text) override {
    texts.emplace_back(text);
    boxOpen = ZGUIEventPump::IsMessageBoxOpen();
    ZGUIEventPump::Tick();
    // Stored here because by the end of the test the event has run and the count is no longer 0.
    seenDuringBox = listener->seen.size();
  }
  ZReportSink* previous;
  Listener* listener = nullptr;
  std::vector<std::u16string> texts;
  bool boxOpen = false;
  size_t seenDuringBox = 0;
};

TEST(ZWarningMessage, ReportsTheTextWhileTheGUITickIsHeld) {
  Listener listener;
  ZEventT<Info> event;
  event.Subscribe(&listener, &Listener::OnEvent);
  event.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, 7});
  TickingSink sink;
  sink.listener = &listener;

  // The 8-bit \xE9 must arrive as the character U+00E9; the space after it ends the hex escape.
  ShowWarningMessage("Caf\xE9 closed.");
  ASSERT_EQ(sink.texts.size(), 1u);
  EXPECT_EQ(sink.texts[0], u"Caf\u00E9 closed.");
  EXPECT_TRUE(sink.boxOpen);
  EXPECT_EQ(sink.seenDuringBox, 0u) << "no deferred event runs while the box is shown";
  EXPECT_FALSE(ZGUIEventPump::IsMessageBoxOpen());

  ShowMessage(ZString(u"\u20AC"));
  EXPECT_EQ(sink.texts.back(), u"\u20AC");
  // The flag is down again, so the queued 7 arrives, exactly once.
  ZGUIEventPump::Tick();
  EXPECT_EQ(listener.seen, std::vector<int>{7});
}

} // namespace
