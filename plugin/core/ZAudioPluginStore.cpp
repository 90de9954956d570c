// ZAudioPlugin's state tree: Store and the option stores.
#include "plugin/core/ZAudioPlugin.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZParameterLock.h"
#include "plugin/core/ZStoreNumberedItems.h"
#include "plugin/modulation/ZLFO.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/parameters/ZParameterBase.h"

#include <algorithm>
#include <atomic>

namespace {

// Indexed by channel mode, so the order must follow the enum. These texts are also what a state
// holds: after a rename, states with the old text load as mode 0.
const char* const kChannelModeNames[ZAudioPlugin::kModeCount] = {
    "Left + Right",      "Left",   "Right",      "Mono",       "Stereo", "Mono + Stereo",
    "Left + Right (neg)", "Left & zero Right", "Right & zero Left", "Mono & zero Stereo",
    "Stereo & zero Mono", "Surround", "Ambisonics"};
// Maps a selector index to its factor, for instance index 8 to 16. The values must ascend, because
// IndexOfFactor stops at the first one that is large enough.
constexpr int32_t kFactors[ZAudioPlugin::kOversamplingChoices] = {1,  2,  3,   4,   5,   6,   7,   8,
                                                                  16, 32, 64, 128, 256, 512, 1024};
// Entry n - 1 is the default of key "MC" n. An assignment equal to its default is left out of a
// saved state, so changing a value here changes what existing states load.
constexpr int32_t kDefaultSources[16] = {1, 2, 11, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135, 135};
// Controller sources: MIDI controllers 0..127, the special sources, "Main 1".."Main 16".
constexpr int32_t kMaxSource = 150;
// A loaded modulation block limit is kept within what a sub-block can be.
constexpr int32_t kMaxLFOBlockLimit = 65536;

// The oversampling index of a stored factor: the next larger factor offered, 1x for
// anything below 2 or above 1024.
int32_t IndexOfFactor(int32_t factor) {
  // The upper bound also ends the search below: some entry is then at least as large as the
  // factor, so the index cannot run past the table.
  if (factor < 2 || factor > kFactors[ZAudioPlugin::kOversamplingChoices - 1]) return 0;
  int32_t index = 0;
  while (kFactors[index] < factor) ++index;
  // A factor of 20 passes 16 and stops at 32, index 9; an exact 16 gives index 8.
  return index;
}

// Case is ignored. An empty or unknown name gives mode 0, so the result is a valid index into
// kChannelModeNames.
int32_t ChannelModeOf(const ZString& name) {
  if (name.IsEmpty()) return 0;
  for (int32_t i = 0; i < ZAudioPlugin::kModeCount; ++i)
    if (CompareTextNoCase(name, ZString(kChannelModeNames[i])) == 0) return i;
  return 0;
}

// Runs one section of a store on its own. A failure never stops the sections after it:
// a ZException is kept quietly, anything else is reported with `label` and kept as a
// ZException; the first one kept is what the whole store finally throws.
template <class F>
void GuardSection(const char* label, std::exception_ptr& failure, F&& section) {
  try {
    section();
  } catch (const ZException&) {
    // Kept as it is, so the caller of the store later catches the original exception; a failure
    // already recorded wins.
    if (!failure) failure = std::current_exception();
  } catch (...) {
    ZReportSystemException(label);
    if (!failure) {
      ZString message("SYSTEM EXCEPTION! ");
      message.Append(ZString(label));
      failure = std::make_exception_ptr(ZException(message));
    }
  }
}

// An option the audio thread reads: stored through a plain copy.
void StoreOption(const ZXMLStoreContext& context, const char* key, std::atomic<bool>& option, bool fallback) {
  // The store call needs a plain variable it can read or fill. Relaxed order is enough for the
  // flag itself but orders no other data around it.
  bool value = option.load(std::memory_order_relaxed);
  context.Store(ZHashedString(key), value, fallback);
  // Written back on a load alone, so a save cannot overwrite a change another thread makes
  // meanwhile.
  if (context.IsLoading()) option.store(value, std::memory_order_relaxed);
}

// The selector holds an index, the tree holds the factor itself, so a state keeps its meaning if
// kFactors gains entries. Index 0 is saved as no attribute, and a missing attribute is read as
// factor 1, which leads back to index 0.
void StoreSelectorFactor(const ZXMLStoreContext& context, const char* key, ZParameterSelector& selector) {
  ZEnumValue& value = selector.Value();
  const ZHashedString name(key);
  if (context.IsSaving()) {
    const int32_t index = std::clamp(value.Get(), 0, ZAudioPlugin::kOversamplingChoices - 1);
    if (index == 0) return;
    ZVariant factor;
    factor.SetInt32(kFactors[index]);
    context.node->SetAttribute(name, factor);
    return;
  }
  const int32_t factor = context.node->HasAttribute(name) ? context.node->GetCachedAttribute().GetInt32() : 1;
  value.Set(IndexOfFactor(factor));
  value.GetStorage().SetChanged();
  value.Clamp();
}

} // namespace

