// The envelope menu under the product's generated "Neon" style in a real window: every
// part a user needs lies inside the window, and the screenshot is written to look at.
#include "library/gui/editors/ZEnvelopeGraphMenu.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZSelector.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/editors/ZEnvelopeGraph.h"
#include "library/gui/editors/ZEnvelopeGraphControl.h"
#include "library/gui/editors/ZGraphExpressionDialog.h"
#include "library/gui/editors/ZSampleLevelAnalyzer.h"
#include "library/gui/files/ZFileDialog.h"
#include "library/gui/files/ZFileSelector.h"
#include "library/gui/files/ZStandardDialogs.h"
#include "library/gui/files/testing/ZFolderFixture.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/ZPlatformMessageQueue.h"
#include "library/platform/x11/testing/ZX11TestClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <math.h>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// Opens the envelope menu, the envelope editor, the expression, CSV import and audio level windows
// on a real display and measures what they show. A modal window blocks the test, so the checks'
// data is gathered from inside its message loop: a message posted to a helper window calls
// insideLoop, which posts itself again until the window has painted, then takes a screenshot,
// copies rectangles and pixels, and ends the window. The expectations run after the modal call
// returns. The fixture installs the style and dialogs before the GUI starts and restores them at
// the end.
ZStyle* MakeTextured() { return new ZTexturedStyle; }

