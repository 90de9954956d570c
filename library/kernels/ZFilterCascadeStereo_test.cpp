#include "library/kernels/ZFilterCascadeStereo.h"

#include "library/dsp/ZBiquadFilter.h"
#include "library/kernels/ZFilterCascadeKernels.h"
#include "library/kernels/testing/ZKernelLevels.h"
#include "library/kernels/testing/ZKernelTestData.h"
#include "library/kernels/testing/ZRandomBiquad.h"
#include "library/platform/ZDenormalGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

// The AVX-512 body on 256-bit halves (ZFilterCascadeStereoAvx512Emulated_test.cpp).
int ProcessFilterCascadeStereoAvx512Emulated(ZBiquadFilter* const* stages, BiquadState* const* left,
                                             BiquadState* const* right, int stageCount, const float* inLeft,
                                             const float* inRight, float* outLeft, float* outRight, int count);

namespace {

// The levels this processor runs, then (-1) the AVX-512 body on halves where it has AVX2.
std::vector<int32_t> LevelsAndHalves() {
  std::vector<int32_t> levels = KernelLevelsOnThisMachine();
  if (DetectInstructionSet() >= kInstructionSetAvx2) levels.push_back(-1);
  return levels;
}

// Forces `level`, or for -1 puts the body on halves into the pointer.
class ZStereoLevel {
public:
  explicit ZStereoLevel(int32_t level) : forced_(level) {
    if (level < 0) g_ProcessFilterCascadeStereo.InstallForTesting(ProcessFilterCascadeStereoAvx512Emulated);
  }

private:
  ZForcedKernelLevel forced_;
};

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

// Every copy against the reference over stage counts across the group sizes, call
// lengths across the chunk size, in place and apart.
TEST(ZFilterCascadeStereoTest, EveryCopyEqualsTheReference) {
  ZDenormalGuard guard;
  for (const int32_t level : LevelsAndHalves()) {
    const ZStereoLevel forced(level);
    for (const int stages : {1, 2, 4, 5, 6, 8, 9, 13}) {
      for (const int split : {1, 3, 127, 128, 129, 600}) {
        for (const bool inPlace : {false, true}) {
          StereoChain got(stages, uint32_t(stages)), want(stages, uint32_t(stages));
          const std::vector<float> l = KernelTestSignal(600, 1), r = KernelTestSignal(600, 2);
          std::vector<float> gl(600), gr(600), wl(600), wr(600);
          if (inPlace) gl = l, gr = r;
          for (int at = 0; at < 600; at += split) {
            const int n = std::min(split, 600 - at);
            ProcessFilterCascadeStereo(got.sp.data(), got.lp.data(), got.rp.data(), stages,
                                       (inPlace ? gl : l).data() + at, (inPlace ? gr : r).data() + at,
                                       gl.data() + at, gr.data() + at, n);
            ProcessFilterCascadeStereoScalar(want.sp.data(), want.lp.data(), want.rp.data(), stages, l.data() + at,
                                             r.data() + at, wl.data() + at, wr.data() + at, n);
          }
          SCOPED_TRACE(testing::Message() << "level " << level << ", stages " << stages << ", split " << split
                                          << ", in place " << inPlace);
          ExpectNear(gl, wl, "left");
          ExpectNear(gr, wr, "right");
          ExpectHistories(got.left, want.left);
          ExpectHistories(got.right, want.right);
        }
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
// beyond the limit and a NaN input all follow the reference.
TEST(ZFilterCascadeStereoTest, UnchainedHistoriesLimitAndNaNFollowTheReference) {
  enum Case { kUnchained, kUnstable, kNaN };
  for (const int32_t level : LevelsAndHalves()) {
    const ZStereoLevel forced(level);
    for (const Case c : {kUnchained, kUnstable, kNaN}) {
      StereoChain got(6, 9), want(6, 9);
      std::vector<float> l = KernelTestSignal(400, 7), r = KernelTestSignal(400, 8);
      if (c == kUnchained) {
        for (StereoChain* s : {&got, &want}) {
          for (int k = 0; k < 6; ++k) s->left[size_t(k)] = BiquadState{0.1 * k, -0.2, 0.3, 0.05 * k};
        }
      } else if (c == kUnstable) {
        // Stage 2 grows without bound in the right channel's signal.
        for (StereoChain* s : {&got, &want}) s->stages[2].C1 = 1.2, s->stages[2].C2 = 0.0;
        std::fill(l.begin(), l.end(), 0.0f);
      } else {
        r[150] = std::numeric_limits<float>::quiet_NaN();
      }
      std::vector<float> gl(400), gr(400), wl(400), wr(400);
      ProcessFilterCascadeStereo(got.sp.data(), got.lp.data(), got.rp.data(), 6, l.data(), r.data(), gl.data(),
                                 gr.data(), 400);
      ProcessFilterCascadeStereoScalar(want.sp.data(), want.lp.data(), want.rp.data(), 6, l.data(), r.data(),
                                       wl.data(), wr.data(), 400);
      SCOPED_TRACE(testing::Message() << "level " << level << ", case " << int(c));
      ExpectNear(gl, wl, "left");
      ExpectNear(gr, wr, "right");
      ExpectHistories(got.left, want.left);
      ExpectHistories(got.right, want.right);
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
