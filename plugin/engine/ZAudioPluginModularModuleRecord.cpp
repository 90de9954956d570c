/*
 * Ties one hosted module to the modular engine: it turns row choices into channel masks, swaps
 * stored banks of settings, saves and loads the record, and filters MIDI on its way to the module.
 * Store reads the settings and ends a load with a range check; UpdateRouting later derives the
 * masks and lists for the row the record stands in. Changes of "Enabled" and "Bank" arrive as
 * parameter events and can lead to a graph rebuild or a bank load. The note filter keeps
 * velocities and times in the engine, and the pedal and controller filters keep their last state
 * here until UpdateRouting clears it. The constructor hooks this object into the module's
 * receiver, so the destructor has to undo that while the module still exists.
 */
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"

#include "library/core/math/ZRandom.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZControl.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/ZClock.h"
#include "plugin/core/ZModulationStructure.h"
#include "plugin/engine/ZModulePanel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Limit for a loaded "BankCount": UpdateBanks allocates one node per bank, so an unchecked number
// in a file would decide how much is allocated.
constexpr int32_t kMaxBanks = 64;
// Indexed by the kVelocity values 0, 1 and 2, so the order must match that enum. The texts are
// also what "TVOBy" holds in saved files: a changed text would no longer be recognised on loading.
const char* const kVelocityNames[] = {"Note-on velocity", "Constant", "Length"};

// Builds the numbered attribute names, so Key("InputIndex", 2) gives "InputIndex2".
ZHashedString Key(const char* prefix, int32_t index) {
  ZString key(prefix);
  key.Append(ZString::Int(index));
  return ZHashedString(key);
}

// A text written only when it is not empty; missing reads as empty.
void StoreText(const ZXMLStoreContext& c, const ZHashedString& key, ZString& field) {
  if (c.IsLoading()) {
    c.Store(key, field, ZString());
    return;
  }
  if (!field.IsEmpty()) c.node->SetAttribute(key, ZVariant::FromString(field));
}

// A 64-bit mask, written unless it equals its default.
void StoreMask(const ZXMLStoreContext& c, const ZHashedString& key, uint64_t& field, int64_t fallback) {
  // The bits pass through a signed value unchanged: a mask with bit 63 set is stored as a negative
  // number and comes back as the same mask.
  int64_t value = int64_t(field);
  c.StoreUnlessDefault(key, value, fallback);
  field = uint64_t(value);
}

// Only reports; the caller has to assign the replacement itself.
void Warn(const ZString& record, const char* what, int64_t value, int64_t replacement) {
  ZReport(Format("Module {0}: {1} {2} is out of range and is taken as {3}.")
              .Arg(record)
              .Arg(ZString(what))
              .Arg(value)
              .Arg(replacement)
              .GetResult());
}

} // namespace

ZAudioPluginModular::ModuleRecord::ModuleRecord(ZAudioPluginModular& owner, const ZModuleInfo& info,
                                                const ZString& fullName)
    : ZAudioPluginWithFX::ModuleRecord(owner, info.shortName, fullName, info.name, info.factory, true),
      owner_(&owner),
      info_(&info) {
  // A negative count in the catalogue entry means that the number is variable. The input count
  // keeps its sign until a load or UpdateRouting replaces it, while outputs start with the
  // magnitude: -2 gives outputCount 2 and outputsUsed -2.
  inputCount = inputsUsed = info.inputCount;
  outputsUsed = info.outputCount;
  outputCount = std::abs(info.outputCount);
  midiInput = info.midiInput;
  const int32_t rows = std::max(owner.GetModularChannelCount(), 2);
  inputRows.SetCount(rows);
  inputSteal.SetCount(rows);
  outputRows.SetCount(rows);
  // -1 means that no row is named; for an input, UpdateRouting then takes the record's own row.
  std::fill(inputRows.begin(), inputRows.end(), -1);
  std::fill(outputRows.begin(), outputRows.end(), -1);

  // Both react on the GUI thread: a rebuild and a bank load allocate and take locks.
  enabled_.DeferredChangeEvent().Subscribe(this, &ModuleRecord::OnEnabledChanged);
  // A switch set through a link (a multiparameter's bank, say) changes without posting.
  enabled_.ImmediateChangeEvent().Subscribe(this, &ModuleRecord::OnEnabledSet);
  bank_.Value().SetRange(0, 1);
  bank_.Init(nullptr, ZString("Bank"), ZString("~"), ZString());
  bank_.Value().SetDefault(0);
  bank_.Value().Set(0);
  bank_.DeferredChangeEvent().Subscribe(this, &ModuleRecord::OnBankChanged);

  // UpdateRouting passes an input count on only for modules with variable inputs, so a module
  // without inputs has to be told here.
  if (info.inputCount == 0) module_->SetInputCount(0);
  // The module's receiver sits behind this record and joins the engine's receiver; it
  // takes MIDI only while the graph build switches it on.
  ZMIDIProcessor& receiver = module_->MIDIProcessor();
  receiver.SetFilter(this);
  // The receiver keeps the address of midiActive_, which is why SetMIDIActive needs no further
  // call and why the destructor must unbind it.
  receiver.BindEnabledFlag(&midiActive_);
  owner.MIDIProcessor().AddChild(&receiver);
}

