// The plug-in's MIDI controllers, note controllers and arpeggiator: making them, their
// state ("ControllersEnabled", "Controllers", "NoteControllers", "Arp"), applying a
// controller value, and the dispatch of the MIDI part's receiver operations to them.
#include "plugin/core/ZAudioPlugin.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZTryLock.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/midi/ZArp.h"
#include "plugin/midi/ZMIDIController.h"
#include "plugin/midi/ZMIDIControllerSetup.h"
#include "plugin/midi/ZMIDINoteController.h"

#include <bit>
#include <memory>
#include <vector>

namespace {

// A queued release of a special source (128..134) carries the source number itself as its
// first data byte, which no MIDI message can hold, and this fourth byte: such an entry is
// released inside the plug-in and never decoded or sent as MIDI. A host message, whatever
// its fourth byte, is never taken for one unless its first data byte is malformed.
constexpr uint8_t kSpecialReleaseMark = 0xA7;
// Marks a host's program selection in the MIDI queue (ScheduleProgramChange).
constexpr uint8_t kProgramChangeMark = 0xA8;

void SetTarget(ZParameterBase& target, double y) {
  if (target.SetNormalizedQuiet(y)) target.SetNormalized(y);
}

template <class Controller>
void StoreControllerList(const ZXMLStoreContext& c, std::vector<std::unique_ptr<Controller>>& list,
                         const char* prefix) {
  for (size_t i = 0; i < list.size(); ++i) {
    ZString name(prefix);
    name.Append(ZString::Int(int64_t(i)));
    Controller& controller = *list[i];
    if (c.IsSaving()) {
      if (!controller.ParameterName.IsEmpty()) controller.Store(c.ForChild(c.node->GetOrAddSubItem(name)));
    } else if (ZXMLNode* child = c.node->FindSubItem(name)) {
      controller.Store(c.ForChild(child));
    } else {
      controller.Reset();
    }
  }
}

} // namespace

// ---- Shared by both controller kinds ----------------------------------------------------

void ZMIDIControllerSetupTargetValue(ZTargetValueParameter& p, ZAudioPlugin* owner, const int32_t* targetIndex) {
  p.Bind(owner, targetIndex, nullptr);
  p.SetFlag(ZParameterBase::kStored, false);
}

void ZMIDIReportTarget(ZAudioPlugin& plugin, int32_t index, double y) {
  // The block neither reports nor records undo: the GUI side does, for the latest value.
  if (ZAudioPlugin::InBlockOnThisThread()) {
    plugin.HandOverReport(index, y);
    return;
  }
  ZTryLock table(plugin.TableLock());
  if (table.Held()) plugin.ZAudioPluginBase::ParameterValueChanged(index, y);
}

void ZMIDISetTarget(ZAudioPlugin& plugin, int32_t index, double y) {
  ZParameterBase* target = plugin.ParameterTable().ParameterAt(index);
  if (!target) return;
  plugin.SetParameterFromController(index, y);
  target->SetNormalizedQuiet(y);
  ZMIDIReportTarget(plugin, index, y);
}

// ---- Structures ---------------------------------------------------------------------------

ZMIDIController* ZAudioPlugin::GetMIDIController(int32_t i) const {
  return i >= 0 && size_t(i) < midiControllers_.size() ? midiControllers_[size_t(i)].get() : nullptr;
}

ZMIDINoteController* ZAudioPlugin::GetNoteController(int32_t i) const {
  return i >= 0 && size_t(i) < noteControllers_.size() ? noteControllers_[size_t(i)].get() : nullptr;
}

void ZAudioPlugin::CreateMIDIStructures() {
  if (midiControllers_.empty() && noteControllers_.empty()) {
    const int32_t n = controllerCount_;
    midiControllers_.reserve(size_t(n));
    noteControllers_.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
      midiControllers_.push_back(std::make_unique<ZMIDIController>(this, i));
      sources_[kMIDIControllers].Append(midiControllers_.back().get());
    }
    std::vector<ZMIDIController*> made;
    made.reserve(size_t(n));
    for (const auto& c : midiControllers_) made.push_back(c.get());
    ZMIDIController::ShareEnabledStates(made.data(), n);
    for (int32_t i = 0; i < n; ++i) {
      noteControllers_.push_back(std::make_unique<ZMIDINoteController>(this, i));
      sources_[kNoteControllers].Append(noteControllers_.back().get());
    }
  }
  if ((capabilities_ & kArpeggiator) && !arp_) {
    arp_ = std::make_unique<ZArp>(*this);
    SetArpeggiatorSource(arp_.get());
  }
}

