// ZPluginMIDIPart.h
//
// Every plug-in's MIDI part: the root receiver and decoder (ZMIDIProcessor), locked by
// the plug-in's parameter lock (whichever lock object the plug-in holds at the time),
// and the MIDI output that passes generated messages to the plug-in's host with the
// current sub-block's offset added. Modulators and hosted modules append their
// receivers to the root as children.
//
//   plugin.MIDIProcessor().AddChild(&lfo);        // the LFO's retrigger block
//   plugin.MIDIProcessor().Output().SendNote(0, 0, 60, 1.0, true);
//
// The part belongs to its plug-in; the audio thread decodes through it inside a block,
// where the parameter lock is already held.
#pragma once

#include "library/core/sync/ZLockable.h"
#include "library/modulation/midi/ZMIDIProcessor.h"

class ZAudioPlugin;

class ZPluginMIDIPart {
public:
  explicit ZPluginMIDIPart(ZAudioPlugin& plugin);
  ZPluginMIDIPart(const ZPluginMIDIPart&) = delete;
  ZPluginMIDIPart& operator=(const ZPluginMIDIPart&) = delete;

  ZMIDIProcessor& Processor() { return processor_; }

private:
  // The plug-in's parameter lock as it is when taken (a hosted module's lock object may
  // be replaced after construction).
  class ParameterLockProxy : public ZLockable {
  public:
    explicit ParameterLockProxy(ZAudioPlugin& plugin) : plugin_(plugin) {}
    bool Lock(bool wait, bool exclusive, bool spin) override;
    void Unlock(bool exclusive) override;

  private:
    ZAudioPlugin& plugin_;
  };
  class Output : public ZMIDIOutput {
  public:
    explicit Output(ZAudioPlugin& plugin) : plugin_(plugin) {}
    void Send(int32_t offset, const uint8_t* bytes) override;

  private:
    ZAudioPlugin& plugin_;
  };

  // The root receiver: its own note reaction and the dispatch to controllers, note
  // controllers and the arpeggiator are the plug-in's (each of these operations calls the
  // plug-in's, whose default is the receiver's own).
  class Root : public ZMIDIProcessor {
  public:
    explicit Root(ZAudioPlugin& plugin) : plugin_(plugin) {}
    void ProcessNote(ZMIDINoteEvent& event) override;
    void ProcessNotePerform(ZMIDINoteEvent& event, bool notify) override;
    void ProcessSustainPedal(int32_t offset, double time, int8_t channel, bool down, double value) override;
    void ProcessAftertouch(ZMIDINoteEvent& event) override;
    void ProcessProgramChange(int32_t offset, double time, int8_t channel, int8_t program) override;
    void ProcessPitchBend(int32_t offset, double time, int8_t channel, double value) override;
    bool ProcessMIDIController(int32_t offset, double time, int8_t channel, int8_t controller, double value) override;

  private:
    ZAudioPlugin& plugin_;
  };

  ParameterLockProxy lock_;
  Output output_;
  Root processor_;
};
