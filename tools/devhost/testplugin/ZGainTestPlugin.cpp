// ZGainTestPlugin.cpp
//
// The development host's test plug-in: one library that is both a VST 3 module (in a
// "SorvelinGainTest.vst3" bundle) and a VST 2.4 effect, built only from our own SDK
// layers. Stereo in and out, one parameter "Gain" (normalised v gives the factor 2v, so
// 0.5 is unity), and a fixed latency of 32 samples: the output is the input delayed by
// 32 samples and scaled. The state is 16 bytes: "SGTs", version 1, the gain as a double.
// Never installed; tests and the real-host checks load it from the build folder.
#include "library/platform/vst2/AudioEffectX.h"
#include "library/platform/vst3/Bus.h"
#include "library/platform/vst3/CPluginFactory.h"
#include "library/platform/vst3/EditControllerEx1.h"
#include "library/platform/vst3/UString128.h"
#include "library/platform/vst3/VST3Entry.h"
#include "library/platform/vst3/VST3Processor.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Serves both as the ring length and as the delay reported to hosts in both formats. The two must
// agree, or a host that compensates for delay would shift this track against the others.
constexpr int kLatency = 32;
constexpr int kChannels = 2;
constexpr double kDefaultGain = 0.5;
constexpr const char* kName = "Sorvelin Gain Test";
constexpr const char* kVendor = "VeltraneDigital";

// The gain and 32-sample delay both formats run.
class GainDelay {
public:
  // Called on activation (setActive, resume), so sound left from an earlier run does not come out
  // in the first 32 samples.
  void Reset() {
    std::memset(ring_, 0, sizeof(ring_));
    position_ = 0;
  }
  // In place allowed (input and output may be the same buffer).
  void Process(const float* const* in, float* const* out, int channels, int frames, double normalized) {
    const float factor = float(2.0 * normalized);
    // Runs over both rings even when fewer channels are passed. A channel without input takes in
    // zeros, so its ring stays in step with the shared position.
    for (int c = 0; c < kChannels; ++c) {
      const float* src = c < channels && in ? in[c] : nullptr;
      float* dst = c < channels && out ? out[c] : nullptr;
      // Each channel starts from the same slot; position_ itself moves only after the last channel
      // is done.
      int pos = position_;
      for (int i = 0; i < frames; ++i) {
        // The slot still holds the sample written 32 frames ago, so it is read before being
        // overwritten. src[i] is also stored before dst[i] is written, which is what makes
        // in-place buffers work.
        float delayed = ring_[c][pos];
        ring_[c][pos] = src ? src[i] : 0.f;
        if (dst) dst[i] = delayed * factor;
        pos = (pos + 1) % kLatency;
      }
    }
    // Example: from position 10, a block of 50 frames ends at 60 % 32 = 28.
    position_ = (position_ + frames) % kLatency;
  }

private:
  float ring_[kChannels][kLatency] = {};
  int position_ = 0;
};

// The 16-byte state.
void WriteState(unsigned char out[16], double gain) {
  // Tag at byte 0, version at 4, gain at 8, in the machine's own byte order. ReadState must use
  // the same offsets.
  std::memcpy(out, "SGTs", 4);
  const int32_t version = 1;
  std::memcpy(out + 4, &version, 4);
  std::memcpy(out + 8, &gain, 8);
}

// Writes `gain` only when the whole record is accepted, so callers must not use it after a false
// return.
bool ReadState(const unsigned char* in, size_t size, double& gain) {
  int32_t version = 0;
  // The size test comes first, so the tag comparison cannot read past a short buffer.
  if (size != 16 || std::memcmp(in, "SGTs", 4) != 0) return false;
  std::memcpy(&version, in + 4, 4);
  double value = 0;
  std::memcpy(&value, in + 8, 8);
  // The range test is written as a negated "inside" test because comparisons with NaN are false: a
  // NaN gain is refused too.
  if (version != 1 || !(value >= 0.0 && value <= 1.0)) return false;
  gain = value;
  return true;
}

// "-6.0 dB" style text of a normalised gain into `text` (at least 32 bytes).
void GainText(double normalized, char* text, size_t size) {
  double factor = 2.0 * normalized;
  if (factor <= 0.0) {
    std::snprintf(text, size, "-inf");
    return;
  }
  // to_chars writes no terminator, hence the one byte held back for it, and it ignores the locale,
  // so the decimal sign stays a point. Example: 0.25 gives factor 0.5, or -6.02 dB, shown as
  // "-6.0".
  auto r = std::to_chars(text, text + size - 1, 20.0 * std::log10(factor), std::chars_format::fixed, 1);
  *r.ptr = 0;
}

// VST 3: one object is component, processor and controller.

using namespace vst3;

