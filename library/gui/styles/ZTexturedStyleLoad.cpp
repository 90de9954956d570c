// Reading a style definition into the textured style: the sections in their order with
// their fall-backs, then the look table of the control types.
#include "library/gui/styles/ZStyleAttributes.h"
#include "library/gui/styles/ZTexturedStyle.h"
#include "library/io/resource/ZResourceLibrary.h"

namespace {

// Turns a definition tree into the style's sections and then into the table that gives geometry
// and inversion by control type. LoadStyle drives it: the base style loads first, LoadSections
// fills the section members from the child nodes, and FillLooks runs last because it copies
// borders and offsets out of those sections. Absent optional parts are represented by pointers to
// control, to edit.background or to the main knob, so painting goes through the pointers and not
// through the members. The numbers are the controlType values that index looks and
// DefaultLayoutBorders.
enum : int32_t {
  kWindow = 2, kPanel = 3, kControl = 4, kDisplay = 5, kEditor = 6, kButton = 8, kCaptionButton = 9,
  kCheckBox = 10, kTracker = 11, kVTracker = 12, kRotator = 13, kKnob = 14, kHScrollBar = 15, kVScrollBar = 16,
  kEdit = 17, kSwitcher = 18, kValue = 19, kSelector = 20, kProgressBar = 21, kTabSet = 22, kMenu = 23, kMenuBar = 24,
};

// Clearing first keeps values of an earlier load from surviving a reload. A missing node is added
// to the tree, so the section then loads from an empty node and the tree passed in is changed.
void ReadSection(ZStyleControlSection& section, ZXMLNode& root, const char* name, ZStyle& style) {
  section.Clear();
  section.Load(*root.GetOrAddSubItem(name), style);
}

} // namespace

void ZTexturedStyle::LoadStyle(ZWindowsModule* owner) {
  // 1 to 4.
  DropVariants();
  variantScale = GetDisplayScale();
  ZStyle::LoadStyle(owner);
  LoadSections(GetResources());
  FillLooks();
}

void ZTexturedStyle::LoadSections(ZXMLNode& root) {
  // 5 to 7.
  ReadSection(window, root, "window", *this);
  ReadSection(panel, root, "panel", *this);
  ReadSection(control, root, "control", *this);
  // Looks the node up without adding it. When it is missing the pointer leads to control, and the
  // section's own member is still cleared so that nothing of an earlier definition stays in it.
  const auto optionalSection = [&](ZStyleControlSection& section, const char* name) -> ZStyleControlSection* {
    section.Clear();
    ZXMLNode* child = root.FindSubItem(name);
    if (!child) return &control;
    section.Load(*child, *this);
    return &section;
  };
  displayPointer = optionalSection(display, "display");
  editorPointer = optionalSection(editor, "editor");
  ReadSection(edit, root, "edit", *this);
  // 8.
  const auto optionalElement = [&](ZStyleElement& element, const char* name) -> ZStyleElement* {
    element.Clear();
    ZXMLNode* child = root.FindSubItem(name);
    if (!child) return &edit.background;
    element.Load(*child, *this, 0);
    return &element;
  };
  valuePointer = optionalElement(value, "value");
  selectorPointer = optionalElement(selector, "selector");
  // 9 to 11.
  ReadSection(menu, root, "menu", *this);
  for (auto [b, name] : {std::pair{&button, "button"}, {&captionButton, "captionbutton"}}) {
    b->Clear();
    b->Load(*root.GetOrAddSubItem(name), *this);
  }
  for (auto [c, name] : {std::pair{&radioButton, "radiobutton"}, {&checkBox, "checkbox"}}) {
    c->Clear();
    c->Load(*root.GetOrAddSubItem(name), *this);
  }
  // 12 to 14.
  tracker.Clear();
  tracker.Load(*root.GetOrAddSubItem("tracker"), *this);
  vtracker.Clear();
  // Set before either load below, so that both run with the direction already in place.
  vtracker.vertical = 1;
  ZXMLNode* own = root.FindSubItem("vtracker");
  // A node with neither attributes nor children counts as absent. The tracker definition is then
  // loaded a second time into this section and its parts are turned on their side.
  if (own && (own->GetAttributeCount() > 0 || own->GetChildCount() > 0)) {
    vtracker.Load(*own, *this);
  } else {
    vtracker.Load(*root.GetOrAddSubItem("tracker"), *this);
    vtracker.image.Transpose();
    vtracker.selector.Transpose();
    vtracker.pointer.Transpose();
  }
  progressBar.Clear();
  progressBar.Load(*root.GetOrAddSubItem("progressbar"), *this);
  // 15, 16.
  const char* const places[3] = {"incontrol", "indisplay", "ineditor"};
  for (bool isRotator : {false, true}) {
    ZStyleKnob& main = isRotator ? rotator : knob;
    const ZString base(isRotator ? "rotator" : "knob");
    main.Clear();
    main.Load(*root.GetOrAddSubItem(base), *this, isRotator);
    for (int32_t i = 0; i < 3; ++i) {
      // The names come out as knobincontrol, knobindisplay and knobineditor, and likewise for
      // rotator. The index must match KnobFor, which reads 0 for container type 4, 1 for type 5
      // and 2 for type 6.
      ZString name(base);
      name.Append(ZString(places[i]));
      ZStyleKnob*& pointer = isRotator ? rotatorIn[i] : knobIn[i];
      ZStyleKnob& own = isRotator ? rotatorInTemplates[i] : knobInTemplates[i];
      ZXMLNode* child = root.FindSubItem(name);
      // The node alone is not enough: without a nonzero enabled attribute the pointer goes to the
      // main knob and the template is left untouched.
      if (child && ZStyleAttributes::Int(*child, "enabled", 0) != 0) {
        own.Clear();
        own.Load(*child, *this, isRotator);
        pointer = &own;
      } else {
        pointer = &main;
      }
    }
  }
  // 17, 18.
  for (ZStyleScrollBar* s : {&hscrollbar, &vscrollbar}) s->Clear();
  hscrollbar.Load(*root.GetOrAddSubItem("hscrollbar"), *this);
  vscrollbar.Load(*root.GetOrAddSubItem("vscrollbar"), *this);
  for (ZStyleTabSet* t : {&tabSet, &menuBar}) t->Clear();
  tabSet.Load(*root.GetOrAddSubItem("tabset"), *this);
  menuBar.Load(*root.GetOrAddSubItem("menubar"), *this);
  // 19.
  checkIcons.Load(*root.GetOrAddSubItem("controlcheckbox"), *this);
  // 20 to 22.
  ZXMLNode& list = *root.GetOrAddSubItem("listcontrol");
  listSelector.Load(*list.GetOrAddSubItem("selector"), *this, 0);
  listSelectedItem.Load(*list.GetOrAddSubItem("selecteditem"), *this, 0);
  ZXMLNode& menuRows = *root.GetOrAddSubItem("menu");
  menuSelector.Load(*menuRows.GetOrAddSubItem("selector"), *this, 0);
  menuSelectedItem.Load(*menuRows.GetOrAddSubItem("selecteditem"), *this, 0);
  ZXMLNode& tree = *root.GetOrAddSubItem("treecontrol");
  invertLineColor = uint8_t(ZStyleAttributes::Int(tree, "invertlinecolor", 0));
  parentCrossOffset = ZStyleAttributes::Int(tree, "parentcrossoffset", 3);
  ZXMLNode& splitter = *root.GetOrAddSubItem("splitter");
  splitterVertical.Load(*splitter.GetOrAddSubItem("vimage"), *this, 0);
  splitterHorizontal.Load(*splitter.GetOrAddSubItem("himage"), *this, 0);
}