// Serves saving and loading alike, with the context deciding the direction. Parameters come first,
// then the global settings, the structures and the processing options. Guarded sections record
// their failure and let the next one run; an exception thrown outside them ends the sequence at
// the catch below. The first failure is thrown at the very end, so a caller that catches one from
// a load still has a plug-in that was set up again.
void ZAudioPlugin::Store(const ZXMLStoreContext& in) {
  ZXMLStoreContext context = in;
  const bool loading = context.IsLoading();
  std::exception_ptr failure;
  try {
    context.StoreKeyScheme();
    // The table's entries never move; it changes only under the locks a load holds.
    ZPluginParameterTable& table = ParameterTable();
    for (int32_t i = 0; i < table.Count(); ++i) {
      // A hosted module's parameters (foreign entries) are its own settings' business: read
      // here they would take the defaults of keys this element never holds, and two modules
      // with the same parameter ids would share one key.
      if (table.EntryAt(i)->IsForeign()) continue;
      ZParameterBase* parameter = table.ParameterAt(i);
      if (parameter && parameter->HasFlag(ZParameterBase::kStored)) parameter->Store(context, false);
    }
    // Must come before the structure sections, which fill the lists emptied here.
    if (loading) ResetBeforeLoad(context);
    if (!(GetCapabilities() & kNoStructures)) {
      if (context.IsSaving()) {
        ZVariant version;
        version.SetInt32(kStateVersion);
        context.node->SetAttribute(ZHashedString("Version"), version);
      } else {
        const ZHashedString key("Version");
        // A state without a version counts as version 0, so a number from an earlier load does not
        // linger.
        GetSharedContext().loadedStateVersion =
            context.node->HasAttribute(key) ? context.node->GetCachedAttribute().GetInt32() : 0;
      }
    }
    // Within a preset tree the global settings are neither written nor read, so loading a preset
    // leaves channel mode, bypass and oversampling alone.
    if (!context.InPresetTree()) {
      StoreGlobal(context);
      // StoreGlobal leaves its failure in a member. It is taken over and cleared here, or the next
      // store would report it again.
      if (globalFailure_ && !failure) failure = globalFailure_;
      globalFailure_ = nullptr;
    }
    if (!(GetCapabilities() & kNoStructures)) StoreStructures(context, failure);
    StoreProcessingOptions(context);
  } catch (...) {
    // A failure recorded by an earlier section takes precedence over the one that ended the
    // sequence.
    if (!failure) failure = std::current_exception();
  }
  if (loading) {
    // The processing state follows whatever was loaded, also after a failure.
    MarkParametersChanged();
    Setup();
  }
  if (failure) std::rethrow_exception(failure);
}

// Goes over multiparameters and modulators twice: pass 0 handles their settings, pass 1 the
// parameters they point to. The table work between the passes is not guarded; if it throws, pass 1
// and everything after it are skipped and Store records the failure.
void ZAudioPlugin::StoreStructures(const ZXMLStoreContext& context, std::exception_ptr& failure) {
  GuardSection("ZAudioPlugin::StoreMultiParameters settings", failure, [&] { StoreMultiParameters(context, 0); });
  GuardSection("ZAudioPlugin::StoreLFO settings", failure, [&] { StoreModulators(context, 0); });
  // Modulator and multiparameter settings decide which parameters exist: the table is
  // rebuilt before the targets, which name parameters, are read.
  if (context.IsSaving()) {
    InitializeParameters(false);
  } else {
    SettingsLoaded();
    // Executed at once, not queued, and ahead of InitializeParameters, so the clearing is over
    // before the table is built again.
    if (RefreshModulationParameters()) ClearRequest().ExecuteImmediately({nullptr, this, 0});
    InitializeParameters(false);
    // Also immediate: the targets read in pass 1 below need the rebuild to be finished.
    RebuildRequest().ExecuteImmediately({nullptr, this, 0});
  }
  GuardSection("ZAudioPlugin::StoreMultiParameters parameters", failure, [&] { StoreMultiParameters(context, 1); });
  GuardSection("ZAudioPlugin::StoreLFO parameters", failure, [&] { StoreModulators(context, 1); });
  GuardSection("ZAudioPlugin::StoreControllers", failure, [&] { StoreControllers(context); });
  GuardSection("ZAudioPlugin::StoreArp", failure, [&] { StoreArp(context); });
  if (parameterLock_) {
    GuardSection("ZAudioPlugin::StoreParamLock", failure, [&] { parameterLock_->StoreInPluginElement(context); });
  }
}

