/*
 * Checks that settings survive the trip through text, files and the dialog commands, and that a
 * refused or failing load leaves the controls as they were. The fixture holds a test plug-in, a
 * temporary folder, scripted dialogs and a report recorder. Tests save the starting positions,
 * move the controls with Change, load, and compare all positions with the expected list.
 */
#include "plugin/editor/ZEditorSettingsText.h"

#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/editor/testing/ZEditorMenuTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Binary mode keeps the bytes as stored; text mode on Windows would turn CR LF into LF and hide
// the line ending under test.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Returns the text of a ZException as UTF-8, or a marker when the action finishes. Exceptions of
// other types are not caught here and fail the test.
std::string Message(const std::function<void()>& action) {
  try {
    action();
  } catch (const ZException& e) {
    return ZTestUtf8(e.GetMessage());
  }
  return "(nothing thrown)";
}

class SettingsText : public ::testing::Test {
protected:
  // Each position differs from its entry in `original` (0.0 for 0.25, 1.0 for 0.5, 0.125 for
  // 0.75), so a load that does nothing cannot pass as a success.
  void Change() {
    plugin.controls[0]->position = 0.0;
    plugin.controls[1]->position = 1.0;
    plugin.controls[2]->position = 0.125;
  }
  const std::vector<double> original{0.25, 0.5, 0.75};
  ZMenuTestPlugin plugin;
  ZTempFolder folder;
  ZScriptedDialogs dialogs;
  ZReportRecorder reports;
};

TEST_F(SettingsText, AFileIsOneDollarLineEndedByCRLFAndLoadsBack) {
  const std::string path = folder.Path() + "/a.settings";
  ZEditorSettingsText::SaveFile(plugin, ZString(path.c_str()));
  const std::string bytes = ReadAll(path);
  ASSERT_GT(bytes.size(), 3u);
  EXPECT_EQ(bytes[0], '$');
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // The first LF is also the last byte, which rules out base64 wrapped over several lines.
  EXPECT_EQ(bytes.find('\n'), bytes.size() - 1) << "exactly one line";
  EXPECT_EQ(bytes.find_first_not_of("$ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=\r\n"),
            std::string::npos);
  // The two bytes cut off are the CR LF, which belongs to the file and not to the text.
  EXPECT_EQ(bytes.substr(0, bytes.size() - 2), ZTestUtf8(ZEditorSettingsText::MakeText(plugin)))
      << "the file holds the clipboard's text";

  Change();
  ZEditorSettingsText::LoadFile(plugin, ZString(path.c_str()));
  EXPECT_EQ(plugin.Positions(), original);

  // The file's text pasted, and a clipboard text saved as a file, load the same.
  Change();
  ZEditorSettingsText::LoadText(plugin, ZString(bytes.substr(0, bytes.size() - 2).c_str()));
  EXPECT_EQ(plugin.Positions(), original);
}

TEST_F(SettingsText, EveryTreeFormOfASettingsElementLoads) {
  ZXMLNode settings;
  ZEditorSettingsText::Save(plugin, settings);
  EXPECT_EQ(ZTestUtf8(settings.GetName()), "settings");
  ZMemoryStream text, binary, compressed;
  // The same tree is written in three forms; LoadFile is given no hint which one it gets.
  settings.WriteTextXML(text, false, false);
  settings.WriteZBX(binary, false);
  settings.WriteZBX(compressed, true);
  for (ZMemoryStream* form : {&text, &binary, &compressed}) {
    const std::string path = folder.Path() + "/form.settings";
    WriteAll(path, std::string(reinterpret_cast<const char*>(form->GetData()), size_t(form->GetSize())));
    Change();
    ZEditorSettingsText::LoadFile(plugin, ZString(path.c_str()));
    EXPECT_EQ(plugin.Positions(), original);
  }
}

