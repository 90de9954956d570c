// Test helpers: FLAC streams encoded straight from integers, and decoded back to them,
// with libFLAC alone.
#pragma once

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A FLAC stream of the interleaved values.
inline std::string EncodeFlacValues(uint32_t channels, uint32_t bits, uint32_t rate, const std::vector<int32_t>& interleaved) {
  std::string out;
  FLAC__StreamEncoder* e = FLAC__stream_encoder_new();
  FLAC__stream_encoder_set_channels(e, channels);
  FLAC__stream_encoder_set_bits_per_sample(e, bits);
  FLAC__stream_encoder_set_sample_rate(e, rate);
  auto write = [](const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes, uint32_t, uint32_t,
                  void* client) {
    static_cast<std::string*>(client)->append(reinterpret_cast<const char*>(buffer), bytes);
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
  };
  FLAC__stream_encoder_init_stream(e, write, nullptr, nullptr, nullptr, &out);
  FLAC__stream_encoder_process_interleaved(e, interleaved.data(), uint32_t(interleaved.size() / channels));
  FLAC__stream_encoder_finish(e);
  FLAC__stream_encoder_delete(e);
  return out;
}

struct ZFlacValues {
  uint32_t bits = 0;
  uint32_t rate = 0;
  std::vector<std::vector<int32_t>> channels;
};

// The values of a FLAC stream as stored.
inline ZFlacValues DecodeFlacValues(const std::string& bytes) {
  struct Source {
    const std::string* bytes;
    size_t at = 0;
    ZFlacValues values;
  } source{&bytes, 0, {}};
  auto read = [](const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* n, void* client) {
    Source& s = *static_cast<Source*>(client);
    *n = std::min(*n, s.bytes->size() - s.at);
    std::memcpy(buffer, s.bytes->data() + s.at, *n);
    s.at += *n;
    return *n ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
  };
  auto write = [](const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const buffer[],
                  void* client) {
    Source& s = *static_cast<Source*>(client);
    s.values.channels.resize(frame->header.channels);
    for (uint32_t c = 0; c < frame->header.channels; ++c) {
      s.values.channels[c].insert(s.values.channels[c].end(), buffer[c], buffer[c] + frame->header.blocksize);
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  };
  auto metadata = [](const FLAC__StreamDecoder*, const FLAC__StreamMetadata* m, void* client) {
    Source& s = *static_cast<Source*>(client);
    if (m->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    s.values.bits = m->data.stream_info.bits_per_sample;
    s.values.rate = m->data.stream_info.sample_rate;
  };
  auto error = [](const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {};
  FLAC__StreamDecoder* d = FLAC__stream_decoder_new();
  FLAC__stream_decoder_init_stream(d, read, nullptr, nullptr, nullptr, nullptr, write, metadata, error, &source);
  FLAC__stream_decoder_process_until_end_of_stream(d);
  FLAC__stream_decoder_delete(d);
  return source.values;
}
