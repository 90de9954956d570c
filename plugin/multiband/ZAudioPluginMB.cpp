// Construction, parameters, the host table, band activity and band linking of the
// multiband base. The crossover and latency compensation are in ZAudioPluginMBCrossover.cpp.
#include "plugin/multiband/ZAudioPluginMB.h"
#include "plugin/multiband/ZMultibandCrossover.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kTypeNames[] = {"Analog", "Analog LP", "Linear-phase",    "Hybrid", "Level",
                                       "Panorama", "Mid/Side", "Parallel",      "Spectrum", "Tonal/Transient",
                                       "Serial", "Reserved 2", "Reserved 3",    "Reserved 4"};
const char* const kModeNames[] = {"6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct",
                                    "48dB/oct",  "72dB/oct",  "96dB/oct", "120dB/oct"};

const char kInputGainHelp[] =
    "<name>Input gain</name> defines the power modification applied to the incoming signal, before it is split "
    "into bands.";
const char kOutputGainHelp[] =
    "<name>Output gain</name> defines the power modification applied to the output signal, right after it is "
    "summed from the bands.";
const char kTempGainHelp[] =
    "<name>Temp gain</name> defines a temporary power modification applied to the input signal and then reversed "
    "on the output. You can achieve the same effect by setting <reference>Input gain</reference> to a value "
    "<value>G</value> and <reference>Output gain</reference> to value <value>-G</value>.";

// Default split frequencies (Hz) by band count, 2 to 6 bands.
const double kDefaultSplits[5][5] = {
    {1000}, {200, 2000}, {200, 1000, 5000}, {100, 500, 2000, 8000}, {100, 300, 1000, 3000, 8000}};

// The number is appended directly, so the text brings its own space: "Band gain " and 1 give "Band
// gain 1".
ZString Numbered(const char* text, int32_t n) {
  ZString s(text);
  s.Append(ZString::Int(n));
  return s;
}

// "Band " (any case), then an optional '-' and decimal digits; true with the number when
// the name starts that way.
template <class Text>
bool ParseBandNumber(const Text& name, int32_t length, int64_t& number) {
  static const char kPrefix[] = "band ";
  // The prefix is five characters long, so a shorter name cannot match and must not be indexed
  // that far.
  if (length < 5) return false;
  for (int32_t i = 0; i < 5; ++i) {
    uint32_t c = uint32_t(name[i]);
    // Folds ASCII capitals only, to match the lower-case prefix.
    if (c >= 'A' && c <= 'Z') c += 32;
    if (c != uint32_t(kPrefix[i])) return false;
  }
  int32_t i = 5;
  bool negative = false;
  if (i < length && name[i] == '-') {
    negative = true;
    ++i;
  }
  int64_t n = 0;
  // Saturates at INT32_MAX at each step, so any number of digits is accepted and the result fits
  // an int32_t with either sign.
  for (; i < length && name[i] >= '0' && name[i] <= '9'; ++i) n = std::min<int64_t>(n * 10 + (name[i] - '0'), INT32_MAX);
  // Without digits the number is 0 and the name still counts as matched: "Band 3 Gain" gives 3,
  // "Band gain 1" gives 0.
  number = negative ? -n : n;
  return true;
}

bool ParseBandNumber(const ZString& name, int64_t& number) { return ParseBandNumber(name, name.Length(), number); }

} // namespace

ZAudioPluginMB::ZAudioPluginMB(const ZString& id) : ZAudioPlugin(id), crossover_(std::make_unique<ZMultibandCrossover>()),
      crossoverAnalyzer_(std::make_unique<ZSpectrumAnalyzer>()) {
  compensationRequest_.Subscribe(this, &ZAudioPluginMB::OnCompensationRequest);
}

ZAudioPluginMB::~ZAudioPluginMB() {
  // Any failure while tearing down is reported, never thrown out of a destructor.
  try {
    // The teardown order is spelled out here instead of being left to member order: this call runs
    // while the master and band plug-ins still exist.
    ClearParameters();
    masterPlugin_.reset();
    bandPlugins_.clear();
    dryDelays_.Truncate(0);
    bandDelays_.Truncate(0);
    bandDefaults_.Clear();
    crossover_.reset();
    crossoverAnalyzer_.reset();
    // Runs before the vectors below free the band parameters, which were initialized with this
    // plug-in as their owner.
    ClearParameterList();
    bandMasks_.clear();
    splitParameters_.clear();
    bandBypasses_.clear();
    bandMutes_.clear();
    bandPans_.clear();
    bandGains_.clear();
  } catch (...) {
    ZReportSystemException("ZAudioPluginMB::~ZAudioPluginMB");
  }
}

