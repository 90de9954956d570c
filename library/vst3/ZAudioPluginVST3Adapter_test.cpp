/*
 * Drives the VST3 adapter through the calls a host makes, with a small probe plug-in behind it
 * that records what reaches it. A Rig makes the pair, initialises, sets up and activates it, and
 * keeps the buffers and lists of one stereo block. A test queues parameter points, events or
 * plug-in MIDI, calls Process, then reads the probe's records, the output events or the adapter's
 * answers. Process leaves the lists as they are, so a test running several blocks clears them
 * itself or sends the same entries again. The remaining tests cover state streams, buses,
 * transport, notifications and calls that meet a lock held elsewhere.
 */
#include "library/vst3/ZAudioPluginVST3Adapter.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/platform/ZRealTimeWatch.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "library/platform/vst3/UString128.h"
#include "library/platform/vst3/host/EventList.h"
#include "library/platform/vst3/host/HostApplication.h"
#include "library/platform/vst3/host/HostAttributeList.h"
#include "library/platform/vst3/host/HostComponentHandler.h"
#include "library/platform/vst3/host/MemoryStream.h"
#include "library/platform/vst3/host/ParameterChanges.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/testing/ZBusyMessageThread.h"
#include "plugin/core/testing/ZLockHolder.h"
#include "plugin/core/testing/ZSetupWorkTesting.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <vector>

using namespace vst3;

namespace {

// Both the block size announced in setupProcessing and the length of the Rig's buffers, so a block
// of more frames than this would run past them.
constexpr int32_t kBlock = 64;

// Passes its input through and records the MIDI messages its block receives, each with
// the frames it had processed before.
class ProbePlugin : public ZAudioPlugin {
public:
  // With inputs at 0 the plug-in has no input bus, which makes the adapter publish controllers for
  // all sixteen channels instead of one.
  explicit ProbePlugin(int32_t inputs = 1) : ZAudioPlugin(ZString("Probe")) {
    // Two channels is the limit the bus arrangement test pushes against: six speakers are refused,
    // mono and stereo fit.
    SetMaxChannelsPerBus(2);
    SetInputCount(inputs);
    SetMIDIInput(true);
    SetMIDIOutput(true);
    // Room made ahead of the blocks, because ReceiveMIDI runs inside them and the allocation test
    // counts there.
    received.reserve(64);
  }
  // The parameters are members of this class and are gone before the base destructor runs, so they
  // are taken down here while they still exist.
  ~ProbePlugin() override { DestroyParameters(); }

  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    // The bypass tests switch the plug-in through its Bypass parameter, so the option is turned on
    // here.
    SetCapability(kBypassOption, true);
    for (int i = 0; i < 4; ++i) {
      ZString name("Level ");
      name.Append(ZString::Int(i));
      // The order of these calls sets the host ids: levels[i] answers to id i, which the tests
      // rely on when they change id 3 and read levels[3].
      levels[i].Init(this, name, ZString(), ZString());
    }
  }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    // A block may come without inputs; the outputs are then filled with silence rather than left
    // with old samples.
    for (int32_t c = 0; c < GetChannelCount(); ++c)
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = inputs ? inputs[c][i] : 0.0f;
    // Counted after the audio, so a message that arrives between two stretches of a block is
    // stamped with the frames that lie before it.
    frames += count;
  }
  void ReceiveMIDI(const uint8_t* bytes) override {
    // Messages beyond the reserved capacity are dropped, since growing the vector would allocate
    // inside the block. Three bytes are copied whatever the status, so the caller must supply
    // three.
    if (received.size() < received.capacity()) received.push_back({{bytes[0], bytes[1], bytes[2]}, frames});
  }
  void ProcessProgramChange(int32_t offset, double time, int8_t channel, int8_t program) override {
    // Recorded before the base class acts on the change. Unlike received, this vector has nothing
    // reserved and its first entry allocates, so the allocation test must stay without program
    // changes.
    programs.push_back({channel, program, time, frames, OnBlockThread()});
    ZAudioPlugin::ProcessProgramChange(offset, time, channel, program);
  }

  // One received message with the value of frames on its arrival: 0 is the start of the first
  // block, 64 the end of a full first one.
  struct Message {
    std::array<uint8_t, 3> bytes;
    int64_t at;
  };
  // Three more parameters after initialize, the first one renamed, the table rebuilt.
  void Grow() {
    // These raise the plug-in's own parameter count by three, while the list the adapter published
    // at initialize keeps its length.
    for (int i = 0; i < 3; ++i) {
      ZString name("Gained ");
      name.Append(ZString::Int(i));
      gained[i].Init(this, name, ZString(), ZString());
    }
    levels[0].SetDisplayName(ZString("Renamed"));
    RebuildParameterTable(false);
  }

  // One program selection as the plug-in saw it. The field inBlock tells whether the call came on
  // the thread that was processing a block.
  struct Program {
    int32_t channel, program;
    double time;
    int64_t at;
    bool inBlock;
  };
  ZParameterNumber levels[4];
  // Constructed with the plug-in but not initialised until Grow, so the published list does not
  // contain them.
  ZParameterNumber gained[3];
  std::vector<Message> received;
  std::vector<Program> programs;
  // Frames passed through since construction, counted once per block and not per channel.
  int64_t frames = 0;
};

// One adapter with its plug-in, initialised, set up at 48 kHz and active, plus the
// buffers and lists of a stereo block.
struct Rig {
  // The adapter takes over the plug-in; the Rig keeps the pointer to look inside and does not
  // delete it.
  explicit Rig(int32_t inputs = 1) : plugin(new ProbePlugin(inputs)) {
    adapter = new ZAudioPluginVST3Adapter(plugin, ZString("Probe"), nullptr);
    // The checks here are EXPECT and not ASSERT because a fatal assertion returns from its
    // function, which a constructor does not allow.
    EXPECT_EQ(adapter->initialize(nullptr), kResultOk);
    // The order is the VST3 one: initialize, then the set-up of rate and block size, then active,
    // then processing.
    ProcessSetup setup{kRealtime, kSample32, kBlock, 48000.0};
    EXPECT_EQ(adapter->setupProcessing(setup), kResultOk);
    adapter->setActive(true);
    adapter->setProcessing(true);
    for (int c = 0; c < 2; ++c) {
      // A constant input other than zero tells passed audio from silence: 0.25 in the output can
      // only have come from the input, as the output starts at 0.
      in[c].assign(kBlock, 0.25f);
      out[c].assign(kBlock, 0.0f);
      inPointers[c] = in[c].data();
      outPointers[c] = out[c].data();
    }
    // The buses point into this object's own pointer arrays, so a Rig must stay where it was
    // built; a copy would still refer to the first one's buffers.
    inBus = {2, 0, {inPointers}};
    outBus = {2, 0, {outPointers}};
    changes = new ParameterChanges;
    events = new EventList;
    outEvents = new EventList;
  }
  // Drops the one reference the constructor got for each object. The adapter goes last, and its
  // last release takes the plug-in with it, so plugin must not be used after that.
  ~Rig() {
    changes->release();
    events->release();
    outEvents->release();
    adapter->release();
  }

