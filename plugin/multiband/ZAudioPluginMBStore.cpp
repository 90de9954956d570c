// The multiband settings in the plug-in state: crossover choice and slope (by option
// text), the dry/wet and side-chain options, the crossover parameters, the analyzer, the
// band layout with the split and band parameters, the frame parameters, every active
// band module's complete state in "band<i>", then the plug-in base's own. Loading also
// reads three older layouts.
#include "plugin/multiband/ZAudioPluginMB.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/core/ZPluginParameterTable.h"

#include <algorithm>
#include <vector>

namespace {

const char* const kTypeTexts[] = {"Analog", "Analog LP", "Linear-phase", "Hybrid", "Level",
                                  "Panorama", "Mid/Side", "Parallel", "Spectrum", "Tonal/Transient",
                                  "Serial", "Reserved 2", "Reserved 3", "Reserved 4"};
const char* const kModeTexts[] = {"6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct",
                                  "48dB/oct",  "72dB/oct",  "96dB/oct", "120dB/oct"};

// A to Z folded; everything else compared as it is.
bool SameIgnoringCase(const ZString& text, const char* option) {
  int32_t i = 0;
  for (; option[i]; ++i) {
    if (i >= text.Length()) return false;
    char16_t a = text[i], b = char16_t(uint8_t(option[i]));
    if (a >= u'a' && a <= u'z') a = char16_t(a - 32);
    if (b >= u'a' && b <= u'z') b = char16_t(b - 32);
    if (a != b) return false;
  }
  return i == text.Length();
}

template <size_t N>
int32_t Lookup(const ZString& text, const char* const (&options)[N]) {
  if (text.IsEmpty()) return -1;
  for (size_t i = 0; i < N; ++i)
    if (SameIgnoringCase(text, options[i])) return int32_t(i);
  return -1;
}

ZString Text(const char* s) { return ZString(s); }

// Present attributes only: reads a bool when the key exists.
bool ReadBool(const ZXMLStoreContext& c, const char* key, bool& value) {
  const ZHashedString hashed(key);
  if (!c.node->HasAttribute(hashed)) return false;
  value = c.node->GetCachedAttribute().GetBool();
  return true;
}

void WriteBool(const ZXMLStoreContext& c, const char* key, bool value) {
  ZVariant v;
  v.SetBool(value);
  c.node->SetAttribute(ZHashedString(key), v);
}

void StoreFlag(const ZXMLStoreContext& c, const char* key, bool& field, bool fallback) {
  c.Store(ZHashedString(key), field, fallback);
}

void StoreFlag(const ZXMLStoreContext& c, const char* key, uint8_t& field, bool fallback) {
  bool value = field != 0;
  c.Store(ZHashedString(key), value, fallback);
  field = value ? 1 : 0;
}

} // namespace

void ZAudioPluginMB::StoreHostedModule(ZAudioPlugin& module, const ZXMLStoreContext& context) {
  // The module's state store reports and undoes its own failed load; the whole load
  // fails with it.
  if (!module.StoreLockAsState(context))
    throw ZException(Text("ZAudioPluginMB::Store"), Text("A band module's settings could not be stored."));
}

void ZAudioPluginMB::Store(const ZXMLStoreContext& context) {
  try {
    StoreMultiband(context);
  } catch (const ZException&) {
    throw;
  } catch (...) {
    // Anything else becomes the framework's failure, so the state store restores.
    throw ZException(Format(Text("SYSTEM EXCEPTION! {0}")).Arg(Text("ZAudioPluginMB::Store")));
  }
}

