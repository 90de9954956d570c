// ZTexturedStyle.h
//
// The style of the program: the look, sizes and pictures of every control come from an XML
// style definition and its pictures instead of code. The definition is read section by
// section into templates (control sections with captions, buttons, check boxes, trackers,
// knobs, scroll bars, tab sets, list and menu rows, splitters), and a look table gives
// every control type its borders, content offset and the element that paints it. For a
// window on a screen with another scale than the system's the style makes, keeps and
// hands out a scaled copy of itself, a variant.
//
//   auto* style = new ZTexturedStyle;
//   style->SetResources(library);         // a fixed style (the program's own "zstyle")
//   style->LoadStyle(module);
//   ZStyle* forWindow = style->GetStyleForWindow(window);
//
// GUI thread. Loading allocates and throws ZException on a broken definition; the style
// must then be loaded again before it is used.
#pragma once

#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleControlSection.h"
#include "library/gui/styles/ZStyleElement.h"
#include "library/gui/styles/ZStyleKnob.h"
#include "library/gui/styles/ZStyleTemplates.h"
#include "library/gui/styles/ZStyleTracker.h"
#include "library/io/xml/ZXMLNode.h"

#include <memory>
#include <vector>

// What every control type takes from the textured style.
struct ZControlLook {
  int32_t borderX = 0;
  int32_t borderY = 0;
  int32_t contentOffsetX = 0;
  int32_t contentOffsetY = 0;
  uint8_t invertClicked = 0;
  ZStyleElement* element = nullptr;
};

class ZTexturedStyle : public ZStyle {
public:
  using ZStyle::GetColor;

  ZTexturedStyle();
  ~ZTexturedStyle() override;
  // A new unloaded textured style (the window module's style factory).
  static ZStyle* Make() { return new ZTexturedStyle; }

  void GetDescription(ZStyleDescriptor& descriptor) override;
  // This style, or the variant for the window's screen scale (made on first use).
  ZStyle* GetStyleForWindow(ZControl* window) override;
  // Chooses and loads the style file the settings name ("Neon", else the first style file
  // of the folder, when that fails), then applies the settings; a fixed style ignores them.
  // Throws "No styles are available. Please reinstall the software." when no file exists.
  void ApplySettings(ZXMLNode& settings) override;
  // A new colour settings window (ZColorSettingsPanel) for this style.
  ZControl* CreateSettingsPanel(ZControl* owner) override;
  void StoreSettings(ZXMLNode& settings) override;
  bool HasSameSettings(ZXMLNode& settings) override;
  ZStyle* Clone() override;
  void LoadStyle(ZWindowsModule* owner) override;
  bool IsInverted(ZControl* control, uint8_t state) override;
  bool PaintControl(ZControl* control, ZDrawer& drawer) override;
  void UpdateInversion(ZControl* control) override;
  void GetClientRects(ZControl* control, ZRect& outer, ZRect& inner) override;
  ZPoint& GetCaptionSize(ZPoint& out, ZControl* control) override;
  ZPoint& GetOuterSize(ZPoint& out, ZControl* control, int32_t width, int32_t height, bool inner) override;
  double GetTrackerPosition(ZControl* control, int32_t coordinate) override;
  ZRect& GetTrackerThumb(ZRect& out, ZControl* control) override;
  ZRect& GetVTrackerThumb(ZRect& out, ZControl* control) override;
  void GetKnobValueArea(ZControl* control, int32_t& width, int32_t& height) override;
  // The caption bar (caption panel, text area and caption buttons) of a captioned control.
  void AttachCaption(ZControl* control) override;
  void DetachCaption(ZControl* control) override;
  ZControl* GetCaptionButton(ZSubControl* item) override;
  void PaintCheckMark(ZDrawer& drawer, int32_t markState, const ZRect& rect) override;
  void PaintListRow(ZControl* control, ZDrawer& drawer, const ZRect& rect, uint8_t rowFlags, bool cursor) override;
  void PaintTreeCross(ZControl* control, ZDrawer& drawer, const ZRect& rect, int32_t crossX, int32_t crossY,
                      bool open) override;
  void PaintTreeLine(ZControl* control, ZDrawer& drawer, ZPoint from, ZPoint to) override;
  void PaintTabItem(ZControl* control, ZDrawer& drawer, const ZRect& rect, bool selected) override;
  void PaintMenuBarItem(ZControl* control, ZDrawer& drawer, const ZRect& rect, bool selected, bool enabled) override;
  void PaintSplitter(ZControl* control, ZDrawer& drawer, const ZRect& rect, int32_t direction, bool dragging) override;

  // The type of the control's nearest container (window, panel, control, display, editor,
  // edit or menu); window without one.
  static int32_t GetContainerKind(const ZControl* control);
  // The knob or rotator section for a control of that type, chosen by its container.
  ZStyleKnob& KnobFor(ZControl* control);
  int32_t GetCaptionHeight(int32_t type, int32_t captionKind, bool window) override;
  ZPoint& GetControlBorders(ZPoint& out, int32_t type, bool inner) override;

  // The caption record of a control type (window, panel, control, display, editor, edit,
  // menu) and caption type 1 to 3, or null.
  ZStyleCaption* GetCaptionRecord(int32_t type, int32_t captionKind);

  // Sections and templates.
  ZStyleControlSection window, panel, control, menu, edit, display, editor;
  ZStyleElement value, selector;
  ZStyleControlSection* displayPointer = nullptr;
  ZStyleControlSection* editorPointer = nullptr;
  ZStyleElement* valuePointer = nullptr;
  ZStyleElement* selectorPointer = nullptr;
  ZStyleButton button, captionButton;
  ZStyleCheckBox checkBox, radioButton;
  ZStyleTracker tracker, vtracker, progressBar;
  ZStyleKnob rotator, knob;
  // Knobs and rotators inside a control, a display and an editor.
  ZStyleKnob* rotatorIn[3] = {};
  ZStyleKnob* knobIn[3] = {};
  ZStyleKnob rotatorInTemplates[3], knobInTemplates[3];
  ZStyleScrollBar hscrollbar, vscrollbar;
  ZStyleTabSet tabSet, menuBar;
  ZStyleCheckIcons checkIcons;
  ZStyleElement listSelector, listSelectedItem, menuSelector, menuSelectedItem;
  int32_t parentCrossOffset = 3;
  uint8_t invertLineColor = 0;
  ZStyleElement splitterVertical, splitterHorizontal;

  ZControlLook looks[kControlTypes];
  // The style file chosen by the settings (empty for a fixed style).
  ZString styleName;
  // The screen scale this object was loaded for.
  double variantScale = 1.0;
  ZXMLNode settingsCopy;
  std::vector<std::unique_ptr<ZTexturedStyle>> variants;

  // The window system's scale of a window's screen (1.0 without one); tests may replace
  // it (null restores).
  using WindowScale = double (*)(ZControl* window);
  static WindowScale SetWindowScaleSource(WindowScale source);
  static double GetWindowScale(ZControl* window);

private:
  void DropVariants();
  void LoadSections(ZXMLNode& root);
  void FillLooks();
};
