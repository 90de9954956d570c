/*
 * Plays a signal through a plug-in and measures what comes out. The input, generated or read from
 * a file, fixes the rate and length; the plug-in gets its parameters, is prepared and is fed block
 * by block into buffers of the same length. Latency, peaks and non-finite samples are collected,
 * the output is written as a WAV file, and an optional second pass with a lone impulse looks for
 * an echo. The summary is made from the result alone.
 */
#include "tools/devhost/ZDevHostRender.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZString.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/platform/ZPlatformText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string Utf8Of(const ZString& text) {
  std::u16string units;
  units.reserve(size_t(text.GetLength()));
  for (int32_t i = 0; i < text.GetLength(); ++i) units.push_back(text.At(i));
  return ZPlatformUtf16ToUtf8(units);
}

void LoadInput(const std::string& path, double& rate, std::vector<float>& left, std::vector<float>& right) {
  ZSampleBuffer buffer;
  try {
    buffer.LoadFromFile(ZString(ZPlatformUtf8ToUtf16(path).c_str()));
  } catch (const ZException& e) {
    throw ZDevHostError("cannot read " + path + ": " + Utf8Of(e.GetMessage()));
  }
  float* const* channels = buffer.GetChannels();
  if (!channels || buffer.GetChannelCount() < 1 || buffer.GetLength() < 1)
    throw ZDevHostError(path + " holds no audio");
  rate = buffer.GetSampleRate();
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(rate >= 1000 && rate <= 768000)) throw ZDevHostError(path + ": unusable sample rate");
  const float* l = channels[0];
  // A mono file plays on both sides; channels beyond the second are ignored.
  const float* r = channels[buffer.GetChannelCount() > 1 ? 1 : 0];
  left.assign(l, l + buffer.GetLength());
  right.assign(r, r + buffer.GetLength());
}

// Writes the bytes as they lie in memory, which gives the little-endian fields WAV needs on a
// little-endian machine. Callers name T outright because it sets the field's width.
template <class T>
void Put(std::ofstream& out, T value) {
  out.write(reinterpret_cast<const char*>(&value), sizeof(value));
}

} // namespace

double ZDevHostDecibels(double peak) {
  return peak > 0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

void ZDevHostTestSignal(double rate, int64_t frames, std::vector<float>& left, std::vector<float>& right) {
  left.assign(size_t(frames), 0.f);
  right.assign(size_t(frames), 0.f);
  if (frames <= 0) return;
  const double fade = 0.005 * rate;
  for (int64_t i = 0; i < frames; ++i) {
    double t = double(i) / rate;
    double inSecond = t - std::floor(t);
    // Each half second holds one burst in its latter half. At t = 1.8, inSecond is 0.8, start is
    // 0.75 and from is 0.05 s, or 2400 samples at 48 kHz.
    double start = inSecond < 0.5 ? 0.25 : 0.75;
    double from = (inSecond - start) * rate; // samples into the burst
    if (from < 0 || from >= 0.25 * rate) continue;
    // The smallest of full level, rise and fall. At 48 kHz the fade is 240 samples, so 120 samples
    // after the start or before the end the envelope is 0.5.
    double envelope = std::min({1.0, from / fade, (0.25 * rate - from) / fade});
    left[size_t(i)] = float(0.5 * envelope * std::sin(2 * kPi * 220.0 * t));
    right[size_t(i)] = float(0.5 * envelope * std::sin(2 * kPi * 330.0 * t));
  }
  // Frame 0 lies ahead of the first burst, so the impulse replaces only silence.
  left[0] = right[0] = 0.5f;
}

void ZDevHostWriteWAV(const std::string& path, double rate, const std::vector<float>& left,
                      const std::vector<float>& right) {
  const uint64_t frames = std::min(left.size(), right.size());
  const uint64_t dataBytes = frames * 8;
  // The headers take 58 bytes in all, and the sizes in the file are 32-bit, so longer data could
  // not be described.
  if (dataBytes > 0xFFFFFFFFull - 58) throw ZDevHostError("too long for a WAV file: " + path);
  // Written beside the target and renamed over it, so a failure keeps an older file.
  std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw ZDevHostError("cannot write " + path);
    const uint32_t sampleRate = uint32_t(std::lround(rate));
    out.write("RIFF", 4);
    // Counts what follows this field: "WAVE" 4, format chunk 8 + 18, fact chunk 12, data header 8,
    // then the samples.
    Put<uint32_t>(out, uint32_t(4 + 26 + 12 + 8 + dataBytes));
    out.write("WAVEfmt ", 8);
    Put<uint32_t>(out, 18);
    Put<uint16_t>(out, 3); // IEEE float
    Put<uint16_t>(out, 2);
    Put<uint32_t>(out, sampleRate);
    // Bytes a second: two channels of 4 bytes make 8 a frame, so 48000 Hz gives 384000.
    Put<uint32_t>(out, sampleRate * 8);
    Put<uint16_t>(out, 8);
    Put<uint16_t>(out, 32);
    Put<uint16_t>(out, 0);
    out.write("fact", 4);
    Put<uint32_t>(out, 4);
    Put<uint32_t>(out, uint32_t(frames));
    out.write("data", 4);
    Put<uint32_t>(out, uint32_t(dataBytes));
    std::vector<float> interleaved(size_t(frames) * 2);
    for (uint64_t i = 0; i < frames; ++i) {
      interleaved[size_t(2 * i)] = left[size_t(i)];
      interleaved[size_t(2 * i + 1)] = right[size_t(i)];
    }
    out.write(reinterpret_cast<const char*>(interleaved.data()), std::streamsize(dataBytes));
    // Closed before the check, since buffered data may fail to reach the disk only at this point.
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      throw ZDevHostError("cannot write " + path);
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw ZDevHostError("cannot write " + path);
  }
}

