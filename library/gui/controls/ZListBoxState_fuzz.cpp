// Arbitrary bytes as a list box's saved state, loaded into a multiple-selection list with
// check boxes and rows with ids, saved and loaded again. Unknown ids, wrong types and
// absurd numbers are skipped; the selection always stays on a row.
#include "library/core/string/ZException.h"
#include "library/gui/controls/ZListBox.h"
#include "library/gui/controls/ZListItemArray.h"
#include "library/gui/controls/ZTextListItem.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/testing/ZHeadlessGUI.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZWindowsModule& module = ZHeadlessGUI::Module();
  ZXMLNode state;
  if (!ZHeadlessGUI::LoadTree(data, size, state)) return 0;
  ZTestWindow window(module.GetRootControl(), 300, 200);
  auto* list = new ZListBox(&window, ZString("List"));
  auto* rows = new ZListItemArray;
  for (const char* id : {"Alpha", "beta", "Gamma", "", "delta"}) rows->Append(new ZTextListItem(ZString(id)));
  list->SetItemSource(rows, true);
  list->options |= ZListBox::kMultiSelect;
  list->listFlags |= ZListControl::kItemChecks;
  try {
    list->LoadState(state);
    window.Layout();
    ZXMLNode saved("state");
    list->SaveState(saved);
    list->LoadState(saved);
    list->UpdateDisplay();
  } catch (const ZException&) {
  }
  if (list->GetSelected() < 0 || list->GetSelected() >= list->GetCount()) std::abort();
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  return 0;
}
