// ZWindowsModule.h
//
// The library's module object with a GUI: each module owns a hidden root control under
// which its top-level windows are created and holds one reference to a style. The first
// module creates the GUI singleton (with the global settings and the running GUI timer),
// the last one deletes it. InitGUI brings up the window-system service, the root control
// and the style when the plug-in prepares its editor.
//
//   ZWindowsModule module;                  // singleton counted
//   module.InitGUI(nullptr, nullptr, nullptr);
//   auto* editor = new ZControl(module.GetRootControl(), "Editor");
//   module.RunMessageThread();              // a plug-in's module: the GUI runs without an editor
//
// Construction and destruction on host threads (serialised by the GUI module lock);
// InitGUI and the windows on the GUI thread.
#pragma once

#include "library/io/module/ZModule.h"

#include <cstdint>

class ZControl;
class ZStyle;
class ZWindowSystem;
class ZXMLNode;

class ZWindowsModule : public ZModule {
public:
  ZWindowsModule();
  ~ZWindowsModule() override;

  // See the algorithm: service, root control, style. A failure shows "Could not
  // initialize the GUI subsystem.\n\nError: " and the message, gives back what was made
  // and passes the exception on.
  void InitGUI(ZXMLNode* styleOverrides, ZStyle* style, ZWindowSystem* service);
  // Deletes the root control and gives the style back; never throws.
  void CloseZWindows();
  // Lets the process's message thread run the GUI queue and timers while no host loop
  // drives them, from now until this module goes (its destructor stops and joins the
  // thread when no other module runs it). Once per module; false when it could not start.
  bool RunMessageThread();
  bool RunsMessageThread() const { return runsMessageThread_; }
  // Gives the module a style: the first from the library's "zstyle" resource (with the
  // overrides merged into its definition), later ones, and the fallback when that fails,
  // from the saved style settings (shared with other modules whose settings match).
  // Throws "No style couldn't be created. ..." when no style results.
  virtual void CreateStyle(ZXMLNode* overrides);
  // The per-product or the shared "StyleSettingsV13.cfg".
  ZString GetStyleSettingsPath(bool perProduct) const;
  // Names the node "StyleConfiguration" and saves the style's settings into it.
  void GetStyleConfiguration(ZXMLNode& node);
  // which < 0: the per-product flag decides; else which != 0 selects the per-product file.
  void SaveStyleSettings(int32_t which);
  // True only when the per-product file was wanted, missing, and the shared one was read.
  // Throws when the file to read is missing or damaged.
  bool LoadStyleSettings(ZXMLNode& node);
  // Shrinks the style step by step until the window's minimal size plus the margins fits
  // the primary work area; true when it fits.
  bool EnsureWindowFitsTheScreen(ZControl* window, bool saveAfterwards, int32_t marginX, int32_t marginY);
  // The help dialog "Help" of a control: the help found on its walk to the parents that
  // lend theirs, then what its children and sub-controls list, shown after the tag sets of
  // HelpTagSets; nothing when both are empty. Returns when the dialog closes.
  virtual void ShowHelp(ZControl* control);
  // The mark-up that every help page starts with: the tag sets "name", "shortcut",
  // "shortcutnop", "control", "value", "reference", "symbol", "example", "range" and
  // "module" that help texts use (400 characters).
  static const ZString& HelpTagSets();

  ZControl* GetRootControl() const { return rootControl; }
  ZStyle* GetStyle() const { return style; }

  ZControl* rootControl = nullptr;
  ZStyle* style = nullptr;
  int32_t styleSettingsSource = 0;
  ZControl* currentModalWindow = nullptr;
  bool perProductStyleSettings = true;
  bool saveStyleSettingsAfterStartup = false;
  // The screen-fit option (a plug-in editor may shrink the style to fit the screen) and
  // the request a plug-in editor sets when it asked for that fit.
  bool screenFitOption = false;
  int32_t screenFitRequest = 0;

private:
  bool runsMessageThread_ = false;
};

// The help listed on a control's page: its sub-controls' help (when it lists them), then
// each visible child's, a help root child with everything it lists itself.
ZString ComposeHelp(ZWindowsModule* module, ZControl* control);
