// The colour editor and the directory selection window in real windows: what the server
// shows.
#include "library/gui/files/ZColorEditor.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/files/ZColorPicker.h"
#include "library/gui/files/ZDirectoryDialog.h"
#include "library/gui/files/ZDirectoryTree.h"
#include "library/gui/controls/testing/ZControlTreeSearch.h"
#include "library/gui/files/testing/ZFolderFixture.h"
#include "library/gui/files/testing/ZNeonWindowTest.h"

#include <gtest/gtest.h>

namespace {

// Shared steps for tests that read pixels back from a shown window.
class ZColorEditorWindowTest : public ZNeonWindowTest {
protected:
  uint64_t Native(ZControl* c) { return Service()->GetNativeHandle(c); }
  // Lays the window out before showing it, waits until the server reports it mapped, then asks for
  // a full repaint. The last pump's condition is never true, so it runs to its limit and gives the
  // painting time to arrive. A failed ASSERT here leaves only this helper, and the calling test
  // goes on.
  void Show(ZControl* window) {
    window->UpdateWindowLayout();
    window->ShowWindow();
    ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(Native(window)); }));
    window->SetFlag(kFlagFullRepaint, true);
    window->Invalidate();
    PumpUntil([] { return false; }, 10);
  }
};

TEST_F(ZColorEditorWindowTest, TheEditorShowsItsPlaneStripAndSwatches) {
  Z_REQUIRE_DISPLAY();
  ZColorEditor editor(module->GetRootControl(), ZString("ColorEditor"), {ZColor(40, 120, 220), nullptr, true});
  editor.AddOkCancelButtons(0, nullptr, nullptr, nullptr);
  editor.CreateAsWindow(nullptr, ZString("Select a color"), false, ZPoint(0, 0), ZPoint(1, 1), false);
  editor.SetColor(ZColor(40, 120, 220), true, true);
  Show(&editor);
  const uint64_t w = Native(&editor);
  // Saved before the checks, so the picture is there when one of them fails.
  client.SaveScreenshot(w, "color_editor");
  // The plane's top right corner is the fully saturated colour of the hue, its bottom
  // black; the strip beside it runs through the hues.
  const ZPoint p(editor.plane->windowPos.x + editor.plane->clientRect.left,
                 editor.plane->windowPos.y + editor.plane->clientRect.top);
  // At value 0 the colour is black at any saturation, so the column does not matter. Pixels read
  // back carry no alpha, hence 0 and not 0xFF000000.
  EXPECT_EQ(client.Pixel(w, p.x + 128, p.y + 255), 0u);
  EXPECT_NE(client.Pixel(w, p.x + 250, p.y + 4), client.Pixel(w, p.x + 4, p.y + 4));
  // Two heights in one column of the strip; equal pixels would mean that no hue gradient was
  // drawn.
  EXPECT_NE(client.Pixel(w, p.x + ZColorPicker::kStripLeft + 10, p.y + 10),
            client.Pixel(w, p.x + ZColorPicker::kStripLeft + 10, p.y + 120));
}

TEST_F(ZColorEditorWindowTest, TheDirectoryWindowShowsTheTreeAndItsButtons) {
  Z_REQUIRE_DISPLAY();
  ZFolderFixture f;
  for (const char* name : {"Presets/Bass", "Presets/Leads", "Presets/Pads"}) f.Folder(name);
  ZDirectoryDialog dialog(module->GetRootControl(), ZString("Import"), ZString("Import all files from a directory"),
                          f.Z(), true);
  // Selects a row, so that there is a highlight to look for below.
  dialog.tree->SelectPath(f.Z("Presets/Leads"), false);
  Show(&dialog);
  const uint64_t w = Native(&dialog);
  client.SaveScreenshot(w, "directory_dialog");
  ZDirectoryTree* tree = dialog.tree;
  const auto row = tree->GetRowGeometry(tree->RowOf(tree->GetCurrent()));
  // Close to the right edge, to stay clear of the folder names. The selected row's pixel is
  // compared with one 60 pixels lower in the same column.
  const int32_t x = tree->windowPos.x + tree->clientRect.right - 10;
  EXPECT_NE(client.Pixel(w, x, tree->windowPos.y + row.midY), client.Pixel(w, x, tree->windowPos.y + row.midY + 60));
  // The tree's buttons and Ok and Cancel: each inside the window, below the tree, with its
  // caption on a face unlike the window's background beside it.
  int32_t ww = 0, wh = 0, wx = 0, wy = 0;
  ASSERT_TRUE(client.Geometry(w, wx, wy, ww, wh));
  // Taken 2 pixels from the left edge at half height, as the reference for the button faces.
  const uint32_t background = client.Pixel(w, 2, wh / 2);
  for (const char* caption : {"Create", "Rename", "Delete", "Ok", "Cancel"}) {
    ZButton* b = FindButton(&dialog, caption);
    // Fatal, because the lines below dereference the button.
    ASSERT_NE(b, nullptr) << caption;
    EXPECT_TRUE(b->IsShown()) << caption;
    // The right and bottom edges are inclusive: a button at 10 that is 80 wide covers 10 to 89.
    // That is why the limits below are ww - 1 and wh - 1.
    const ZRect r(b->windowPos.x, b->windowPos.y, b->windowPos.x + b->size.x - 1, b->windowPos.y + b->size.y - 1);
    EXPECT_GT(r.Width(), 20) << caption;
    EXPECT_GE(r.left, 0) << caption;
    EXPECT_LE(r.right, ww - 1) << caption;
    EXPECT_LE(r.bottom, wh - 1) << caption;
    EXPECT_GE(r.top, tree->windowPos.y + tree->clientRect.bottom) << caption;
    int32_t faceDiffers = 0, inked = 0;
    // One face pixel near the left end, meant to lie before the caption starts.
    const uint32_t face = client.Pixel(w, r.left + 4, (r.top + r.bottom) / 2);
    // Walks the middle row, leaving out 2 pixels at either end for the border. One count shows
    // that the button stands out from the window, the other that something is drawn on its face.
    for (int32_t px = r.left + 2; px < r.right - 2; ++px) {
      const uint32_t p = client.Pixel(w, px, (r.top + r.bottom) / 2);
      faceDiffers += p != background;
      inked += p != face;
    }
    EXPECT_GT(faceDiffers, 0) << caption;
    EXPECT_GT(inked, 3) << caption;  // the caption's letters
  }
}

} // namespace
