/*
 * Turns sample blocks into overlapping frames and back by overlap-add. Process collects input
 * until a frame is full, windows and transforms it, passes the spectra to ProcessFrame and adds
 * the inverse transforms into an accumulator per output channel. FillPosition and OutputPosition
 * carry an unfinished hop into the next call; between calls OutputPosition equals FillPosition -
 * OverlapLength. Setup has to run first, and again after a size or count change, since Process
 * returns without writing when the storage does not match.
 */
#include "library/dsp/ZSpectralProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void Zero(ZAlignedArray<float>& a) {
  if (a.Count() > 0) std::memset(a.Items(), 0, size_t(a.Count()) * sizeof(float));
}

// Grows or shrinks to n values; values that come new are zero.
void Resize(ZAlignedArray<float>& a, int32_t n) { a.SetCount(n); }

// Slots past the last channel stay null when the stride exceeds the channel count, because Setup
// fills just the channels in use.
void ResizeTable(ZInlineArray<float*, 0>& t, int32_t n) {
  t.SetCount(n);
  for (float*& p : t) p = nullptr;
}

} // namespace

void ZSpectralProcessor::UpdateOverlap() {
  const int32_t n = FrameSize;
  // Capped at n - 1 so that the hop is at least one sample and Process advances; 32 samples at
  // 0.75 give an overlap of 24 and a hop of 8.
  OverlapLength = std::max(0, std::min(n - 1, int32_t(std::floor(Overlap * n))));
  OverlapRatio = double(OverlapLength) / n;
  HopRatio = 1.0 - Overlap;
}

void ZSpectralProcessor::Setup() {
  const int32_t n = FrameSize;
  if (n != 0) {
    const int32_t previous = OverlapLength;
    UpdateOverlap();
    if (n != Window.Size) {
      Window.Update(n, 2, true);
      Reset();
    } else if (OverlapLength != previous) {
      Reset();
    }
    FFT.SetSize(n);
  }
  if (InputCount == 1 && OutputCount == 1) ChannelStride = ChannelCount;
  if (ChannelStride < ChannelCount) ChannelStride = ChannelCount;
  const int32_t channels = std::max(0, ChannelCount), stride = std::max(0, ChannelStride);
  const int32_t inputs = std::max(0, InputCount), outputs = std::max(0, OutputCount);
  ResizeTable(InputFrames, inputs * stride);
  ResizeTable(InputSpectra, inputs * stride);
  ResizeTable(Outputs, stride * outputs);
  ResizeTable(OutputSpectra, stride * outputs);
  Resize(InputFrameStorage, channels * inputs * n);
  Resize(InputSpectraStorage, channels * inputs * n);
  Resize(OutputStorage, 2 * channels * outputs * n);
  Resize(OutputSpectraStorage, channels * outputs * n);
  // Pointers are taken after the resizes, which may move the storage. Tables step by stride while
  // storage is packed: with one channel and a stride of 2, input 1 is table slot 2 but storage
  // frame 1.
  for (int32_t i = 0; i < inputs; ++i) {
    for (int32_t j = 0; j < channels; ++j) {
      InputFrames[i * stride + j] = InputFrameStorage.Items() + (i * channels + j) * n;
      InputSpectra[i * stride + j] = InputSpectraStorage.Items() + (i * channels + j) * n;
    }
  }
  for (int32_t i = 0; i < outputs; ++i) {
    for (int32_t j = 0; j < channels; ++j) {
      Outputs[i * stride + j] = OutputStorage.Items() + (i * channels + j) * 2 * n;
      OutputSpectra[i * stride + j] = OutputSpectraStorage.Items() + (i * channels + j) * n;
    }
  }
}

void ZSpectralProcessor::Reset() {
  if (FrameSize == 0) return;
  UpdateOverlap();
  // Counts the first OverlapLength samples as silence already received, so the first frame runs
  // after one hop of input.
  FillPosition = OverlapLength;
  OutputPosition = 0;
  Zero(InputFrameStorage);
  Zero(OutputStorage);
}

bool ZSpectralProcessor::Ready() const {
  const int32_t n = FrameSize;
  const int64_t channels = int64_t(ChannelCount) * n;
  return n >= 2 && FFT.Size == n && Window.Size == n && ChannelCount >= 0 && ChannelStride >= ChannelCount &&
         InputFrameStorage.Count() == channels * InputCount && OutputStorage.Count() == 2 * channels * OutputCount &&
         InputFrames.Count() == InputCount * ChannelStride && Outputs.Count() == OutputCount * ChannelStride;
}

