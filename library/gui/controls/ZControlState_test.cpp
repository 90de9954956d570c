/*
 * Checks how a window and its children write their state to XML and take it back: placement flags,
 * fitting to the work area, children by id, presets and the state file on disk. The fixture builds
 * one window of known position and size, and the tests either save it and load the result or
 * hand-write a node and load that. Stateful children hold one number whose value shows which of
 * the load methods reached them. State files are written for real, so TearDown deletes the one
 * belonging to the window's current id.
 */
#include "library/gui/controls/ZControl.h"

#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/core/codecs/ZUtf8String.h"
#include "library/io/file/ZFile.h"

#include <cstdio>
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A probe with one number to store. Negative means nothing to store, 0 is what LoadDefaultState
// sets, and -2 marks a load from an element without "value", so a test can tell these cases apart.
class Stateful : public ZProbeControl {
public:
  using ZProbeControl::ZProbeControl;
  bool SaveState(ZXMLNode& node) override {
    bool stored = ZProbeControl::SaveState(node);
    // Passing on the base result lets the parent drop the element when the base stored nothing
    // either.
    if (value < 0) return stored;
    ZVariant v;
    v.SetInt32(value);
    node.SetAttribute("value", v);
    return true;
  }
  void LoadState(ZXMLNode& node) override {
    ZProbeControl::LoadState(node);
    value = node.HasAttribute("value") ? node.GetCachedAttribute().GetInt32() : -2;
  }
  void LoadDefaultState() override { value = 0; }
  int32_t value = -1;
};

class ZControlStateTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    InitGUI(true);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 300, 200);
    window->id = ZString("Main");
    window->pos = ZPoint(40, 50);
  }
  void TearDown() override {
    if (window) {
      // PretendNative may have set this flag without a real window behind it, so it is cleared
      // before the window is destroyed. The state file's path comes from the window and has to be
      // asked for before the reset.
      window->SetFlag(kFlagNativeWindow, false);
      ZString path = window->GetWindowStateFile();
      if (ZFile::Exists(path)) ZFile::DeleteFile(path);
    }
    window.reset();
    ZGUITest::TearDown();
  }
  Stateful* Child(const char* id) {
    // The window is passed as the parent, and the tests never delete the child themselves.
    auto* c = new Stateful(window.get(), id);
    c->size = ZPoint(10, 10);
    return c;
  }
  std::unique_ptr<ZTestWindow> window;
};

TEST_F(ZControlStateTest, AWindowSavesItsPlacementByItsFlags) {
  ZXMLNode both("ControlState");
  EXPECT_TRUE(window->SaveState(both));
  ZString text;
  EXPECT_TRUE(both.GetAttributeString(text, "WindowPos", ZString()) == "40,50");
  EXPECT_TRUE(both.GetAttributeString(text, "WindowSize", ZString()) == "300,200");
  EXPECT_FALSE(both.HasAttribute("maximized"));
  window->SetFlag(kFlagSaveWindowPos, false);
  ZXMLNode sizeOnly("ControlState");
  window->SaveState(sizeOnly);
  EXPECT_FALSE(sizeOnly.HasAttribute("WindowPos"));
  EXPECT_TRUE(sizeOnly.HasAttribute("WindowSize"));
  // Without a position nothing of the placement is restored.
  window->pos = ZPoint(1, 2);
  window->size = ZPoint(100, 100);
  // kFlagSaveWindowPos is still off here, so LoadWindowPlacement returns early although the node
  // holds both the position and the size.
  window->LoadState(both);
  EXPECT_EQ(window->pos, ZPoint(1, 2));
  EXPECT_EQ(window->size, ZPoint(100, 100));
}

