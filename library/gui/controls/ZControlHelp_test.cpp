/*
 * Checks which help text a control shows, what SetHelp changes, and which files the caption
 * diagnostics write for a given key state. The help tests install a recording ZDialogHandler, call
 * ShowHelp and compare the recorded markup after cutting off the tag sets. The diagnostics tests
 * use a real window with a window system whose key state they set, then look for the files on
 * disk. Those files outlive a run, so the tests remove them before or after the checks that depend
 * on them. A last test covers the sorted string set.
 */
#include "library/gui/controls/ZControl.h"

#include "library/gui/controls/ZSortedStringSet.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/controls/testing/ZHeadlessWindowTest.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/file/ZFile.h"
#include "library/io/module/ZSystemFolderPath.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/platform/x11/testing/ZX11TestClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Casts each element to one char without any encoding step, so it keeps only texts whose elements
// fit in a char.
std::string Utf8(const ZString& s) {
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) out += char(s.At(i));
  return out;
}

// The three vectors grow together, so the same index in each belongs to the same call.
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

// Closes the page of a panel that lists its children. It is compared as part of the whole body, so
// it has to match the shown text character for character.
const std::string kHint =
    "<p/><p><i><cgreen>Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key is "
    "captured by another application, try using Ctrl+F1 or Ctrl+H.</cgreen></i>";

class ZControlHelpTest : public ZHeadlessWindowTest {
protected:
  void SetUp() override {
    ZHeadlessWindowTest::SetUp();
    // The handler is a member of the fixture, so TearDown must put the previous one back before
    // the fixture is destroyed; otherwise a dangling pointer would stay installed.
    previous = ZDialogHandler::Install(&dialogs);
  }
  void TearDown() override {
    ZDialogHandler::Install(previous);
    ZHeadlessWindowTest::TearDown();
  }
  // The body of the one dialog shown, without the tag sets.
  std::string Body() {
    EXPECT_EQ(dialogs.shown.size(), 1u);
    // The size check above does not stop the test, and back() on an empty vector is undefined; the
    // placeholder makes the caller's comparison fail readably instead.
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
  // A search with rfind from position 0 can match only at the very start, so the result 0 means
  // that the text begins with these two tag sets.
  EXPECT_EQ(prefix.rfind("<tagset name=\"name\"><l1><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>", 0),
            0u);
  EXPECT_NE(prefix.find("<tagset name=\"module\"><b><cred></tagset>"), std::string::npos);
}

// The flag is set before SetHelp on purpose: a non-empty text clears it again, so the knob shows
// its own help and not the panel's.
TEST_F(ZControlHelpTest, OwnHelpWinsOverTheParentsHelp) {
  ZProbeControl* panel = window->Add(0, 0, 100, 100);
  panel->SetHelp(ZString("Panel help"));
  ZProbeControl* knob = window->Add(0, 0, 10, 10, panel);
  knob->SetFlag(kFlagUseParentHelp, true);
  knob->SetHelp(ZString("Knob help"));
  module->ShowHelp(knob);
  EXPECT_EQ(Body(), "<p><s/>Knob help");
}

// Both controls give up kFlagHelpOnParentPage, which leaves kFlagUseParentHelp as the only thing
// that changes between the silent call and the one that shows the panel's text. The dialog's owner
// is then the window, not the knob. A null control adds no dialog, so the count stays at one.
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

// Three texts are expected, the subcontrol's first. Left out are the subcontrol with helpListed
// off, the invisible child and the child without kFlagHelpOnParentPage. The group is a help root:
// its own text is missing from the panel's page, yet its child's text "Inner" is listed.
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

// Covers both branches of SetHelp: the empty text leaves the flag and the zero captionButtons
// alone, while the real text clears the flag and sets 0x08. The page then carries the text in its
// "info" attribute.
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
  // The slash and the space both come back as underscores in the file name, so the id cannot add a
  // folder level to the path.
  window->id = ZString("Help/Dump Window");
  ZString path = window->GetStructureFile();
  const std::string name = "/ControlStructure_Help_Dump_Window.xml";
  ASSERT_GT(Utf8(path).size(), name.size());
  EXPECT_EQ(Utf8(path).substr(Utf8(path).size() - name.size()), name);
  EXPECT_TRUE(ZFile::ExtractFilePath(path) == ZFile::ExtractFilePath(MakeTempFolderPath(ZString("probe"))));
  // Clears a dump left by an earlier run, so that the file read below is the one written here.
  std::filesystem::remove(Utf8(path));
  window->DumpControlStructure();
  ZXMLNode read;
  read.LoadFromFile(path);
  EXPECT_TRUE(read.GetName() == "ControlStructure");
  EXPECT_GT(read.GetAttributeCount(), 0);
  // Removed again so that the last check can tell whether CaptionDiagnostics wrote a new one.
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
  // The test keeps the raw pointer to the service it hands over, so it can change the keys between
  // calls without creating the window again.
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
  // 0x70 is 0x10, 0x20 and 0x40 together, the one combination in this test that reaches
  // DumpControlStructure.
  service->keys = 0x70;
  window.CaptionDiagnostics();
  EXPECT_TRUE(std::filesystem::exists(path));
  std::filesystem::remove(path);
  window.DestroyNativeWindow();
}

// Errors the screenshot shows, recorded.
class RecordedErrors final : public ZDialogHandler {
public:
  // Installs itself and remembers the handler it replaced; the destructor puts that one back. Such
  // objects must therefore be destroyed in the reverse order of their creation, as local variables
  // are.
  RecordedErrors() : previous_(Install(this)) {}
  ~RecordedErrors() override { Install(previous_); }
  void ShowError(ZControl*, const ZString& text, const ZString&) override { errors.push_back(Utf8(text)); }
  std::vector<std::string> errors;

private:
  ZDialogHandler* previous_;
};

