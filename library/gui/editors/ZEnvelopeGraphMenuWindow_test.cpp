// The envelope menu in real windows: a right click on the graph opens it as a popup
// window over the graph; a command changes the envelope while it is open and "Close"
// removes it with the change kept.
#include "library/gui/editors/ZEnvelopeGraphMenu.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/documentation/ZDocumentationContext.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/testing/ZStyledWindowTest.h"
#include "library/gui/editors/ZEnvelopeGraph.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the envelope menu through a display while its own modal loop is running. The test thread
// is held up inside that loop, so the work is queued as a message to a helper window, whose
// procedure calls the function stored here. A recording dialogs object publishes the open menu for
// that function and keeps the modal result once the menu has closed. A second test runs the
// documentation export in two modes and reads the HTML it writes.
std::function<void()> insideLoop;

int64_t RunInsideLoop(const ZPlatformMessage&) {
  if (insideLoop) insideLoop();
  return 0;
}

// The real menu at the pointer, the menu noted for the test.
struct ZCapturingDialogs : ZEnvelopeMenuDialogs {
  // The pointer is set only for the length of the base call, and the result stays at -1 until that
  // call returns. The test waits on the latter to learn that the menu has closed.
  int32_t RunMenu(ZControl& menu) override {
    shown = dynamic_cast<ZEnvelopeGraphMenu*>(&menu);
    result = ZEnvelopeMenuDialogs::RunMenu(menu);
    shown = nullptr;
    return result;
  }
  ZEnvelopeGraphMenu* shown = nullptr;
  int32_t result = -1;
};

class ZEnvelopeGraphMenuWindowTest : public ZStyledWindowTest {
protected:
  // The dialogs are installed before the display check, so TearDown can put the previous ones back
  // in either case. Without a display the helper stays 0 and is not unregistered.
  void SetUp() override {
    ZStyledWindowTest::SetUp();
    previous = ZEnvelopeMenuDialogs::Install(&dialogs);
    if (ZDisplayRequiredButMissing()) return;
    helper = ZPlatformMessageQueue::GUI().CreateMessageWindow(&RunInsideLoop);
  }
  // The order matters. The stored lambda refers to locals of a finished test body, so it goes
  // first. The graph belongs to the fixture and is taken out of the editor while the window still
  // stands.
  void TearDown() override {
    insideLoop = nullptr;
    if (editor) editor->RemoveGraph(graph);
    window.reset();
    if (helper) ZPlatformMessageQueue::GUI().UnregisterWindow(helper);
    ZEnvelopeMenuDialogs::Install(previous);
    ZStyledWindowTest::TearDown();
  }
  void Again() { ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0}); }

  ZCapturingDialogs dialogs;
  ZEnvelopeMenuDialogs* previous = nullptr;
  uint64_t helper = 0;
  ZGraphEditor* editor = nullptr;
  ZEnvelopeGraph graph;
};

