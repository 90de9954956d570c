// FLAC reading and writing through libFLAC's stream decoder and encoder.
#include "library/core/containers/ZOwnedArray.h"
#include "library/core/string/ZException.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/stream/ZMemoryStream.h"

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Maps lifted int32 values to floats: 2147483647 gives 1, and a 16-bit 16384, lifted to
// 1073741824, gives 0.5.
constexpr double kIntegerScale = 1.0 / 2147483647.0;
// The encoder works through one interleaved array of this many values.
constexpr int32_t kEncodeValues = 4096;
// A sample of 1.0 becomes 32765, two steps under the 16-bit maximum, so slight overshoots still
// fit before ToInteger saturates them.
constexpr double k16BitFactor = 32765.0;
constexpr double k24BitFactor = 8388605.0;

// What the decoder callbacks share with ReadFLAC, passed through libFLAC as the client pointer.
// Decoded values gather in one memory stream per channel, so the buffer is sized from what was
// really decoded, not from a length the header claims. Exceptions must not pass through the C
// library, so callbacks catch them and leave a status or a flag for ReadFLAC to judge.
struct DecoderState {
  ZStream* stream = nullptr;
  int32_t maximumFrames = 0;
  // These three stay 0 until a STREAMINFO block supplies them; the range checks in ReadFLAC then
  // turn a missing block into a load error.
  uint32_t sampleRate = 0;
  uint32_t channels = 0;
  uint32_t bitsPerSample = 0;
  // Lifts decoded values to span the int32 range.
  int64_t multiplier = 1;
  ZOwnedArray<ZMemoryStream> collected;
  // One frame's values of one channel, reused from frame to frame.
  std::unique_ptr<int32_t[]> values;
  uint32_t valuesSize = 0;
  // Tells the deliberate stop at the frame limit from a real error, since both abort the decoder.
  bool limitReached = false;
  bool failed = false;
};

DecoderState& StateOf(void* client) { return *static_cast<DecoderState*>(client); }

// A count of 0 or less from the stream is reported as its end. An exception aborts and sets the
// failed flag, so ReadFLAC throws its own error afterwards.
FLAC__StreamDecoderReadStatus ReadCallback(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                           void* client) {
  if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  try {
    const int32_t got = StateOf(client).stream->Read(buffer, int32_t(std::min<size_t>(*bytes, INT32_MAX)));
    *bytes = size_t(std::max(got, 0));
    return got <= 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
  } catch (...) {
    StateOf(client).failed = true;
    return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  }
}

// Seek, tell and length failures are answered by status alone. Unlike a failed read or write they
// do not set the failed flag, so they do not by themselves make the load fail.
FLAC__StreamDecoderSeekStatus SeekCallback(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* client) {
  try {
    StateOf(client).stream->Seek(int64_t(offset), ZStream::kBegin);
    return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
  } catch (...) {
    return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
  }
}

FLAC__StreamDecoderTellStatus TellCallback(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* client) {
  try {
    *offset = FLAC__uint64(StateOf(client).stream->GetPosition());
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
  } catch (...) {
    return FLAC__STREAM_DECODER_TELL_STATUS_UNSUPPORTED;
  }
}

FLAC__StreamDecoderLengthStatus LengthCallback(const FLAC__StreamDecoder*, FLAC__uint64* length, void* client) {
  try {
    *length = FLAC__uint64(StateOf(client).stream->GetSize());
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
  } catch (...) {
    return FLAC__STREAM_DECODER_LENGTH_STATUS_UNSUPPORTED;
  }
}

FLAC__bool EndCallback(const FLAC__StreamDecoder*, void* client) {
  try {
    return StateOf(client).stream->IsEnd();
  } catch (...) {
    // Claiming the end stops the decoder from asking a broken stream for more.
    return true;
  }
}

