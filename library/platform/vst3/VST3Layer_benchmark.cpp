// Our VST 3 layer's hot small paths against plain references in the same binary:
// queryInterface over 16 ids on an object shaped like the plug-in's adapter (edit
// controller, component, processor, MIDI mapping, channel-context listener) against the
// same look-up written as a chain of 16-byte memcmp calls with the same reference
// counting; and a UString128 assignment of a 40-character name against a copy loop.
#include "library/platform/vst3/EditControllerEx1.h"
#include "library/platform/vst3/UString128.h"
#include "library/platform/vst3/VST3View.h"

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

using namespace vst3;

// The query target: five interface bases give one object several FUnknown subobjects, so a query
// must both match the id and return the pointer for the right base. The other methods return fixed
// results, because the timed loop calls only queryInterface and release.
class AdapterShape : public EditControllerEx1,
                     public IComponent,
                     public IAudioProcessor,
                     public IMidiMapping,
                     public ChannelContext::IInfoListener {
public:
  // The controller base and IComponent both declare initialize and terminate; these overrides
  // serve both and pass on to the controller's own.
  tresult initialize(FUnknown* context) override { return EditControllerEx1::initialize(context); }
  tresult terminate() override { return EditControllerEx1::terminate(); }
  tresult setState(IBStream*) override { return kResultOk; }
  tresult getState(IBStream*) override { return kResultOk; }
  tresult getControllerClassId(TUID) override { return kNotImplemented; }
  tresult setIoMode(IoMode) override { return kNotImplemented; }
  int32 getBusCount(MediaType, BusDirection) override { return 0; }
  tresult getBusInfo(MediaType, BusDirection, int32, BusInfo&) override { return kResultFalse; }
  tresult getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
  tresult activateBus(MediaType, BusDirection, int32, TBool) override { return kResultFalse; }
  tresult setActive(TBool) override { return kResultOk; }
  tresult setBusArrangements(SpeakerArrangement*, int32, SpeakerArrangement*, int32) override { return kResultFalse; }
  tresult getBusArrangement(BusDirection, int32, SpeakerArrangement&) override { return kResultFalse; }
  tresult canProcessSampleSize(int32) override { return kResultOk; }
  uint32 getLatencySamples() override { return 0; }
  tresult setupProcessing(ProcessSetup&) override { return kResultOk; }
  tresult setProcessing(TBool) override { return kResultOk; }
  tresult process(ProcessData&) override { return kResultOk; }
  uint32 getTailSamples() override { return 0; }
  tresult getMidiControllerAssignment(int32, int16, CtrlNumber, ParamID&) override { return kResultOk; }
  tresult setChannelContextInfos(IAttributeList*) override { return kResultOk; }

  VST3_OBJECT_METHODS(AdapterShape, EditControllerEx1)
  VST3_REFCOUNT_METHODS(EditControllerEx1)
  tresult queryInterface(const TUID iid, void** obj) override {
    // This test has to come before the fall-through to the base class, so that nothing the base
    // might answer for this id reaches the caller.
    if (IIDEqual(iid, IConnectionPoint::iid)) {
      *obj = nullptr;
      return kNoInterface;
    }
    // The four interfaces added here are tried first, and the ids of the controller and its bases
    // are left to the last call. A successful QueryAs ends the search.
    if (QueryAs<IComponent>(this, iid, obj)) return kResultOk;
    if (QueryAs<IAudioProcessor>(this, iid, obj)) return kResultOk;
    if (QueryAs<IMidiMapping>(this, iid, obj)) return kResultOk;
    if (QueryAs<ChannelContext::IInfoListener>(this, iid, obj)) return kResultOk;
    return EditControllerEx1::queryInterface(iid, obj);
  }
};

// Eleven ids the object answers (ten, with IConnectionPoint refused) and five it lacks.
const FUID* const kAsked[16] = {
    &FUnknown::iid,         &IDependent::iid,        &IPluginBase::iid,       &IConnectionPoint::iid,
    &IEditController::iid,  &IEditController2::iid,  &IUnitInfo::iid,         &IComponent::iid,
    &IAudioProcessor::iid,  &IMidiMapping::iid,      &ChannelContext::IInfoListener::iid,
    &IPlugView::iid,        &IBStream::iid,          &IPluginFactory::iid,    &IHostApplication::iid,
    &IEventList::iid,
};

