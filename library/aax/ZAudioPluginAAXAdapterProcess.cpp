// ZAudioPluginAAXAdapterProcess.cpp
//
// The adapter's initialisation for processing (EffectInit, PreparePlugin, the private
// data field), the native process procedure with its per-instance block, the transport,
// the MIDI paths in both directions, latency reports and host notifications.
#include "library/aax/ZAudioPluginAAXAdapter.h"

#include "library/aax/ZAAXEntry.h"
#include "library/core/string/ZGuardReport.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/core/sync/ZTryLock.h"
#include "library/platform/ZRealTimeGuard.h"
#include "library/platform/aax/AAX_CString.h"
#include "plugin/core/ZAudioPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Song and loop positions arrive from the host in ticks, and multiplying by this gives quarter
// notes. With 960000 ticks to a quarter, 9120000 ticks become 9.5.
constexpr double kQuarterPerTick = 1.0 / double(kAAXTicksPerQuarter);

// The cast is unchecked, so the caller must name the type that field k really holds. The result
// can be null when the host supplies no such field, and callers test for that before they read
// through it.
template <class T>
T* Field(const void* context, AAX_CFieldIndex k) {
  return static_cast<T*>(AAX_ContextField(context, k));
}

} // namespace

// ---- Initialisation ----------------------------------------------------------------------

AAX_Result ZAudioPluginAAXAdapter::EffectInit() {
  // The window lock is the outer lock here, and the table lock below is taken inside it. Code that
  // needs both must keep this order, or two threads could each wait for the other.
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  return ZGuardReport("ZAudioPluginAAXAdapter::EffectInit", AAX_Result(AAX_ERROR_NULL_OBJECT), [&] {
    float rate = 0.0f;
    // If there is no controller, the call fails or the rate is not positive, the interface keeps
    // the rate it already had.
    if (Controller() && Controller()->GetSampleRate(&rate) == AAX_SUCCESS && rate > 0.0f) SetSampleRate(rate);
    ApplyChannelCounts(false);

    // The bypass is added before the plug-in's parameters, so it gets index 0 and plug-in
    // parameter i lands at index i + 1.
    auto* bypass = new AAX_CParameter<bool>(kBypassId, AAX_CString("Master Bypass"), false,
                                            AAX_CLinearTaperDelegate(0.0, 1.0),
                                            AAX_CBinaryDisplayDelegate("bypass", "on"), true);
    ParameterManager().AddParameter(bypass);
    int32_t count = 0;
    if (ZAudioPlugin* plugin = GetAudioPlugin()) {
      ZScopedLock hold(plugin->TableLock());
      // The smaller of the two counts keeps the loop below inside both ranges. The table lock
      // covers just this reading and is released before AddHostParameter runs.
      count = std::min(plugin->GetHostParameterCount(), plugin->GetParameterCount());
    }
    for (int32_t i = 0; i < count; ++i) AddHostParameter(i);
    PacketDispatcher().RegisterPacket(kBypassId, kFieldBypassPort);
    // This comes last because it asks the plug-in for its latency, which should reflect the sample
    // rate set above.
    PreparePlugin();
    return AAX_Result(AAX_SUCCESS);
  });
}

// Reads the stem formats, stores the channel counts that Process later uses to map host buffers,
// and passes them to the plug-in. A format that the host fails to deliver is treated as None, even
// if the call had already written something.
void ZAudioPluginAAXAdapter::PreparePlugin() {
  ZGuardReportVoid("ZAudioPluginAAXAdapter::PreparePlugin", [&] {
    AAX_EStemFormat in = AAX_eStemFormat_None, out = AAX_eStemFormat_None;
    if (AAX_IController* controller = Controller()) {
      if (controller->GetInputStemFormat(&in) != AAX_SUCCESS) in = AAX_eStemFormat_None;
      if (controller->GetOutputStemFormat(&out) != AAX_SUCCESS) out = AAX_eStemFormat_None;
    }
    inputChannels_ = AAX_StemFormatChannelCount(in);
    outputChannels_ = AAX_StemFormatChannelCount(out);
    SetChannelCounts(inputChannels_, outputChannels_);
    ApplyChannelCounts(false);
    ZAudioPlugin* plugin = GetAudioPlugin();
    // The latency is read after the counts are applied, so the host gets the figure for the
    // present channel layout.
    if (plugin && Controller()) Controller()->SetSignalLatency(plugin->GetReportedLatency());
  });
}