ZAudioPluginModular::ModuleRecord::~ModuleRecord() {
  // The panel's controls point into the module, which the base part deletes.
  delete panel_;
  // The module outlives this body, since the base part deletes it afterwards. Without these three
  // steps its receiver would stay linked to the engine and keep pointers to a filter and a flag
  // that are already gone.
  owner_->MIDIProcessor().RemoveChild(&module_->MIDIProcessor());
  module_->MIDIProcessor().SetFilter(nullptr);
  module_->MIDIProcessor().BindEnabledFlag(nullptr);
  TruncateBanks(0);
}

ZControl* ZAudioPluginModular::ModuleRecord::CreatePanel(ZControl* parent) {
  delete panel_;
  ZAudioPlugin& module = *GetModule();
  panel_ = info_->gui ? info_->gui(module, parent) : ZModulePanel::Build(module, parent);
  // The parent owns the panel and may delete it first; this event clears panel_, so the destructor
  // and the next CreatePanel do not delete it twice.
  if (panel_) panel_->destroyEvent.Subscribe(this, &ModuleRecord::OnPanelDestroyed);
  return panel_;
}

void ZAudioPluginModular::ModuleRecord::OnPanelDestroyed(const ZControlEventInfo& info) {
  // The comparison keeps an event from another panel from clearing the pointer to the present one.
  if (info.control == panel_) panel_ = nullptr;
}

void ZAudioPluginModular::ModuleRecord::RegisterParameters(ZAudioPluginWithFX& owner, const ZString& prefix) {
  ZAudioPluginWithFX::ModuleRecord::RegisterParameters(owner, prefix);
  owner.AddParameter(&enabled_, prefix);
  owner.AddParameter(&bank_, prefix);
}

void ZAudioPluginModular::ModuleRecord::Rename() {
  ZAudioPluginWithFX::ModuleRecord::Rename();
  owner_->SetupGUIRequest().ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, owner_, 0});
}

void ZAudioPluginModular::ModuleRecord::OnEnabledChanged(const ZParameterEvent&) {
  // Cleared first: a set in a block from now on posts again.
  enabledPosted_.store(false, std::memory_order_release);
  // The graph follows the switch already (a set-up or an immediate rebuild came after the
  // change was posted): rebuilding would set the modules up again, restarting their fades
  // in the blocks that follow.
  if (enabled_.IsOn() == active) return;
  owner_->RebuildGraphAndReport();
}

void ZAudioPluginModular::ModuleRecord::OnEnabledSet(const ZParameterEvent&) {
  if (enabled_.IsOn() == active) return;
  // In a block the set-up side rebuilds (once for the sets pending); elsewhere now, unless
  // a load is running, which rebuilds when it ends.
  if (ZAudioPlugin::InBlockOnThisThread()) {
    // The rebuild from the tree's set-up queue (which runs also while a message box is
    // open, and with a host's state and set-up calls); the controls hear of the switch
    // through the GUI queue, posted once by its own mark, not a look into the queue, which
    // would wait for the event lock.
    owner_->PostGraphRequest();
    if (!enabledPosted_.exchange(true, std::memory_order_acq_rel)) enabled_.PostChange();
    return;
  }
  if (owner_->Root().IsLoading()) return;
  // The work list alone: every module was set up with the engine. The build takes the
  // root's locks inside its marked set-up.
  const int32_t before = owner_->latency_;
  owner_->RebuildGraph(false);
  // The latency is announced only when the rebuild changed it, so switching a module that adds
  // none causes no update.
  if (owner_->latency_ != before) owner_->UpdateLatencyDeferred(false, false);
}