// Relative luminance of a 0xRRGGBB pixel and the contrast ratio of two of them.
double Luminance(uint32_t rgb) {
  // Undoes the sRGB curve for the lowest 8 bits, so callers shift the wanted channel down first.
  // 0xFF gives 1.0, while 0x08 is 0.031, below the threshold, and takes the linear branch to about
  // 0.0024.
  auto channel = [](uint32_t v) {
    const double c = double(v & 0xFF) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}
// The order of the arguments does not matter. Equal colours give 1, black and white give 1.05 /
// 0.05 = 21.
double ContrastRatio(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Global because the helper window takes a plain function as its handler, which cannot carry a
// test's state.
std::function<void()> insideLoop;
int64_t RunInsideLoop(const ZPlatformMessage&) {
  if (insideLoop) insideLoop();
  return 0;
}

// Publishes the menu while its modal loop runs, so that insideLoop can reach it. Outside that time
// `shown` is null, which the polling code reads as not open yet.
struct ZShowingDialogs : ZEnvelopeMenuDialogs {
  int32_t RunMenu(ZControl& menu) override {
    shown = dynamic_cast<ZEnvelopeGraphMenu*>(&menu);
    const int32_t r = menu.ShowModalAtCursor();
    shown = nullptr;
    return r;
  }
  ZEnvelopeGraphMenu* shown = nullptr;
};

// Owns the helper window, the host window and the replaced dialogs and style factory that the
// tests share.
class ZEnvelopeGraphMenuNeonTest : public ZGUITest {
protected:
  // The order matters: fonts, style file and factory have to be in place before InitGUI starts the
  // GUI. Without a display the set-up stops early, which leaves `helper` at 0 and `window` empty.
  void SetUp() override {
    ZGUITest::SetUp();
    roots.InstallRobotoFonts({"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"});
    std::filesystem::create_directories(roots.GlobalRoot() + "/ZStyles");
    // Overwriting lets the copy succeed when an earlier run left the file there; otherwise
    // copy_file would throw.
    std::filesystem::copy_file(SORVELIN_NEON_STYLE, roots.GlobalRoot() + "/ZStyles/Neon.zstyle",
                               std::filesystem::copy_options::overwrite_existing);
    previousFactory_ = ZStyle::SetFactory(&MakeTextured);
    previousDialogs_ = ZEnvelopeMenuDialogs::Install(&dialogs);
    if (ZDisplayRequiredButMissing()) return;
    InitGUI();
    ASSERT_TRUE(client.Open());
    helper = ZPlatformMessageQueue::GUI().CreateMessageWindow(&RunInsideLoop);
  }
  // insideLoop goes first, so a message still in the queue finds nothing to call. The host window
  // is destroyed while the GUI still exists, and the style factory is put back only after the base
  // class has torn down.
  void TearDown() override {
    insideLoop = nullptr;
    window.reset();
    if (helper) ZPlatformMessageQueue::GUI().UnregisterWindow(helper);
    ZEnvelopeMenuDialogs::Install(previousDialogs_);
    ZGUITest::TearDown();
    ZStyle::SetFactory(previousFactory_);
  }
  // Shows the host window, which owns the windows under test.
  void ShowHostWindow() {
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 200, 150);
    window->Create();
    window->Layout();
    window->ShowWindow();
    // An X server maps windows asynchronously, so the messages are pumped until it reports the
    // window as mapped. A failed assertion here leaves only this method; the calling test goes on.
    ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(Service()->GetNativeHandle(window.get())); }));
  }
  // Runs `dialog` modally; once it shows, saves its screenshot, lets `look` read it (its
  // native window) and ends it with 1. The modal result; `seen` tells whether it showed.
  int32_t RunShown(ZControl& dialog, const char* shot, const std::function<void(uint64_t)>& look, bool& seen) {
    int32_t attempts = 0;
    seen = false;
    // Captures locals by reference, so it must not outlive this call; it is cleared as soon as
    // ShowModal returns.
    insideLoop = [&] {
      const uint64_t native = Service()->GetNativeHandle(&dialog);
      // The test clock stands under the test's control, so each try moves it on by 50.
      clock->Advance(50);
      // A mapped window may not be painted yet. A pixel at (8, 30) that is still 0 counts as
      // unpainted, and the step is posted again, with at most 2000 tries.
      if (!native || !client.IsMapped(native) || client.Pixel(native, 8, 30) == 0) {
        if (++attempts < 2000)
          ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
        else
          dialog.EndModal(2);  // never shown: end instead of waiting
        return;
      }
      // Everything `look` needs must be read before EndModal, while the native window is still up.
      seen = true;
      client.SaveScreenshot(native, shot);
      look(native);
      dialog.EndModal(1);
    };
    // Posted before ShowModal, because that call does not return until the window ends. A result
    // of 1 means the window showed; 2 means the tries ran out, which fails the callers' check for
    // 1.
    ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
    const int32_t result = dialog.ShowModal();
    insideLoop = nullptr;
    return result;
  }
  // The host window with a graph editor over it showing `graph`.
  ZGraphEditor* ShowGraph(ZEnvelopeGraph& graph) {
    ShowHostWindow();
    auto* editor = ZPlaceFixed(new ZGraphEditor(window.get(), ZString("Graph")), 0, 0, 200, 150);
    editor->AddGraph(graph, true);
    return editor;
  }
  // A control's rectangle in its window.
  static ZRect InWindow(const ZControl* c) {
    // Uses the position in the window, not in the parent, so rectangles of controls in different
    // panels can be compared.
    return ZRect(c->windowPos.x, c->windowPos.y, c->windowPos.x + c->GetWidth(), c->windowPos.y + c->GetHeight());
  }

  ZX11TestClient client;
  std::unique_ptr<ZTestWindow> window;
  ZShowingDialogs dialogs;
  // 0 means that no helper window was created, and TearDown then has nothing to unregister.
  uint64_t helper = 0;

private:
  ZStyle::Factory previousFactory_ = nullptr;
  ZEnvelopeMenuDialogs* previousDialogs_ = nullptr;
};