// Takes ownership; a null band is ignored. Bands have to be added before SetupParameters, which
// creates one set of band parameters for each plug-in present at that time.
void ZAudioPluginMB::AddBandPlugin(std::unique_ptr<ZAudioPlugin> band) {
  if (!band) return;
  // The size before the insertion is the zero-based index of the new band.
  band->SetBandIndex(int32_t(bandPlugins_.size()));
  bandPlugins_.push_back(std::move(band));
}

void ZAudioPluginMB::SetBandCount(int32_t count) {
  // The inner max keeps the upper bound at 1 or more, so the clamp stays valid with no band
  // plug-ins and the count is then 1.
  bandCount_ = std::clamp(count, 1, std::max(1, GetBandPluginCount()));
}

// ---- Parameters ---------------------------------------------------------------------

void ZAudioPluginMB::SetupParameters() {
  // The steps below depend on their order: the parameters must exist before ResetBands or the
  // limit loop writes to them, and before their stored flags are cleared at the end.
  ZAudioPlugin::SetupParameters();
  const bool nested = GetParent() != nullptr;
  if (nested) options_ &= uint16_t(~kOption12);
  DefineGlobalParameters();
  DefineBandParameters();

  const int32_t bands = GetBandPluginCount();
  if (!HasOption(kFixedBands)) {
    bandCount_ = std::max(1, std::min(defaultBandCount_, std::max(1, bands)));
    // Defaults are not loaded here because the snapshot of the first band is only taken further
    // down.
    ResetBands(bandCount_, false);
  } else {
    bandCount_ = std::max(1, bands);
    // Limits hold log10 of a frequency, so this spaces them evenly over three decades: with 3
    // bands they sit 1.0 and 2.0 above the minimum, a factor of 10 and 100.
    for (int32_t k = 1; k < bands; ++k)
      BandLimit(k - 1).Value().Set(ZParameterCrossoverLimit::kMinimum + 3.0 * k / bands);
  }

  SetHostingFlag(kHostImportsParameters, true);
  for (int32_t i = 0; i < bands; ++i) AttachModule(*bandPlugins_[size_t(i)], false);
  if (masterPlugin_) AttachModule(*masterPlugin_, false);
  if (bands > 0) {
    ZAudioPlugin& first = *bandPlugins_[0];
    // The input count only grows here: it becomes the first band's count if that is higher.
    SetInputCount(std::max(GetInputCount(), first.GetInputCount()));
    bandDefaults_.Clear();
    // Saves the state of the first band as the defaults for every band; ResetBands loads it back
    // into each band it resets.
    first.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &bandDefaults_});
  }
  // Every mask starts with all bits set, and one entry exists even without bands.
  bandMasks_.assign(size_t(std::max(bands, 1)), -1);
  // The multiband settings store these under their own keys (and only the active bands'):
  // the base's generic store leaves them alone.
  for (ZParameterBase* p : std::initializer_list<ZParameterBase*>{
           &dryWet, &dryWet2, &inputGain, &outputGain, &tempGain, &crossoverLevelSlope, &crossoverLevelValue,
           &crossoverTone, &crossoverSmoothing, &crossoverTransientRelease, &crossoverTransientResolution,
           &crossoverSpectralResolution})
    p->SetFlag(ZParameterBase::kStored, false);
  // There is one limit fewer than there are bands, so the limits need a loop apart from the
  // per-band parameters.
  for (auto& limit : splitParameters_) limit->SetFlag(ZParameterBase::kStored, false);
  for (size_t i = 0; i < bandGains_.size(); ++i)
    for (ZParameterBase* p : std::initializer_list<ZParameterBase*>{bandGains_[i].get(), bandPans_[i].get(),
                                                                   bandMutes_[i].get(), bandBypasses_[i].get()})
      p->SetFlag(ZParameterBase::kStored, false);

  // Keep bits 0, 3, 6 and 7, add 2 and 5, and 1 with a side-chain bus.
  analyzer_.options = uint8_t((analyzer_.options & 0xC9) | 0x24 | (GetInputCount() >= 2 ? 0x02 : 0));
  // Depends on the input count, which may just have been raised to that of the first band.
  analyzer_.inputMode = GetInputCount() >= 2 ? 3 : 2;
  analyzer_.floor = 3.8146987311193927e-07;
}

