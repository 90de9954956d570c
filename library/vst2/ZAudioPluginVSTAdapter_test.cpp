/*
 * Drives the VST 2.4 effect as a host would, through the function pointers of its AEffect record,
 * and checks both ends. Rig builds an adapter over a ProbePlugin and puts a FakeHost behind
 * g_host, where HostCallback finds the answers; the newest rig's host is the one that answers. A
 * test sets the fake host or the probe, dispatches opcodes or processes a block, then reads what
 * the probe recorded and what the host was told. The set-up order matters: host, adapter, Attach,
 * then rate, block size and resume, with effClose while the host still stands.
 */
#include "library/vst2/ZAudioPluginVSTAdapter.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "plugin/core/testing/ZSetupWorkTesting.h"
#include "library/platform/ZRealTimeWatch.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "library/vst2/ZVST2Entry.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "plugin/core/testing/ZBusyMessageThread.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#ifdef SORVELIN_BUNDLE
#include <dlfcn.h>
#endif

using namespace vst2;

namespace {

// Serves as the announced block size, the length of the host's buffers and the period by which the
// probe recognises the start of a host block.
constexpr int32_t kBlock = 64;
constexpr int32_t kTestId = FourCC('T', 'e', 's', 't');

// The host side: what the adapter asks and tells through the callback. One at a time.
struct FakeHost {
  // Tests that need an older host pass the version to Rig, which stores it before the adapter is
  // made, since the channel rules chosen at creation depend on it.
  VstIntPtr version = 2400;
  std::string product = "Test Host";
  int32 processLevel = kVstProcessLevelRealtime;
  VstTimeInfo time{};
  // While false the time request answers 0, so ReadTransport clears the transport and returns
  // without filling it.
  bool giveTime = false;
  struct Call {
    int32 opcode, index;
    VstIntPtr value;
    float opt;
  };
  std::vector<Call> calls;
  // Holds copies of the plug-in's outgoing events. The callback never lets it grow past its
  // reserved capacity, so a FakeHost used without Rig records none.
  std::vector<VstMidiEvent> sent;

  // Counts recorded calls alone: the time, process level and event opcodes are never in the list,
  // so asking for them gives 0.
  int Count(int32 opcode) const {
    int n = 0;
    for (const Call& c : calls) n += c.opcode == opcode;
    return n;
  }
};

// The callback's signature has no room for a test object, so the current host is found here. It
// must be set before an adapter is created and stay set through effClose.
FakeHost* g_host = nullptr;

// Answers with 0 whatever it has no case for, but still records it, so a test can count
// notifications such as audioMasterIOChanged or audioMasterAutomate.
VstIntPtr HostCallback(AEffect*, int32 opcode, int32 index, VstIntPtr value, void* ptr, float opt) {
  FakeHost& host = *g_host;
  // Calls on the audio path are not kept: the allocation test counts them.
  if (opcode != audioMasterGetTime && opcode != audioMasterGetCurrentProcessLevel &&
      opcode != audioMasterProcessEvents)
    host.calls.push_back({opcode, index, value, opt});
  switch (opcode) {
  case audioMasterVersion: return host.version;
  case audioMasterGetProductString:
    std::strcpy(static_cast<char*>(ptr), host.product.c_str());
    return 1;
  case audioMasterGetCurrentProcessLevel: return host.processLevel;
  case audioMasterGetTime: return host.giveTime ? reinterpret_cast<VstIntPtr>(&host.time) : 0;
  case audioMasterProcessEvents: {
    const auto* events = static_cast<const VstEvents*>(ptr);
    // The cast to VstMidiEvent holds because SendMIDIOutput queues no other kind. Events beyond
    // the reserved capacity are dropped, as growing the vector would allocate inside the audio
    // call.
    for (int32 i = 0; i < events->numEvents; ++i)
      if (host.sent.size() < host.sent.capacity())
        host.sent.push_back(*reinterpret_cast<const VstMidiEvent*>(events->events[i]));
    return 1;
  }
  default: return 0;
  }
}

// A null name means the bus does not exist: a null first input makes an instrument, a second name
// adds a second bus. There is always at least one output.
struct BusSpec {
  const char* inputs[2] = {"Input", nullptr};
  const char* outputs[2] = {"Output", nullptr};
};

// Passes its input through, records what each block saw and sends MIDI on request.
class ProbePlugin : public ZAudioPlugin {
public:
  // The counts are set here, before Attach, because the adapter derives the effect's announced
  // inputs and outputs from them. With inputs {"Input", "Sidechain"} and 2 channels a bus the
  // effect announces 4 inputs.
  explicit ProbePlugin(BusSpec buses = BusSpec(), int32_t maxChannels = 2)
      : ZAudioPlugin(ZString("Probe")), buses_(buses) {
    SetMaxChannelsPerBus(maxChannels);
    SetInputCount(buses.inputs[0] ? (buses.inputs[1] ? 2 : 1) : 0);
    SetOutputCount(buses.outputs[1] ? 2 : 1);
    SetMIDIInput(true);
    // ReceiveMIDI runs inside the block and stores no more than this capacity, so recording never
    // allocates there. A test with more messages reserves more first.
    received.reserve(64);
  }
  ~ProbePlugin() override {
    // The parameters go while levels is still alive; the members are destroyed after this body and
    // before the base class.
    DestroyParameters();
    if (destroyed) *destroyed = true;
  }

  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    // Own store ids: names that differ only by a digit would share one.
    const char* const ids[3] = {"LevelA", "LevelB", "LevelC"};
    for (int i = 0; i < 3; ++i) {
      ZString name("Level ");
      name.Append(ZString::Int(i));
      levels[i].Init(this, name, ZString(ids[i]), ZString());
    }
    // 32 characters in four words. The name test expects six letters of each and no spaces, 4 * 6
    // = 24, which fits the host's short text.
    levels[3].Init(this, ZString("Feedback Filter Resonance Amount"), ZString("Resonance"), ZString());
  }
  ZString GetInputName(int32_t bus) const override {
    // Set before Attach, this makes attaching fail halfway, after the adapter has been given the
    // plug-in.
    if (throwOnNames) throw ZException("no names");
    return ZString(buses_.inputs[bus]);
  }
  ZString GetOutputName(int32_t bus) const override { return ZString(buses_.outputs[bus]); }
  // Runs once per piece of a block, not once per host block: a MIDI event or a parameter change
  // splits it, and oversampling multiplies count. With 2x, a 64 sample block adds 128 to frames.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    // Records -1 when there is no input at all, which a test can tell from silence and from the
    // 0.25 the host buffers hold.
    for (int32_t c = 0; c < 2 && c < GetChannelCount(); ++c) firstInput[c] = inputs ? inputs[c][0] : -1.0f;
    for (int32_t c = 0; c < GetChannelCount(); ++c)
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = inputs ? inputs[c][i] : 0.0f;
    // Once a host block: automation splits a block into several calls.
    if (sendNote && frames % kBlock == 0) {
      // frames still holds the total before this piece, so it is a multiple of 64 at a block's
      // start. A block split into 20 and 44 sends at 0 and not at 20.
      const uint8_t on[4] = {0x91, 60, 100, 0};
      // Queued in the adapter, not sent: the host gets it from SendMIDIOutput once the audio is
      // done, with 5 as its deltaFrames.
      GetHostInterface()->GenerateMIDIEvent(5, on);
    }
    frames += count;
  }
  // Stamps the message with the frames processed so far. As the block is split at an event's
  // offset, an event at offset 3 of the first block is stored with 3.
  void ReceiveMIDI(const uint8_t* bytes) override {
    if (received.size() < received.capacity()) received.push_back({{bytes[0], bytes[1], bytes[2]}, frames});
    // Counts messages that no longer fit into received too, which the overflow test relies on.
    // Atomic because the sending thread paces itself by it.
    receivedCount.fetch_add(1, std::memory_order_release);
  }

  struct Message {
    std::array<uint8_t, 3> bytes;
    // The value of frames at delivery, thus counted from the plug-in's first block and in
    // oversampled frames where oversampling is on.
    int64_t at;
  };
  BusSpec buses_;
  ZParameterNumber levels[4];
  std::vector<Message> received;
  std::atomic<int64_t> receivedCount{0};
  int64_t frames = 0;
  float firstInput[2] = {0, 0};
  bool sendNote = false;
  bool throwOnNames = false;
  // Borrowed from the test and written by the destructor, so the variable must outlive the effect.
  bool* destroyed = nullptr;
};

