/*
 * Follows a drag from its start to the drop, the cancellation or the failure, and file drops along
 * the parent chain. The drag controls write their callbacks into a shared log, and the tests
 * compare that log with the exact sequence expected. The running drag itself is kept in the GUI
 * object, whose dragSource is null when there is none. The final test needs a real display, since
 * it records the cursors requested from the window system.
 */
#include "library/gui/controls/ZControl.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZStringArray.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace K = ZInputEventKind;

std::string Utf8(const ZString& s) {
  std::string out;
  // Narrows each character to one byte, so it fits the plain ASCII texts used here.
  for (int32_t i = 0; i < s.Length(); ++i) out += char(s.At(i));
  return out;
}

// Shared by all drag controls, so the order of calls between source and target shows; SetUp
// empties it for each test.
std::vector<std::string> log;

// A control that takes drags when `accepts` is set, and files when it has the flag.
class ZDragControl : public ZProbeControl {
public:
  ZDragControl(ZControl* parent, const char* name) : ZProbeControl(parent, name), name_(name) {}
  // Answers without logging, because moves and cursor updates may ask many times.
  bool DragOver(ZControl*, const ZString&, ZPoint) override { return accepts; }
  bool Drop(ZControl* source, const ZString& data, ZPoint p) override {
    log.push_back(name_ + ".Drop(" + Utf8(source->id) + "," + Utf8(data) + "," + std::to_string(p.x) + "," +
                  std::to_string(p.y) + ")");
    // Throws after logging, so a failing drop still shows that the target was called.
    if (throws) throw ZException("no room");
    return accepts;
  }
  void DragFinished(ZControl* target, const ZString& data, ZPoint, bool dropped) override {
    // The target may be null, which is written out as text rather than dereferenced.
    log.push_back(name_ + ".Finished(" + (target ? Utf8(target->id) : std::string("null")) + "," + Utf8(data) + "," +
                  (dropped ? "1" : "0") + ")");
  }
  bool AcceptFiles(const ZStringArray& paths) override {
    log.push_back(name_ + ".Files(" + std::to_string(paths.Count()) + ")");
    return true;
  }
  bool accepts = false;
  bool throws = false;

private:
  std::string name_;
};

class ZControlDragDropTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    log.clear();
    InitGUI(true);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 200, 120);
    // Source and target lie apart with a gap from x 60 to 99, so a point belongs to one of them at
    // most.
    source = new ZDragControl(window.get(), "source");
    source->pos = ZPoint(10, 10);
    source->size = ZPoint(50, 40);
    target = new ZDragControl(window.get(), "target");
    target->pos = ZPoint(100, 10);
    target->size = ZPoint(60, 40);
    window->Layout();
  }
  void TearDown() override {
    window.reset();
    ZGUITest::TearDown();
  }
  int32_t Mouse(int32_t kind, int32_t x, int32_t y) {
    ZInputEvent e;
    e.control = window.get();
    e.kind = kind;
    e.x = x;
    e.y = y;
    return window->DispatchEvent(e);
  }
  std::unique_ptr<ZTestWindow> window;
  ZDragControl* source = nullptr;
  ZDragControl* target = nullptr;
};

TEST_F(ZControlDragDropTest, AReleaseDropsOnTheControlUnderThePointerAndTellsTheSource) {
  target->accepts = true;
  Mouse(K::MouseLeftDown, 20, 20);
  source->StartDragDrop(ZString("rows 1-3"));
  EXPECT_EQ(Gui()->dragSource, source);
  // The press had captured the mouse for the source; starting the drag must release it, or the
  // release would go to the source instead of the target.
  EXPECT_EQ(window->captureChild, nullptr);
  Mouse(K::MouseMove, 120, 30);
  Mouse(K::MouseLeftUp, 125, 35);
  // Drop gets coordinates relative to the target: (125, 35) less its position (100, 10) is (25,
  // 25). The source hears of the result after the drop.
  EXPECT_EQ(log, (std::vector<std::string>{"target.Drop(source,rows 1-3,25,25)", "source.Finished(target,rows 1-3,1)"}));
  EXPECT_EQ(Gui()->dragSource, nullptr);
  // The source never saw the release, so its pressed state must have been ended by other means.
  EXPECT_FALSE(source->HasFlag(kFlagLeftPressed));
}

TEST_F(ZControlDragDropTest, ReleasingOverTheSourceDropsOnItself) {
  source->StartDragDrop(ZString("x"));
  Mouse(K::MouseLeftUp, 15, 12);
  // The source is its own target here, at (15 - 10, 12 - 10). It does not accept, so the final 0
  // reports a drag without a drop.
  EXPECT_EQ(log, (std::vector<std::string>{"source.Drop(source,x,5,2)", "source.Finished(source,x,0)"}));
}