// Times 16 look-ups per iteration, hits and misses mixed, through an interface pointer as a host
// would make them.
void BM_QueryInterfaceLayer(benchmark::State& state) {
  IPtr<AdapterShape> object(new AdapterShape, false);
  // The object has more than one FUnknown base, so the cast goes through IComponent to name one of
  // them.
  FUnknown* unknown = static_cast<IComponent*>(object.get());
  TUID asked[16];
  // The ids are converted to TUID form before the loop, so the conversion is not timed.
  for (int i = 0; i < 16; ++i) kAsked[i]->ToTUID(asked[i]);
  for (auto _ : state) {
    for (int i = 0; i < 16; ++i) {
      void* obj = nullptr;
      // A successful query adds a reference; releasing it at once keeps the count level however
      // many iterations run.
      if (unknown->queryInterface(asked[i], &obj) == kResultOk) static_cast<FUnknown*>(obj)->release();
      benchmark::DoNotOptimize(obj);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 16);
}
BENCHMARK(BM_QueryInterfaceLayer);

// The reference: the same ten answers found by memcmp in order, the same counting.
std::atomic<int32> referenceCount{1};
// The first four ids stand in the order in which AdapterShape tests them.
const FUID* const kAnswered[10] = {&IComponent::iid,      &IAudioProcessor::iid,  &IMidiMapping::iid,
                                   &ChannelContext::IInfoListener::iid, &IUnitInfo::iid,
                                   &IEditController::iid, &IEditController2::iid, &IPluginBase::iid,
                                   &FUnknown::iid,        &IDependent::iid};

// Kept out of line so that each look-up costs a real call. The result is the address of the
// matching id, used only as a non-null token and not as an object.
__attribute__((noinline)) void* ReferenceQuery(const char* iid) {
  if (std::memcmp(iid, IConnectionPoint::iid.bytes, 16) == 0) return nullptr;
  // IComponent takes 2 compares (the refused id, then the first entry), IDependent takes 11, and
  // so does a miss. One pass over kAsked makes 1 + 65 + 55 = 121 compares.
  for (const FUID* id : kAnswered) {
    if (std::memcmp(iid, id->bytes, 16) == 0) {
      referenceCount.fetch_add(1, std::memory_order_relaxed);
      return const_cast<FUID*>(id);
    }
  }
  return nullptr;
}

void BM_QueryInterfaceMemcmpChain(benchmark::State& state) {
  TUID asked[16];
  for (int i = 0; i < 16; ++i) kAsked[i]->ToTUID(asked[i]);
  for (auto _ : state) {
    for (int i = 0; i < 16; ++i) {
      void* obj = ReferenceQuery(asked[i]);
      // The count starts at 1 and each hit adds 1 before this subtracts it, so the old value is 2
      // and the branch is not taken. It stands for the test for the last reference in a release.
      if (obj && referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1) benchmark::DoNotOptimize(obj);
      benchmark::DoNotOptimize(obj);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 16);
}
BENCHMARK(BM_QueryInterfaceMemcmpChain);

const char16 kName[] = u"Delay A Feedback High-Pass Frequency (Hz)"; // 40 units and more

void BM_UString128Assign(benchmark::State& state) {
  UString128 s;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kName);
    // The text has 41 units, so a limit of 40 drops the closing parenthesis.
    s.assign(kName, 40);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_UString128Assign);

void BM_UString128CopyLoop(benchmark::State& state) {
  char16 buffer[128];
  for (auto _ : state) {
    benchmark::DoNotOptimize(kName);
    int i = 0;
    // The limit ends this loop, not the terminator, as the text is longer than 40 units. The
    // closing zero then goes to buffer[40], well inside the 128 units.
    for (; i < 40 && kName[i]; ++i) buffer[i] = kName[i];
    buffer[i] = 0;
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_UString128CopyLoop);

} // namespace