// One effect over a probe plug-in, resumed at 48 kHz, with stereo host buffers.
struct Rig {
  // The default argument is evaluated at each call, so every rig gets a plug-in of its own. The
  // adapter takes it over and destroys it with the effect.
  explicit Rig(ProbePlugin* probe = new ProbePlugin, VstIntPtr version = 2400, const char* product = "Test Host") {
    host.version = version;
    host.product = product;
    // Reserved up front because HostCallback drops events rather than grow the vector during a
    // block.
    host.sent.reserve(64);
    // Set before the adapter is made, as the adapter may call the host from its constructor on.
    g_host = &host;
    plugin = probe;
    adapter = new ZAudioPluginVSTAdapter(&HostCallback, kTestId);
    adapter->Attach(plugin, ZString("Probe"), nullptr);
    effect = adapter->getAeffect();
    // The order a host follows: rate and block size while the effect is off, then on. The switch
    // on runs resume(), which reserves the MIDI lists, asks the host for events and applies the
    // channel counts.
    Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(effSetBlockSize, 0, kBlock);
    Dispatch(effMainsChanged, 0, 1);
    for (int c = 0; c < 2; ++c) {
      // Input and output start different, so an output of 0.25 proves that the block passed
      // through the plug-in.
      in[c].assign(kBlock, 0.25f);
      out[c].assign(kBlock, 0.0f);
      inPointers[c] = in[c].data();
      outPointers[c] = out[c].data();
    }
  }
  ~Rig() {
    // Closing destroys adapter and plug-in and may still call the host, so g_host is cleared
    // afterwards.
    if (effect) Dispatch(effClose);
    g_host = nullptr;
  }

  // Goes through the record's function pointer rather than the adapter's methods, so the opcode
  // decoding is under test as well.
  VstIntPtr Dispatch(int32 opcode, int32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  void Process() { effect->processReplacing(effect, inPointers, outPointers, kBlock); }
  std::string Text(int32 opcode, int32 index) {
    char text[256];
    // Filled with a letter so that an empty result means the effect wrote a terminator itself. The
    // zero in the last byte bounds the string if it wrote nothing.
    std::memset(text, 'x', sizeof(text));
    text[255] = 0;
    Dispatch(opcode, index, 0, text);
    return text;
  }

  FakeHost host;
  // Plug-in, adapter and effect are borrowed views of one object tree that effClose frees; none
  // may be used after it.
  ProbePlugin* plugin;
  ZAudioPluginVSTAdapter* adapter;
  AEffect* effect;
  std::vector<float> in[2], out[2];
  float* inPointers[2];
  float* outPointers[2];
};

// ---- The effect record, channels and pins ------------------------------------------

TEST(ZAudioPluginVSTAdapter, TheEffectRecordDescribesThePlugin) {
  Rig rig;
  const AEffect& e = *rig.effect;
  EXPECT_EQ(e.magic, kEffectMagic);
  EXPECT_EQ(e.numPrograms, 1);
  EXPECT_EQ(e.numParams, rig.plugin->GetHostParameterCount());
  EXPECT_GE(e.numParams, 4);
  EXPECT_EQ(e.numInputs, 2);
  EXPECT_EQ(e.numOutputs, 2);
  // No editor until there is one; never double precision.
  EXPECT_EQ(e.flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks);
  EXPECT_EQ(e.uniqueID, kTestId);
  EXPECT_EQ(e.version, 1);
  EXPECT_EQ(e.initialDelay, 0);
  // The adapter has more than one base class, so its own address and that of its AudioEffect part
  // can differ. The record holds the latter, hence the cast before the comparison as void
  // pointers.
  EXPECT_EQ(e.object, static_cast<AudioEffect*>(rig.adapter));
  EXPECT_EQ(rig.Dispatch(effGetVstVersion), 2400);
  EXPECT_EQ(rig.Dispatch(effGetVendorVersion), 66304);
  EXPECT_EQ(rig.Dispatch(effGetProgram), 0);
  EXPECT_EQ(rig.Text(effGetEffectName, 0), "Probe");
  EXPECT_EQ(rig.Text(effGetProductString, 0), "Probe");
  EXPECT_EQ(rig.Text(effGetVendorString, 0), "VeltraneDigital");
  // Resume asked for MIDI: the plug-in takes it.
  EXPECT_GE(rig.host.Count(audioMasterWantMidi), 1);
}

// Checks how the width of a bus is chosen: without surround it is 2, with it the plug-in's
// maximum, except that a host older than 2300 gets stereo when there is an input bus. With a
// maximum of 8, version 2299 gives 2 and 2300 gives 8.
TEST(ZAudioPluginVSTAdapter, ChannelsPerBusFollowTheHostVersionAndTheSurroundOption) {
  struct Case {
    VstIntPtr version;
    bool surround;
    bool withInput;
    int32_t maxChannels;
    int32_t numInputs, numOutputs, inputCount;
  } cases[] = {
      {2400, false, true, 8, 2, 2, 2},
      {2299, true, true, 8, 2, 2, 2},   // old host: stereo whatever the option
      {2300, true, true, 8, 8, 8, 8},   // the plug-in's own maximum
      {2299, true, false, 8, 0, 8, 0},  // no input bus: the old-host rule does not apply
      {99, true, false, 1, 2, 1, 0},    // very old host: told 2 inputs, the count stays 0
  };
  // The options are process-wide, not per effect, so they must be set before the rig is built and
  // put back for the tests that follow.
  ZPluginProcessFlags& flags = ZPluginProcessFlags::Get();
  for (const Case& c : cases) {
    flags.surround.store(c.surround ? 1 : 0);
    BusSpec buses;
    if (!c.withInput) buses.inputs[0] = nullptr;
    Rig rig(new ProbePlugin(buses, c.maxChannels), c.version);
    EXPECT_EQ(rig.effect->numInputs, c.numInputs) << c.version;
    EXPECT_EQ(rig.effect->numOutputs, c.numOutputs) << c.version;
    // The record may announce more inputs than the adapter counts. In the last row the host is
    // told 2 and the count is 0; processReplacing takes the smaller, so it reads none of the
    // host's input channels.
    EXPECT_EQ(rig.adapter->GetInputChannelCount(), c.inputCount) << c.version;
    // An instrument: MIDI in and no audio input.
    EXPECT_EQ((rig.effect->flags & effFlagsIsSynth) != 0, !c.withInput) << c.version;
  }
  flags.surround.store(0);
}

// Pins run through the buses in one flat index: with 2 channels a bus, pin 2 is the first of the
// second bus. A bus name that already ends in a number gets "ch" before the channel, so "Output 2"
// and its channel 1 do not read as one number.
TEST(ZAudioPluginVSTAdapter, PinsAreNamedByBusAndChannel) {
  BusSpec buses;
  buses.inputs[1] = "Sidechain";
  buses.outputs[0] = "Main";
  buses.outputs[1] = "Output 2";
  Rig rig(new ProbePlugin(buses));
  EXPECT_EQ(rig.effect->numInputs, 4);
  EXPECT_EQ(rig.effect->numOutputs, 4);
  const std::vector<std::string> inputs = {"Input 1", "Input 2", "Sidechain 1", "Sidechain 2"};
  const std::vector<std::string> outputs = {"Main 1", "Main 2", "Output 2 ch 1", "Output 2 ch 2"};
  for (int32 i = 0; i < 4; ++i) {
    VstPinProperties pin{};
    // A marker in a field GetPinProperties does not write; clearing the whole record would lose
    // it.
    std::memset(pin.shortLabel, 'k', sizeof(pin.shortLabel));
    ASSERT_EQ(rig.Dispatch(effGetInputProperties, i, 0, &pin), 1);
    EXPECT_EQ(std::string(pin.label), inputs[size_t(i)]);
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    EXPECT_EQ(pin.arrangementType, kSpeakerArrStereo);
    EXPECT_EQ(pin.shortLabel[0], 'k');  // the host's own
    ASSERT_EQ(rig.Dispatch(effGetOutputProperties, i, 0, &pin), 1);
    EXPECT_EQ(std::string(pin.label), outputs[size_t(i)]);
  }
  VstPinProperties pin{};
  // Several buses: the host reads them from the pins, not from one arrangement.
  VstSpeakerArrangement* input = nullptr;
  VstSpeakerArrangement* output = nullptr;
  EXPECT_EQ(rig.Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input), &output), 0);
  // Two buses of 2 channels allow 0 to 3, so 4 is the first index refused. The negative and the
  // huge index must be turned away before the pin list is read.
  EXPECT_EQ(rig.Dispatch(effGetInputProperties, 4, 0, &pin), 0);
  EXPECT_EQ(rig.Dispatch(effGetInputProperties, -1, 0, &pin), 0);
  EXPECT_EQ(rig.Dispatch(effGetOutputProperties, 1 << 30, 0, &pin), 0);
}

