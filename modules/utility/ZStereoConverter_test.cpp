/*
 * Runs the four stereo converters in the module test rig and compares their outputs with values
 * worked out from the inputs. Two splitters spread one stereo bus over two, as mid and side or as
 * left and right, and two joiners put the buses back together, so a round trip feeds a splitter's
 * outputs to a joiner's inputs. The processing tests fill the inputs first, may then redirect or
 * shorten the rig's pointer lists, run the block and read the outputs last.
 */
#include "modules/utility/ZLR2LandR.h"
#include "modules/utility/ZLR2MS.h"
#include "modules/utility/ZLandR2LR.h"
#include "modules/utility/ZMS2LR.h"
#include "modules/modulation/testing/ZModuleTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kN = 300;

// Left swings to 0.7 and right runs from -0.5 to 0.3, so swapped channels or a wrong sign change
// the result.
template <class R>
void Stereo(R& rig) {
  rig.Generate(0, 0, [](int32_t k) { return std::sin(0.21 * k) * 0.7; });
  rig.Generate(0, 1, [](int32_t k) { return std::cos(0.05 * k) * 0.4 - 0.1; });
}

// Bus b of `from`'s outputs becomes bus b of `to`'s inputs.
template <class A, class B>
void Chain(A& from, B& to, int32_t buses) {
  for (int32_t b = 0; b < buses; ++b)
    for (int32_t c = 0; c < 2; ++c) std::memcpy(to.In(b, c), from.Out(b, c), kN * sizeof(float));
}

TEST(ZStereoConverter, MidSideEncodesWithHalfGains) {
  ZModuleTestRig<ZLR2MS> rig(1, 2);
  Stereo(rig);
  rig.In(0, 1)[0] = rig.In(0, 0)[0];   // L = R: no side
  rig.In(0, 1)[1] = -rig.In(0, 0)[1];  // L = -R: no mid
  rig.Run(kN);
  for (int32_t k = 0; k < kN; ++k) {
    const float L = rig.In(0, 0)[k], R = rig.In(0, 1)[k];
    // Exact equality holds because the expected value takes the same float steps. For example L =
    // 0.6 and R = 0.2 give mid 0.4 and side 0.2.
    ASSERT_EQ(rig.Out(0, 0)[k], (L + R) * 0.5f);
    ASSERT_EQ(rig.Out(0, 1)[k], (L + R) * 0.5f);
    ASSERT_EQ(rig.Out(1, 0)[k], (L - R) * 0.5f);
    ASSERT_EQ(rig.Out(1, 1)[k], (L - R) * 0.5f);
  }
  EXPECT_EQ(rig.Out(1, 0)[0], 0.0f);
  EXPECT_EQ(rig.Out(0, 0)[1], 0.0f);
}