// Polls by itself instead of using RunShown, because the menu is run by ExecuteMenu and only
// becomes reachable through dialogs.shown.
TEST_F(ZEnvelopeGraphMenuNeonTest, EveryRowAndBothPanelsLieInsideTheMenuWindow) {
  Z_REQUIRE_DISPLAY();
  window = std::make_unique<ZTestWindow>(module->GetRootControl(), 200, 150);
  auto* editor = ZPlaceFixed(new ZGraphEditor(window.get(), ZString("Graph")), 0, 0, 200, 150);
  ZEnvelopeGraph graph;
  graph.Points.SetLine(0.0, 1.0);
  editor->AddGraph(graph, true);
  window->Create();
  window->Layout();
  window->ShowWindow();
  ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(Service()->GetNativeHandle(window.get())); }));
  std::vector<ZShapePoint*> targets{&graph.Points[0], &graph.Points[1]};
  int32_t attempts = 0;
  bool seen = false;
  ZPoint size;
  // Holds copies of ids and rectangles, as the menu is already destroyed when they are checked.
  std::vector<std::pair<std::string, ZRect>> parts;
  insideLoop = [&] {
    ZEnvelopeGraphMenu* menu = dialogs.shown;
    const uint64_t native = menu ? Service()->GetNativeHandle(menu) : 0;
    clock->Advance(50);
    if (!native || !client.IsMapped(native) || client.Pixel(native, 8, 30) == 0) {
      if (++attempts < 2000) ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
      return;
    }
    seen = true;
    client.SaveScreenshot(native, "envelope_menu_neon");
    size = ZPoint(menu->GetWidth(), menu->GetHeight());
    // Seven controls and four panel switches make the 11 entries expected below. A null one is
    // left out, so a missing control shows up as a wrong count.
    for (ZControl* c : std::initializer_list<ZControl*>{menu->drawingModeCheck, menu->lockedCheck, menu->snapXCheck,
                                                        menu->snapYCheck, menu->curveTypeSelector,
                                                        menu->FindButton(ZString("Analyse audio")),
                                                        menu->FindButton(ZString("Close")),
                                                        // The panels' switches show as caption buttons.
                                                        menu->integralItem->shownBy, menu->lockSidesItem->shownBy,
                                                        menu->proportionalItem->shownBy,
                                                        menu->fasterSmoothingItem->shownBy})
      if (c)
        parts.push_back({Utf8Of(c->id), ZRect(c->windowPos.x, c->windowPos.y, c->windowPos.x + c->GetWidth(),
                                              c->windowPos.y + c->GetHeight())});
    // 1 is the plain closing result, for which CarryOut changes nothing, so the graph keeps its
    // points.
    menu->EndModal(1);
  };
  ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
  {
    // The inner block destroys the menu, which refers to the editor and the graph, before the
    // graph is removed.
    ZEnvelopeGraphMenu menu(*editor, graph, ZPoint(10, 10), targets, true);
    menu.ExecuteMenu();
  }
  ASSERT_TRUE(seen);
  ASSERT_EQ(parts.size(), 11u);
  for (const auto& [id, r] : parts) {
    // More than 8 pixels each way rules out a control that exists but was squeezed to nothing by
    // the layout.
    EXPECT_GT(r.right - r.left, 8) << id;
    EXPECT_GT(r.bottom - r.top, 8) << id;
    EXPECT_LE(r.right, size.x) << id;
    EXPECT_LE(r.bottom, size.y) << id;
  }
  editor->RemoveGraph(graph);
}