// Expected numbers are those of the VST constants: flags 1 is active, 5 is active with a speaker
// arrangement (1 + 4); arrangement 0 is mono, 25 eight channels, -2 user defined. Six channels
// have no case of their own and take the user defined one.
TEST(ZAudioPluginVSTAdapter, PinPropertiesFollowTheBusWidth) {
  struct Case {
    int32_t channels, flags, arrangement;
  } cases[] = {{1, 1, 0}, {8, 5, 25}, {6, 5, -2}};
  // Needed for the 8 and 6 channel rows: without the surround option a bus is cut to stereo.
  ZPluginProcessFlags::Get().surround.store(1);
  for (const Case& c : cases) {
    Rig rig(new ProbePlugin(BusSpec(), c.channels));
    VstPinProperties pin{};
    // Asks for the last pin of the one output bus, the highest index that is still valid.
    ASSERT_EQ(rig.Dispatch(effGetOutputProperties, c.channels - 1, 0, &pin), 1);
    EXPECT_EQ(pin.flags, c.flags) << c.channels;
    EXPECT_EQ(pin.arrangementType, c.arrangement) << c.channels;
  }
  ZPluginProcessFlags::Get().surround.store(0);
}

// The host's product name is compared as a whole and without regard to case, so a longer, shorter
// or empty name is allowed to render offline. For the refused host IsOfflineLevel stays false
// whatever process level it reports.
TEST(ZAudioPluginVSTAdapter, OfflineRenderingIsNeverAllowedToOneHost) {
  struct Case {
    const char* product;
    bool allowed;
  } cases[] = {{"Dream II", false}, {"dream ii", false}, {"Dream II x", true}, {"Dream I", true}, {"", true}};
  for (const Case& c : cases) {
    Rig rig(new ProbePlugin, 2400, c.product);
    EXPECT_EQ(rig.adapter->IsOfflineAllowed(), c.allowed) << c.product;
    // Changed after resume, so the block itself has to notice it: processReplacing asks for the
    // level at its start.
    rig.host.processLevel = kVstProcessLevelOffline;
    rig.Process();
    EXPECT_EQ(rig.plugin->IsOffline(), c.allowed) << c.product;
  }
}