  ProcessData Data(int32_t frames = kBlock) {
    // Starts from an empty structure each time, so a block has no process context, and hence no
    // transport, unless the test adds one.
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;
    data.inputEvents = events;
    data.outputEvents = outEvents;
    return data;
  }
  // Runs one block with whatever changes and events are queued at the moment. Passing 0 frames
  // makes the call with which a host flushes parameters without audio.
  tresult Process(int32_t frames = kBlock) {
    ProcessData data = Data(frames);
    return adapter->process(data);
  }
  void Change(ParamID id, int32 offset, double value) {
    int32 index = 0;
    // Adds one point at a sample offset within the next block. Nothing reaches the plug-in before
    // Process. The index is an output of both calls and is not needed here.
    changes->addParameterData(id, index)->addPoint(offset, value, index);
  }

  // Borrowed from the adapter and valid as long as the adapter lives.
  ProbePlugin* plugin;
  ZAudioPluginVST3Adapter* adapter;
  std::vector<float> in[2], out[2];
  float* inPointers[2];
  float* outPointers[2];
  AudioBusBuffers inBus, outBus;
  ParameterChanges* changes;
  EventList* events;
  EventList* outEvents;
};

// Copies up to the terminating zero, so the result can be compared with a literal and survives
// when the same buffer is filled again.
std::u16string Text(const String128 text) { return std::u16string(text); }