// Besides the layout, this measures the grid's legibility from the pixels of one row of the plot.
TEST_F(ZEnvelopeGraphMenuNeonTest, TheEnvelopeEditorWindowShowsItsGraphAndButtons) {
  Z_REQUIRE_DISPLAY();
  ZPointArray envelope;
  envelope.SetLine(0.1, 0.9);
  envelope.Insert(new ZShapePoint(0.4, 0.2, 0.0));
  envelope.Refresh();
  ShowHostWindow();
  ZEnvelopeGraphControl dialog(window.get(), ZString("EnvelopeWindow"), ZString("Envelope"), envelope);
  bool seen = false;
  ZPoint size;
  ZRect graphRect, ok, cancel;
  std::vector<uint32_t> gridRow;
  EXPECT_EQ(RunShown(dialog, "envelope_editor_window_neon", [&](uint64_t native) {
    size = ZPoint(dialog.GetWidth(), dialog.GetHeight());
    graphRect = InWindow(dialog.editor);
    // A row near the top of the plot, above the curve: the background and grid lines.
    const ZRect& plot = dialog.editor->PlotRect;
    // Starts and stops 2 pixels inside the plot to keep its edges out of the sample. PlotRect is
    // relative to the editor, so the editor's window position is added for the pixel lookup.
    for (int32_t x = plot.left + 2; x < plot.right - 2; ++x)
      gridRow.push_back(client.Pixel(native, dialog.editor->windowPos.x + x, dialog.editor->windowPos.y + plot.top + 6));
    ok = InWindow(dialog.okButton);
    cancel = InWindow(dialog.cancelButton);
  }, seen), 1);
  ASSERT_TRUE(seen);
  EXPECT_GE(graphRect.right - graphRect.left, 400);
  EXPECT_GE(graphRect.bottom - graphRect.top, 400);
  EXPECT_LE(ok.right, size.x);
  EXPECT_LE(cancel.bottom, size.y);
  EXPECT_GT(ok.right - ok.left, 20);
  // The grid must be legible on the dark plot: its major lines lighter than the background
  // by a contrast ratio of 2 at least, its minor lines still apart from it.
  ASSERT_FALSE(gridRow.empty());
  std::map<uint32_t, int> counts;
  for (uint32_t p : gridRow) ++counts[p];
  // The commonest colour in the row is taken as the background, since the grid lines are thin.
  // With 380 dark pixels and 20 lighter ones, the dark colour wins.
  const uint32_t background =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  // 1.0 is the ratio of two equal colours, so a row without grid lines cannot reach the 2.0 asked
  // for below.
  double best = 1.0;
  int lines = 0;
  for (const auto& [p, n] : counts) {
    if (p == background) continue;
    // Adds up pixels, not colours: two colours with 6 pixels each count as 12 and meet the minimum
    // of 10.
    lines += n;
    best = std::max(best, ContrastRatio(p, background));
    EXPECT_GT(Luminance(p), Luminance(background)) << std::hex << p;
  }
  EXPECT_GE(lines, 10);
  EXPECT_GE(best, 2.0);
}

// Checks that the edit, the knob and Ok stand below one another without overlapping, and that the
// window has no Cancel button.
TEST_F(ZEnvelopeGraphMenuNeonTest, TheExpressionWindowShowsTheEditTheKnobAndOk) {
  Z_REQUIRE_DISPLAY();
  ZEnvelopeGraph graph;
  ZGraphEditor* editor = ShowGraph(graph);
  ZGraphExpressionDialog dialog(window.get(), graph);
  dialog.SetExpression(ZString("x*x"));
  bool seen = false;
  ZPoint size;
  ZRect edit, knob, ok;
  // The rectangles are copied while the window shows, since the layout is only settled then.
  EXPECT_EQ(RunShown(dialog, "expression_window_neon", [&](uint64_t) {
    size = ZPoint(dialog.GetWidth(), dialog.GetHeight());
    edit = InWindow(dialog.edit);
    knob = InWindow(dialog.knob);
    ok = InWindow(dialog.okButton);
  }, seen), 1);
  ASSERT_TRUE(seen);
  EXPECT_EQ(dialog.cancelButton, nullptr);
  for (const ZRect& r : {edit, knob, ok}) {
    EXPECT_GT(r.right - r.left, 8);
    EXPECT_GT(r.bottom - r.top, 8);
    EXPECT_LE(r.right, size.x);
    EXPECT_LE(r.bottom, size.y);
  }
  EXPECT_GE(knob.top, edit.bottom);  // the knob below the text, Ok below both
  EXPECT_GE(ok.top, knob.bottom);
  EXPECT_EQ(graph.Points.Count(), 16);
  editor->RemoveGraph(graph);
}

