/*
 * Joins the C record a host calls into with the virtual methods of a C++ effect. A host call
 * enters a static function, which finds the effect through the record's object field and calls the
 * virtual method inside a catch-all. General opcodes go on to dispatcher, which tests pointers and
 * ranges before it unpacks the untyped arguments, so overrides reached that way get a non-null
 * text buffer. Calls in the other direction pass through callHost, which hands the host the same
 * record.
 */
#include "library/platform/vst2/AudioEffect.h"

#include "library/platform/vst2/AEffEditor.h"

#include <cstring>

namespace vst2 {

AudioEffect::AudioEffect(audioMasterCallback audioMaster, int32 numPrograms, int32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
  // Must come before the assignments below: fields they do not set, such as initialDelay, start at
  // zero instead of holding garbage.
  std::memset(&cEffect, 0, sizeof(cEffect));
  cEffect.magic = kEffectMagic;
  cEffect.dispatcher = &dispatchEffectClass;
  cEffect.process = &processClass;
  cEffect.setParameter = &setParameterClass;
  cEffect.getParameter = &getParameterClass;
  cEffect.numPrograms = numPrograms;
  cEffect.numParams = numParams;
  cEffect.numInputs = 1;
  cEffect.numOutputs = 2;
  cEffect.flags = effFlagsCanReplacing;
  cEffect.ioRatio = 1.f;
  // Here `this` is an AudioEffect pointer, the very type EffectOf casts back to. A pointer to a
  // derived class stored here could differ in address if that class had several bases.
  cEffect.object = this;
  cEffect.uniqueID = FourCC('N', 'o', 'E', 'f');
  cEffect.version = 1;
  cEffect.processReplacing = &processClassReplacing;
  cEffect.processDoubleReplacing = &processClassDoubleReplacing;
}

// Derived destructors have already run at this point, so an editor's destructor must not rely on
// the derived part of its effect.
AudioEffect::~AudioEffect() { delete editor; }

VstIntPtr AudioEffect::dispatcher(int32 opcode, int32 index, VstIntPtr value, void* ptr, float opt) {
  switch (opcode) {
  case effOpen: open(); return 0;
  case effClose:
    // close runs as a virtual call while the object is still whole; from the base destructor it
    // would no longer reach an override.
    close();
    // Requires an effect made with new. The record lies inside the effect, so the host's pointer
    // dies here too, and nothing after this line may touch a member.
    delete this;
    return 1;
  case effSetProgram:
    // With numPrograms 1 just program 0 passes. Other values are dropped without a sign to the
    // host, as the answer is 0 either way.
    if (value >= 0 && value < numPrograms) setProgram(int32(value));
    return 0;
  case effGetProgram: return getProgram();
  case effGetProgramName:
    if (ptr) getProgramName(static_cast<char*>(ptr));
    return 0;
  case effGetParamLabel:
    if (ptr) getParameterLabel(index, static_cast<char*>(ptr));
    return 0;
  case effGetParamDisplay:
    if (ptr) getParameterDisplay(index, static_cast<char*>(ptr));
    return 0;
  case effGetParamName:
    if (ptr) getParameterName(index, static_cast<char*>(ptr));
    return 0;
  case effSetSampleRate: setSampleRate(opt); return 0;
  case effSetBlockSize: setBlockSize(int32(value)); return 0;
  case effMainsChanged:
    if (value)
      resume();
    else
      suspend();
    return 0;
  case effEditGetRect: return editor && ptr && editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
  case effEditOpen: return editor && editor->open(ptr) ? 1 : 0;
  case effEditClose:
    if (editor) editor->close();
    return 0;
  case effEditIdle:
    if (editor) editor->idle();
    return 0;
  case effGetChunk: return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
  case effSetChunk:
    // The size arrives in a pointer-wide integer and is narrowed to int32 below, so larger values
    // are refused first: 0x80000000 would turn negative. A null pointer passes only with size 0.
    if (value < 0 || value > 0x7FFFFFFF || (!ptr && value > 0)) return 0;
    return setChunk(ptr, int32(value), index != 0);
  case effGetVstVersion: return getVstVersion();
  default: return 0;
  }
}

void AudioEffect::open() {}

void AudioEffect::close() {}

void AudioEffect::suspend() {}

void AudioEffect::resume() {}

void AudioEffect::setSampleRate(float rate) { sampleRate = rate; }

void AudioEffect::setBlockSize(int32 size) { blockSize = size; }

// Leaves the outputs as they were, so an effect that turns on canDoubleReplacing has to override
// this.
void AudioEffect::processDoubleReplacing(double**, double**, int32) {}

void AudioEffect::setParameter(int32, float) {}

float AudioEffect::getParameter(int32) { return 0.f; }

void AudioEffect::setParameterAutomated(int32 index, float value) {
  setParameter(index, value);
  callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::setProgram(int32 program) { curProgram = program; }

void AudioEffect::setProgramName(char*) {}

int32 AudioEffect::getProgram() { return curProgram; }

// Writes one terminator without a null test, because dispatcher filters null buffers; a direct
// caller must supply at least one byte. The three parameter text defaults below work alike.
void AudioEffect::getProgramName(char* name) { *name = 0; }

void AudioEffect::getParameterLabel(int32, char* label) { *label = 0; }

void AudioEffect::getParameterDisplay(int32, char* text) { *text = 0; }

void AudioEffect::getParameterName(int32, char* text) { *text = 0; }

int32 AudioEffect::getChunk(void**, bool) { return 0; }

int32 AudioEffect::setChunk(void*, int32, bool) { return 0; }

int32 AudioEffect::getVstVersion() { return kVstVersion; }

int32 AudioEffect::getMasterVersion() {
  VstIntPtr version = callHost(audioMasterVersion);
  return version ? int32(version) : 1;
}

bool AudioEffect::beginEdit(int32 index) { return callHost(audioMasterBeginEdit, index) != 0; }

bool AudioEffect::endEdit(int32 index) { return callHost(audioMasterEndEdit, index) != 0; }

void AudioEffect::setEditor(AEffEditor* newEditor) {
  editor = newEditor;
  SetFlag(effFlagsHasEditor, newEditor != nullptr);
}

VstIntPtr AudioEffect::callHost(int32 opcode, int32 index, VstIntPtr value, void* ptr, float opt) {
  return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

namespace {

AudioEffect* EffectOf(AEffect* e) { return e ? static_cast<AudioEffect*>(e->object) : nullptr; }

} // namespace

VstIntPtr AudioEffect::dispatchEffectClass(AEffect* e, int32 opcode, int32 index, VstIntPtr value, void* ptr,
                                           float opt) {
  AudioEffect* effect = EffectOf(e);
  if (!effect) return 0;
  try {
    return effect->dispatcher(opcode, index, value, ptr, opt);
  } catch (...) {
    return 0;
  }
}

// Fills the record's older process slot, so a host that calls it finds a function, but no audio is
// produced: the outputs keep their contents.
void AudioEffect::processClass(AEffect*, float**, float**, int32) {}

void AudioEffect::processClassReplacing(AEffect* e, float** inputs, float** outputs, int32 sampleFrames) {
  AudioEffect* effect = EffectOf(e);
  if (!effect) return;
  try {
    effect->processReplacing(inputs, outputs, sampleFrames);
  } catch (...) {
  }
}

void AudioEffect::processClassDoubleReplacing(AEffect* e, double** inputs, double** outputs, int32 sampleFrames) {
  AudioEffect* effect = EffectOf(e);
  if (!effect) return;
  try {
    effect->processDoubleReplacing(inputs, outputs, sampleFrames);
  } catch (...) {
  }
}

void AudioEffect::setParameterClass(AEffect* e, int32 index, float value) {
  AudioEffect* effect = EffectOf(e);
  if (!effect) return;
  try {
    effect->setParameter(index, value);
  } catch (...) {
  }
}

float AudioEffect::getParameterClass(AEffect* e, int32 index) {
  AudioEffect* effect = EffectOf(e);
  if (!effect) return 0.f;
  try {
    return effect->getParameter(index);
  } catch (...) {
    return 0.f;
  }
}

} // namespace vst2