void ZTexturedStyle::FillLooks() {
  // Types 0, 1 and 7 are not filled below, so they keep this default look.
  for (ZControlLook& l : looks) l = ZControlLook();
  // The borders, offsets and click inversion come from source, while look is the element whose
  // state decides the inversion in UpdateInversion. The two differ for tab sets, menu bars and
  // trackers with a value button.
  const auto fill = [&](int32_t type, ZStyleElement& source, ZStyleElement& look, bool layoutBorder, bool growth) {
    ZControlLook& l = looks[type];
    l.borderX = source.borderX;
    l.borderY = source.borderY;
    l.contentOffsetX = source.contentOffsetX;
    l.contentOffsetY = source.contentOffsetY;
    l.invertClicked = source.invertClicked;
    l.element = &look;
    if (layoutBorder) DefaultLayoutBorders[type] = ZPoint(source.defLayoutBorderX, source.defLayoutBorderY);
    if (!growth) return;
    // Borders of pictures drawn at screen size grow with the scale.
    const ZStyleElementState& normal = source.Normal();
    if (!normal.layers.empty() && normal.layers.front()->layout.oversampling > 1) return;
    // The growth is what 8 units gain by scaling: if ScaleX(8) and ScaleY(8) give 12, both borders
    // rise by 4. Only the table entry changes; the element keeps its own borders.
    const int32_t gx = ScaleX(8), gy = ScaleY(8);
    if (gx > 8 || gy > 8) {
      l.borderX += gx - 8;
      l.borderY += gy - 8;
    }
  };
  const auto bar = [&](int32_t type, ZStyleTracker& t) {
    fill(type, t.image, t.enableValueButton ? t.valueButton : t.image, true, false);
  };
  const auto dial = [&](int32_t type, ZStyleKnob& k) {
    fill(type, k.image, k.enableValueButton ? k.valueButton : k.image, true, false);
  };
  fill(kWindow, window.background, window.background, false, true);
  fill(kPanel, panel.background, panel.background, true, true);
  fill(kControl, control.background, control.background, true, true);
  fill(kDisplay, displayPointer->background, displayPointer->background, true, true);
  fill(kEditor, editorPointer->background, editorPointer->background, true, true);
  fill(kButton, button.image, button.image, true, false);
  fill(kCaptionButton, captionButton.image, captionButton.image, true, false);
  fill(kCheckBox, checkBox.image, checkBox.image, true, false);
  // Half of the mark and its spacing, rounded up, goes into both the border and the offset, whose
  // sum is the left content edge. A mark 13 wide with a space of 4 gives (13 + 4 + 1) / 2 = 9, so
  // the content moves right by 18.
  const int32_t grow = (checkBox.on.Normal().rect.width + checkBox.contentSpace + 1) / 2;
  looks[kCheckBox].borderX += grow;
  looks[kCheckBox].contentOffsetX += grow;
  bar(kTracker, tracker);
  bar(kVTracker, vtracker);
  dial(kRotator, rotator);
  dial(kKnob, knob);
  fill(kHScrollBar, hscrollbar.image, hscrollbar.image, true, false);
  fill(kVScrollBar, vscrollbar.image, vscrollbar.image, true, false);
  fill(kEdit, edit.background, edit.background, true, false);
  fill(kSwitcher, *valuePointer, *valuePointer, true, false);
  fill(kValue, *valuePointer, *valuePointer, true, false);
  fill(kSelector, *selectorPointer, *selectorPointer, true, false);
  bar(kProgressBar, progressBar);
  fill(kTabSet, tabSet.image, tabSet.selectedItem, true, false);
  fill(kMenu, menu.background, menu.background, false, true);
  fill(kMenuBar, menuBar.image, menuBar.selectedItem, true, false);
}