// Initializes the parameters shared by all bands. The first five depend on option bits, and
// CreateParameters checks the same bits before listing them, so a new optional parameter needs
// both places changed.
void ZAudioPluginMB::DefineGlobalParameters() {
  const bool nested = GetParent() != nullptr;
  if (HasOption(kDryWetPresent)) {
    dryWet.Value().SetDefault(1.0);
    dryWet.Value().Set(1.0);
    // Only the visible name depends on the separate dry control; the identifier stays "DryWet" in
    // both cases.
    dryWet.Init(this, ZString(HasOption(kSeparateDry) ? "Wet" : "Dry/Wet"), ZString("DryWet"), ZString());
  }
  if (HasOption(kSeparateDry)) {
    // A nested instance starts with no dry signal, a top-level one with full dry level.
    const double dry = nested ? 0.0 : 1.0;
    dryWet2.Value().SetDefault(dry);
    dryWet2.Value().Set(dry);
    dryWet2.Init(this, ZString("Dry"), ZString("DryWet2"), ZString());
  }
  if (HasOption(kInputGainPresent)) {
    inputGain.Init(this, ZString("Input gain"), ZString("InputGain"), ZString(kInputGainHelp));
    inputGain.SetShortName(ZString("Input"));
  }
  if (HasOption(kOutputGainPresent)) {
    outputGain.Init(this, ZString("Output gain"), ZString("OutputGain"), ZString(kOutputGainHelp));
    outputGain.SetShortName(ZString("Output"));
  }
  if (HasOption(kTempGainPresent))
    tempGain.Init(this, ZString("Temporary gain"), ZString("TempGain"), ZString(kTempGainHelp));

  // Type and mode are stored by the multiband store under keys of their own ("~").
  crossoverType.Value().SetOptions(kTypeNames, kCrossoverTypes);
  crossoverType.Init(this, ZString("Crossover type"), ZString("~"), ZString(), kAnalog);
  // Type and mode share one handler on the deferred event, since both rebuild the crossover and
  // then update the latency.
  crossoverType.DeferredChangeEvent().Subscribe(this, &ZAudioPluginMB::OnCrossoverTypeChanged);
  crossoverAnalogMode.Value().SetOptions(kModeNames, kAnalogModes);
  crossoverAnalogMode.Init(this, ZString("Crossover analog mode"), ZString("~"), ZString(), 3);
  crossoverAnalogMode.DeferredChangeEvent().Subscribe(this, &ZAudioPluginMB::OnCrossoverTypeChanged);

  crossoverLevelSlope.Value().SetDefault(0.5);
  crossoverLevelSlope.Value().Set(0.5);
  crossoverLevelSlope.Init(this, ZString("Level crossover slope"), ZString("CrossoverLevelSlope"), ZString());
  crossoverLevelSlope.SetShortName(ZString("Level slope"));
  crossoverLevelSlope.ImmediateChangeEvent().Subscribe(this, &ZAudioPluginMB::OnLevelSlopeChanged);
  crossoverLevelValue.Init(this, ZString("Level crossover value"), ZString("CrossoverLevelValue"), ZString());
  crossoverLevelValue.SetShortName(ZString("Level"));

  // One row per crossover setting, so that range, default, names and flags are applied by the same
  // loop.
  struct Setting {
    ZValueParameter* parameter;
    double minimum, maximum, initial;
    const char *id, *name, *shortName;
  };
  const Setting settings[] = {
      {&crossoverTone, -12.0, 12.0, 0.0, "CSSlope", "Crossover tone", "Tone"},
      {&crossoverSmoothing, 0.0, 1.0, 0.0, "CSSmoothing", "Crossover smoothing", "Smoothing"},
      {&crossoverTransientRelease, 0.0, 1.0, 0.05, "CSTransientRelease", "Crossover transient release",
       "Transient release"},
      {&crossoverTransientResolution, 0.0, 0.2, 0.05, "CSTransientResolution", "Crossover transient resolution",
       "Transient resolution"},
      {&crossoverSpectralResolution, 0.0, 1.0, 0.5, "CSSpectralResolution", "Crossover spectral resolution",
       "Spectral resolution"},
  };
  for (const Setting& s : settings) {
    // The cast relies on every parameter in the table holding a ZValue; a row with another value
    // type would break it.
    ZValue& value = *static_cast<ZValue*>(s.parameter->GetValue());
    value.SetRange(s.minimum, s.maximum);
    value.SetDefault(s.initial);
    value.Set(s.initial);
    s.parameter->Init(this, ZString(s.name), ZString(s.id), ZString());
    s.parameter->SetShortName(ZString(s.shortName));
    // An edit applies at once and is not automation.
    s.parameter->SetFlag(ZParameterBase::kImmediate, true);
    // The spectral resolution has its own handler because, besides marking the crossover for an
    // update, it requests a latency update.
    if (s.parameter == &crossoverSpectralResolution)
      s.parameter->ImmediateChangeEvent().Subscribe(this, &ZAudioPluginMB::OnSpectralResolutionChanged);
    else
      s.parameter->ImmediateChangeEvent().Subscribe(this, &ZAudioPluginMB::OnCrossoverSettingChanged);
  }
}

