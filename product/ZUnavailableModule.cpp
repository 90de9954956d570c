#include "product/ZUnavailableModule.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/ZMutex.h"
#include "plugin/engine/ZModuleConstructors.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Each missing id is reported once per process: every instance of the product makes the
// same cells.
void ReportOnce(const ZString& id) {
  static ZMutex lock;
  static std::vector<ZString> reported;
  {
    std::lock_guard<ZMutex> hold(lock);
    for (const ZString& seen : reported)
      if (CompareTextNoCase(seen, id) == 0) return;
    reported.push_back(id);
  }
  // Outside the lock, so the mutex isn't held while the report is handled. The id is already in
  // the list by then, so a second thread returns without reporting it.
  ZReport(Format("Module {0} is not available in this build: its cells pass the signal through and keep their "
                 "settings.")
              .Arg(id)
              .GetResult());
}

} // namespace

ZUnavailableModule::ZUnavailableModule(const ZString& id, int32_t inputs)
    : ZAudioPlugin(ZString("ZUnavailableModule")), id_(id), kept_(ZString("PluginSettings")) {
  SetIdentity(id, ZString());
  // At least one bus, because processing takes its signal from the first one.
  SetInputCount(inputs < 1 ? 1 : inputs);
}

ZUnavailableModule::~ZUnavailableModule() = default;

// A type of its own, so the constructor table tells a stand-in's constructor from a module's.
struct ZUnavailableModule::Constructor {
  ZString id;
  int32_t inputs;
  ZAudioPlugin* operator()(const ZCreationContext&) const {
    ReportOnce(id);
    return new ZUnavailableModule(id, inputs);
  }
};

ZModuleFactory ZUnavailableModule::Factory(const ZString& id, int32_t inputs) { return Constructor{id, inputs}; }

bool ZUnavailableModule::IsStandIn(const ZAudioPlugin* module) {
  return dynamic_cast<const ZUnavailableModule*>(module) != nullptr;
}

bool ZUnavailableModule::IsStandInId(const ZString& id) {
  ZModuleFactory constructor = ZModuleConstructors::Find(id);
  // The "Ex" catalogue entries use their base id's constructor.
  if (!constructor && id.Length() > 2 && CompareTextNoCase(id.Mid(id.Length() - 2, 2), ZString("Ex")) == 0)
    constructor = ZModuleConstructors::Find(id.Mid(0, id.Length() - 2));
  // The target call gives null unless the factory holds exactly this type, so a real module's
  // constructor yields false, as does an id without any.
  return constructor && constructor.target<Constructor>() != nullptr;
}

