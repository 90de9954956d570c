// Arbitrary bytes as the stored "ControlState" of a file selection window and of a
// directory selection window over a small temporary tree. Whatever the state holds, the
// file window stays at or below its root and its filter index names one of its types.
#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/files/ZDirectoryDialog.h"
#include "library/gui/files/ZDirectoryTree.h"
#include "library/gui/files/ZFileDialog.h"
#include "library/gui/files/ZFileSelector.h"
#include "library/gui/window/testing/ZHeadlessGUI.h"
#include "library/io/file/ZFile.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// The tree the windows look at: root/a/b, root/c with a file, made once per run.
const ZString& Root() {
  static const ZString root = [] {
    char pattern[] = "/tmp/ZFileDialogState_fuzz_XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) std::abort();
    const std::string base = made;
    std::filesystem::create_directories(base + "/a/b");
    std::filesystem::create_directories(base + "/c");
    FILE* file = std::fopen((base + "/c/x.csv").c_str(), "wb");
    if (file) std::fclose(file);
    // Copied: a string made from a character pointer may keep the pointer, and base goes.
    return ZStringOfUtf8(base);
  }();
  return root;
}

bool AtOrBelow(const ZString& path, const ZString& root) {
  if (path == root) return true;
  return path.Length() > root.Length() && path.At(root.Length()) == u'/' && path.Mid(0, root.Length()) == root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZWindowsModule& module = ZHeadlessGUI::Module();
  ZXMLNode state;
  if (!ZHeadlessGUI::LoadTree(data, size, state)) return 0;
  ZTestWindow owner(module.GetRootControl(), 300, 200);
  ZFileTypeList types;
  types.Add(ZString("CSV files"), ZString("csv"));
  types.Add(ZString("Text files"), ZString("txt"));
  {
    ZFileDialog dialog(&owner, ZString("Fuzz"), true, ZString("Fuzz"), &types, Root(), ZFileSelector::kStandardOptions);
    try {
      dialog.LoadState(state);
    } catch (const ZException&) {
    }
    if (!AtOrBelow(dialog.GetDirectory(), Root())) std::abort();
    if (dialog.filterIndex < 0 || dialog.filterIndex >= types.Count()) std::abort();
    ZXMLNode saved(ZString("ControlState"));
    dialog.SaveState(saved);
  }
  {
    ZDirectoryDialog dialog(&owner, ZString("Fuzz"), ZString("Fuzz"), Root(), true);
    try {
      dialog.LoadState(state);
    } catch (const ZException&) {
    }
    (void)dialog.GetChosenPath();
  }
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  return 0;
}
