// AudioEffect.h
//
// The effect base of our VST 2.4 layer. It owns the `AEffect` record the host holds,
// points its callbacks at static functions that forward to the virtual operations, and
// turns the host's dispatcher opcodes into calls (AudioEffectX adds the 2.x opcodes).
// `effClose` closes and deletes the effect. The host callback wrappers ask the host with
// the published opcodes.
//
//   class MyEffect : public vst2::AudioEffectX { ... };
//   AEffect* VSTPluginMain(audioMasterCallback host) { return (new MyEffect(host))->getAeffect(); }
//
// No exception leaves a callback: one that reaches it answers 0 (or does nothing).
#pragma once

#include "library/platform/vst2/VST2Types.h"

namespace vst2 {

class AEffEditor;

class AudioEffect {
public:
  // AEffect defaults: magic, 1 input, 2 outputs, effFlagsCanReplacing, unique id 'NoEf',
  // version 1, ioRatio 1; sample rate 44100, block size 1024, current program 0.
  AudioEffect(audioMasterCallback audioMaster, int32 numPrograms, int32 numParams);
  // Deletes the editor.
  virtual ~AudioEffect();
  AudioEffect(const AudioEffect&) = delete;
  AudioEffect& operator=(const AudioEffect&) = delete;

  virtual VstIntPtr dispatcher(int32 opcode, int32 index, VstIntPtr value, void* ptr, float opt);
  virtual void open();
  virtual void close();
  virtual void suspend();
  virtual void resume();
  // Stores the rate.
  virtual void setSampleRate(float sampleRate);
  // Stores the size.
  virtual void setBlockSize(int32 blockSize);
  virtual void processReplacing(float** inputs, float** outputs, int32 sampleFrames) = 0;
  virtual void processDoubleReplacing(double** inputs, double** outputs, int32 sampleFrames);
  virtual void setParameter(int32 index, float value);
  virtual float getParameter(int32 index);
  // setParameter, then the host with audioMasterAutomate (index, value as opt).
  virtual void setParameterAutomated(int32 index, float value);
  virtual void setProgram(int32 program);
  virtual void setProgramName(char* name);
  virtual int32 getProgram();
  virtual void getProgramName(char* name);
  virtual void getParameterLabel(int32 index, char* label);
  virtual void getParameterDisplay(int32 index, char* text);
  virtual void getParameterName(int32 index, char* text);
  virtual int32 getChunk(void** data, bool isPreset = false);
  virtual int32 setChunk(void* data, int32 byteSize, bool isPreset = false);
  virtual int32 getVstVersion();
  // The host's version (audioMasterVersion), 1 when it answers 0 or there is no host.
  virtual int32 getMasterVersion();
  virtual bool beginEdit(int32 index);
  virtual bool endEdit(int32 index);

  void setUniqueID(int32 id) { cEffect.uniqueID = id; }
  void setNumInputs(int32 inputs) { cEffect.numInputs = inputs; }
  void setNumOutputs(int32 outputs) { cEffect.numOutputs = outputs; }
  void canProcessReplacing(bool state = true) { SetFlag(effFlagsCanReplacing, state); }
  void canDoubleReplacing(bool state = true) { SetFlag(effFlagsCanDoubleReplacing, state); }
  void programsAreChunks(bool state = true) { SetFlag(effFlagsProgramChunks, state); }
  void setInitialDelay(int32 delay) { cEffect.initialDelay = delay; }
  // Sets the editor (owned from now on) and effFlagsHasEditor when it is not null.
  void setEditor(AEffEditor* newEditor);
  AEffEditor* getEditor() const { return editor; }
  AEffect* getAeffect() { return &cEffect; }
  float getSampleRate() const { return sampleRate; }
  int32 getBlockSize() const { return blockSize; }
  audioMasterCallback getAudioMaster() const { return audioMaster; }

protected:
  void SetFlag(int32 flag, bool state) { cEffect.flags = state ? (cEffect.flags | flag) : (cEffect.flags & ~flag); }
  // The host callback, 0 without a host.
  VstIntPtr callHost(int32 opcode, int32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.f);

  static VstIntPtr dispatchEffectClass(AEffect* e, int32 opcode, int32 index, VstIntPtr value, void* ptr, float opt);
  static void processClass(AEffect* e, float** inputs, float** outputs, int32 sampleFrames);
  static void processClassReplacing(AEffect* e, float** inputs, float** outputs, int32 sampleFrames);
  static void processClassDoubleReplacing(AEffect* e, double** inputs, double** outputs, int32 sampleFrames);
  static void setParameterClass(AEffect* e, int32 index, float value);
  static float getParameterClass(AEffect* e, int32 index);

  audioMasterCallback audioMaster;
  AEffEditor* editor = nullptr;
  float sampleRate = 44100.f;
  int32 blockSize = 1024;
  int32 numPrograms;
  int32 numParams;
  int32 curProgram = 0;
  AEffect cEffect;
};

} // namespace vst2
