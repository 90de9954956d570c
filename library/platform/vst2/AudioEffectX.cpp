/*
 * Decodes the 2.x opcodes and wraps the 2.x host calls. The dispatcher here sees an opcode first
 * and hands what it does not know to the base dispatcher, whose own default answers 0. Yes-or-no
 * results become 1 or 0, while integer results pass unchanged. The virtual defaults mostly
 * decline, so an effect overrides what it supports. The host wrappers go through callHost and
 * differ mainly in which argument slot carries their data.
 */
#include "library/platform/vst2/AudioEffectX.h"

#include "library/platform/vst2/AEffEditor.h"

namespace vst2 {

AudioEffectX::AudioEffectX(audioMasterCallback audioMaster, int32 numPrograms, int32 numParams)
    : AudioEffect(audioMaster, numPrograms, numParams) {}

AudioEffectX::~AudioEffectX() = default;

VstIntPtr AudioEffectX::dispatcher(int32 opcode, int32 index, VstIntPtr value, void* ptr, float opt) {
  switch (opcode) {
  case effProcessEvents: return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
  case effCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
  case effGetInputProperties: return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
  case effGetOutputProperties: return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
  case effGetPlugCategory: return getPlugCategory();
  case effSetSpeakerArrangement:
    // The input arrangement travels as an address in `value`, the output one in `ptr`. Neither is
    // tested here, so an override must cope with null.
    return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                 static_cast<VstSpeakerArrangement*>(ptr))
               ? 1
               : 0;
  case effGetSpeakerArrangement: {
    // The host passes where to write the input arrangement's address in `value`.
    auto** input = reinterpret_cast<VstSpeakerArrangement**>(value);
    auto** output = static_cast<VstSpeakerArrangement**>(ptr);
    // Both places to write to must be present; otherwise the override is not called and the host
    // gets 0.
    return input && output && getSpeakerArrangement(input, output) ? 1 : 0;
  }
  case effGetEffectName: return ptr && getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
  case effGetVendorString: return ptr && getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
  case effGetProductString: return ptr && getProductString(static_cast<char*>(ptr)) ? 1 : 0;
  case effGetVendorVersion: return getVendorVersion();
  // Passed on as a number and not reduced to 1 or 0, so a negative answer such as -1 reaches the
  // host intact.
  case effCanDo: return ptr ? canDo(static_cast<char*>(ptr)) : 0;
  case effGetTailSize: return getGetTailSize();
  case effEditKeyDown:
  case effEditKeyUp: {
    if (!editor) return 0;
    // The character comes in `index`, the virtual key in `value` and the modifier bits in the
    // float `opt`: 4.f becomes modifier 4. The key cast keeps the low eight bits, so 300 would
    // arrive as 44.
    VstKeyCode key{index, static_cast<unsigned char>(value), static_cast<unsigned char>(opt)};
    return (opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key)) ? 1 : 0;
  }
  case effSetEditKnobMode: return editor && editor->setKnobMode(int32(value)) ? 1 : 0;
  case effGetMidiKeyName: return ptr && getMidiKeyName(index, static_cast<MidiKeyName*>(ptr)) ? 1 : 0;
  default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}

int32 AudioEffectX::processEvents(VstEvents*) { return 0; }

bool AudioEffectX::canParameterBeAutomated(int32) { return true; }

bool AudioEffectX::getInputProperties(int32, VstPinProperties*) { return false; }

bool AudioEffectX::getOutputProperties(int32, VstPinProperties*) { return false; }

bool AudioEffectX::setSpeakerArrangement(VstSpeakerArrangement*, VstSpeakerArrangement*) { return false; }

bool AudioEffectX::getSpeakerArrangement(VstSpeakerArrangement**, VstSpeakerArrangement**) { return false; }

bool AudioEffectX::getEffectName(char*) { return false; }

bool AudioEffectX::getVendorString(char*) { return false; }

bool AudioEffectX::getProductString(char*) { return false; }

int32 AudioEffectX::getVendorVersion() { return 0; }

int32 AudioEffectX::canDo(char*) { return 0; }

int32 AudioEffectX::getGetTailSize() { return 0; }

// Follows the flag that isSynth sets, so an effect that calls isSynth needs no override to be
// listed as a synth.
int32 AudioEffectX::getPlugCategory() { return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown; }

bool AudioEffectX::getMidiKeyName(int32, MidiKeyName*) { return false; }

int32 AudioEffectX::getAutomationState() { return kVstAutomationUnsupported; }

VstTimeInfo* AudioEffectX::getTimeInfo(int32 filter) {
  // The filter goes in the value slot with index 0. The host's integer answer is an address, so 0
  // becomes null and callers must test for it; nothing is copied or freed here.
  return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

int32 AudioEffectX::getCurrentProcessLevel() { return int32(callHost(audioMasterGetCurrentProcessLevel)); }

bool AudioEffectX::wantEvents(int32 filter) { return callHost(audioMasterWantMidi, 0, filter) != 0; }

bool AudioEffectX::ioChanged() { return callHost(audioMasterIOChanged) != 0; }

bool AudioEffectX::updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }

// Width takes the index slot and height the value slot: 640 by 480 is sent as index 640, value
// 480.
bool AudioEffectX::sizeWindow(int32 width, int32 height) { return callHost(audioMasterSizeWindow, width, height) != 0; }

bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
  // Accepts exactly 1, unlike the neighbouring calls that take any nonzero answer: a host
  // returning 2 counts as a failure here.
  return callHost(audioMasterProcessEvents, 0, 0, events) == 1;
}

bool AudioEffectX::getHostProductString(char* text) {
  if (!text) return false;
  // Cleared before the call, so the caller reads an empty string and not old bytes when there is
  // no host or the host writes nothing.
  text[0] = 0;
  return callHost(audioMasterGetProductString, 0, 0, text) != 0;
}

} // namespace vst2