// Creates gain, panorama, mute and bypass for each band plug-in. The four vectors grow together,
// so one index addresses the same band in all of them.
void ZAudioPluginMB::DefineBandParameters() {
  const int32_t bands = GetBandPluginCount();
  for (int32_t i = 0; i < bands; ++i) {
    auto gain = std::make_unique<ZParameterGain>();
    // Visible names count from 1 and identifiers from 0: the first band has "Band gain 1" with the
    // identifier "Gain0".
    gain->Init(this, Numbered("Band gain ", i + 1), Numbered("Gain", i), ZString());
    auto pan = std::make_unique<ZParameterPanorama>();
    pan->Init(this, Numbered("Band panorama ", i + 1), Numbered("Pan", i), ZString());
    auto mute = std::make_unique<ZParameterSwitch>();
    mute->Init(this, Numbered("Band mute ", i + 1), Numbered("Mute", i), ZString(), false, 0, false);
    auto bypass = std::make_unique<ZParameterSwitch>();
    bypass->Init(this, Numbered("Band bypass ", i + 1), Numbered("Bypass", i), ZString(), false, 0, false);
    // The bypass still gets a row in the parameter table but is not published to the host.
    bypass->SetFlag(ZParameterBase::kHostExposed, false);
    bandGains_.push_back(std::move(gain));
    bandPans_.push_back(std::move(pan));
    bandMutes_.push_back(std::move(mute));
    bandBypasses_.push_back(std::move(bypass));
  }
  // Limit j separates band j from band j + 1, so a single band has none.
  for (int32_t j = 0; j + 1 < bands; ++j) {
    auto limit = std::make_unique<ZParameterCrossoverLimit>();
    limit->Init(this, Numbered("Band limit ", j + 1), Numbered("Limit", j), ZString());
    limit->ImmediateChangeEvent().Subscribe(this, &ZAudioPluginMB::OnCrossoverSettingChanged);
    // Fixed bands publish no limits.
    limit->SetFlag(ZParameterBase::kHostExposed, !HasOption(kFixedBands));
    splitParameters_.push_back(std::move(limit));
  }
}

