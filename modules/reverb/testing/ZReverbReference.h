// ZReverbReference.h
//
// A plain scalar double-precision model of the reverb's block, for the tests and the
// benchmark: it takes the network a module's set-up computed (line lengths, shelf and
// distance filters, injection and feedback matrices, pan, phase increments) and computes
// everything else itself from the module's parameters: mix gains, early levels and
// coefficients, the slow modulation of matrix and all-passes, the modulation lines, the
// widening, the dry mix and the distance filter. No vector kernels, no shared loops: each
// stage is written out per sample from the description of the processing. Equaliser
// without bands, no saturation, no gate.
//
//   ZReverbReference ref(*rig);            // after the module's set-up, before its first block
//   ref.Process(inL, inR, outL, outR, n);  // what the module outputs for the same input
//
// Not synchronised; allocates only in its constructor.
#pragma once

#include "library/dsp/ZBiquadFilter.h"
#include "modules/reverb/ZReverb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class ZReverbReference {
public:
  explicit ZReverbReference(ZReverb& r) {
    ZReverb::ProcessingState& st = r.OwnState();
    rate_ = r.GetSampleRate();
    for (int32_t c = 0; c < 2; ++c) predelay_[c].assign(size_t(st.Predelay[c].Length), 0.0f);
    for (int32_t k = 0; k < 4; ++k) {
      early_[0][k].samples.assign(size_t(st.EarlyA[k].Length), 0.0);
      early_[1][k].samples.assign(size_t(st.EarlyB[k].Length), 0.0);
      late_[0][k].samples.assign(size_t(st.LateA[k].Length), 0.0);
      late_[1][k].samples.assign(size_t(st.LateB[k].Length), 0.0);
      for (int32_t f = 0; f < 4; ++f) shelves_[k][f] = st.LateFilters[k][f];
      for (int32_t j = 0; j < 4; ++j) injection_[k][j] = st.Injection[k][j];
      increments_[k] = st.Increments[k];
    }
    for (int32_t i = 0; i < 16; ++i) matrix_[i] = st.Matrix[i];
    earlyLow_ = st.EarlyLowShelf;
    earlyHigh_ = st.EarlyHighShelf;
    distance_ = st.Distance;
    pan_ = st.Pan;

    const double diffusion = r.Diffusion.GetProcessing();
    level_ = 1.0 - 0.3 * diffusion;
    coefficient_ = 0.4 * diffusion + 0.2;
    const double x = r.DryWet.GetProcessing(), el = r.EarlyLate.GetProcessing();
    const double h = 1.5 - std::fabs(x - 0.5);
    dry_ = (1.0 - x) * h;
    earlyGain_ = (1.0 - el) * x * h;
    lateGain_ = el * x * h;
    widening_ = r.Widening.GetProcessing();
    modulation_ = std::fabs(r.Modulation.GetProcessing());
    // Modulation lines: N, the power of two above ceil(20 m + 2) + 4.
    int32_t taps = int32_t(std::ceil(modulation_ * 20.0 + 2.0));
    if (taps < 2) taps = 1;
    int32_t n = 1;
    while (n <= taps + 4) n <<= 1;
    for (auto& line : modulationLines_) line.samples.assign(size_t(n), 0.0);
    Modulate();
  }

  void Process(const float* inL, const float* inR, float* outL, float* outR, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      if (modulation_ >= 1e-10 && counter_++ >= 63) {
        counter_ = 0;
        for (int32_t j = 0; j < 4; ++j) phases_[j] += increments_[j];
        Modulate();
      }
      double u[2] = {ReadWrite(0, inL[i]), ReadWrite(1, inR[i])};
      for (int32_t c = 0; c < 2; ++c) {
        u[c] = Biquad(earlyLow_, earlyState_[0][c], u[c]);
        u[c] = Biquad(earlyHigh_, earlyState_[1][c], u[c]);
        for (int32_t k = 3; k >= 0; --k) {
          Line& line = early_[c][k];
          const double d = line.samples[line.index];
          line.samples[line.index] = (d + u[c]) * coefficient_;
          line.index = (line.index + 1) % int32_t(line.samples.size());
          u[c] = d - u[c];
        }
        u[c] *= level_;
      }
      double lateOut[2] = {0.0, 0.0};
      if (lateGain_ - 1e-10 > 0.0) {
        double feed[2][4];
        for (int32_t k = 0; k < 4; ++k) {
          feed[0][k] = injection_[k][0] * u[0] + injection_[k][1] * u[1];
          feed[1][k] = injection_[k][2] * u[0] + injection_[k][3] * u[1];
        }
        for (int32_t k = 0; k < 4; ++k) {
          double y[2] = {late_[0][k].samples[late_[0][k].index], late_[1][k].samples[late_[1][k].index]};
          if (modulation_ >= 1e-10) {
            y[0] = Delayed(modulationLines_[2 * k], y[0], sines_[k]);
            y[1] = Delayed(modulationLines_[2 * k + 1], y[1], sines_[3 - k]);
          }
          lateOut[0] += y[0];
          lateOut[1] += y[1];
          double f[2];
          for (int32_t c = 0; c < 2; ++c) {
            f[c] = Biquad(shelves_[k][c], lateState_[k][c], y[c]);
            f[c] = Biquad(shelves_[k][2 + c], lateState_[k][2 + c], f[c]);
            f[c] = Biquad(allPass_[k][c], lateState_[k][4 + c], f[c]);
          }
          for (int32_t c = 0; c < 4; ++c) {
            feed[0][c] += modulated_[4 * k + c] * f[1];
            feed[1][c] += modulated_[4 * k + c] * f[0];
          }
        }
        for (int32_t side = 0; side < 2; ++side)
          for (int32_t c = 0; c < 4; ++c) {
            Line& line = late_[side][c];
            line.samples[line.index] = feed[side][c];
            line.index = (line.index + 1) % int32_t(line.samples.size());
          }
      }
      const double L = lateGain_ * lateOut[0] + earlyGain_ * u[0];
      const double R = lateGain_ * lateOut[1] + earlyGain_ * u[1];
      const float wetL = float((1.0 + widening_ / 2.0) * L - (widening_ / 2.0) * R);
      const float wetR = float((1.0 + widening_ / 2.0) * R - (widening_ / 2.0) * L);
      // The dry input by the balance-pan law, then the distance filter.
      double dryL = 0.0, dryR = 0.0;
      if (pan_ >= 0.0) {
        dryL = (1.0 - pan_) * dry_ * inL[i];
        dryR = pan_ * dry_ * inL[i] + dry_ * inR[i];
      } else {
        dryL = dry_ * inL[i] - pan_ * dry_ * inR[i];
        dryR = (1.0 + pan_) * dry_ * inR[i];
      }
      outL[i] = float(Biquad(distance_, distanceState_[0], double(float(wetL + dryL))));
      outR[i] = float(Biquad(distance_, distanceState_[1], double(float(wetR + dryR))));
    }
  }

  // One direct-form-I section, output clamped to +-100000.
  static double Biquad(const ZBiquadFilter& f, double* s, double x) {
    double y = f.B0 * x + f.B1 * s[0] + f.B2 * s[1] + f.C1 * s[2] + f.C2 * s[3];
    y = std::min(std::max(y, -100000.0), 100000.0);
    s[1] = s[0];
    s[0] = x;
    s[3] = s[2];
    s[2] = y;
    return y;
  }

