/*
 * Runs the main menu without a real popup: ScriptedMenu returns a preset command and replaces
 * clipboard, screenshot and resize, while the fixture supplies a test plug-in, an editor and
 * scripted dialogs. Some tests call BuildRows and RunCommand directly to look at rows and effects.
 * Others go through Show, which is the path that turns a ZException into an entry in
 * dialogs.errors. The GUI preferences are global, so the fixture resets them before and after each
 * test.
 */
#include "plugin/editor/ZEditorMainMenu.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/editor/ZCustomEditorWindow.h"
#include "plugin/editor/ZEditorSettingsText.h"
#include "plugin/editor/testing/ZEditorMenuTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A menu whose choice, clipboard, screenshot and resize are the test's.
class ScriptedMenu : public ZEditorMainMenu {
public:
  using ZEditorMainMenu::ZEditorMainMenu;
  // Receives the popup after Show has filled it; keeping its row count proves how many rows got
  // that far, and that the menu was reached at all.
  int32_t RunMenu(ZMenu& menu) override {
    shownRows = menu.RowCount();
    return choice;
  }
  void CopyText(const ZString& text) override { clipboard = text; }
  // Throws on an empty text with the message the paste test expects, so Show's error path runs
  // without the system clipboard.
  ZString PasteText() override {
    if (clipboard.IsEmpty()) throw ZException(ZString(), ZString("No data present in clipboard. "), 0);
    return clipboard;
  }
  // A 4 by 3 picture in one colour is enough to recognise the size again in the saved file.
  bool TakeScreenShot(ZBitmap& bitmap) override {
    bitmap.SetSize(4, 3);
    bitmap.Fill(ZColor(10, 20, 30));
    return true;
  }
  void ResizeEditor(int32_t width, int32_t height) override { resized = {width, height}; }
  int32_t choice = -1;
  // Stays -1 when Show fails before RunMenu, which tells a menu that did not open from one with no
  // rows.
  int32_t shownRows = -1;
  ZString clipboard;
  std::vector<int32_t> resized;
};

// Separators appear as "--" so that a single comparison covers both texts and grouping.
std::vector<std::string> Texts(const ZEditorMainMenu& menu) {
  std::vector<std::string> out;
  for (const ZMenuRowDescription& r : menu.Rows()) out.push_back(r.IsSeparator() ? "--" : ZTestUtf8(r.title));
  return out;
}

// Null when no row has the command; tests use that to prove a row is absent.
const ZMenuRowDescription* Row(const ZEditorMainMenu& menu, int32_t command) {
  for (const ZMenuRowDescription& r : menu.Rows())
    if (r.command == command) return &r;
  return nullptr;
}

// Global preferences back to their start values after each test.
class MainMenu : public ::testing::Test {
protected:
  // Reset here as well as in the destructor, so a test does not depend on what ran before it in
  // the process.
  MainMenu() { ZGlobalGUISettings::Get().ResetToStartValues(); }
  ~MainMenu() override { ZGlobalGUISettings::Get().ResetToStartValues(); }
  // The order of these members matters: the editor is constructed with the addresses of the
  // plug-in and the root control, so both must be built before it and destroyed after it.
  ZMenuTestPlugin plugin;
  ZPlaceholderRoot root;
  ZCustomEditorWindow editor{&root.control, ZString("Editor"), &plugin, false};
  ZScriptedDialogs dialogs;
  ZReportRecorder reports;
};