// Appends one decoded frame to the per-channel streams as lifted 32-bit integers. ReadFLAC turns
// them into floats once decoding is over.
FLAC__StreamDecoderWriteStatus WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                             const FLAC__int32* const buffer[], void* client) {
  DecoderState& state = StateOf(client);
  try {
    const uint32_t blocksize = frame->header.blocksize;
    // A frame may carry another channel count than STREAMINFO. Surplus channels are dropped, and
    // channels it lacks fall behind, which ReadFLAC fills with silence at the end.
    const int32_t channels = std::min<int32_t>(int32_t(frame->header.channels), state.collected.Count());
    // The array grows but never shrinks. Its size is updated after the allocation, so a failed one
    // leaves array and size in agreement.
    if (state.valuesSize < blocksize) {
      state.values.reset(new int32_t[blocksize]);
      state.valuesSize = blocksize;
    }
    int32_t* values = state.values.get();
    for (int32_t c = 0; c < channels; ++c) {
      for (uint32_t j = 0; j < blocksize; ++j) {
        // A frame may claim a wider depth than the stream; such values saturate.
        const int64_t v = int64_t(buffer[c][j]) * state.multiplier;
        values[j] = int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
      }
      state.collected[c]->Write(values, int32_t(blocksize * 4));
    }
    // Checked after a whole frame is stored, so the streams can overshoot: with a limit of 1000
    // and blocks of 4096, 4096 values are held and ReadFLAC trims them to 1000. A limit of 0 or
    // less stops after the first frame and yields no samples.
    if (state.collected.Count() > 0 && state.collected[0]->GetLength() / 4 >= state.maximumFrames) {
      state.limitReached = true;
      return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  } catch (...) {
    state.failed = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
}

// STREAMINFO fixes the channel count, so the streams WriteCallback appends to are made here,
// before the first audio frame. A field of 0 leaves the earlier value in place.
void MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client) {
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
  DecoderState& state = StateOf(client);
  const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
  if (info.sample_rate) state.sampleRate = info.sample_rate;
  if (info.channels) state.channels = info.channels;
  if (info.bits_per_sample) state.bitsPerSample = info.bits_per_sample;
  try {
    while (state.collected.Count() > int32_t(state.channels)) state.collected.RemoveAt(state.collected.Count() - 1);
    while (state.collected.Count() < int32_t(state.channels)) state.collected.Add(new ZMemoryStream);
  } catch (...) {
    // The callback returns nothing, so this flag is the one way to report the failure.
    state.failed = true;
  }
  // Every depth is lifted to the top of the int32 range (2^24 for 8 bits, 2^16 for 16).
  const uint32_t bits = state.bitsPerSample;
  // For 16 bits the factor is 65536, taking 32767 to 2147418112. Depths outside 1 to 32 use 1,
  // which keeps the shift count valid.
  state.multiplier = bits >= 1 && bits <= 32 ? int64_t(1) << (32 - bits) : 1;
}

// libFLAC refuses to initialise a decoder without an error callback, so this one must exist
// although it does nothing.
void ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {
  // Damaged frames are skipped by the decoder itself.
}

// Lets unique_ptr release the decoder on every way out, including a throw.
struct DecoderDeleter {
  void operator()(FLAC__StreamDecoder* d) const { FLAC__stream_decoder_delete(d); }
};
struct EncoderDeleter {
  void operator()(FLAC__StreamEncoder* e) const { FLAC__stream_encoder_delete(e); }
};

// Runs inside libFLAC, so a stream exception becomes a fatal status. The encoder call in progress
// then fails, and WriteFLAC throws from there.
FLAC__StreamEncoderWriteStatus EncoderWrite(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                            uint32_t, uint32_t, void* client) {
  if (bytes == 0 || bytes > size_t(INT32_MAX)) return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
  try {
    static_cast<ZStream*>(client)->Write(buffer, int32_t(bytes));
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
  } catch (...) {
    return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
  }
}

FLAC__StreamEncoderSeekStatus EncoderSeek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* client) {
  try {
    static_cast<ZStream*>(client)->Seek(int64_t(offset), ZStream::kBegin);
    return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
  } catch (...) {
    // Unsupported rather than an error: libFLAC then finishes without going back to update the
    // header, so a target that cannot seek still gets a complete stream of frames. An error status
    // would make the encoding fail.
    return FLAC__STREAM_ENCODER_SEEK_STATUS_UNSUPPORTED;
  }
}

