// AudioEffectX.h
//
// The 2.x effect base of our VST 2.4 layer: AudioEffect plus the 2.x opcodes (events,
// pin properties, speaker arrangements, names and versions, capabilities, editor keys,
// MIDI key names) with their default answers, and the 2.x host calls (time information,
// process level, MIDI requests, display and size updates, events to the host).
#pragma once

#include "library/platform/vst2/AudioEffect.h"

namespace vst2 {

class AudioEffectX : public AudioEffect {
public:
  AudioEffectX(audioMasterCallback audioMaster, int32 numPrograms, int32 numParams);
  ~AudioEffectX() override;

  VstIntPtr dispatcher(int32 opcode, int32 index, VstIntPtr value, void* ptr, float opt) override;

  // Defaults: 0, true, false, false, false, false, false, false, false, 0, 0, 0, by the synth
  // flag, false, kVstAutomationUnsupported.
  virtual int32 processEvents(VstEvents* events);
  virtual bool canParameterBeAutomated(int32 index);
  virtual bool getInputProperties(int32 index, VstPinProperties* properties);
  virtual bool getOutputProperties(int32 index, VstPinProperties* properties);
  virtual bool setSpeakerArrangement(VstSpeakerArrangement* pluginInput, VstSpeakerArrangement* pluginOutput);
  // Points both at the effect's own records of its current arrangements.
  virtual bool getSpeakerArrangement(VstSpeakerArrangement** pluginInput, VstSpeakerArrangement** pluginOutput);
  virtual bool getEffectName(char* name);
  virtual bool getVendorString(char* text);
  virtual bool getProductString(char* text);
  virtual int32 getVendorVersion();
  virtual int32 canDo(char* text);
  virtual int32 getGetTailSize();
  virtual int32 getPlugCategory();
  virtual bool getMidiKeyName(int32 channel, MidiKeyName* keyName);
  virtual int32 getAutomationState();

  // Host calls; each answers 0/false/null without a host.
  VstTimeInfo* getTimeInfo(int32 filter);
  int32 getCurrentProcessLevel();
  bool wantEvents(int32 filter = 1);
  bool ioChanged();
  bool updateDisplay();
  bool sizeWindow(int32 width, int32 height);
  bool sendVstEventsToHost(VstEvents* events);
  // Into a buffer of at least kVstMaxProductStrLen bytes.
  bool getHostProductString(char* text);

  void isSynth(bool state = true) { SetFlag(effFlagsIsSynth, state); }
  void noTail(bool state = true) { SetFlag(effFlagsNoSoundInStop, state); }
};

} // namespace vst2