// Puts this adapter's address at the front of the instance's private data, where
// ZAAXProcessCallback finds it again for each block. Bytes after the pointer are zeroed, and other
// fields are left as they are with a success result.
AAX_Result ZAudioPluginAAXAdapter::ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const {
  if (field != kFieldPrivateData || !data) return AAX_SUCCESS;
  std::memset(data, 0, size);
  if (size >= sizeof(void*)) {
    const ZAudioPluginAAXAdapter* self = this;
    // The address is copied bytewise because the host's raw block carries no promise of pointer
    // alignment.
    std::memcpy(data, &self, sizeof(self));
  }
  return AAX_SUCCESS;
}

// ---- Processing --------------------------------------------------------------------------

AAX_EXPORT void ZAAXProcessCallback(void* const first[], const void* end) {
  if (!first || !end) return;
  ZGuardReportVoid("ZAudioPluginAAXAdapter::ZAAXProcessCallback", [&] {
    // The contexts form a half-open range with one pointer per instance, so end itself is not
    // read. A null entry is skipped and the loop goes on.
    for (void* const* it = first; it < static_cast<void* const*>(end); ++it) {
      const void* context = *it;
      if (!context) continue;
      // The field points at the private data, and the private data in turn holds the adapter
      // pointer, hence two levels and two null checks.
      auto* block = Field<ZAudioPluginAAXAdapter* const>(context, ZAudioPluginAAXAdapter::kFieldPrivateData);
      if (!block || !*block) continue;
      (*block)->Process(context);
    }
  });
}

// Runs one block in a fixed order: transport, incoming MIDI, audio, outgoing MIDI. The plug-in
// therefore has the block's position and events before it renders, and events it generates while
// rendering leave with the same block.
void ZAudioPluginAAXAdapter::Process(const void* context) {
  ZRealTimeGuard::AudioCall call("AAX Process");
  if (!context) return;
  ZGuardReportVoid("ZAudioPluginAAXAdapter::Process", [&] {
    ZAudioPlugin* plugin = GetAudioPlugin();
    const int32_t* length = Field<const int32_t>(context, kFieldBufferLength);
    if (!plugin || !length) return;
    const int32_t frames = *length;
    GetPlaybackInfo();
    if (plugin->HasMIDIInput()) ScheduleMIDIInput(Field<AAX_IMIDINode>(context, kFieldMIDIIn));

    float* const* hostIn = Field<float* const>(context, kFieldAudioIn);
    float* const* hostOut = Field<float* const>(context, kFieldAudioOut);
    // Channel pointers lie in one flat array, with channel c of bus b at b * stride + c.
    const int32_t stride = plugin->GetChannelStride();
    const int32_t inBuses = plugin->GetInputCount();
    const int32_t outBuses = plugin->GetOutputCount();
    // With no frames, no output array or too many channels the audio step is skipped, but MIDI is
    // still taken in and posted. The products are formed in 64 bits so they cannot overflow before
    // the comparison.
    if (frames > 0 && hostOut && int64_t(inBuses) * stride <= kMaxChannelPointers &&
        int64_t(outBuses) * stride <= kMaxChannelPointers) {
      float* ins[kMaxChannelPointers];
      float* outs[kMaxChannelPointers];
      // Entries that no host channel fills stay null. With stride 2, two input buses and a stereo
      // input plus side-chain, entries 0 and 1 are the main pair, 2 is the side-chain and 3 stays
      // null.
      std::fill(ins, ins + inBuses * stride, nullptr);
      std::fill(outs, outs + outBuses * stride, nullptr);
      const int32_t n = inputChannels_;
      if (inBuses >= 1 && hostIn)
        for (int32_t j = 0; j < std::min(n, stride); ++j) ins[j] = hostIn[j];
      // The side-chain is one mono channel: the host's array holds the main channels and
      // it, so an index past them is no channel of the host's.
      const int32_t* sideChain = Field<const int32_t>(context, kFieldSideChainIn);
      // The upper bound is inclusive because the side-chain follows the n main channels. For
      // stereo, index 2 is accepted, while 3 or -1 leaves the second bus null.
      if (inBuses >= 2 && hostIn && sideChain && n > 0 && *sideChain >= 0 && *sideChain <= n)
        ins[stride] = hostIn[*sideChain];
      // Main outputs, then the stereo auxiliary stems in bus order.
      const int32_t m = outputChannels_;
      for (int32_t j = 0; j < std::min(m, stride); ++j) outs[j] = hostOut[j];
      // The host's array advances by two channels per auxiliary bus whatever the stride. With m =
      // 2, bus 1 takes hostOut[2] and [3] and bus 2 takes [4] and [5]; with stride 1 just the
      // first of each pair is used.
      for (int32_t b = 1; b < outBuses; ++b)
        for (int32_t c = 0; c < std::min(2, stride); ++c) outs[b * stride + c] = hostOut[m + (b - 1) * 2 + c];
      ProcessAudio(inBuses > 0 ? ins : nullptr, outs, frames);
    }
    if (plugin->HasMIDIOutput()) PostMIDIOutput(Field<AAX_IMIDINode>(context, kFieldMIDIOut));
  });
}

