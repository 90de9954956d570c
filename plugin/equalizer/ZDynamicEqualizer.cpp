#include "plugin/equalizer/ZDynamicEqualizer.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/dsp/ZFilterCascade.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// A stage type by its stored name: a missing attribute keeps the type, an empty text or
// one that names no type gives index 2 ("HP 12", "LP 12").
void StoreType(const ZXMLStoreContext& context, const char* key, ZParameterSelector& type) {
  ZXMLNode& node = *context.node;
  if (context.IsSaving()) {
    node.SetAttribute(ZHashedString(key), ZVariant::FromString(type.Value().ToText()));
    return;
  }
  if (!node.HasAttribute(ZHashedString(key))) return;
  const ZString text = node.GetCachedAttribute().ToString();
  const int32_t index = text.IsEmpty() ? -1 : type.FindOption(text);
  if (type.Value().Set(index < 0 ? 2 : index)) type.NotifyChanged();
}

} // namespace

ZDynamicEqualizer::ZDynamicEqualizer() = default;
ZDynamicEqualizer::~ZDynamicEqualizer() = default;

void ZDynamicEqualizer::SetSampleRate(double rate, int32_t channelCount) {
  ZEqualizer::SetSampleRate(rate, channelCount);
  FiltersChanged = true;
}

void ZDynamicEqualizer::UpdateFilters() {
  ZScopedLock hold(Lock, true, true);
  ZEqualizer::UpdateFilters();
  FiltersChanged = false;
  Changed = 0;
}

void ZDynamicEqualizer::NotifyDisplay() { RedrawPending = false; }

void ZDynamicEqualizer::ResetChannelState(ZDynamicEqualizerChannelState& state) {
  for (BiquadState& h : state.highPass) h = BiquadState{};
  for (BiquadState& h : state.lowPass) h = BiquadState{};
}

void ZDynamicEqualizer::PrepareChannelState(ZDynamicEqualizerChannelState&) {}

void ZDynamicEqualizer::Initialize(ZAudioPluginBase* context, int32_t value, int32_t flag) {
  Context = context;
  ContextValue = value;
  ContextFlag = flag;
  ListenIndex = -1;
  DisplayIndex = -1;
  RedrawPending = false;
}

void ZDynamicEqualizer::StoreSettings(const ZXMLStoreContext& context) {
  if (!context.node) return;
  ZXMLNode& node = *context.node;
  // No bands or areas yet: their elements travel as they were loaded, else empty.
  ZEqualizer::Store(context);
  node.GetOrAddSubItem(ZString("Graph"));
  node.GetOrAddSubItem(ZString("Areas"));
  const ZHashedString listen("AutoListenEnabled");
  if (context.IsSaving()) {
    if (AutoListenEnabled) {
      ZVariant on;
      on.SetBool(true);
      node.SetAttribute(listen, std::move(on));
    } else {
      node.RemoveAttribute(listen);
    }
  } else {
    AutoListenEnabled = node.HasAttribute(listen) && node.GetCachedAttribute().GetBool();
  }
  if (HighPassParameter && HighPassTypeParameter) {
    HighPassParameter->StoreValue(context, ZHashedString("HighPassF"), kHighPassDefault);
    StoreType(context, "HighPassType", *HighPassTypeParameter);
  }
  if (LowPassParameter && LowPassTypeParameter) {
    LowPassParameter->StoreValue(context, ZHashedString("LowPassF"), kLowPassDefault);
    StoreType(context, "LowPassType", *LowPassTypeParameter);
  }
  if (context.IsLoading()) Changed = 1;
}

void ZDynamicEqualizer::ProcessGlobalFilters(ZDynamicEqualizerChannelState& state, const float* input, float* output,
                                             int32_t count) {
  if (count <= 0) return;
  const float* source = input;
  if (HighPassActive) {
    ProcessFilterCascade(HighPassCascade.Stages, state.highPass, HighPassCascade.Count, source, output, count, true);
    source = output;
  }
  if (LowPassActive) {
    ProcessFilterCascade(LowPassCascade.Stages, state.lowPass, LowPassCascade.Count, source, output, count, true);
    source = output;
  }
  if (source != output) std::memmove(output, source, size_t(count) * sizeof(float));
}
