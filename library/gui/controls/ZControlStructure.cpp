// The structure description of a control tree: what a GUI description became.
#include "library/gui/controls/ZControl.h"

#include "library/core/string/ZFormatter.h"
#include "library/gui/layout/ZLayout.h"
#include "library/io/module/ZSystemFolderPath.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

namespace {

ZVariant Pair(int32_t a, int32_t b) { return ZVariant::FromString(Format("{0.6},{1.6}").Arg(a).Arg(b).GetResult()); }

ZVariant Flag(bool on) {
  ZVariant v;
  v.SetBool(on);
  return v;
}

} // namespace

// Flags are mostly written only in their less usual state, so a missing attribute means the
// ordinary case. Geometry, id and descendant count are written every time. Layout elements come
// before the child controls, which are written recursively.
void ZControl::WriteStructure(ZXMLNode& node) {
  // 1.
  node.SetAttribute("ID", ZVariant::FromString(id));
  ZVariant count;
  count.SetInt32(CountDescendants());
  node.SetAttribute("SUBCONTROLS", count);
  // 2.
  if (GetWidth() <= 0 || GetHeight() <= 0 || !IsReallyVisible()) node.SetAttribute("Visible", Flag(false));
  if (!HasFlag(kFlagVisible)) node.SetAttribute("VisibleControl", Flag(false));
  if (!IsReallyEnabled()) node.SetAttribute("Enabled", Flag(false));
  if (HasFlag(kFlagPlastic)) node.SetAttribute("Plastic", Flag(true));
  if (HasFlag(kFlagUseParentHelp)) node.SetAttribute("UseParentHelp", Flag(true));
  if (HasFlag(kFlagHelpRoot)) node.SetAttribute("HelpRoot", Flag(true));
  if (!HasFlag(kFlagSubControlHelp)) node.SetAttribute("ShowSubControlHelp", Flag(false));
  if (!HasFlag(kFlagChildrenFollowEnabled)) node.SetAttribute("EnabledSubControls", Flag(false));
  if (IsCollapsed()) node.SetAttribute("Collapsed", Flag(true));
  // 3.
  uint8_t directions = 0;
  // Bit 1 of the result stands for the x direction and bit 2 for y.
  GetResizable(directions);
  if (!(directions & 1)) node.SetAttribute("ResizableX", Flag(false));
  if (!(directions & 2)) node.SetAttribute("ResizableY", Flag(false));
  // 4.
  node.SetAttribute("Pos", Pair(pos.x, pos.y));
  node.SetAttribute("MinSize", Pair(minSize.x, minSize.y));
  // The getters give the size in effect, so a collapsed control reports its collapsed size.
  node.SetAttribute("Size", Pair(GetWidth(), GetHeight()));
  node.SetAttribute("TotalPos", Pair(windowPos.x, windowPos.y));
  node.SetAttribute("LayoutRatio", Pair(layoutRatio.x, layoutRatio.y));
  if (clientControl) node.SetAttribute("ClientLayout", ZVariant::FromString(clientControl->id));
  // 5.
  for (int32_t i = 0; i < layouts.Count(); ++i) {
    ZString ids;
    for (int32_t k = 0; k < layouts[i]->Count(); ++k) {
      // A separator follows every id, the last one too. A control without an id shows up as a gap,
      // as in "A, , B, ", and an empty layout gives an empty text.
      ids.Append(layouts[i]->At(k)->id);
      ids.Append(ZString(", "));
    }
    ZXMLNode* element = ZXMLNode::NewPooled(ZString("layout"));
    element->SetValue(ZVariant::FromString(ids));
    node.AppendChild(element);
  }
  for (int32_t i = 0; i < children.Count(); ++i) {
    ZXMLNode* element = ZXMLNode::NewPooled(ZString("control"));
    node.AppendChild(element);
    children[i]->WriteStructure(*element);
  }
}

// The id passes through SafeFileName, so path characters in it cannot lead out of the temporary
// folder.
ZString ZControl::GetStructureFile() const {
  ZString name("ControlStructure_");
  name.Append(SafeFileName(id));
  name.Append(ZString(".xml"));
  return MakeTempFolderPath(name);
}