TEST_F(ZControlDragDropTest, AnyButtonPressEndsTheDragSilentlyAndEscapeTellsTheControl) {
  for (int32_t press : {K::MouseRightDown, K::MouseMiddleDown, K::MouseLeftDown}) {
    source->StartDragDrop(ZString("x"));
    // Each press clears the drag source in PreProcessEvent before any control could see it.
    Mouse(press, 130, 30);
    EXPECT_EQ(Gui()->dragSource, nullptr) << press;
    // With the drag already over, this release must not drop anything.
    Mouse(K::MouseLeftUp, 130, 30);
  }
  EXPECT_TRUE(log.empty());
  source->StartDragDrop(ZString("y"));
  ZInputEvent escape;
  escape.control = window.get();
  escape.kind = K::KeyDown;
  escape.key = 0x1B;
  window->focusControl = target;
  target->SetFlag(kFlagTabStop, true);
  // The key goes directly to the target, and it is the target that gets DragFinished, not the
  // source that began the drag.
  EXPECT_EQ(target->ProcessEvent(escape), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"target.Finished(target,y,0)"}));
  EXPECT_EQ(Gui()->dragSource, nullptr);
}

TEST_F(ZControlDragDropTest, AFailingDropIsReportedAndLeavesNoDragBehind) {
  ZReportRecorder reports;
  // The drop throws, which must end in one report instead of leaving the dispatch.
  target->throws = true;
  source->StartDragDrop(ZString("z"));
  Mouse(K::MouseLeftUp, 120, 30);
  // The drag has to be cleared in spite of the exception, or the next release would try to drop
  // again.
  EXPECT_EQ(Gui()->dragSource, nullptr);
  ASSERT_EQ(reports.Count(), 1u);
  std::u16string text = reports.Reports()[0];
  EXPECT_NE(text.find(u"SYSTEM EXCEPTION!"), std::u16string::npos);
  EXPECT_NE(text.find(u"ZControl::FinishDragDrop"), std::u16string::npos);
  // The source heard nothing: the steps after the failure were skipped.
  EXPECT_EQ(log, (std::vector<std::string>{"target.Drop(source,z,20,20)"}));
  EXPECT_FALSE(target->HasFlag(kFlagLeftPressed));
}

TEST_F(ZControlDragDropTest, FilesGoToTheFirstAcceptingControlOnTheChainUnlessAModalWindowBlocks) {
  ZStringArray files;
  // The path need not exist, as the control is handed the list without the file being opened.
  files.Add(ZString("/tmp/no-longer-there.wav"));
  // Headless, the pointer reads (0, 0), over a corner panel with a plain child in it.
  auto* panel = new ZDragControl(window.get(), "panel");
  panel->size = ZPoint(8, 8);
  auto* inner = new ZProbeControl(panel, "inner");
  inner->size = ZPoint(4, 4);
  window->Layout();
  // The search for a taker starts at the inner control and goes up through its parents.
  ASSERT_EQ(window->FindDeepestChildAt(ZPoint(0, 0), true), inner);
  EXPECT_EQ(window->DropFiles(files), 0);  // nobody on the chain takes files
  EXPECT_TRUE(log.empty());
  panel->SetFlag(kFlagAcceptsFiles, true);
  // The inner control lacks the flag, so the panel above it gets the files.
  EXPECT_EQ(window->DropFiles(files), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"panel.Files(1)"}));
  // Another window runs modally: the drop is ignored.
  ZTestWindow other(module->GetRootControl(), 50, 50);
  module->currentModalWindow = &other;
  // The window that runs modally is a different one, so the panel is not asked and the log keeps
  // its single entry.
  EXPECT_EQ(window->DropFiles(files), 0);
  // Taken back before the local window is destroyed, so the module keeps no pointer to it.
  module->currentModalWindow = nullptr;
  EXPECT_EQ(log.size(), 1u);
}

// The real window system with the cursors it is asked for recorded.
class ZCursorLog : public ZWindowSystem {
public:
  void SetCursor(ZControl* control, ZStyleCursor* cursor, int32_t type) override {
    types.push_back(type);
    // The real call still follows, so the cursor behaves as it does without the log.
    ZWindowSystem::SetCursor(control, cursor, type);
  }
  std::vector<int32_t> types;
};

class ZDragCursorTest : public ZGUITest {};

TEST_F(ZDragCursorTest, TheCursorSaysWhetherTheControlUnderThePointerTakesTheDrag) {
  // The cursors come from a real window system and a native window, which need a display.
  Z_REQUIRE_DISPLAY();
  auto* service = new ZCursorLog;
  module->InitGUI(nullptr, nullptr, service);
  ZTestWindow window(module->GetRootControl(), 200, 120);
  auto* source = new ZDragControl(&window, "source");
  source->size = ZPoint(50, 40);
  auto* yes = new ZDragControl(&window, "yes");
  yes->pos = ZPoint(100, 10);
  yes->size = ZPoint(60, 40);
  yes->accepts = true;
  window.CreateAsWindow(nullptr, ZString("Drag"), false, ZPoint(), window.size, false);
  window.Layout();
  source->StartDragDrop(ZString("rows"));
  // A forced cursor loses against the drag's answer.
  Gui()->BeginCursorOverride();
  // Drops the cursors requested while the window was set up and the drag started.
  service->types.clear();
  yes->ApplyCursorAt(ZPoint(5, 5));
  source->ApplyCursorAt(ZPoint(5, 5));
  // The accepting control gives 14 and the refusing one 15, in the order of the two calls.
  EXPECT_EQ(service->types, (std::vector<int32_t>{14, 15}));
  Gui()->EndCursorOverride();
  // No release follows in this test, so the drag is ended by hand while the source still exists.
  Gui()->dragSource = nullptr;
  window.DestroyNativeWindow();
}

} // namespace
