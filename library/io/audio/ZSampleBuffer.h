// ZSampleBuffer.h
//
// Multichannel audio in memory: channels of equal length, each its own 32-byte-aligned
// block of float samples, with the format the audio came in (rate, bit depth, float
// source) and, after a WAV load, the file's extra chunks. Every channel carries zero guard
// samples, one before sample 0 and three after the last, so interpolating readers may
// look one sample before and two past the data.
//
//   ZSampleBuffer b;
//   b.LoadFromFile("/home/u/Kick.wav");        // reader chosen by extension
//   b.Resample(b.GetLength() / 2, true, false);
//   float first = b.GetChannel(0)[0];
//
// Not locked: one thread uses a buffer at a time (the reference count alone is atomic).
// Sizing, loading and resampling allocate and throw ZException; none of them is for the
// audio thread. Readers check every length taken from a file against the bytes the
// stream still holds before allocating for it.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"

#include <atomic>
#include <cstdint>

class ZStream;
class ZWAVChunkList;

class ZSampleBuffer {
public:
  // Empty: no channels, length 0, 48000 Hz, 32 bits, float source, reference count 1.
  ZSampleBuffer();
  ~ZSampleBuffer();
  ZSampleBuffer(const ZSampleBuffer&) = delete;
  ZSampleBuffer& operator=(const ZSampleBuffer&) = delete;

  // The shared-owner counter; the buffer never deletes itself. Both return the new count.
  int32_t AddReference() { return references_.fetch_add(1) + 1; }
  int32_t ReleaseReference() { return references_.fetch_sub(1) - 1; }

  int32_t GetChannelCount() const { return channelCount_; }
  // Frames in use; channel storage may be read only while it is positive.
  int32_t GetLength() const { return length_; }
  int32_t GetCapacity() const { return capacity_; }
  // Sample 0 of channel i (0 <= i < channel count, length > 0); samples -1 and length to
  // length + 2 are guards (zero in owned storage).
  float* GetChannel(int32_t i) const { return samples_[i]; }
  float* const* GetChannels() const { return samples_.Items(); }
  double GetSampleRate() const { return sampleRate_; }
  void SetSampleRate(double rate) { sampleRate_ = rate; }
  int32_t GetBitsPerSample() const { return bitsPerSample_; }
  void SetBitsPerSample(int32_t bits) { bitsPerSample_ = bits; }
  bool IsFloatSource() const { return floatSource_; }
  void SetFloatSource(bool on) { floatSource_ = on; }
  // The scale factor of the last ZAF file read; 0 before.
  float GetScale() const { return scale_; }
  bool IsBorrowed() const { return borrowed_; }
  const ZString& GetName() const { return name_; }
  void SetName(const ZString& name) { name_ = name; }
  // Extra chunks of the last WAV file loaded from disk; null otherwise.
  ZWAVChunkList* GetChunkList() const { return chunks_; }

  // Frees the samples (never borrowed ones) and the chunk list; length 0. The format
  // (channel count, rate, bits, float source, scale) and the name stay.
  void Clear();
  // Sizes to `channels` x `length` frames (negative values count as 0); keeps everything
  // only when both are unchanged, else the new samples are not cleared. Throws
  // "Out of memory." when a channel block cannot be had.
  void SetSize(int32_t channels, int32_t length);
  // SetSize with a rate; rates closer than 1e-10 count as equal. With zero set every
  // sample is 0 afterwards, also when nothing was reallocated.
  void SetFormat(int32_t channels, double rate, int32_t length, bool zero);
  // Changes the length keeping the samples; with zero set the new samples are 0.
  // A length of 0 or less clears the buffer.
  void Resize(int32_t length, bool zero);
  // Borrows the caller's channel arrays (sample 0 at arrays[i] + offset); writes no
  // guards and never frees them.
  void AttachChannels(float* const* arrays, int32_t count, int32_t length, int32_t offset);
  // Borrows another buffer's channels from sample `offset` on, at most `maximum` frames.
  void AttachView(const ZSampleBuffer& source, int32_t maximum, int32_t offset);
  // Forgets the channel storage without freeing it; length 0.
  void Detach();