// A change of the host's process level seen by processReplacing. Where the offline
// oversampling is the real-time one, nothing is set up: the blocks follow the level at
// once. Where it differs, the render's start sets up on the render thread before the block
// and outside the call's audio mark (its first block already oversampled), its latency
// reaching the host by the GUI tick; the way back leaves the set-up to the set-up queue,
// and until that runs the blocks keep the offline set-up.
TEST(ZAudioPluginVSTAdapter, AProcessLevelChangeSetsUpOnlyOutsideTheAudioCall) {
  struct Case {
    const char* name;
    int32_t offlineChoice;
    int32_t offlineFactor;
    bool chosenWhilePlaying;  // through the selector's change, which sets nothing up in real time
  } cases[] = {{"the same oversampling", 0, 1, false}, {"2x offline", 1, 2, false}, {"2x offline chosen while playing", 1, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.plugin->HighQualityOversampling().SetOn(true);
    if (c.chosenWhilePlaying) {
      rig.Process();
      // Setting the value alone tells nobody. PostChange queues the selector's handler, and
      // running the GUI queue stands for the message thread's round.
      rig.plugin->OversamplingOffline().Value().Set(c.offlineChoice);
      rig.plugin->OversamplingOffline().PostChange();
      ZEventQueue::GUIQueue().ExecutePendingEvents();
    } else {
      rig.plugin->OversamplingOffline().Value().Set(c.offlineChoice);
      // Off and on again, so that resume sets the plug-in up with the new choice.
      rig.Dispatch(effMainsChanged, 0, 0);
      rig.Dispatch(effMainsChanged, 0, 1);
    }
    rig.Process();
    // Real time runs at factor 1 here, so an offline factor other than 1 means that a change of
    // level needs a set-up.
    const bool sized = c.offlineFactor != 1;
    ASSERT_EQ(rig.plugin->ProcessLevelSizes(), sized);
    ASSERT_EQ(rig.effect->initialDelay, 0);
    // Created after the set-up above, so that it counts faults of the blocks below and not those
    // of preparing them.
    ZRealTimeWatch watch;
    rig.host.processLevel = kVstProcessLevelOffline;
    int64_t frames = rig.plugin->frames;
    // FollowProcessLevel does the set-up at the start of this call, ahead of the audio mark; the
    // same call then processes the block with it.
    rig.Process();
    EXPECT_TRUE(rig.plugin->IsOffline());
    EXPECT_EQ(rig.plugin->GetOversamplingFactor(), c.offlineFactor);
    // The probe sees oversampled frames: 64 at factor 1, 128 at factor 2. A block passed through
    // dry would not reach the probe and leave the difference at 0.
    EXPECT_EQ(rig.plugin->frames - frames, int64_t(kBlock) * c.offlineFactor) << "the first offline block passed dry";
    // The host hears of the render's latency from the GUI side.
    EXPECT_EQ(rig.effect->initialDelay, 0);
    // Stands for the GUI tick, which passes the new latency on. It must not happen in the block,
    // since ReportLatency calls the host's ioChanged.
    rig.adapter->OnTimer();
    EXPECT_EQ(rig.effect->initialDelay, rig.plugin->GetReportedLatency());
    EXPECT_EQ(rig.effect->initialDelay > 0, sized);

    rig.host.processLevel = kVstProcessLevelRealtime;
    frames = rig.plugin->frames;
    // Several blocks, as the old set-up has to hold until the queue runs and not just for one
    // call. At factor 2 they add 3 * 128 = 384 frames, at factor 1 they add 192.
    for (int i = 0; i < 3; ++i) rig.Process();
    // Where both levels share one set-up the flag follows at once; otherwise the plug-in remains
    // offline although the host already reports real time.
    EXPECT_EQ(rig.plugin->IsOffline(), sized);
    EXPECT_EQ(rig.plugin->GetOversamplingFactor(), c.offlineFactor);
    EXPECT_EQ(rig.plugin->frames - frames, 3 * int64_t(kBlock) * c.offlineFactor);
    if (ZRealTimeGuard::kEnabled) {
      using Kind = ZRealTimeGuard::Kind;
      // Waits aside: the linear-phase filters' scratch pool takes its list lock in every
      // oversampled block.
      for (Kind kind : {Kind::kAllocation, Kind::kFree, Kind::kRetry, Kind::kOffThread, Kind::kDryBlock})
        EXPECT_EQ(watch.Count(kind), 0) << ZRealTimeGuard::KindName(kind) << "\n" << watch.Describe(5);
      // With nothing to set up and no oversampling filters the blocks must be free of waits too,
      // so here the total of all kinds has to be 0.
      if (!sized) {
        EXPECT_EQ(watch.Faults(), 0) << watch.Describe(5);
      }
    }
    // The set-up queue's round (the GUI tick's) sets up for real time and tells the host.
    rig.plugin->RunSetupQueue(ZAudioPluginInterface::kSetupRounds);
    EXPECT_FALSE(rig.plugin->IsOffline());
    EXPECT_EQ(rig.plugin->GetOversamplingFactor(), 1);
    EXPECT_EQ(rig.effect->initialDelay, 0);
    frames = rig.plugin->frames;
    rig.Process();
    EXPECT_EQ(rig.plugin->frames - frames, kBlock);
  }
}

// The host's MIDI reaches the blocks without a lock on either side: events sent one call at
// a time from another thread while blocks run all arrive, once and in order (through many
// rounds of the ring), and neither side waits or retries. A call with more than the ring
// holds drops the rest; the next call's events arrive.
TEST(ZAudioPluginVSTAdapterThreads, TheHostsEventsArriveInOrderWithoutALock) {
  Rig rig;
  constexpr int32_t kEvents = 3000;
  // Reserved before the thread starts. The few extra places let a duplicated event show up as a
  // wrong size in the check below.
  rig.plugin->received.reserve(kEvents + 8);
  ZRealTimeWatch watch;
  std::thread sender([&] {
    // The sender yields while 256 events are undelivered. Without this pacing it could fill the
    // ring, and processEvents drops what does not fit.
    for (int32_t k = 0; k < kEvents; ++k) {
      while (k - rig.plugin->receivedCount.load(std::memory_order_acquire) >= 256) std::this_thread::yield();
      // Spreads k over two data bytes of 7 bits each. Event 300 has key 300 & 127 = 44 and
      // velocity 1 + 2 = 3; the 1 keeps the velocity from being 0, which MIDI reads as a note off.
      VstMidiEvent note{kVstMidiType, 32, 0, 0, 0, 0, {char(0x90), char(k & 0x7F), char(1 + (k >> 7)), 0}, 0, 0, 0, 0};
      struct {
        int32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[1];
      } list{1, 0, {reinterpret_cast<VstEvent*>(&note)}};
      rig.effect->dispatcher(rig.effect, effProcessEvents, 0, 0, &list, 0.0f);
    }
  });
  // A lost event would keep the count below the target for good; the deadline ends the loop so
  // that the size check can report it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (rig.plugin->receivedCount.load(std::memory_order_acquire) < kEvents && std::chrono::steady_clock::now() < until)
    rig.Process();
  sender.join();
  // One more block, so that an event delivered twice or late would still be recorded before the
  // comparison.
  rig.Process();
  ASSERT_EQ(rig.plugin->received.size(), size_t(kEvents));
  for (int32_t k = 0; k < kEvents; ++k) {
    const auto& bytes = rig.plugin->received[size_t(k)].bytes;
    // Undoes the sender's packing: key 44 and velocity 3 give 44 | (2 << 7) = 300. Checking each
    // index against its own number catches swapped events as well as missing ones.
    ASSERT_EQ(int32_t(bytes[1]) | int32_t(bytes[2] - 1) << 7, k);
  }
  if (ZRealTimeGuard::kEnabled) {
    EXPECT_EQ(watch.Faults(), 0) << watch.Describe(5);
  }

  // 100 events more than the ring holds. The vector keeps its size from here on, so the pointers
  // taken below stay valid.
  std::vector<VstMidiEvent> many(ZAudioPluginVSTAdapter::kMIDICapacity + 100);
  std::vector<VstEvent*> pointers;
  for (VstMidiEvent& e : many) {
    e = VstMidiEvent{kVstMidiType, 32, 0, 0, 0, 0, {char(0x90), 60, 100, 0}, 0, 0, 0, 0};
    pointers.push_back(reinterpret_cast<VstEvent*>(&e));
  }
  // VstEvents declares a short pointer array at its end, so a longer list needs one block with
  // room for the header and all pointers, copied in at the offset of that array.
  std::vector<uint8_t> block(sizeof(VstEvents) + pointers.size() * sizeof(VstEvent*));
  auto* list = reinterpret_cast<VstEvents*>(block.data());
  list->numEvents = int32(pointers.size());
  std::memcpy(block.data() + offsetof(VstEvents, events), pointers.data(), pointers.size() * sizeof(VstEvent*));
  const int64_t before = rig.plugin->receivedCount.load();
  rig.Dispatch(effProcessEvents, 0, 0, list);
  rig.Process();
  // Compares the counter and not received, which has no room for these. Exactly the ring's
  // capacity arrives and the last 100 events are gone.
  EXPECT_EQ(rig.plugin->receivedCount.load() - before, ZAudioPluginVSTAdapter::kMIDICapacity);
  // The block has emptied the ring, so the same list fits up to the capacity again. The ring's
  // counters run on and are reduced to an index only on access, so being full once leaves nothing
  // to reset.
  rig.Dispatch(effProcessEvents, 0, 0, list);
  rig.Process();
  EXPECT_EQ(rig.plugin->receivedCount.load() - before, 2 * ZAudioPluginVSTAdapter::kMIDICapacity);
}

TEST(ZAudioPluginVSTAdapter, SpeakerArrangementsWithinTheBuses) {
  Rig rig;
  // The host reads the current arrangements back from the effect's own records.
  auto current = [&rig](int32& in, int32& out, int32& inType) {
    VstSpeakerArrangement* input = nullptr;
    VstSpeakerArrangement* output = nullptr;
    // The opcode takes the address of the input pointer as its value and that of the output
    // pointer as ptr. The records belong to the effect and are rewritten by the next such call, so
    // the numbers are copied out.
    if (rig.Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input), &output) != 1) return false;
    in = input->numChannels;
    out = output->numChannels;
    inType = input->type;
    return true;
  };
  int32 in = 0, out = 0, inType = 0;
  ASSERT_TRUE(current(in, out, inType));
  EXPECT_EQ(in, 2);
  EXPECT_EQ(out, 2);
  EXPECT_EQ(inType, kSpeakerArrStereo);
  // With no place to put the pointers the call is refused before the plug-in is asked.
  EXPECT_EQ(rig.Dispatch(effGetSpeakerArrangement, 0, 0, nullptr), 0);
  VstSpeakerArrangement three{}, mono{}, stereo{};
  three.numChannels = 3;
  mono.numChannels = 1;
  stereo.numChannels = 2;
  // More channels than one stereo bus holds: refused, nothing changed.
  EXPECT_EQ(rig.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&three), &stereo), 0);
  // Both directions are checked before either is stored, so a refused input cannot leave a
  // half-changed layout.
  EXPECT_EQ(rig.adapter->GetInputChannelCount(), 2);
  EXPECT_TRUE(rig.adapter->IsFullLayout());
  // A missing arrangement keeps that direction's count.
  EXPECT_EQ(rig.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&mono), nullptr), 1);
  EXPECT_EQ(rig.adapter->GetInputChannelCount(), 1);
  EXPECT_EQ(rig.adapter->GetOutputChannelCount(), 2);
  // The layout is full only when both directions use all channels of all buses; 1 of 2 inputs is
  // enough to lose it and send the blocks through the pointer mapping.
  EXPECT_FALSE(rig.adapter->IsFullLayout());
  ASSERT_TRUE(current(in, out, inType));
  EXPECT_EQ(in, 1);
  EXPECT_EQ(out, 2);
  EXPECT_EQ(inType, kSpeakerArrMono);
  // With both arrangements missing there is nothing to check or store, yet the call succeeds.
  EXPECT_EQ(rig.Dispatch(effSetSpeakerArrangement, 0, 0, nullptr), 1);
  EXPECT_EQ(rig.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&stereo), &stereo), 1);
  EXPECT_TRUE(rig.adapter->IsFullLayout());
  // The announced counts never change.
  EXPECT_EQ(rig.effect->numInputs, 2);
}

// ---- Audio, transport and MIDI -------------------------------------------------------

TEST(ZAudioPluginVSTAdapter, AMonoHostFeedsEveryChannelThePluginRuns) {
  // A plug-in that may run mono follows the host (one channel per bus); one that needs
  // two channels gets the single host input on both.
  for (int32_t minChannels : {1, 2}) {
    auto* probe = new ProbePlugin;
    // Set before the rig attaches the plug-in and chooses its channel counts.
    probe->SetMinChannelCount(minChannels);
    Rig rig(probe);
    VstSpeakerArrangement mono{};
    mono.numChannels = 1;
    ASSERT_EQ(rig.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&mono), &mono), 1);
    // The arrangement only records the wanted counts; resume applies them through
    // ApplyChannelCounts.
    rig.Dispatch(effMainsChanged, 0, 1);
    rig.inPointers[1] = nullptr;  // a mono host gives one channel
    rig.outPointers[1] = nullptr;
    // The layout is not full, so the channels are mapped. For two channels a bus and one from the
    // host, the second slot takes index min(1, 1 - 1) = 0, the first channel again, and the null
    // pointers are never passed on.
    rig.Process();
    ASSERT_EQ(rig.plugin->GetHostChannelsPerBus(), minChannels);
    for (int32_t c = 0; c < minChannels; ++c) EXPECT_EQ(rig.plugin->firstInput[c], 0.25f) << minChannels;
    EXPECT_EQ(rig.out[0][kBlock - 1], 0.25f) << minChannels;
  }
}