void ZAudioPlugin::DestroyMIDIStructures() {
  for (int32_t kind : {int32_t(kMIDIControllers), int32_t(kNoteControllers)}) sources_[kind].Clear();
  if (arp_ && arpeggiator_ == arp_.get()) arpeggiator_ = nullptr;
  midiControllers_.clear();
  noteControllers_.clear();
  arp_.reset();
}

void ZAudioPlugin::ResetArpeggiator() {
  if (arp_) arp_->Reset();
}

void ZAudioPlugin::ProcessArpeggiator(int32_t length) {
  if (arp_) arp_->Process(length);
}

// ---- State --------------------------------------------------------------------------------

void ZAudioPlugin::ResetControllersBeforeLoad(const ZXMLStoreContext& context) {
  if (!(context.InPresetTree() && DoNotLoadFromPresets))
    for (auto& c : midiControllers_) c->Reset();
  for (auto& c : noteControllers_) c->Reset();
}

void ZAudioPlugin::StoreControllers(const ZXMLStoreContext& c) {
  c.Store("NoteControllersEnabled", NoteControllersEnabled, false);
  if (c.IsLoading() && c.InPresetTree() && DoNotLoadFromPresets) {
    // The MIDI controllers stay as they are; only their targets are looked up again.
    for (auto& controller : midiControllers_) controller->ResolveTarget();
  } else {
    // Only a plug-in with MIDI controllers holds the switch in its state (a fresh one
    // writes it off; a state without it loads it on): without controllers it switches
    // nothing, and the state keeps to the keys that mean something.
    if (!midiControllers_.empty() || c.IsLoading()) c.Store("ControllersEnabled", ControllersEnabled, true);
    if (!midiControllers_.empty()) {
      c.StoreChild(ZString("Controllers"), [&](ZXMLStoreContext& sub) {
        StoreControllerList(sub, midiControllers_, "Controller");
        sub.Store("DoNotLoadFromPresets", DoNotLoadFromPresets, false);
        sub.Store("SingleChannel", SingleChannel, true);
      });
    }
  }
  if (!noteControllers_.empty()) {
    c.StoreChild(ZString("NoteControllers"),
                 [&](ZXMLStoreContext& sub) { StoreControllerList(sub, noteControllers_, "NoteController"); });
  }
}

void ZAudioPlugin::StoreArp(const ZXMLStoreContext& c) {
  if (!arp_) return;
  const ZString name("Arp");
  if (c.IsSaving()) {
    c.StoreChild(name, [&](ZXMLStoreContext& sub) { arp_->Store(sub, true); });
  } else if (ZXMLNode* child = c.node->FindSubItem(name)) {
    arp_->Store(c.ForChild(child), true);
  }
}

// ---- Applying a controller value -------------------------------------------------------------

void ZAudioPlugin::ApplyMIDIController(ZMIDIController& c, double x, int32_t channel, int32_t source) {
  ZParameterBase* target = c.GetTarget();
  const int32_t index = c.TargetIndex;
  double y;
  if (c.Toggle) {
    if (!c.Trigger) {
      const bool was = c.ToggleLatch;
      c.ToggleLatch = x >= 0.5;
      if (was || x < 0.5) return;
    }
    y = !target || target->GetAutomationValue() < 0.5 ? 1.0 : 0.0;
    if (target) SetTarget(*target, y);
  } else if (c.Trigger) {
    const bool pressed = x >= 0.5;
    y = c.MapValue(pressed ? 1.0 : 0.0);
    if (pressed) {
      const uint8_t status = uint8_t(0xB0 | (channel & 15));
      if (source >= 0 && source <= 127) {
        const uint8_t release[4] = {status, uint8_t(source), 0, 1};
        ScheduleMIDIEvent(ZMIDIController::kReleaseDelay, release);
      } else if (source >= ZMIDIController::kAftertouch && source < ZMIDIController::kFirstMain &&
                 GetImmediateEvents() == 0) {
        // No MIDI byte carries a number above 127: the release stays inside the plug-in.
        const uint8_t release[4] = {status, uint8_t(source), 0, kSpecialReleaseMark};
        MIDIQueue().Push(EventTime(ZMIDIController::kReleaseDelay), release);
      }
    }
    if (target) SetTarget(*target, y);
  } else {
    y = c.MapValue(x);
    if (target) {
      if (c.Interpolated) {
        SetParameterFromController(index, y);
        target->SetNormalizedQuiet(y);
      } else {
        SetTarget(*target, y);
      }
    }
  }
  if (target) ZMIDIReportTarget(*this, index, y);
}

