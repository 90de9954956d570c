/*
 * Offers the plug-in's modulators by index. Names, activity and values go through one range check,
 * so an index outside the list gives an empty name, an inactive source or 0. Rendering repeats
 * that one value over the output, in keeping with a source reported as constant.
 */
#include "plugin/modulation/ZLFOSourceList.h"

#include "library/modulation/ZModulationVoice.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZLFO.h"

#include <algorithm>

ZLFO* ZLFOSourceList::At(int32_t index) const {
  return index >= 0 && index < plugin_.GetLFOCount() ? plugin_.GetLFO(index) : nullptr;
}

int32_t ZLFOSourceList::GetSourceCount() const { return plugin_.GetLFOCount(); }

ZString ZLFOSourceList::GetSourceName(int32_t index) const {
  if (!At(index)) return ZString();
  ZString name("Mod ");
  name.Append(ZString::Int(index + 1));
  return name;
}

bool ZLFOSourceList::IsSourceActive(int32_t index) const {
  const ZLFO* lfo = At(index);
  return lfo && lfo->Enabled.IsOn() && !lfo->Suspended;
}

double ZLFOSourceList::GetSampleRate() const { return plugin_.GetSampleRate(); }

bool ZLFOSourceList::IsConstantOverBlock(int32_t, ZModulationVoice&, void*, int32_t) const { return true; }

double ZLFOSourceList::GetValue(int32_t index, ZModulationVoice&, void* state, const ZParameterBase*, int32_t,
                                int32_t) const {
  const ZLFO* lfo = At(index);
  // The value counts only if the state passed in is this very modulator; null or another state
  // gives 0.
  return lfo && state == lfo ? lfo->OutputValue : 0.0;
}

void ZLFOSourceList::RenderBlock(int32_t index, ZModulationVoice& voice, void* state, const ZParameterBase* target,
                                 int32_t position, float* out, int32_t length) const {
  // A negative length becomes 0, so nothing is written.
  std::fill_n(out, std::max(length, 0), float(GetValue(index, voice, state, target, position, 1)));
}

bool ZLFOSourceList::IsOutputCurrent(int32_t, ZModulationVoice&) const { return true; }