TEST_F(ZEnvelopeGraphMenuWindowTest, ARightClickOpensTheMenuOverTheGraphAndCloseKeepsTheEdits) {
  Z_REQUIRE_DISPLAY();
  MakeWindow(560, 460);
  editor = Place(new ZGraphEditor(window.get(), ZString("Graph")), 0, 0, 560, 460);
  editor->Flags = ZGraphEditor::kXLabelsBelow | ZGraphEditor::kYLabelsLeft | ZGraphEditor::kFramed;
  graph.ownColor = ZColor(255, 255, 0);
  graph.Points.Append(new ZShapePoint(0.0, 0.2, 0.0));
  graph.Points.Append(new ZShapePoint(0.5, 0.8, 0.0));
  graph.Points.Append(new ZShapePoint(1.0, 0.3, 0.0));
  editor->AddGraph(graph, true);
  Show();
  ZPlatformRect r;
  ASSERT_TRUE(ZX11Window::GetRect(Native(), r));
  const int32_t cx = 120, cy = 120;  // empty plot: a menu for all points
  // The menu is expected at the real pointer, so the pointer is moved to the spot the button
  // events name.
  ZX11Window::WarpPointer(r.left + cx, r.top + cy);

  int32_t menuX = 0, menuY = 0, menuW = 0, menuH = 0, attempts = 0;
  // The two start values differ, so the comparison at the end fails if the pixels were never read.
  uint32_t onMenu = 0, onScreen = 1;
  bool closed = false;
  insideLoop = [&] {
    ZEnvelopeGraphMenu* menu = dialogs.shown;
    const uint64_t native = menu ? Service()->GetNativeHandle(menu) : 0;
    clock->Advance(50);
    if (!native || !client.IsMapped(native) || client.Pixel(native, 4, 4) == 0) {
      // Posting again instead of looping here lets the menu's loop handle its own window and paint
      // messages between attempts. The limit ends the polling if the menu never shows.
      if (++attempts < 2000) Again();
      return;
    }
    client.Geometry(native, menuX, menuY, menuW, menuH);
    // The same spot is read from the menu's window and from the root window. Equal colours mean
    // that nothing covers the menu there.
    onMenu = client.Pixel(native, menuW / 2, 12);
    onScreen = client.Pixel(client.Root(), menuX + menuW / 2, menuY + 12);
    client.SaveScreenshot(client.Root(), "envelope_menu_over_the_graph");
    menu->OnInvertY();  // a command while the menu is open
    ZButton* close = menu->FindButton(ZString("Close"));
    if (!close) {
      // Ends the modal loop so the test does not hang. The flag stays false, which makes the test
      // fail.
      menu->EndModal(2);
      return;
    }
    const int32_t bx = close->windowPos.x + close->GetWidth() / 2, by = close->windowPos.y + close->GetHeight() / 2;
    client.SendButton(native, true, 1, bx, by, 0, 2000);
    client.SendButton(native, false, 1, bx, by, 0, 2010);
    closed = true;
  };
  Again();
  client.SendButton(Native(), true, 3, cx, cy, 0, 1000);
  client.SendButton(Native(), false, 3, cx, cy, 0, 1010);
  ASSERT_TRUE(PumpUntil([&] { return dialogs.result >= 0; }));
  EXPECT_TRUE(closed);
  EXPECT_EQ(dialogs.result, 1);  // "Close"
  // It opened as a window of its own at the pointer, over the graph, and was on screen.
  EXPECT_GT(menuW, 100);
  EXPECT_GT(menuH, 100);
  EXPECT_LE(menuX, r.left + cx + 1);
  EXPECT_GE(menuX + menuW, r.left + cx);
  EXPECT_LT(menuX, r.left + 560);
  EXPECT_LT(menuY, r.top + 460);
  EXPECT_EQ(onScreen, onMenu);
  // The edit made while it was open stays.
  EXPECT_DOUBLE_EQ(graph.Points[1].Y, 0.2);
  EXPECT_DOUBLE_EQ(graph.Points[0].Y, 0.8);
}

TEST_F(ZEnvelopeGraphMenuWindowTest, TheDocumentationExportDocumentsTheMenuUnlessTheModeIsTwo) {
  Z_REQUIRE_DISPLAY();
  MakeWindow(400, 300);
  editor = Place(new ZGraphEditor(window.get(), ZString("Graph")), 0, 0, 400, 300);
  graph.Points.SetLine(0.0, 1.0);
  editor->AddGraph(graph, true);
  Show();
  ZTempFolder folder;
  // Puts the global mode back when the test leaves, whichever way it leaves.
  struct Mode {
    int32_t saved = DocumentationMode();
    ~Mode() { DocumentationMode() = saved; }
  } restore;
  for (int32_t mode : {2, 1}) {
    // A fresh stream for each mode, so text from one pass cannot satisfy the checks of the other.
    ZMemoryStream html;
    ZDocumentationContext context;
    context.Output = &html;
    context.ImagesFolder = ZStringOfUtf8(folder.Path());
    DocumentationMode() = mode;
    graph.ExportDocumentation(*editor, context);
    const std::string text(reinterpret_cast<const char*>(html.GetData()), size_t(html.GetSize()));
    if (mode == 2) {
      EXPECT_TRUE(text.empty());
    } else {
      EXPECT_NE(text.find("Envelope graph menu"), std::string::npos);
      EXPECT_NE(text.find("Import CSV"), std::string::npos);
    }
  }
}

} // namespace
