// The attributes every control reads from its GUI-description node, in their fixed order,
// and then the node's child elements through the element registry.
#include "library/gui/controls/ZControl.h"

#include "library/gui/controls/ZGUIElementRegistry.h"
#include "library/gui/controls/ZGUINameLists.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

namespace {

// The position of the attribute's text in the list; `fallback` for an empty or unknown text.
int32_t Named(ZXMLNode& node, ZGUINameLists::Kind kind, int32_t fallback) {
  int32_t index = ZGUINameLists::Get(kind).Find(node.GetCachedAttribute().ToString());
  return index < 0 ? fallback : index;
}

} // namespace

void ZControl::LoadAttributes(ZXMLNode& node) {
  auto flag = [&](const char* name, ZControlFlag f) {
    if (node.HasAttribute(name)) SetFlag(f, node.GetCachedAttribute().GetBool());
  };
  auto number = [&](const char* name, int32_t& field) {
    if (node.HasAttribute(name)) field = node.GetCachedAttribute().GetInt32();
  };
  // 1.-7.
  node.GetAttributeString(id, "id", ZString(id));
  if (node.HasAttribute("visible")) SetVisible(node.GetCachedAttribute().GetBool());
  if (node.HasAttribute("controltype")) controlType = Named(node, ZGUINameLists::kControlType, 2);
  if (node.HasAttribute("enabled")) SetEnabled(node.GetCachedAttribute().GetBool());
  flag("tabstop", kFlagTabStop);
  if (node.HasAttribute("font")) fontIndex = Named(node, ZGUINameLists::kStandardFont, 0);
  if (node.HasAttribute("colorize")) colorize = ZColor::FromString(node.GetCachedAttribute().ToString());
  // 8.-13.
  number("posx", pos.x);
  number("posy", pos.y);
  number("sizex", size.x);
  number("sizey", size.y);
  number("minclientsizex", minClientSize.x);
  number("minclientsizey", minClientSize.y);
  // 14.-19.
  if (node.HasAttribute("autodetectminimalsize")) {
    bool on = node.GetCachedAttribute().GetBool();
    SetFlag(kFlagAutoMinimalWidth, on);
    SetFlag(kFlagAutoMinimalHeight, on);
  }
  flag("overlaycontrol", kFlagOverlay);
  flag("plastic", kFlagPlastic);
  flag("plasticadaptsize", kFlagPlasticAdaptSize);
  flag("collapsable", kFlagCollapsable);
  if (node.HasAttribute("collapsed")) SetCollapsed(uint8_t(node.GetCachedAttribute().GetBool()), nullptr, true);
  // 20.-24.
  number("layoutratiox", layoutRatio.x);
  number("layoutratioy", layoutRatio.y);
  number("layoutborderx", layoutBorder.x);
  number("layoutbordery", layoutBorder.y);
  if (node.HasAttribute("clientlayout") && node.GetCachedAttribute().GetInt32() != 0 && parent)
    parent->SetClientControl(this);
  // 25.-29.
  if (node.HasAttribute("layoutplacement"))
    layoutPlacement = uint8_t(Named(node, ZGUINameLists::kLayoutPlacement, 0));
  flag("layoutsaveratiox", kFlagSaveRatioX);
  flag("layoutsaveratioy", kFlagSaveRatioY);
  if (node.HasAttribute("caption")) SetCaption(node.GetCachedAttribute().ToString(), 2);
  if (node.HasAttribute("captiontype")) SetCaptionType(Named(node, ZGUINameLists::kCaptionType, 0));
  // 30.-32.
  int32_t showHelp = node.HasAttribute("showhelp") ? node.GetCachedAttribute().GetInt32() : 1;
  if (showHelp != 0) captionButtons = uint8_t(captionButtons | 0x08);
  if (node.HasAttribute("help")) {
    helpText = node.GetCachedAttribute().ToString();
    if (!helpText.IsEmpty()) {
      SetFlag(kFlagUseParentHelp, false);
      captionButtons = uint8_t(captionButtons | 0x08);
    }
  }
  flag("useparenthelp", kFlagUseParentHelp);
  // 33.-39.
  flag("closeonescape", kFlagCloseOnEscape);
  flag("movetoscreencenter", kFlagMoveToScreenCenter);
  flag("autosavestate", kFlagAutoSaveState);
  flag("savewindowpos", kFlagSaveWindowPos);
  flag("savewindowsize", kFlagSaveWindowSize);
  flag("enablesavestate", kFlagEnableSaveState);
  flag("savesubcontrolstate", kFlagSaveSubControlState);
  // The child elements.
  ZGUIElementRegistry::BuildChildren(this, node, false);
}