TEST(ZAudioPluginVST3Adapter, HandsOutItsInterfacesButNeverTheConnectionPoint) {
  Rig rig;
  // Starts as a valid pointer so that the null check below shows the adapter itself clearing it
  // when it refuses an interface.
  void* obj = &rig;
  EXPECT_EQ(rig.adapter->queryInterface(IConnectionPoint::iid.Data(), &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  const FUID given[] = {IComponent::iid, IAudioProcessor::iid, IMidiMapping::iid, ChannelContext::IInfoListener::iid,
                        IEditController::iid, IEditController2::iid, IUnitInfo::iid, IPluginBase::iid, FUnknown::iid};
  for (const FUID& iid : given) {
    obj = nullptr;
    ASSERT_EQ(rig.adapter->queryInterface(iid.Data(), &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    // Each successful query adds a reference that the caller must give back; the count of 1 after
    // the loop shows that every query added exactly one.
    static_cast<FUnknown*>(obj)->release();
  }
  EXPECT_EQ(rig.adapter->getRefCount(), 1);
  // The name belongs to a base class: it matches when the bases are searched too and fails when
  // the adapter's own class alone is asked.
  EXPECT_TRUE(rig.adapter->isTypeOf("EditControllerEx1", true));
  EXPECT_FALSE(rig.adapter->isTypeOf("EditControllerEx1", false));
}

TEST(ZAudioPluginVST3Adapter, ASecondInitializeChangesNothing) {
  // Built without a Rig, whose constructor already initialises the adapter, and with no
  // application.
  auto* adapter = new ZAudioPluginVST3Adapter(new ProbePlugin, ZString("Probe"), nullptr);
  HostApplication* application = new HostApplication(u"Bitwig Studio");
  ASSERT_EQ(adapter->initialize(application->unknownCast()), kResultOk);
  // Keeps the address and the count: a second build of the list would show either as new parameter
  // objects or as a longer list.
  Parameter* first = adapter->getParameterObject(0);
  const int32 count = adapter->getParameterCount();
  ASSERT_NE(first, nullptr);
  // Component and controller sides of one object: the host initialises it twice.
  EXPECT_EQ(adapter->initialize(application->unknownCast()), kResultOk);
  EXPECT_EQ(adapter->getParameterObject(0), first);
  EXPECT_EQ(adapter->getParameterCount(), count);
  // The application was handed to the adapter in initialize, so it is released after the adapter
  // has terminated and gone.
  adapter->terminate();
  adapter->release();
  application->release();
}

TEST(ZAudioPluginVST3Adapter, ParameterListShowsThePluginBypassAndOneChannelOfControllers) {
  Rig rig;
  const int32_t own = rig.plugin->GetHostParameterCount();
  ASSERT_GE(own, 4);
  // The order of the list is the plug-in's own parameters at 0 to own - 1, Bypass at index own,
  // then controllers 0 to 129 at own + 1 to own + 130.
  ASSERT_EQ(rig.adapter->getParameterCount(), own + 1 + 130);
  ParameterInfo info{};
  ASSERT_EQ(rig.adapter->getParameterInfo(0, info), kResultOk);
  EXPECT_EQ(info.id, 0u);
  EXPECT_EQ(Text(info.title), u"Level 0");
  EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate);
  ASSERT_EQ(rig.adapter->getParameterInfo(own, info), kResultOk);
  EXPECT_EQ(info.id, 32767u);
  EXPECT_EQ(Text(info.title), u"Bypass");
  // 65537 is 65536 + 1: the VST3 bypass flag together with the flag for automation. One step makes
  // it a switch with two states.
  EXPECT_EQ(info.flags, 65537);
  EXPECT_EQ(info.stepCount, 1);
  ASSERT_EQ(rig.adapter->getParameterInfo(own + 130, info), kResultOk);
  // Controller ids start at 10000, so the last of the 130 is 10000 + 129.
  EXPECT_EQ(info.id, 10129u);
  EXPECT_EQ(Text(info.title), u"MIDI CC 129");
  // No flags, so the host does not offer the controllers for automation, although it can still
  // send them changes.
  EXPECT_EQ(info.flags, 0);
  // Buses: stereo main in and out, the event buses of the MIDI flags.
  EXPECT_EQ(rig.adapter->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(rig.adapter->getBusCount(kEvent, kInput), 1);
  EXPECT_EQ(rig.adapter->getBusCount(kEvent, kOutput), 1);
  BusInfo bus{};
  ASSERT_EQ(rig.adapter->getBusInfo(kEvent, kInput, 0, bus), kResultOk);
  EXPECT_EQ(Text(bus.name), u"Midi In");
  EXPECT_EQ(bus.channelCount, 16);
  // There is one audio input bus, at index 0; an index past the end is refused.
  EXPECT_EQ(rig.adapter->getBusInfo(kAudio, kInput, 1, bus), kResultFalse);
}

TEST(ZAudioPluginVST3Adapter, WithoutInputBusesEverySixteenChannelsGetControllers) {
  // Zero inputs select the layout with 130 ids for each channel: id = 10000 + channel * 130 +
  // controller.
  Rig rig(0);
  const int32 count = rig.adapter->getParameterCount();
  ParameterInfo info{};
  ASSERT_EQ(rig.adapter->getParameterInfo(count - 1, info), kResultOk);
  // The last entry is channel index 15, controller 129: 10000 + 15 * 130 + 129 = 12079. The title
  // counts channels from 1 and so says 16.
  EXPECT_EQ(info.id, 12079u);
  EXPECT_EQ(Text(info.title), u"MIDI CC 129 channel 16");
  ParamID id = 0;
  EXPECT_EQ(rig.adapter->getMidiControllerAssignment(0, 5, 7, id), kResultOk);
  // Channel index 5, controller 7: 10000 + 5 * 130 + 7 = 10657.
  EXPECT_EQ(id, 10657u);
}

TEST(ZAudioPluginVST3Adapter, MidiControllerAssignmentsStayInThePublishedList) {
  Rig rig;
  // With an input bus there is one set of controllers, so channels 0 to 15 share it: channel 5 and
  // controller 7 give 10007, with no channel part. The refused rows lie one step outside the
  // ranges 0 to 15 and 0 to 129.
  struct Case {
    int16 channel;
    int16 controller;
    tresult result;
    ParamID id;
  } cases[] = {{5, 7, kResultOk, 10007}, {0, 129, kResultOk, 10129}, {15, 128, kResultOk, 10128},
               {16, 7, kResultFalse, 0},  {-1, 7, kResultFalse, 0},  {0, 130, kResultFalse, 0},
               {0, -1, kResultFalse, 0}};
  for (const Case& c : cases) {
    ParamID id = 0;
    EXPECT_EQ(rig.adapter->getMidiControllerAssignment(0, c.channel, c.controller, id), c.result)
        << c.channel << "/" << c.controller;
    // The id is compared for accepted rows only; what a refused call leaves in it is not part of
    // the rule.
    if (c.result == kResultOk) {
      EXPECT_EQ(id, c.id);
    }
  }
}

TEST(ZAudioPluginVST3Adapter, HostChangesOfControllerIdsReachThePluginAsMessages) {
  // Controller 129 is pitch bend, sent with the low seven bits first: 0.5 gives the centre 0x2000,
  // as bytes 0x00 and 0x40, and 1.0 gives 0x7F and 0x7F. Controller 128 is channel pressure, with
  // an unused third byte of zero. For the others, 0.5 becomes 64.
  struct Case {
    ParamID id;
    double value;
    std::array<uint8_t, 3> bytes;
  } cases[] = {
      {10129, 0.5, {0xE0, 0x00, 0x40}}, {10129, 1.0, {0xE0, 0x7F, 0x7F}}, {10128, 1.0, {0xD0, 0x7F, 0x00}},
      {10007, 0.5, {0xB0, 7, 64}},
  };
  for (const Case& c : cases) {
    // A new Rig for each case, so the received list can be required to hold exactly one message.
    Rig rig;
    rig.Change(c.id, 0, c.value);
    EXPECT_EQ(rig.Process(), kResultOk);
    ASSERT_EQ(rig.plugin->received.size(), 1u) << c.id;
    EXPECT_EQ(rig.plugin->received[0].bytes, c.bytes) << c.id << " at " << c.value;
  }
}

// The program-change id selects a program through the plug-in's ProcessProgramChange (on
// channel 0, at the transport position, inside the block), never as a MIDI message: no
// MIDI receiver decodes it and MIDI thru does not send it to the host.
TEST(ZAudioPluginVST3Adapter, AProgramChangeReachesThePluginAsAProgramSelection) {
  // The programs match 127 times the value, rounded: 0.5 gives 63.5 and so 64, 0.999 gives 126.87
  // and so 127. Cutting the fraction off that product would give 63 and 126.
  const struct Case {
    double value;
    int32_t program;
  } cases[] = {{1.0, 127}, {0.0, 0}, {0.5, 64}, {0.999, 127}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Rig rig;
    HostComponentHandler* handler = new HostComponentHandler;
    rig.adapter->setComponentHandler(handler);
    // With thru on, a change that travelled as a MIDI message would turn up in the output events,
    // which is what gives the empty list below its meaning.
    rig.plugin->SetMIDIThru(true);
    // One block first, so that the start of the next is at frame 64 and can be told from a
    // position that was not set; its output is then cleared away.
    rig.Process();
    rig.outEvents->clear();
    // The offset of 17 is not kept: the selection is recorded at 64, the start of its block, and
    // not at 81.
    rig.Change(ZAudioPluginVST3Adapter::kProgramChangeId, 17, c.value);
    ASSERT_EQ(rig.Process(), kResultOk);
    EXPECT_TRUE(rig.plugin->received.empty()) << "not a MIDI message";
    EXPECT_EQ(rig.outEvents->getEventCount(), 0) << "nothing passed through to the host";
    ASSERT_EQ(rig.plugin->programs.size(), 1u);
    const ProbePlugin::Program& p = rig.plugin->programs[0];
    EXPECT_EQ(p.program, c.program);
    EXPECT_EQ(p.channel, 0);
    EXPECT_EQ(p.time, rig.plugin->Transport().position);
    EXPECT_EQ(p.at, kBlock) << "at the start of the block after the one before";
    EXPECT_TRUE(p.inBlock);
    handler->release();
  }
}

TEST(ZAudioPluginVST3Adapter, IdsOutsideEveryRangeAreDropped) {
  Rig rig(1);
  // The ids sit at the edges: 9999 and 10130 on either side of the single set of controllers,
  // 12079 published only without input buses, 500 past the plug-in's own parameters, 32765 just
  // below the special ids, and the largest value, which would be -1 as a signed number.
  const ParamID ids[] = {9999, 500, 10130, 12079, 20000, 32765, 0xFFFFFFFF};
  for (ParamID id : ids) rig.Change(id, 0, 1.0);
  EXPECT_EQ(rig.Process(), kResultOk);
  EXPECT_TRUE(rig.plugin->received.empty());
  EXPECT_FALSE(rig.plugin->Bypass().IsOn());
}

TEST(ZAudioPluginVST3Adapter, BypassFollowsTheHostAndItsTextTheState) {
  Rig rig;
  String128 text;
  // Asks for the text of 1.0 while bypass is off: the answer describes the present state and not
  // the value passed in. The same call with 0.0 below says On once bypass is switched on.
  ASSERT_EQ(rig.adapter->getParamStringByValue(32767, 1.0, text), kResultOk);
  EXPECT_EQ(Text(text), u"Off");
  rig.Change(32767, 0, 0.7);
  rig.Process();
  EXPECT_TRUE(rig.plugin->Bypass().IsOn());
  // 0.7 was sent but 1.0 is read back, since Bypass has two states.
  EXPECT_EQ(rig.adapter->getParamNormalized(32767), 1.0);
  ASSERT_EQ(rig.adapter->getParamStringByValue(32767, 0.0, text), kResultOk);
  EXPECT_EQ(Text(text), u"On");
  ASSERT_EQ(rig.adapter->getParamStringByValue(10005, 0.25, text), kResultOk);
  // A controller has no unit of its own and shows the value with four decimals.
  EXPECT_EQ(Text(text), u"0.2500");
}

TEST(ZAudioPluginVST3Adapter, AValueSetByTheHostIsAnsweredUntilTheNextBlock) {
  Rig rig;
  EXPECT_EQ(rig.adapter->setParamNormalized(3, 0.25), kResultOk);
  // Compared exactly, because the value set is answered as it was given and has not been converted
  // by the parameter.
  EXPECT_EQ(rig.adapter->getParamNormalized(3), 0.25);
  // The plug-in follows without a block (an editor shows a stopped host's change).
  EXPECT_DOUBLE_EQ(rig.plugin->levels[3].GetAutomationValue(), 0.25);
  // Ids outside the parameter list reach no parameter (the base refuses them).
  const double before = rig.plugin->levels[0].GetAutomationValue();
  // Id 9000 is not published and is refused. The call after it uses 10005, which is a published
  // controller, and must leave the plug-in's parameters alone as well.
  EXPECT_EQ(rig.adapter->setParamNormalized(9000, 0.5), kResultFalse);
  rig.adapter->setParamNormalized(10005, 0.5);
  EXPECT_EQ(rig.plugin->levels[0].GetAutomationValue(), before);
  rig.Process();
  // The block emptied the cache: now the plug-in's own value answers.
  EXPECT_DOUBLE_EQ(rig.adapter->getParamNormalized(3), rig.plugin->levels[3].GetAutomationValue());
  rig.Change(3, 0, 0.75);
  rig.Process();
  EXPECT_NEAR(rig.adapter->getParamNormalized(3), 0.75, 1e-9);
  // An unknown id reads as 0.0; getParamNormalized has no result code with which to refuse.
  EXPECT_EQ(rig.adapter->getParamNormalized(9000), 0.0);
}

// The host's controller calls hold the window lock: they wait for a round of the message
// thread (which holds it, and often the table) instead of reading 0.
TEST(ZAudioPluginVST3Adapter, AValueReadWaitsForTheMessageThreadsWork) {
  Rig rig;
  rig.Change(3, 0, 0.75);
  rig.Process();
  // Named so that it lasts to the end of the test; a temporary would be destroyed before the read
  // that has to meet it. The read waits out the 100 milliseconds and then gives the true 0.75.
  ZBusyMessageThread busy(rig.plugin->TableLock(), std::chrono::milliseconds(100));
  EXPECT_NEAR(rig.adapter->getParamNormalized(3), 0.75, 1e-9);
}

TEST(ZAudioPluginVST3Adapter, TextsConvertBothWaysUnderTheTableLock) {
  Rig rig;
  String128 text;
  ASSERT_EQ(rig.adapter->getParamStringByValue(0, 0.75, text), kResultOk);
  const std::u16string shown = Text(text);
  EXPECT_FALSE(shown.empty());
  ParamValue value = -1.0;
  ASSERT_EQ(rig.adapter->getParamValueByString(0, text, value), kResultOk);
  // The text is rounded for display, so the way back is compared with a tolerance.
  EXPECT_NEAR(value, 0.75, 1e-3);
  // Hands a level's text to Bypass: a text that does not name the on state reads as 0.0.
  ASSERT_EQ(rig.adapter->getParamValueByString(32767, text, value), kResultOk);
  EXPECT_EQ(value, 0.0);
  // An unpublished id succeeds with an empty text, where setParamNormalized refuses the same id.
  ASSERT_EQ(rig.adapter->getParamStringByValue(9000, 0.5, text), kResultOk);
  EXPECT_EQ(Text(text), u"");
}

// Every published parameter's text reads back as the value it shows: the plug-in's
// parameters and the controllers (their decimal number) at the value asked, Bypass at
// the state its text names.
TEST(ZAudioPluginVST3Adapter, EveryPublishedTextReadsBackAsItsValue) {
  // Both states are needed because the text of Bypass follows the state, so with one of them half
  // of its texts would go unread.
  for (const bool bypassed : {false, true}) {
    Rig rig;
    rig.Change(ZAudioPluginVST3Adapter::kBypassId, 0, bypassed ? 1.0 : 0.0);
    ASSERT_EQ(rig.Process(), kResultOk);
    ASSERT_EQ(rig.plugin->Bypass().IsOn(), bypassed);
    for (int32_t index = 0; index < rig.adapter->getParameterCount(); ++index) {
      ParameterInfo info{};
      ASSERT_EQ(rig.adapter->getParameterInfo(index, info), kResultOk);
      for (const double v : {0.0, 0.25, 0.5, 1.0}) {
        String128 text{};
        ASSERT_EQ(rig.adapter->getParamStringByValue(info.id, v, text), kResultOk);
        ParamValue back = -1.0;
        ASSERT_EQ(rig.adapter->getParamValueByString(info.id, text, back), kResultOk);
        // For Bypass the value to expect back is the state, whichever v was asked; for all other
        // ids it is v itself.
        const double shown = info.id == ZAudioPluginVST3Adapter::kBypassId ? (bypassed ? 1.0 : 0.0) : v;
        ASSERT_NEAR(back, shown, 1e-4) << "id " << info.id << ", value " << v;
      }
    }
  }
}

TEST(ZAudioPluginVST3Adapter, ZeroSampleBlocksDropTheirChangesAndNullMembersAreHarmless) {
  Rig rig;
  rig.Change(10007, 0, 1.0);
  EXPECT_EQ(rig.Process(0), kResultOk);
  // Empties the host's list, so that a message in the next block could only come from a change the
  // adapter had kept from the call with 0 samples.
  rig.changes->clear();
  rig.Process();
  EXPECT_TRUE(rig.plugin->received.empty());
  // Three degrees of missing data follow: no buses at all, one bus counted with null bus arrays,
  // and a bus of two channels whose channel array is null.
  ProcessData data{};
  data.numSamples = kBlock;
  EXPECT_EQ(rig.adapter->process(data), kResultOk);
  data.numInputs = 1;
  data.numOutputs = 1;
  EXPECT_EQ(rig.adapter->process(data), kResultOk);
  AudioBusBuffers empty{2, 0, {nullptr}};
  data.inputs = &empty;
  data.outputs = &empty;
  EXPECT_EQ(rig.adapter->process(data), kResultOk);
}

TEST(ZAudioPluginVST3Adapter, APointAtTheLastSampleTakesEffectAtTheBlockEnd) {
  Rig rig;
  // Queued first but due last, so the order received shows that points are delivered by offset and
  // not by the order of their queues.
  rig.Change(10001, kBlock - 1, 1.0);
  rig.Change(10002, 0, 1.0);
  rig.Process();
  // Without this the second block would send both points again and there would be four messages.
  rig.changes->clear();
  rig.Process();
  ASSERT_EQ(rig.plugin->received.size(), 2u);
  EXPECT_EQ(rig.plugin->received[0].bytes[1], 2);
  EXPECT_EQ(rig.plugin->received[0].at, 0);
  EXPECT_EQ(rig.plugin->received[1].bytes[1], 1);
  // The point at 63 is stamped 64: it comes after the whole first block and not between its last
  // two frames.
  EXPECT_EQ(rig.plugin->received[1].at, kBlock);
}

Event NoteOn(int16 channel, int16 pitch, float velocity, int32 offset) {
  Event e{};
  e.sampleOffset = offset;
  e.type = Event::kNoteOnEvent;
  // The fields are channel, pitch, tuning, velocity, length and note id; -1 means that the host
  // gives the note no id.
  e.noteOn = {channel, pitch, 0.0f, velocity, 0, -1};
  return e;
}

TEST(ZAudioPluginVST3Adapter, HostEventsBecomeMessages) {
  Rig rig;
  // A note-on with velocity 0 is a note-off in MIDI, so this one is expected as 0x83 and not 0x93.
  Event e = NoteOn(3, 60, 0.0f, 0);
  rig.events->addEvent(e);
  e = NoteOn(1, 64, 1.0f, 1);
  rig.events->addEvent(e);
  Event off{};
  off.type = Event::kNoteOffEvent;
  // Velocity 0.5 is expected as 64, which is 63.5 rounded up.
  off.noteOff = {2, 62, 0.5f, -1, 0.0f};
  rig.events->addEvent(off);
  Event pressure{};
  pressure.type = Event::kPolyPressureEvent;
  pressure.polyPressure = {0, 70, 1.0f, -1};
  rig.events->addEvent(pressure);
  // Data events: a short channel message is zero-filled; system exclusive and empty
  // events are not passed.
  static const uint8_t shortBytes[] = {0xC5, 9};
  static const uint8_t sysex[] = {0xF0, 1, 2, 3, 0xF7};
  static const uint8_t longer[] = {0xB1, 7, 100, 1, 55, 66};
  // Of the five, the first and the last get through: two bytes gain a zero as third, and of six
  // bytes the first three are kept. The others start with 0xF0, have no bytes, or have size 0.
  const struct {
    const uint8_t* bytes;
    uint32 size;
  } data[] = {{shortBytes, 2}, {sysex, 5}, {nullptr, 3}, {longer, 0}, {longer, 6}};
  for (const auto& d : data) {
    Event de{};
    de.type = Event::kDataEvent;
    // All carry the same type, so it is the content that decides what is passed. The event holds a
    // pointer, which is why the byte arrays outlive the Process call.
    de.data = {d.size, DataEvent::kMidiSysEx, d.bytes};
    rig.events->addEvent(de);
  }
  rig.Process();
  std::vector<std::array<uint8_t, 3>> got;
  for (const auto& m : rig.plugin->received) got.push_back(m.bytes);
  const std::vector<std::array<uint8_t, 3>> expected = {{0x83, 60, 0},   {0x82, 62, 64},  {0xA0, 70, 127},
                                                        {0xC5, 9, 0},    {0xB1, 7, 100},  {0x91, 64, 127}};
  // The count and the presence of each message are checked but not their order: the note at offset
  // 1 was added before events at offset 0 and is due after them.
  EXPECT_EQ(got.size(), expected.size());
  for (const auto& want : expected)
    EXPECT_NE(std::find(got.begin(), got.end(), want), got.end()) << std::hex << int(want[0]) << ' ' << int(want[1]) << ' ' << int(want[2]);
}

TEST(ZAudioPluginVST3Adapter, TransportComesFromTheProcessContext) {
  // The bar start is rounded to a beat, in quarter notes. In 6/8 a beat is 0.5, so 3.3 becomes
  // 3.5; in 7/16 it is 0.25, giving 3.25; in 3/4 it is 1, giving 3.0. In 4/2 the step is still one
  // quarter: 2.6 becomes 3.0, where steps of two quarters would give 2.0.
  struct Case {
    int32 numerator, denominator;
    double bar, barStart;
  } cases[] = {{6, 8, 3.3, 3.5}, {3, 4, 3.3, 3.0}, {7, 16, 3.3, 3.25}, {4, 2, 2.6, 3.0}};
  for (const Case& c : cases) {
    Rig rig;
    ProcessContext context{};
    // The state bits say which fields count. The sample position has no bit here and is expected
    // all the same.
    context.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid | ProcessContext::kBarPositionValid |
                    ProcessContext::kPlaying | ProcessContext::kProjectTimeMusicValid | ProcessContext::kCycleActive;
    context.tempo = 130.0;
    context.timeSigNumerator = c.numerator;
    context.timeSigDenominator = c.denominator;
    context.barPositionMusic = c.bar;
    context.projectTimeMusic = 5.0;
    context.projectTimeSamples = 4800;
    context.cycleStartMusic = 2.0;
    context.cycleEndMusic = 2.0;  // an empty cycle is none
    ProcessData data = rig.Data();
    data.processContext = &context;
    rig.adapter->process(data);
    const ZPlaybackInfo& t = rig.adapter->Transport();
    EXPECT_DOUBLE_EQ(t.barStart, c.barStart) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(t.numerator, c.numerator);
    EXPECT_EQ(t.denominator, c.denominator);
    EXPECT_EQ(t.tempo, 130.0);
    EXPECT_EQ(t.position, 5.0);
    EXPECT_EQ(t.samplePosition, 4800);
    // -1 stands for a value that is not available, here because start and end of the cycle are
    // equal.
    EXPECT_EQ(t.cycleStart, -1.0);
    EXPECT_TRUE(t.flags & ZPlaybackInfo::kPlaying);
  }
  Rig rig;
  ProcessContext context{};
  context.state = ProcessContext::kTempoValid;
  context.tempo = 1.0;  // not a tempo
  ProcessData data = rig.Data();
  data.processContext = &context;
  rig.adapter->process(data);
  EXPECT_EQ(rig.adapter->Transport().tempo, -1.0);
  // The tempo bit was set but 1.0 is rejected as a value; the position is missing because its bit
  // was not set.
  EXPECT_EQ(rig.adapter->Transport().position, -1.0);
}

TEST(ZAudioPluginVST3Adapter, PluginMidiLeavesAfterTheBlockAsTheHostsEvents) {
  Rig rig;
  // Each message is padded to four bytes, the size GenerateMIDIEvent takes and the size of the
  // data event expected for 0xC3.
  const uint8_t messages[][4] = {{0xB2, 7, 100, 0}, {0xE1, 0x10, 0x40, 0}, {0xC3, 5, 0, 0},
                                 {0x90, 60, 0, 0},  {0x84, 61, 127, 0},   {0xD0, 33, 0, 0}};
  // All are queued for offset 7 before the block runs, and they come out in the order in which
  // they were generated.
  for (const auto& m : messages) rig.adapter->GenerateMIDIEvent(7, m);
  rig.Process();
  const std::vector<Event>& out = rig.outEvents->events();
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0].type, Event::kLegacyMIDICCOutEvent);
  EXPECT_EQ(out[0].midiCCOut.controlNumber, 7);
  EXPECT_EQ(out[0].midiCCOut.channel, 2);
  EXPECT_EQ(out[0].midiCCOut.value, 100);
  EXPECT_EQ(out[1].type, Event::kLegacyMIDICCOutEvent);
  EXPECT_EQ(out[1].midiCCOut.controlNumber, kPitchBend);
  // Pitch bend keeps its two halves apart: the low seven bits in value, the high seven in value2.
  EXPECT_EQ(out[1].midiCCOut.value, 0x10);
  EXPECT_EQ(out[1].midiCCOut.value2, 0x40);
  EXPECT_EQ(out[2].type, Event::kDataEvent);
  EXPECT_EQ(out[2].data.size, 4u);
  EXPECT_EQ(out[2].sampleOffset, 7);
  EXPECT_EQ(out[3].type, Event::kNoteOnEvent);
  // Outwards, a note-on with velocity 0 stays a note-on, unlike an event from the host, which
  // reaches the plug-in as a note-off.
  EXPECT_EQ(out[3].noteOn.velocity, 0.0f);
  EXPECT_EQ(out[4].type, Event::kNoteOffEvent);
  EXPECT_EQ(out[4].noteOff.velocity, 1.0f);
  EXPECT_EQ(out[5].type, Event::kDataEvent);
  EXPECT_EQ(rig.adapter->GetQueuedOutputEvents(), 0);
  // Without an output list the queued events are dropped, not kept growing.
  rig.adapter->GenerateMIDIEvent(0, messages[0]);
  ProcessData data = rig.Data();
  data.outputEvents = nullptr;
  rig.adapter->process(data);
  EXPECT_EQ(rig.adapter->GetQueuedOutputEvents(), 0);
}

TEST(ZAudioPluginVST3Adapter, BusArrangementsWithinThePluginsChannels) {
  Rig rig;
  // A speaker arrangement has one bit per channel: 0x3F has six, more than the plug-in's two, and
  // 0 has none.
  SpeakerArrangement stereo = SpeakerArr::kStereo, mono = SpeakerArr::kMono, six = 0x3F, none = 0;
  EXPECT_EQ(rig.adapter->setBusArrangements(&six, 1, &stereo, 1), kResultFalse);
  EXPECT_EQ(rig.adapter->setBusArrangements(&stereo, 1, &six, 1), kResultFalse);
  EXPECT_EQ(rig.adapter->setBusArrangements(&none, 1, &stereo, 1), kResultFalse);
  EXPECT_EQ(rig.adapter->setBusArrangements(&stereo, 1, &none, 1), kResultFalse);
  SpeakerArrangement arrangement = 0;
  ASSERT_EQ(rig.adapter->getBusArrangement(kInput, 0, arrangement), kResultOk);
  // Still stereo, so the four refused calls changed nothing, even where one of the two sides was
  // acceptable.
  EXPECT_EQ(arrangement, stereo);
  EXPECT_EQ(rig.adapter->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
  ASSERT_EQ(rig.adapter->getBusArrangement(kOutput, 0, arrangement), kResultOk);
  EXPECT_EQ(arrangement, mono);
  EXPECT_EQ(rig.adapter->getBusArrangement(kOutput, 1, arrangement), kResultFalse);
  // The plug-in's own channel count is read after a new activation, so the arrangement is followed
  // by switching off and on.
  rig.adapter->setActive(false);
  rig.adapter->setActive(true);
  EXPECT_EQ(rig.plugin->GetHostChannelsPerBus(), 1);
}

TEST(ZAudioPluginVST3Adapter, SetupProcessingTakesOnly32BitSamplesAndRealRates) {
  Rig rig;
  ProcessSetup doubles{kRealtime, kSample64, 512, 44100.0};
  EXPECT_EQ(rig.adapter->setupProcessing(doubles), kResultFalse);
  // The refused set-up is dropped as a whole: its rate of 44100 has not replaced 48000.
  EXPECT_EQ(rig.plugin->GetSampleRate(), 48000.0);
  ProcessSetup tiny{kOffline, kSample32, 512, 96.0};
  // A rate of 96 Hz is not taken over but does not fail the call either: the old rate stays while
  // the offline mode of the same set-up applies.
  EXPECT_EQ(rig.adapter->setupProcessing(tiny), kResultOk);
  EXPECT_EQ(rig.plugin->GetSampleRate(), 48000.0);
  EXPECT_TRUE(rig.plugin->IsOffline());
  ProcessSetup rate{kRealtime, kSample32, 256, 96000.0};
  EXPECT_EQ(rig.adapter->setupProcessing(rate), kResultOk);
  EXPECT_EQ(rig.plugin->GetSampleRate(), 96000.0);
  EXPECT_FALSE(rig.plugin->IsOffline());
  EXPECT_EQ(rig.adapter->canProcessSampleSize(kSample64), kResultFalse);
}

TEST(ZAudioPluginVST3Adapter, AudioPassesThroughTheBlock) {
  Rig rig;
  for (int i = 0; i < 4; ++i) rig.Process();
  // Looks at the last frame of the fourth block, so whatever settles during the first blocks plays
  // no part.
  for (int c = 0; c < 2; ++c) EXPECT_FLOAT_EQ(rig.out[c][kBlock - 1], 0.25f);
}

TEST(ZAudioPluginVST3Adapter, BlocksAllocateNothingAfterWarmUp) {
  Rig rig;
  // Warm-up uses each of the four parameter ids once, so that what is built on first use exists
  // before counting starts.
  for (int i = 0; i < 4; ++i) {
    rig.Change(uint32_t(i % 4), 5, 0.1 * i);
    rig.Process();
  }
  // Placed after the warm-up. The controller change, the note and the generated MIDI first occur
  // in the counted loop, so room for them has to exist before any of them is sent.
  ZAllocationCounter counter;
  for (int i = 0; i < 16; ++i) {
    rig.Change(uint32_t(i % 4), 3, 0.05 * i);
    rig.Change(10007, 9, 0.5);
    Event e = NoteOn(0, 60, 0.5f, 2);
    rig.events->addEvent(e);
    const uint8_t cc[4] = {0xB0, 1, 2, 0};
    rig.adapter->GenerateMIDIEvent(1, cc);
    rig.Process();
    // The lists are emptied each round so that they do not grow. The probe's own list takes at
    // most two messages a round, 32 in all, which stays within the 64 reserved.
    rig.events->clear();
    rig.outEvents->clear();
    rig.changes->clear();
  }
  EXPECT_EQ(counter.Count(), 0);
}

// A process call that meets a set-up holding the plug-in's processing lock: one try for the
// whole call (its host changes and its block), the input passed on as a dry block of that
// set-up, and the host change applied by the next call.
TEST(ZAudioPluginVST3AdapterThreads, AProcessCallMeetingASetUpTriesItsLockOnce) {
  Rig rig;
  for (int i = 0; i < 4; ++i) rig.Process();
  {
    // Held until the end of this scope, so the Process call inside meets the lock and the one
    // after the scope finds it free.
    ZLockHolder loading(rig.plugin->ProcessingLock(), ZRealTimeGuard::Scope::kStateLoad);
    rig.Change(1, 5, 0.7);
    rig.Change(2, 9, 0.3);
    // Starts right before the call, so its counts belong to this one Process.
    ZRealTimeWatch watch;
    rig.Process();
    for (int c = 0; c < 2; ++c) EXPECT_EQ(rig.out[c][kBlock - 1], 0.25f);
    // The tries and the dry block are the guard's counts.
    if (ZRealTimeGuard::kEnabled) {
      EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kRetry), 0) << watch.Describe(5);
      EXPECT_EQ(watch.DryBlocks(ZRealTimeGuard::Scope::kStateLoad), 1);
      EXPECT_EQ(watch.Faults(), 0) << watch.Describe(5);
    }
  }
  // The host does not send the points again: the values found after the next block must be those
  // the adapter kept from the call that met the lock.
  rig.changes->clear();
  rig.Process();
  EXPECT_NEAR(rig.plugin->levels[1].GetAutomationValue(), 0.7, 1e-9);
  EXPECT_NEAR(rig.plugin->levels[2].GetAutomationValue(), 0.3, 1e-9);
}

// ---- State -------------------------------------------------------------------------------

std::vector<uint8_t> SaveState(ZAudioPluginVST3Adapter& adapter, IEditController* controller) {
  MemoryStream* stream = new MemoryStream;
  // A null controller takes the component's side of the adapter; otherwise the call goes through
  // the controller interface, so that the two routes can be compared.
  EXPECT_EQ(controller ? controller->getState(stream) : adapter.getState(stream), kResultOk);
  std::vector<uint8_t> bytes = stream->bytes();
  stream->release();
  return bytes;
}

TEST(ZAudioPluginVST3Adapter, StateRoundTripsAndBothBlobsAreTheSame) {
  Rig a;
  a.Change(1, 0, 0.8);
  a.Process();
  const std::vector<uint8_t> component = SaveState(*a.adapter, nullptr);
  const std::vector<uint8_t> controller = SaveState(*a.adapter, static_cast<IEditController*>(a.adapter));
  ASSERT_FALSE(component.empty());
  EXPECT_EQ(component, controller);

  Rig b;
  HostComponentHandler* handler = new HostComponentHandler;
  b.adapter->setComponentHandler(handler);
  MemoryStream* stream = new MemoryStream(component.data(), component.size());
  // Hands out at most 100 bytes a read, so the adapter has to keep reading after a short answer
  // instead of taking it for the whole state.
  stream->SetReadLimit(100);
  EXPECT_EQ(b.adapter->setState(stream), kResultOk);
  EXPECT_GT(stream->readCalls(), 1);
  // Hosts re-read the values after a load.
  EXPECT_TRUE(handler->takeRestartFlags() & kParamValuesChanged);
  stream->release();
  handler->release();
}

// Set-up work that a load or an activation queues (its own plug-in's set-up queue) is done
// before the call returns, also while a message box is open, so the host's next block
// meets the plug-in as set up. Another instance's set-up work and the GUI queue (an
// editor's click) wait for the GUI thread.
TEST(ZAudioPluginVST3Adapter, ActivationAndStateLoadsCompleteOnlyTheirOwnSetUpWork) {
  Rig a, b;
  const std::vector<uint8_t> component = SaveState(*a.adapter, nullptr);
  // Runs what building the two Rigs left in the queues, so that the counts below start from
  // nothing.
  ZGUIEventPump::Tick();
  for (bool messageBox : {false, true}) {
    // Work queued before a deactivation must still be waiting after it: setActive(false) does not
    // run the queue. It is cancelled afterwards so that the activation below does not run it.
    ZCountedWork early;
    early.event.ExecuteLater(&a.plugin->SetupQueue(), {nullptr, a.plugin, 0});
    a.adapter->setActive(false);
    EXPECT_EQ(early.runs, 0);
    early.event.CancelPending();
    ZExpectOwnSetupWorkOnly(*a.plugin, *b.plugin, messageBox, [&] { a.adapter->setActive(true); });
    // A stream is used up by a load, so each pass makes its own.
    ZExpectOwnSetupWorkOnly(*a.plugin, *b.plugin, messageBox, [&] {
      MemoryStream* stream = new MemoryStream(component.data(), component.size());
      EXPECT_EQ(a.adapter->setState(stream), kResultOk);
      stream->release();
    });
  }
}

TEST(ZAudioPluginVST3Adapter, AStreamOver4096BytesIsReadInPieces) {
  Rig a;
  const std::vector<uint8_t> good = SaveState(*a.adapter, nullptr);
  // A longer document: the same state as text XML padded with a long comment.
  std::string xml = "<Probesettings><!--";
  // With 38 characters of tags the document has 9038 bytes: two pieces of 4096 make 8192, and the
  // remaining 846 need a third read.
  xml.append(9000, 'x');
  xml += "--></Probesettings>";
  MemoryStream* stream = new MemoryStream(xml.data(), xml.size());
  const tresult result = a.adapter->setState(stream);
  EXPECT_GE(stream->readCalls(), 3);
  stream->release();
  // Whether the plug-in takes that document is its own affair; the good one still loads.
  (void)result;
  MemoryStream* again = new MemoryStream(good.data(), good.size());
  EXPECT_EQ(a.adapter->setState(again), kResultOk);
  again->release();
}

// A host stream that fails after a number of bytes.
class FailingStream : public FObject, public IBStream {
public:
  // Gives out failAt bytes and then an error on the next read; 0 fails at once. For the error to
  // come, failAt must not exceed the number of bytes.
  FailingStream(std::vector<uint8_t> bytes, size_t failAt) : bytes_(std::move(bytes)), failAt_(failAt) {}
  tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override {
    if (position_ >= failAt_) return kInternalError;
    // The smallest of what is asked, what is left and what may still be given, so the error falls
    // exactly at failAt however large the reads are.
    const size_t n = std::min({size_t(numBytes), bytes_.size() - position_, failAt_ - position_});
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    if (numBytesRead) *numBytesRead = int32(n);
    return kResultOk;
  }
  // Writing and positioning are not offered, so a loader must get by with reading forwards.
  tresult write(void*, int32, int32*) override { return kNotImplemented; }
  tresult seek(int64, int32, int64*) override { return kNotImplemented; }
  tresult tell(int64*) override { return kNotImplemented; }
  VST3_OBJECT_METHODS(FailingStream, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  tresult queryInterface(const TUID iid, void** obj) override {
    // Answers for the stream interface itself and leaves the rest to the base object.
    if (QueryAs<IBStream>(this, iid, obj)) return kResultOk;
    return FObject::queryInterface(iid, obj);
  }

private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0, failAt_;
};

TEST(ZAudioPluginVST3Adapter, ABrokenStreamFailsAndKeepsTheState) {
  ZReportRecorder reports;
  Rig a;
  a.Change(2, 0, 0.9);
  a.Process();
  const std::vector<uint8_t> good = SaveState(*a.adapter, nullptr);
  // Its level 2 is sent 0.1 while the saved state was made with 0.9, so a load that took effect in
  // part would show in the value.
  Rig b;
  b.Change(2, 0, 0.1);
  b.Process();
  const double before = b.plugin->levels[2].GetAutomationValue();
  std::vector<uint8_t> corrupt = good;
  // Leaves the first eight bytes and the length alone and changes every third byte after them; an
  // exclusive or with a value other than zero alters each byte it touches.
  for (size_t i = 8; i < corrupt.size(); i += 3) corrupt[i] ^= 0x5A;
  MemoryStream* bad = new MemoryStream(corrupt.data(), corrupt.size());
  EXPECT_EQ(b.adapter->setState(bad), kInternalError);
  bad->release();
  // Half of a good state arrives before the error, so the adapter must not apply what it has read
  // so far.
  FailingStream* failing = new FailingStream(good, good.size() / 2);
  EXPECT_EQ(b.adapter->setState(failing), kInternalError);
  failing->release();
  MemoryStream* empty = new MemoryStream;
  EXPECT_EQ(b.adapter->setState(empty), kInternalError);
  empty->release();
  // No stream at all is a wrong argument and has its own result, apart from the internal error of
  // a load that fails.
  EXPECT_EQ(b.adapter->setState(nullptr), kInvalidArgument);
  EXPECT_EQ(b.plugin->levels[2].GetAutomationValue(), before);
}

// ---- Units and host notifications -------------------------------------------------------

TEST(ZAudioPluginVST3Adapter, OneUnitWithAListOf128Programs) {
  Rig rig;
  UnitInfo unit{};
  ASSERT_EQ(rig.adapter->getUnitInfo(0, unit), kResultOk);
  EXPECT_EQ(unit.parentUnitId, -1);
  // This id ties the unit to its program list; getProgramName below is asked by the list id and
  // not by the index 0.
  EXPECT_EQ(unit.programListId, 32766);
  EXPECT_EQ(Text(unit.name), u"Root");
  EXPECT_EQ(rig.adapter->getUnitInfo(1, unit), kResultFalse);
  ProgramListInfo list{};
  ASSERT_EQ(rig.adapter->getProgramListInfo(0, list), kResultOk);
  EXPECT_EQ(list.programCount, 128);
  EXPECT_EQ(Text(list.name), u"Presets");
  String128 name;
  ASSERT_EQ(rig.adapter->getProgramName(32766, 42, name), kResultOk);
  // A program's name is its index in decimal.
  EXPECT_EQ(Text(name), u"42");
  EXPECT_EQ(rig.adapter->getProgramName(1, 42, name), kResultFalse);
  EXPECT_EQ(rig.adapter->hasProgramPitchNames(32766, 0), kResultFalse);
}

TEST(ZAudioPluginVST3Adapter, ReportsReachTheComponentHandler) {
  Rig rig;
  rig.adapter->BeginEdit(1);  // no handler yet: nothing, no crash
  HostComponentHandler* handler = new HostComponentHandler;
  rig.adapter->setComponentHandler(handler);
  rig.adapter->BeginEdit(1);
  rig.adapter->SetParameterAutomated(1, 0.5);
  rig.adapter->EndEdit(1);
  rig.adapter->SendBypassAutomation(true);
  // Back at zero, so whatever held automation off during the reports has been given back.
  EXPECT_EQ(rig.plugin->AutomationSuspendCounter().load(), 0);
  const auto edits = handler->edits();
  // Begin, perform and end make three; the bypass report adds one entry, at index 3, without a
  // begin and an end around it.
  ASSERT_EQ(edits.size(), 4u);
  EXPECT_EQ(edits[1].kind, HostComponentHandler::Edit::kPerform);
  EXPECT_EQ(edits[1].value, 0.5);
  EXPECT_EQ(edits[3].id, 32767u);
  EXPECT_EQ(edits[3].value, 1.0);
  rig.adapter->UpdateParameterNames();
  // Taking the flags also clears them, which is why the latency report below is seen alone.
  EXPECT_EQ(handler->takeRestartFlags(), kParamValuesChanged | kParamTitlesChanged);
  rig.adapter->ReportLatency(64);
  EXPECT_EQ(handler->takeRestartFlags(), kLatencyChanged);
  handler->release();
}

// Names are refreshed for the ids published at initialize only: parameters the plug-in
// gained since then leave Bypass and the controllers named as they were.
TEST(ZAudioPluginVST3Adapter, RenamingKeepsThePublishedIdsNames) {
  Rig rig;
  HostComponentHandler* handler = new HostComponentHandler;
  rig.adapter->setComponentHandler(handler);
  // Taken before Grow, when the plug-in's count and the published part of the list are still the
  // same.
  const int32_t published = rig.plugin->GetHostParameterCount();
  const int32_t listed = rig.adapter->getParameterCount();
  auto title = [&rig](int32_t index) {
    ParameterInfo info{};
    EXPECT_EQ(rig.adapter->getParameterInfo(index, info), kResultOk);
    return Text(info.title);
  };
  std::vector<std::u16string> before;
  for (int32_t i = published; i < listed; ++i) before.push_back(title(i));
  rig.plugin->Grow();
  // The plug-in now counts past the published part: a renaming that went by this count would put
  // the gained names on Bypass and the first controllers.
  ASSERT_GT(rig.plugin->GetHostParameterCount(), published);
  rig.adapter->UpdateParameterNames();
  EXPECT_EQ(handler->takeRestartFlags(), kParamValuesChanged | kParamTitlesChanged);
  EXPECT_EQ(rig.adapter->getParameterCount(), listed);
  ParameterInfo info{};
  ASSERT_EQ(rig.adapter->getParameterInfo(published, info), kResultOk);
  EXPECT_EQ(info.id, ZAudioPluginVST3Adapter::kBypassId);
  EXPECT_EQ(Text(info.title), u"Bypass");
  ASSERT_EQ(rig.adapter->getParameterInfo(published + 1, info), kResultOk);
  EXPECT_EQ(Text(info.title), u"MIDI CC 0");
  for (int32_t i = published; i < listed; ++i) EXPECT_EQ(title(i), before[size_t(i - published)]) << i;
  bool renamed = false;
  for (int32_t i = 0; i < published; ++i) {
    ASSERT_EQ(rig.adapter->getParameterInfo(i, info), kResultOk);
    EXPECT_EQ(info.id, ParamID(i));
    // Accepts the new name at any of the published ids, so the check does not depend on where the
    // rebuilt table puts it.
    renamed = renamed || Text(info.title) == u"Renamed";
  }
  EXPECT_TRUE(renamed) << "the published parameters take their new names";
  handler->release();
}

// A host's terminate meets the message thread renaming the published parameters (a
// plug-in's set-up GUI request): the list it empties is the one the renaming walks.
TEST(ZAudioPluginVST3AdapterThreads, TerminateWaitsForTheMessageThreadsWindowLock) {
  Rig rig;
  HostComponentHandler* handler = new HostComponentHandler;
  rig.adapter->setComponentHandler(handler);
  const int32 listed = rig.adapter->getParameterCount();
  ASSERT_GT(listed, 0);
  // On the heap so that the lock can be let go in the middle of the test.
  auto tick = std::make_unique<ZLockHolder>(ZGUIEventPump::WindowLock());
  // Runs on a thread of its own because it has to block; called here it would wait for a lock that
  // this test itself releases further down.
  auto terminated = std::async(std::launch::async, [&rig] { return rig.adapter->terminate(); });
  // Not a timer: terminate must not finish at all while the lock is held elsewhere.
  EXPECT_EQ(terminated.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  EXPECT_EQ(rig.adapter->getParameterCount(), listed) << "the list went while the message thread held the window lock";
  // Must come before get, which would otherwise wait for ever on a terminate that cannot finish.
  tick.reset();
  EXPECT_EQ(terminated.get(), kResultOk);
  EXPECT_EQ(rig.adapter->getParameterCount(), 0);
  // After terminate the message thread's renaming finds no handler and touches nothing.
  rig.adapter->UpdateParameterNames();
  EXPECT_EQ(handler->takeRestartFlags(), 0);
  handler->release();
}

TEST(ZAudioPluginVST3Adapter, TheChannelContextReachesTheInterface) {
  Rig rig;
  EXPECT_EQ(rig.adapter->setChannelContextInfos(nullptr), kResultFalse);
  HostAttributeList* list = new HostAttributeList;
  list->setString(ChannelContext::kChannelNameKey, u"Vocals");
  // The number has 33 bits; the colour keeps the low 32, read as a signed value, so the leading 1
  // is gone from the result.
  list->setInt(ChannelContext::kChannelColorKey, 0x1FF00AA00);
  EXPECT_EQ(rig.adapter->setChannelContextInfos(list), kResultOk);
  EXPECT_EQ(rig.adapter->GetHostTrackName(), ZString("Vocals"));
  EXPECT_EQ(rig.adapter->GetHostTrackColour(), int32_t(0xFF00AA00));
  list->release();
}

} // namespace
