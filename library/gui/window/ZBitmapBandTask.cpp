/*
 * Draws one stretch of a spectrogram's time axis into a shared bitmap. Execute wraps Run, which
 * sizes the buffers, turns the renderer's range into limits and walks the time pixels. For each
 * one Analyse leaves 1024 normalised levels in levels_, and Run interpolates between them and
 * colours the pixels across. The source, target and band must be set beforehand, and since the
 * buffers belong to the task, one task must not run twice at the same time.
 */
#include "library/gui/window/ZBitmapBandTask.h"

#include "library/core/string/ZException.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/window/ZSpectrogramRenderer.h"
#include "library/io/audio/ZSampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The palette colour for a normalised level: five stops, mixed per byte between the two
// around the level.
uint32_t PaletteColor(const uint32_t* palette, float value) {
  float c = value * 5.0f;
  c = c > 0.0f ? c : 0.0f;  // NaN too
  c = std::min(4.0f, c);
  // Capped at 3 so that palette[i + 1] stays within the five stops; c = 4 gives i = 3 and w = 255,
  // the last stop.
  int32_t i = std::min(3, int32_t(c));
  int32_t w = int32_t(std::lround((c - float(i)) * 255.0f));
  // Exact stops are returned unmixed, since the shift by 8 below would turn a byte of 255 into
  // 254.
  if (w == 0) return palette[i];
  if (w == 255) return palette[i + 1];
  uint32_t lo = palette[i], hi = palette[i + 1], out = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    uint32_t a = (lo >> shift) & 0xFF, b = (hi >> shift) & 0xFF;
    out |= (((b * uint32_t(w) + a * uint32_t(255 - w)) >> 8) & 0xFF) << shift;
  }
  return out;
}

} // namespace

// Relies on Run having set up the window, FFT, map, buffers and limits for this same size.
void ZBitmapBandTask::Analyse(int32_t centre, int32_t size) {
  float* work = work_.Items();
  // Positions before the first or after the last sample stay zero. With size 1024 and centre 100,
  // from is -412, so sample 0 lands in work[412].
  std::memset(work, 0, sizeof(float) * size_t(size));
  const int32_t frames = source->GetLength();
  const float* samples = source->GetChannel(0);
  const int64_t from = int64_t(centre) - size / 2;
  const int64_t lo = std::max<int64_t>(from, 0), hi = std::min<int64_t>(from + size, frames);
  for (int64_t i = lo; i < hi; ++i) work[i - from] = samples[i];
  const float* w = window_.Data.Items();
  for (int32_t i = 0; i < size; ++i) work[i] *= w[i];
  fft_.Forward(work);
  // Magnitudes scaled so that a full-scale sine reads 1 through a rectangular window.
  float* m = magnitudes_.Items();
  const int32_t half = size / 2;
  const float scale = 2.0f / float(size);
  // The scale of 2 / size counts a frequency together with its mirror image; the constant part has
  // no mirror, hence the extra half.
  m[0] = std::fabs(work[0]) * 0.5f * scale;
  for (int32_t k = 1; k < half; ++k) m[k] = std::hypot(work[2 * k], work[2 * k + 1]) * scale;
  // Undoes the level lost to the window: a Sum of half the Size gives a correction of 2.
  const double gain = window_.Size > 0 ? double(window_.Sum) / window_.Size : 1.0;
  const double correction = gain > 0.0 ? 1.0 / gain : 1.0;
  if (std::fabs(correction - 1.0) >= 1e-10)
    for (int32_t k = 0; k < half; ++k) m[k] = float(m[k] * correction);
  float* v = levels_.Items();
  map_.Map(m, v, 0, false);
  const double span = ceilingLevel_ - floorLevel_;
  for (int32_t i = 0; i < kPoints; ++i) {
    double a = v[i];
    a = a > floorAmplitude_ ? a : floorAmplitude_;  // NaN reads as the floor
    a = std::min(a, ceilingAmplitude_);
    // Keeps the logarithm away from zero however low the floor is set.
    a = std::max(a, 1e-15);
    // The factor is 20 / ln 10, so an amplitude of 0.5 gives about -6.02 dB. With a floor of -90
    // and a ceiling of 0, -45 dB becomes 0.5.
    double db = std::log(a) * 8.685889;
    v[i] = float((db - floorLevel_) / span);
  }
}