// Drives two modal windows in a row from one step function: first the file dialog, in which it
// picks the file, then the message with the count. The menu itself is never shown; its import
// command is called directly.
TEST_F(ZEnvelopeGraphMenuNeonTest, TheImportWindowShowsTheReplaceBoxAndImports) {
  Z_REQUIRE_DISPLAY();
  ZFolderFixture folder;
  // Two rows of X and Y, separated by semicolons and ended by CR LF.
  folder.File("curve.csv", "0.2;0.4\r\n0.6;0.8\r\n");
  ZEnvelopeGraph graph;
  graph.Points.SetLine(0.0, 1.0);
  ZGraphEditor* editor = ShowGraph(graph);
  // The standard dialogs, telling which window they run.
  struct Watching : ZStandardDialogs {
    // Notes the dialog for as long as it runs, so the step function can find its native window.
    // Between the two dialogs `running` is null, and the step just tries again.
    int32_t RunDialog(ZControl* dialog) override {
      running = dialog;
      const int32_t r = ZStandardDialogs::RunDialog(dialog);
      running = nullptr;
      return r;
    }
    ZControl* running = nullptr;
  } standard;
  ZDialogHandler* previousHandler = ZDialogHandler::Install(&standard);
  ZEnvelopeMenuDialogs::Install(nullptr);  // the toolkit's windows
  std::vector<ZShapePoint*> targets;
  ZEnvelopeGraphMenu menu(*editor, graph, ZPoint(0, 0), targets, true);
  int32_t attempts = 0;
  bool seen = false, informed = false;
  ZRect box, custom, ok;
  ZPoint size;
  int32_t boxPixels = 0;
  // Runs once per posted message. It waits until the current dialog is painted, then tells the two
  // apart by type: a ZFileDialog is measured and closed, and anything else is taken as the closing
  // message.
  std::function<void()> step = [&] {
    auto again = [&] {
      if (++attempts >= 2000) return;
      insideLoop = step;
      ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
    };
    clock->Advance(50);
    ZControl* running = standard.running;
    const uint64_t native = running ? Service()->GetNativeHandle(running) : 0;
    if (!native || !client.IsMapped(native) || client.Pixel(native, 8, 30) == 0) {
      again();
      return;
    }
    auto* dialog = dynamic_cast<ZFileDialog*>(running);
    if (!dialog) {
      // Then the count message; Ok ends it.
      informed = seen;
      running->EndModal(1);
      return;
    }
    seen = true;
    client.SaveScreenshot(native, "import_csv_window_neon");
    size = ZPoint(dialog->GetWidth(), dialog->GetHeight());
    // The replace box is expected as the first child of the dialog's custom panel. If it is
    // missing, `box` stays empty and the width check fails.
    ZControl* replace = dialog->custom->GetChildCount() > 0 ? dialog->custom->GetChild(0) : nullptr;
    if (replace) {
      box = InWindow(replace);
      // The box and its caption show: pixels unlike the window's plain background.
      const uint32_t plain = client.Pixel(native, 2, size.y / 2);
      // Scans one row through the middle of the box and counts the pixels that differ from the
      // plain colour, which shows that something was really drawn there.
      for (int32_t x = box.left; x < box.right; ++x)
        if (client.Pixel(native, x, (box.top + box.bottom) / 2) != plain) ++boxPixels;
    }
    custom = InWindow(dialog->custom);
    ok = InWindow(dialog->okButton);
    dialog->selector->SelectPath(folder.Z("curve.csv"));
    // Ends the file dialog with 1, as accepted; the step is then posted again to meet the message
    // that follows.
    dialog->Close(1);
    again();
  };
  insideLoop = step;
  ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
  // Returns only after both dialogs have ended, so the flags and rectangles are complete from here
  // on.
  menu.OnImportCSV();
  insideLoop = nullptr;
  // `standard` is a local object, so the previous handler has to be back before the test returns,
  // including through a failed assertion below.
  ZDialogHandler::Install(previousHandler);
  ASSERT_TRUE(seen);
  EXPECT_TRUE(informed);
  EXPECT_GT(box.right - box.left, 60);
  EXPECT_GT(box.bottom - box.top, 8);
  EXPECT_LE(box.right, size.x);
  EXPECT_LE(box.bottom, ok.top);  // above the buttons, inside the caller's panel
  EXPECT_GE(box.top, custom.top);
  EXPECT_GT(boxPixels, 10);
  ASSERT_EQ(graph.Points.Count(), 2);  // replaced: the box starts on
  // The count of 2 matches the file's two rows, and 0.8 is the Y of the second row, so the points
  // come from the file and not from the line set at the start.
  EXPECT_EQ(graph.Points[1].Y, 0.8);
  editor->RemoveGraph(graph);
}