// The two attributes use different separators on purpose, so both scans of ReadPair are covered in
// one load.
TEST_F(ZControlStateTest, APositionWithASemicolonReadsLikeOneWithAComma) {
  ZXMLNode node("ControlState");
  node.SetAttribute("WindowPos", ZVariant::FromString("10;20"));
  node.SetAttribute("WindowSize", ZVariant::FromString("150,120"));
  window->LoadState(node);
  EXPECT_EQ(window->pos, ZPoint(10, 20));
  EXPECT_EQ(window->size, ZPoint(150, 120));
  EXPECT_TRUE(window->HasFlag(kFlagStoredPlacementApplied));
}

TEST_F(ZControlStateTest, AStoredRectangleIsFittedToTheWorkArea) {
  // The corners are inclusive, so this area is 800 by 600.
  headlessService->workArea = ZRect(0, 0, 799, 599);
  struct Case {
    const char* pos;
    const char* size;
    ZPoint wantPos;
    ZPoint wantSize;
  } cases[] = {
      {"500,100", "2000,300", ZPoint(0, 100), ZPoint(800, 300)}, // wider: the area's width at its left edge
      {"700,550", "200,100", ZPoint(600, 500), ZPoint(200, 100)}, // past the corner: moved back
      {"-50,-40", "100,100", ZPoint(0, 0), ZPoint(100, 100)},
      {"abc,def", "-5,99999999", ZPoint(0, 0), ZPoint(1, 600)},   // nonsense stays on screen
  };
  for (const Case& c : cases) {
    ZXMLNode node("ControlState");
    node.SetAttribute("WindowPos", ZVariant::FromString(c.pos));
    node.SetAttribute("WindowSize", ZVariant::FromString(c.size));
    // One window serves all cases. Each case supplies both attributes, so no position or size
    // carries over from the case before.
    window->LoadState(node);
    EXPECT_EQ(window->pos, c.wantPos) << c.pos;
    EXPECT_EQ(window->size, c.wantSize) << c.size;
  }
}

TEST_F(ZControlStateTest, APositionIsFittedToTheSizeTheMinimumRaises) {
  headlessService->workArea = ZRect(0, 0, 799, 599);
  window->minSize = ZPoint(100, 120);
  // Marks the minimum as computed, otherwise LoadWindowPlacement would call ComputeMinimalSize and
  // could replace the value set above.
  window->SetFlag(kFlagMinimalSizeValid, true);
  ZXMLNode node("ControlState");
  node.SetAttribute("WindowPos", ZVariant::FromString("750,590"));
  node.SetAttribute("WindowSize", ZVariant::FromString("10,1"));
  window->LoadState(node);
  EXPECT_EQ(window->size, ZPoint(100, 120));
  // The position follows from the raised size: 799 - 100 + 1 = 700 and 599 - 120 + 1 = 480. Fitted
  // to the stored 10 by 1 it would have stayed at 750,590 and reached past the area.
  EXPECT_EQ(window->pos, ZPoint(700, 480));
}

TEST_F(ZControlStateTest, ChildrenAreStoredByIdOnlyWhenTheyStoreSomething) {
  Stateful* knob = Child("Knob");
  Stateful* quiet = Child("Quiet");
  Stateful* unnamed = Child("");
  knob->value = 7;
  unnamed->value = 9;
  // With both placement flags off, the window's position and size add nothing to the saved node.
  window->SetFlag(kFlagSaveWindowPos, false);
  window->SetFlag(kFlagSaveWindowSize, false);
  ZXMLNode node("ControlState");
  EXPECT_TRUE(window->SaveState(node));
  EXPECT_NE(node.FindSubItem("Knob"), nullptr);
  EXPECT_EQ(node.FindSubItem("Quiet"), nullptr);
  // Only Knob is left: Quiet's element was deleted after its SaveState returned false, and the
  // unnamed child never got one.
  EXPECT_EQ(node.GetChildCount(), 1);
  knob->value = 0;
  quiet->value = 5;
  window->LoadState(node);
  EXPECT_EQ(knob->value, 7);
  EXPECT_EQ(quiet->value, 0); // no element: its default state
  // A child without an id is skipped on loading as well, so it gets neither a state nor the
  // default and keeps its 9.
  EXPECT_EQ(unnamed->value, 9);
}