// ---- Routing --------------------------------------------------------------------------

void ZAudioPluginModular::ModuleRecord::UpdateRouting(int32_t row) {
  const int32_t n = owner_->GetModularChannelCount();
  const int32_t declared = info_->inputCount;
  maskOut = 0;
  // Pedal and controller count as released after a routing update, so the next "down" is a change
  // and triggers even if the pedal was held throughout.
  sustainTriggerState = controllerTriggerState = false;
  auto entry = [](const ZRowList<int32_t>& list, int32_t j) { return j < list.Count() ? list[j] : -1; };

  // The two branches work in opposite directions. With variable inputs maskIn is the source and
  // the lists are filled from it; with a fixed number the lists are the source and both input
  // masks are rebuilt.
  if (declared < 0) {
    inputCount = 0;
    // Stops at the channel count, at the 64 bits of the mask and at the list's size. With 4
    // channels, maskIn 10 (bits 1 and 3) and maskInSteal 8, the result is inputCount 2, inputRows
    // {1, 3} and inputSteal {0, 1}. Entries past inputCount keep old values, so readers must stop
    // there.
    for (int32_t i = 0; i < n && i < 64 && inputCount < inputRows.Count(); ++i) {
      if (!((maskIn >> i) & 1u)) continue;
      inputRows[inputCount] = i;
      inputSteal[inputCount] = uint8_t((maskInSteal >> i) & 1u);
      ++inputCount;
    }
    module_->SetInputCount(inputCount);
  } else {
    maskIn = maskInSteal = 0;
    // The lists are not written in this branch, so an entry of -1 keeps following the record when
    // it moves to another row. Example for two inputs in row 3: {5, -1} reads row 5 twice and
    // gives maskIn 32, while {5, 2} gives 32 + 4 = 36.
    int32_t first = row;
    for (int32_t j = 0; j < inputCount; ++j) {
      const int32_t e = entry(inputRows, j);
      // Any negative entry means the own row, but only an exact -1 lets the second input follow
      // the first: {5, -2} in row 3 reads rows 5 and 3.
      int32_t r = e >= 0 ? e : row;
      // The second input of a two-input module follows the first unless it names a row.
      if (declared == 2 && j == 1 && e == -1) r = first;
      if (j == 0) first = r;
      // Masking with 63 keeps the shift defined for high rows; row 64 then shares bit 0 with row
      // 0.
      maskIn |= uint64_t(1) << (r & 63);
      if (j < inputSteal.Count() && inputSteal[j]) maskInSteal |= uint64_t(1) << (r & 63);
    }
  }

  // Outputs take consecutive rows from the record's own and wrap at the last channel: row 3 of 4
  // with two outputs gives {3, 0} and maskOut 9. This replaces the values loaded from
  // "OutputIndex" and "MaskOut".
  int32_t o = row;
  for (int32_t j = 0; j < outputCount && j < outputRows.Count(); ++j) {
    outputRows[j] = o;
    maskOut |= uint64_t(1) << (o & 63);
    o = o + 1 >= n ? 0 : o + 1;
  }
  module_->SetOutputCount(outputCount);
}

// ---- Banks ------------------------------------------------------------------------------

void ZAudioPluginModular::ModuleRecord::TruncateBanks(int32_t count) {
  count = std::max(count, 0);
  // Deletes from the end, so no remaining node has to move; four nodes and a count of 2 delete
  // index 3, then 2.
  for (int32_t i = banks_.Count(); i-- > count;) {
    delete banks_[i];
    banks_.RemoveAt(i);
  }
  if (count == 0) banks_.Free();
}

