// The dynamics module: construction, settings, reset, the parameters-changed reaction and
// the block. The parameter tree is in ZDynamicsParameters.cpp, the configuration of the
// detector block in ZDynamicsProcessing.cpp.
#include "modules/dynamics/ZDynamics.h"

#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/equalizer/ZSideChainBandEqualizer.h"
#include "plugin/parameters/ZDryWetValue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

const char* const ZDynamics::kCurveModeNames[8] = {"Slowest", "Slow", "Medium", "Fast",
                                                   "Fastest", "Extreme", "Custom", "Custom (logarithmic)"};

namespace {

// A mode name read case-insensitively; `fallback` when missing, `unknown` when empty or
// not in the table.
int32_t LoadModeName(const ZXMLStoreContext& context, const char* key, int32_t fallback, int32_t unknown) {
  ZXMLNode& node = *context.node;
  const ZHashedString hashed(key);
  if (!node.HasAttribute(hashed)) return fallback;
  ZString text;
  node.GetAttributeString(text, hashed, ZString());
  if (text.IsEmpty()) return unknown;
  for (int32_t i = 0; i < 8; ++i)
    if (CompareTextNoCase(text, ZString(ZDynamics::kCurveModeNames[i])) == 0) return i;
  return unknown;
}

void SaveModeName(const ZXMLStoreContext& context, const char* key, int32_t mode, int32_t skipped) {
  const ZHashedString hashed(key);
  if (mode == skipped || mode < 0 || mode >= 8) {
    context.node->RemoveAttribute(hashed);
    return;
  }
  context.node->SetAttribute(hashed, ZVariant::FromString(ZString(ZDynamics::kCurveModeNames[mode])));
}

// A shape in a child element of `parent`'s node, created when saving.
void StoreShape(const ZXMLStoreContext& parent, const char* name, ZPointArray& shape) {
  parent.StoreChild(ZString(name), [&](const ZXMLStoreContext& child) { shape.Store(child, true); });
}

} // namespace

ZDynamics::Processor::Processor(double threshold) : initialThreshold(threshold) {}

ZDynamics::ZDynamics(const ZCreationContext&, const ZString& creationId) : ZAudioPlugin(creationId) {
  SetIdentity(ZString("ZDynamics"), ZString("Dynamics"));
  SetModulatorCount(4);
  SetMultiparameterCount(32);
  SetConfiguredMultiparameterCount(64);
  // Band cores carry their multiband module's creation id ("ZDynamicsMB", or the older
  // "ZDynamicsMBLarge").
  hasSideChain_ = creationId != ZString("ZDynamicsMB") && creationId != ZString("ZDynamicsMBLarge");
  // A band core of the multiband dynamics has no side-chain input.
  SetInputCount(hasSideChain_ ? 2 : 1);
  // The side chain's equaliser ("SideChainEqEnabled", "SideChainEq") filters through the
  // band equaliser.
  block_.SideChain.Equalizer.SetEngine(std::make_unique<ZSideChainBandEqualizer>());
  ShapeGraph.Points.Lock = &shapeLock_;
  ShapeGraph.Points.PointsChanged.Subscribe(this, &ZDynamics::OnShapeChanged);
  ShapeGraph.Points.OwnerEvent.Subscribe(this, &ZDynamics::OnShapeChanged);
}

ZDynamics::~ZDynamics() {
  // The lock goes before the graph.
  ShapeGraph.Points.Lock = nullptr;
  channels_.Clear(false, true);
  for (ZEnvelopePoint* p : spareDisplayPoints_) delete p;
}

ZAudioPlugin* ZDynamics::Create(const ZCreationContext& context) { return new ZDynamics(context); }

void ZDynamics::OnShapeChanged(const ZPointsChangedInfo&) { MarkParametersChanged(); }

void ZDynamics::OnLookAheadChanged(const ZParameterEvent&) {
  // The latency follows the look-ahead: the change is announced at once.
  ZAudioPlugin* host = GetParent();
  if (host) host->LatencyChangeEvent().ExecuteImmediately({nullptr, host, 1});
  else LatencyChangeEvent().ExecuteImmediately({nullptr, this, 1});
}

void ZDynamics::ResetCustomShape() {
  ZScopedLock hold(ShapeGraph.Points.Lock, true, true);
  ShapeGraph.Points.Clear();
  ShapeGraph.Points.StepStamp();
  ShapeGraph.PointLabel = &FormatInOutText;
  ShapeGraph.Points.SetLine(0.0, 1.0);
}

// The shown curve hands the graph points it no longer needs to the spares, so that later
// curves reuse them without allocating on the audio thread. The points of each loaded
// shape would gather there load after load; a computed curve needs only a few, and the
// rest are freed here, off the audio thread.
void ZDynamics::TrimSpareDisplayPoints() {
  constexpr size_t kKept = 64;
  ZScopedLock hold(ShapeGraph.Points.Lock, true, true);
  while (spareDisplayPoints_.size() > kKept) {
    delete spareDisplayPoints_.back();
    spareDisplayPoints_.pop_back();
  }
}

