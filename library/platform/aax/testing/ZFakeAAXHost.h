// ZFakeAAXHost.h
//
// A fake AAX host for tests of the AAX layer and the AAX adapter: a recording collection
// with its effect and component descriptors and property maps; a controller with a
// settable rate and stem formats that records latencies, packets and the plug-in's
// parameter requests (and answers set-value requests with an update, as a host does);
// a settable transport; MIDI nodes that hold the block's input and record what the
// plug-in posts; and a view container recording size requests and mouse events.
//
//   ZFakeAAXCollection collection;
//   GetEffectDescriptions(&collection);
//   ZFakeAAXController controller;
//   controller.echoTo = effect;              // requests come back as updates
//   effect->Initialize(&controller);
#pragma once

#include "library/platform/aax/AAX_CEffectParameters.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ZFakeAAXPropertyMap final : public AAX_IPropertyMap {
public:
  AAX_Result AddProperty(int32_t property, int32_t value) override;
  bool GetProperty(int32_t property, int32_t* value) const override;
  // Every AddProperty in call order.
  std::vector<std::pair<int32_t, int32_t>> properties;
};

class ZFakeAAXComponentDescriptor final : public AAX_IComponentDescriptor {
public:
  struct Field {
    enum Kind { kAudioIn, kSideChainIn, kAudioOut, kAuxOutputStem, kAudioBufferLength, kDataInPort, kPrivateData, kMIDINode };
    Kind kind;
    AAX_CFieldIndex index;
    int32_t value = 0;    // stem format, packet size, data size, node type
    uint32_t options = 0; // buffering type, options, channel mask
    std::string name;
  };

  AAX_Result AddAudioIn(AAX_CFieldIndex field) override;
  AAX_Result AddSideChainIn(AAX_CFieldIndex field) override;
  AAX_Result AddAudioOut(AAX_CFieldIndex field) override;
  AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, AAX_EStemFormat format, const char* name) override;
  AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override;
  AAX_Result AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize, int32_t bufferingType) override;
  AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t dataSize, uint32_t options) override;
  AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                         uint32_t channelMask) override;
  AAX_IPropertyMap* NewPropertyMap() override;
  AAX_Result AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties, AAX_CProcPtr instanceInitProc,
                                   AAX_CProcPtr backgroundProc, AAX_CTypeID* outProcID) override;

  // The field declared with this index, or null.
  const Field* FindField(AAX_CFieldIndex index) const;

  std::vector<Field> fields; // in call order
  std::vector<std::unique_ptr<ZFakeAAXPropertyMap>> maps;
  AAX_CProcessProc processProc = nullptr;
  ZFakeAAXPropertyMap* processProperties = nullptr;
  int processProcCalls = 0;
};

class ZFakeAAXEffectDescriptor final : public AAX_IEffectDescriptor {
public:
  AAX_IComponentDescriptor* NewComponentDescriptor() override;
  AAX_Result AddComponent(AAX_IComponentDescriptor* component) override;
  AAX_Result AddName(const char* name) override;
  AAX_Result AddProcPtr(AAX_CProcPtr proc, AAX_CProcPtrID id) override;

  // The creation callback registered for `id`, as its real type; null when none.
  template <class F>
  F Proc(AAX_CProcPtrID id) const {
    auto it = procs.find(id);
    return it == procs.end() ? nullptr : reinterpret_cast<F>(it->second);
  }

  // NewComponentDescriptor answers null while set.
  bool failComponentDescriptors = false;
  std::vector<std::string> names;
  std::map<AAX_CProcPtrID, AAX_CProcPtr> procs;
  std::vector<std::unique_ptr<ZFakeAAXComponentDescriptor>> created;
  std::vector<ZFakeAAXComponentDescriptor*> components; // added, in order
};

class ZFakeAAXCollection final : public AAX_ICollection {
public:
  AAX_IEffectDescriptor* NewDescriptor() override;
  AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) override;
  AAX_Result SetManufacturerName(const char* name) override;
  AAX_Result AddPackageName(const char* name) override;
  AAX_Result SetPackageVersion(uint32_t version) override;

  // NewDescriptor answers null while set.
  bool failDescriptors = false;
  std::vector<std::unique_ptr<ZFakeAAXEffectDescriptor>> created;
  std::vector<std::pair<std::string, ZFakeAAXEffectDescriptor*>> effects;
  std::string manufacturer;
  std::vector<std::string> packageNames;
  uint32_t packageVersion = 0;
};

