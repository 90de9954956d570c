/*
 * Turns the element names of GUI descriptions into live objects. Each name gets a creator holding
 * a plain factory function, and the creators are handed to the registry, which owns and later
 * deletes them. When a description is built, the registry finds the creator by name and calls
 * Create, which runs the factory and then lets the new object read its XML node, so attributes can
 * override the factory's defaults. A layout sends its children back through the registry under the
 * same parent, while a control becomes the parent of its own sub-tree.
 */
#include "library/gui/controls/ZGUIElementCreators.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZColorSelectButton.h"
#include "library/gui/controls/ZSwitcher.h"
#include "library/gui/files/ZColorEditor.h"
#include "library/gui/files/ZDirectoryTree.h"
#include "library/gui/files/ZFileListBox.h"
#include "library/gui/files/ZFileSelector.h"
#include "library/gui/files/ZVector2DEditor.h"
#include "library/gui/controls/ZTracker.h"
#include "library/gui/controls/ZValueButton.h"
#include "library/gui/controls/ZVerticalTracker.h"
#include "library/gui/controls/ZZoomer.h"
#include "library/gui/editors/ZGraphEditorControl.h"
#include "library/gui/editors/ZSignalGeneratorEditor.h"
#include "library/gui/controls/ZContainer.h"
#include "library/gui/controls/ZGUIElementRegistry.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/ZLabel.h"
#include "library/gui/controls/ZComboEdit.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZEditorWindow.h"
#include "library/gui/controls/ZItemListBox.h"
#include "library/gui/controls/ZListBox.h"
#include "library/gui/controls/ZListItemArray.h"
#include "library/gui/controls/ZMenuBar.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZProgressBar.h"
#include "library/gui/controls/ZRepeaterButton.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/controls/ZSelector.h"
#include "library/gui/controls/ZSplitter.h"
#include "library/gui/controls/ZStatic.h"
#include "library/gui/controls/ZTabSet.h"
#include "library/gui/controls/ZTreeControl.h"
#include "library/gui/layout/ZCornerLayout.h"
#include "library/gui/layout/ZGridLayout.h"
#include "library/gui/layout/ZLinearLayout.h"
#include "library/gui/layout/ZOccupyBorderLayout.h"
#include "library/gui/layout/ZOverlayLayout.h"
#include "library/gui/layout/ZSideLayout.h"

#include <initializer_list>

namespace {

// A layout element: the layout joins the parent's layouts, reads its node, and the
// node's children become the parent's children in that (then last) layout.
class LayoutCreator : public ZGUIControlCreator {
public:
  // The factory is a plain function pointer and carries no state, so anything an element needs
  // beyond its parent is fixed at compile time or set inside the factory.
  LayoutCreator(const char* name, ZLayout* (*make)(ZControl* owner)) : ZGUIControlCreator(name), make_(make) {}
  // The unnamed flag is ignored because a layout is not added to an enclosing layout here; it
  // simply becomes the parent's last one. Nothing restores the outer layout when Create returns,
  // so controls that follow a nested layout element land in the nested layout.
  void Create(ZControl* parent, ZXMLNode& node, bool) override {
    ZLayout* layout = make_(parent);
    // The layout reads its own attributes before any child is built, so a grid already has its
    // columns value when its first control arrives.
    layout->LoadAttributes(node);
    ZGUIElementRegistry::BuildChildren(parent, node, true);
  }

private:
  ZLayout* (*make_)(ZControl*);
};

// A container or control element: built under the parent with an empty id and the
// element's settings, it reads its node (its whole sub-tree is built then) and joins the
// parent's last layout when asked.
class ControlCreator : public ZGUIControlCreator {
public:
  ControlCreator(const char* name, ZControl* (*make)(ZControl* parent)) : ZGUIControlCreator(name), make_(make) {}
  // The parent owns the place in the tree, the factory sets the defaults, and the node is read
  // last; a rotator with controltype="knob" therefore ends up with the knob's type.
  void Create(ZControl* parent, ZXMLNode& node, bool addToLayout) override {
    ZControl* control = make_(parent);
    control->LoadAttributes(node);
    // This has to follow LoadAttributes: JoinLastLayout leaves out the parent's client control,
    // and a control becomes that one while its node is read (clientlayout="1").
    if (addToLayout) ZGUIElementRegistry::JoinLastLayout(parent, control, node);
  }

private:
  ZControl* (*make_)(ZControl*);
};

// Shared by the factories below; being at namespace scope it can be named in lambdas without a
// capture, which would stop them converting to function pointers. The real id is read from the
// node afterwards.
const ZString kNoId;

// Makes the direction a template argument, so that each direction yields a separate function
// taking only the owner, whose address fits the creator's factory pointer.
template <class L, int32_t Direction>
ZLayout* Directed(ZControl* owner) {
  return new L(owner, Direction);
}

// Builds a plain ZControl that differs from others only in its type number, for elements that need
// no class of their own.
ZControl* Typed(ZControl* parent, int32_t type) {
  auto* c = new ZControl(parent, kNoId);
  c->controlType = type;
  return c;
}

ZContentRef EmptyContent(uint8_t flags) { return ZContentRef(ZString(), flags); }

// Shared by the container and splitter elements, which take themselves out of the tab order and
// then add their own flags on top.
void Passive(ZControl* c) {
  c->SetFlag(kFlagTabStop, false);
  c->SetFlag(kFlagPassiveContainer, true);
}

} // namespace