// Puts the first `count` bands back to their initial state and makes that the active count. Bands
// above the count keep their settings.
void ZAudioPluginMB::ResetBands(int32_t count, bool loadDefaults) {
  count = std::clamp(count, 1, std::max(1, GetBandPluginCount()));
  // Row count - 2 holds count - 1 frequencies: 3 bands use 200 and 2000 Hz, stored as about 2.301
  // and 3.301. With one band, or more than kMaxBands, the limits stay as they are.
  if (count >= 2 && count <= kMaxBands) {
    for (int32_t j = 0; j + 1 < count && j < GetSplitCount(); ++j)
      BandLimit(j).Value().Set(std::log10(kDefaultSplits[count - 2][j]));
  }
  for (int32_t i = 0; i < count && i < int32_t(bandGains_.size()); ++i) {
    BandGain(i).Value().Set(0.0);
    BandPan(i).Value().Set(0.0);
    BandMute(i).SetOn(false);
    BandBypass(i).SetOn(false);
    // An empty snapshot is skipped, so a band keeps its plug-in settings when no defaults have
    // been saved.
    if (loadDefaults && bandDefaults_.GetAttributeCount() + bandDefaults_.GetChildCount() > 0)
      bandPlugins_[size_t(i)]->Store(ZXMLStoreContext{0, &bandDefaults_});
  }
  bandCount_ = count;
}

// ---- Host table ---------------------------------------------------------------------

bool ZAudioPluginMB::BandPanoramasFirst() const { return !HasState(kModule) || IsACMZero(); }

// The order of these calls decides the row indices, so moving a group shifts every row after it.
void ZAudioPluginMB::AddBandRows() {
  const ZString none;
  for (auto& gain : bandGains_) AddParameter(gain.get(), none);
  for (auto& limit : splitParameters_) AddParameter(limit.get(), none);
  if (BandPanoramasFirst()) AddBandPanoramas();
  // Mute and bypass alternate band by band, unlike the gains and limits, which are listed as whole
  // groups.
  for (size_t i = 0; i < bandMutes_.size(); ++i) {
    AddParameter(bandMutes_[i].get(), none);
    AddParameter(bandBypasses_[i].get(), none);
  }
}

// Called either from AddBandRows or at the end of CreateParameters, depending on
// BandPanoramasFirst.
void ZAudioPluginMB::AddBandPanoramas() {
  for (auto& pan : bandPans_) AddParameter(pan.get(), ZString());
}

// Copies the rows of one band plug-in into this table under names such as "Band 2 Gain". The
// number in that prefix is what IsParameterActive and the band linking later read back.
void ZAudioPluginMB::AddBandPluginParameters(int32_t band) {
  ZAudioPlugin& plugin = *bandPlugins_[size_t(band)];
  // The band's table has to be initialized before its entries are walked below.
  plugin.InitializeParameters(true);
  ZString prefix("Band ");
  prefix.Append(ZString::Int(band + 1));
  prefix.Append(" ");
  // Host before module, as for every hosted table.
  ZScopedLock hold(TableLock());
  ZScopedLock other(plugin.TableLock());
  ZPluginParameterTable& entries = plugin.ParameterTable();
  for (int32_t i = 0; i < entries.Count(); ++i) {
    ParameterEntry& entry = *entries.EntryAt(i);
    ZString name = prefix;
    ZString own;
    own.AssignAnsi(entry.GetName());
    name.Append(own);
    // The row refers to the band plug-in's own parameter object, not to a copy, so a change
    // through this table reaches the band directly.
    ParameterTable().Append(entry.GetParameter(), name, true);
  }
}