// The mapping walks the host's flat list bus by bus. With 2 channels given and 2 a bus, the side
// chain would start at index 2, which is past the count, so all its slots become null.
TEST(ZAudioPluginVSTAdapter, ASideChainWithoutHostChannelsReadsSilence) {
  BusSpec buses;
  buses.inputs[1] = "Sidechain";
  Rig rig(new ProbePlugin(buses));
  VstSpeakerArrangement main{}, stereo{};
  main.numChannels = 2;
  stereo.numChannels = 2;
  // Only the main input's channels: the side chain starts beyond them.
  ASSERT_EQ(rig.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&main), &stereo), 1);
  rig.Dispatch(effMainsChanged, 0, 1);
  std::vector<float> side(kBlock, 0.75f);
  // The host still passes the 4 pointers the record announces. The side buffers hold another
  // value, 0.75, so that one taken for the main input would show.
  float* ins[4] = {rig.in[0].data(), rig.in[1].data(), side.data(), side.data()};
  rig.effect->processReplacing(rig.effect, ins, rig.outPointers, kBlock);
  EXPECT_EQ(rig.plugin->firstInput[0], 0.25f);
  EXPECT_EQ(rig.out[1][0], 0.25f);
}

// A layout of more channel pointers than a block maps (nine buses of 64 channels, the host
// giving fewer on the output) cannot be processed: the host's outputs get silence, never
// what their buffers held.
TEST(ZAudioPluginVSTAdapter, MoreChannelPointersThanABlockTakesGiveSilence) {
  // Nine buses of 64 channels make 576 outputs, with the surround option on so that the width is
  // kept.
  struct Wide : ProbePlugin {
    Wide() : ProbePlugin(BusSpec(), 64) { SetOutputCount(9); }
    // BusSpec has names for two outputs; without this override the buses from the third on would
    // read past its array.
    ZString GetOutputName(int32_t) const override { return ZString("Output"); }
  };
  ZPluginProcessFlags& flags = ZPluginProcessFlags::Get();
  flags.surround.store(1);
  // One count less than a single bus and one of eight whole buses. Both are below 576, so the
  // layout is not full and the direct path, which needs no pointer table, is not taken.
  for (const int32_t outputs : {63, 576 - 64}) {
    auto* probe = new Wide;
    Rig rig(probe);
    ASSERT_EQ(rig.effect->numOutputs, 576);
    VstSpeakerArrangement input{}, output{};
    input.numChannels = 64;
    output.numChannels = outputs;
    ASSERT_EQ(rig.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input), &output), 1);
    rig.Dispatch(effMainsChanged, 0, 1);
    // Confirms that the case is really the one meant: at or below the limit the block would be
    // mapped and processed.
    ASSERT_GT(int64_t(rig.plugin->GetChannelStride()) * rig.plugin->GetOutputCount(),
              ZAudioPluginVSTAdapter::kMaxChannelPointers);
    std::vector<std::vector<float>> in(64, std::vector<float>(kBlock, 0.5f));
    // Filled with 7 so that an output the effect did not touch can be told from one it silenced.
    std::vector<std::vector<float>> out(576, std::vector<float>(kBlock, 7.0f));
    std::vector<float*> ins, outs;
    for (auto& v : in) ins.push_back(v.data());
    for (auto& v : out) outs.push_back(v.data());
    rig.effect->processReplacing(rig.effect, ins.data(), outs.data(), kBlock);
    for (int32_t k = 0; k < outputs; ++k)
      ASSERT_EQ(out[size_t(k)], std::vector<float>(kBlock, 0.0f)) << outputs << " outputs, output " << k;
    // Beyond the announced count the host's pointers are not the block's.
    EXPECT_EQ(out[575][0], 7.0f);
  }
  flags.surround.store(0);
}

// A call without input or output arrays returns before it reads the transport or the MIDI ring, so
// a queued event must survive it and go out with the next real block.
TEST(ZAudioPluginVSTAdapter, NullArraysDoNothing) {
  Rig rig;
  uint8_t message[32] = {};
  VstMidiEvent note{kVstMidiType, 32, 3, 0, 0, 0, {char(0x90), 60, 100, 0}, 0, 0, 0, 0};
  std::memcpy(message, &note, sizeof(note));
  struct {
    int32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[1];
  } list{1, 0, {reinterpret_cast<VstEvent*>(message)}};
  EXPECT_EQ(rig.Dispatch(effProcessEvents, 0, 0, &list), 1);
  rig.host.giveTime = true;
  rig.host.time.tempo = 99.0;
  rig.host.time.flags = kVstTempoValid;
  // A value the host never gives: it would turn to 99 if one of the null calls read the time
  // information.
  rig.adapter->Transport().tempo = 42.0;
  rig.effect->processReplacing(rig.effect, nullptr, rig.outPointers, kBlock);
  rig.effect->processReplacing(rig.effect, rig.inPointers, nullptr, kBlock);
  EXPECT_TRUE(rig.plugin->received.empty());
  EXPECT_EQ(rig.adapter->Transport().tempo, 42.0);
  EXPECT_EQ(rig.plugin->frames, 0);
  // The next real block delivers the event at its offset.
  rig.Process();
  ASSERT_EQ(rig.plugin->received.size(), 1u);
  EXPECT_EQ(rig.plugin->received[0].bytes, (std::array<uint8_t, 3>{0x90, 60, 100}));
  // Three frames were processed before the event arrived, so its deltaFrames of 3 became the
  // position inside the block.
  EXPECT_EQ(rig.plugin->received[0].at, 3);
  EXPECT_EQ(rig.adapter->Transport().tempo, 99.0);
}

// Each row gives the host's time information and the transport expected after one block; -1 stands
// for a value not known. In the first row 8 / 4 = 2 steps a quarter turn 3.3 into round(6.6) / 2 =
// 3.5. A signature without a numerator is ignored as a whole, so the bar start falls back to
// quarters and becomes 3.0.
TEST(ZAudioPluginVSTAdapter, TransportFromTheHostsTimeInfo) {
  struct Case {
    // Choose which of the other fields count. The host may fill in a tempo or position without its
    // flag, and the expected value then stays -1.
    int32 flags;
    double tempo, samplePos, ppq, bar;
    int32 num, den;
    // The VST process level: 2 is real time, 4 is offline.
    int32 level;
    double wantTempo, wantPosition, wantBar;
    int64_t wantSample;
    int32_t wantNum, wantDen;
    bool playing;
  } cases[] = {
      // 6/8 snaps the bar start to eighths, 3/4 to quarters.
      {kVstBarsValid | kVstTimeSigValid, 120, 10.4, 0, 3.3, 6, 8, 2, -1, -1, 3.5, 10, 6, 8, false},
      {kVstBarsValid | kVstTimeSigValid, 120, 10.6, 0, 3.3, 3, 4, 2, -1, -1, 3.0, 11, 3, 4, false},
      {kVstBarsValid | kVstTimeSigValid, 120, 0, 0, 3.3, 0, 8, 2, -1, -1, 3.0, 0, 4, 4, false},  // no numerator
      {kVstTempoValid | kVstPpqPosValid | kVstTransportPlaying, 1.0, 0, 2.5, 0, 4, 4, 2, -1, 2.5, -1, 0, 4, 4, true},
      {kVstTempoValid | kVstPpqPosValid, 140.0, 0, 2.5, 0, 4, 4, 2, 140, 2.5, -1, 0, 4, 4, false},
      // Offline from the start: no position yet, but playing.
      {kVstTempoValid | kVstPpqPosValid, 140.0, 0, 0, 0, 4, 4, 4, 140, -1, -1, -1, 4, 4, true},
  };
  for (const Case& c : cases) {
    // A new effect for each row, so no value can be left over from the row before.
    Rig rig;
    rig.host.giveTime = true;
    // The level is followed before the transport is read, so the very first block already counts
    // as offline. It then reports playing without the host's flag and leaves out positions that
    // are still 0.
    rig.host.processLevel = c.level;
    rig.host.time = VstTimeInfo{};
    rig.host.time.flags = c.flags;
    rig.host.time.tempo = c.tempo;
    rig.host.time.samplePos = c.samplePos;
    rig.host.time.ppqPos = c.ppq;
    rig.host.time.barStartPos = c.bar;
    rig.host.time.timeSigNumerator = c.num;
    rig.host.time.timeSigDenominator = c.den;
    rig.Process();
    const ZPlaybackInfo& t = rig.adapter->Transport();
    SCOPED_TRACE(testing::Message() << c.num << "/" << c.den << " flags " << c.flags);
    EXPECT_EQ(t.tempo, c.wantTempo);
    EXPECT_EQ(t.position, c.wantPosition);
    EXPECT_DOUBLE_EQ(t.barStart, c.wantBar);
    EXPECT_EQ(t.samplePosition, c.wantSample);
    EXPECT_EQ(t.numerator, c.wantNum);
    EXPECT_EQ(t.denominator, c.wantDen);
    EXPECT_EQ((t.flags & ZPlaybackInfo::kPlaying) != 0, c.playing);
    // Start and end of the cycle are both 0 in these rows, and a cycle counts only when its end
    // lies beyond its start.
    EXPECT_EQ(t.cycleStart, -1.0);
  }
}