FLAC__StreamEncoderTellStatus EncoderTell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* client) {
  try {
    *offset = FLAC__uint64(static_cast<ZStream*>(client)->GetPosition());
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
  } catch (...) {
    return FLAC__STREAM_ENCODER_TELL_STATUS_UNSUPPORTED;
  }
}

// Nothing to keep here: on a seekable stream libFLAC updates the header itself through the seek
// and write callbacks.
void EncoderMetadata(const FLAC__StreamEncoder*, const FLAC__StreamMetadata*, void*) {}

// Reads the state from the encoder, so it must be called while the encoder is still alive.
[[noreturn]] void ThrowEncoderState(const char* text, FLAC__StreamEncoder* encoder) {
  ZString message(text);
  message.Append(ZString(FLAC__StreamEncoderStateString[FLAC__stream_encoder_get_state(encoder)]));
  throw ZException(message);
}

// Float to integer by truncation, saturated to the output depth (NaN gives 0).
int32_t ToInteger(double scaled, int32_t lowest, int32_t highest) {
  // NaN has to be caught first: it fails both range comparisons below, and converting it to an
  // integer is undefined.
  if (!(scaled == scaled)) return 0;
  if (scaled <= double(lowest)) return lowest;
  if (scaled >= double(highest)) return highest;
  return int32_t(scaled);
}

} // namespace

// Decodes the whole stream into DecoderState, validates the result, then converts it. The buffer
// is not touched before the checks pass, so a failed decode leaves the earlier samples in place,
// unlike ReadAIFF, which clears first.
void ZSampleBuffer::ReadFLAC(ZStream& stream, int32_t maximumFrames) {
  std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
  if (!decoder) throw ZException("Error allocating FLAC decoder.");
  FLAC__stream_decoder_set_md5_checking(decoder.get(), true);
  DecoderState state;
  state.stream = &stream;
  state.maximumFrames = maximumFrames;
  // The decoder keeps the pointer to the local state, so state must outlive all processing.
  if (FLAC__stream_decoder_init_stream(decoder.get(), ReadCallback, SeekCallback, TellCallback, LengthCallback,
                                       EndCallback, WriteCallback, MetadataCallback, ErrorCallback,
                                       &state) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    throw ZException("Error initializing FLAC decoder.");
  }
  // Stopping at the frame limit ends processing early, which counts as success here.
  const bool processed = FLAC__stream_decoder_process_until_end_of_stream(decoder.get()) || state.limitReached;
  decoder.reset();
  // These checks also guard the code below: past them there is at least one channel, and each has
  // its stream. Rates under 11000 Hz are refused, so an 8000 Hz file does not load.
  if (!processed || state.failed || state.bitsPerSample < 8 || state.bitsPerSample > 64 || state.sampleRate < 11000 ||
      state.sampleRate > 9999999 || state.channels < 1 || state.channels > 8 ||
      state.collected.Count() != int32_t(state.channels)) {
    throw ZException("Could not load FLAC file.");
  }
  bitsPerSample_ = int32_t(state.bitsPerSample);
  // Four bytes per value. Channel 0 sets the length for all channels.
  int32_t frames = state.collected[0]->GetLength() / 4;
  // Cuts off what the last block stored beyond the limit; a negative limit counts as 0.
  if (state.limitReached) frames = std::min(frames, std::max(maximumFrames, 0));
  const int32_t channels = int32_t(state.channels);
  // With an unchanged format the present channel blocks are reused. The loop below writes every
  // frame, so old samples need no clearing.
  if (channels != channelCount_ || frames != length_ || double(state.sampleRate) != sampleRate_) {
    Clear();
    sampleRate_ = state.sampleRate;
    SetSize(channels, frames);
  }
  for (int32_t c = 0; c < channels; ++c) {
    const uint8_t* values = state.collected[c]->GetData();
    const int32_t have = std::min(frames, state.collected[c]->GetLength() / 4);
    float* out = samples_[c];
    for (int32_t j = 0; j < have; ++j) {
      int32_t v;
      // Copied out because the stream holds plain bytes; reading them through an int32 pointer
      // would break the aliasing rules.
      std::memcpy(&v, values + size_t(j) * 4, 4);
      out[j] = float(double(v) * kIntegerScale);
    }
    // A channel that some frames lacked is silent where it has nothing.
    if (have < frames) std::memset(out + have, 0, size_t(frames - have) * sizeof(float));
  }
}

