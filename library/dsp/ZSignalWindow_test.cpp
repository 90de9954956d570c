/*
 * Checks window tables at points where the shapes have known values, then the rules around them:
 * sums, tiny sizes, the complementary form, an unknown type and when Update rebuilds. Tests that
 * need only coefficients go through Made, which generates a fresh window and returns its table as
 * a vector. Those that look at the sums, the stored type and size or a kept table hold a
 * ZSignalWindow themselves.
 */
#include "library/dsp/ZSignalWindow.h"

#include "library/core/string/ZException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<float> Made(int32_t size, int32_t type, bool complementary = false, double attenuation = 170.0) {
  ZSignalWindow w;
  w.KaiserAttenuation = attenuation;
  w.Generate(size, type, complementary);
  return std::vector<float>(w.Data.begin(), w.Data.end());
}

TEST(ZSignalWindowTest, NewWindowIsAnEmptyHann) {
  ZSignalWindow w;
  EXPECT_EQ(w.Type, 2);
  EXPECT_EQ(w.Size, 0);
  EXPECT_EQ(w.KaiserAttenuation, 170.0);
}

TEST(ZSignalWindowTest, ShapesAtTheirDefiningPoints) {
  struct Case {
    int32_t size, type;
    int index;
    float value;
  };
  // Type 2 spans size - 1 steps, so both ends reach 0: at size 8, index 3 gives 0.5 - 0.5 cos(2 pi
  // 3 / 7) = 0.950484, mirrored at index 4.
  const Case cases[] = {
      {8, 2, 0, 0.0f},        {8, 2, 7, 0.0f},        {8, 2, 3, 0.950484f},  {8, 2, 4, 0.950484f},
      {9, 5, 4, 1.0f},        {9, 5, 0, 0.841471f},   {8, 5, 7, 0.841471f},  {9, 7, 0, 0.0439369f},
      {9, 7, 8, 0.0439369f},  {9, 7, 4, 1.0f},        {9, 1, 0, 0.07672f},   {9, 1, 4, 1.0f},
      {5, 3, 0, 0.0f},        {5, 3, 2, 1.0f},        {5, 6, 1, 0.5f},       {5, 6, 2, 1.0f},
      {5, 6, 4, 0.0f},        {5, 4, 2, 1.0f},        {5, 4, 1, 0.707107f},  {6, 0, 3, 1.0f},
      {16, 8, 8, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Made(c.size, c.type)[size_t(c.index)], c.value, 1e-5) << "type " << c.type << " size " << c.size;
  }
}

TEST(ZSignalWindowTest, KaiserIsCentredOnHalfTheSizeAndRectangularBelow20dB) {
  const std::vector<float> k = Made(16, 8);
  // Index 0 is left out because its mirror would be 16, one past the table.
  for (int i = 1; i < 8; ++i) EXPECT_FLOAT_EQ(k[size_t(8 - i)], k[size_t(8 + i)]) << i;
  EXPECT_LT(k[0], 1e-5f);
  for (float v : Made(16, 8, false, 19.0)) EXPECT_EQ(v, 1.0f);
}

TEST(ZSignalWindowTest, ComplementaryHalvesAddUpToOne) {
  const std::vector<float> plain = Made(8, 2), c = Made(8, 2, true);
  for (int i = 0; i < 4; ++i) {
    // The second half stays plain, so c[3] = 1 - plain[7] = 1 while c[7] stays 0.
    EXPECT_FLOAT_EQ(c[size_t(i)], 1.0f - plain[size_t(4 + i)]);
    EXPECT_FLOAT_EQ(c[size_t(i)] + c[size_t(4 + i)], 1.0f);
  }
}

TEST(ZSignalWindowTest, SumsMatchTheTable) {
  for (int32_t type = 0; type < 9; ++type) {
    ZSignalWindow w;
    // Even types are made complementary, so the stored sums must describe the table after its
    // first half is rewritten.
    w.Generate(100, type, type % 2 == 0);
    double sum = 0, squares = 0;
    for (float v : w.Data) sum += v, squares += double(v) * v;
    EXPECT_NEAR(w.Sum, sum, 1e-4) << type;
    EXPECT_NEAR(w.SumOfSquares, squares, 1e-4) << type;
  }
}

TEST(ZSignalWindowTest, TinySizesGiveFiniteTables) {
  for (int32_t type = 0; type < 9; ++type) {
    for (int32_t size : {0, 1, 2}) {
      const std::vector<float> w = Made(size, type);
      ASSERT_EQ(int32_t(w.size()), size);
      for (float v : w) EXPECT_TRUE(std::isfinite(v)) << type << " " << size;
      if (type == 2 || type == 3 || type == 6) {
        for (float v : w) EXPECT_EQ(v, 1.0f) << type << " " << size;  // need three points
      }
    }
  }
}

TEST(ZSignalWindowTest, UnknownTypeThrowsKeepingTypeSizeAndTable) {
  ZSignalWindow w;
  try {
    w.Generate(12, 9, false);
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), "Unknown signal window type.");
    EXPECT_EQ(e.GetCode(), 0);
  }
  EXPECT_EQ(w.Type, 9);
  EXPECT_EQ(w.Size, 12);
  EXPECT_EQ(w.Data.Count(), 12);
  // With no coefficient to compute, even a bad type does not throw.
  EXPECT_NO_THROW(w.Generate(0, 9, false));
  EXPECT_THROW(w.Generate(3, -1, false), ZException);
}

TEST(ZSignalWindowTest, UpdateRegeneratesOnlyForANewSizeOrType) {
  ZSignalWindow w;
  w.Update(8, 2, false);
  const float before = w.Data[0];
  // A rebuild would show here: the complementary table starts at 1 - 0.950484 = 0.0495, the plain
  // one at 0.
  w.Update(8, 2, true);  // only the complementary flag: kept
  EXPECT_EQ(w.Data[0], before);
  w.KaiserAttenuation = 40.0;
  w.Update(8, 2, true);
  EXPECT_EQ(w.Data[0], before);
  w.Update(8, 0, false);
  EXPECT_EQ(w.Data[0], 1.0f);
  w.Update(16, 0, false);
  EXPECT_EQ(w.Data.Count(), 16);
  EXPECT_EQ(w.Data.Capacity(), 16);
}

} // namespace
