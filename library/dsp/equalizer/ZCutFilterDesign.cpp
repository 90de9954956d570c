/*
 * Turns an order index into configured sections of a cascade, with the Q values read from a table
 * indexed directly by k. DesignCutCascade writes only the sections it returns as in use and does
 * not set the cascade's Count, so the caller has to store the result there.
 */
#include "library/dsp/equalizer/ZCutFilterDesign.h"

#include <algorithm>

namespace {

// Only the first `sections` values of q count, the rest being zero filler. Row 3 is order N = 4: 1
// / (2 sin(pi / 8)) = 1.3066 and 1 / (2 sin(3 pi / 8)) = 0.5412.
struct CutRow {
  int32_t sections;
  double q[10];
};

// Q_i = 1 / (2 sin((2i - 1) pi / (2N))) for N = 2(k - 1), rounded to ten decimals.
constexpr CutRow kCutRows[12] = {
    {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {1, {0.7071067812, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {2, {1.3065629649, 0.5411961001, 0, 0, 0, 0, 0, 0, 0, 0}},
    {3, {1.9318516526, 0.7071067812, 0.5176380902, 0, 0, 0, 0, 0, 0, 0}},
    {4, {2.5629154477, 0.8999762231, 0.6013448869, 0.5097955791, 0, 0, 0, 0, 0, 0}},
    {5, {3.1962266107, 1.1013446323, 0.7071067812, 0.5611631188, 0.5062325629, 0, 0, 0, 0, 0}},
    {6, {3.8306487878, 1.3065629649, 0.8213398159, 0.6302362070, 0.5411961001, 0.5043144803, 0, 0, 0, 0}},
    {7, {4.4657021352, 1.5138713215, 0.9397929600, 0.7071067812, 0.5905110548, 0.5297264863, 0.5031637883, 0, 0, 0}},
    {8, {5.1011486187, 1.7224470982, 1.0606776860, 0.7881546235, 0.6468217834, 0.5669440348, 0.5224986149, 0.5024192862, 0, 0}},
    {9, {5.7368566228, 1.9318516526, 1.1831007916, 0.8717233978, 0.7071067812, 0.6103872944, 0.5516889595, 0.5176380902, 0.5019099188, 0}},
    {10, {6.3727474216, 2.1418287849, 1.3065629649, 0.9569404277, 0.7698845216, 0.6575434999, 0.5864138483, 0.5411961001, 0.5142075968, 0.5015460992}},
};

constexpr double kFirstOrderQ = 0.7071067811865476;

} // namespace

double CutSectionQ(int32_t k, int32_t i) {
  // The range of k is tested before the row is read, so the table is not indexed out of bounds.
  if (k < 2 || k > 11 || i < 0 || i >= kCutRows[k].sections) return 0.0;
  return kCutRows[k].q[i];
}

int32_t DesignCutCascade(ZFilterCascade10& cascade, bool highPass, int32_t k, double frequency, double sampleRate) {
  k = std::clamp(k, 0, 11);
  if (k == 0) return 0;
  if (k == 1) {
    cascade[0].Setup(highPass ? ZBiquadFilter::kHighPass6 : ZBiquadFilter::kLowPass6, frequency, sampleRate,
                     kFirstOrderQ, 0.0);
    return 1;
  }
  const CutRow& row = kCutRows[k];
  const int32_t type = highPass ? ZBiquadFilter::kHighPass : ZBiquadFilter::kLowPass;
  // All sections share one corner frequency and differ only in Q. The Q values of a row multiply
  // to about 0.7071, for k = 3 1.3066 x 0.5412, which is the -3.01 dB of the whole cascade at the
  // corner.
  for (int32_t i = 0; i < row.sections; ++i) cascade[i].Setup(type, frequency, sampleRate, row.q[i], 0.0);
  return row.sections;
}