class ZFakeAAXTransport final : public AAX_ITransport {
public:
  AAX_Result GetCurrentTempo(double* bpm) const override;
  AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override;
  AAX_Result IsTransportPlaying(bool* isPlaying) const override;
  AAX_Result GetCurrentTickPosition(int64_t* position) const override;
  AAX_Result GetCurrentLoopPosition(bool* isLooping, int64_t* startTick, int64_t* endTick) const override;
  AAX_Result GetCurrentNativeSampleLocation(int64_t* location) const override;

  double tempo = 120;
  int32_t numerator = 4, denominator = 4;
  bool playing = false;
  int64_t ticks = 0;
  bool looping = false;
  int64_t loopStart = 0, loopEnd = 0;
  int64_t sampleLocation = 0;
  // What GetCurrentNativeSampleLocation answers (a host without a position fails it).
  AAX_Result sampleLocationResult = AAX_SUCCESS;
};

class ZFakeAAXController final : public AAX_IController, public AAX_IAutomationDelegate {
public:
  struct Packet {
    AAX_CFieldIndex field;
    std::vector<unsigned char> bytes;
  };
  struct Request {
    enum Kind { kSetValue, kTouch, kRelease } kind;
    std::string id;
    double value;
  };

  AAX_Result GetSampleRate(float* rate) const override;
  AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const override;
  AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const override;
  AAX_Result SetSignalLatency(int32_t samples) override;
  AAX_Result PostPacket(AAX_CFieldIndex field, const void* data, uint32_t size) override;
  AAX_ITransport* GetTransport() override { return &transport; }
  AAX_IAutomationDelegate* GetAutomationDelegate() override { return this; }

  AAX_Result PostSetValueRequest(AAX_CParamID id, double normalizedValue) override;
  AAX_Result PostTouchRequest(AAX_CParamID id) override;
  AAX_Result PostReleaseRequest(AAX_CParamID id) override;

  float sampleRate = 48000;
  AAX_EStemFormat inputStem = AAX_eStemFormat_Stereo;
  AAX_EStemFormat outputStem = AAX_eStemFormat_Stereo;
  // What the stem format calls answer (the format is written only on success).
  AAX_Result stemResult = AAX_SUCCESS;
  ZFakeAAXTransport transport;
  // The effect a set-value request is answered for, at once, with
  // UpdateParameterNormalizedValue; null only records requests.
  AAX_CEffectParameters* echoTo = nullptr;

  std::vector<int32_t> latencies; // every SetSignalLatency
  std::vector<Packet> packets;
  std::vector<Request> requests;
};

class ZFakeAAXMIDINode final : public AAX_IMIDINode {
public:
  AAX_CMidiStream* GetNodeBuffer() override;
  AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) override;

  // The packets of the next block.
  void SetInput(std::vector<AAX_CMidiPacket> packets);
  std::vector<AAX_CMidiPacket> posted;
  // Runs inside PostMIDIPacket after the packet is kept (a host that calls back).
  std::function<void(const AAX_CMidiPacket&)> onPost;

private:
  std::vector<AAX_CMidiPacket> input_;
  AAX_CMidiStream stream_{0, nullptr};
};

class ZFakeAAXViewContainer final : public AAX_IViewContainer {
public:
  struct MouseEvent {
    bool down;
    std::string id;
    uint32_t modifiers;
  };

  AAX_EViewContainer_Type GetType() override { return type; }
  void* GetPtr() override { return ptr; }
  AAX_Result GetModifiers(uint32_t* current) override;
  AAX_Result SetViewSize(AAX_Point& size) override;
  AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t mods) override;
  AAX_Result HandleParameterMouseUp(AAX_CParamID id, uint32_t mods) override;

  AAX_EViewContainer_Type type = AAX_eViewContainer_Type_HWND;
  void* ptr = nullptr;
  uint32_t modifiers = 0;
  // Runs inside SetViewSize (a host that answers a size request with calls of its own).
  std::function<void(AAX_Point&)> onSetViewSize;
  std::vector<AAX_Point> sizes;
  std::vector<MouseEvent> mouseEvents;
};
