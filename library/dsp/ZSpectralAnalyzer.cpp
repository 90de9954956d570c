/*
 * Collects samples in Input until a frame is full, runs the three hooks on it, then carries its
 * last OverlapLength samples into the next frame. Setup must follow a change of FrameSize, as
 * Process returns at once when the window, FFT or buffers do not fit it.
 */
#include "library/dsp/ZSpectralAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void ZSpectralAnalyzer::Setup() {
  const int32_t n = FrameSize;
  if (FillPosition > n) FillPosition = n;
  Window.Update(n, 2, false);
  // At most n - 1, so each frame takes in new samples; a full overlap would keep Process looping
  // without consuming any. 2048 at 0.875 keeps 1792, a hop of 256.
  OverlapLength = std::max(0, std::min(n - 1, int32_t(std::floor(Overlap * n))));
  OverlapRatio = n > 0 ? double(OverlapLength) / n : 0.0;
  HopRatio = 1.0 - Overlap;
  if (Input.Count() < n) Input.SetCount(n);
  if (Output.Count() < n) Output.SetCount(n);
  if (n > 0) FFT.SetSize(n);
}

void ZSpectralAnalyzer::Reset() {
  if (FrameSize == 0) return;
  FillPosition = 0;
  if (Input.Count() > 0) std::memset(Input.Items(), 0, size_t(Input.Count()) * sizeof(float));
  if (Output.Count() > 0) std::memset(Output.Items(), 0, size_t(Output.Count()) * sizeof(float));
}

void ZSpectralAnalyzer::Process(const float* samples, int32_t count) {
  const int32_t n = FrameSize;
  // Set-up sized everything; a frame size changed without it processes nothing.
  if (n < 2 || FFT.Size != n || Window.Size != n || Input.Count() < n || Output.Count() < n) return;
  float* input = Input.Items();
  float* output = Output.Items();
  const float* window = Window.Data.Items();
  while (count > 0) {
    const int32_t m = std::min(count, n - FillPosition);
    std::memcpy(input + FillPosition, samples, size_t(m) * sizeof(float));
    FillPosition += m;
    samples += m;
    count -= m;
    if (FillPosition < n) break;
    ProcessFrame(n, input);
    // Windowed into Output, since Input must stay raw for the overlap.
    for (int32_t i = 0; i < n; ++i) output[i] = input[i] * window[i];
    ProcessWindowedFrame(n, output);
    FFT.Forward(output);
    ProcessSpectrum(n, output);
    std::memmove(input, input + n - OverlapLength, size_t(OverlapLength) * sizeof(float));
    FillPosition = OverlapLength;
  }
}
