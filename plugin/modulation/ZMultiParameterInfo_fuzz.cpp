// Random "Info" texts, bank counts, modes and selector sizes through FillOrderEditor,
// UpdateControls and OnSelectorChange on a recording order editor: the first byte picks
// the mode and cyclic flag, the second the bank count (-8 .. 247) and the selector's
// items (0 .. 7); the rest is the text. Nothing may crash, every recorded link is empty or
// a multiparameter's Value, and the value stays within its range.
#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZControl.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZOrderEditorTarget.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

class Macros : public ZAudioPlugin {
public:
  Macros() : ZAudioPlugin(ZString("Macros")) { SetMultiparameterCount(3); }
};

class Recorder : public ZOrderEditorTarget {
public:
  void SetItemCount(int32_t count) override { itemCount = count; }
  void AddItem(const ZString&, const ZColor&) override { ++items; }
  void AddLink(ZParameterBase* value) override { links.push_back(value); }
  void SetHelp(const ZString&) override {}
  void UpdateFromValue() override {}
  int32_t itemCount = 0;
  int32_t items = 0;
  std::vector<ZParameterBase*> links;
};

class Selector : public ZMultiParameterSelector {
public:
  Selector() { value = &index; }
  int32_t index = 0;
};

struct Item : ZMultiParameterSelectorItem {};

Macros& Plugin() {
  static Macros* plugin = [] {
    auto* p = new Macros;
    p->PrepareParameters();
    return p;
  }();
  return *plugin;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Macros& plugin = Plugin();
  ZMultiParameter& m = *plugin.GetMultiParameter(0);
  m.Mode = int32_t(data[0] % ZMultiParameter::kModeCount);
  m.CyclicMode = (data[0] & 0x80) != 0;
  m.BankCount = int32_t(data[1]) - 8;
  std::u16string text;
  for (size_t i = 2; i < size; ++i) text.push_back(char16_t(data[i]));
  m.Info = ZString(text.data(), int32_t(text.size()));
  Recorder editor;
  const bool filled = m.FillOrderEditor(editor);
  Check(filled == !m.Info.IsEmpty());
  Check(editor.items == editor.itemCount);
  for (ZParameterBase* link : editor.links) {
    bool known = link == nullptr;
    for (int32_t i = 0; i < plugin.GetMultiParameterObjectCount(); ++i) known = known || link == &plugin.GetMultiParameter(i)->Value;
    Check(known);
  }
  ZControl root(nullptr, ZString());
  root.SetFlag(kFlagRootPlaceholder, true);
  ZControl control(&root, ZString("C"));
  Selector selector;
  m.EditorControls.Append(&control);
  m.SelectorControl = &selector;
  for (int32_t i = 0; i < (data[1] & 7); ++i) m.SelectorItems.push_back(std::make_unique<Item>());
  m.Value.Write(double(data[size - 1]) / 255.0);
  m.UpdateControls();
  selector.index = int32_t(data[size / 2]) - 16;
  m.OnSelectorChange();
  const double v = m.Value.Value().Get();
  Check(v >= m.Value.Value().GetMin() && v <= m.Value.Value().GetMax());
  m.ClearControls();
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  return 0;
}