void ZAudioPluginModular::ModuleRecord::UpdateBanks(bool truncate) {
  // The selector keeps at least the two positions 0 and 1: one or two banks give 0 to 1, three
  // give 0 to 2.
  bank_.Value().SetRange(0, bankCount < 3 ? 1 : bankCount - 1);
  // Also settles the initial value: currentBank starts at 1, which becomes 0 with a single bank.
  // The outer max keeps it at 0 even for a bankCount of 0.
  currentBank = std::max(0, std::min(currentBank, bankCount - 1));
  while (banks_.Count() < bankCount) banks_.Append(new ZXMLNode(ZString("Bank")));
  // Without truncation, nodes beyond a lowered bankCount keep their settings and are there again
  // if the count goes back up; Store drops them.
  if (truncate) TruncateBanks(bankCount);
}

void ZAudioPluginModular::ModuleRecord::OnBankChanged(const ZParameterEvent&) {
  ZGuardVoid("ZAudioPluginModular::ModuleRecord::OnBankChanged", [&] { SwitchBank(); });
}

// The bank nodes act as snapshots: nothing here writes the module's present settings into the bank
// being left.
void ZAudioPluginModular::ModuleRecord::SwitchBank() {
  UpdateBanks(false);
  if (bankCount < 2 || bank_.Value().Get() == currentBank) return;
  currentBank = bank_.Value().Get();
  // Clamps the new index and makes sure that its node exists, so the access to banks_ on the next
  // line stays inside the array.
  UpdateBanks(false);
  module_->StoreLockAsState(ZXMLStoreContext{0, banks_[currentBank]});

  if (bankUpdateMultiParameters.IsEmpty()) return;
  ZAudioPlugin* target = owner_;
  // Level 0 is the engine itself and 1 its parent. The climb ends at the topmost plugin, so the
  // huge level that Store sets for "BankUpdateRoot" means the root.
  for (int32_t level = 0; level < bankUpdateLevel && target->GetParent(); ++level) target = target->GetParent();
  ZStringArray numbers;
  bankUpdateMultiParameters.Split(u',', numbers, ZString("0"));
  ZAudioPlugin::SourceList& lists = target->ModulationSources(ZAudioPlugin::kMultiparameterLists);
  // The smaller of the two counts keeps the index valid in the list even if they differ.
  const int32_t count = std::min(target->GetMultiparameterCount(), lists.Count());
  for (int32_t i = 0; i < numbers.Count(); ++i) {
    // Numbers in the text start at 1, so "1,3" re-applies entries 0 and 2. Fractions are cut off,
    // and numbers below 1 or above the count are skipped.
    const double m = std::trunc(numbers[i].ToDouble());
    if (m < 1 || m > count) continue;
    ZModulationStructure* multiparameter = lists[int32_t(m) - 1];
    if (!multiparameter->ControlsMultiParameters()) multiparameter->UpdateTargets(true, true);
  }
}

// ---- Storage ----------------------------------------------------------------------------

void ZAudioPluginModular::ModuleRecord::StoreBanks(const ZXMLStoreContext& c) {
  // Relies on UpdateBanks having run, so that a node exists for each bank.
  for (int32_t i = 0; i < bankCount && i < banks_.Count(); ++i) {
    ZString name("Bank");
    name.Append(ZString::Int(i));
    if (c.IsSaving()) {
      ZXMLNode* child = ZXMLNode::NewPooled(name);
      c.node->AppendChild(child);
      child->Assign(*banks_[i]);
      // Set after the copy, because the nodes made by UpdateBanks are called plain "Bank" and the
      // stored element needs its index to be found again.
      child->SetName(name);
    } else {
      banks_[i]->Assign(*c.node->GetOrAddSubItem(name));
    }
  }
}

