// The file selector in a real window over a temporary tree: what the server shows, and a
// double click injected by another X client.
#include "library/gui/files/ZFileSelector.h"

#include "library/core/string/ZStringArray.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/files/ZDirectoryTree.h"
#include "library/gui/files/ZFileListBox.h"
#include "library/gui/files/testing/ZFolderFixture.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/files/testing/ZNeonWindowTest.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/testing/ZX11TestClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

struct Chosen : ZEventReceiver {
  void OnChosen(const ZControlEventInfo&) { ++count; }
  int count = 0;
};

class ZFileSelectorWindowTest : public ZNeonWindowTest {
protected:
  void SetUp() override {
    ZNeonWindowTest::SetUp();
    if (ZDisplayRequiredButMissing()) return;
    for (const char* name : {"Drums/kick.wav", "Drums/snare.wav", "Drums/hat.wav", "Pads/warm.wav", "Bass/sub.wav"})
      f.File(name, "RIFF");
    // At least the selector's minimal width (466 under Neon): a user's window never gets
    // narrower, and a narrower one squeezes the buttons below their labels.
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 480, 300);
    selector = new ZFileSelector(window.get(), ZString("Browser"), f.Z(), nullptr, ZFileSelector::kStandardOptions);
    window->SetClientControl(selector);
    selector->onFileChosen.Subscribe(&chosen, &Chosen::OnChosen);
    window->Create();
    window->Layout();
    window->ShowWindow();
    window->SetFlag(kFlagActivated, true);
    ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(Native()); }));
  }
  void TearDown() override {
    window.reset();
    ZNeonWindowTest::TearDown();
  }
  uint64_t Native() { return Service()->GetNativeHandle(window.get()); }
  void Repaint() {
    window->SetFlag(kFlagFullRepaint, true);
    window->Invalidate();
    PumpUntil([] { return false; }, 5);
  }
  // Pixels of a window rectangle unlike `background` (right and bottom exclusive).
  int32_t Differing(const ZRect& r, uint32_t background) {
    int32_t n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        if (client.Pixel(Native(), x, y) != background) ++n;
    return n;
  }

  ZFolderFixture f;
  std::unique_ptr<ZTestWindow> window;
  ZFileSelector* selector = nullptr;
  Chosen chosen;
};

TEST_F(ZFileSelectorWindowTest, TheScreenShowsTheSelectedFolderAndItsFiles) {
  Z_REQUIRE_DISPLAY();
  selector->SelectPath(f.Z("Drums"));
  ASSERT_EQ(selector->list->GetCount(), 3);
  selector->list->SetSelection(1, false);
  Repaint();
  client.SaveScreenshot(Native(), "file_selector");
  // The window holds the selector's minimal size, so every button shows its whole label.
  EXPECT_GE(window->GetWidth(), selector->minSize.x);
  for (ZControl* owner : {static_cast<ZControl*>(selector->tree), static_cast<ZControl*>(selector->list)})
    for (int32_t i = 0; i < owner->GetChildCount(); ++i)
      if (ZControl* b = owner->GetChild(i); dynamic_cast<ZButton*>(b) && b->IsShown()) {
        EXPECT_GE(b->GetWidth(), b->minSize.x) << Utf8Of(b->id);
      }
  ZDirectoryTree* tree = selector->tree;
  const int32_t current = tree->RowOf(tree->GetCurrent());
  ASSERT_GE(current, 0);
  const auto selected = tree->GetRowGeometry(current);
  const auto other = tree->GetRowGeometry(current == 1 ? 2 : 1);
  // Far right of the row text, inside the tree: the selection colour, not the plain row's.
  const int32_t x = tree->windowPos.x + tree->clientRect.right - 8;
  const uint32_t selectedPixel = client.Pixel(Native(), x, tree->windowPos.y + selected.midY);
  const uint32_t plainPixel = client.Pixel(Native(), x, tree->windowPos.y + other.midY);
  EXPECT_NE(selectedPixel, plainPixel) << std::hex << selectedPixel;
  // Both the tree's current row and the list's selected file lie on the style's selected
  // row (its amber), not on the plain look's tint.
  EXPECT_EQ(selectedPixel, 0xEE9B54u) << std::hex << selectedPixel;
  const ZRect file = selector->list->GetItemRect(1);
  EXPECT_EQ(client.Pixel(Native(), selector->list->windowPos.x + file.right - 3,
                         selector->list->windowPos.y + (file.top + file.bottom) / 2),
            0xEE9B54u);
  // Every file row shows text: many pixels unlike the row's own background.
  for (int32_t i = 0; i < 3; ++i) {
    ZRect cell = selector->list->GetItemRect(i);
    cell = ZRect(cell.left + selector->list->windowPos.x, cell.top + selector->list->windowPos.y,
                 cell.right + selector->list->windowPos.x, cell.bottom + selector->list->windowPos.y);
    const uint32_t background = client.Pixel(Native(), cell.right - 2, cell.top + 1);
    EXPECT_GT(Differing(ZRect(cell.left, cell.top, cell.left + 60, cell.bottom), background), 10) << i;
  }
}

TEST_F(ZFileSelectorWindowTest, ADoubleClickOnAFileRowChoosesThatFile) {
  Z_REQUIRE_DISPLAY();
  selector->SelectPath(f.Z("Drums"));
  Repaint();
  ZRect cell = selector->list->GetItemRect(2);
  const int32_t x = selector->list->windowPos.x + cell.left + 20;
  const int32_t y = selector->list->windowPos.y + (cell.top + cell.bottom) / 2;
  const uint64_t w = Native();
  client.SendButton(w, true, 1, x, y, 0, 7000);
  client.SendButton(w, false, 1, x, y, 0x100, 7040);
  client.SendButton(w, true, 1, x, y, 0, 7120);
  client.SendButton(w, false, 1, x, y, 0x100, 7160);
  ASSERT_TRUE(PumpUntil([&] {
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    return chosen.count > 0;
  }));
  EXPECT_EQ(chosen.count, 1);
  ZStringArray files;
  selector->GetSelectedFiles(files);
  ASSERT_EQ(files.Count(), 1);
  EXPECT_EQ(Utf8Of(files[0]), f.P("Drums/snare.wav"));
}

} // namespace