// Covers the whole fixed menu at the start preferences. There are no definition rows, so no
// separator precedes "50%".
TEST_F(MainMenu, WithoutMenuElementsTheSizesComeFirstAndTheRowsFollowInOrder) {
  plugin.SetAsleep(false);  // processing sound
  ScriptedMenu menu(editor);
  menu.BuildRows();
  const std::vector<std::string> expected = {
      "50%", "75%", "100%", "150%", "200%", "Copy settings", "Paste settings", "Save screenshot", "--", "WWW",
      "Documentation", "Contact support", "Open presets folder", "Version: 1.3", "--", "GPU acceleration",
      "Intelligent sleep on silence", "Current status: Active", "Tablet mode"};
  EXPECT_EQ(Texts(menu), expected);
  // Both arrays run parallel to the expected texts, with -1 for the separators. Icon 93 marks a
  // check row that is on and 92 one that is off, so only tablet mode starts off.
  const int32_t ids[] = {0, 1, 2, 3, 4, 220, 221, 210, -1, 200, 201, 202, 203, 204, -1, 300, 301, 302, 303};
  const int32_t icons[] = {83, 83, 84, 82, 82, 63, 64, 36, -1, 95, 30, 96, 42, 95, -1, 93, 93, 134, 92};
  for (size_t i = 0; i < menu.Rows().size(); ++i) {
    EXPECT_EQ(menu.Rows()[i].command, ids[i]) << expected[i];
    EXPECT_EQ(menu.Rows()[i].icon, icons[i]) << expected[i];
  }
  menu.Show();
  EXPECT_EQ(menu.shownRows, int32_t(expected.size())) << "separators reach the popup too";
}

// The keyword is matched in any case, "3abc" counts as 3, and the rows keep the order of the
// elements: Switch 3 comes before Switch 1.
TEST_F(MainMenu, DefinitionTargetsGiveOversamplingAndMultiparameterRows) {
  plugin.definition.oversampling.Set(2);
  plugin.AddMenu("OVERSAMPLING");
  plugin.AddMenu("3abc");
  plugin.AddMenu("1");
  plugin.AddMenu("99");  // no such multiparameter: no row
  // The values 0.5 and 0.49 lie on either side of the threshold, so one row must show on and the
  // other off.
  plugin.GetMultiParameter(2)->Value.Write(0.5);
  plugin.GetMultiParameter(0)->Value.Write(0.49);
  ScriptedMenu menu(editor);
  menu.BuildRows();
  const std::vector<std::string> texts = Texts(menu);
  const std::vector<std::string> head(texts.begin(), texts.begin() + 8);
  EXPECT_EQ(head, (std::vector<std::string>{"Oversampling OFF", "Oversampling 2x", "Oversampling 4x", "Oversampling 8x",
                                            "Switch 3", "Switch 1", "--", "50%"}));
  // The multiparameter ids count rows, not targets: the first row is 1000 although it stands for
  // multiparameter 3.
  const int32_t ids[] = {2000, 2001, 2002, 2003, 1000, 1001};
  const int32_t icons[] = {92, 92, 93, 92, 93, 92};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(menu.Rows()[size_t(i)].command, ids[i]) << texts[size_t(i)];
    EXPECT_EQ(menu.Rows()[size_t(i)].icon, icons[i]) << texts[size_t(i)];
  }

  // 2003 is kOversampling plus 3, the row "Oversampling 8x", since 1 << 3 is 8.
  menu.RunCommand(2003);
  EXPECT_EQ(plugin.definition.oversampling.Get(), 3);
  EXPECT_EQ(plugin.OversamplingNormal().Value().Get(), 7) << "the option of factor 8";

  menu.RunCommand(1000);  // 0.5 shows on and goes off
  menu.RunCommand(1001);  // 0.49 shows off and goes on
  EXPECT_EQ(plugin.GetMultiParameter(2)->Value.Value().Get(), 0.0);
  EXPECT_EQ(plugin.GetMultiParameter(0)->Value.Value().Get(), 1.0);
  EXPECT_EQ(plugin.GetMultiParameter(0)->Value.GetProcessing(), 1.0) << "processing follows at once";
}

// Includes a sign, texts without digits and a number beyond 32 bits, which must stop at the
// largest int32_t instead of wrapping.
TEST_F(MainMenu, TargetsReadAsLeadingDigits) {
  const struct {
    const char* text;
    int32_t n;
  } cases[] = {{"3abc", 3}, {"12", 12}, {"-4", -4}, {"abc", 0}, {"", 0}, {"99999999999", 2147483647}};
  for (const auto& c : cases) EXPECT_EQ(ZEditorMainMenu::ParseTarget(ZString(c.text)), c.n) << c.text;
}