// The gain lives twice: gain_ is what process() uses, and the controller's Parameter is what the
// host is shown. setState writes both, while process() changes only gain_.
class GainTestVST3 : public EditControllerEx1, public IComponent, public IAudioProcessor {
public:
  tresult initialize(FUnknown* context) override {
    tresult result = EditControllerEx1::initialize(context);
    // A kResultFalse from the base counts as success for the host, but returns before the buses
    // and the parameter are added.
    if (result != kResultOk) return result == kResultFalse ? kResultOk : result;
    inputs_.append(new AudioBus(u"Input", kMain, BusInfo::kDefaultActive, SpeakerArr::kStereo));
    outputs_.append(new AudioBus(u"Output", kMain, BusInfo::kDefaultActive, SpeakerArr::kStereo));
    parameters.addParameter(new GainParameter);
    return kResultOk;
  }
  tresult terminate() override {
    inputs_.clear();
    outputs_.clear();
    return EditControllerEx1::terminate();
  }

  tresult getControllerClassId(TUID) override { return kNotImplemented; }
  tresult setIoMode(IoMode) override { return kNotImplemented; }
  int32 getBusCount(MediaType type, BusDirection dir) override {
    return type == kAudio ? (dir == kInput ? inputs_ : outputs_).size() : 0;
  }
  tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info) override {
    Bus* bus = type == kAudio ? (dir == kInput ? inputs_ : outputs_).at(index) : nullptr;
    if (!bus) return kResultFalse;
    info.mediaType = type;
    info.direction = dir;
    return bus->getInfo(info) ? kResultOk : kResultFalse;
  }
  tresult getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
  tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override {
    Bus* bus = type == kAudio ? (dir == kInput ? inputs_ : outputs_).at(index) : nullptr;
    if (!bus) return kResultFalse;
    bus->setActive(state);
    return kResultOk;
  }
  // Only switching on clears the delay line; switching off leaves it as it is.
  tresult setActive(TBool state) override {
    if (state) core_.Reset();
    return kResultOk;
  }
  // Component and controller state are one operation.
  tresult setState(IBStream* stream) override {
    if (!stream) return kInvalidArgument;
    // One byte more than a valid state, so that an overlong stream gives a total of 17 and
    // ReadState refuses it by size. With 16 bytes the surplus would go unnoticed.
    unsigned char bytes[17];
    int32 total = 0, got = 0;
    while (total < 17 && stream->read(bytes + total, 17 - total, &got) == kResultOk && got > 0) total += got;
    double gain;
    if (!ReadState(bytes, size_t(total), gain)) return kResultFalse;
    gain_.store(gain);
    if (Parameter* p = parameters.getParameter(0)) p->setNormalized(gain);
    // Hosts that keep their own copy of the values (loading a preset file, say) read
    // them again only when told.
    restartComponent(kParamValuesChanged);
    return kResultOk;
  }
  tresult getState(IBStream* stream) override {
    if (!stream) return kInvalidArgument;
    unsigned char bytes[16];
    WriteState(bytes, gain_.load());
    int32 written = 0;
    return stream->write(bytes, 16, &written);
  }

  tresult setBusArrangements(SpeakerArrangement* ins, int32 numIns, SpeakerArrangement* outs, int32 numOuts) override {
    if (numIns != 1 || numOuts != 1 || !ins || !outs) return kResultFalse;
    int32 inCount = SpeakerArr::getChannelCount(ins[0]), outCount = SpeakerArr::getChannelCount(outs[0]);
    // Mono or stereo, with the same count on both sides. All checks come before the first
    // setArrangement, so a refused request leaves the buses unchanged.
    if (inCount < 1 || inCount > 2 || outCount != inCount) return kResultFalse;
    static_cast<AudioBus*>(inputs_.at(0))->setArrangement(ins[0]);
    static_cast<AudioBus*>(outputs_.at(0))->setArrangement(outs[0]);
    return kResultOk;
  }
  tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) override {
    auto* bus = FCast<AudioBus>((dir == kInput ? inputs_ : outputs_).at(index));
    if (!bus) return kResultFalse;
    arr = bus->getArrangement();
    return kResultOk;
  }
  tresult canProcessSampleSize(int32 size) override { return size == kSample32 ? kResultOk : kResultFalse; }
  uint32 getLatencySamples() override { return kLatency; }
  // Rate and block size are not kept: the delay is fixed in samples and the ring does not depend
  // on the block length.
  tresult setupProcessing(ProcessSetup& setup) override {
    return canProcessSampleSize(setup.symbolicSampleSize);
  }
  tresult setProcessing(TBool) override { return kResultOk; }
  tresult process(ProcessData& data) override {
    if (IParameterChanges* changes = data.inputParameterChanges) {
      for (int32 i = 0; i < changes->getParameterCount(); ++i) {
        IParamValueQueue* queue = changes->getParameterData(i);
        // Only the last point of a queue counts, so the whole block runs at the final value
        // without a ramp. With three points, index 2 is read; a null or empty queue gives -1 and
        // is skipped.
        int32 offset, last = queue ? queue->getPointCount() - 1 : -1;
        ParamValue value;
        if (last >= 0 && queue->getParameterId() == 0 && queue->getPoint(last, offset, value) == kResultOk)
          gain_.store(value < 0 ? 0 : value > 1 ? 1 : value);
      }
    }
    // Stands after the parameter loop so that a call carrying changes but no audio still updates
    // the gain.
    if (data.numSamples <= 0 || data.numOutputs < 1 || !data.outputs) return kResultOk;
    AudioBusBuffers& out = data.outputs[0];
    const AudioBusBuffers* in = data.numInputs > 0 && data.inputs ? &data.inputs[0] : nullptr;
    int channels = out.numChannels < kChannels ? out.numChannels : kChannels;
    // The count is the smallest of output, input and kChannels. With no input bus the output's
    // count stands, and the core feeds zeros while the delayed samples still come out.
    if (in && in->numChannels < channels) channels = in->numChannels;
    core_.Process(in ? in->channelBuffers32 : nullptr, out.channelBuffers32, channels, data.numSamples, gain_.load());
    // Marks no channel as silent: even when the input has gone quiet, the ring may still hold up
    // to 32 samples of sound.
    out.silenceFlags = 0;
    return kResultOk;
  }
  uint32 getTailSamples() override { return 0; }

  VST3_OBJECT_METHODS(GainTestVST3, EditControllerEx1)
  VST3_REFCOUNT_METHODS(EditControllerEx1)
  tresult queryInterface(const TUID iid, void** obj) override {
    // The two interfaces added by this class are tried first; the base answers for the rest.
    if (QueryAs<IComponent>(this, iid, obj)) return kResultOk;
    if (QueryAs<IAudioProcessor>(this, iid, obj)) return kResultOk;
    return EditControllerEx1::queryInterface(iid, obj);
  }

