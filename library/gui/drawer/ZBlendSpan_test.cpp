/*
 * Checks the vector copies of the span, sample and bilinear row kernels against their scalar
 * versions, byte for byte. Each test fills buffers from a seeded generator, runs the scalar
 * function on one copy and the vector function on another, and compares the whole vectors. The
 * buffers are longer than the run handed to the kernels, so a write just past the end also shows
 * as a difference. The AVX2 copies run only where the processor check allows them.
 */
#include "library/gui/drawer/ZBlendSpan.h"

#include "library/platform/ZProcessorFeatures.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Every copy the processor runs gives the scalar operator's bytes, for every length's
// tail and the two exact weights.
TEST(ZBlendSpan, EveryCopyMatchesTheScalarOperator) {
  struct Copy {
    const char* name;
    ZBlendSpanFn fn;
    bool runs;
  };
  // The AVX2 entries stay in the table on every processor, but calling one without this check
  // could stop the test on an illegal instruction.
  const bool avx2 = DetectInstructionSet() >= 8;
  struct Family {
    ZBlendSpanFn scalar;
    Copy copies[3];
  };
  const Family families[] = {
      {BlendSpanAlphaBlendScalar,
       {{"alphablend sse2", BlendSpanAlphaBlendSse2, true}, {"alphablend avx2", BlendSpanAlphaBlendAvx2, avx2},
        {"alphablend dispatched", BlendSpanAlphaBlend, true}}},
      {BlendSpanAddScalar,
       {{"add sse2", BlendSpanAddSse2, true}, {"add avx2", BlendSpanAddAvx2, avx2},
        {"add dispatched", [](uint32_t* p, int64_t n, uint32_t c, uint32_t w) { g_BlendSpanAdd(p, n, c, w); }, true}}},
      {BlendSpanSubtractScalar,
       {{"subtract sse2", BlendSpanSubtractSse2, true}, {"subtract avx2", BlendSpanSubtractAvx2, avx2},
        {"subtract dispatched", [](uint32_t* p, int64_t n, uint32_t c, uint32_t w) { g_BlendSpanSubtract(p, n, c, w); },
         true}}}};
  // A fixed seed repeats the same pixels and colours on each run, so a failure can be reproduced.
  std::mt19937 random(21);
  for (const Family& family : families) {
    for (const Copy& copy : family.copies) {
      if (!copy.runs) {
        std::printf("Span copy %s not run: the processor lacks it\n", copy.name);
        continue;
      }
      for (uint32_t w : {0u, 1u, 127u, 128u, 200u, 254u, 255u}) {
        // The lengths fall on both sides of the four-pixel step: 3 is tail only, 4 is one block
        // with no tail, 7 is a block and a tail of three.
        for (int64_t n : {0, 1, 3, 4, 7, 8, 9, 16, 31, 37, 100}) {
          // One spare pixel on each side of the run: the kernels start at index 1, and comparing
          // whole vectors catches a write before or after it.
          std::vector<uint32_t> pixels(size_t(n) + 2);
          for (uint32_t& p : pixels) p = random();
          std::vector<uint32_t> expected = pixels;
          const uint32_t color = random();
          family.scalar(expected.data() + 1, n, color, w);
          copy.fn(pixels.data() + 1, n, color, w);
          EXPECT_EQ(pixels, expected) << copy.name << " w " << w << " n " << n;
        }
      }
    }
  }
}

TEST(ZBlendSpan, SampleCopiesMatchApplySource) {
  const bool avx2 = DetectInstructionSet() >= 8;
  struct Copy {
    const char* name;
    ZBlendSamplesFn fn;
    bool runs;
  };
  struct Family {
    ZBlendSamplesFn scalar;
    Copy copies[2];
  };
  const Family families[] = {
      {BlendSamplesAlphaBlendScalar,
       {{"alphablend sse2", BlendSamplesAlphaBlendSse2, true}, {"alphablend avx2", BlendSamplesAlphaBlendAvx2, avx2}}},
      {BlendSamplesAddScalar, {{"add sse2", BlendSamplesAddSse2, true}, {"add avx2", BlendSamplesAddAvx2, avx2}}}};
  std::mt19937 random(22);
  for (const Family& family : families) {
    for (const Copy& copy : family.copies) {
      if (!copy.runs) continue;
      for (uint32_t ga : {0u, 1u, 128u, 254u, 255u}) {
        for (int64_t n : {0, 1, 3, 4, 7, 8, 9, 17, 64}) {
          // The spare element guards the end and keeps data() pointing at real storage when n is
          // 0.
          std::vector<uint32_t> pixels(size_t(n) + 1), samples(size_t(n) + 1);
          for (uint32_t& p : pixels) p = random();
          for (uint32_t& p : samples) {
            p = random();
            // Alpha 0 and 255 samples give the exact ends.
            if (random() % 3 == 0) p |= 0xFF000000u;
            // Clearing comes after setting, so a sample picked by both ends with alpha 0.
            if (random() % 5 == 0) p &= 0x00FFFFFFu;
          }
          std::vector<uint32_t> expected = pixels;
          family.scalar(expected.data(), samples.data(), n, ga);
          copy.fn(pixels.data(), samples.data(), n, ga);
          EXPECT_EQ(pixels, expected) << copy.name << " ga " << ga << " n " << n;
        }
      }
    }
  }
}

} // namespace

#include "library/gui/drawer/ZBilinearRow.h"

namespace {

TEST(ZBilinearRow, TheVectorCopyMatchesTheSampler) {
  std::mt19937 random(31);
  std::vector<uint32_t> row0(40), row1(40);
  for (uint32_t& p : row0) p = random();
  for (uint32_t& p : row1) p = random();
  for (uint32_t wy : {0u, 1u, 128u, 254u, 255u}) {
    for (int32_t n : {0, 1, 2, 3, 16, 33}) {
      std::vector<int32_t> columns(size_t(n) + 1);
      std::vector<uint8_t> weights(size_t(n) + 1);
      for (int32_t i = 0; i < n; ++i) {
        // Columns run from 0 to 38, so the right-hand neighbour, column + 1, still lies inside the
        // 40-pixel rows.
        columns[size_t(i)] = int32_t(random() % 39);
        const uint32_t pick = random() % 4;
        // About a quarter of the weights are 0 and a quarter 255, so the two ends come up often;
        // the rest are random bytes.
        weights[size_t(i)] = uint8_t(pick == 0 ? 0 : pick == 1 ? 255 : random());
      }
      // Both outputs start as 7, so the element after the n results must still be equal in the
      // two.
      std::vector<uint32_t> expected(size_t(n) + 1, 7u), got(size_t(n) + 1, 7u);
      SampleBilinearRowScalar(row0.data(), row1.data(), columns.data(), weights.data(), wy, expected.data(), n);
      SampleBilinearRowSse2(row0.data(), row1.data(), columns.data(), weights.data(), wy, got.data(), n);
      EXPECT_EQ(got, expected) << "wy " << wy << " n " << n;
    }
  }
}

} // namespace