// Builds the table in a fixed sequence: global parameters, band rows, master plug-in, band
// plug-ins, then the base's rows. Fixed bands leave out the band rows and the band plug-ins'
// parameters.
void ZAudioPluginMB::CreateParameters() {
  const ZString none;
  ZParameterBase* globals[] = {&dryWet,        &dryWet2,         &inputGain,           &outputGain,
                               &tempGain,      &crossoverType,   &crossoverAnalogMode, &crossoverLevelSlope,
                               &crossoverLevelValue, &crossoverTone, &crossoverSmoothing, &crossoverTransientRelease,
                               &crossoverTransientResolution, &crossoverSpectralResolution};
  // Runs parallel to the first five entries of globals; those after them have no option bit and
  // are always added.
  const uint16_t presence[] = {kDryWetPresent, kSeparateDry, kInputGainPresent, kOutputGainPresent, kTempGainPresent};
  for (size_t i = 0; i < std::size(globals); ++i) {
    if (i < std::size(presence) && !HasOption(presence[i])) continue;
    AddParameter(globals[i], none);
  }
  const bool fixed = HasOption(kFixedBands);
  if (!fixed) AddBandRows();
  if (masterPlugin_) {
    ZScopedLock other(masterPlugin_->TableLock());
    ZPluginParameterTable& entries = masterPlugin_->ParameterTable();
    for (int32_t i = 0; i < entries.Count(); ++i) {
      // The master's rows carry masterPrefix_ in place of a band prefix.
      ZString name = masterPrefix_;
      ZString own;
      own.AssignAnsi(entries.EntryAt(i)->GetName());
      name.Append(own);
      ParameterTable().Append(entries.EntryAt(i)->GetParameter(), name, true);
    }
  }
  if (!fixed)
    for (int32_t b = 0; b < GetBandPluginCount(); ++b) AddBandPluginParameters(b);

  // The base table's own: parameters a derived class registered, providers, options.
  // This layer's parameters are listed above; they sit out the base's listing.
  std::vector<ZParameterBase*> mine(std::begin(globals), std::end(globals));
  for (auto& x : bandGains_) mine.push_back(x.get());
  for (auto& x : bandPans_) mine.push_back(x.get());
  for (auto& x : bandMutes_) mine.push_back(x.get());
  for (auto& x : bandBypasses_) mine.push_back(x.get());
  for (auto& x : splitParameters_) mine.push_back(x.get());
  std::vector<uint32_t> flags;
  // The complete flags are saved, not just the one bit, so a parameter that already had
  // kNotTableItem set keeps it afterwards.
  for (ZParameterBase* p : mine) {
    flags.push_back(p->GetFlags());
    p->SetFlag(ZParameterBase::kNotTableItem, true);
  }
  // Restoring in a destructor puts the flags back even if the base call throws. It also undoes any
  // other flag change made to these parameters in the meantime.
  struct Restore {
    std::vector<ZParameterBase*>& parameters;
    std::vector<uint32_t>& flags;
    ~Restore() {
      for (size_t i = 0; i < parameters.size(); ++i) parameters[i]->SetFlags(flags[i]);
    }
  } restore{mine, flags};
  ZAudioPlugin::CreateParameters();
  if (!fixed && !BandPanoramasFirst()) AddBandPanoramas();
}

// Caches the band number of every row so that IsParameterActive need not read names. Element 0
// holds the row count and element i + 1 the number for row i, or kNoBand.
void ZAudioPluginMB::UpdateBandNumbers() {
  const int32_t count = GetParameterCount();
  auto table = std::make_unique<int32_t[]>(size_t(count) + 1);
  table[0] = count;
  for (int32_t i = 0; i < count; ++i) {
    char head[24];
    const int32_t length = CopyParameterName(i, head, int32_t(sizeof head));
    int64_t number = 0;
    table[size_t(i) + 1] = length >= 0 && ParseBandNumber(head, length, number) ? int32_t(number) : kNoBand;
  }
  // The release store pairs with the acquire load in IsParameterActive, so a reader that sees the
  // pointer also sees the filled table.
  bandNumbers_.store(table.get(), std::memory_order_release);
  // Earlier tables are kept, because another thread may still be reading one through a pointer it
  // loaded before.
  bandNumberTables_.push_back(std::move(table));
}

void ZAudioPluginMB::ResetModulators() {
  ZAudioPlugin::ResetModulators();
  // Runs after the base, so the numbers reflect the table as the base leaves it.
  UpdateBandNumbers();
}

// A row is inactive when its name carries a band number above the active count: with 3 bands,
// "Band 5 Gain" is inactive. Names without a band prefix are active.
bool ZAudioPluginMB::IsParameterActive(int32_t index) {
  const int32_t* numbers = bandNumbers_.load(std::memory_order_acquire);
  // The cached table is used only if its row count still matches; this also keeps the index within
  // the array.
  if (numbers && index >= 0 && index < numbers[0] && numbers[0] == GetParameterCount()) {
    const int32_t number = numbers[index + 1];
    return number == kNoBand || number <= bandCount_;
  }
  // The table changed since: read the name. Digits beyond the copy cannot change the
  // answer (the number is already above any band count).
  char head[24];
  const int32_t length = CopyParameterName(index, head, int32_t(sizeof head));
  int64_t number = 0;
  // A name that cannot be copied counts as active, like one without a band prefix.
  if (length < 0 || !ParseBandNumber(head, length, number)) return true;
  return number <= bandCount_;
}

