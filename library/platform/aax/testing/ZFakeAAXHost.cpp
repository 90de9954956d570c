#include "library/platform/aax/testing/ZFakeAAXHost.h"

#include <cstring>

namespace {

std::string TextOf(const char* text) { return text ? text : ""; }

} // namespace

AAX_Result ZFakeAAXPropertyMap::AddProperty(int32_t property, int32_t value) {
  properties.emplace_back(property, value);
  return AAX_SUCCESS;
}

bool ZFakeAAXPropertyMap::GetProperty(int32_t property, int32_t* value) const {
  for (auto it = properties.rbegin(); it != properties.rend(); ++it) {
    if (it->first != property) continue;
    if (value) *value = it->second;
    return true;
  }
  return false;
}

AAX_Result ZFakeAAXComponentDescriptor::AddAudioIn(AAX_CFieldIndex field) {
  fields.push_back({Field::kAudioIn, field, 0, 0, std::string()});
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXComponentDescriptor::AddSideChainIn(AAX_CFieldIndex field) {
  fields.push_back({Field::kSideChainIn, field, 0, 0, std::string()});
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXComponentDescriptor::AddAudioOut(AAX_CFieldIndex field) {
  fields.push_back({Field::kAudioOut, field, 0, 0, std::string()});
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXComponentDescriptor::AddAuxOutputStem(AAX_CFieldIndex field, AAX_EStemFormat format,
                                                          const char* name) {
  fields.push_back({Field::kAuxOutputStem, field, format, 0, TextOf(name)});
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXComponentDescriptor::AddAudioBufferLength(AAX_CFieldIndex field) {
  fields.push_back({Field::kAudioBufferLength, field, 0, 0, std::string()});
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXComponentDescriptor::AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize,
                                                       int32_t bufferingType) {
  fields.push_back({Field::kDataInPort, field, int32_t(packetSize), uint32_t(bufferingType), std::string()});
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXComponentDescriptor::AddPrivateData(AAX_CFieldIndex field, int32_t dataSize, uint32_t options) {
  fields.push_back({Field::kPrivateData, field, dataSize, options, std::string()});
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXComponentDescriptor::AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                                                     uint32_t channelMask) {
  fields.push_back({Field::kMIDINode, field, type, channelMask, TextOf(name)});
  return AAX_SUCCESS;
}

AAX_IPropertyMap* ZFakeAAXComponentDescriptor::NewPropertyMap() {
  maps.push_back(std::make_unique<ZFakeAAXPropertyMap>());
  return maps.back().get();
}

AAX_Result ZFakeAAXComponentDescriptor::AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties,
                                                               AAX_CProcPtr, AAX_CProcPtr, AAX_CTypeID* outProcID) {
  if (!proc) return AAX_ERROR_NULL_OBJECT;
  processProc = proc;
  processProperties = nullptr;
  for (auto& map : maps)
    if (map.get() == properties) processProperties = map.get();
  ++processProcCalls;
  if (outProcID) *outProcID = AAX_CTypeID(processProcCalls);
  return AAX_SUCCESS;
}

const ZFakeAAXComponentDescriptor::Field* ZFakeAAXComponentDescriptor::FindField(AAX_CFieldIndex index) const {
  for (const Field& f : fields)
    if (f.index == index) return &f;
  return nullptr;
}

AAX_IComponentDescriptor* ZFakeAAXEffectDescriptor::NewComponentDescriptor() {
  if (failComponentDescriptors) return nullptr;
  created.push_back(std::make_unique<ZFakeAAXComponentDescriptor>());
  return created.back().get();
}

AAX_Result ZFakeAAXEffectDescriptor::AddComponent(AAX_IComponentDescriptor* component) {
  for (auto& c : created) {
    if (c.get() != component) continue;
    components.push_back(c.get());
    return AAX_SUCCESS;
  }
  return AAX_ERROR_NULL_OBJECT;
}

AAX_Result ZFakeAAXEffectDescriptor::AddName(const char* name) {
  names.push_back(TextOf(name));
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXEffectDescriptor::AddProcPtr(AAX_CProcPtr proc, AAX_CProcPtrID id) {
  if (!proc) return AAX_ERROR_NULL_OBJECT;
  procs[id] = proc;
  return AAX_SUCCESS;
}

AAX_IEffectDescriptor* ZFakeAAXCollection::NewDescriptor() {
  if (failDescriptors) return nullptr;
  created.push_back(std::make_unique<ZFakeAAXEffectDescriptor>());
  return created.back().get();
}

AAX_Result ZFakeAAXCollection::AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) {
  for (auto& d : created) {
    if (d.get() != descriptor) continue;
    effects.emplace_back(TextOf(effectID), d.get());
    return AAX_SUCCESS;
  }
  return AAX_ERROR_NULL_OBJECT;
}

AAX_Result ZFakeAAXCollection::SetManufacturerName(const char* name) {
  manufacturer = TextOf(name);
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXCollection::AddPackageName(const char* name) {
  packageNames.push_back(TextOf(name));
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXCollection::SetPackageVersion(uint32_t version) {
  packageVersion = version;
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXTransport::GetCurrentTempo(double* bpm) const {
  if (!bpm) return AAX_ERROR_NULL_OBJECT;
  *bpm = tempo;
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXTransport::GetCurrentMeter(int32_t* num, int32_t* den) const {
  if (!num || !den) return AAX_ERROR_NULL_OBJECT;
  *num = numerator;
  *den = denominator;
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXTransport::IsTransportPlaying(bool* isPlaying) const {
  if (!isPlaying) return AAX_ERROR_NULL_OBJECT;
  *isPlaying = playing;
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXTransport::GetCurrentTickPosition(int64_t* position) const {
  if (!position) return AAX_ERROR_NULL_OBJECT;
  *position = ticks;
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXTransport::GetCurrentLoopPosition(bool* isLooping, int64_t* startTick, int64_t* endTick) const {
  if (!isLooping || !startTick || !endTick) return AAX_ERROR_NULL_OBJECT;
  *isLooping = looping;
  *startTick = loopStart;
  *endTick = loopEnd;
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXTransport::GetCurrentNativeSampleLocation(int64_t* location) const {
  if (!location) return AAX_ERROR_NULL_OBJECT;
  if (sampleLocationResult == AAX_SUCCESS) *location = sampleLocation;
  return sampleLocationResult;
}

AAX_Result ZFakeAAXController::GetSampleRate(float* rate) const {
  if (!rate) return AAX_ERROR_NULL_OBJECT;
  *rate = sampleRate;
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXController::GetInputStemFormat(AAX_EStemFormat* format) const {
  if (!format) return AAX_ERROR_NULL_OBJECT;
  if (stemResult == AAX_SUCCESS) *format = inputStem;
  return stemResult;
}

AAX_Result ZFakeAAXController::GetOutputStemFormat(AAX_EStemFormat* format) const {
  if (!format) return AAX_ERROR_NULL_OBJECT;
  if (stemResult == AAX_SUCCESS) *format = outputStem;
  return stemResult;
}

AAX_Result ZFakeAAXController::SetSignalLatency(int32_t samples) {
  latencies.push_back(samples);
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXController::PostPacket(AAX_CFieldIndex field, const void* data, uint32_t size) {
  if (!data && size) return AAX_ERROR_NULL_OBJECT;
  const auto* bytes = static_cast<const unsigned char*>(data);
  packets.push_back({field, std::vector<unsigned char>(bytes, bytes + size)});
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXController::PostSetValueRequest(AAX_CParamID id, double normalizedValue) {
  requests.push_back({Request::kSetValue, TextOf(id), normalizedValue});
  if (echoTo) echoTo->UpdateParameterNormalizedValue(id, normalizedValue, 0);
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXController::PostTouchRequest(AAX_CParamID id) {
  requests.push_back({Request::kTouch, TextOf(id), 0.0});
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXController::PostReleaseRequest(AAX_CParamID id) {
  requests.push_back({Request::kRelease, TextOf(id), 0.0});
  return AAX_SUCCESS;
}

AAX_CMidiStream* ZFakeAAXMIDINode::GetNodeBuffer() { return &stream_; }

AAX_Result ZFakeAAXMIDINode::PostMIDIPacket(AAX_CMidiPacket* packet) {
  if (!packet) return AAX_ERROR_NULL_OBJECT;
  posted.push_back(*packet);
  if (onPost) onPost(*packet);
  return AAX_SUCCESS;
}

void ZFakeAAXMIDINode::SetInput(std::vector<AAX_CMidiPacket> packets) {
  input_ = std::move(packets);
  stream_.mBufferSize = uint32_t(input_.size());
  stream_.mBuffer = input_.empty() ? nullptr : input_.data();
}

AAX_Result ZFakeAAXViewContainer::GetModifiers(uint32_t* current) {
  if (!current) return AAX_ERROR_NULL_OBJECT;
  *current = modifiers;
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXViewContainer::SetViewSize(AAX_Point& size) {
  sizes.push_back(size);
  if (onSetViewSize) onSetViewSize(size);
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXViewContainer::HandleParameterMouseDown(AAX_CParamID id, uint32_t mods) {
  mouseEvents.push_back({true, TextOf(id), mods});
  return AAX_SUCCESS;
}

AAX_Result ZFakeAAXViewContainer::HandleParameterMouseUp(AAX_CParamID id, uint32_t mods) {
  mouseEvents.push_back({false, TextOf(id), mods});
  return AAX_SUCCESS;
}