void ZAudioPluginAAXAdapter::ScheduleMIDIInput(AAX_IMIDINode* node) {
  ZAudioPlugin* plugin = GetAudioPlugin();
  AAX_CMidiStream* stream = node ? node->GetNodeBuffer() : nullptr;
  if (!plugin || !stream || !stream->mBuffer) return;
  for (uint32_t i = 0; i < stream->mBufferSize; ++i) {
    const AAX_CMidiPacket& packet = stream->mBuffer[i];
    // The unsigned timestamp is limited before the conversion, so a huge value cannot turn into a
    // negative offset.
    plugin->ScheduleMIDIEvent(int32_t(std::min<uint32_t>(packet.mTimestamp, INT32_MAX)), packet.mData);
  }
}

void ZAudioPluginAAXAdapter::PostMIDIOutput(AAX_IMIDINode* node) {
  // Busy (a host thread is queueing): the packets wait for the next block.
  if (!midiOutLock_.Lock(false, true, false)) return;
  // Without a node the queued packets are discarded, because the count is reset either way.
  // Otherwise they would pile up until the queue was full.
  if (node)
    for (int32_t i = 0; i < midiOut_.count; ++i) node->PostMIDIPacket(&midiOut_.packets[i]);
  // The storage stays for the next blocks.
  midiOut_.count = 0;
  midiOutLock_.Unlock(true);
}

// Brings the queue to its fixed capacity once, so that GenerateMIDIEvent has no need to allocate.
// A second call returns early.
void ZAudioPluginAAXAdapter::ReserveMIDIQueue() {
  ZScopedLock hold(midiOutLock_);
  if (midiOut_.capacity >= kMIDIOutputCapacity) return;
  // aligned_alloc wants a size that is a multiple of the alignment, so the byte count is rounded
  // up to the next 32; 100 would become 128.
  const size_t bytes = (size_t(kMIDIOutputCapacity) * sizeof(AAX_CMidiPacket) + 31) & ~size_t(31);
  auto* packets = static_cast<AAX_CMidiPacket*>(std::aligned_alloc(32, bytes));
  // Thrown before the old storage is touched, so a failed allocation leaves the queue and its
  // packets as they were.
  if (!packets) throw std::bad_alloc();
  if (midiOut_.count > 0) std::memcpy(packets, midiOut_.packets, size_t(midiOut_.count) * sizeof(AAX_CMidiPacket));
  std::free(midiOut_.packets);
  midiOut_.packets = packets;
  midiOut_.capacity = kMIDIOutputCapacity;
}

void ZAudioPluginAAXAdapter::FreeMIDIQueue() {
  ZScopedLock hold(midiOutLock_);
  std::free(midiOut_.packets);
  // Resetting the whole record drops the pointer just freed, so a later free or reservation does
  // not meet it again.
  midiOut_ = MIDIQueue();
}

