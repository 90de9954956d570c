// ZEditorMainMenu.h
//
// The product editor's main menu, built anew each time it opens: the multiparameter and
// oversampling rows the definition's "menu" elements ask for, the five editor sizes,
// settings through the clipboard, a screenshot, the web, mail and folder commands with
// the version, and the GUI's global preferences (GPU drawing, sleep on silence, tablet
// mode). Each chosen command runs before Show returns; a ZException from building or
// running goes to the error dialog, with what was already done kept.
//
//   ZEditorMainMenu::ShowMainMenu(editor);   // the editor's menu event
//
// Tests derive to choose rows and to replace the clipboard, the screenshot and the
// resize. GUI thread.
#pragma once

#include "library/core/string/ZString.h"
#include "plugin/core/ZMenuRowDescription.h"

#include <cstdint>
#include <vector>

class ZAudioPlugin;
class ZBitmap;
class ZCustomEditorWindow;
class ZMenu;
class ZMultiParameter;

class ZEditorMainMenu {
public:
  enum : int32_t {
    kSizes = 0,  // 0 .. 4: 50 %, 75 %, 100 %, 150 %, 200 %
    kWWW = 200,
    kDocumentation = 201,
    kContactSupport = 202,
    kPresetsFolder = 203,
    kVersionCheck = 204,
    kScreenshot = 210,
    kCopySettings = 220,
    kPasteSettings = 221,
    kGPU = 300,
    kSleepOnSilence = 301,
    kSleepStatus = 302,
    kTabletMode = 303,
    kMultiParameters = 1000,
    kOversampling = 2000,
  };
  static constexpr int32_t kSizePercents[5] = {50, 75, 100, 150, 200};
  enum : int32_t { kIconHelp = 30, kIconSave = 36, kIconDirectory = 42, kIconCopy = 63, kIconPaste = 64,
                   kIconZoomIn = 82, kIconZoomOut = 83, kIconZoomDefault = 84, kIconOff = 92, kIconOn = 93,
                   kIconWWW = 95, kIconMail = 96, kIconSignal = 134 };

  explicit ZEditorMainMenu(ZCustomEditorWindow& editor);
  virtual ~ZEditorMainMenu() = default;
  ZEditorMainMenu(const ZEditorMainMenu&) = delete;
  ZEditorMainMenu& operator=(const ZEditorMainMenu&) = delete;

  // What the editor's menu event runs.
  static void ShowMainMenu(ZCustomEditorWindow& editor);
  // Builds the rows, shows them and runs the chosen command, showing a ZException's
  // message in the error dialog.
  void Show();

  // The rows in order (a negative command is a separator) and the multiparameters of the
  // 1000 rows, in row order.
  void BuildRows();
  const std::vector<ZMenuRowDescription>& Rows() const { return rows_; }
  // Runs a command id as the menu would after a choice (a negative id: nothing).
  void RunCommand(int32_t id);

  // An oversampling or multiparameter "menu" target as a number: an optional "-" and the
  // digits after it (0 without any).
  static int32_t ParseTarget(const ZString& target);
  // The editor size for a size row: the reference picture's size times percent, the
  // window's scale and 0.005, rounded to the nearest integer.
  static int32_t ScaledSize(int32_t reference, int32_t percent, double scale);

protected:
  // The chosen command of the shown menu, -1 when none. Default: ZMenu::ShowModal.
  virtual int32_t RunMenu(ZMenu& menu);
  virtual void CopyText(const ZString& text);
  virtual ZString PasteText();
  virtual bool TakeScreenShot(ZBitmap& bitmap);
  virtual void ResizeEditor(int32_t width, int32_t height);

  ZCustomEditorWindow& editor;
  ZAudioPlugin* plugin;

private:
  void AddRow(const char* text, int32_t icon, int32_t command);
  void AddRow(const ZString& text, int32_t icon, int32_t command);
  void AddCheckRow(const ZString& text, bool on, int32_t command);
  void AddSeparator();
  void AddDefinitionRows();
  void ToggleMultiParameter(ZMultiParameter& m);
  void ChooseOversampling(int32_t index);
  void OpenPresetsFolder();
  void SaveScreenshot();
  void PasteSettings();

  std::vector<ZMenuRowDescription> rows_;
  std::vector<ZMultiParameter*> multiParameters_;
};
