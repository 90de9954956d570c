// ZCustomEditorWindow.h
//
// The root window of a definition-driven editor: a ZPluginEditorWindow with the lists the
// product's editor builder fills and the hooks of the editor's handlers. A main window
// (not secondary) runs OnMainMenu on its menu event and on a right click on its
// background, and OnEditorEvent on its own event; a secondary window (a second view of
// the same plug-in) runs none of them.
//
//   auto* w = new ZCustomEditorWindow(root, "Echo", &plugin, false);
//   w->menuEvent.ExecuteImmediately({nullptr, w, 0});   // OnMainMenu
//
// GUI thread only.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/gui/controls/ZControlParameter.h"
#include "library/gui/controls/ZScaledCopy.h"
#include "library/gui/graphics/ZRect.h"
#include "library/gui/pictures/ZImageSet.h"
#include "library/gui/pictures/ZPicture.h"
#include "plugin/editor/ZPluginEditorWindow.h"

#include <atomic>
#include <memory>
#include <vector>

class ZBitmap;
class ZDrawer;
class ZMultiParameter;
class ZMultiParameterOrderLinks;
class ZPluginDefinition;
class ZSpectrumAnalyzer;
class ZValueBase;
class ZValueControl;
class ZXMLNode;
struct ZParameterEvent;

// Where the product editor's build put a control on the background picture, in the
// reference picture's pixels (right and bottom inclusive); `scaleX` and `scaleY`, when
// set, are the control's own scale factors that follow the layout scale.
struct ZEditorPlacement {
  ZControl* control = nullptr;
  double* scaleX = nullptr;
  double* scaleY = nullptr;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class ZCustomEditorWindow;
// The product editor's name for the same window.
using ZCustomEditor = ZCustomEditorWindow;

class ZCustomEditorWindow : public ZPluginEditorWindow {
public:
  ZCustomEditorWindow(ZControl* parent, const ZString& id, ZAudioPlugin* plugin, bool secondary);
  // Every multiparameter forgets its controls before the controls go.
  ~ZCustomEditorWindow() override;

  // ---- Building from the definition (ZCustomEditorBuild.cpp) ----------------------------
  // Builds (or, after a teardown, rebuilds) the editor from the plug-in's definition: the
  // GUI variant, the background, one control per `control` element with its placement,
  // the bindings to the multiparameters and the first size. Throws the definition's
  // errors as ZException ("Main image is not available.", "Error loading control {0} of
  // type {1}.\n\nError: {2}" ...); controls built before the failure stay. A build that
  // starts while one runs returns at once. GUI thread; allocates.
  void Build();
  // Every multiparameter's enable link: the "Title enable button" of its group, found
  // walking back and forth from each such title across empty or equal group names.
  static void LinkEnableGroups(ZAudioPlugin& plugin);
  bool IsBuilding() const { return building_.load(std::memory_order_acquire) != 0; }
  // The pictures the build reads from (the process's shared table when null).
  ZPictureMap* pictures = nullptr;
  // The multiparameter a built control shows (null for none).
  ZMultiParameter* GetBoundMultiParameter(const ZControl* control) const;
  // The analyzer and tuner displays the last build made.
  int32_t GetDisplayCount() const { return displayCount_; }
  // UpdateControls of the multiparameter, then its controls hidden while the plug-in is
  // bypassed when it is marked so.
  void UpdateMultiParameterControls(ZMultiParameter& multi);