TEST_F(ZCaptionDiagnosticsTest, CtrlShiftSavesTheWindowIntoTheNextFreeNumberedPicture) {
  Z_REQUIRE_DISPLAY();
  auto* service = new ZKeyedWindowSystem;
  module->InitGUI(nullptr, nullptr, service);
  // The first word and its space are dropped from the product name, which leaves "Probe" as both
  // the folder and the file prefix.
  module->SetName(ZString("Ostrevan Probe"));
  ZTestWindow window(module->GetRootControl(), 120, 80);
  window.fill = ZColor(0x33, 0x66, 0x99);
  window.Create();
  ASSERT_TRUE(window.HasNativeWindow());
  window.ShowWindow();
  ZX11TestClient host;
  ASSERT_TRUE(host.Open());
  const uint64_t native = Service()->GetNativeHandle(&window);
  // Waits until the window is mapped and has painted at least once; a picture taken earlier need
  // not show the fill colour.
  ASSERT_TRUE(PumpUntil([&] { return host.IsMapped(native) && window.paints > 0; }));
  const std::string folder = Utf8(module->GetDataPath_File_User(ZString("SCREENSHOTS"), false)) + "/Probe";
  auto picture = [&](int i) { return folder + "/Probe" + (i < 10 ? "0" : "") + std::to_string(i) + ".png"; };
  RecordedErrors errors;

  // Ctrl alone, Shift alone, nothing: no picture; Ctrl and Shift: the first one.
  for (uint8_t keys : {uint8_t(0x10), uint8_t(0x40), uint8_t(0x00)}) {
    service->keys = keys;
    window.CaptionDiagnostics();
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
  service->keys = 0x50;
  window.CaptionDiagnostics();
  ASSERT_TRUE(std::filesystem::exists(picture(0)));
  // The picture is the window as the X server shows it.
  ZBitmap saved;
  saved.LoadPNG(ZString(picture(0).c_str()));
  ASSERT_EQ(saved.Width, 120);
  ASSERT_EQ(saved.Height, 80);
  // Samples a point near the upper left corner, the middle and the very last pixel, since 119,79
  // ends a 120 x 80 picture. The three low bytes are compared one by one and may differ by 1; the
  // top byte is ignored.
  for (ZPoint p : {ZPoint(1, 1), ZPoint(60, 40), ZPoint(119, 79)}) {
    const uint32_t shown = host.Pixel(native, p.x, p.y), kept = *saved.PixelAt(p.x, p.y);
    for (int shift = 0; shift < 24; shift += 8)
      EXPECT_LE(std::abs(int((shown >> shift) & 0xFF) - int((kept >> shift) & 0xFF)), 1) << p.x << "," << p.y;
  }

  // The next free number: after 00 to 04 comes 05; a gap is filled first.
  for (int i = 1; i < 5; ++i) std::ofstream(picture(i)) << "x";
  // The loop above added 01 to 04 as one-byte files beside the real 00, so the search first finds
  // 05 free.
  window.CaptionDiagnostics();
  EXPECT_TRUE(std::filesystem::exists(picture(5)));
  // The search starts again at 0 on each call, so the gap is filled and 06 is not created.
  std::filesystem::remove(picture(0));
  window.CaptionDiagnostics();
  EXPECT_TRUE(std::filesystem::exists(picture(0)));
  EXPECT_FALSE(std::filesystem::exists(picture(6)));
  // All 100 there: 99 is overwritten.
  for (int i = 6; i < 100; ++i) std::ofstream(picture(i)) << "x";
  window.CaptionDiagnostics();
  // The placeholder for 99 held a single byte, so a larger file proves that it was replaced by a
  // picture.
  EXPECT_GT(std::filesystem::file_size(picture(99)), 1u);
  EXPECT_TRUE(errors.errors.empty());

  // A folder that cannot be made: the error is shown and nothing is written.
  std::filesystem::remove_all(folder);
  // A regular file now has the folder's name, so no picture can be written below it. The failure
  // has to arrive as a ZException, because only that type is turned into a dialog.
  std::ofstream(folder) << "a file where the folder belongs";
  window.CaptionDiagnostics();
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_regular_file(folder));
  std::filesystem::remove(folder);

  // A control without a window of its own never saves one.
  ZProbeControl* child = window.Add(0, 0, 10, 10);
  // The keys are still 0x50, so only the missing native window keeps the child from saving a
  // picture.
  child->CaptionDiagnostics();
  EXPECT_FALSE(std::filesystem::exists(folder));
  window.DestroyNativeWindow();
}

// AddUnique returns true if the text was already there, false if it has just been added. "delay"
// and "Delay" count as different texts, so "Reverb" and the five names make six entries. The
// strict comparison of neighbours checks the order and also rules out equal entries.
TEST(ZSortedStringSet, AddUniqueAnswersWhetherTheTextWasThere) {
  ZSortedStringSet set;
  EXPECT_FALSE(set.AddUnique(ZString("Reverb")));
  EXPECT_TRUE(set.AddUnique(ZString("Reverb")));
  for (const char* name : {"delay", "Delay", "Chorus", "Zeta", "alpha"}) EXPECT_FALSE(set.AddUnique(ZString(name)));
  ASSERT_EQ(set.Count(), 6);
  for (int32_t i = 1; i < set.Count(); ++i) EXPECT_LT(CompareText(set[i - 1], set[i]), 0) << i;
  EXPECT_TRUE(set.Contains(ZString("Delay")));
  EXPECT_FALSE(set.Contains(ZString("Flanger")));
}

} // namespace
