#include "plugin/multiband/ZFIRCrossover.h"

#include "library/dsp/ZCrossoverFilter.h"
#include "library/dsp/ZCrossoverState.h"
#include "library/kernels/ZVectorSpectrum.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The transform size ZFIRFilter::UpdateSpectrum chooses for a kernel of `length` taps.
int32_t TransformSizeFor(int32_t length) {
  const int32_t twice = 2 * length - 2;
  if (twice < 3) return twice < 0 ? 0 : twice;
  int32_t n = 4;
  while (n < twice) n <<= 1;
  return n;
}

int32_t PowerOfTwoNotBelow(int32_t n) {
  int32_t p = 1;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

// Everything of a filter's design, the arrays by Assign (no allocation when the target
// already has the room).
void CopyDesign(ZFIRFilter& to, const ZFIRFilter& from) {
  to.Kernel.Assign(from.Kernel);
  to.AuxiliaryKernel.Assign(from.AuxiliaryKernel);
  to.ActiveLength = from.ActiveLength;
  to.Window.Data.Assign(from.Window.Data);
  to.Window.Type = from.Window.Type;
  to.Window.Size = from.Window.Size;
  to.Window.Sum = from.Window.Sum;
  to.Window.SumOfSquares = from.Window.SumOfSquares;
  to.Window.KaiserAttenuation = from.Window.KaiserAttenuation;
  to.Spectrum.Assign(from.Spectrum);
  to.FFTSize = from.FFTSize;
  if (from.FFT.Size >= 2) to.FFT.SetSize(from.FFT.Size);
  to.FFT.NormalizeInverse = from.FFT.NormalizeInverse;
  to.FFT.Scale = from.FFT.Scale;
}

} // namespace

ZFIRCrossover::ZFIRCrossover() {
  Transform.NormalizeInverse = 1;
  Transform.Scale = 1.0f;
}

int32_t ZFIRCrossover::GetLatency() const {
  if (BandCount < 2 || Filters.Count() < 1) return 0;
  const ZFIRFilter& first = *Filters[0];
  return (first.Kernel.Count() + first.FFTSize) / 2;
}

void ZFIRCrossover::SetupFromAnalog(int32_t n, ZCrossoverFilter& crossover, int32_t b) {
  BandCount = n;
  if (n < 2) return;
  const int32_t M = b < 3 ? std::max(b, 0) : PowerOfTwoNotBelow(b);
  Filters.SetCount(n, true);
  for (int32_t i = 0; i < n; ++i) {
    Filters[i]->SetLength(M);
    Filters[i]->FFTSize = TransformSizeFor(M);
  }
  const int32_t H = Filters[0]->FFTSize / 2;
  // Fresh memories for every band's impulse response; inline for up to six bands.
  ZCrossoverState scratch;
  for (int32_t i = 0; i < n; ++i) {
    ZFIRFilter& filter = *Filters[i];
    float* k = filter.Kernel.Items();
    std::fill(k, k + H, 0.0f);
    if (H > 0) k[0] = 1.0f;
    crossover.ProcessBandUncompensated(scratch, i, k, k, H);
    if (H >= 2) {
      // Keep the magnitude, drop the phase: a zero-phase response of the same shape.
      Transform.SetSize(H);
      Transform.Forward(k);
      if (H >= 4) {
        for (int32_t bin = 1; bin < H / 2; ++bin) {
          const float re = k[2 * bin], im = k[2 * bin + 1];
          const float squares = re * re + im * im;
          k[2 * bin] = float(std::sqrt(double(squares)));
          k[2 * bin + 1] = 0.0f;
        }
      }
      Transform.Inverse(k);
      if (std::fabs(double(Transform.Scale) - 1.0) >= 1e-10) {
        for (int32_t s = 0; s < H; ++s) k[s] *= Transform.Scale;
      }
      // Centred on H / 2: causal and symmetric.
      SwapArrays(k, k + H / 2, H / 2);  // the swap kernel: values moved only
    }
    filter.UpdateSpectrum();
  }
}

void ZFIRCrossover::SetupLinearPhase(int32_t n, double rate, const double* f, int32_t L, bool hybrid) {
  BandCount = n;
  if (n < 2) return;
  const int32_t half = L / 2, quarter = L / 4;
  Filters.SetCount(n, true);
  const double roundedRate = double(float(rate));
  for (int32_t j = 0; j + 1 < n; ++j) {
    Filters[j]->DesignLowPass(double(float(f[j])), roundedRate, half, hybrid ? f[j] : -1.0, true);
  }
  // The top band: the complement of the top split's low-pass.
  CopyDesign(*Filters[n - 1], *Filters[n - 2]);
  Filters[n - 1]->MakeHighPass();
  // Band-passes, downwards: filter j still needs the plain low-pass of j - 1.
  for (int32_t j = n - 2; j >= 1; --j) {
    ZFIRFilter& filter = *Filters[j];
    filter.SetLength(L);
    filter.UpdateSpectrum();
    filter.MultiplyByComplement(*Filters[j - 1]);
  }
  // The outer bands hold one filter each: move their centre from L / 4 to L / 2, so
  // that every band has the same delay.
  for (ZFIRFilter* filter : {Filters[n - 1], Filters[0]}) {
    filter->SetLength(L);
    float* k = filter->Kernel.Items();
    if (half > 0 && quarter > 0) {
      std::memmove(k + quarter, k, size_t(half) * sizeof(float));
      std::fill(k, k + quarter, 0.0f);
    }
    filter->UpdateSpectrum();
  }
}