TEST(ZStereoConverter, RoundTripsGiveTheStereoSignalBack) {
  ZModuleTestRig<ZLR2MS> encode(1, 2);
  ZModuleTestRig<ZMS2LR> decode(2, 1);
  Stereo(encode);
  encode.Run(kN);
  Chain(encode, decode, 2);
  decode.Run(kN);
  for (int32_t k = 0; k < kN; ++k) {
    // Mid plus side is L and mid minus side is R, but the float sums round, hence a tolerance here
    // and a byte comparison for the copying pair below.
    EXPECT_NEAR(decode.Out(0, 0)[k], encode.In(0, 0)[k], 1e-7);
    EXPECT_NEAR(decode.Out(0, 1)[k], encode.In(0, 1)[k], 1e-7);
  }

  ZModuleTestRig<ZLR2LandR> split(1, 2);
  ZModuleTestRig<ZLandR2LR> join(2, 1);
  Stereo(split);
  split.Run(kN);
  EXPECT_EQ(std::memcmp(split.Out(0, 1), split.In(0, 0), kN * sizeof(float)), 0);  // left on both
  EXPECT_EQ(std::memcmp(split.Out(1, 0), split.In(0, 1), kN * sizeof(float)), 0);  // right on both
  Chain(split, join, 2);
  join.Run(kN);
  EXPECT_EQ(std::memcmp(join.Out(0, 0), split.In(0, 0), kN * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(join.Out(0, 1), split.In(0, 1), kN * sizeof(float)), 0);
}

TEST(ZStereoConverter, ConversionsInPlaceReadEveryInputFirst) {
  ZModuleTestRig<ZLR2MS> encode(1, 2);
  Stereo(encode);
  std::vector<float> L(encode.In(0, 0), encode.In(0, 0) + kN), R(encode.In(0, 1), encode.In(0, 1) + kN);
  // Output bus 0 is the input bus.
  encode.outs[0] = encode.ins[0];
  encode.outs[1] = encode.ins[1];
  // Mid lands on the L and R buffers. Storing it before reading for the side would spoil the
  // result: with L = 0.6 and R = 0.2 the side would be (0.4 - 0.2) / 2 = 0.1, not 0.2.
  encode.Run(kN);
  for (int32_t k = 0; k < kN; k += 7) {
    EXPECT_EQ(encode.Out(0, 1)[k], (L[size_t(k)] + R[size_t(k)]) * 0.5f);
    EXPECT_EQ(encode.Out(1, 0)[k], (L[size_t(k)] - R[size_t(k)]) * 0.5f);
  }
  ZModuleTestRig<ZLR2LandR> split(1, 2);
  Stereo(split);
  std::vector<float> right(split.In(0, 1), split.In(0, 1) + kN);
  split.outs[0] = split.ins[0];
  // Here left is written over the right input, which output bus 1 still needs.
  split.outs[1] = split.ins[1];
  split.Run(kN);
  EXPECT_EQ(std::memcmp(split.Out(1, 0), right.data(), kN * sizeof(float)), 0);
}

TEST(ZStereoConverter, OtherChannelCountsTakeTheFallBacks) {
  for (int32_t channels : {1, 3}) {
    SCOPED_TRACE(channels);
    ZModuleTestRig<ZLR2MS> ms(1, 2, channels);
    ZModuleTestRig<ZLR2LandR> lr(1, 2, channels);
    ZModuleTestRig<ZMS2LR> back(2, 1, channels);
    ZModuleTestRig<ZLandR2LR> join(2, 1, channels);
    for (int32_t c = 0; c < channels; ++c) {
      for (auto* rig : {&ms.in, &lr.in}) std::fill((*rig)[size_t(c)].begin(), (*rig)[size_t(c)].end(), 0.1f * (c + 1));
      back.Fill(0, c, 0.2f * (c + 1));
      // The expected output is bus 0 alone, so the 9 would show up if the second bus were mixed
      // in.
      back.Fill(1, c, 9.0f);
      join.Fill(0, c, 0.3f * (c + 1));
      join.Fill(1, c, 9.0f);
    }
    ms.Run(kN);
    lr.Run(kN);
    back.Run(kN);
    join.Run(kN);
    for (int32_t c = 0; c < channels; ++c) {
      EXPECT_FLOAT_EQ(ms.Out(0, c)[5], 0.1f * (c + 1));
      EXPECT_FLOAT_EQ(ms.Out(1, c)[5], 0.1f * (c + 1));
      EXPECT_FLOAT_EQ(lr.Out(1, c)[5], 0.1f * (c + 1));
      EXPECT_FLOAT_EQ(back.Out(0, c)[5], 0.2f * (c + 1));
      EXPECT_FLOAT_EQ(join.Out(0, c)[5], 0.3f * (c + 1));
    }
  }
}

TEST(ZStereoConverter, MissingBusesAreNeitherWrittenNorRead) {
  // A splitter with one output bus writes output 0 only.
  ZModuleTestRig<ZLR2MS> ms(1, 1);
  Stereo(ms);
  ms.outs.resize(2);  // nothing beyond the one bus exists
  // Giving up the spare capacity lets a memory checker notice an access past the two pointers.
  ms.outs.shrink_to_fit();
  ms.Run(kN);
  // With no bus for the side, the splitter passes the input through instead of writing mid.
  EXPECT_EQ(std::memcmp(ms.Out(0, 0), ms.In(0, 0), kN * sizeof(float)), 0);
  // A joiner with one input bus passes it.
  ZModuleTestRig<ZMS2LR> back(1, 1);
  Stereo(back);
  back.ins.resize(2);
  back.ins.shrink_to_fit();
  back.Run(kN);
  EXPECT_EQ(std::memcmp(back.Out(0, 1), back.In(0, 1), kN * sizeof(float)), 0);
}

TEST(ZStereoConverter, TheModulatedCallIsTheBlockCall) {
  ZModuleTestRig<ZLR2MS> a(1, 2), b(1, 2);
  Stereo(a);
  Stereo(b);
  a.Run(kN);
  EXPECT_EQ(b.RunModulated(kN), 0);
  for (int32_t bus = 0; bus < 2; ++bus)
    for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(std::memcmp(a.Out(bus, c), b.Out(bus, c), kN * sizeof(float)), 0);
}

TEST(ZStereoConverter, IdentitiesAndBuses) {
  ZLR2MS ms;
  ZMS2LR back;
  ZLR2LandR split;
  ZLandR2LR join;
  EXPECT_EQ(ms.GetNameField(0), ZString("ZLR2MS"));
  EXPECT_EQ(join.GetCategory(), ZString("Tools"));
  EXPECT_EQ(ms.GetOutputCount(), 2);
  EXPECT_EQ(split.GetOutputCount(), 2);
  EXPECT_EQ(back.GetInputCount(), 2);
  EXPECT_EQ(join.GetInputCount(), 2);
}

} // namespace