void ZAudioPluginModular::ModuleRecord::Store(const ZXMLStoreContext& c) {
  // The present name serves as the default, so a file without "Name" leaves it as it is. The short
  // name follows in either case.
  c.Store("Name", name_, name_);
  shortName_ = name_;
  c.Store("FullName", fullName_, fullName_);

  bool enabled = enabled_.IsOn();
  c.Store("Enabled", enabled, enabled_.GetDefault());
  if (c.IsLoading()) enabled_.SetOn(enabled);
  c.Store("Mute", mute, false);
  c.Store("DWB", disableWhenBypassed, false);

  c.StoreUnlessDefault("BankCount", bankCount, 1);
  // At least one bank must remain: 0 becomes 1, and 1000 becomes 64.
  if (c.IsLoading()) bankCount = std::clamp(bankCount, 1, kMaxBanks);
  c.StoreUnlessDefault("CurrentBank", currentBank, 0);
  StoreText(c, "BankUpdateMP", bankUpdateMultiParameters);
  c.StoreUnlessDefault("BankUpdateLevel", bankUpdateLevel, 0);
  // Only read, not written: when present it overrides "BankUpdateLevel". The cached attribute is
  // the one HasAttribute has just found, so no other lookup may come between the two calls.
  if (c.IsLoading() && c.node->HasAttribute("BankUpdateRoot"))
    bankUpdateLevel = c.node->GetCachedAttribute().GetBool() ? std::numeric_limits<int32_t>::max() : 0;
  // Has to stand between the bank count and the two steps that follow: it gives the selector its
  // new range before the loaded "Bank" is set, and creates the nodes that StoreBanks fills.
  UpdateBanks(true);
  int32_t bank = bank_.Value().Get();
  c.StoreUnlessDefault("Bank", bank, bank_.Value().GetDefault());
  if (c.IsLoading()) bank_.Value().Set(bank);
  StoreBanks(c);

  const int32_t channels = owner_->GetModularChannelCount();
  // A fixed count comes from the catalogue entry and is not stored. A variable one is held to the
  // engine's channels: 40 in an engine with 16 channels becomes 16, with a warning.
  if (info_->inputCount < 0) {
    c.StoreUnlessDefault("InputCount", inputCount, 2);
    if (c.IsLoading() && (inputCount < 0 || inputCount > channels)) {
      const int32_t limited = std::clamp(inputCount, 0, channels);
      Warn(fullName_, "InputCount", inputCount, limited);
      inputCount = limited;
    }
  }
  StoreMask(c, "MaskIn", maskIn, 1);
  StoreMask(c, "MaskInSteal", maskInSteal, 0);
  for (int32_t j = 0; j < inputCount && j < inputRows.Count(); ++j) {
    c.StoreUnlessDefault(Key("InputIndex", j), inputRows[j], -1);
    bool steal = inputSteal[j] != 0;
    c.Store(Key("InputSteal", j), steal, false);
    inputSteal[j] = steal;
  }
  if (info_->outputCount < 0) {
    c.StoreUnlessDefault("OutputCount", outputCount, 2);
    if (c.IsLoading() && (outputCount < 0 || outputCount > channels)) {
      const int32_t limited = std::clamp(outputCount, 0, channels);
      Warn(fullName_, "OutputCount", outputCount, limited);
      outputCount = limited;
    }
  }
  StoreMask(c, "MaskOut", maskOut, 1);
  // A missing output entry reads as row 0, unlike an input entry, which reads as -1.
  for (int32_t j = 0; j < outputCount && j < outputRows.Count(); ++j)
    c.StoreUnlessDefault(Key("OutputIndex", j), outputRows[j], 0);
  c.StoreUnlessDefault("FeedbackChannel", feedbackChannel, -1);
  c.StoreUnlessDefault("FeedbackGain", feedbackGain, 1.0);
  c.Store("EnableMIDIInput", midiInput, false);
  c.StoreUnlessDefault("MIDIChannel", midiChannel, 0);
  c.StoreUnlessDefault("NoteMin", noteMin, 0);
  c.StoreUnlessDefault("NoteMax", noteMax, 127);
  // The group lives in the module, so it goes through a local copy and is handed back only on
  // loading.
  int32_t syncGroup = module_->GetSyncGroup();
  c.StoreUnlessDefault("SynchronizePhaseIndex", syncGroup, -1);
  if (c.IsLoading()) module_->SetSyncGroup(syncGroup);
  StoreText(c, "Notes", notes);

  c.Store("TNoteOn", triggerNoteOn, true);
  c.Store("TNoteOff", triggerNoteOff, false);
  c.Store("TSustainOn", triggerSustainOn, false);
  c.Store("TSustainOff", triggerSustainOff, false);
  c.Store("TCCOn", triggerControllerOn, false);
  c.Store("TCCOff", triggerControllerOff, false);
  c.StoreUnlessDefault("TCC", triggerController, 66);
  c.StoreUnlessDefault("TProbability", triggerProbability, 1.0);
  c.StoreUnlessDefault("TVOIncPerSec", velocityIncPerSec, -0.1);
  c.Store("TVOOverride", velocityOverride, false);
  if (c.IsSaving()) {
    // The default is left out of the file, and the range test protects the access to the name
    // table.
    if (velocityBy != kVelocityNoteOn && velocityBy >= 0 && velocityBy <= kVelocityLength)
      c.node->SetAttribute("TVOBy", ZVariant::FromString(ZString(kVelocityNames[velocityBy])));
  } else {
    ZString name;
    c.Store("TVOBy", name, ZString());
    // Set before the search, so a missing or unknown name gives the note-on velocity; upper and
    // lower case are treated alike.
    velocityBy = kVelocityNoteOn;
    for (int32_t i = 0; i < 3; ++i)
      if (!name.IsEmpty() && CompareTextNoCase(name, ZString(kVelocityNames[i])) == 0) velocityBy = i;
  }
  c.StoreUnlessDefault("TVelocityMax", velocityMax, 127);
  // The voice filter shares the two sustain keys with the trigger rules: written second,
  // it wins a disagreement in the file; read, both take the stored value.
  c.Store("TSustainOn", voiceSustainOn, true);
  c.Store("TSustainOff", voiceSustainOff, true);

  StoreBase(c);

  if (c.IsLoading()) {
    // Comes after StoreBase, so a "Bypass" attribute on this element has the last word.
    if (c.node->HasAttribute("Bypass")) {
      module_->Bypass().SetOn(c.node->GetCachedAttribute().GetBool());
      module_->Bypass().GetState().SetChanged();
    }
    // Runs last, when every value it tests has been loaded.
    CheckLoadedRouting();
  }
}

