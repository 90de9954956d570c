#include "library/kernels/ZFilterCascadeStereo.h"

#include "library/dsp/ZBiquadFilter.h"
#include "library/kernels/ZBiquadStep.h"
#include "library/kernels/ZFilterCascadeKernels.h"
#include "library/kernels/testing/ZKernelLevels.h"
#include "library/kernels/testing/ZKernelTestData.h"
#include "library/kernels/testing/ZRandomBiquad.h"
#include "library/platform/ZDenormalGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

// The AVX-512 body on 256-bit halves (ZFilterCascadeStereoAvx512Emulated_test.cpp).
int ProcessFilterCascadeStereoAvx512Emulated(ZBiquadFilter* const* stages, BiquadState* const* left,
                                             BiquadState* const* right, int stageCount, const float* inLeft,
                                             const float* inRight, float* outLeft, float* outRight, int count);

namespace {

// ---- The levels' models
//
// Each level runs chunks of 128 samples through groups of stages (four at SSE2, eight at
// the AVX levels); a group whose stretch sends an output beyond the limit or to NaN is
// redone from its input by the reference step. Within a group every stage steps each
// channel as its level writes the equation, so the models run the stages one after the
// other, channel by channel:
// - SSE2: y = a1 y1 + (b0 x + (b2 x2 + (b1 x1 + a2 y2))), rounded step by step;
// - AVX2 and AVX-512: y = fma(b0, x, fma(a1, y1, fma(b1, x1, fma(a2, y2, b2 x2)))), with
//   the group filled up by pass-through stages (weights 1, 0, 0, 0, 0 and zero
//   histories) to whole vectors: two stages a vector at AVX2, four at AVX-512, one or two
//   vectors. The output is the last of them, so a zero may come out with the other sign.
//   A group's check also sees the starting outputs of its stages after the first (the
//   wave reaches them one step per stage later).
enum class StereoModel { kSse2, kAvx2, kAvx512 };

struct StereoStage {
  double b0, a1, b1, a2, b2;
  BiquadState h;
};

// One stage's step of one channel at `model`'s rounding.
double StereoStep(StereoModel model, StereoStage& s, double x) {
  double y;
  if (model == StereoModel::kSse2) {
    y = s.a1 * s.h.y1 + (s.b0 * x + (s.b2 * s.h.x2 + (s.b1 * s.h.x1 + s.a2 * s.h.y2)));
  } else {
    y = std::fma(s.b0, x, std::fma(s.a1, s.h.y1, std::fma(s.b1, s.h.x1, std::fma(s.a2, s.h.y2, s.b2 * s.h.x2))));
  }
  s.h.y2 = s.h.y1;
  s.h.x2 = s.h.x1;
  s.h.y1 = y;
  s.h.x1 = x;
  return y;
}

bool Beyond(double y) { return std::isnan(y) || y > zbiquad::kSectionLimit || y < -zbiquad::kSectionLimit; }

// Stages first .. first + g - 1 over n interleaved samples from src to dst.
void StereoGroupModel(StereoModel model, ZBiquadFilter* const* stages, BiquadState* const* left,
                      BiquadState* const* right, int first, int g, const double* src, double* dst, int n) {
  int padded = g;
  if (model == StereoModel::kAvx2) padded = (g + 1) / 2 * 2;
  if (model == StereoModel::kAvx512) padded = g > 4 ? 8 : 4;
  BiquadState* const* histories[2] = {left, right};
  std::vector<StereoStage> work[2];
  bool bad = false;
  for (int c = 0; c < 2; ++c) {
    for (int j = 0; j < padded; ++j) {
      StereoStage s{1.0, 0.0, 0.0, 0.0, 0.0, BiquadState{}};
      if (j < g) {
        const ZBiquadFilter& f = *stages[first + j];
        s = {f.B0, f.C1, f.B1, f.C2, f.B2, *histories[c][first + j]};
      }
      if (model != StereoModel::kSse2 && j > 0) bad = bad || Beyond(s.h.y1);
      work[c].push_back(s);
    }
    for (int i = 0; i < n; ++i) {
      double v = src[2 * i + c];
      for (StereoStage& s : work[c]) {
        v = StereoStep(model, s, v);
        bad = bad || Beyond(v);
      }
      dst[2 * i + c] = v;
    }
  }
  if (!bad) {
    for (int c = 0; c < 2; ++c)
      for (int j = 0; j < g; ++j) *histories[c][first + j] = work[c][size_t(j)].h;
    return;
  }
  for (int c = 0; c < 2; ++c) {
    for (int j = 0; j < g; ++j) {
      const zbiquad::Coefficients w = zbiquad::Coefficients::Of(*stages[first + j]);
      zbiquad::History h = zbiquad::History::Of(*histories[c][first + j]);
      for (int i = 0; i < n; ++i) dst[2 * i + c] = w.Step(h, j == 0 ? src[2 * i + c] : dst[2 * i + c]);
      h.Store(*histories[c][first + j]);
    }
  }
}

template <StereoModel kModel>
int StereoCascadeModel(ZBiquadFilter* const* stages, BiquadState* const* left, BiquadState* const* right,
                       int stageCount, const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                       int count) {
  if (count <= 0) return 0;
  if (stageCount <= 0)
    return ProcessFilterCascadeStereoScalar(stages, left, right, stageCount, inLeft, inRight, outLeft, outRight, count);
  bool chained = true;
  for (int s = 1; s < stageCount; ++s)
    for (BiquadState* const* h : {left, right})
      if (h[s]->x1 != h[s - 1]->y1 || h[s]->x2 != h[s - 1]->y2) chained = false;
  int done = 0;
  if (!chained) {
    done = std::min(count, 2);
    ProcessFilterCascadeStereoScalar(stages, left, right, stageCount, inLeft, inRight, outLeft, outRight, done);
  }
  const int group = kModel == StereoModel::kSse2 ? 4 : 8;
  std::vector<double> a(256), b(256);
  while (done < count) {
    const int n = std::min(count - done, 128);
    for (int i = 0; i < n; ++i) a[size_t(2 * i)] = inLeft[done + i], a[size_t(2 * i + 1)] = inRight[done + i];
    double* src = a.data();
    double* dst = b.data();
    for (int first = 0; first < stageCount; first += group) {
      StereoGroupModel(kModel, stages, left, right, first, std::min(group, stageCount - first), src, dst, n);
      std::swap(src, dst);
    }
    for (int i = 0; i < n; ++i) outLeft[done + i] = float(src[2 * i]), outRight[done + i] = float(src[2 * i + 1]);
    done += n;
  }
  return 0;
}

// The levels this processor runs, then (-1) the AVX-512 body on halves where it has AVX2.
std::vector<int32_t> LevelsAndHalves() {
  std::vector<int32_t> levels = KernelLevelsOnThisMachine();
  if (DetectInstructionSet() >= kInstructionSetAvx2) levels.push_back(-1);
  return levels;
}

// Forces `level`, or for -1 puts the body on halves into the pointer; knows the level's
// model.
class ZStereoLevel {
public:
  explicit ZStereoLevel(int32_t level) : forced_(level) {
    if (level < 0) g_ProcessFilterCascadeStereo.InstallForTesting(ProcessFilterCascadeStereoAvx512Emulated);
    model = level < 0 || level > kInstructionSetAvx2 ? StereoCascadeModel<StereoModel::kAvx512>
            : level == kInstructionSetAvx2          ? StereoCascadeModel<StereoModel::kAvx2>
                                                    : StereoCascadeModel<StereoModel::kSse2>;
  }
  ZFilterCascadeStereoFn model;

private:
  ZForcedKernelLevel forced_;
};

const ZFilterCascadeStereoFn kModels[] = {StereoCascadeModel<StereoModel::kSse2>,
                                          StereoCascadeModel<StereoModel::kAvx2>,
                                          StereoCascadeModel<StereoModel::kAvx512>};

// A cascade with a history list per channel (pointers, as the crossover hands them).
struct StereoChain {
  StereoChain(int n, uint32_t seed) : stages(size_t(n)), left(size_t(n)), right(size_t(n)) {
    std::mt19937 random(seed);
    for (ZBiquadFilter& f : stages) RandomStable(f, random);
    for (int s = 0; s < n; ++s) {
      sp.push_back(&stages[size_t(s)]);
      lp.push_back(&left[size_t(s)]);
      rp.push_back(&right[size_t(s)]);
    }
  }
  int Count() const { return int(stages.size()); }
  std::vector<ZBiquadFilter> stages;
  std::vector<BiquadState> left, right;
  std::vector<ZBiquadFilter*> sp;
  std::vector<BiquadState*> lp, rp;
};

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i)
    ASSERT_NEAR(got[i], want[i], 2e-5 * std::max(1.0f, std::fabs(want[i]))) << what << ", sample " << i;
}