bool ZAudioPlugin::ReleaseSpecialSource(const uint8_t* bytes) {
  const int32_t source = bytes[1];
  if (bytes[3] != kSpecialReleaseMark || (bytes[0] & 0xF0) != 0xB0 || source < ZMIDIController::kAftertouch ||
      source >= ZMIDIController::kFirstMain || bytes[2] != 0)
    return false;
  ZGuardVoid("ZAudioPlugin::ProcessMIDIController", [&] {
    DispatchControllers(source, 0.0, bytes[0] & 15, source <= ZMIDIController::kPitchBend);
  });
  return true;
}

// ---- Dispatch -------------------------------------------------------------------------------

void ZAudioPlugin::DispatchControllers(int32_t source, double value, int32_t channel, bool singleChannelRule) {
  if (!ControllersEnabled) return;
  const bool anyChannelRestricted = singleChannelRule && SingleChannel && lastNoteChannel_ != -1 &&
                                    lastNoteChannel_ != channel;
  const int32_t count = int32_t(midiControllers_.size());
  const ZMIDIController* first = count > 0 ? midiControllers_[0].get() : nullptr;
  // True when the controller acted: its target may be another controller's Enabled.
  auto dispatch = [&](int32_t i) {
    ZMIDIController& c = *midiControllers_[size_t(i)];
    int32_t effective = c.Controller.Value().Get();
    if (effective >= ZMIDIController::kFirstMain && effective < ZMIDIController::kSourceCount)
      effective = midiSources_[effective - ZMIDIController::kFirstMain];
    if (effective != source) return false;
    if (c.Channel != 0 ? c.Channel != channel + 1 : anyChannelRestricted) return false;
    ApplyMIDIController(c, value, channel, source);
    return true;
  };
  if (!first || !first->SharesEnabledStates()) {
    for (int32_t i = 0; i < count; ++i)
      if (midiControllers_[size_t(i)]->Enabled.IsOn()) dispatch(i);
    return;
  }
  // The enabled states lie side by side, one 0/1 byte each, eight to a word: a multiply
  // gathers a word's bytes into eight bits (no two partial products share a bit), so a
  // mask covers 64 controllers and only enabled ones are touched, in their order.
  constexpr uint64_t kGather = 0x0102040810204080u;
  uint64_t* const words = first->SharedEnabledWords();
  const int32_t wordCount = (count + 7) / 8;
  auto wordBits = [&](int32_t w) { return (ZMIDIController::LoadEnabledWord(words, w) * kGather) >> 56; };
  auto gather = [&](int32_t group) {
    const int32_t base = 8 * group;
    uint64_t bits = 0;
    if (base + 8 <= wordCount) {
#pragma GCC unroll 8
      for (int32_t k = 0; k < 8; ++k) bits |= wordBits(base + k) << (8 * k);
    } else {
      for (int32_t k = 0; base + k < wordCount; ++k) bits |= wordBits(base + k) << (8 * k);
    }
    return bits;
  };
  for (int32_t group = 0; group < (wordCount + 7) / 8; ++group) {
    for (uint64_t bits = gather(group); bits != 0;) {
      const int32_t bit = std::countr_zero(bits);
      // A controller that acted may have switched later ones on or off: read them again.
      bits = dispatch(64 * group + bit) ? gather(group) & (~uint64_t(1) << bit) : bits & (bits - 1);
    }
  }
}

void ZAudioPlugin::ProcessNote(ZMIDINoteEvent& event) {
  ZGuardVoid("ZAudioPlugin::ProcessNote", [&] {
    const bool on = event.kind != ZMIDINoteEvent::kNoteOff;
    const int32_t channel = event.channel;
    if (on) lastNoteChannel_ = channel;
    if (ControllersEnabled) {
      const double index = event.note / 127.0;
      DispatchControllers(ZMIDIController::kVelocity, event.value, channel, false);
      if (on) DispatchControllers(ZMIDIController::kVelocityOn, event.value, channel, false);
      DispatchControllers(ZMIDIController::kNoteOnOff, on ? 1.0 : 0.0, channel, false);
      DispatchControllers(ZMIDIController::kNoteIndex, index, channel, false);
      if (on) DispatchControllers(ZMIDIController::kNoteIndexOn, index, channel, false);
    }
    if (NoteControllersEnabled) {
      heldNotes_ += on ? 1 : -1;
      const double bend = MIDIProcessor().GetPitchBend();
      for (const auto& c : noteControllers_) {
        if (!c->Enabled.IsOn() || (c->Channel != 0 && c->Channel != channel + 1)) continue;
        if (c->HandleNote(event, bend)) lastNote_ = event.note;
      }
    }
  });
  ProcessMIDINote(event);
}