// Queues one message for PostMIDIOutput. The caller must supply four readable bytes, also for
// shorter messages.
void ZAudioPluginAAXAdapter::GenerateMIDIEvent(int32_t offset, const uint8_t* bytes) {
  if (!bytes) return;
  // Called during processing: the queue was reserved at set-up and its lock is only
  // tried. Busy (the block is posting) or full, the event is dropped and counted.
  ZTryLock hold(midiOutLock_);
  if (!hold || midiOut_.count >= midiOut_.capacity) {
    // Relaxed order is enough, as the counter is a plain tally and no other data is published
    // through it.
    droppedMIDIOutput_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  AAX_CMidiPacket& packet = midiOut_.packets[midiOut_.count];
  // The storage is reused from block to block, so whatever an earlier packet left in this slot is
  // cleared first.
  std::memset(&packet, 0, sizeof(packet));
  packet.mTimestamp = uint32_t(std::max(offset, 0));
  packet.mLength = 4;
  std::memcpy(packet.mData, bytes, 4);
  ++midiOut_.count;
}

// ---- Transport ---------------------------------------------------------------------------

void ZAudioPluginAAXAdapter::GetPlaybackInfo() {
  ZGuardReportVoid("ZAudioPluginAAXAdapter::GetPlaybackInfo", [&] {
    ZPlaybackInfo& t = ZAudioPluginInterface::Transport();
    // Clearing first means that values the host does not deliver below read as absent instead of
    // carrying over from the previous block.
    t.ClearToNoValue();
    AAX_ITransport* transport = AAX_CEffectParameters::Transport();
    if (!transport) return;

    int64_t sample = 0;
    if (transport->GetCurrentNativeSampleLocation(&sample) == AAX_SUCCESS) t.samplePosition = sample;
    double tempo = -1.0;
    transport->GetCurrentTempo(&tempo);
    t.tempo = tempo;
    int64_t ticks = 0;
    transport->GetCurrentTickPosition(&ticks);
    t.position = double(ticks) * kQuarterPerTick;
    int32_t numerator = 4, denominator = 4;
    transport->GetCurrentMeter(&numerator, &denominator);
    // One bad half replaces the whole meter: 3/0 becomes 4/4, not 3/4. This also keeps the bar
    // length below positive and the division defined.
    if (numerator < 1 || denominator < 1) numerator = denominator = 4;
    t.numerator = numerator;
    t.denominator = denominator;
    // Whole bars of numerator x 4 / denominator quarters before the position.
    const double bar = double(numerator) * 4.0 / double(denominator);
    // In 6/8 a bar is 3 quarters, so position 4 holds one whole bar and the bar starts at 3.
    // Truncation goes towards zero, so -1.5 in 4/4 gives 0. The clamp keeps the bar number in the
    // range where a double still represents whole numbers exactly.
    const double bars = std::trunc(std::clamp(t.position / bar, -9.0e15, 9.0e15));
    // Adding 0.0 turns a negative zero, which truncation yields for small negative positions, into
    // plain zero.
    t.barStart = bars * bar + 0.0;
    bool looping = false;
    int64_t start = 0, end = 0;
    transport->GetCurrentLoopPosition(&looping, &start, &end);
    if (looping) {
      t.cycleStart = double(start) * kQuarterPerTick;
      t.cycleEnd = double(end) * kQuarterPerTick;
    }
    bool playing = false;
    transport->IsTransportPlaying(&playing);
    if (playing) t.flags |= ZPlaybackInfo::kPlaying;
  });
}

// ---- Reports and notifications -----------------------------------------------------------

void ZAudioPluginAAXAdapter::ReportLatency(int32_t samples) {
  ZGuardReportVoid("ZAudioPluginAAXAdapter::ReportLatency", [&] {
    ZAudioPluginInterface::ReportLatency(samples);
    // Before the adapter is ready just the interface is told; PreparePlugin hands the host the
    // plug-in's reported latency during initialisation.
    if (IsReady() && Controller()) Controller()->SetSignalLatency(samples);
  });
}

AAX_Result ZAudioPluginAAXAdapter::NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
  ZGuardReportVoid("ZAudioPluginAAXAdapter::NotificationReceived", [&] {
    if (type == AAX_eNotificationEvent_EnteringOfflineMode || type == AAX_eNotificationEvent_ExitingOfflineMode) {
      ChangeOffline(type == AAX_eNotificationEvent_EnteringOfflineMode);
      // This leaves the lambda, not the method, so the base class still receives the notification
      // below.
      return;
    }
    const bool track = type == AAX_eNotificationEvent_TrackNameChanged;
    if ((!track && type != AAX_eNotificationEvent_SessionPathChanged) || !data) return;
    const char* given = static_cast<const AAX_IString*>(data)->Get();
    ZString text;
    text.AssignAnsi(given ? given : "");
    // A host may repeat a name or path. Equal text ends here, so the plug-in hears of real changes
    // alone.
    if (text == (track ? GetHostTrackName() : sessionPath_)) return;
    if (track)
      SetHostTrackName(text);
    else
      sessionPath_ = text;
    // Called after the new text is stored, so a plug-in that asks for it from this call gets the
    // new one.
    if (ZAudioPlugin* plugin = GetAudioPlugin()) plugin->HostContextChanged();
  });
  return AAX_CEffectParameters::NotificationReceived(type, data, size);
}