namespace {

bool IsNamed(const ZXMLNode& node, const char* name) { return ZXMLNode::SameName(node.GetName(), ZString(name)); }

// The instance paths ("Mod - Chorus 1") of the stand-in cells in `plugins` and the
// layouts nested in its cells.
void CollectStandIns(ZXMLNode& plugins, const ZString& path, std::vector<ZString>& found) {
  for (ZXMLNode* cell = plugins.GetFirstChild(); cell; cell = cell->GetNext()) {
    if (!IsNamed(*cell, "Plugin")) continue;
    ZString id, name;
    cell->GetAttributeString(id, ZHashedString("Name"), ZString());
    cell->GetAttributeString(name, ZHashedString("FullName"), ZString());
    ZString full = path;
    full.Append(name);
    if (ZUnavailableModule::IsStandInId(id)) found.push_back(full);
    ZXMLNode* settings = cell->FindSubItem(ZString("PluginSettings"));
    ZXMLNode* nested = settings ? settings->FindSubItem(ZString("Plugins")) : nullptr;
    if (!nested) continue;
    // Added only before going deeper, so the path stored above ends in the cell's name and a
    // nested cell can append its own directly.
    full.Append(" - ");
    CollectStandIns(*nested, full, found);
  }
}

// What a stand-in cell has of its own: the module's bypass, the record's switches and
// meters.
bool StandInHas(const ZString& rest) {
  if (rest == "Bypass" || rest == "Enabled" || rest == "Bank") return true;
  const ZString meters("Meters - ");
  return rest.Length() > meters.Length() && rest.Mid(0, meters.Length()) == meters;
}

// The link elements below `node` that name a parameter a stand-in lacks.
int32_t DropLinks(ZXMLNode& node, const std::vector<ZString>& paths) {
  int32_t dropped = 0;
  const ZString dash(" - ");
  for (ZXMLNode* child = node.GetFirstChild(); child;) {
    // Fetched first, because the child may be deleted below.
    ZXMLNode* next = child->GetNext();
    if (!IsNamed(*child, "Parameter")) {
      dropped += DropLinks(*child, paths);
      child = next;
      continue;
    }
    ZString target;
    child->GetAttributeString(target, ZHashedString("ParameterName"), ZString());
    for (const ZString& path : paths) {
      // For the path "Mod - Chorus 1", 14 characters, n is 17. "Mod - Chorus 1 - Rate" leaves
      // "Rate" and is dropped, while "Bypass" in its place is kept. Requiring the dash stops the
      // path from matching "Mod - Chorus 12 - Rate".
      const int32_t n = path.Length() + dash.Length();
      if (target.Length() <= n || CompareTextNoCase(target.Mid(0, path.Length()), path) != 0 ||
          target.Mid(path.Length(), dash.Length()) != dash)
        continue;
      if (StandInHas(target.Mid(n, target.Length() - n))) break;
      child->Delete();
      ++dropped;
      break;
    }
    child = next;
  }
  return dropped;
}

} // namespace

int32_t ZUnavailableModule::HoldBackLinks(ZXMLNode& settings) {
  ZXMLNode* plugins = settings.FindSubItem(ZString("Plugins"));
  if (!plugins) return 0;
  std::vector<ZString> paths;
  CollectStandIns(*plugins, ZString(), paths);
  if (paths.empty()) return 0;
  int32_t dropped = 0;
  // The cells' own tree is skipped, so the settings stored inside them stay as they were loaded.
  for (ZXMLNode* child = settings.GetFirstChild(); child; child = child->GetNext())
    if (child != plugins) dropped += DropLinks(*child, paths);
  return dropped;
}

void ZUnavailableModule::Store(const ZXMLStoreContext& context) {
  ZXMLNode& node = *context.node;
  if (context.IsLoading()) {
    // Saved and put back, so kept_ has the same name whatever the loaded node is called.
    const ZString name = kept_.GetName();
    kept_.Assign(node);
    kept_.SetName(name);
    return;
  }
  // Emptied before the merge, so the saved node holds only the kept settings.
  node.Clear();
  node.Merge(kept_);
}

void ZUnavailableModule::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0 || !inputs || !outputs) return;
  const int32_t n = GetChannelCount();
  const int32_t stride = GetChannelStride();
  const size_t bytes = sizeof(float) * size_t(count);
  // Each output bus gets input bus 0. Channel k of bus b is at b * stride + k, so with a stride of
  // 2 bus 1 starts at outputs[2]; limiting k to the stride keeps a channel out of the next bus.
  for (int32_t b = GetOutputCount() - 1; b >= 0; --b)
    for (int32_t k = 0; k < n && k < stride; ++k) {
      float* out = outputs[b * stride + k];
      const float* in = inputs[k];
      if (!out) continue;
      // A missing input becomes silence. A shared buffer already holds the signal, and memmove
      // allows buffers that partly overlap.
      if (!in) std::memset(out, 0, bytes);
      else if (in != out) std::memmove(out, in, bytes);
    }
}

int32_t ZUnavailableModule::ProcessModulatedContext(int32_t, ZModulationContextPart*, float** inputs, float** outputs,
                                                    int32_t samples, bool) {
  // The modulation parts are ignored, as a plain copy has no parameter they could change.
  ProcessBasicPlugin(inputs, outputs, samples);
  return 0;
}
