// Value texts of 45 multiparameters in mixed value modes (percentages, signed, bank names
// with shares, interpolated numeric banks, bank numbers, expressions, the first target's
// text) against FormatPercent of the same values.
#include "library/core/string/ZValueTexts.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <benchmark/benchmark.h>

namespace {

// Keep this a multiple of nine, or the kinds of text in Configure no longer weigh equally.
constexpr int kMultis = 45;
constexpr int kValues = 16;

class Macros : public ZAudioPlugin {
public:
  Macros() : ZAudioPlugin(ZString("Macros")) { SetMultiparameterCount(kMultis); }
  ~Macros() override { DestroyParameters(); }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    target.Init(this, ZString("T0"), ZString(), ZString());
  }
  ZParameterNumber target{ZParameterNumber::PlainValue{}};
};

void SetBanks(ZMultiParameter& m, std::initializer_list<const char*> names) {
  m.Mode = ZMultiParameter::kBanks;
  // The count goes first: the loop below writes BankNames by index and does not grow it.
  m.SetBankCount(int32_t(names.size()));
  int32_t i = 0;
  for (const char* name : names) m.BankNames[size_t(i++)] = ZString(name);
}

// Nine kinds of texts, five multiparameters each.
void Configure(Macros& plugin) {
  for (int i = 0; i < kMultis; ++i) {
    ZMultiParameter& m = *plugin.GetMultiParameter(i);
    switch (i % 9) {
      case 0: break;
      case 1: m.ValueMode = ZMultiParameter::kValuePercentsSigned; break;
      case 2:
        SetBanks(m, {"Dark", "Mid", "Bright", "Glass"});
        m.ValueMode = ZMultiParameter::kValueByBankNamesWithPercents;
        break;
      case 3:
        SetBanks(m, {"100 Hz", "1000 Hz", "10000 Hz"});
        m.ValueMode = ZMultiParameter::kValueByBankNameInterpolatedLog;
        break;
      case 4:
        SetBanks(m, {"-12 dB", "+0 dB", "+12 dB"});
        m.ValueMode = ZMultiParameter::kValueByBankNameInterpolated;
        break;
      case 5:
        SetBanks(m, {"Room", "Hall", "Plate", "Spring", "Tape"});
        m.ValueMode = ZMultiParameter::kValueByBankNumberAndName;
        break;
      case 6:
        SetBanks(m, {"Room", "Hall", "Plate"});
        m.ValueMode = ZMultiParameter::kValueByBankName;
        break;
      case 7:
        m.ValueMode = ZMultiParameter::kValueExpression;
        m.VMExpression = ZString("{x*100;1} %");
        break;
      case 8:
        m.ValueMode = ZMultiParameter::kValueByFirstParameter;
        // The link refers to T0, the plugin's own target, so the plugin is prepared before
        // Configure runs.
        m.AddLink(ZString("T0"));
        break;
    }
  }
}

// The offset keeps values off the ends and off exact bank positions: they run from about 0.023 to
// 0.961. With four banks the position is (3k + 1.11) / 16, never close enough to a whole number to
// collapse, so the text with shares is built with both names each time.
double ValueAt(int k) { return (k + 0.37) / kValues; }

void BM_MultiParameterValueTexts(benchmark::State& state) {
  Macros plugin;
  plugin.PrepareParameters();
  Configure(plugin);
  // Setup stays outside the timed loop, except that each expression object is created by the first
  // GetValueText that needs it.
  for (auto _ : state) {
    for (int k = 0; k < kValues; ++k) {
      // Running over the multiparameters inside each value changes the kind of text from one call
      // to the next.
      for (int i = 0; i < kMultis; ++i) {
        ZString text = plugin.GetMultiParameter(i)->GetValueText(ValueAt(k));
        benchmark::DoNotOptimize(text);
      }
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMultis * kValues);
}
BENCHMARK(BM_MultiParameterValueTexts);

// Baseline with the same values and the same 45 * 16 = 720 texts per iteration, so the two item
// rates compare directly, text for text.
void BM_FormatPercentTexts(benchmark::State& state) {
  for (auto _ : state) {
    for (int k = 0; k < kValues; ++k) {
      for (int i = 0; i < kMultis; ++i) {
        ZString text = FormatPercent(ValueAt(k));
        benchmark::DoNotOptimize(text);
      }
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMultis * kValues);
}
BENCHMARK(BM_FormatPercentTexts);

} // namespace