TEST_F(ZControlStateTest, APresetsStateNeverMovesOrResizesTheWindow) {
  Stateful* knob = Child("Knob");
  knob->value = 3;
  window->SetFlag(kFlagCollapsable, true);
  ZXMLNode preset("preset");
  ASSERT_TRUE(window->SavePreset(preset, 0, nullptr, true, ZString()));
  ZXMLNode* state = preset.FindSubItem("state");
  ASSERT_NE(state, nullptr);
  // Placement and collapsed state are planted by hand, with values that differ from the window's
  // own, so that applying them by mistake would show.
  state->SetAttribute("WindowPos", ZVariant::FromString("5,5"));
  state->SetAttribute("WindowSize", ZVariant::FromString("50,50"));
  ZVariant folded;
  folded.SetInt32(1);
  state->SetAttribute("collapsed", folded);
  knob->value = 0;
  EXPECT_TRUE(window->LoadPreset(preset, nullptr));
  // The child's value does come from the preset; only the window's own placement and collapsed
  // state are held back.
  EXPECT_EQ(knob->value, 3);
  EXPECT_EQ(window->pos, ZPoint(40, 50));
  EXPECT_EQ(window->size, ZPoint(300, 200));
  EXPECT_FALSE(window->IsCollapsed()); // the control's own collapsed state stays
  EXPECT_TRUE(window->HasFlag(kFlagSaveWindowPos));
}

TEST_F(ZControlStateTest, AWindowIdBecomesASafeFileNameInTheModulesFolder) {
  window->id = ZString("../x");
  ZString path = window->GetWindowStateFile();
  // "../x" turns into "___x", which together with the underscore of the prefix gives four in a
  // row.
  EXPECT_TRUE(ZFile::GetFileName(path) == "Window____x.winstate");
  ZString folder = module->GetDataPath_File_User("probe", false);
  EXPECT_TRUE(ZFile::ExtractFilePath(path) == ZFile::ExtractFilePath(folder));
  window->SaveWindowState();
  EXPECT_TRUE(ZFile::Exists(path));
  // Read back at the first layout.
  window->pos = ZPoint(0, 0);
  // False is the success result of LoadWindowState.
  EXPECT_FALSE(window->LoadWindowState());
  EXPECT_EQ(window->pos, ZPoint(40, 50));
}

// OnHide returns at once for a window that is not native, hence PretendNative. With
// kFlagSaveStateBelowCancel set, a modalResult of 2 skips saving, while 0 and 1 save.
TEST_F(ZControlStateTest, HidingSavesTheStateUnlessCancelledWhenAskedSo) {
  window->PretendNative();
  window->SetFlag(kFlagSaveStateBelowCancel, true);
  ZString path = window->GetWindowStateFile();
  window->modalResult = 2;
  window->OnHide();
  EXPECT_FALSE(ZFile::Exists(path));
  window->modalResult = 1;
  window->OnHide();
  EXPECT_TRUE(ZFile::Exists(path));
}

TEST_F(ZControlStateTest, ADamagedStateFileAppliesNothing) {
  ZString path = window->GetWindowStateFile();
  ZXMLNode junk("x");
  junk.SaveToTextFile(path, false);
  {
    // Truncated text XML.
    FILE* f = std::fopen(ZUtf8String(path, true).GetText(), "wb");
    std::fputs("<ControlState WindowPos=\"1,2\"><Knob", f);
    std::fclose(f);
  }
  EXPECT_TRUE(window->LoadWindowState());
  // The fragment holds the position 1,2. It is not applied, because reading fails before LoadState
  // is reached.
  EXPECT_EQ(window->pos, ZPoint(40, 50));
}

} // namespace
