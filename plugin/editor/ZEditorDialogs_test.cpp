// The editor's questions: real toolkit windows while an editor exists, refused otherwise,
// and a handler installed by someone else is never taken over or removed.
#include "plugin/editor/ZEditorDialogs.h"

#include "library/gui/editors/ZMessageWindow.h"
#include "library/gui/editors/testing/ZScriptedModalSystem.h"
#include "library/gui/files/ZStandardDialogs.h"
#include "library/io/ui/ZDialogHandler.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/editor/ZPluginEditorWindow.h"

#include <gtest/gtest.h>

namespace {

class DialogEditorPlugin : public ZAudioPlugin {
public:
  DialogEditorPlugin() : ZAudioPlugin(ZString("Echo")) {}
  bool HasEditor() override { return true; }
};

class ZEditorDialogsTest : public ZScriptedModalTest {
protected:
  void SetUp() override {
    ZScriptedModalTest::SetUp();
    // An editor installs its dialogs only when no handler is current, so one left over from
    // elsewhere would change what these tests see.
    ASSERT_EQ(ZDialogHandler::Current(), nullptr);
    for (auto* p : {&first, &second}) {
      p->SetWindowsModule(module.get());
      p->PrepareParameters();
    }
    host.LinkPlugin(&first);
  }
  // The editors go first because their count is process-wide and must be back at zero for the next
  // test; clearing the handler afterwards drops a script that a test left installed.
  void TearDown() override {
    first.DestroyPluginWindow();
    second.DestroyPluginWindow();
    ZDialogHandler::Install(nullptr);
    ZScriptedModalTest::TearDown();
  }
  // Asks the question; the script answers "Yes" and keeps the window's caption.
  bool Ask() {
    // Runs only when a modal loop starts, so a refused question leaves the caption as it was.
    modal->script = [this](ZControl* w) {
      if (auto* m = dynamic_cast<ZMessageWindow*>(w)) caption = m->caption;
      w->modalResult = 3;
    };
    return ShowQuestionDialog(window.get(), ZString("Replace it?"), ZString(), true);
  }

  ZRecordingHost host;
  DialogEditorPlugin first;
  DialogEditorPlugin second;
  ZString caption;
};

TEST_F(ZEditorDialogsTest, AnEditorAsksThroughTheToolkitsWindowsUntilItGoes) {
  // With no handler installed the question comes back as false at once, and the loop count shows
  // that no window waited.
  EXPECT_FALSE(Ask());
  EXPECT_EQ(modal->loops, 0);

  ASSERT_TRUE(first.CreateEditor());
  EXPECT_NE(dynamic_cast<ZStandardDialogs*>(ZDialogHandler::Current()), nullptr);
  EXPECT_TRUE(Ask());
  EXPECT_EQ(modal->loops, 1);
  EXPECT_EQ(caption, ZString("Question"));

  first.DestroyPluginWindow();
  EXPECT_EQ(ZDialogHandler::Current(), nullptr);
  EXPECT_FALSE(Ask());
  EXPECT_EQ(modal->loops, 1);
}

TEST_F(ZEditorDialogsTest, TheDialogsStayUntilTheLastEditorGoes) {
  ASSERT_TRUE(first.CreateEditor());
  ASSERT_TRUE(second.CreateEditor());
  EXPECT_EQ(ZEditorDialogs::EditorCount(), 2);
  // The count drops from 2 to 1, which leaves the shared dialogs installed for the second editor.
  first.DestroyPluginWindow();
  EXPECT_EQ(ZDialogHandler::Current(), &ZEditorDialogs::Dialogs());
  // A window that was never built ends nothing.
  first.DestroyPluginWindow();
  EXPECT_EQ(ZEditorDialogs::EditorCount(), 1);
  second.DestroyPluginWindow();
  EXPECT_EQ(ZDialogHandler::Current(), nullptr);
  EXPECT_EQ(ZEditorDialogs::EditorCount(), 0);
}

TEST_F(ZEditorDialogsTest, AHandlerInstalledBeforeOrAfterTheEditorKeepsAnswering) {
  ZDialogHandler script;
  // Because a handler is already current, the editor does not mark the dialogs as installed, and
  // its end leaves the script in place.
  ZDialogHandler::Install(&script);
  ASSERT_TRUE(first.CreateEditor());
  EXPECT_EQ(ZDialogHandler::Current(), &script);
  first.DestroyPluginWindow();
  EXPECT_EQ(ZDialogHandler::Current(), &script);

  // Empties the place so that the next editor, again the first one counted, installs the dialogs
  // itself.
  ZDialogHandler::Install(nullptr);
  ASSERT_TRUE(first.CreateEditor());
  // Install hands back the handler it replaces, which proves the dialogs were current until now.
  ZDialogHandler* dialogs = ZDialogHandler::Install(&script);
  EXPECT_EQ(dialogs, &ZEditorDialogs::Dialogs());
  // The dialogs were installed by an editor this time, but they are no longer current, so the last
  // editor removes nothing.
  first.DestroyPluginWindow();
  EXPECT_EQ(ZDialogHandler::Current(), &script);
}

} // namespace