// Runs libFLAC's fixed order: settings, initialisation, blocks of samples, finish. Failures on the
// way throw, and what was already written stays in the stream.
void ZSampleBuffer::WriteFLAC(ZStream& stream) {
  std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter> encoder(FLAC__stream_encoder_new());
  if (!encoder) throw ZException("Error allocating FLAC encoder.");
  FLAC__StreamEncoder* e = encoder.get();
  // The output has two depths: 24 and 32-bit buffers are written with 24 bits, 8 and 16-bit ones
  // with 16.
  const bool wide = bitsPerSample_ >= 24;
  const double rounded = std::round(sampleRate_);
  // A rate libFLAC cannot take is passed as 0, which its initialisation refuses.
  const uint32_t rate = rounded >= 0.0 && rounded < 4294967296.0 ? uint32_t(rounded) : 0;
  // The settings must precede initialisation, after which libFLAC refuses them. With verify on,
  // the encoder decodes its own output and compares it with the input, which costs time but turns
  // a mismatch into an error.
  const bool set = FLAC__stream_encoder_set_verify(e, true) && FLAC__stream_encoder_set_compression_level(e, 8) &&
                   FLAC__stream_encoder_set_channels(e, uint32_t(std::max(channelCount_, 0))) &&
                   FLAC__stream_encoder_set_bits_per_sample(e, wide ? 24 : 16) &&
                   FLAC__stream_encoder_set_sample_rate(e, rate) &&
                   FLAC__stream_encoder_set_total_samples_estimate(e, FLAC__uint64(length_));
  if (!set) throw ZException("Error initializing FLAC encoder.");
  // Already writes the stream marker and metadata through EncoderWrite, so a failing target stream
  // can show up here.
  const FLAC__StreamEncoderInitStatus init =
      FLAC__stream_encoder_init_stream(e, EncoderWrite, EncoderSeek, EncoderTell, EncoderMetadata, &stream);
  if (init != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
    ZString message("Error initializing FLAC encoder.");
    message.Append(ZString(FLAC__StreamEncoderInitStatusString[init]));
    throw ZException(message);
  }
  FLAC__int32 block[kEncodeValues];
  const int32_t channels = channelCount_;
  // Initialisation has refused a channel count of 0, so the division is valid. Three channels give
  // 1365 frames per block and leave one value of the array unused.
  const int32_t framesPerBlock = kEncodeValues / channels;
  for (int32_t at = 0; at < length_; at += framesPerBlock) {
    const int32_t n = std::min(framesPerBlock, length_ - at);
    for (int32_t c = 0; c < channels; ++c) {
      const float* in = samples_[c] + at;
      // Channel c starts at value c and advances by the channel count, which interleaves the
      // channels.
      FLAC__int32* out = block + c;
      if (wide) {
        // Formed in double precision, then truncated: 0.5 gives 4194302.5 and is written as
        // 4194302.
        for (int32_t f = 0; f < n; ++f) out[f * channels] = ToInteger(double(in[f]) * k24BitFactor, -8388608, 8388607);
      } else {
        // The 16-bit product is formed in single precision.
        for (int32_t f = 0; f < n; ++f) {
          out[f * channels] = ToInteger(double(in[f] * float(k16BitFactor)), -32768, 32767);
        }
      }
    }
    // The count is in frames, not in interleaved values.
    if (!FLAC__stream_encoder_process_interleaved(e, block, uint32_t(n))) {
      ThrowEncoderState("Error encoding FLAC stream.", e);
    }
  }
  // Encodes the last partial block and completes the header, so late write or verify errors
  // surface here and the result must be checked. An empty buffer skips the loop but still needs
  // this call.
  if (!FLAC__stream_encoder_finish(e)) ThrowEncoderState("Error finishing FLAC stream.", e);
}
