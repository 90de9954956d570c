// The help dialog of a module's windows and the help a page lists.
#include "library/gui/window/ZWindowsModule.h"

#include "library/core/string/ZString.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

namespace {

constexpr const char* kListedItem = "<p><s/><left>";
constexpr const char* kF1Hint =
    "<p/><p><i><cgreen>Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key is "
    "captured by another application, try using Ctrl+F1 or Ctrl+H.</cgreen></i>";

// The help page's "info", or an empty text.
ZString PageInfo(ZXMLNode& page) {
  ZString info;
  // GetCachedAttribute takes no name: it hands back what the HasAttribute call just before it
  // found, so no other lookup on the page may come between the two.
  if (page.HasAttribute("info")) info = page.GetCachedAttribute().ToString();
  return info;
}

} // namespace

const ZString& ZWindowsModule::HelpTagSets() {
  // Built at the first call and shared by the later ones, so a caller that wants to append works
  // on a copy, as ShowHelp does.
  static const ZString prefix(
      "<tagset name=\"name\"><l1><cred></tagset>"
      "<tagset name=\"shortcut\"><p><cgreen></tagset>"
      "<tagset name=\"shortcutnop\"><cgreen></tagset>"
      "<tagset name=\"control\"><cgreen></tagset>"
      "<tagset name=\"value\"><cgreen></tagset>"
      "<tagset name=\"reference\"><cred><i></tagset>"
      "<tagset name=\"symbol\"><cgreen></tagset>"
      "<tagset name=\"example\"><i></tagset>"
      "<tagset name=\"range\"><cgreen></tagset>"
      "<tagset name=\"module\"><b><cred></tagset>");
  return prefix;
}

// Puts the sub-controls' help first, then the children's, each entry behind kListedItem. A help
// root child is walked by recursion, so what it lists appears but its own info does not. Another
// child counts only with kFlagHelpOnParentPage, and its own children are not visited. A null
// control gives an empty text.
ZString ComposeHelp(ZWindowsModule* module, ZControl* control) {
  ZString listed;
  if (!control) return listed;
  if (control->HasFlag(kFlagSubControlHelp)) {
    for (int32_t i = 0; i < control->subControls.Count(); ++i) {
      ZSubControl* item = control->subControls[i];
      if (!item || !item->helpListed || item->help.IsEmpty()) continue;
      listed.Append(ZString(kListedItem));
      listed.Append(item->help);
    }
  }
  for (int32_t i = 0; i < control->GetChildCount(); ++i) {
    ZControl* child = control->GetChild(i);
    if (!child || !child->IsVisible()) continue;
    if (child->HasFlag(kFlagHelpRoot)) {
      listed.Append(ComposeHelp(module, child));
    } else if (child->HasFlag(kFlagHelpOnParentPage)) {
      ZXMLNode page;
      child->GetHelpText(page);
      ZString info = PageInfo(page);
      if (!info.IsEmpty()) {
        listed.Append(ZString(kListedItem));
        listed.Append(info);
      }
    }
  }
  return listed;
}

void ZWindowsModule::ShowHelp(ZControl* control) {
  if (!control) return;
  ZXMLNode page;
  ZControl* stop = control;
  // The walk ends at the first control that has no parent, is a window or does not use its
  // parent's help. That control supplies the list and the dialog's owner. One page node is handed
  // to each control on the way up, so what a lower one wrote is there when the next is asked.
  while (stop->parent && !stop->IsWindow() && stop->HasFlag(kFlagUseParentHelp)) {
    stop->GetHelpText(page);
    stop = stop->parent;
  }
  stop->GetHelpText(page);
  bool hasInfo = page.HasAttribute("info");
  ZString listed = ComposeHelp(this, stop);
  if (!hasInfo && listed.IsEmpty()) return;
  ZString body;
  if (hasInfo) {
    body.Append(ZString("<p><s/>"));
    body.Append(PageInfo(page));
  }
  body.Append(listed);
  // The hint is about controls on the page, so a page with nothing but its own info goes without
  // it.
  if (!listed.IsEmpty()) body.Append(ZString(kF1Hint));
  ZString markup = HelpTagSets();
  markup.Append(body);
  ZControl* owner = stop->window ? stop->window : stop;
  ShowInformationDialog(owner, markup, ZString("Help"));
}
