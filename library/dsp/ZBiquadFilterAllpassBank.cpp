// The preset table of the eight-section all-pass bank (the quadrature networks of the
// signal merger's frequency shift and the side-chain rectifier).
#include "library/dsp/ZBiquadFilter.h"

#include <algorithm>

namespace {

// Per preset: four (frequency, Q) pairs for entries 0, 2, 4, 6, then four for 1, 3, 5, 7.
const double kAllpassPresets[4][16] = {
    {11629.519168, 0.089854, 13678.52373, 0.282245, 10391.091572, 0.365443, 72.411621, 0.289566,
     14284.124297, 0.186869, 16529.744963, 0.106929, 15265.468762, 0.432385, 222.787805, 0.342432},
    {3653.41648, 0.581283, 14245.116716, 0.410442, 90.659485, 0.26767, 3269.131597, 0.781633,
     5442.672761, 0.558864, 18588.652068, 0.356319, 313.151032, 0.308785, 3217.662235, 0.936966},
    {3586.494248, 0.576997, 13956.144219, 0.407778, 88.003961, 0.278659, 3450.337761, 0.764502,
     5114.922844, 0.549216, 18717.670741, 0.344937, 296.397423, 0.332946, 3492.548474, 0.966604},
    {3841.563842, 0.573919, 13864.172427, 0.427956, 202.512405, 0.237361, 3045.122682, 0.791918,
     4423.872157, 0.555974, 18558.467804, 0.348683, 592.129864, 0.440726, 3797.800371, 0.986079},
};

} // namespace

void ZBiquadFilter::SetupAllpassBank(ZBiquadFilter* filters, int32_t preset) {
  const double* row = kAllpassPresets[std::clamp(preset, 0, 3)];
  for (int32_t entry = 0; entry < 8; ++entry) {
    const double* pair = row + (entry & 1) * 8 + (entry >> 1) * 2;
    filters[entry].Setup(kAllPass, pair[0], 44100.0, pair[1], 0.0);
  }
}