void ZAudioPlugin::ProcessNotePerform(ZMIDINoteEvent& event, bool notify) {
  ZMIDIProcessor& root = MIDIProcessor();
  if (notify && arp_ && arp_->Enabled.IsOn()) {
    // Channel "Off": the arpeggiator swallows the played notes; its own notes reach the
    // plug-in later. Any channel: the played notes pass through as well.
    if (arp_->Channel.Value().Get() > 0) root.ZMIDIProcessorBase::ProcessNotePerform(event, notify);
    ZMIDINoteEvent copy = event;
    copy.noteCount = copy.channelCount = 0;
    copy.held = 0;
    arp_->Receiver().ProcessNotePerformCore(copy, notify);
    return;
  }
  root.ZMIDIProcessorBase::ProcessNotePerform(event, notify);
}

void ZAudioPlugin::ProcessSustainPedal(int32_t offset, double time, int8_t channel, bool down, double value) {
  ZMIDIProcessor& root = MIDIProcessor();
  if (!arp_ || !arp_->Enabled.IsOn()) {
    root.ZMIDIProcessorBase::ProcessSustainPedal(offset, time, channel, down, value);
    return;
  }
  if (arp_->Channel.Value().Get() > 0) {
    root.ZMIDIProcessorBase::ProcessSustainPedal(offset, time, channel, down, value);
    arp_->Receiver().ProcessSustain(offset, time, channel, down, value);
    return;
  }
  // The children hear no pedal while the arpeggiator takes the played notes.
  root.ForwardSustain(offset, time, channel, false, value);
  arp_->Receiver().ProcessSustain(offset, time, channel, down, value);
  root.ProcessSustain(offset, time, channel, down, value);
}

void ZAudioPlugin::ProcessAftertouch(ZMIDINoteEvent& event) {
  MIDIProcessor().ZMIDIProcessorBase::ProcessAftertouch(event);
  ZGuardVoid("ZAudioPlugin::ProcessAftertouch",
             [&] { DispatchControllers(ZMIDIController::kAftertouch, event.value, event.channel, true); });
}

void ZAudioPlugin::ProcessProgramChange(int32_t offset, double time, int8_t channel, int8_t program) {
  MIDIProcessor().ZMIDIProcessorBase::ProcessProgramChange(offset, time, channel, program);
  if (!ProgramHandling.load(std::memory_order_relaxed) || program < 0) return;
  pendingProgram_.store(program, std::memory_order_release);
  programChangeRequest_.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this, program});
}

void ZAudioPlugin::ScheduleProgramChange(int8_t channel, int8_t program) {
  const uint8_t entry[4] = {uint8_t(0xC0 | (channel & 15)), uint8_t(program & 0x7F), 0, kProgramChangeMark};
  ZGuardVoid("ScheduleProgramChange", [&] { MIDIQueue().Push(EventTime(0), entry); });
}

bool ZAudioPlugin::RunScheduledProgramChange(const uint8_t* bytes) {
  if (bytes[3] != kProgramChangeMark || (bytes[0] & 0xF0) != 0xC0 || bytes[2] != 0) return false;
  ZGuardVoid("ZAudioPlugin::ProcessProgramChange", [&] {
    ProcessProgramChange(subBlockStart_, transport_.position, int8_t(bytes[0] & 15), int8_t(bytes[1] & 0x7F));
  });
  return true;
}

void ZAudioPlugin::ProcessPitchBend(int32_t offset, double time, int8_t channel, double value) {
  MIDIProcessor().ZMIDIProcessorBase::ProcessPitchBend(offset, time, channel, value);
  ZGuardVoid("ZAudioPlugin::ProcessPitchBend", [&] {
    DispatchControllers(ZMIDIController::kPitchBend, value * 0.5 + 0.5, channel, true);
    if (!NoteControllersEnabled || heldNotes_ <= 0) return;
    for (const auto& c : noteControllers_) {
      if (!c->Enabled.IsOn() || (c->Channel != 0 && c->Channel != channel + 1)) continue;
      c->HandlePitchBend(lastNote_, value);
    }
  });
}

bool ZAudioPlugin::ProcessMIDIController(int32_t offset, double time, int8_t channel, int8_t controller,
                                         double value) {
  ZMIDIProcessor& root = MIDIProcessor();
  if (controller == 64 && arp_ && arp_->Enabled.IsOn() && arp_->Channel.Value().Get() <= 0) {
    // The pedal the arpeggiator takes: the children hear it up, as from the pedal path.
    ZGuardVoid("ZAudioPlugin::ProcessMIDIController", [&] {
      root.ForwardController(offset, time, channel, controller, 0.0);
      ProcessSustainPedal(offset, time, channel, root.GetPedalThreshold() <= value, value);
    });
  } else {
    root.ZMIDIProcessorBase::ProcessMIDIController(offset, time, channel, controller, value);
  }
  ZGuardVoid("ZAudioPlugin::ProcessMIDIController", [&] { DispatchControllers(controller, value, channel, true); });
  return true;
}