// Runs from the registry's constructor, when the shared resources do not hold that registry yet.
// Use only the reference passed in: asking EnsureGUIElementRegistry from here would start building
// another one. A new element also changes the count of 47 that the tests check.
void ZGUIElementCreators::RegisterAll(ZGUIElementRegistry& r) {
  auto layout = [&](const char* name, ZLayout* (*make)(ZControl*)) { r.RegisterElement(new LayoutCreator(name, make)); };
  // The factory type must match exactly, so a lambda that makes a derived class needs "->
  // ZControl*"; without it the lambda would return, say, ZPanel* and not convert to this pointer
  // type.
  auto control = [&](const char* name, ZControl* (*make)(ZControl*)) {
    r.RegisterElement(new ControlCreator(name, make));
  };
  // Layouts (1-10).
  layout("grid", [](ZControl* o) -> ZLayout* { return new ZGridLayout(o, 1); });
  layout("top", &Directed<ZSideLayout, ZSideLayout::kTop>);
  layout("left", &Directed<ZSideLayout, ZSideLayout::kLeft>);
  layout("right", &Directed<ZSideLayout, ZSideLayout::kRight>);
  layout("bottom", &Directed<ZSideLayout, ZSideLayout::kBottom>);
  layout("corner", [](ZControl* o) -> ZLayout* { return new ZCornerLayout(o); });
  // One class serves both axes: the argument is 1 for the vertical layout and 0 for the horizontal
  // one.
  layout("vertical", &Directed<ZLinearLayout, 1>);
  layout("horizontal", &Directed<ZLinearLayout, 0>);
  // The option is set before Create reads the node, so it holds from the first control the layout
  // receives.
  layout("overlay", [](ZControl* o) -> ZLayout* {
    auto* l = new ZOverlayLayout(o);
    l->countHidden = true;
    return l;
  });
  layout("occupyborder", [](ZControl* o) -> ZLayout* { return new ZOccupyBorderLayout(o, 0, 0, 0, 0); });
  // Containers (11-15).
  control("control", [](ZControl* p) { return new ZControl(p, kNoId); });
  control("panel", [](ZControl* p) -> ZControl* { return new ZPanel(p, kNoId, true); });
  // Type 5 is the position of "display" in the control type names of ZGUINameLists.cpp, so the two
  // must be changed together.
  control("display", [](ZControl* p) { return Typed(p, 5); });
  // Goes through MakeChild because the element must become a child of the parent, not a window of
  // its own.
  control("editor", [](ZControl* p) -> ZControl* { return ZEditorWindow::MakeChild(p, kNoId); });
  // The type is set to 0, "empty" in the control type names, after the class's constructor has
  // run, so it replaces whatever type the constructor chose.
  control("container", [](ZControl* p) -> ZControl* {
    auto* c = new ZContainer(p, kNoId);
    Passive(c);
    c->controlType = 0;
    c->SetFlag(kFlagHelpRoot, true);
    c->SetFlag(kFlagUseParentHelp, true);
    return c;
  });
  // Controls (16-47).
  control("static", [](ZControl* p) -> ZControl* { return new ZStatic(p, kNoId, ZString(), false); });
  control("label", [](ZControl* p) -> ZControl* { return new ZLabel(p, kNoId, ZString()); });
  // Built from ZTextControl, not ZStatic, and given the static defaults by hand. The ratio is
  // assigned last so that it stands whatever those defaults set: (100, 100) here against (0, 100)
  // for a "static" element.
  control("multilinestatic", [](ZControl* p) -> ZControl* {
    auto* c = new ZTextControl(p, kNoId, EmptyContent(ZContentRef::kVCenter));
    ZStatic::ApplyStaticDefaults(c);
    c->layoutRatio = ZPoint(100, 100);
    return c;
  });
  control("button", [](ZControl* p) -> ZControl* {
    return new ZButton(p, kNoId, EmptyContent(ZContentRef::kCenter | ZContentRef::kBottom));
  });
  control("repeaterbutton", [](ZControl* p) -> ZControl* { return new ZRepeaterButton(p, kNoId, EmptyContent(24)); });
  control("checkbox", [](ZControl* p) -> ZControl* {
    return new ZCheckBox(p, kNoId, EmptyContent(ZContentRef::kVCenter), ZCheckBox::Binding::None());
  });
  control("tabset", [](ZControl* p) -> ZControl* { return new ZTabSet(p, kNoId, true); });
  control("comboedit", [](ZControl* p) -> ZControl* { return new ZComboEdit(p, kNoId, ZString()); });
  control("edit", [](ZControl* p) -> ZControl* { return new ZEdit(p, kNoId, ZString(), true); });
  // The same class and arguments as "edit", turned into a multi-line field afterwards. The option
  // is or-ed in to keep the others, and only the vertical ratio changes, leaving the horizontal
  // one as the constructor set it.
  control("multilineedit", [](ZControl* p) -> ZControl* {
    auto* edit = new ZEdit(p, kNoId, ZString(), true);
    edit->options |= ZEdit::kMultiLine;
    edit->layoutRatio.y = 100;
    edit->rows = 5;
    return edit;
  });
  control("listbox", [](ZControl* p) -> ZControl* { return new ZItemListBox(p, kNoId); });
  // The root is created here so that the tree already has one when its node is read; the flag is
  // or-ed in to keep the tree's other flags.
  control("treecontrol", [](ZControl* p) -> ZControl* {
    auto* tree = new ZTreeControl(p, kNoId);
    tree->CreateRoot();
    tree->treeFlags |= ZTreeControl::kOwnsRoot;
    return tree;
  });
  control("menubar", [](ZControl* p) -> ZControl* { return new ZMenuBar(p, kNoId); });
  control("progressbar", [](ZControl* p) -> ZControl* { return new ZProgressBar(p, kNoId); });
  // The element starts as a vertical bar, and its placement is set to 0, which is "center,center"
  // in the placement names.
  control("scrollbar", [](ZControl* p) -> ZControl* {
    auto* bar = new ZScrollBar(p, kNoId, ZScrollBar::kVertical, 0, 100, 0, 10);
    bar->layoutPlacement = 0;
    bar->SetFlag(kFlagClientWithoutScroll, true);
    return bar;
  });
  control("tracker", [](ZControl* p) -> ZControl* { return new ZTracker(p, kNoId, nullptr, false, nullptr, false); });
  control("vtracker", [](ZControl* p) -> ZControl* { return new ZVerticalTracker(p, kNoId, nullptr, false); });
  // Shares the ZKnob class with "knob" and differs only in these two defaults: type 13 instead of
  // 14, and font 4, which is "large1" in the font names, instead of 0.
  control("rotator", [](ZControl* p) -> ZControl* {
    auto* k = new ZKnob(p, kNoId, nullptr, false);
    k->controlType = 13;
    k->fontIndex = 4;
    return k;
  });
  control("knob", [](ZControl* p) -> ZControl* { return new ZKnob(p, kNoId, nullptr, false); });
  control("valuebutton", [](ZControl* p) -> ZControl* { return new ZValueButton(p, kNoId, nullptr, false); });
  control("zoomer", [](ZControl* p) -> ZControl* { return new ZZoomer(p, kNoId, 0, 0.0, 1.0, 0, 0.1); });
  control("switcher", [](ZControl* p) -> ZControl* { return new ZSwitcher(p, kNoId, nullptr, false, true); });
  // Takes the container's passive and help flags but keeps the type its constructor gave it; it
  // also turns hover display on and the automatic minimal height off.
  control("splitter", [](ZControl* p) -> ZControl* {
    auto* c = new ZSplitter(p, kNoId, false);
    Passive(c);
    c->SetFlag(kFlagShowsHover, true);
    c->SetFlag(kFlagHelpRoot, true);
    c->SetFlag(kFlagUseParentHelp, true);
    c->SetFlag(kFlagAutoMinimalHeight, false);
    return c;
  });
  control("selector", [](ZControl* p) -> ZControl* { return new ZSelector(p, kNoId, nullptr, false, false); });
  control("directorytree", [](ZControl* p) -> ZControl* { return new ZDirectoryTree(p, kNoId, ZString(), false, true); });
  control("coloreditor", [](ZControl* p) -> ZControl* { return new ZColorEditor(p, kNoId, ZColorBinding{}); });
  control("colorselectbutton", [](ZControl* p) -> ZControl* { return new ZColorSelectButton(p, kNoId, nullptr); });
  control("filelistbox", [](ZControl* p) -> ZControl* { return new ZFileListBox(p, kNoId, false, true); });
  control("fileselector", [](ZControl* p) -> ZControl* {
    return new ZFileSelector(p, kNoId, ZString(), nullptr, ZFileSelector::kStandardOptions);
  });
  control("grapheditor", [](ZControl* p) -> ZControl* { return new ZGraphEditorControl(p, kNoId); });
  // Its knobs and preset buttons come from the installed host (none: a bare editor).
  control("signalgeneratoreditor", [](ZControl* p) -> ZControl* { return new ZSignalGeneratorEditor(p, kNoId); });
  control("vector2deditor", [](ZControl* p) -> ZControl* { return new ZVector2DEditor(p, kNoId, ZVector2DBinding{}); });
}
