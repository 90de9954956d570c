// ZDevHostAAX.cpp
//
// The development host's AAX side, over the fake AAX host (no AAX host runs on Linux):
// the library's descriptions go into the fake collection, its effect-parameters
// callback makes one instance, the fake controller attaches it at the render's rate
// with stereo stems, and each block is one call of the stereo component's native
// process procedure with a context record of our buffers.
#include "library/platform/aax/AAX_CEffectParameters.h"
#include "library/platform/aax/testing/ZFakeAAXHost.h"
#include "tools/devhost/ZDevHostFormats.h"

#include <cmath>
#include <strings.h>
#include <vector>

namespace {

using GetEffectDescriptionsProc = AAX_Result (*)(AAX_ICollection*);
using CreateEffectProc = AAX_CEffectParameters* (*)();

// Holds one plug-in instance at a time, which Create replaces when the rate changes. Whatever has
// to outlast an instance is kept here instead: the accepted parameter values, the process
// procedure and the creating callback.
class ZDevHostAAX : public ZDevHostPlugin {
public:
  explicit ZDevHostAAX(std::unique_ptr<ZDevHostLibrary> library) : library_(std::move(library)) {
    auto describe = reinterpret_cast<GetEffectDescriptionsProc>(library_->Symbol("GetEffectDescriptions"));
    if (!describe) throw ZDevHostError(library_->Path() + " has no AAX entry point GetEffectDescriptions");
    if (describe(&collection_) != AAX_SUCCESS || collection_.effects.empty())
      throw ZDevHostError(library_->Path() + ": GetEffectDescriptions described no effect");
    const ZFakeAAXEffectDescriptor& effect = *collection_.effects[0].second;
    name_ = effect.names.empty() ? collection_.effects[0].first : effect.names[0];
    // A component that lacks either stem-format property is passed over. The loop does not stop at
    // a match, so with several stereo components the last one's procedure is kept.
    for (const ZFakeAAXComponentDescriptor* c : effect.components) {
      int32_t in = 0, out = 0;
      if (!c->processProperties || !c->processProperties->GetProperty(AAX_eProperty_InputStemFormat, &in) ||
          !c->processProperties->GetProperty(AAX_eProperty_OutputStemFormat, &out))
        continue;
      if (in == AAX_eStemFormat_Stereo && out == AAX_eStemFormat_Stereo) process_ = c->processProc;
    }
    if (!process_) throw ZDevHostError(name_ + " has no stereo AAX configuration");
    create_ = effect.Proc<CreateEffectProc>(AAX_eProcPtrID_Create_EffectParameters);
    if (!create_) throw ZDevHostError(name_ + " registered no effect-parameters callback");
    // From here on there is an instance, so a parameter can be set before Prepare; a later Prepare
    // at 48000 keeps this one.
    Create(48000);
  }
  // The body runs before the members are destroyed, so the library is still loaded and the
  // controller still exists while the instance goes.
  ~ZDevHostAAX() override { delete effect_; }

  const char* Format() const override { return "AAX"; }
  std::string Name() const override { return name_; }

  // The block size is unused because each Process call passes its own frame count. The rate is
  // compared as float, the type the controller stores: after the constructor's 48000, a Prepare at
  // 44100 makes a new instance and a second one at 44100 does not.
  void Prepare(double sampleRate, int32_t) override {
    // An AAX host learns no other rate after initialisation: a new instance takes it.
    if (float(sampleRate) != controller_.sampleRate) Create(sampleRate);
  }

  int32_t Latency() override { return controller_.latencies.empty() ? 0 : controller_.latencies.back(); }

  // Only an accepted value is remembered. A name set twice is stored twice, and since Create
  // replays the list in order, the later value wins again.
  bool SetParameter(const std::string& name, double value) override {
    if (!FindAndSet(name, value)) return false;
    settings_.emplace_back(name, value);
    return true;
  }