void ZAudioPluginMB::StoreMultiband(const ZXMLStoreContext& c) {
  const bool saving = c.IsSaving();
  ZXMLNode& node = *c.node;

  // The load warnings this store (and the band modules in it) may leave start empty.
  ZSharedProcessingContext& shared = GetSharedContext();
  shared.loadingMessages = ZString();
  shared.loadingMessagesTitle = ZString();

  // The slope and the type by option text.
  if (saving) {
    const int32_t mode = std::clamp(crossoverAnalogMode.Value().Get(), 0, kAnalogModes - 1);
    const int32_t type = std::clamp(crossoverType.Value().Get(), 0, kCrossoverTypes - 1);
    ZString modeText = Text(kModeTexts[mode]), typeText = Text(kTypeTexts[type]);
    c.Store(ZHashedString("CrossoverMode"), modeText, ZString());
    c.Store(ZHashedString("CrossoverType"), typeText, ZString());
  } else {
    ZString text;
    node.GetAttributeString(text, ZHashedString("CrossoverMode"), ZString());
    const int32_t mode = Lookup(text, kModeTexts);
    crossoverAnalogMode.Value().GetStorage().Set(mode >= 0 ? mode : 3);
    const ZHashedString typeKey("CrossoverType");
    if (node.HasAttribute(typeKey)) {
      node.GetAttributeString(text, typeKey, ZString());
      // The oldest name of "Parallel", converted here; the element stays as it was.
      const int32_t type = text == Text("Disabled") ? int32_t(kParallel) : Lookup(text, kTypeTexts);
      crossoverType.Value().Set(type > 0 ? type : 0);
    } else {
      // Before the type had a name: four switches.
      bool linear = false, fixedQ = false, disabled = false, level = false;
      ReadBool(c, "LinearPhaseCrossover", linear);
      ReadBool(c, "LinearPhaseCrossoverFixedQ", fixedQ);
      ReadBool(c, "CrossoverDisabled", disabled);
      ReadBool(c, "CrossoverLevel", level);
      const int32_t type = disabled ? kParallel : level ? kLevel : linear && fixedQ ? kHybrid : linear ? kLinearPhase : kAnalog;
      crossoverType.Value().Set(type);
    }
  }

  StoreFlag(c, "DryWetAffectsInputGain", dryWetAffectsInputGain, false);
  StoreFlag(c, "DryWetAffectsInputPan", dryWetAffectsInputPan, true);
  StoreFlag(c, "MBDryWetAffectsInputGain", mbDryWetAffectsInputGain, HasOption(kStoreMBDryWetInput));
  StoreFlag(c, "MBDryWetAffectsOutputGain", mbDryWetAffectsOutputGain, HasOption(kStoreMBDryWetOutput));
  StoreFlag(c, "FilterSideChain", filterSideChain, true);
  StoreFlag(c, "CollapsedBandEditor", collapsedBandEditor_, false);
  StoreFlag(c, "CollapsedMultiBandMeters", collapsedMeters_, true);

  for (ZValueParameter* p : {static_cast<ZValueParameter*>(&crossoverLevelSlope),
                             static_cast<ZValueParameter*>(&crossoverLevelValue),
                             static_cast<ZValueParameter*>(&crossoverSpectralResolution),
                             static_cast<ZValueParameter*>(&crossoverTone),
                             static_cast<ZValueParameter*>(&crossoverSmoothing),
                             static_cast<ZValueParameter*>(&crossoverTransientResolution),
                             static_cast<ZValueParameter*>(&crossoverTransientRelease)})
    p->ZValueParameter::Store(c);

  const ZString analyzerName("CrossoverAnalyzer2");
  if (saving) {
    ZXMLStoreContext child = c.ForChild(node.GetOrAddSubItem(analyzerName));
    crossoverAnalyzer_->Store(child);
  } else if (ZXMLNode* child = node.HasSubItem(analyzerName) ? node.FindSubItem(analyzerName) : nullptr) {
    ZXMLStoreContext sub = c.ForChild(child);
    crossoverAnalyzer_->Store(sub);
  }

  if (!HasOption(kFixedBands)) {
    if (saving) WriteBool(c, "Link", linkBands);
    else ReadBool(c, "Link", linkBands);
    StoreBandCount(c);
  }

  if (HasOption(kDryWetPresent)) {
    dryWet.ZValueParameter::Store(c);
    StoreFlag(c, "DryWet0", dryWet0, false);
    StoreFlag(c, "DryWet100", dryWet100, false);
    if (HasOption(kSeparateDry)) {
      dryWet2.ZValueParameter::Store(c);
      StoreFlag(c, "DryWet20", dryWet20, false);
      StoreFlag(c, "DryWet2100", dryWet2100, false);
    }
  }
  if (HasOption(kInputGainPresent)) inputGain.ZValueParameter::Store(c);
  if (HasOption(kOutputGainPresent)) outputGain.ZValueParameter::Store(c);
  if (HasOption(kTempGainPresent)) tempGain.ZValueParameter::Store(c);
  if (HasOption(kMasterEnabledStored)) StoreFlag(c, "MasterEnabled", masterEnabled, true);

  // Every active band module's complete state in a child of its own.
  if (!saving && !node.HasSubItem(ZString("band0"))) {
    // The single-band layout: the module's settings are the element itself.
    SetBandCount(1);
    if (GetBandPluginCount() > 0) StoreHostedModule(*bandPlugins_[0], c);
  } else {
    const int32_t bands = std::min(bandCount_, GetBandPluginCount());
    for (int32_t i = 0; i < bands; ++i) {
      ZString name("band");
      name.Append(ZString::Int(i));
      StoreHostedModule(*bandPlugins_[size_t(i)], c.ForChild(node.GetOrAddSubItem(name)));
    }
  }

  // The table lists the band modules' parameters too: they went with their modules, and
  // under the base's keys the bands would overwrite one another.
  std::vector<ZParameterBase*> lifted;
  for (auto& band : bandPlugins_) {
    ZPluginParameterTable& table = band->ParameterTable();
    for (int32_t i = 0; i < table.Count(); ++i) {
      ZParameterBase* p = table.ParameterAt(i);
      if (p && p->HasFlag(ZParameterBase::kStored)) {
        p->SetFlag(ZParameterBase::kStored, false);
        lifted.push_back(p);
      }
    }
  }
  struct Restore {
    std::vector<ZParameterBase*>& list;
    ~Restore() {
      for (ZParameterBase* p : list) p->SetFlag(ZParameterBase::kStored, true);
    }
  } restore{lifted};
  ZAudioPlugin::Store(c);
}

void ZAudioPluginMB::StoreBandCount(const ZXMLStoreContext& c) {
  const ZHashedString key("BandCount");
  if (c.IsSaving()) {
    if (bandCount_ != 1) {
      ZVariant v;
      v.SetInt32(bandCount_);
      c.node->SetAttribute(key, v);
    }
  } else {
    int32_t n = 1;
    if (c.node->HasAttribute(key)) n = c.node->GetCachedAttribute().GetInt32();
    n = std::min(n, GetBandPluginCount());
    bandCount_ = n >= 2 ? n : 1;
  }
  for (int32_t i = 0; i + 1 < bandCount_ && i < GetSplitCount(); ++i) BandLimit(i).ZValueParameter::Store(c);
  for (int32_t i = 0; i < bandCount_ && i < int32_t(bandGains_.size()); ++i) {
    BandGain(i).ZValueParameter::Store(c);
    BandPan(i).ZValueParameter::Store(c);
    for (ZParameterSwitch* s : {&BandMute(i), &BandBypass(i)}) s->StoreValue(c, ZString(s->GetId()), s->GetDefault());
  }
}