private:
  struct Line {
    std::vector<double> samples;
    int32_t index = 0;
  };

  double ReadWrite(int32_t c, float x) {
    std::vector<float>& line = predelay_[c];
    const double d = line[size_t(predelayIndex_[c])];
    line[size_t(predelayIndex_[c])] = x;
    predelayIndex_[c] = (predelayIndex_[c] + 1) % int32_t(line.size());
    return d;
  }

  // Writes the sample, then reads the line by a Catmull-Rom cubic at its moving position.
  static double Delayed(Line& line, double x, double sine) {
    const int32_t N = int32_t(line.samples.size()), mask = N - 1;
    line.samples[size_t(line.index)] = x;
    line.index = (line.index + 1) & mask;
    const double position = double(N - 3) + double(N - 5) / 2.0 * (sine - 1.0);
    const double whole = std::floor(position), t = position - whole;
    const int32_t base = line.index + N + int32_t(whole);
    const double* s = line.samples.data();
    const double a = s[(base - 1) & mask], b = s[base & mask], c = s[(base + 1) & mask], d = s[(base + 2) & mask];
    return b + t * (0.5 * (c - a) + t * (2.0 * c + a - 2.5 * b - 0.5 * d + 0.5 * t * ((d - a) + 3.0 * (b - c))));
  }

  void Modulate() {
    const double md = modulation_ * 0.01, fd = modulation_ * 5000.0;
    for (int32_t r = 0; r < 4; ++r)
      for (int32_t c = 0; c < 4; ++c) modulated_[4 * r + c] = matrix_[4 * r + c] + md * std::sin(phases_[c] + r + c);
    for (int32_t r = 0; r < 4; ++r) {
      const double q = std::sin(phases_[r] + r * 3.141592653589793 / 2.0);
      allPass_[r][0].Setup(ZBiquadFilter::kAllPass, 5000.0 + fd * q, rate_, 0.4, 0.0);
      allPass_[r][1].Setup(ZBiquadFilter::kAllPass, 5000.0 - fd * q, rate_, 0.4, 0.0);
    }
    for (int32_t j = 0; j < 4; ++j) sines_[j] = std::sin(phases_[j]);
  }

  double rate_ = 48000.0;
  std::vector<float> predelay_[2];
  int32_t predelayIndex_[2] = {0, 0};
  Line early_[2][4];
  Line late_[2][4];
  Line modulationLines_[8];
  ZBiquadFilter earlyLow_, earlyHigh_, distance_;
  ZBiquadFilter shelves_[4][4];
  ZBiquadFilter allPass_[4][2];
  double earlyState_[2][2][4] = {};
  double lateState_[4][6][4] = {};
  double distanceState_[2][4] = {};
  double injection_[4][4] = {};
  double matrix_[16] = {};
  double modulated_[16] = {};
  double increments_[4] = {};
  double phases_[4] = {};
  double sines_[4] = {};
  int32_t counter_ = 0;
  double pan_ = 0.0, level_ = 1.0, coefficient_ = 0.0;
  double dry_ = 0.0, earlyGain_ = 0.0, lateGain_ = 0.0, widening_ = 0.0, modulation_ = 0.0;
};