void ZAudioPlugin::ResetBeforeLoad(const ZXMLStoreContext& context) {
  // A load never merges with the links it finds. The modulators' target lists are
  // emptied here once they exist.
  for (const auto& multi : multiParameters_) multi->ZParameterList::Reset();
  // The qualified call runs the list's own Reset even if the class overrides it.
  for (const auto& lfo : lfos_) lfo->ZParameterList::Reset();
  ResetControllersBeforeLoad(context);
}

// Both passes work on the same "LFOs" element: pass 0 stores each modulator's settings, pass 1 its
// target list together with its Enabled parameter. Without modulators nothing is read or written,
// and modulatorsEnabled_ keeps its value.
void ZAudioPlugin::StoreModulators(const ZXMLStoreContext& context, int32_t pass) {
  if (lfos_.empty()) return;
  const ZString element("LFOs");
  // A load reads the tree as it is: a missing element loads as an empty one.
  ZXMLNode none(element);
  ZXMLNode* node = context.IsSaving() ? context.node->GetOrAddSubItem(element) : context.node->FindSubItem(element);
  if (!node) node = &none;
  const ZXMLStoreContext sub = context.ForChild(node);

  // Plain pointers for the helper; lfos_ keeps ownership.
  std::vector<ZLFO*> items;
  items.reserve(lfos_.size());
  for (const auto& lfo : lfos_) items.push_back(lfo.get());
  const auto inUse = [](ZLFO& lfo) { return lfo.HasEnabledTarget(); };
  if (pass == 0) {
    StoreNumberedItems(
        sub, items.data(), int32_t(items.size()), "LFO", [](ZLFO& lfo, const ZXMLStoreContext& c) { lfo.Store(c); },
        inUse, [](ZLFO& lfo) { lfo.SetupParameters(); });
  } else {
    StoreNumberedItems(
        sub, items.data(), int32_t(items.size()), "LFO",
        [](ZLFO& lfo, const ZXMLStoreContext& c) { lfo.StoreListPreset(c, &lfo.Enabled); }, inUse,
        [](ZLFO& lfo) { lfo.ZParameterList::Reset(); });
  }
  bool enabled = modulatorsEnabled_;
  sub.Store("Enabled", enabled, true);
  if (context.IsLoading()) modulatorsEnabled_ = enabled;
  // A pass that wrote nothing removes the element again. If pass 0 did so, pass 1 simply adds it
  // anew, and a load treats the absent element as empty.
  if (context.IsSaving() && node->GetChildCount() == 0 && node->GetAttributeCount() == 0) node->Delete();
}

// An exception skips the remaining global settings, but it ends up in globalFailure_ and the
// structures are still stored.
void ZAudioPlugin::StoreGlobal(const ZXMLStoreContext& context) {
  GuardSection("ZAudioPlugin::StoreGlobal", globalFailure_, [&] {
    ZXMLNode& node = *context.node;
    // Modules default to surround, other plug-ins to left + right. A mode equal to the default is
    // not saved, so the same missing key means different modes for the two.
    const bool module = parent_ != nullptr || HasState(kModule);
    const int32_t fallbackMode = module ? kModeSurround : kModeLeftRight;
    const ZHashedString modeKey("ChannelMode");
    if (context.IsSaving()) {
      if (channelMode_ != fallbackMode)
        node.SetAttribute(modeKey, ZVariant::FromString(ZString(kChannelModeNames[channelMode_])));
    } else {
      SetChannelMode(node.HasAttribute(modeKey) ? ChannelModeOf(node.GetCachedAttribute().ToString()) : fallbackMode);
    }
    // Tested after the mode is loaded, since the mode decides whether surround settings belong to
    // this state.
    if (channelMode_ == kModeSurround || channelMode_ == kModeAmbisonics) surround_.Store(context);
    // When this key is present it overrides the mode read above: non-zero selects surround, zero
    // left + right.
    const ZHashedString olderKey("EnableSurroundProcessing");
    if (context.IsLoading() && node.HasAttribute(olderKey))
      channelMode_ = node.GetCachedAttribute().GetInt32() != 0 ? kModeSurround : kModeLeftRight;
    // Relies on surround and ambisonics being the last modes of the enum. With at most two
    // channels per bus a plug-in that is no module falls back to left + right.
    if (!module && channelMode_ >= kModeSurround && maxChannelsPerBus_ <= 2) channelMode_ = kModeLeftRight;

    if (capabilities_ & kBypassOption) {
      bool on = bypass_.IsOn();
      context.Store("Bypass", on, false);
      if (context.IsLoading()) SetBypass(on);
      StoreOption(context, "SmartBypass", optionSmartBypass, true);
    }
    ZSharedProcessingContext& shared = GetSharedContext();
    context.StoreUnlessDefault("MaxLFOBlockSizeOffline", shared.maxLFOBlockSizeOffline, 2048);
    // The tree may hold any number: 0 becomes 1 and 100000 becomes 65536.
    shared.maxLFOBlockSizeOffline = std::clamp(shared.maxLFOBlockSizeOffline, 1, kMaxLFOBlockLimit);
    StoreOption(context, "RandomizerCompensation", optionRandomizerCompensation, true);
    if (capabilities_ & kGainCompensationOption) StoreOption(context, "AGC", optionAGC, false);
    if (capabilities_ & kLimiterOption) StoreOption(context, "Limiter", optionLimiter, false);
    if (capabilities_ & kAuditionOption) StoreOption(context, "AuditionDifference", optionAuditionDifference, false);
    StoreOption(context, "EnableLatencyReporting", optionEnableLatencyReporting, true);
    StoreOption(context, "SleepOnSilence", optionSleepOnSilence, true);
    StoreSelectorFactor(context, "Upsampling", oversamplingNormal_);
    StoreSelectorFactor(context, "UpsamplingOffline", oversamplingOffline_);
    bool hq = highQuality_.IsOn();
    context.Store("HQUpsampling", hq, true);
    // Oversampling is updated once, after both factors and the quality switch have been loaded, so
    // it never sees a mix of old and new values.
    if (context.IsLoading()) {
      highQuality_.SetOn(hq);
      UpdateOversampling();
    }
    StoreMIDIControllerAssignments(context);
  });
}

