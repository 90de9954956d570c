// ZCustomEditorWindow.h
//
// The root window of a definition-driven editor: a ZPluginEditorWindow with the lists the
// product's editor builder fills and the hooks of the editor's handlers. A main window
// (not secondary) runs OnMainMenu on its menu event and OnEditorEvent on its own event;
// a secondary window (a second view of the same plug-in) runs neither.
//
//   auto* w = new ZCustomEditorWindow(root, "Echo", &plugin, false);
//   w->menuEvent.ExecuteImmediately({nullptr, w, 0});   // OnMainMenu
//
// GUI thread only.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/gui/graphics/ZRect.h"
#include "plugin/editor/ZPluginEditorWindow.h"

class ZBitmap;
class ZDrawer;
class ZImageSet;

// Where the product editor's build put a control on the background picture, in the
// reference picture's pixels (right and bottom inclusive); `scale`, when set, is the
// control's own scale pair that follows the layout scale.
struct ZEditorPlacement {
  ZControl* control = nullptr;
  double* scale = nullptr;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class ZCustomEditorWindow;
// The product editor's name for the same window.
using ZCustomEditor = ZCustomEditorWindow;

class ZCustomEditorWindow : public ZPluginEditorWindow {
public:
  ZCustomEditorWindow(ZControl* parent, const ZString& id, ZAudioPlugin* plugin, bool secondary);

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
  // The editor's handlers (the product editor implements them); nothing here.
  virtual void OnMainMenu(const ZControlEventInfo& /*info*/) {}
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
  bool secondary_;
};