  void Process(const float* const* inputs, float* const* outputs, int32_t frames,
               const ZDevHostTransport& transport) override {
    ZFakeAAXTransport& t = controller_.transport;
    t.tempo = transport.tempo;
    t.playing = transport.playing;
    t.numerator = t.denominator = 4;
    t.sampleLocation = transport.samplePosition;
    // At 48000 Hz and 120 BPM, sample 24000 is 0.5 s or one quarter note, so ticks equals
    // kAAXTicksPerQuarter.
    t.ticks = std::llround(transport.QuarterNotes() * double(kAAXTicksPerQuarter));
    // Comes before the process procedure so that parameter changes made since the last block can
    // reach this one.
    effect_->GenerateCoefficients();
    float* ins[2] = {const_cast<float*>(inputs[0]), const_cast<float*>(inputs[1])};
    float* outs[2] = {outputs[0], outputs[1]};
    frames_ = frames;
    // The position in this array is the field index the component sees, so the order must not
    // change. Slot 7 has to stay the index Create passes to ResetFieldData.
    void* fields[8] = {ins, nullptr, outs, &frames_, nullptr, static_cast<AAX_IMIDINode*>(&midiIn_),
                       static_cast<AAX_IMIDINode*>(&midiOut_), privateData_};
    // The procedure takes the begin and end of a list of contexts, here a list of one.
    void* contexts[1] = {fields};
    process_(contexts, contexts + 1);
    midiOut_.posted.clear();
  }

private:
  // The old instance is deleted before the controller it was initialised with is overwritten, and
  // the pointer is cleared so that a throw further down cannot lead to a second delete.
  void Create(double sampleRate) {
    delete effect_;
    effect_ = nullptr;
    controller_ = ZFakeAAXController();
    controller_.sampleRate = float(sampleRate);
    controller_.inputStem = controller_.outputStem = AAX_eStemFormat_Stereo;
    effect_ = create_();
    if (!effect_) throw ZDevHostError(name_ + ": the effect-parameters callback returned no instance");
    // Each fresh controller has to be told its instance again, and this happens before Initialize
    // is handed that controller.
    controller_.echoTo = effect_;
    if (effect_->Initialize(&controller_) != AAX_SUCCESS) throw ZDevHostError(name_ + " failed to initialise");
    effect_->ResetFieldData(7, privateData_, sizeof(privateData_));
    // A new instance knows nothing of earlier SetParameter calls, so they are repeated here.
    for (const auto& [name, value] : settings_) FindAndSet(name, value);
  }

  // Walks index to ID to displayed name. The first matching name decides the result, even when the
  // plug-in then refuses the value.
  bool FindAndSet(const std::string& name, double value) {
    int32_t count = 0;
    effect_->GetNumberOfParameters(&count);
    for (int32_t i = 0; i < count; ++i) {
      AAX_CString id, text;
      if (effect_->GetParameterIDFromIndex(i, &id) != AAX_SUCCESS) continue;
      if (effect_->GetParameterName(id.Get(), &text) != AAX_SUCCESS || strcasecmp(text.Get(), name.c_str()) != 0)
        continue;
      return effect_->SetParameterNormalizedValue(id.Get(), value) == AAX_SUCCESS;
    }
    return false;
  }

  // Declared first and therefore destroyed last, as process_ and create_ point into its code.
  std::unique_ptr<ZDevHostLibrary> library_;
  ZFakeAAXCollection collection_;
  ZFakeAAXController controller_;
  ZFakeAAXMIDINode midiIn_, midiOut_;
  AAX_CProcessProc process_ = nullptr;
  CreateEffectProc create_ = nullptr;
  AAX_CEffectParameters* effect_ = nullptr;
  alignas(8) unsigned char privateData_[8] = {};
  int32_t frames_ = 0;
  std::string name_;
  std::vector<std::pair<std::string, double>> settings_;
};

} // namespace

std::unique_ptr<ZDevHostPlugin> ZDevHostLoadAAX(std::unique_ptr<ZDevHostLibrary> library) {
  return std::make_unique<ZDevHostAAX>(std::move(library));
}
