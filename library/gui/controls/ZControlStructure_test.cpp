/*
 * Checks the XML that WriteStructure produces for small control trees, and the name and folder of
 * the dump file. The tests compare the set of attribute names as well as single texts, because
 * leaving an attribute out is part of the format.
 */
#include "library/gui/controls/ZControl.h"

#include "library/gui/controls/testing/ZHeadlessWindowTest.h"
#include "library/gui/layout/ZLinearLayout.h"
#include "library/io/file/ZFile.h"
#include "library/io/module/ZSystemFolderPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

class ZControlStructureTest : public ZHeadlessWindowTest {
protected:
  // Collects the names into a set, so a comparison ignores their order but notices an extra or
  // missing one.
  static std::set<std::string> Names(ZXMLNode& node) {
    std::set<std::string> names;
    for (const ZXMLAttribute* a = node.GetAttributes().First(); a; a = a->next) {
      ZString key = a->name.GetKey();
      std::string text;
      for (int32_t i = 0; i < key.Length(); ++i) text += char(key.At(i));
      names.insert(text);
    }
    return names;
  }
  static ZString Text(ZXMLNode& node, const char* name) {
    ZString out;
    // The fallback text makes a missing attribute distinguishable from one that is written but
    // empty.
    return node.GetAttributeString(out, name, ZString("(none)"));
  }
};

TEST_F(ZControlStructureTest, AnOrdinaryControlWritesOnlyItsGeometryAndUnusualFlags) {
  ZProbeControl* panel = window->Add(10, 20, 100, 50);
  panel->id = ZString("Panel");
  // These two flags are reported when they are off, so they are switched on to keep them out of
  // the expected set.
  panel->SetFlag(kFlagSubControlHelp, true);
  panel->SetFlag(kFlagChildrenFollowEnabled, true);
  ZProbeControl* inner = window->Add(1, 2, 30, 10, panel);
  inner->SetFlag(kFlagSubControlHelp, false);
  ZXMLNode node("ControlStructure");
  panel->WriteStructure(node);
  // ResizableX and ResizableY belong to the set because they are written for a direction in which
  // the control cannot be resized.
  std::set<std::string> expected = {"ID", "SUBCONTROLS", "Pos", "MinSize", "Size", "TotalPos", "LayoutRatio",
                                    "ResizableX", "ResizableY"};
  EXPECT_EQ(Names(node), expected);
  EXPECT_TRUE(Text(node, "Pos") == "10,20");
  EXPECT_TRUE(Text(node, "Size") == "100,50");
  EXPECT_TRUE(Text(node, "SUBCONTROLS") == "1");
  ASSERT_EQ(node.GetChildCount(), 1);
  EXPECT_TRUE(node.GetFirstChild()->GetName() == "control");
  EXPECT_TRUE(Text(*node.GetFirstChild(), "ShowSubControlHelp") == "0");
}

TEST_F(ZControlStructureTest, VisibilityCollapseAndLayouts) {
  // Zero width alone makes the control effectively invisible while its own visible flag is still
  // on.
  ZProbeControl* flat = window->Add(0, 0, 0, 30);
  ZXMLNode a("c");
  flat->WriteStructure(a);
  EXPECT_TRUE(Text(a, "Visible") == "0");
  EXPECT_TRUE(Text(a, "VisibleControl") == "(none)");
  flat->SetVisible(false);
  ZXMLNode b("c");
  flat->WriteStructure(b);
  EXPECT_TRUE(Text(b, "VisibleControl") == "0");

  ZProbeControl* folded = window->Add(0, 0, 10, 40);
  // The full size is 10 by 40; once collapsed, the control must report 20,8 instead.
  folded->collapsedSize = ZPoint(20, 8);
  folded->ownCollapsed = 1;
  ZXMLNode c("c");
  folded->WriteStructure(c);
  EXPECT_TRUE(Text(c, "Size") == "20,8");
  EXPECT_TRUE(Text(c, "Collapsed") == "1");

  auto* column = new ZLinearLayout(window.get(), 1);
  for (const char* id : {"A", "", "B"}) {
    ZProbeControl* k = window->Add(0, 0, 5, 5);
    k->id = ZString(id);
    column->Add(k);
  }
  // A second layout without controls, which must still get an element, with an empty value.
  new ZLinearLayout(window.get(), 0);
  window->SetClientControl(folded);
  ZXMLNode d("c");
  window->WriteStructure(d);
  ZXMLNode* first = d.GetFirstChild();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->GetName() == "layout");
  EXPECT_TRUE(first->GetValue().ToString() == "A, , B, ");
  EXPECT_TRUE(first->GetNext()->GetValue().ToString() == "");
  EXPECT_TRUE(Text(d, "ClientLayout") == "Child");
}

TEST_F(ZControlStructureTest, TheDumpFileStaysInTheTemporaryFolder) {
  window->id = ZString("../../etc/x");
  ZString path = window->GetStructureFile();
  // The six characters of "../../" become six underscores, which follow the one that ends the
  // prefix.
  EXPECT_TRUE(ZFile::GetFileName(path) == "ControlStructure_______etc_x.xml");
  EXPECT_TRUE(ZFile::ExtractFilePath(path) == ZFile::ExtractFilePath(MakeTempFolderPath(ZString("probe"))));
}

} // namespace