TEST_F(MainMenu, SizeRowsScaleTheLastBackgroundVariantByTheWindowScale) {
  editor.referenceSize = ZPoint(1200, 800);
  const ZTexturedStyle::WindowScale previous =
      ZTexturedStyle::SetWindowScaleSource([](ZControl*) { return 1.5; });
  ScriptedMenu menu(editor);
  const struct {
    int32_t id, width, height;
  } cases[] = {{4, 1800, 1200}, {2, 900, 600}, {0, 450, 300}, {1, 675, 450}};
  for (const auto& c : cases) {
    menu.choice = c.id;
    menu.Show();
    EXPECT_EQ(menu.resized, (std::vector<int32_t>{c.width, c.height})) << c.id;
  }
  // The scale source is shared by all styles, so the previous one is put back for the tests that
  // follow.
  ZTexturedStyle::SetWindowScaleSource(previous);
}

TEST_F(MainMenu, GlobalPreferencesToggleAndDecideTheSleepRows) {
  ScriptedMenu menu(editor);
  ZGlobalGUISettings& settings = ZGlobalGUISettings::Get();
  // Starts at 1 on purpose: the row must show on for any value but 0, and two toggles then lead to
  // 0 and on to 2 rather than back to 1.
  settings.enable = 1;
  menu.BuildRows();
  EXPECT_EQ(Row(menu, ZEditorMainMenu::kGPU)->icon, ZEditorMainMenu::kIconOn);
  menu.RunCommand(ZEditorMainMenu::kGPU);
  EXPECT_EQ(settings.enable.load(), 0);
  menu.RunCommand(ZEditorMainMenu::kGPU);
  EXPECT_EQ(settings.enable.load(), 2);

  menu.RunCommand(ZEditorMainMenu::kTabletMode);
  EXPECT_TRUE(settings.tabletMode.load());

  // Asleep now: the plug-in's own option, its asleep flag and no parent.
  plugin.SetAsleep(true);
  menu.BuildRows();
  EXPECT_EQ(ZTestUtf8(Row(menu, ZEditorMainMenu::kSleepStatus)->title), "Current status: Disabled");
  // The asleep flag is still set here, so this shows that the plug-in's own option is needed as
  // well.
  plugin.optionSleepOnSilence = false;
  menu.BuildRows();
  EXPECT_EQ(ZTestUtf8(Row(menu, ZEditorMainMenu::kSleepStatus)->title), "Current status: Active");

  // The preference is on after the fixture's reset, so one toggle switches it off. Its own row
  // must remain, or the user could not switch it on again.
  menu.RunCommand(ZEditorMainMenu::kSleepOnSilence);
  EXPECT_FALSE(settings.pluginSleepOnSilence.load());
  menu.BuildRows();
  EXPECT_NE(Row(menu, ZEditorMainMenu::kSleepOnSilence), nullptr);
  EXPECT_EQ(Row(menu, ZEditorMainMenu::kSleepStatus), nullptr) << "no status without the preference";

  plugin.SetCapability(ZAudioPlugin::kCanSleep, false);
  menu.BuildRows();
  EXPECT_EQ(Row(menu, ZEditorMainMenu::kSleepOnSilence), nullptr) << "a plug-in that cannot sleep offers neither";
}

// The exception comes from BuildRows, before the popup exists; Show must still catch it and return
// normally.
TEST_F(MainMenu, ACommandThatThrowsShowsItsMessageAndTheMenuReturns) {
  plugin.AddMenu(nullptr);  // "menu" without "target"
  ScriptedMenu menu(editor);
  menu.Show();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_NE(dialogs.errors[0].find("target"), std::string::npos) << dialogs.errors[0];
  EXPECT_EQ(dialogs.errors[0].rfind("Error: ", 0), 0u);
  EXPECT_EQ(menu.shownRows, -1) << "the menu never opened";
}