// Searches in two steps: first for the end of the direct sound, marked by an unbroken quiet
// stretch, then for the first frame that is no longer quiet. The outputs are set only when it
// returns true.
bool ZDevHostFindEcho(double rate, int64_t at, double amplitude, const std::vector<float>& left,
                      const std::vector<float>& right, double& seconds, double& decibels) {
  const int64_t frames = int64_t(std::min(left.size(), right.size()));
  const double quiet = amplitude * 1e-5;
  // 480 frames at 48 kHz, and at least one at very low rates.
  const int64_t gap = std::max<int64_t>(1, std::llround(0.01 * rate));
  auto level = [&](int64_t i) { return std::max(std::fabs(double(left[size_t(i)])), std::fabs(double(right[size_t(i)]))); };
  int64_t i = std::max<int64_t>(at, 0) + 1;
  // One louder frame sets the run back to 0, so zero crossings within a decaying sound do not pass
  // for its end.
  for (int64_t run = 0; i < frames && run < gap; ++i) run = level(i) < quiet ? run + 1 : 0;
  for (; i < frames && level(i) < quiet; ++i) {
  }
  if (i >= frames) return false;
  double peak = 0;
  for (int64_t k = i; k < frames && k < i + 4096; ++k) peak = std::max(peak, level(k));
  // Measured from the direct sound, not from the buffer's start: with i - at = 24000 at 48 kHz it
  // is 0.5 s. A peak of 0.25 from an impulse of 0.5 gives about -6 dB.
  seconds = double(i - at) / rate;
  decibels = ZDevHostDecibels(peak / amplitude);
  return true;
}

namespace {

// The impulse probe of ZDevHostOptions::echo, through an instance of its own.
void ProbeEcho(const ZDevHostOptions& options, double rate, ZDevHostResult& result) {
  std::unique_ptr<ZDevHostPlugin> plugin = ZDevHostPlugin::Load(options.plugin, options.format);
  // The results can be dropped because ZDevHostRender has already thrown for a parameter that was
  // not accepted.
  for (const auto& [name, value] : options.parameters) plugin->SetParameter(name, value);
  plugin->Prepare(rate, options.blockSize);
  // Probes for at least 2 seconds, even when a shorter render was asked for.
  const int64_t frames = int64_t(std::llround(std::max(options.seconds, 2.0) * rate));
  const double amplitude = 0.5;
  std::vector<float> left(size_t(frames), 0.0f), right(size_t(frames), 0.0f);
  left[0] = right[0] = float(amplitude);
  std::vector<float> outLeft(left.size()), outRight(right.size());
  ZDevHostTransport transport;
  transport.sampleRate = rate;
  for (int64_t at = 0; at < frames; at += options.blockSize) {
    const int32_t n = int32_t(std::min<int64_t>(options.blockSize, frames - at));
    const float* in[2] = {left.data() + at, right.data() + at};
    float* out[2] = {outLeft.data() + at, outRight.data() + at};
    transport.samplePosition = at;
    plugin->Process(in, out, n, transport);
  }
  result.echoProbed = true;
  // The impulse goes in at frame 0, so the direct sound is expected at the reported latency. A
  // negative time is what the summary shows as "no echo".
  if (!ZDevHostFindEcho(rate, plugin->Latency(), amplitude, outLeft, outRight, result.echoSeconds, result.echoDecibels))
    result.echoSeconds = -1;
}

} // namespace