private:
  class GainParameter : public Parameter {
  public:
    GainParameter() : Parameter(u"Gain", 0, u"dB", kDefaultGain, 0, ParameterInfo::kCanAutomate) {}
    void toString(ParamValue value, String128 string) const override {
      char text[32];
      GainText(value, text, sizeof(text));
      CopyText8To16(string, 128, text);
    }
    // The inverse of toString. Example: "-6.0" gives 10^(-0.3) / 2, about 0.251.
    bool fromString(const TChar* string, ParamValue& value) const override {
      char text[32];
      UString128(string).toAscii(text, sizeof(text));
      // Must come before the number parse: from_chars reads "-inf" as an infinity, which the
      // isfinite test below would refuse.
      if (std::strcmp(text, "-inf") == 0) return value = 0, true;
      double db = 0;
      // Parsing stops at the first character that is not part of the number, so "-6.0 dB" is
      // accepted as well.
      auto r = std::from_chars(text, text + std::strlen(text), db);
      if (r.ec != std::errc() || !std::isfinite(db)) return false;
      double v = std::pow(10.0, db / 20.0) / 2.0;
      // Only the top needs a limit, since a power of ten is never negative. Example: 12 dB gives
      // about 1.99 and becomes 1.0, the +6 dB maximum.
      value = v > 1.0 ? 1.0 : v;
      return true;
    }
  };

  BusList inputs_{kAudio, kInput};
  BusList outputs_{kAudio, kOutput};
  // Atomic because state calls and process() may run on different threads; neither side takes a
  // lock.
  std::atomic<double> gain_{kDefaultGain};
  GainDelay core_;
};

constexpr FUID kClassId = FUID::FromWords(0x53475473, 0x54657374, 0x4761696E, 0x536F7276);

// The object inherits FUnknown through several bases, so the conversion has to name one of them to
// be unambiguous.
FUnknown* CreateGainTest(void*) { return static_cast<IAudioProcessor*>(new GainTestVST3); }

std::mutex factoryLock;
CPluginFactory* factory = nullptr; // the module's own reference, released by ModuleExit

// VST 2.4: the same plug-in as an AudioEffectX.