void ZAudioPluginModular::ModuleRecord::CheckLoadedRouting() {
  const int32_t channels = owner_->GetModularChannelCount();
  if (feedbackChannel < -1 || feedbackChannel >= kFeedbackChannels) {
    Warn(fullName_, "FeedbackChannel", feedbackChannel, -1);
    feedbackChannel = -1;
  }
  bool warned = false;
  for (int32_t j = 0; j < inputRows.Count(); ++j) {
    // Only too high a row is replaced: with 16 channels 15 passes and 16 does not. Negative
    // entries may stay, since UpdateRouting reads them as the own row. The whole list is tested,
    // not just the entries in use.
    if (inputRows[j] < channels) continue;
    if (!warned) Warn(fullName_, "InputIndex", inputRows[j], -1);
    warned = true;
    inputRows[j] = -1;
  }
  warned = false;
  for (int32_t j = 0; j < outputRows.Count(); ++j) {
    if (outputRows[j] < channels) continue;
    if (!warned) Warn(fullName_, "OutputIndex", outputRows[j], -1);
    warned = true;
    outputRows[j] = -1;
  }
  if (midiChannel < 0 || midiChannel > 16) {
    const int32_t limited = std::clamp(midiChannel, 0, 16);
    Warn(fullName_, "MIDIChannel", midiChannel, limited);
    midiChannel = limited;
  }
}

// ---- MIDI trigger rules -------------------------------------------------------------------