  // Loads a file, the reader chosen by extension ("wav", "aif*", "zaf", "flac", "mp3");
  // other names try WAV, AIFF, ZAF and FLAC in turn (and MPEG for "mpg"/"mpeg"), failing
  // with "Unknown audio format {0}." or, when a trial reads no frames, "Empty audio file.".
  // The name becomes the path.
  void LoadFromFile(const ZString& path);
  // Samples by ReadWAV, then the file's extra chunks (failures there are dropped).
  void LoadWAVFile(const ZString& path);
  void LoadAIFFFile(const ZString& path);
  void LoadZAFFile(const ZString& path);
  void LoadFLACFile(const ZString& path, int32_t maximumFrames);
  void LoadMPEGFile(const ZString& path);

  // RIFF WAVE: integer PCM (8, 16, 24, 32, 64 bits), extensible, IEEE float (32, 64).
  void ReadWAV(ZStream& stream);
  // AIFF and AIFC (big-endian, "sowt" little-endian, "fl32"/"fl64" float).
  void ReadAIFF(ZStream& stream);
  // The framework's own format: a 60-byte header and 32-bit integers channel by channel.
  void ReadZAF(ZStream& stream);
  // FLAC by libFLAC; stops after `maximumFrames` frames, keeping those.
  void ReadFLAC(ZStream& stream, int32_t maximumFrames);
  // The whole buffer as one FLAC stream: 24-bit when the bit depth is 24 or more, else
  // 16-bit; values beyond the integer range are saturated.
  void WriteFLAC(ZStream& stream);
  // MPEG audio layers I to III by libmad; damaged frames are skipped.
  void ReadMPEG(ZStream& stream);

  // Converts interleaved little-endian sample bytes into the channels: `bits` 8
  // (unsigned), 16, 24, 32, 64 (integer or, with isFloat, IEEE), `channels` values kept
  // per frame, then `skip` values dropped. A trailing partial frame is ignored. With
  // frameOffset <= 0 the buffer is sized to the frames; above 0 they are stored from that
  // frame on and must fit. Throws "Invalid source bitrate." for other depths.
  void DecodePCM(const uint8_t* bytes, int32_t byteCount, int32_t bits, int32_t channels, bool isFloat, int32_t skip,
                 int32_t frameOffset);

  // Gives every channel `length` frames by band-limited interpolation: a 37-tap windowed
  // sinc with highQuality, else 4-point cubic. With scaleByRatio the samples are also
  // multiplied by old length / new length. The chunk list and the name are dropped.
  void Resample(int32_t length, bool highQuality, bool scaleByRatio);
  // Fills `target` (already sized, same channel count) with this buffer read at
  // start + k * step by cubic interpolation, times gain; reads past the end give 0.
  void RenderInterpolated(ZSampleBuffer& target, double start, double step, float gain) const;

private:
  void FreeChannels();
  // Takes over another buffer's owned storage; the other is left empty.
  void TakeStorageOf(ZSampleBuffer& other);
  void WriteGuards(int32_t channel);
  void ResampleHighQuality(ZSampleBuffer& target, double ratio) const;

  std::atomic<int32_t> references_{1};
  ZInlineArray<float*, 2> samples_;
  ZInlineArray<float*, 2> blocks_;
  int32_t length_ = 0;
  double sampleRate_ = 48000.0;
  int32_t channelCount_ = 0;
  float scale_ = 0.0f;
  int32_t capacity_ = 0;
  ZWAVChunkList* chunks_ = nullptr;
  int32_t bitsPerSample_ = 32;
  bool borrowed_ = false;
  bool floatSource_ = true;
  ZString name_;
};