TEST_F(MainMenu, CopyThenPasteRestoresTheSettingsAndAnEmptyClipboardChangesNothing) {
  ScriptedMenu menu(editor);
  menu.choice = ZEditorMainMenu::kPasteSettings;
  // Moved away from its start value so that an unwanted load or reset would show in the positions.
  plugin.controls[0]->position = 0.9;
  menu.Show();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0], "Error: No data present in clipboard. ");
  EXPECT_EQ(plugin.Positions(), (std::vector<double>{0.9, 0.5, 0.75})) << "nothing reset to defaults";

  menu.choice = ZEditorMainMenu::kCopySettings;
  menu.Show();
  // The copied settings are a text that begins with "$".
  EXPECT_EQ(menu.clipboard.At(0), u'$');
  // Two controls are moved after the copy; the paste must bring back 0.9 and 0.75, not the values
  // set here.
  plugin.controls[0]->position = 0.1;
  plugin.controls[2]->position = 0.2;
  menu.choice = ZEditorMainMenu::kPasteSettings;
  menu.Show();
  EXPECT_EQ(plugin.Positions(), (std::vector<double>{0.9, 0.5, 0.75}));

  // A text that is some other tree is no settings: nothing loads.
  menu.clipboard = ZString("<preset a=\"1\"/>");
  // If the foreign tree were loaded, the 0.3 would be lost; it has to survive along with the other
  // two positions.
  plugin.controls[1]->position = 0.3;
  menu.Show();
  EXPECT_EQ(dialogs.errors.back(), "Error: No data present in clipboard. ");
  EXPECT_EQ(plugin.Positions(), (std::vector<double>{0.9, 0.3, 0.75}));
}

// "shot" becomes "shot.png", while "picture.jpg" keeps its name although its content is PNG as
// well.
TEST_F(MainMenu, ScreenshotsArePNGUnderTheChosenNameWithPngOnlyWhenItHasNoExtension) {
  ZTempFolder folder;
  ScriptedMenu menu(editor);
  menu.choice = ZEditorMainMenu::kScreenshot;
  // Two names for three runs of Show: the third finds no answer left, which stands for a cancelled
  // dialog.
  dialogs.files = {folder.Path() + "/shot", folder.Path() + "/picture.jpg"};
  menu.Show();
  menu.Show();
  menu.Show();  // cancelled: nothing written
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors[0];
  ASSERT_EQ(dialogs.requests.size(), 3u);
  EXPECT_EQ(dialogs.requests[0], "Save screenshot|save|PNG files|*.png");
  for (const char* name : {"/shot.png", "/picture.jpg"}) {
    std::ifstream in(folder.Path() + name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 8u) << name;
    // Bytes 1 to 3 of the PNG signature spell "PNG"; byte 0 is not a printable character.
    EXPECT_EQ(bytes.substr(1, 3), "PNG") << name;
    ZBitmap back;
    back.LoadPNG(ZStringOfUtf8(folder.Path() + name));
    EXPECT_EQ(back.Width, 4);
    EXPECT_EQ(back.Height, 3);
  }
  // Exactly two files proves that the cancelled run wrote nothing and that no extra
  // "picture.jpg.png" appeared.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 2);
}

// No BuildRows is needed: these ids are fixed and, unlike those from 1000 up, do not depend on the
// rows.
TEST_F(MainMenu, WebRowsOpenThePublisherPagesAndTheFolderRowThePresetsFolder) {
  ZStartRecorder recorder;
  ScriptedMenu menu(editor);
  for (int32_t id : {200, 204, 202}) menu.RunCommand(id);
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{
                                "xdg-open|https://www.example.com/Sorvelin/",
                                "xdg-open|https://www.example.com/Sorvelin/version-check?v=1.3",
                                "xdg-open|mailto:support@example.com?subject=Sorvelin",
                            }));
  recorder.lines.clear();
  menu.RunCommand(203);
  ASSERT_EQ(recorder.lines.size(), 1u);
  // Keeps what follows the "|", which is the folder handed to the opener; it must exist by then
  // and carry the plug-in's name in its path.
  const std::string folder = recorder.lines[0].substr(recorder.lines[0].find('|') + 1);
  EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_NE(folder.find("Sorvelin"), std::string::npos) << folder;
}

// Goes through Show rather than RunCommand, because only Show catches the exception and passes its
// message to the dialog.
TEST_F(MainMenu, AFailedStartReachesTheErrorDialog) {
  ZStartRecorder recorder;
  recorder.fail = true;
  ScriptedMenu menu(editor);
  menu.choice = ZEditorMainMenu::kWWW;
  menu.Show();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_NE(dialogs.errors[0].find("Could not execute file"), std::string::npos) << dialogs.errors[0];
}

} // namespace
