// MPEG audio (layers I to III) through libmad's synchronous decoder.
#include "library/core/string/ZException.h"
#include "library/io/audio/ZAudioInput.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/stream/ZMemoryStream.h"

#include <mad.h>

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

// libmad delivers fixed-point samples with MAD_F_FRACBITS fraction bits, so 1 << MAD_F_FRACBITS
// becomes 1.0.
constexpr double kFixedScale = 1.0 / double(1 << MAD_F_FRACBITS);
constexpr int32_t kMaximumChannels = 2;

// Shared by the callbacks through libmad's client pointer. It holds the input still to be handed
// over, the samples so far, and an exception waiting to be rethrown.
struct DecoderState {
  const uint8_t* input = nullptr;
  size_t inputLeft = 0;
  uint32_t sampleRate = 0;
  int32_t channels = 0;
  ZAlignedArray<float> collected[kMaximumChannels];
  std::exception_ptr failure;
};

// The whole input goes over in one piece. libmad asks again when that is used up, and the zero
// count then stops the run.
mad_flow Input(void* client, mad_stream* stream) {
  DecoderState& state = *static_cast<DecoderState*>(client);
  if (state.inputLeft == 0) return MAD_FLOW_STOP;
  mad_stream_buffer(stream, state.input, state.inputLeft);
  state.inputLeft = 0;
  return MAD_FLOW_CONTINUE;
}

// Appends one decoded frame to the collected channels.
mad_flow Output(void* client, const mad_header*, mad_pcm* pcm) {
  DecoderState& state = *static_cast<DecoderState*>(client);
  try {
    const int32_t channels = std::min<int32_t>(pcm->channels, kMaximumChannels);
    // Channel 0 is in every frame, so its count is the common time position at which both channels
    // are extended.
    const int32_t base = state.collected[0].Count();
    const int32_t length = pcm->length;
    // Written as a subtraction because base + length could itself overflow.
    if (length > INT32_MAX - base) throw ZException("Out of memory.");
    for (int32_t c = 0; c < channels; ++c) {
      ZAlignedArray<float>& out = state.collected[c];
      // A channel that earlier frames lacked is silent up to here.
      out.SetCount(base + length);
      float* d = out.Items() + base;
      const mad_fixed_t* s = pcm->samples[c];
      // The fixed-point format reaches beyond full scale and loud material can decode past 1.0, so
      // the result is bounded.
      for (int32_t i = 0; i < length; ++i) d[i] = std::clamp(float(double(s[i]) * kFixedScale), -1.0f, 1.0f);
    }
    // Overwritten by each frame, so the last one decides the format.
    state.sampleRate = pcm->samplerate;
    state.channels = channels;
    return MAD_FLOW_CONTINUE;
  } catch (...) {
    // An exception must not unwind through libmad's C code. It is kept here and the run is broken
    // off.
    state.failure = std::current_exception();
    return MAD_FLOW_BREAK;
  }
}

mad_flow Error(void*, mad_stream*, mad_frame*) {
  // A damaged frame is skipped; decoding goes on with the next one.
  return MAD_FLOW_CONTINUE;
}

} // namespace

// Collects the stream in memory, decodes it and copies the result into the channels. Input without
// a decodable frame leaves the buffer cleared and does not throw.
void ZSampleBuffer::ReadMPEG(ZStream& stream) {
  Clear();
  ZMemoryStream source;
  uint8_t piece[65536];
  // The limit leaves room for the guard bytes, so the total length still fits in an int32_t.
  for (int64_t total = 0; total < INT32_MAX - MAD_BUFFER_GUARD;) {
    const int32_t want = int32_t(std::min<int64_t>(sizeof(piece), INT32_MAX - MAD_BUFFER_GUARD - total));
    const int32_t got = AudioReadFully(stream, piece, want);
    source.Write(piece, got);
    total += got;
    // A short read means the stream has ended.
    if (got < want) break;
  }
  // libmad decodes a frame only when a few bytes follow it; zeros let the last one through.
  const uint8_t guard[MAD_BUFFER_GUARD] = {};
  source.Write(guard, MAD_BUFFER_GUARD);

  DecoderState state;
  state.input = source.GetData();
  state.inputLeft = size_t(source.GetLength());
  mad_decoder decoder;
  mad_decoder_init(&decoder, &state, Input, nullptr, nullptr, Output, Error, nullptr);
  mad_decoder_run(&decoder, MAD_DECODER_MODE_SYNC);
  mad_decoder_finish(&decoder);
  // Rethrown only after mad_decoder_finish, so the decoder's resources are released first.
  if (state.failure) std::rethrow_exception(state.failure);
  if (state.channels == 0) return;

  const int32_t frames = state.collected[0].Count();
  if (state.channels != channelCount_ || frames != length_ || double(state.sampleRate) != sampleRate_) {
    Clear();
    sampleRate_ = state.sampleRate;
    SetSize(state.channels, frames);
  }
  for (int32_t c = 0; c < state.channels; ++c) {
    const int32_t have = std::min(frames, state.collected[c].Count());
    if (have > 0) std::memcpy(samples_[c], state.collected[c].Items(), size_t(have) * sizeof(float));
    if (have < frames) std::memset(samples_[c] + have, 0, size_t(frames - have) * sizeof(float));
  }
}
