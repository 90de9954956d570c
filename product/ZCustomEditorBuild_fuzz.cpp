// The product editor built from arbitrary descriptions over the product's pictures: the
// input is text XML of a `plugin` element (its `control` elements and GUI variants), then,
// after a NUL byte, the bytes of the user's "GlobalConfiguration.xml". A build either
// succeeds or throws one of the build's own texts; either way every multiparameter lists
// only live children of the editor, and closing the editor leaves no list pointing at a
// control. A failed check traps, so the fuzzer keeps the input.
#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/platform/ZReportSink.h"
#include "plugin/core/ZPluginConfiguration.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/editor/ZCustomEditorWindow.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"
#include "product/ZSkinPictures.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

struct Silent : ZReportSink {
  void Report(std::u16string_view) override {}
};

std::string g_root;

ZAudioPlugin& Prepare() {
  static Silent silent;
  ZReportSink::Install(&silent);
  char pattern[] = "/tmp/sorvelin-editorbuild-XXXXXX";
  g_root = mkdtemp(pattern);
  std::atexit([] { std::filesystem::remove_all(g_root); });
  std::filesystem::create_directories(g_root + "/user");
  std::filesystem::create_directories(g_root + "/global");
  setenv("SORVELIN_USER_DATA", (g_root + "/user").c_str(), 1);
  setenv("SORVELIN_GLOBAL_DATA", (g_root + "/global").c_str(), 1);
  ZSkinPictures::Register();
  ZAudioPlugin* plugin = CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()});
  plugin->PrepareParameters();
  return *plugin;
}

bool StartsWith(const ZString& text, const char* prefix) {
  const ZString p(prefix);
  return text.GetLength() >= p.GetLength() && text.Mid(0, p.GetLength()) == p;
}

// Every multiparameter's controls are children of the editor.
void CheckLists(ZAudioPlugin& plugin, ZCustomEditorWindow& editor) {
  for (int32_t i = 0; i < plugin.GetMultiParameterObjectCount(); ++i)
    for (ZControl* c : plugin.GetMultiParameter(i)->EditorControls) {
      bool child = false;
      for (int32_t k = 0; k < editor.GetChildCount() && !child; ++k) child = editor.GetChild(k) == c;
      Check(child);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZAudioPlugin& plugin = Prepare();
  const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t textSize = end ? size_t(end - data) : size;
  // The configuration file: written when given, else absent.
  const std::string configuration = g_root + "/user/" + ZPluginConfiguration::kGlobalFileName;
  std::filesystem::remove(configuration);
  if (end) {
    FILE* f = std::fopen(configuration.c_str(), "wb");
    std::fwrite(end + 1, 1, size - textSize - 1, f);
    std::fclose(f);
  }
  ZPluginDefinition definition;
  try {
    ZMemoryStream in;
    in.Attach(data, int32_t(textSize));
    definition.ParseTextXML(in);
  } catch (const ZException&) {
    return 0;
  }
  ZPluginDefinition* previous = plugin.GetPluginDefinition();
  plugin.SetPluginDefinition(&definition);
  {
    ZControl root(nullptr, ZString());
    root.SetFlag(kFlagRootPlaceholder, true);
    auto* editor = new ZCustomEditorWindow(&root, ZString("Editor"), &plugin, false);
    for (int round = 0; round < 2; ++round) {
      try {
        if (round == 0) editor->Build();
        else editor->SwitchGUI({nullptr, nullptr, 0});
      } catch (const ZException& e) {
        const ZString& m = e.GetMessage();
        Check(m == ZString("Main image is not available.") || StartsWith(m, "Error loading control ") ||
              round == 1);
      }
      Check(!editor->IsBuilding());
      CheckLists(plugin, *editor);
      ZEventQueue::GUIQueue().ExecutePendingEvents();
    }
    delete editor;
    for (int32_t i = 0; i < plugin.GetMultiParameterObjectCount(); ++i)
      Check(plugin.GetMultiParameter(i)->EditorControls.IsEmpty());
  }
  plugin.SetPluginDefinition(previous);
  return 0;
}