TEST_F(SettingsText, BadFilesAndTextsThrowAndChangeNothing) {
  Change();
  const std::vector<double> changed = plugin.Positions();
  // The cases fail at different stages: "other tree" is well-formed and is stopped by the element
  // name, others already in parsing. The last one passes its length of 5 because the literal
  // contains a zero byte, where a plain C string would end.
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {{"empty", ""},
               {"unrelated", "just some notes\r\n"},
               {"other tree", "<preset name=\"x\"><a/></preset>"},
               {"damaged", "$eJzT0/"},
               {"truncated binary", std::string("ZBX\0\1", 5)}};
  for (const auto& f : files) {
    const std::string path = folder.Path() + "/bad.settings";
    WriteAll(path, f.bytes);
    // Just the throwing is checked, as the message depends on the stage that fails.
    EXPECT_NE(Message([&] { ZEditorSettingsText::LoadFile(plugin, ZString(path.c_str())); }), "(nothing thrown)")
        << f.name;
    EXPECT_EQ(plugin.Positions(), changed) << f.name;
  }
  EXPECT_EQ(Message([&] { ZEditorSettingsText::LoadText(plugin, ZString()); }), "No data present in clipboard. ");
  // This text parses, so the message shows that LoadText's own name check refused it; Load would
  // report "The data holds no plug-in settings."
  EXPECT_EQ(Message([&] { ZEditorSettingsText::LoadText(plugin, ZString("<other/>")); }),
            "No data present in clipboard. ");
  EXPECT_EQ(plugin.Positions(), changed);
}

TEST_F(SettingsText, TheCommandsAskForAFileAndCancellingWritesNothing) {
  // No file is scripted yet, so both dialogs answer as if cancelled, yet their requests are
  // recorded.
  ZEditorSettingsText::SaveSettingsFile(nullptr, plugin);
  ZEditorSettingsText::LoadSettingsFile(nullptr, plugin);
  EXPECT_EQ(dialogs.requests, (std::vector<std::string>{"Save settings|save|Settings files|*.settings",
                                                        "Load settings|open|Settings files|*.settings"}));
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));

  // The first answer lacks an extension and must be saved as "mine.settings"; the second, for the
  // load, names that completed file.
  dialogs.files = {folder.Path() + "/mine", folder.Path() + "/mine.settings"};
  ZEditorSettingsText::SaveSettingsFile(nullptr, plugin);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/mine.settings"));
  Change();
  ZEditorSettingsText::LoadSettingsFile(nullptr, plugin);
  EXPECT_EQ(plugin.Positions(), original);
}

// A control that refuses one position, as a store that fails part-way.
class Refusing final : public ZPresetControl {
public:
  double GetPresetPosition() const override { return position; }
  void SetPresetPosition(double p) override {
    // Throws before storing, so the control keeps its old position.
    if (p == 0.5) throw ZException(ZString("Refused."));
    position = p;
  }
  void SetToDefault() override { position = 0.0; }
  double GetValueNumber() const override { return position; }
  void RecallValue(double value, bool) override { position = value; }
  void Randomize(bool) override {}
  double position = 0.0;
};

TEST_F(SettingsText, AFailingLoadPutsThePreviousSettingsBack) {
  Refusing refusing;
  // Added last, so that the other controls are already loaded when this one throws. Its own
  // position is 0.0, which it accepts, so the rollback can complete.
  plugin.definition.userControls.push_back(&refusing);
  ZXMLNode settings;
  ZEditorSettingsText::Save(plugin, settings);
  // Key "4" addresses the control just added; 0.5 is the one position it refuses.
  settings.SetAttribute(ZHashedString("4"), ZVariant::FromString(ZString("0.5")));
  Change();
  const std::vector<double> changed = plugin.Positions();
  EXPECT_EQ(Message([&] { ZEditorSettingsText::Load(plugin, settings); }), "Refused.");
  EXPECT_EQ(plugin.Positions(), changed) << "the controls read before the failure are back";
  // The plug-in belongs to the fixture and outlives this local control, so the pointer must be
  // taken out before the test returns.
  plugin.definition.userControls.pop_back();
}

} // namespace