  // ---- Handlers of the built controls ---------------------------------------------------
  // A bound value control changed its value: the multiparameter takes it (updates its
  // targets, reports the edit to the host, posts the change).
  void OnControlChanged(const ZControlEventInfo& info);
  // The multiparameter's value changed: its controls repaint (and a menu follows).
  void OnMultiParameterChanged(const ZParameterEvent& event);
  void OnBypassRedraw(const ZParameterEvent& event);
  void OnEnableGroupChanged(const ZParameterEvent& event);
  // A Trigger multiparameter's switch was clicked: the multiparameter fires.
  void OnSwitchBank(const ZControlEventInfo& info);
  // A menu picked an entry: the multiparameter moves to it.
  void OnMenuChanged(const ZControlEventInfo& info);
  // A lock switch set its lock flag: the editor repaints (every switch over that flag).
  void OnLockChanged(const ZControlEventInfo& info);
  // The GUI tick: while the displays are active, analyzers follow the plug-in's sample
  // rate (set up again when it changed) and the displays repaint.
  void OnDisplayTick(const ZTimerTick& tick);

  // ---- Command buttons (ZCustomEditorCommands.cpp) --------------------------------------
  void OnAB(const ZControlEventInfo& info);
  void OnCopyAB(const ZControlEventInfo& info);
  void OnUndo(const ZControlEventInfo& info);
  void OnRedo(const ZControlEventInfo& info);
  void OnHelp(const ZControlEventInfo& info);
  void OnEmail(const ZControlEventInfo& info);
  void OnRandom(const ZControlEventInfo& info);
  void OnPresetStep(const ZControlEventInfo& info);
  void OnPanic(const ZControlEventInfo& info);
  void OnMenuButton(const ZControlEventInfo& info);
  void OnBypassChanged(const ZControlEventInfo& info);
  void OnOversampling(const ZControlEventInfo& info);
  // The "gui" button: posts the GUI switch, which runs when the GUI queue next runs.
  void OnSwitchGUI(const ZControlEventInfo& info);
  // The settings file dialogs of Ctrl- and Alt-clicks on "copyab"; a failure is shown.
  virtual void SaveSettingsFile();
  virtual void LoadSettingsFile();

  // ---- GUI switching and teardown (ZCustomEditorSwitch.cpp) -----------------------------
  // The next GUI variant: stored in the global configuration ("GUI"), the editor torn
  // down (placements, multiparameter control lists, display objects, children) and built
  // again, then refreshed. A configuration that cannot be saved throws before anything is
  // torn down.
  void SwitchGUI(const ZControlEventInfo& info);
  // The placements, the multiparameters' control lists, the definition's displays and
  // the children go.
  void TearDown();
  ZEventT<ZControlEventInfo> guiSwitchEvent;
  // The GUI variant of the last build.
  int32_t guiIndex = 0;
  // Hides the multiparameter's controls (or the display) while the plug-in is bypassed.
  void MarkHiddenOnBypass(ZMultiParameter* multi, ZControl* display);

  bool IsSecondary() const { return secondary_; }

  // The "www" command button: opens the definition's root "www" address (the empty text
  // when absent, which opens nothing) through the system's opener.
  void OnWeb(const ZControlEventInfo& info);
  void OpenProductWebPage();

  // Layout as one scalable picture: every placement keeps its place on the background,
  // scaled by the window's width over the reference width; the plug-in's saved editor
  // size follows in unscaled pixels; a fixed-size editor forces the reference size times
  // `scale`.
  void GetResizable(uint8_t& directions) override { directions = 3; }
  void ComputeGeometry() override;
  int32_t GetResizeBorderWidth() const override;
  // A size proposed by resizing keeps the background's aspect ratio (unchanged without a
  // background variant).
  void AdjustSize(int32_t& width, int32_t& height) const;
  // Every size proposed by resizing (a border drag, a host's proposal): at least the
  // build's minimum, then the background's aspect by AdjustSize.
  void ConstrainWindowSize(int32_t& width, int32_t& height) override;
  // The background fitting the content width, the last rows stretched or the bottom
  // colour below it; opaque black without a background variant.
  void Paint(ZControlDrawer& drawer) override;
  // The rows of a variant `variantHeight` high that "BottomStretch" stretches (0 for none).
  static int32_t BottomBand(int32_t bottomStretch, int32_t variantHeight, int32_t referenceHeight);
  // Draws `bitmap` scaled to the rectangle's width from its top, keeping its aspect ratio;
  // below it the last `band` rows are stretched to the bottom, or else the rest is filled
  // with `bottom` (its alpha scaled by `alpha`) when that is not transparent.
  static void StretchBltWithBottomFill(ZDrawer& drawer, const ZRect& rect, ZBitmap* bitmap, int32_t band,
                                       uint32_t bottom, uint8_t alpha, int32_t blendOp);
  // StretchBltWithBottomFill's scaled pieces (the picture's rows into the rectangle, then
  // the band below it, or `below` for the bottom fill), in painting order; their count.
  static int32_t BackgroundPieces(const ZRect& rect, const ZBitmap* bitmap, int32_t band, ZScaledCopy::Piece pieces[2],
                                  bool& fillBelow, ZRect& below);
  // The background scaled to the editor's size, for the software drawer (tests).
  const ZScaledCopy& GetBackgroundCopy() const { return backgroundCopy_; }

