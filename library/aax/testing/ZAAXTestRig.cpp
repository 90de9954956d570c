/*
 * Pairs a pass-through plug-in with a host context that drives it, so a test can see what the
 * adapter delivered. The rig's constructor attaches the controller, resets the private data, then
 * points the context fields at the rig's own members. Process hands over the same pointers each
 * time, so values changed between calls reach the next block.
 */
#include "library/aax/testing/ZAAXTestRig.h"

#include "library/aax/ZAAXEntry.h"

ZAAXProbePlugin::ZAAXProbePlugin(Options options)
    : ZAudioPlugin(ZString("Probe")), latency(options.latency), options_(options) {
  SetMaxChannelsPerBus(2);
  SetInputCount(options.inputBuses);
  SetMIDIInput(true);
  SetMIDIOutput(true);
  received.reserve(64);
  send.reserve(64);
}

// The parameters must go while levels and toggle still exist: members are destroyed before the
// base class destructor runs.
ZAAXProbePlugin::~ZAAXProbePlugin() { DestroyParameters(); }

void ZAAXProbePlugin::SetupParameters() {
  ZAudioPlugin::SetupParameters();
  SetCapability(kBypassOption, true);
  // The second bound keeps the loop inside the array: an option of 20 still sets up only Level0 to
  // Level15.
  for (int32_t i = 0; i < options_.levels && i < kMaxLevels; ++i) {
    ZString name("Level ");
    name.Append(ZString::Int(i));
    ZString id("Level");
    id.Append(ZString::Int(i));
    levels[i].Init(this, name, id, ZString());
  }
  toggle.Init(this, ZString("Feedback Gain"), ZString("FeedbackGain"), ZString(), false, 0, false);
}

void ZAAXProbePlugin::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  for (int32_t c = 0; c < GetChannelCount(); ++c)
    for (int32_t i = 0; i < count; ++i) outputs[c][i] = inputs ? inputs[c][i] : 0.0f;
  sideChainSample = inputs && GetInputCount() > 1 && inputs[GetChannelStride()] ? inputs[GetChannelStride()][0] : -1.0f;
  for (const auto& message : send) GenerateMIDIEvent(3, message.data());
  frames += count;
}

void ZAAXProbePlugin::ReceiveMIDI(const uint8_t* bytes) {
  // Messages past the reserved capacity are dropped, so push_back never reallocates. frames grows
  // only at the end of a block, so the stamp counts the frames of finished blocks.
  if (received.size() < received.capacity()) received.push_back({{bytes[0], bytes[1], bytes[2]}, frames});
}

ZAAXTestRig::ZAAXTestRig(ZAAXProbePlugin::Options options, AAX_EStemFormat inStem, AAX_EStemFormat outStem)
    : plugin(new ZAAXProbePlugin(options)) {
  adapter = new ZAudioPluginAAXAdapter(plugin, ZString("Probe"), nullptr);
  controller.inputStem = inStem;
  controller.outputStem = outStem;
  controller.echoTo = adapter;
  adapter->Initialize(&controller);
  adapter->ResetFieldData(ZAudioPluginAAXAdapter::kFieldPrivateData, privateData, sizeof(privateData));
  for (int c = 0; c < 3; ++c) {
    // The side-chain channel gets a level of its own, so sideChainSample tells it apart from the
    // main channels.
    in[c].assign(kFrames, c == 2 ? 0.75f : 0.25f);
    inputs[c] = in[c].data();
  }
  for (int c = 0; c < 2; ++c) {
    out[c].assign(kFrames, 0.0f);
    outputs[c] = out[c].data();
  }
  fields[ZAudioPluginAAXAdapter::kFieldAudioIn] = inputs;
  fields[ZAudioPluginAAXAdapter::kFieldSideChainIn] = &sideChainIndex;
  fields[ZAudioPluginAAXAdapter::kFieldAudioOut] = outputs;
  fields[ZAudioPluginAAXAdapter::kFieldBufferLength] = &frames;
  fields[ZAudioPluginAAXAdapter::kFieldMIDIIn] = static_cast<AAX_IMIDINode*>(&midiIn);
  fields[ZAudioPluginAAXAdapter::kFieldMIDIOut] = static_cast<AAX_IMIDINode*>(&midiOut);
  fields[ZAudioPluginAAXAdapter::kFieldPrivateData] = privateData;
}

ZAAXTestRig::~ZAAXTestRig() { delete adapter; }

void ZAAXTestRig::Process() {
  void* contexts[1] = {Context()};
  ZAAXProcessCallback(contexts, contexts + 1);
}