// No exception leaves this method; whatever is not a ZException is reported with the memory
// message.
void ZBitmapBandTask::Execute() {
  failure_ = ZString();
  try {
    Run();
  } catch (const ZException& e) {
    failure_ = e.GetMessage();
  } catch (...) {
    failure_ = ZString("Out of memory.");
  }
}

void ZBitmapBandTask::Run() {
  const ZSpectrogramRenderer& r = *renderer_;
  const int32_t size = ZSpectrogramRenderer::FFTSizeFor(source->GetSampleRate());
  map_.Setup(size, kPoints, source->GetSampleRate(), 20.0, 20000.0);
  window_.Update(size, 2, false);
  fft_.SetSize(size);
  // Grows to a power of two and does not shrink: 4096 + 1024 asks for 8192.
  if (work_.Count() < size + kPoints) {
    int32_t capacity = 1;
    while (capacity < size + kPoints) capacity <<= 1;
    work_.SetCount(capacity);
  }
  magnitudes_.SetCount(size / 2);
  levels_.SetCount(kPoints);
  floorLevel_ = r.floorLevel;
  // At least 1 dB above the floor, so the division by the span in Analyse never meets zero.
  ceilingLevel_ = std::max(r.ceilingLevel, r.floorLevel + 1.0);
  floorAmplitude_ = std::exp(floorLevel_ * 0.11512925464970228);
  ceilingAmplitude_ = std::exp(ceilingLevel_ * 0.11512925464970228);

  ZBitmap& bitmap = *target;
  const int32_t extent = r.vertical ? bitmap.Height : bitmap.Width;
  const int32_t across = r.vertical ? bitmap.Width : bitmap.Height;
  const int64_t frames = source->GetLength();
  // The clamps need a source of at least one frame, as the upper bound must not lie below the
  // lower.
  const int64_t firstFrame = std::clamp<int64_t>(r.firstFrame, 0, frames - 1);
  const int64_t lastFrame = std::clamp<int64_t>(r.lastFrame, firstFrame, frames - 1);
  const float* v = levels_.Items();
  for (int32_t t = first; t < end; ++t) {
    // A one-pixel time axis shows the first frame.
    int64_t centre = firstFrame;
    // The first and last pixels fall exactly on the first and last frames: over 5 pixels and
    // frames 0 to 100, t = 1 reads frame 25.
    if (extent > 1) centre += int64_t(std::llround(double(t) * double(lastFrame - firstFrame) / double(extent - 1)));
    Analyse(int32_t(centre), size);
    for (int32_t f = 0; f < across; ++f) {
      double position = 1024.0 * r.lowPosition + 1024.0 * (r.highPosition - r.lowPosition) * f / across;
      position = position > 0.0 ? position : 0.0;
      position = std::min(position, 1023.0);
      int32_t i = int32_t(position);
      // The last point has no right neighbour and is taken as it is.
      float value = i < kPoints - 1 ? v[i] + (v[i + 1] - v[i]) * float(position - i) : v[i];
      uint32_t colour = PaletteColor(r.palette, value);
      // A vertical image puts time 0 in row Height - 1 and frequency along x; otherwise time runs
      // along x and the lowest frequency sits in row Height - 1.
      if (r.vertical)
        *bitmap.PixelAt(f, bitmap.Height - 1 - t) = colour;
      else
        *bitmap.PixelAt(t, bitmap.Height - 1 - f) = colour;
    }
  }
}