void ExpectHistories(const std::vector<BiquadState>& got, const std::vector<BiquadState>& want) {
  for (size_t s = 0; s < got.size(); ++s) {
    EXPECT_NEAR(got[s].y1, want[s].y1, 1e-9 * std::max(1.0, std::fabs(want[s].y1))) << "stage " << s;
    EXPECT_NEAR(got[s].y2, want[s].y2, 1e-9 * std::max(1.0, std::fabs(want[s].y2))) << "stage " << s;
    EXPECT_NEAR(got[s].x1, want[s].x1, 1e-9 * std::max(1.0, std::fabs(want[s].x1))) << "stage " << s;
    EXPECT_NEAR(got[s].x2, want[s].x2, 1e-9 * std::max(1.0, std::fabs(want[s].x2))) << "stage " << s;
  }
}

// Bit for bit, any NaN equal to any NaN.
template <class T>
bool Same(T a, T b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}
void ExpectSame(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i)
    ASSERT_TRUE(Same(got[i], want[i])) << what << ", sample " << i << ": " << got[i] << " against " << want[i];
}
void ExpectSameHistories(const std::vector<BiquadState>& got, const std::vector<BiquadState>& want) {
  for (size_t s = 0; s < got.size(); ++s) {
    EXPECT_TRUE(Same(got[s].y1, want[s].y1) && Same(got[s].y2, want[s].y2) && Same(got[s].x1, want[s].x1) &&
                Same(got[s].x2, want[s].x2))
        << "stage " << s;
  }
}