void ZDynamics::Store(const ZXMLStoreContext& context) {
  const double lookAhead = LookAhead.Value().Get();
  ZAudioPlugin::Store(context);
  if (!context.node) return;
  // A loaded look-ahead is a change of it too: the latency is announced at once.
  if (context.IsLoading() && LookAhead.Value().Get() != lookAhead) OnLookAheadChanged({nullptr, &LookAhead, 0});
  context.StoreChild(ZString("graph"), [&](const ZXMLStoreContext& graph) { ShapeGraph.Points.Store(graph, true); });
  if (ShapeGraph.Points.Count() <= 1) ResetCustomShape();
  if (context.IsLoading()) TrimSpareDisplayPoints();
  context.Store("DoNotLimitAbove0dB", DoNotLimitAbove0dB, false);
  context.Store("TrueHold", TrueHold, false);
  context.StoreChild(ZString("Zoom"),
                     [&](const ZXMLStoreContext& zoom) { StoreGraphRanges(zoom, ZoomMinX, ZoomMaxX, ZoomMinY, ZoomMaxY); });
  // "EnabledSideChain" (the detector block's) and the "Side-chain" panel are one flag: an
  // element without the former keeps what the panel's value loaded.
  const bool sideChainOn = block_.SideChain.EnabledSideChain;
  block_.StoreOptions(context);
  if (context.IsLoading() && !context.node->HasAttribute(ZHashedString("EnabledSideChain")))
    block_.SideChain.EnabledSideChain = sideChainOn;
  context.Store("EnabledCustomShape", EnabledCustomShape, false);
  context.Store("Expander1", Expander[0], false);
  context.Store("Expander2", Expander[1], false);
  if (context.IsSaving()) {
    SaveModeName(context, "AttackMode", AttackMode, 3);
    SaveModeName(context, "ReleaseMode", ReleaseMode, 1);
  } else {
    AttackMode = LoadModeName(context, "AttackMode", 3, 3);
    ReleaseMode = LoadModeName(context, "ReleaseMode", 1, 3);
  }
  context.StoreChild(ZString("CustomShapes"), [&](const ZXMLStoreContext& shapes) {
    if (AttackMode >= 6) StoreShape(shapes, "CustomAttackShape", block_.Detector.AttackShape);
    if (ReleaseMode >= 6) StoreShape(shapes, "CustomReleaseShape", block_.Detector.ReleaseShape);
  });
}

void ZDynamics::ResetProcessing() {
  ZAudioPlugin::ResetProcessing();
  const int32_t n = std::max(GetChannelCount(), 1);
  // One side-chain equaliser state per detector channel, prepared with the rate.
  block_.SideChain.SetChannelCount(n);
  block_.SetSampleRate(GetSampleRate());
  channels_.Resize(n);
  // The longest block the driver hands over: the meters and the detector's input never
  // grow on the audio thread.
  const int32_t longest = std::max({GetPreparedBlockSize(), GetMaxBlockSize(), 1}) * std::max(GetOversamplingFactor(), 1);
  for (int32_t c = 0; c < channels_.Count(); ++c) {
    block_.ResetChannel(channels_[c]);
    channels_[c].ReserveBlocks(longest);
  }
  // The meters' buffers: the gain curves reported after each block.
  block_.KeepGain = true;
  block_.KeepLevel = true;
  ShapeGraph.Points.Lock = &shapeLock_;
}

void ZDynamics::ParametersChanged() {
  UpdateProcessing(GetSampleRate());
  ShapeGraph.SetOption(ZEnvelopeGraph::kUserPoints, EnabledCustomShape);
  RequestEditorUpdate(1);
}

int32_t ZDynamics::GetLatency() { return block_.Bypass ? 0 : lookAhead_; }

float* const* ZDynamics::SideChainInputs(float** inputs) const {
  return GetInputCount() >= 2 ? inputs + GetChannelStride() : inputs;
}

void ZDynamics::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (count <= 0 || !inputs || !outputs) return;
  const int32_t n = std::min(GetChannelCount(), channels_.Count());
  if (n <= 0) {
    CopyChannels(inputs, outputs, count);
    return;
  }
  block_.Process(inputs, outputs, SideChainInputs(inputs), count, n, channels_.Items(), false);
  // A non-finite sample would stay in the detector's memories for good: such a channel
  // starts again from silence (its storage kept), so the next block is finite.
  for (int32_t c = 0; c < n; ++c) {
    ZDetectorChannel& record = channels_[c];
    if (std::isfinite(record.Level.Envelope) && std::isfinite(record.Level.PreStageValue)) continue;
    ZDynamicsDetector::Reset(record.Level);
    block_.SideChain.ResetChannel(record.SideChain, c);
    block_.ConfigureChannel(record);
  }
  // The gain curves go to the plug-in's own buffers while the chain is on.
  const int32_t curves = std::min(GetGainCurveCount(), n);
  const int32_t detectors = std::max(std::min(block_.DetectorChannels, n), 1);
  for (int32_t c = 0; c < curves; ++c) {
    const ZDetectorBuffer& gain = channels_[c % detectors].GainMeter;
    float* into = GetGainCurve(c);
    if (gain.Data() && gain.Count() >= count && GetGainCurveCapacity(c) >= count)
      std::memcpy(into, gain.Data(), sizeof(float) * size_t(count));
  }
}

void ZDynamics::Skip(int32_t) {
  if (block_.Bypass || !block_.SideChain.IsActive()) return;
  for (int32_t c = 0; c < channels_.Count(); ++c) block_.SideChain.ResetChannel(channels_[c].SideChain, c);
}

bool ZDynamics::IsSettled() {
  const int32_t n = std::min(GetChannelCount(), channels_.Count());
  return block_.IsSettled(n, channels_.Items());
}