// System exclusive events share the list with MIDI but have another record behind the same header,
// so processEvents looks at the type before it copies. It answers 1 even when it takes nothing.
TEST(ZAudioPluginVSTAdapter, OnlyMIDIEventsAreQueued) {
  Rig rig;
  VstMidiSysexEvent sysex{kVstSysExType, int32(sizeof(VstMidiSysexEvent)), 0, 0, 0, 0, nullptr, 0};
  struct {
    int32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];
  } list{2, 0, {reinterpret_cast<VstEvent*>(&sysex), reinterpret_cast<VstEvent*>(&sysex)}};
  EXPECT_EQ(rig.Dispatch(effProcessEvents, 0, 0, &list), 1);
  list.numEvents = 0;
  EXPECT_EQ(rig.Dispatch(effProcessEvents, 0, 0, &list), 1);
  // A count of 0 or below ends the call before the list is touched.
  list.numEvents = -5;
  EXPECT_EQ(rig.Dispatch(effProcessEvents, 0, 0, &list), 1);
  rig.Process();
  EXPECT_TRUE(rig.plugin->received.empty());
}

// Follows a note from the probe's GenerateMIDIEvent through the adapter's queue to the host, which
// gets it after the audio of the same block.
TEST(ZAudioPluginVSTAdapter, PluginMIDILeavesAfterTheBlockAs32ByteRecords) {
  Rig rig;
  rig.plugin->sendNote = true;
  rig.Process();
  ASSERT_EQ(rig.host.sent.size(), 1u);
  const VstMidiEvent& e = rig.host.sent[0];
  EXPECT_EQ(e.type, kVstMidiType);
  EXPECT_EQ(e.byteSize, 32);
  EXPECT_EQ(e.deltaFrames, 5);
  // midiData is an array of char, which may be signed; without the cast 0x91 could compare as a
  // negative number.
  EXPECT_EQ(uint8_t(e.midiData[0]), 0x91);
  EXPECT_EQ(e.midiData[1], 60);
  EXPECT_EQ(e.midiData[2], 100);
  EXPECT_EQ(e.noteLength, 0);
  // Sent once: the next block without a note sends nothing.
  rig.plugin->sendNote = false;
  rig.Process();
  EXPECT_EQ(rig.host.sent.size(), 1u);
}

// Runs all that a block can carry at once: time information, a note in, a note out and a parameter
// change. Four blocks first let buffers that grow on first use reach their size.
TEST(ZAudioPluginVSTAdapter, NoHeapAllocationPerBlockAfterWarmUp) {
  Rig rig;
  rig.host.giveTime = true;
  rig.host.time.flags = kVstTempoValid | kVstPpqPosValid | kVstTransportPlaying;
  rig.host.time.tempo = 120.0;
  rig.host.time.ppqPos = 4.0;
  rig.plugin->sendNote = true;
  VstMidiEvent note{kVstMidiType, 32, 1, 0, 0, 0, {char(0x90), 64, 90, 0}, 0, 0, 0, 0};
  struct {
    int32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[1];
  } list{1, 0, {reinterpret_cast<VstEvent*>(&note)}};
  for (int i = 0; i < 4; ++i) {
    rig.Dispatch(effProcessEvents, 0, 0, &list);
    rig.Process();
  }
  // Clearing keeps the reserved capacity, so recording the next 16 notes does not allocate and
  // disturb the count.
  rig.host.sent.clear();
  ZAllocationCounter counter;
  for (int i = 0; i < 16; ++i) {
    rig.effect->dispatcher(rig.effect, effProcessEvents, 0, 0, &list, 0.0f);
    // Steps through 0 to 0.875, so the value differs from one block to the next and the change is
    // really processed.
    rig.effect->setParameter(rig.effect, 1, 0.125f * float(i % 8));
    rig.effect->processReplacing(rig.effect, rig.inPointers, rig.outPointers, kBlock);
  }
  EXPECT_EQ(counter.Count(), 0);
  // One note a block, even where the parameter change splits the block into several calls of the
  // probe.
  EXPECT_EQ(rig.host.sent.size(), 16u);
}

// The base class stores whatever rate the host gives, and the plug-in gets it only above 100. A
// rate of 44 thus reads back from the adapter while the plug-in stays at 48000.
TEST(ZAudioPluginVSTAdapter, SampleRatesOf100OrLessLeaveThePlugin) {
  Rig rig;
  rig.Dispatch(effSetSampleRate, 0, 0, nullptr, 44.0f);
  EXPECT_EQ(rig.adapter->getSampleRate(), 44.0f);
  EXPECT_EQ(rig.plugin->GetSampleRate(), 48000.0);
  rig.Dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
  EXPECT_EQ(rig.plugin->GetSampleRate(), 96000.0);
}

TEST(ZAudioPluginVSTAdapter, LatencyReachesTheRecordAndTheHost) {
  Rig rig;
  // Building the rig may have told the host of changes; the counts below must start at 0.
  rig.host.calls.clear();
  rig.adapter->ReportLatency(128);
  EXPECT_EQ(rig.effect->initialDelay, 128);
  EXPECT_EQ(rig.adapter->GetLatency(), 128);
  EXPECT_EQ(rig.host.Count(audioMasterIOChanged), 1);
  // The same delay again returns before ioChanged, which would make a host re-read the effect for
  // nothing.
  rig.adapter->ReportLatency(128);
  EXPECT_EQ(rig.host.Count(audioMasterIOChanged), 1);
}

// ---- Parameters, program and state -----------------------------------------------------

TEST(ZAudioPluginVSTAdapter, ParametersByPositionAndOutOfRangeAnswers) {
  Rig rig;
  rig.effect->setParameter(rig.effect, 1, 0.75f);
  EXPECT_FLOAT_EQ(rig.effect->getParameter(rig.effect, 1), 0.75f);
  rig.effect->setParameter(rig.effect, 1, 7.0f);  // clamped
  EXPECT_FLOAT_EQ(rig.effect->getParameter(rig.effect, 1), 1.0f);
  EXPECT_EQ(rig.Text(effGetParamName, 0), "Level 0");
  EXPECT_FALSE(rig.Text(effGetParamDisplay, 1).empty());
  EXPECT_EQ(rig.Text(effGetParamLabel, 1), "");
  // A 32-character name shortened word by word to 24.
  EXPECT_EQ(rig.Text(effGetParamName, 3), "FeedbaFilterResonaAmount");
  // Just below the range, just past it and far beyond. Texts must come back terminated, since the
  // buffer is filled with letters beforehand, and the write must have no effect.
  for (int32 index : {-1, rig.effect->numParams, 1 << 30}) {
    EXPECT_EQ(rig.effect->getParameter(rig.effect, index), 0.0f) << index;
    EXPECT_EQ(rig.Text(effGetParamName, index), "") << index;
    EXPECT_EQ(rig.Text(effGetParamDisplay, index), "") << index;
    rig.effect->setParameter(rig.effect, index, 0.5f);
  }
  EXPECT_EQ(rig.Dispatch(effCanBeAutomated, 0), 1);
}