  // What the build fills for the layout.
  ZImageSet* background = nullptr;  // not owned; null or empty: no variant
  ZPoint referenceSize;              // the last variant's size
  int32_t bottomStretch = 0;
  uint32_t bottomColour = 0;
  int8_t resizeBorder = 24;          // "ResizingBorderSize" (the control default when absent)
  double scale[2] = {1.0, 1.0};
  double layoutScale[2] = {1.0, 1.0};
  ZRect content;
  ZInlineArray<ZEditorPlacement, 0> placements;
  // The editor's handlers: the main menu (ZEditorMainMenu) on the menu event; nothing on
  // the editor's own event.
  virtual void OnMainMenu(const ZControlEventInfo& info);
  // The window's own right click: the main menu.
  void OnBackgroundRightClick(const ZControlMouseInfo& info);
  virtual void OnEditorEvent(const ZControlEventInfo& /*info*/) {}

  // What the editor builder fills: the editor controls, the group switches and the
  // control panels.
  ZInlineArray<ZControl*, 0> editorControls;
  ZInlineArray<ZControl*, 0> groupSwitches;
  ZInlineArray<ZControl*, 0> controlsPanels;
  uint8_t showValues = 1;
  uint8_t showLabels = 1;
  ZEventT<ZControlEventInfo> menuEvent;
  ZEventT<ZControlEventInfo> editorEvent;
  ZInlineArray<ZControl*, 0> pendingControls;
  int32_t selection[2] = {0, -1};

private:
  friend class ZCustomEditorBuilder;
  ZScaledCopy backgroundCopy_;
  // What the build made besides the children: the controls' multiparameters and the
  // objects the controls show (texts of the multiparameters), and the controls hidden
  // while bypassed.
  struct Binding {
    ZControl* control;
    ZMultiParameter* multi;
  };
  void ForgetBuild();

  bool secondary_;
  std::atomic<int32_t> building_{0};
  ZImageSet ownBackground_;
  std::vector<Binding> bindings_;
  std::vector<ZControl*> hiddenOnBypass_;
  std::vector<ZControl*> displays_;
  // What each display last showed: its analyzer and that analyzer's frame count.
  struct DisplaySeen {
    bool valid = false;
    const ZSpectrumAnalyzer* analyzer = nullptr;
    uint32_t frames = 0;
  };
  std::vector<DisplaySeen> displaySeen_;
  // The rate the displays were last set up for.
  double displayRate_ = 0.0;
  std::vector<ZMultiParameter*> multiHiddenOnBypass_;
  std::vector<std::unique_ptr<ZControlParameterText>> texts_;
  // What each order control's items switch (its links to other multiparameters).
  std::vector<std::unique_ptr<ZMultiParameterOrderLinks>> orderLinks_;
  int32_t displayCount_ = 0;
  bool bypassSubscribed_ = false;
  // The first build sets the scale; rebuilds keep it.
  bool scaled_ = false;
  // The definition the build made for a plug-in that had none.
  std::unique_ptr<ZPluginDefinition> ownDefinition_;
};