class GainTestVST2 : public vst2::AudioEffectX {
public:
  explicit GainTestVST2(vst2::audioMasterCallback host) : AudioEffectX(host, 1, 1) {
    setUniqueID(vst2::FourCC('S', 'G', 'T', 's'));
    setNumInputs(kChannels);
    setNumOutputs(kChannels);
    canProcessReplacing(true);
    // Has the host save and restore through getChunk and setChunk, which use the same 16 bytes as
    // the VST 3 state.
    programsAreChunks(true);
    setInitialDelay(kLatency);
  }
  void resume() override { core_.Reset(); }
  void processReplacing(float** inputs, float** outputs, vst2::int32 frames) override {
    if (!inputs || !outputs || frames <= 0) return;
    core_.Process(inputs, outputs, kChannels, frames, gain_.load());
  }
  void setParameter(vst2::int32 index, float value) override {
    if (index == 0) gain_.store(value < 0 ? 0 : value > 1 ? 1 : value);
  }
  float getParameter(vst2::int32 index) override { return index == 0 ? float(gain_.load()) : 0.f; }
  void getParameterName(vst2::int32 index, char* text) override { std::strcpy(text, index == 0 ? "Gain" : ""); }
  void getParameterLabel(vst2::int32 index, char* text) override { std::strcpy(text, index == 0 ? "dB" : ""); }
  void getParameterDisplay(vst2::int32 index, char* text) override {
    if (index == 0)
      GainText(gain_.load(), text, vst2::kVstMaxParamStrLen);
    else
      *text = 0;
  }
  void getProgramName(char* name) override { std::strcpy(name, "Default"); }
  vst2::int32 getChunk(void** data, bool) override {
    // The host receives a pointer, not a copy, so the bytes sit in a member that outlives the
    // call. The next getChunk overwrites them.
    WriteState(chunk_, gain_.load());
    *data = chunk_;
    return 16;
  }
  vst2::int32 setChunk(void* data, vst2::int32 size, bool) override {
    double gain;
    // A negative size is refused before the conversion to unsigned. On any failure gain_ keeps its
    // value.
    if (!data || size < 0 || !ReadState(static_cast<unsigned char*>(data), size_t(size), gain)) return 0;
    gain_.store(gain);
    return 1;
  }
  bool getEffectName(char* name) override { return std::strcpy(name, kName), true; }
  bool getProductString(char* text) override { return std::strcpy(text, kName), true; }
  bool getVendorString(char* text) override { return std::strcpy(text, kVendor), true; }
  vst2::int32 getVendorVersion() override { return 1; }
  vst2::int32 canDo(char* text) override {
    return std::strcmp(text, "plugAsChannelInsert") == 0 || std::strcmp(text, "plugAsSend") == 0 ? 1 : 0;
  }
  vst2::int32 getPlugCategory() override { return vst2::kPlugCategEffect; }

private:
  std::atomic<double> gain_{kDefaultGain};
  GainDelay core_;
  unsigned char chunk_[16];
};

} // namespace

// Builds the factory on the first call and hands out the same one afterwards; the lock keeps two
// first calls from building two.
VST3_EXPORT IPluginFactory* GetPluginFactory() {
  std::lock_guard<std::mutex> lock(factoryLock);
  if (!factory) {
    PFactoryInfo info;
    CopyText8(info.vendor, sizeof(info.vendor), kVendor);
    CopyText8(info.url, sizeof(info.url), "");
    CopyText8(info.email, sizeof(info.email), "");
    info.flags = PFactoryInfo::kUnicode;
    factory = new CPluginFactory(info);
    PClassInfo2 c;
    // Fields not filled in below stay zero or empty.
    std::memset(&c, 0, sizeof(c));
    kClassId.ToTUID(c.cid);
    c.cardinality = PClassInfo::kManyInstances;
    CopyText8(c.category, sizeof(c.category), kVstAudioEffectClass);
    CopyText8(c.name, sizeof(c.name), kName);
    CopyText8(c.subCategories, sizeof(c.subCategories), "Fx");
    CopyText8(c.version, sizeof(c.version), "1.0");
    CopyText8(c.sdkVersion, sizeof(c.sdkVersion), kVstVersionString);
    factory->registerClass(&c, &CreateGainTest);
  }
  // This reference is the caller's. The one from `new` stays with the module, so a host's release
  // does not destroy the factory while the module is in use.
  factory->addRef();
  return factory;
}

VST3_EXPORT bool ModuleEntry(void*) { return true; }

// Clearing the pointer lets a later GetPluginFactory build a new factory instead of returning a
// released one.
VST3_EXPORT bool ModuleExit() {
  std::lock_guard<std::mutex> lock(factoryLock);
  if (factory) factory->release();
  factory = nullptr;
  return true;
}

VST3_EXPORT bool InitDll() { return true; }

VST3_EXPORT bool ExitDll() { return true; }

VST3_EXPORT vst2::AEffect* VSTPluginMain(vst2::audioMasterCallback host) {
  // The effect does not exist yet, so the version query passes a null effect. A host that answers
  // 0 gets no plug-in.
  if (!host || host(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.f) == 0) return nullptr;
  try {
    return (new GainTestVST2(host))->getAeffect();
  } catch (...) {
    // An exception must not cross the entry point into the host; a failed construction is reported
    // as null.
    return nullptr;
  }
}