// The message thread's deferred work holds the window lock and often the table: a host
// read outside a process call waits for that round instead of answering 0 or nothing.
TEST(ZAudioPluginVSTAdapter, AReadMeetingTheMessageThreadsWorkWaitsForIt) {
  Rig rig;
  rig.effect->setParameter(rig.effect, 1, 0.75f);
  {
    // The lock is held by a round of the message thread that ends by itself, so the read can
    // afford to wait and return the real value. Compare HostReadsDoNotWaitForABusyTable, where
    // another thread holds the table alone.
    ZBusyMessageThread busy(rig.plugin->TableLock(), std::chrono::milliseconds(100));
    EXPECT_FLOAT_EQ(rig.effect->getParameter(rig.effect, 1), 0.75f);
  }
  {
    ZBusyMessageThread busy(rig.plugin->TableLock(), std::chrono::milliseconds(100));
    EXPECT_EQ(rig.Text(effGetParamName, 0), "Level 0");
  }
}

// Sending automation to the host comes back as a call of setParameter. A counter on the plug-in is
// above 0 meanwhile and makes the adapter ignore host writes, or the echo would overwrite the
// plug-in's own value.
TEST(ZAudioPluginVSTAdapter, HostWritesAreIgnoredWhileThePluginSendsAutomation) {
  Rig rig;
  rig.effect->setParameter(rig.effect, 2, 0.25f);
  rig.host.calls.clear();
  rig.adapter->SetParameterAutomated(2, 0.5);
  // The host heard it, the echo through setParameter was ignored, the counter is back.
  ASSERT_EQ(rig.host.Count(audioMasterAutomate), 1);
  EXPECT_EQ(rig.host.calls.back().index, 2);
  EXPECT_EQ(rig.host.calls.back().opt, 0.5f);
  EXPECT_FLOAT_EQ(rig.effect->getParameter(rig.effect, 2), 0.25f);
  EXPECT_EQ(rig.plugin->AutomationSuspendCounter().load(), 0);
  // Raised by hand to show that the counter alone blocks the write, without a notification under
  // way.
  rig.plugin->AutomationSuspendCounter().store(1);
  rig.effect->setParameter(rig.effect, 2, 0.9f);
  EXPECT_FLOAT_EQ(rig.effect->getParameter(rig.effect, 2), 0.25f);
  rig.plugin->AutomationSuspendCounter().store(0);
  rig.adapter->BeginEdit(2);
  rig.adapter->EndEdit(2);
  rig.adapter->UpdateParameterNames();
  rig.adapter->NotifyPresetChanged();
  EXPECT_EQ(rig.host.Count(audioMasterBeginEdit), 1);
  EXPECT_EQ(rig.host.Count(audioMasterEndEdit), 1);
  EXPECT_EQ(rig.host.Count(audioMasterUpdateDisplay), 2);
}

// A thread other than the message thread holds the table with no end in sight, so waiting could
// stall the host. The read falls back on the last value written, and the name, which needs the
// table, comes back empty.
TEST(ZAudioPluginVSTAdapter, HostReadsDoNotWaitForABusyTable) {
  Rig rig;
  rig.effect->setParameter(rig.effect, 1, 0.75f);
  std::thread holder;
  std::atomic<bool> held{false}, release{false};
  holder = std::thread([&] {
    // Taken on a second thread, because the reads below come from this one and have to find the
    // lock held by someone else.
    rig.plugin->TableLock().Lock(true);
    held = true;
    while (!release) std::this_thread::yield();
    rig.plugin->TableLock().Unlock(true);
  });
  while (!held) std::this_thread::yield();
  // The value stays what the host wrote, never 0; a text stays empty.
  EXPECT_FLOAT_EQ(rig.effect->getParameter(rig.effect, 1), 0.75f);
  EXPECT_EQ(rig.Text(effGetParamName, 1), "");
  // The holder must let go before the join, or both threads would wait for each other.
  release = true;
  holder.join();
  EXPECT_FLOAT_EQ(rig.effect->getParameter(rig.effect, 1), 0.75f);
}

// The name is the part after the last "~" of the preset's path, so "Folder~" gives an empty one.
// Long names are cut to 23 characters, which with the terminator fill the 24 bytes of a VST
// program name.
TEST(ZAudioPluginVSTAdapter, TheProgramIsNamedAfterThePreset) {
  struct Case {
    const char* preset;
    const char* name;
  } cases[] = {{"A~B~Preset", "Preset"},
               {"Warm", "Warm"},
               {"Folder~", ""},
               {"abcdefghijklmnopqrstuvwxyz1234", "abcdefghijklmnopqrstuvw"},
               {"", ""}};
  Rig rig;
  // Without a preset system the program has no name.
  EXPECT_EQ(rig.Text(effGetProgramName, 0), "");
  ZPluginDefinition definition;
  definition.AddPresetId(ZString());
  rig.plugin->SetPluginDefinition(&definition);
  for (const Case& c : cases) {
    definition.names[0][0] = ZString(c.preset);
    EXPECT_EQ(rig.Text(effGetProgramName, 0), c.name) << c.preset;
  }
  // The plug-in only borrows the definition, and this local is destroyed before the rig is, so the
  // pointer has to be taken back first.
  rig.plugin->SetPluginDefinition(nullptr);
  rig.Dispatch(effSetProgram, 0, 0);
  EXPECT_EQ(rig.Dispatch(effGetProgram), 0);
}

// In VST 1 means yes, -1 no and 0 unknown. The texts are compared with regard to case: "bypass" is
// known and declined, "Bypass" is not known at all.
TEST(ZAudioPluginVSTAdapter, CanDoAnswersExactly) {
  struct Case {
    const char* text;
    int32 answer;
  } cases[] = {{"receiveVstEvents", 1},   {"receiveVstMidiEvent", 1}, {"sendVstEvents", -1},
               {"sendVstMidiEvent", -1},  {"midiProgramNames", 1},    {"plugAsChannelInsert", 1},
               {"canMono", 1},            {"plugAsSend", 1},          {"receiveVstTimeInfo", 1},
               {"bypass", -1},            {"Bypass", 0},              {"BYPASS", 0},
               {"receivevstmidievent", 0}, {"offline", 0},            {"", 0}};
  Rig rig;
  for (const Case& c : cases) {
    char text[64];
    std::strcpy(text, c.text);
    EXPECT_EQ(rig.Dispatch(effCanDo, 0, 0, text), c.answer) << c.text;
  }
  // The MIDI answers come from the plug-in's present settings, so turning input off and output on
  // reverses them without a new attach.
  rig.plugin->SetMIDIInput(false);
  rig.plugin->SetMIDIOutput(true);
  char receive[] = "receiveVstMidiEvent";
  char send[] = "sendVstEvent";
  EXPECT_EQ(rig.Dispatch(effCanDo, 0, 0, receive), -1);
  EXPECT_EQ(rig.Dispatch(effCanDo, 0, 0, send), 1);
}