bool ZAudioPluginModular::ModuleRecord::FilterNote(ZMIDINoteEvent& event) {
  // True lets the event through to the module and false drops it. The draw is made for note-offs
  // as well as note-ons, and is skipped when the probability is practically 1.
  if (triggerProbability < 0.9999999999) {
    const uint32_t bits = ZRandom::Next32();
    // Scales the random bits to 0 up to just below 1, with the highest value taken as 0. At a
    // probability of 0.25, bits 0x40000000 give 0.25 and pass, while 0x80000000 give 0.5 and drop
    // the note.
    const double x = bits == 0xFFFFFFFFu ? 0.0 : double(bits) * (1.0 / 4294967296.0);
    if (x > triggerProbability) return false;
  }
  const int32_t note = event.note & 127;
  if (event.kind != ZMIDINoteEvent::kNoteOff) {
    // Recorded even if note-ons do not trigger, because the note-off below may need the velocity
    // or the start time for its own trigger.
    owner_->SetNoteVelocity(note, float(event.value));
    owner_->SetNoteTime(note, ZClock::Now());
    return triggerNoteOn;
  }
  // Without the note-off rule the release goes to the module as an ordinary note-off.
  if (!triggerNoteOff) return true;

  ZMIDINoteEvent retrigger = event;
  retrigger.kind = ZMIDINoteEvent::kNoteOn;
  retrigger.noteCount = retrigger.channelCount = 0;
  retrigger.held = 0;
  double v = event.value;
  // The release velocity of the event is kept unless the override is on or the velocity is
  // practically zero.
  if (velocityOverride || event.value < 1e-5) {
    switch (velocityBy) {
      case kVelocityLength:
        // The factor 0.001 turns the per-second rate into one per clock millisecond. A negative
        // rate falls from 1: at -0.1, three seconds give -0.3, then 0.7, and twelve give -0.2,
        // clamped to 0. A positive rate rises from 0, so 0.1 gives 0.3 after three seconds.
        v = velocityIncPerSec * 0.001 * double(ZClock::Now() - owner_->GetNoteTime(note));
        if (v < 0.0) v += 1.0;
        v = std::clamp(v, 0.0, 1.0);
        break;
      case kVelocityConstant:
        v = 1.0;
        break;
      case kVelocityNoteOn:
        v = owner_->GetNoteVelocity(note);
        break;
      default:
        break;
    }
  }
  retrigger.value = v;
  module_->MIDIProcessor().ProcessNotePerformCore(retrigger, true);
  // The raw message has the note-off status with the channel in its low four bits, and carries the
  // new velocity: channel 2, note 60 and 0.7 give 0x82, 60, 89.
  const uint8_t bytes[4] = {uint8_t(0x80 | (event.channel & 0x0F)), uint8_t(note),
                            uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 127.0)), 1};
  module_->ScheduleMIDIEvent(event.offset, bytes);
  // The incoming note-off is used up here; passing it on as well would release the note just
  // triggered.
  return false;
}

void ZAudioPluginModular::ModuleRecord::SendTriggerNote(int32_t offset, double time, int8_t channel, bool on) {
  ZMIDINoteEvent note;
  note.offset = offset;
  note.time = time;
  note.channel = channel;
  // A pedal or controller message has no note number, so a fixed one is used; the same number lets
  // the later note-off match its note-on.
  note.note = 60;
  note.kind = on ? ZMIDINoteEvent::kNoteOn : ZMIDINoteEvent::kNoteOff;
  note.value = 1.0;
  module_->MIDIProcessor().ProcessNotePerformCore(note, true);
}

bool ZAudioPluginModular::ModuleRecord::FilterController(int32_t offset, double time, int8_t channel,
                                                         int8_t controller, double value) {
  if (controller != triggerController) return true;
  const bool state = value >= 0.5;
  // Only a crossing of 0.5 triggers. With the "on" rule, the values 0.2, 0.6, 0.9, 0.3 send a
  // note-on at 0.6 and a note-off at 0.3. The "off" rule sends the opposite, and with both rules
  // set the "on" rule's note goes first. The controller message itself passes in every case.
  if (state == controllerTriggerState) return true;
  controllerTriggerState = state;
  if (triggerControllerOn) SendTriggerNote(offset, time, channel, state);
  if (triggerControllerOff) SendTriggerNote(offset, time, channel, !state);
  return true;
}

bool ZAudioPluginModular::ModuleRecord::FilterSustain(int32_t offset, double time, int8_t channel, bool down,
                                                      double) {
  // One state serves all channels: if the pedal goes down on a second channel while it is down on
  // the first, nothing more is triggered. The pedal message passes on regardless.
  if (down == sustainTriggerState) return true;
  sustainTriggerState = down;
  if (triggerSustainOn) SendTriggerNote(offset, time, channel, down);
  if (triggerSustainOff) SendTriggerNote(offset, time, channel, !down);
  return true;
}