void ZSpectralProcessor::Process(const float* const* inputs, float* const* outputs, int32_t count) {
  // Set-up sized everything; counts or sizes changed without it process nothing.
  if (count <= 0 || !Ready()) return;
  const int32_t n = FrameSize, d = OverlapLength, h = n - d;
  const int32_t stride = ChannelStride, channels = ChannelCount;
  FFT.NormalizeInverse = 0;
  // One factor offsets the gain of the overlapping windows: their sum, or the sum of squares when
  // the window is applied again after the inverse transform.
  FFT.Scale = float(HopRatio / double(SynthesisWindow ? Window.SumOfSquares : Window.Sum));
  const float scale = FFT.Scale;
  const bool scaled = std::fabs(double(scale) - 1.0) >= 1e-10;
  const float* window = Window.Data.Items();

  int32_t in = 0, out = 0, remaining = count;
  while (remaining > 0) {
    const int32_t m = std::min(remaining, n - FillPosition);
    for (int32_t i = 0; i < InputCount; ++i) {
      for (int32_t j = 0; j < channels; ++j) {
        std::memcpy(InputFrames[i * stride + j] + FillPosition, inputs[i * stride + j] + in, size_t(m) * sizeof(float));
      }
    }
    FillPosition += m;
    in += m;
    remaining -= m;
    if (FillPosition < n) break;

    for (int32_t i = 0; i < InputCount; ++i) {
      for (int32_t j = 0; j < channels; ++j) {
        const float* frame = InputFrames[i * stride + j];
        float* spectrum = InputSpectra[i * stride + j];
        for (int32_t t = 0; t < n; ++t) spectrum[t] = frame[t] * window[t];
        FFT.Forward(spectrum);
      }
    }
    ProcessFrame(InputSpectra.Items(), OutputSpectra.Items(), n);

    // A frame can release more output than the input consumed so far: with 4 samples of a hop of 8
    // pending, 4 new ones release 8. Outputs must therefore not share memory with inputs.
    const int32_t k = std::min(h, count - out);
    if (outputs) {
      for (int32_t i = 0; i < OutputCount; ++i) {
        for (int32_t j = 0; j < channels; ++j) {
          float* buffer = Outputs[i * stride + j];
          float* spectrum = OutputSpectra[i * stride + j];
          FFT.Inverse(spectrum);
          if (scaled) {
            for (int32_t t = 0; t < n; ++t) spectrum[t] *= scale;
          }
          if (SynthesisWindow) {
            for (int32_t t = 0; t < n; ++t) spectrum[t] *= window[t];
          }
          // Adding at h makes the first 2h samples final, so a whole hop can be read from an
          // OutputPosition below h. The frame ends at h + n, within the 2n buffer.
          for (int32_t t = 0; t < n; ++t) buffer[h + t] += spectrum[t];
          std::memcpy(outputs[i * stride + j] + out, buffer + OutputPosition, size_t(k) * sizeof(float));
          std::memmove(buffer, buffer + h, size_t(n + d) * sizeof(float));
          std::memset(buffer + n + d, 0, size_t(h) * sizeof(float));
        }
      }
    }
    for (int32_t i = 0; i < InputCount; ++i) {
      for (int32_t j = 0; j < channels; ++j) {
        float* frame = InputFrames[i * stride + j];
        std::memmove(frame, frame + h, size_t(d) * sizeof(float));
      }
    }
    // The shift moved the unread samples down by h: at a hop of 8, position 7 and k = 1 lead to
    // position 0.
    OutputPosition += k - h;
    FillPosition = d;
    out += k;
  }
  // The input ended inside a hop, so the remainder comes from samples already final at the front
  // of the accumulator.
  const int32_t owed = count - out;
  if (owed > 0) {
    if (outputs) {
      for (int32_t i = 0; i < OutputCount; ++i) {
        for (int32_t j = 0; j < channels; ++j) {
          std::memcpy(outputs[i * stride + j] + out, Outputs[i * stride + j] + OutputPosition, size_t(owed) * sizeof(float));
        }
      }
    }
    OutputPosition += owed;
  }
}
