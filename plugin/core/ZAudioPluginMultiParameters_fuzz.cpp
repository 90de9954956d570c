// Random "MultiParameters" trees loaded as the multiparameter part of a state into a
// plug-in with 45 multiparameters: huge or negative bank counts, short and long value
// blocks, unknown names and modes, bad colours and numbers. A tree that does not load
// leaves the state exactly as it was; one that loads leaves every multiparameter within
// its limits and saves a state that loads into a second plug-in with the same
// multiparameters and links. (Values may move on a load: an expression may read its own
// target, "p1", and so add to it at every update.)
#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/ZReportSink.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/testing/ZStateChunkFuzz.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <cstdint>
#include <vector>

using zstatefuzz::Check;

namespace {

class Macros : public ZAudioPlugin {
public:
  Macros() : ZAudioPlugin(ZString("Macros")) {
    SetMultiparameterCount(45);
    LowOrderMultiParameterCount = 0x7fffffff;
    RegisterAllMultiParameterParameters = true;
  }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    for (int32_t i = 0; i < 8; ++i) {
      ZString name("T");
      name.Append(ZString::Int(i));
      targets[size_t(i)].Init(this, name, ZString(), ZString());
    }
  }
  std::vector<ZParameterNumber> targets = std::vector<ZParameterNumber>(8);
};

// A plug-in with a few multiparameters in use, so a failed load has something to keep.
Macros& Make() {
  auto* plugin = new Macros;
  plugin->PrepareParameters();
  plugin->SetSampleRate(48000.0);
  plugin->Setup();
  ZMultiParameter& banks = *plugin->GetMultiParameter(3);
  banks.Name = ZString("Banks");
  banks.Mode = ZMultiParameter::kBanks;
  banks.SetBankCount(5);
  banks.AddLink(ZString("T2"));
  ZTargetParameter& link = plugin->GetMultiParameter(0)->AddLink(ZString("T0"));
  link.ParameterExpression = ZString("x*mp4");
  link.ParameterExpressionEnabled = true;
  link.CompileExpression(false);
  return *plugin;
}

// The multiparameter elements of a state and the link count of each.
std::vector<std::pair<ZString, int32_t>> Layout(const std::vector<uint8_t>& chunk) {
  ZMemoryStream in;
  in.Attach(chunk.data(), int32_t(chunk.size()));
  ZXMLNode state;
  state.Load(in);
  std::vector<std::pair<ZString, int32_t>> layout;
  if (const ZXMLNode* multis = state.FindSubItem(ZString("MultiParameters"))) {
    for (const ZXMLNode* m = multis->GetFirstChild(); m; m = m->GetNext()) layout.push_back({m->GetName(), m->GetChildCount()});
  }
  return layout;
}

void CheckLimits(Macros& plugin) {
  for (int32_t i = 0; i < plugin.GetMultiParameterObjectCount(); ++i) {
    ZMultiParameter& m = *plugin.GetMultiParameter(i);
    Check(m.BankCount >= 1 && m.BankCount <= ZMultiParameter::kMaxBanks);
    Check(int32_t(m.BankNames.size()) == m.BankCount && int32_t(m.BankCheckNames.size()) == m.BankCount);
    const double v = m.Value.Value().Get();
    Check(v >= 0.0 && v <= 1.0);
    ZScopedLock hold(m.GetListLock());
    for (int32_t k = 0; k < m.GetLinkCount(); ++k) {
      const ZTargetParameter& link = *m.GetLink(k);
      for (int32_t b = 0; b < ZMultiParameter::kMaxBanks; ++b) Check(link.BankValues[b] >= 0.0 && link.BankValues[b] <= 1.0);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Macros& plugin = Make();
  static Macros& second = Make();
  return FuzzStateSection(plugin, second, "Macrossettings", "MultiParameters", data, size, [](Macros& p) { CheckLimits(p); },
                          [](Macros& s, const std::vector<uint8_t>& after) { return Layout(zstatefuzz::Chunk(s, "Macrossettings")) == Layout(after); });
}
