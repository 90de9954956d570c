#include "library/gui/controls/ZControl.h"

#include "library/gui/controls/ZStringSet.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/controls/testing/ZHeadlessWindowTest.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/file/ZFile.h"
#include "library/io/module/ZSystemFolderPath.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Utf8(const ZString& s) {
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) out += char(s.At(i));
  return out;
}

class RecordingInformation final : public ZDialogHandler {
public:
  void ShowInformation(ZControl* owner, const ZString& markup, const ZString& caption) override {
    owners.push_back(owner);
    shown.push_back(Utf8(markup));
    captions.push_back(Utf8(caption));
  }
  std::vector<ZControl*> owners;
  std::vector<std::string> shown, captions;
};

const std::string kHint =
    "<p/><p><i><cgreen>Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key is "
    "captured by another application, try using Ctrl+F1 or Ctrl+H.</cgreen></i>";

class ZControlHelpTest : public ZHeadlessWindowTest {
protected:
  void SetUp() override {
    ZHeadlessWindowTest::SetUp();
    previous = ZDialogHandler::Install(&dialogs);
  }
  void TearDown() override {
    ZDialogHandler::Install(previous);
    ZHeadlessWindowTest::TearDown();
  }
  // The body of the one dialog shown, without the tag sets.
  std::string Body() {
    EXPECT_EQ(dialogs.shown.size(), 1u);
    if (dialogs.shown.empty()) return "(nothing shown)";
    const std::string& all = dialogs.shown.back();
    std::string prefix = Utf8(ZWindowsModule::HelpTagSets());
    EXPECT_EQ(all.compare(0, prefix.size(), prefix), 0);
    EXPECT_EQ(dialogs.captions.back(), "Help");
    return all.substr(prefix.size());
  }
  RecordingInformation dialogs;
  ZDialogHandler* previous = nullptr;
};

TEST_F(ZControlHelpTest, TagSetsComeInTheirOrderAndLength) {
  const std::string prefix = Utf8(ZWindowsModule::HelpTagSets());
  EXPECT_EQ(prefix.size(), 400u);
  EXPECT_EQ(prefix.rfind("<tagset name=\"name\"><l1><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>", 0),
            0u);
  EXPECT_NE(prefix.find("<tagset name=\"module\"><b><cred></tagset>"), std::string::npos);
}

TEST_F(ZControlHelpTest, OwnHelpWinsOverTheParentsHelp) {
  ZProbeControl* panel = window->Add(0, 0, 100, 100);
  panel->SetHelp(ZString("Panel help"));
  ZProbeControl* knob = window->Add(0, 0, 10, 10, panel);
  knob->SetFlag(kFlagUseParentHelp, true);
  knob->SetHelp(ZString("Knob help"));
  module->ShowHelp(knob);
  EXPECT_EQ(Body(), "<p><s/>Knob help");
}

