// ZRotaryBandReference.h
//
// A scalar double-precision model of the rotary band's mathematical algorithm, written
// out sample by sample from its description, for the band's tests and benchmark. The
// cabinet engines are taken as responses that pass their input through (the band's
// engines without a name), so the filter blend reduces to its weights; the reflections
// join the direct sound before or after it as the band's "filter reflections" says.
#pragma once

#include "library/dsp/ZBiquadFilter.h"
#include "modules/rotary/ZRotarySpeakerBand.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class ZRotaryBandReference {
public:
  // Model inputs away from every special case: the mathematical algorithm alone, a
  // rotating cone off the axis, all three walls weighted differently, no cabinet filter.
  static ZRotarySpeakerBand& TypicalInputs(ZRotarySpeakerBand& band) {
    band.algorithm = 1.0f;
    band.rotationRate = 6.3;
    band.distance = 0.7;
    band.width = 0.8;
    band.radius = 0.6;
    band.cabinetDepth = 1.0;
    band.time = 0.8;
    band.tremolo = 0.6;
    band.filter = 0.0;
    band.reflections[0] = 1.0, band.reflections[1] = 0.5, band.reflections[2] = 0.25;
    band.bandGain = 0.9f;
    return band;
  }

  // Takes the band's inputs and its prepared line sizes; call after band.Prepare.
  void Prepare(const ZRotarySpeakerBand& band) {
    rate = band.GetSampleRate();
    maxDelay = band.GetMaxDelay();
    for (int32_t c = 0; c < 2; ++c) {
      const ZInterpolatedRing& line = band.GetLine(c);
      size[c] = line.ring.GetLength();
      readOffset[c] = line.readOffset;
      history[c].assign(size_t(size[c]), 0.0);
      write[c] = 0;
    }
    phase = 0.0;
    for (int32_t i = 0; i < 8; ++i) zipper[i] = Zipper{}, previous[i] = 0.0f;
  }

  // One block of the model with the band's current inputs, written into out; the facing
  // factor of each sample into facing[channel] when given.
  void Process(const ZRotarySpeakerBand& b, const float* const* in, double* const* out, int32_t n,
               double* const* facing = nullptr) {
    const double pi = 3.141592653589793;
    const double f = b.rotationRate;
    const double depth = Depth(b, f);
    const double kappa = -rate * std::min(depth, 0.004);
    ZBiquadFilter lowPass;
    lowPass.Setup(ZBiquadFilter::kLowPass6, 40.0 - 35.0 * b.zipperDepth, rate, 0.70710677, 0.0);
    const double r[3] = {b.reflections[0], b.reflections[1], b.reflections[2]};
    const double gref = std::exp(-(r[0] + r[1] + r[2]) * 0.17269388197455343);
    const double a1 = 0.9 * b.radius + 0.1;
    const double D = b.distance, W = b.width;
    const double Y = (D * D + D) / 2.0;
    const double R = std::sqrt(W * W + Y * Y);
    const double nearest = std::fabs(R - a1);
    const double B = Y + 2.0 * b.cabinetDepth * (0.833333333333 * b.cabinetDepth + 0.166666666667);
    const double lambda = std::log(1.0 - 0.8 * b.tremolo * b.tremolo);
    const double F = b.filter;
    const double gm = gref * b.bandGain * std::sin(b.algorithm * pi / 2.0);
    const double dtheta = (b.reverse ? -1.0 : 1.0) * 2.0 * pi * f / rate;
    for (int32_t k = 0; k < n; ++k) {
      const double theta = phase + k * dtheta;
      const double s = std::sin(theta), c = std::cos(theta);
      const double x = a1 * s, y = -a1 * c;
      for (int32_t ch = 0; ch < 2; ++ch) {
        const double sc = ch == 0 ? -1.0 : 1.0;
        const double mx = R > 0.0 ? sc * W / R : sc * W, my = R > 0.0 ? -Y / R : -Y;
        const double u = 0.5 * std::hypot(s + mx, -c + my);
        if (facing) facing[ch][k] = u;
        const double target[4][2] = {{sc * W, -Y}, {sc * W, B}, {sc * (2 - W), -Y}, {-sc * (2 + W), -Y}};
        double p[4];
        for (int32_t q = 0; q < 4; ++q) {
          const double d = std::hypot(x - target[q][0], y - target[q][1]);
          double g = std::exp(lambda * (d - nearest));
          if (q > 0) g *= r[q - 1];
          double delay = d * kappa;
          const int32_t i = ch * 4 + q;
          if (b.zipperMode == ZRotarySpeakerBand::kZipperFiltered) {
            Zipper& z = zipper[i];
            const double v = lowPass.B0 * delay + lowPass.B1 * z.x1 + lowPass.B2 * z.x2 + lowPass.C1 * z.y1 +
                             lowPass.C2 * z.y2;
            z.x2 = z.x1, z.x1 = delay, z.y2 = z.y1, z.y1 = v;
            delay = std::clamp(v, 1.0 - maxDelay, 0.0);
          } else if (b.zipperMode == ZRotarySpeakerBand::kZipperInterpolated) {
            // The limiter works on float delays, as the band's arrays are: its steps
            // accumulate float rounding that the comparison must share.
            const float step = float(0.1 - 0.07 * b.zipperDepth);
            const float limited = std::clamp(float(delay), previous[i] - step, previous[i] + step);
            previous[i] = limited;
            delay = limited;
          }
          p[q] = Read(ch, delay) * g;
        }
        history[ch][size_t(write[ch])] = in[ch][k];
        write[ch] = (write[ch] + 1) & (size[ch] - 1);
        // Engines that pass through: each blend leaves its signal as it was.
        const double reflected = p[2] + p[1] + p[3];
        double direct = p[0] + reflected;
        if (F > 1e-8) direct = (1 - F) * direct + F * (u * direct + (1 - u) * direct);
        out[ch][k] = direct * gm;
      }
    }
    phase += n * dtheta;
    while (phase < 0.0) phase += 20.0 * pi;
    phase = std::fmod(phase, 2.0 * pi);
  }

  static double Depth(const ZRotarySpeakerBand& b, double f) {
    const double T = b.time;
    if (b.timeMode == 0) return 0.0001 + 0.0007 * T;
    const double e = std::log(f), L = std::log2(f), y = 2 * T - 1;
    const int k = y > 0 ? 1 : 0;
    double t, A[2], Bc[2], C[2];
    if (b.timeMode == 1) {
      t = std::clamp(1.04890106111 - 0.40162584326190504 * e + 0.0284322206656 * L * L - 0.00198613563791 * L * L * L,
                     0.25, 1.8);
      A[0] = 0.03254616850042718, A[1] = -0.03244729519700461;
      Bc[0] = 0.208208544173, Bc[1] = 1.38391165144;
      C[0] = 0.00386638782743, C[1] = 0.0245231031837;
    } else {
      t = std::clamp(1.01663284726 - 0.5764160674840205 * e + 0.127764604602 * L * L - 0.0190438308524 * L * L * L,
                     0.25, 3.0);
      A[0] = 0.02200728260551695, A[1] = -0.3422168621062229;
      Bc[0] = 0.225983545292, Bc[1] = 1.79211563938;
      C[0] = 0.00347340637278, C[1] = 0.032025598696;
    }
    const double ratio = e * A[k] + Bc[k] + L * L * C[k];
    return 0.001 * t * (ratio * std::fabs(y) + 1 - std::fabs(y));
  }

  double phase = 0.0;

private:
  struct Zipper {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  };

  // The 4-point Catmull-Rom read `x` samples (negative) from the line's read base.
  double Read(int32_t ch, double x) const {
    const int32_t mask = size[ch] - 1;
    const double c = x + readOffset[ch];
    const int32_t i = int32_t(c);
    const double t = c - i;
    const int32_t k = i + write[ch] + size[ch];
    const std::vector<double>& h = history[ch];
    const double ym1 = h[size_t((k - 1) & mask)], y0 = h[size_t(k & mask)];
    const double y1 = h[size_t((k + 1) & mask)], y2 = h[size_t((k + 2) & mask)];
    return y0 + 0.5 * t * ((y1 - ym1) + t * ((2 * ym1 - 5 * y0 + 4 * y1 - y2) + t * (3 * (y0 - y1) + y2 - ym1)));
  }

  double rate = 48000.0;
  int32_t maxDelay = 0;
  int32_t size[2] = {0, 0};
  double readOffset[2] = {0, 0};
  std::vector<double> history[2];
  int32_t write[2] = {0, 0};
  Zipper zipper[8];
  float previous[8] = {};
};