// Every copy equals its level's model, bit for bit, over stage counts across the group
// sizes, call lengths across the chunk size, in place and apart; every model stays within
// rounding of the reference.
TEST(ZFilterCascadeStereoTest, EveryCopyEqualsItsLevelsModel) {
  ZDenormalGuard guard;
  const std::vector<float> l = KernelTestSignal(600, 1), r = KernelTestSignal(600, 2);
  for (const int32_t level : LevelsAndHalves()) {
    const ZStereoLevel forced(level);
    for (const int stages : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 17}) {
      for (const int split : {1, 3, 127, 128, 129, 600}) {
        for (const bool inPlace : {false, true}) {
          StereoChain got(stages, uint32_t(stages)), want(stages, uint32_t(stages));
          std::vector<float> gl(600), gr(600), wl(600), wr(600);
          if (inPlace) gl = l, gr = r;
          for (int at = 0; at < 600; at += split) {
            const int n = std::min(split, 600 - at);
            ProcessFilterCascadeStereo(got.sp.data(), got.lp.data(), got.rp.data(), stages,
                                       (inPlace ? gl : l).data() + at, (inPlace ? gr : r).data() + at,
                                       gl.data() + at, gr.data() + at, n);
            forced.model(want.sp.data(), want.lp.data(), want.rp.data(), stages, l.data() + at, r.data() + at,
                         wl.data() + at, wr.data() + at, n);
          }
          SCOPED_TRACE(testing::Message() << "level " << level << ", stages " << stages << ", split " << split
                                          << ", in place " << inPlace);
          ExpectSame(gl, wl, "left");
          ExpectSame(gr, wr, "right");
          ExpectSameHistories(got.left, want.left);
          ExpectSameHistories(got.right, want.right);
        }
      }
    }
  }
}

TEST(ZFilterCascadeStereoTest, TheModelsStayWithinRoundingOfTheReference) {
  ZDenormalGuard guard;
  const std::vector<float> l = KernelTestSignal(600, 1), r = KernelTestSignal(600, 2);
  for (const ZFilterCascadeStereoFn model : kModels) {
    for (const int stages : {1, 2, 4, 5, 6, 8, 9, 13}) {
      for (const int split : {1, 3, 127, 128, 129, 600}) {
        StereoChain got(stages, uint32_t(stages)), want(stages, uint32_t(stages));
        std::vector<float> gl(600), gr(600), wl(600), wr(600);
        for (int at = 0; at < 600; at += split) {
          const int n = std::min(split, 600 - at);
          model(got.sp.data(), got.lp.data(), got.rp.data(), stages, l.data() + at, r.data() + at, gl.data() + at,
                gr.data() + at, n);
          ProcessFilterCascadeStereoScalar(want.sp.data(), want.lp.data(), want.rp.data(), stages, l.data() + at,
                                           r.data() + at, wl.data() + at, wr.data() + at, n);
        }
        SCOPED_TRACE(testing::Message() << "stages " << stages << ", split " << split);
        ExpectNear(gl, wl, "left");
        ExpectNear(gr, wr, "right");
        ExpectHistories(got.left, want.left);
        ExpectHistories(got.right, want.right);
      }
    }
  }
}