// Checks the positions of the two markers and their tags, and that the end marker is really drawn,
// by comparing pixels in one row across the plot.
TEST_F(ZEnvelopeGraphMenuNeonTest, TheAudioLevelWindowShowsTheWaveformAndBothMarkers) {
  Z_REQUIRE_DISPLAY();
  ZEnvelopeGraph graph;
  ZGraphEditor* editor = ShowGraph(graph);
  ZSampleLevelAnalyzer analyzer(window.get(), graph);
  // Two seconds of a slow sine; the markers at 0 and 1 s over 0..2 s.
  ZSampleBuffer sample;
  // One channel of 96000 samples at 48000 per second makes the two seconds.
  sample.SetFormat(1, 48000.0, 96000, true);
  // 1.3 cycles a second at half amplitude. At 1 s, where the end marker stands, the sine is about
  // 0.95 and the sample about 0.48, so the wave is well away from zero there.
  for (int32_t i = 0; i < 96000; ++i) sample.GetChannel(0)[i] = 0.5f * float(std::sin(i * 2.0 * M_PI * 1.3 / 48000.0));
  analyzer.SetSample(sample);
  bool seen = false;
  ZRect plot;
  ZPoint at;
  std::vector<uint32_t> row;
  double startPixel = 0, endPixel = 0;
  EXPECT_EQ(RunShown(analyzer, "audio_level_window_neon", [&](uint64_t native) {
    plot = analyzer.sampleGraph->PlotRect;
    at = analyzer.sampleGraph->windowPos;
    startPixel = analyzer.startMarker.LinePixel();
    endPixel = analyzer.endMarker.LinePixel();
    const int32_t y = at.y + (plot.top + plot.bottom) / 2;
    // The right edge is included, so row[0] is the pixel at plot.left and the index of a pixel is
    // its X minus plot.left.
    for (int32_t x = plot.left; x <= plot.right; ++x) row.push_back(client.Pixel(native, at.x + x, y));
  }, seen), 1);
  ASSERT_TRUE(seen);
  ASSERT_FALSE(row.empty());
  // The end marker (1 s of 2) half-way across, a line unlike the plot beside it; the start
  // marker at the left edge. The start's tag at the top right of its line, the end's at the
  // bottom left.
  EXPECT_NEAR(endPixel, (plot.left + plot.right) / 2.0, 2.0);
  EXPECT_NEAR(startPixel, plot.left, 1.0);
  // With plot.left at 40 and the marker at 240.5, the index is 240 - 40 = 200.
  const size_t end = size_t(int32_t(endPixel) - plot.left);
  // Four pixels to either side is far enough from the line to compare it with the plot itself.
  EXPECT_NE(row[end], row[end - 4]);
  EXPECT_NE(row[end], row[end + 4]);
  const ZRect& startTag = analyzer.startMarker.tagRect;
  const ZRect& endTag = analyzer.endMarker.tagRect;
  ASSERT_FALSE(startTag.IsEmpty());
  ASSERT_FALSE(endTag.IsEmpty());
  // The line's position is fractional and the cast cuts it off, so a tag may lie one pixel past
  // it.
  EXPECT_GE(startTag.left, int32_t(startPixel) - 1);
  EXPECT_LE(endTag.right, int32_t(endPixel) + 1);
  // The whole start tag must be above the end tag, so the two cannot cover each other even when
  // the markers are close.
  EXPECT_LT(startTag.bottom, endTag.top);
  EXPECT_EQ(graph.Points.Count(), 100);
  editor->RemoveGraph(graph);
}

} // namespace