// Index 1 asks for the program, 0 for the whole bank. The effect keeps ownership of the memory it
// returns, so the bytes are copied out; a failed save gives an empty vector.
std::vector<uint8_t> SaveChunk(Rig& rig, bool preset) {
  void* data = nullptr;
  const VstIntPtr size = rig.Dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
  if (size <= 0 || !data) return {};
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

TEST(ZAudioPluginVSTAdapter, AChunkRestoresEveryParameter) {
  Rig a;
  const float values[4] = {0.1f, 0.35f, 0.6f, 0.85f};
  for (int32 i = 0; i < 4; ++i) a.effect->setParameter(a.effect, i, values[i]);
  a.Process();
  const std::vector<uint8_t> bank = SaveChunk(a, false);
  const std::vector<uint8_t> program = SaveChunk(a, true);
  ASSERT_FALSE(bank.empty());
  for (const std::vector<uint8_t>* chunk : {&bank, &program}) {
    // A fresh effect for each chunk, so the values can only come from the chunk being loaded.
    Rig b;
    std::vector<uint8_t> copy = *chunk;
    ASSERT_EQ(b.Dispatch(effSetChunk, chunk == &program ? 1 : 0, VstIntPtr(copy.size()), copy.data()), 1);
    for (int32 i = 0; i < 4; ++i) EXPECT_NEAR(b.effect->getParameter(b.effect, i), values[i], 1e-6) << i;
  }
}

// Set-up work that a chunk or a resume queues (its own plug-in's set-up queue) is done
// before the call returns, on the thread that called (a host may load chunks off its GUI
// thread), also while a message box is open, so the host's next block meets the plug-in
// as set up. Another instance's set-up work and the GUI queue (an editor's click) wait
// for the GUI thread.
TEST(ZAudioPluginVSTAdapter, ResumeAndChunkLoadsCompleteOnlyTheirOwnSetUpWork) {
  Rig a;
  std::vector<uint8_t> chunk = SaveChunk(a, false);
  Rig b;
  // Gives what building the two rigs queued its GUI round before anything is counted.
  ZGUIEventPump::Tick();
  for (bool messageBox : {false, true}) {
    ZCountedWork early;
    // Work put on the plug-in's own set-up queue must not run on the switch off that follows; only
    // resume completes it.
    early.event.ExecuteLater(&a.plugin->SetupQueue(), {nullptr, a.plugin, 0});
    a.Dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(early.runs, 0);
    // The event lives in this scope, so it is taken off the queue before the next checks count
    // runs there.
    early.event.CancelPending();
    ZExpectOwnSetupWorkOnly(*a.plugin, *b.plugin, messageBox, [&] { a.Dispatch(effMainsChanged, 0, 1); });
    std::thread::id loader;
    const std::thread::id ran = ZExpectOwnSetupWorkOnly(*a.plugin, *b.plugin, messageBox, [&] {
      std::thread([&] {
        // Written by the loading thread and read after the join, which orders the two.
        loader = std::this_thread::get_id();
        EXPECT_EQ(a.Dispatch(effSetChunk, 0, VstIntPtr(chunk.size()), chunk.data()), 1);
      }).join();
    });
    // The work ran on the thread that loaded the chunk and was not handed to the GUI thread.
    EXPECT_EQ(ran, loader);
  }
}

TEST(ZAudioPluginVSTAdapter, ACorruptChunkFailsKeepsTheStateAndIsReported) {
  ZReportRecorder reports;
  Rig a;
  a.effect->setParameter(a.effect, 2, 0.9f);
  std::vector<uint8_t> chunk = SaveChunk(a, false);
  ASSERT_GT(chunk.size(), 16u);
  Rig b;
  // Differs from the 0.9 in the chunk, so a load that got partway before failing would show.
  b.effect->setParameter(b.effect, 2, 0.2f);
  b.Process();
  // Leaves the first 8 bytes as they were and changes each third byte after them, so the damage
  // lies in the content and not at its very start.
  for (size_t i = 8; i < chunk.size(); i += 3) chunk[i] ^= 0x5A;
  const size_t before = reports.Count();
  EXPECT_EQ(b.Dispatch(effSetChunk, 0, VstIntPtr(chunk.size()), chunk.data()), 0);
  EXPECT_FLOAT_EQ(b.effect->getParameter(b.effect, 2), 0.2f);
  const std::vector<std::u16string> texts = reports.Reports();
  ASSERT_GT(texts.size(), before);
  // rfind with position 0 tests whether the text begins with the message; what follows the blank
  // line may vary. Reports made before the load are skipped by their count.
  EXPECT_EQ(texts[before].rfind(u"Error loading plugin settings for Probe.\n\n", 0), 0u) << texts[before].size();
  // Truncated, empty and missing chunks.
  EXPECT_EQ(b.Dispatch(effSetChunk, 0, 5, chunk.data()), 0);
  EXPECT_EQ(b.Dispatch(effSetChunk, 0, 0, chunk.data()), 0);
  EXPECT_EQ(b.Dispatch(effSetChunk, 0, 100, nullptr), 0);
  EXPECT_FLOAT_EQ(b.effect->getParameter(b.effect, 2), 0.2f);
}

TEST(ZAudioPluginVSTAdapter, MIDIKeyNamesComeFromThePlugin) {
  Rig rig;
  MidiKeyName key{};
  key.thisKeyNumber = 60;
  // The probe names no keys, so the call answers 0 and must leave the host's buffer as it was.
  std::strcpy(key.keyName, "untouched");
  EXPECT_EQ(rig.Dispatch(effGetMidiKeyName, 0, 0, &key), 0);
  EXPECT_STREQ(key.keyName, "untouched");
}

// ---- Lifetime and bad calls ------------------------------------------------------------

TEST(ZAudioPluginVSTAdapter, UnknownOpcodesAndCloseRightAfterCreation) {
  {
    Rig rig;
    for (int32 opcode : {-1, 4, 9, 77, 1000, 1 << 30})
      EXPECT_EQ(rig.Dispatch(opcode, 3, 5, nullptr, 1.0f), 0) << opcode;
    EXPECT_EQ(rig.Dispatch(effGetChunk, 0, 0, nullptr), 0);
    EXPECT_EQ(rig.Dispatch(effEditOpen, 0, 0, nullptr), 0);
  }
  // Closed before anything else happened.
  FakeHost host;
  g_host = &host;
  auto* adapter = new ZAudioPluginVSTAdapter(&HostCallback, kTestId);
  bool destroyed = false;
  auto* plugin = new ProbePlugin;
  plugin->destroyed = &destroyed;
  adapter->Attach(plugin, ZString("Probe"), nullptr);
  AEffect* effect = adapter->getAeffect();
  // Answers 1 and frees the adapter with its plug-in, so nothing but the local flag may be looked
  // at afterwards.
  EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);
  EXPECT_TRUE(destroyed);
  g_host = nullptr;
}

// Names are read during Attach, so the exception leaves it with the plug-in already handed over.
// The adapter has to free it; the test never does.
TEST(ZAudioPluginVSTAdapter, AFailingAttachLeavesNothingBehind) {
  FakeHost host;
  g_host = &host;
  auto* adapter = new ZAudioPluginVSTAdapter(&HostCallback, kTestId);
  bool destroyed = false;
  auto* plugin = new ProbePlugin;
  plugin->destroyed = &destroyed;
  plugin->throwOnNames = true;
  EXPECT_THROW(adapter->Attach(plugin, ZString("Probe"), nullptr), ZException);
  // Deleted directly because no host has the effect record yet that effClose would need.
  delete adapter;
  EXPECT_TRUE(destroyed);
  g_host = nullptr;
}

#ifdef SORVELIN_BUNDLE
// The library as a host loads it: the three entry names and the dispatch export.
TEST(ZAudioPluginVSTAdapter, TheLibraryExportsOneEntryUnderThreeNames) {
  const std::string path = std::string(SORVELIN_BUNDLE) + "/Contents/x86_64-linux/Sorvelin.so";
  // Kept loaded: the library's process-wide objects stay owned by its globals.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  ASSERT_NE(library, nullptr) << dlerror();
  auto entry = reinterpret_cast<VSTPluginMainProc>(dlsym(library, "VSTPluginMain"));
  ASSERT_NE(entry, nullptr);
  // Hosts look the entry up under different names; all three must lead to the same function and
  // not to copies.
  EXPECT_EQ(dlsym(library, "main"), reinterpret_cast<void*>(entry));
  EXPECT_EQ(dlsym(library, "MAIN"), reinterpret_cast<void*>(entry));
  EXPECT_NE(dlsym(library, "ZVST2DispatchCreateInstance"), nullptr);
  EXPECT_EQ(dlsym(library, "ZVST2PluginMain"), nullptr);

  FakeHost host;
  g_host = &host;
  // A host that reports version 0 does not speak VST 2, and the entry must return null instead of
  // an effect.
  host.version = 0;
  EXPECT_EQ(entry(&HostCallback), nullptr);
  host.version = 2400;
  AEffect* effect = entry(&HostCallback);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->magic, kEffectMagic);
  EXPECT_EQ(effect->uniqueID, FourCC('S', 'o', 'r', 'v'));
  char name[64] = {};
  effect->dispatcher(effect, effGetEffectName, 0, 0, name, 0.0f);
  EXPECT_STREQ(name, "Sorvelin");
  EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);
  g_host = nullptr;
  // Gives back the handle only: with RTLD_NODELETE the library stays in memory.
  dlclose(library);
}
#endif

} // namespace