// The reference is the per-channel cascade kernel without pairs.
TEST(ZFilterCascadeStereoTest, ReferenceIsTheCascadeOfEachChannel) {
  StereoChain a(7, 3), b(7, 3);
  const std::vector<float> l = KernelTestSignal(300, 5), r = KernelTestSignal(300, 6);
  std::vector<float> al(300), ar(300), bl(300), br(300);
  ProcessFilterCascadeStereoScalar(a.sp.data(), a.lp.data(), a.rp.data(), 7, l.data(), r.data(), al.data(),
                                   ar.data(), 300);
  ProcessFilterCascadeIndirect(b.sp.data(), b.lp.data(), 7, l.data(), bl.data(), 300, false);
  ProcessFilterCascadeIndirect(b.sp.data(), b.rp.data(), 7, r.data(), br.data(), 300, false);
  ExpectNear(al, bl, "left");
  ExpectNear(ar, br, "right");
}

// Histories set from outside (a stage's inputs not its predecessor's outputs), an output
// beyond the limit and a NaN input: the stretches that need it run through the reference
// step, as the level's model says, and the limit holds.
TEST(ZFilterCascadeStereoTest, UnchainedHistoriesLimitAndNaNFollowTheModels) {
  enum Case { kUnchained, kUnstable, kNaN, kLoudStart };
  for (const int32_t level : LevelsAndHalves()) {
    const ZStereoLevel forced(level);
    for (const Case c : {kUnchained, kUnstable, kNaN, kLoudStart}) {
      StereoChain got(6, 9), want(6, 9), reference(6, 9);
      std::vector<float> l = KernelTestSignal(400, 7), r = KernelTestSignal(400, 8);
      if (c == kUnchained) {
        for (StereoChain* s : {&got, &want, &reference}) {
          for (int k = 0; k < 6; ++k) s->left[size_t(k)] = BiquadState{0.1 * k, -0.2, 0.3, 0.05 * k};
        }
      } else if (c == kUnstable) {
        // Stage 2 grows without bound in the right channel's signal.
        for (StereoChain* s : {&got, &want, &reference}) s->stages[2].C1 = 1.2, s->stages[2].C2 = 0.0;
        std::fill(l.begin(), l.end(), 0.0f);
      } else if (c == kNaN) {
        r[150] = std::numeric_limits<float>::quiet_NaN();
      } else {
        // A later stage's last output set beyond the limit from outside, its input kept
        // the previous stage's: the wave of the AVX levels sees it, the SSE2 steps do not.
        for (StereoChain* s : {&got, &want, &reference}) {
          s->left[3].y1 = 2e5;
          s->left[4].x1 = 2e5;
        }
      }
      std::vector<float> gl(400), gr(400), wl(400), wr(400), rl(400), rr(400);
      ProcessFilterCascadeStereo(got.sp.data(), got.lp.data(), got.rp.data(), 6, l.data(), r.data(), gl.data(),
                                 gr.data(), 400);
      forced.model(want.sp.data(), want.lp.data(), want.rp.data(), 6, l.data(), r.data(), wl.data(), wr.data(), 400);
      ProcessFilterCascadeStereoScalar(reference.sp.data(), reference.lp.data(), reference.rp.data(), 6, l.data(),
                                       r.data(), rl.data(), rr.data(), 400);
      SCOPED_TRACE(testing::Message() << "level " << level << ", case " << int(c));
      ExpectSame(gl, wl, "left");
      ExpectSame(gr, wr, "right");
      ExpectSameHistories(got.left, want.left);
      ExpectSameHistories(got.right, want.right);
      if (c != kLoudStart) {
        ExpectNear(gl, rl, "left against the reference");
        ExpectNear(gr, rr, "right against the reference");
      }
      for (size_t i = 0; i < gr.size(); ++i) {
        ASSERT_FALSE(std::isnan(gr[i])) << i;
      }
      // The growing stage settles at the limit.
      if (c == kUnstable) {
        EXPECT_EQ(std::fabs(got.right[2].y1), 100000.0);
      }
    }
  }
}

TEST(ZFilterCascadeStereoTest, NoStageCopiesAndNoCountWritesNothing) {
  for (const int32_t level : LevelsAndHalves()) {
    const ZStereoLevel forced(level);
    const std::vector<float> l = KernelTestSignal(9, 1), r = KernelTestSignal(9, 2);
    std::vector<float> ol(9, 5.0f), orr(9, 5.0f);
    ProcessFilterCascadeStereo(nullptr, nullptr, nullptr, 0, l.data(), r.data(), ol.data(), orr.data(), 9);
    EXPECT_EQ(ol, l);
    EXPECT_EQ(orr, r);
    StereoChain c(3, 1);
    std::vector<float> zl(9, 5.0f), zr(9, 5.0f);
    ProcessFilterCascadeStereo(c.sp.data(), c.lp.data(), c.rp.data(), 3, l.data(), r.data(), zl.data(), zr.data(), 0);
    EXPECT_EQ(zl, std::vector<float>(9, 5.0f));
    EXPECT_EQ(c.left[0].y1, 0.0);
  }
}

} // namespace
