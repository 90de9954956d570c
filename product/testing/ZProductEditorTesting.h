// ZProductEditorTesting.h
//
// Test helpers for the product editor inside hosts: the multiparameter a host parameter
// index belongs to, and the value control a pointer drags for it.
#pragma once

#include "library/gui/controls/ZValueControl.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZMultiParameter.h"

#include <cstdint>

// The multiparameter whose own parameter has the host index, or null.
inline ZMultiParameter* ZMultiParameterOfHostIndex(ZAudioPlugin& plugin, int32_t index) {
  for (int32_t i = 0; i < plugin.GetMultiParameterObjectCount(); ++i)
    if (plugin.GetParameterIndexOf(plugin.GetMultiParameter(i)->GetOwnParameter()) == index)
      return plugin.GetMultiParameter(i);
  return nullptr;
}

// The largest value control of a knob's parts (its ring, pointer and text are drawn by
// linked controls), or null.
inline ZValueControl* ZLargestValueControl(const ZMultiParameter& multi) {
  ZValueControl* knob = nullptr;
  for (int32_t i = 0; i < multi.EditorControls.Count(); ++i)
    if (auto* c = dynamic_cast<ZValueControl*>(multi.EditorControls[i]))
      if (!knob || c->size.x * c->size.y > knob->size.x * knob->size.y) knob = c;
  return knob;
}