// ---- Band linking -------------------------------------------------------------------

void ZAudioPluginMB::ParameterValueChanged(int32_t index, double value) {
  // The base handles the change first and unconditionally; the early returns below only skip the
  // linking.
  ZAudioPlugin::ParameterValueChanged(index, value);
  int32_t expected = 0;
  // Setting a linked parameter below can lead back into this method. The guard makes such a nested
  // call stop here, so a change is not passed around between bands endlessly.
  if (!editGuard_.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) return;
  // Releases the guard on every way out, including the early returns and exceptions.
  struct Release {
    std::atomic<int32_t>& guard;
    ~Release() { guard.store(0, std::memory_order_release); }
  } release{editGuard_};

  // Linking is on either permanently or while the active editor reports this key-state bit.
  if (!linkBands && !(IsEditorActive() && (GetEditorKeyState() & 0x20))) return;
  ZString name = GetParameterName(index);
  int64_t number = 0;
  // Position 5 is the character right after "Band "; the length check protects that access.
  if (!ParseBandNumber(name, number) || name.Length() < 6 || name[5] < u'1') return;
  const int32_t band = int32_t(name[5] - u'1');
  // Also drops names with a letter in that place: for "Band gain 1" the 'g' yields 54, far above
  // the band count.
  if (band >= bandCount_) return;
  // The limit of 9 follows from writing the band as a single digit, '1' to '9'.
  for (int32_t k = 0; k < bandCount_ && k < 9; ++k) {
    if (k == band) continue;
    // Rebuilds the name with another digit: with 3 bands, a change of "Band 1 Gain" is applied to
    // "Band 2 Gain" and "Band 3 Gain".
    ZString other = name.Mid(0, 5);
    const char16_t digit = char16_t(u'1' + k);
    other.Append(ZString(&digit, 1));
    other.Append(name.Mid(6, name.Length() - 6));
    const int32_t target = LookupParameterName(other);
    // Bands may hold different plug-ins, so a band without a parameter of that name is skipped.
    if (target < 0) continue;
    ZParameterBase* parameter = ParameterTable().ParameterAt(target);
    if (!parameter) continue;
    // The normalized value is copied, so parameters with different ranges end up at the same
    // relative position.
    parameter->SetValueNormalized(value);
    parameter->Changed(true, false, false);
  }
}

// ---- Lifecycle ----------------------------------------------------------------------

void ZAudioPluginMB::DestroyParameters() {
  // The base goes first because this table has rows that point to parameters of the master and
  // band plug-ins.
  ZAudioPlugin::DestroyParameters();
  if (masterPlugin_) masterPlugin_->DestroyParameters();
  for (auto& band : bandPlugins_) band->DestroyParameters();
}

// Appends this plug-in, then the master, then the bands in index order. Plug-ins hosted inside
// those are not visited here.
void ZAudioPluginMB::AddToList(PluginList& list) {
  list.Append(this);
  if (masterPlugin_) list.Append(masterPlugin_.get());
  for (auto& band : bandPlugins_) list.Append(band.get());
}

// ---- Change handlers ----------------------------------------------------------------

void ZAudioPluginMB::OnCrossoverTypeChanged(const ZParameterEvent&) {
  // The crossover is rebuilt before the latency update, so the update works with the new type or
  // mode.
  ReInitializeCrossover(false, false);
  UpdateLatency();
}

void ZAudioPluginMB::OnLevelSlopeChanged(const ZParameterEvent&) {
  if (crossoverKind_ != kLevel) crossoverDirty_.store(true, std::memory_order_release);
}

void ZAudioPluginMB::OnCrossoverSettingChanged(const ZParameterEvent&) {
  // Only marks the crossover as outdated; no coefficients are computed inside the change event.
  crossoverDirty_.store(true, std::memory_order_release);
}

void ZAudioPluginMB::OnSpectralResolutionChanged(const ZParameterEvent&) {
  crossoverDirty_.store(true, std::memory_order_release);
  // The deferred latency update, a quarter second of samples from now.
  LatencyChangeEvent().ExecuteImmediately(ZPluginRequest{nullptr, this, 1});
}