ZDevHostResult ZDevHostRender(const ZDevHostOptions& options) {
  if (options.blockSize < 1 || options.blockSize > 65536) throw ZDevHostError("block size out of range");
  double rate = options.sampleRate;
  std::vector<float> left, right;
  if (options.input.empty()) {
    if (!(options.seconds > 0 && options.seconds <= 3600)) throw ZDevHostError("length out of range");
    ZDevHostTestSignal(rate, int64_t(std::llround(options.seconds * rate)), left, right);
  } else {
    // Replaces rate with the file's own, so options.sampleRate counts only for the test signal.
    LoadInput(options.input, rate, left, right);
  }

  std::unique_ptr<ZDevHostPlugin> plugin = ZDevHostPlugin::Load(options.plugin, options.format);
  for (const auto& [name, value] : options.parameters)
    if (!plugin->SetParameter(name, value)) throw ZDevHostError(plugin->Name() + " has no parameter " + name);
  plugin->Prepare(rate, options.blockSize);

  ZDevHostResult result;
  result.format = plugin->Format();
  result.name = plugin->Name();
  result.sampleRate = rate;
  result.frames = int64_t(left.size());
  result.output = options.output;

  std::vector<float> outLeft(left.size()), outRight(right.size());
  ZDevHostTransport transport;
  transport.sampleRate = rate;
  for (int64_t at = 0; at < result.frames; at += options.blockSize) {
    // The last block may be short: 96000 frames in blocks of 512 make 188 calls, the last with 256
    // frames.
    int32_t n = int32_t(std::min<int64_t>(options.blockSize, result.frames - at));
    const float* in[2] = {left.data() + at, right.data() + at};
    float* out[2] = {outLeft.data() + at, outRight.data() + at};
    transport.samplePosition = at;
    plugin->Process(in, out, n, transport);
    ++result.blocks;
  }
  result.latency = plugin->Latency();
  // Released once its latency has been read, so this instance is gone before ProbeEcho loads
  // another.
  plugin.reset();

  double inPeak = 0, outPeak = 0;
  for (size_t i = 0; i < left.size(); ++i) inPeak = std::max({inPeak, double(std::fabs(left[i])), double(std::fabs(right[i]))});
  for (const std::vector<float>* channel : {&outLeft, &outRight}) {
    for (float v : *channel) {
      // Kept out of the peak, which would otherwise stop being a usable number. Counting is by
      // sample, so a frame bad on both channels adds 2.
      if (!std::isfinite(v))
        ++result.nonFinite;
      else
        outPeak = std::max(outPeak, double(std::fabs(v)));
    }
  }
  result.inputPeak = ZDevHostDecibels(inPeak);
  result.outputPeak = ZDevHostDecibels(outPeak);
  ZDevHostWriteWAV(options.output, rate, outLeft, outRight);
  if (options.echo) ProbeEcho(options, rate, result);
  return result;
}

std::string ZDevHostSummary(const ZDevHostResult& r) {
  auto db = [](double v) {
    if (!std::isfinite(v)) return std::string("-inf");
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", v);
    return std::string(text);
  };
  char line[512];
  // snprintf cuts the line at the buffer's size. The echo and the output path are appended to the
  // string afterwards, so a long path is kept whole.
  std::snprintf(line, sizeof(line), "%s \"%s\": %.0f Hz, %lld blocks, latency %d, input peak %s dBFS, output peak %s dBFS, %lld non-finite",
                r.format.c_str(), r.name.c_str(), r.sampleRate, static_cast<long long>(r.blocks), r.latency,
                db(r.inputPeak).c_str(), db(r.outputPeak).c_str(), static_cast<long long>(r.nonFinite));
  std::string text = line;
  if (r.echoProbed) {
    char echo[96];
    if (r.echoSeconds < 0) std::snprintf(echo, sizeof(echo), ", no echo");
    else std::snprintf(echo, sizeof(echo), ", first echo %.3f s, %.1f dB", r.echoSeconds, r.echoDecibels);
    text += echo;
  }
  text += " -> ";
  return text + r.output;
}