void ZAudioPlugin::StoreProcessingOptions(const ZXMLStoreContext& context) {
  ZSharedProcessingContext& shared = GetSharedContext();
  // Loading a preset keeps the current block limit and parallelization; saving one still writes
  // them.
  if (!(context.IsLoading() && context.InPresetTree())) {
    context.StoreUnlessDefault("MaxLFOBlockSize", shared.maxLFOBlockSize, 256);
    shared.maxLFOBlockSize = std::clamp(shared.maxLFOBlockSize, 1, kMaxLFOBlockLimit);
    if (capabilities_ & kParallelizationOption) StoreOption(context, "Parallelization", optionParallelization, false);
  }
  StoreOption(context, "SampleAccurateEvents", optionSampleAccurateEvents, true);
  const bool module = parent_ != nullptr || HasState(kModule);
  // Offered to plug-ins without inputs and to instruments, but not to modules.
  if (!module && (GetInputCount() == 0 || (capabilities_ & kInstrument))) StoreOption(context, "MIDIThru", optionMIDIThru, false);
  if (capabilities_ & kSincOption) context.Store("Sinc", shared.sinc, false);
  // Unlike the options above, this flag is written even when false, and a load that finds no key
  // keeps the current value instead of taking a default.
  if ((capabilities_ & kPhaseSyncOption) && !(hostingFlags_ & kHostNoPhaseSyncStore)) {
    const ZHashedString key("SynchronizePhase");
    if (context.IsSaving()) {
      ZVariant flag;
      flag.SetBool(shared.synchronizePhase);
      context.node->SetAttribute(key, flag);
    } else if (context.node->HasAttribute(key)) {
      shared.synchronizePhase = context.node->GetCachedAttribute().GetBool();
    }
  }
}

// Keys count from 1 and the arrays from 0, so "MC1" is midiSources_[0].
void ZAudioPlugin::StoreMIDIControllerAssignments(const ZXMLStoreContext& context) {
  for (int32_t n = 1; n <= 16; ++n) {
    ZString key("MC");
    key.Append(ZString::Int(n));
    context.StoreUnlessDefault(ZHashedString(key), midiSources_[n - 1], kDefaultSources[n - 1]);
    // Brings loaded values into 0..150: -3 becomes 0 and 200 becomes 150.
    if (context.IsLoading() && (midiSources_[n - 1] < 0 || midiSources_[n - 1] > kMaxSource))
      midiSources_[n - 1] = std::clamp(midiSources_[n - 1], 0, kMaxSource);
  }
  // Without the MPE capability the mpe_ flags are neither saved nor changed by a load.
  if (!(capabilities_ & kMPEOption)) return;
  for (int32_t n = 1; n <= 16; ++n) {
    ZString key("MCmpe");
    key.Append(ZString::Int(n));
    context.Store(ZHashedString(key), mpe_[n - 1], false);
  }
}