TEST_F(ZControlHelpTest, WithoutTextTheParentsHelpIsLentOnlyWithTheBit) {
  ZProbeControl* panel = window->Add(0, 0, 100, 100);
  panel->SetHelp(ZString("Panel help"));
  panel->SetFlag(kFlagHelpOnParentPage, false);
  ZProbeControl* knob = window->Add(0, 0, 10, 10, panel);
  knob->SetFlag(kFlagHelpOnParentPage, false);
  module->ShowHelp(knob);
  EXPECT_TRUE(dialogs.shown.empty());
  knob->SetFlag(kFlagUseParentHelp, true);
  module->ShowHelp(knob);
  EXPECT_EQ(Body(), "<p><s/>Panel help");
  EXPECT_EQ(dialogs.owners.back(), window.get());
  module->ShowHelp(nullptr);
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(ZControlHelpTest, APanelListsItsChildrenAndSubControlsThenTheHint) {
  ZProbeControl* panel = window->Add(0, 0, 100, 100);
  panel->SetFlag(kFlagSubControlHelp, true);
  auto* row = new ZSubControl;
  row->help = ZString("Row help");
  panel->AddSubControl(row);
  auto* unlisted = new ZSubControl;
  unlisted->help = ZString("Never");
  unlisted->helpListed = false;
  panel->AddSubControl(unlisted);
  window->Add(0, 0, 10, 10, panel)->SetHelp(ZString("First"));
  ZProbeControl* hidden = window->Add(0, 0, 10, 10, panel);
  hidden->SetHelp(ZString("Hidden"));
  hidden->SetVisible(false);
  ZProbeControl* quiet = window->Add(0, 0, 10, 10, panel);
  quiet->SetHelp(ZString("Not on the page"));
  quiet->SetFlag(kFlagHelpOnParentPage, false);
  ZProbeControl* group = window->Add(0, 0, 50, 50, panel);
  group->SetFlag(kFlagHelpRoot, true);
  group->SetHelp(ZString("Group's own page text"));
  window->Add(0, 0, 10, 10, group)->SetHelp(ZString("Inner"));
  module->ShowHelp(panel);
  EXPECT_EQ(Body(), "<p><s/><left>Row help<p><s/><left>First<p><s/><left>Inner" + kHint);
}

TEST_F(ZControlHelpTest, SetHelpEndsLendingAndTurnsHelpDisplayOn) {
  ZProbeControl* c = window->Add(0, 0, 10, 10);
  c->SetFlag(kFlagUseParentHelp, true);
  c->captionButtons = 0;
  c->SetHelp(ZString());
  EXPECT_TRUE(c->HasFlag(kFlagUseParentHelp));
  EXPECT_EQ(c->captionButtons, 0);
  c->SetHelp(ZString("Text"));
  EXPECT_FALSE(c->HasFlag(kFlagUseParentHelp));
  EXPECT_EQ(c->captionButtons, 0x08);
  ZXMLNode page;
  c->GetHelpText(page);
  ZString info;
  EXPECT_EQ(Utf8(page.GetAttributeString(info, "info", ZString())), "Text");
}

TEST_F(ZControlHelpTest, TheStructureDumpGoesToTheTemporaryFolder) {
  window->id = ZString("Help/Dump Window");
  ZString path = window->GetStructureFile();
  const std::string name = "/ControlStructure_Help_Dump_Window.xml";
  ASSERT_GT(Utf8(path).size(), name.size());
  EXPECT_EQ(Utf8(path).substr(Utf8(path).size() - name.size()), name);
  EXPECT_TRUE(ZFile::ExtractFilePath(path) == ZFile::ExtractFilePath(MakeTempFolderPath(ZString("probe"))));
  std::filesystem::remove(Utf8(path));
  window->DumpControlStructure();
  ZXMLNode read;
  read.LoadFromFile(path);
  EXPECT_TRUE(read.GetName() == "ControlStructure");
  EXPECT_GT(read.GetAttributeCount(), 0);
  std::filesystem::remove(Utf8(path));
  // Without a native window the caption diagnostics do nothing.
  window->CaptionDiagnostics();
  EXPECT_FALSE(std::filesystem::exists(Utf8(path)));
}

// The real window system with the key state a test chooses.
class ZKeyedWindowSystem : public ZWindowSystem {
public:
  uint8_t GetMouseKeyState() override { return keys; }
  uint8_t keys = 0;
};

class ZCaptionDiagnosticsTest : public ZGUITest {};

TEST_F(ZCaptionDiagnosticsTest, CtrlShiftAltDumpsTheWindowsStructure) {
  Z_REQUIRE_DISPLAY();
  auto* service = new ZKeyedWindowSystem;
  module->InitGUI(nullptr, nullptr, service);
  ZTestWindow window(module->GetRootControl(), 120, 80);
  window.id = ZString("CaptionDiagnosticsWindow");
  window.CreateAsWindow(nullptr, ZString("Diagnostics"), false, ZPoint(), window.size, false);
  ASSERT_TRUE(window.HasNativeWindow());
  const std::string path = Utf8(window.GetStructureFile());
  std::filesystem::remove(path);
  for (uint8_t keys : {uint8_t(0x30), uint8_t(0x60), uint8_t(0x50)}) {
    service->keys = keys;  // Alt without Ctrl or Shift, or Ctrl and Shift without Alt: no dump
    window.CaptionDiagnostics();
    EXPECT_FALSE(std::filesystem::exists(path)) << int(keys);
  }
  service->keys = 0x70;
  window.CaptionDiagnostics();
  EXPECT_TRUE(std::filesystem::exists(path));
  std::filesystem::remove(path);
  window.DestroyNativeWindow();
}

TEST(ZStringSet, AddUniqueAnswersWhetherTheTextWasThere) {
  ZStringSet set;
  EXPECT_FALSE(set.AddUnique(ZString("Reverb")));
  EXPECT_TRUE(set.AddUnique(ZString("Reverb")));
  for (const char* name : {"delay", "Delay", "Chorus", "Zeta", "alpha"}) EXPECT_FALSE(set.AddUnique(ZString(name)));
  ASSERT_EQ(set.Count(), 6);
  for (int32_t i = 1; i < set.Count(); ++i) EXPECT_LT(CompareText(set[i - 1], set[i]), 0) << i;
  EXPECT_TRUE(set.Contains(ZString("Delay")));
  EXPECT_FALSE(set.Contains(ZString("Flanger")));
}

} // namespace
