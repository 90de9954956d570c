/*
 * Checks the length change in both its high-quality and its cubic form. The kernel table is
 * compared with fixed values and with its sinc factor, then constants, ramps and sines are
 * resampled and compared with what the length ratio predicts. Further tests cover what survives a
 * resample (format) and what does not (name, chunk list), borrowed channels, and first use from
 * several threads. Most numeric checks stay away from the buffer's ends, where silence outside the
 * input affects the result.
 */
#include "library/io/audio/ZSampleBuffer.h"

#include "library/io/audio/ZResampleSincTable.h"
#include "library/io/audio/ZWAVChunkList.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/audio/testing/ZAudioFixtures.h"
#include "library/io/file/testing/ZFileTesting.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

namespace {

void Constant(ZSampleBuffer& b, int32_t channels, int32_t length, float value) {
  b.SetSize(channels, length);
  for (int32_t c = 0; c < channels; ++c) {
    for (int32_t i = 0; i < length; ++i) b.GetChannel(c)[i] = value;
  }
}

} // namespace

TEST(ZSampleBufferResample, TheKernelTableKeepsItsValues) {
  const double* T = ResampleSincTable();
  const std::pair<int, double> rows[] = {
      {0, 0.8314723729548406},       {64, 0.6124609274882937},    {128, 0.1586992324220288},
      {256, -0.13174368939679199},   {512, -0.05514659544968109}, {1024, 0.014894145069194628},
      {2048, -0.0002483677962776488}, {2432, -5.614079862114045e-06}, {2463, 0.0},
  };
  // Entry j is the kernel at a distance of j / 128 samples, so row 64 is the value half a sample
  // away.
  for (const auto& [j, value] : rows) EXPECT_NEAR(T[j], value, 1e-12) << j;
  // The window's own values: the table divided by its sinc factor.
  const std::pair<double, double> window[] = {{0.5, 0.99677},  {3.125, 0.88069},  {6.25, 0.59551},
                                              {9.375, 0.29865}, {12.5, 0.10257},   {15.625, 0.019874},
                                              {18.75, 0.00089637}};
  const double fc = 0.8314723729548406;
  for (const auto& [t, w] : window) {
    const double x = std::numbers::pi * fc * t;
    // Dividing by fc * sin(x) / x leaves the window alone. At t = 0.5 the entry is T[64] = 0.61246
    // and the sinc factor about 0.6145, which gives 0.9968.
    EXPECT_NEAR(T[int(t * 128)] / (fc * std::sin(x) / x), w, 1e-5) << t;
  }
  // A smooth kernel: between the rows the window keeps falling, and no step between
  // neighbouring entries is large.
  for (int j = 1; j < 2464; ++j) {
    const double t0 = (j - 1) / 128.0, t1 = j / 128.0;
    const double s0 = t0 == 0.0 ? 1.0 : std::sin(std::numbers::pi * fc * t0) / (std::numbers::pi * fc * t0);
    const double s1 = std::sin(std::numbers::pi * fc * t1) / (std::numbers::pi * fc * t1);
    // Near a zero of the sinc the quotient would divide by almost nothing and magnify rounding
    // noise, so those entries are left out, as is the final zero entry.
    if (std::fabs(s0) > 1e-3 && std::fabs(s1) > 1e-3 && j < 2463) {
      ASSERT_LE(T[j] / (fc * s1), T[j - 1] / (fc * s0) + 1e-12) << j;
    }
    ASSERT_LT(std::fabs(T[j] - T[j - 1]), 0.01) << j;
  }
}

TEST(ZSampleBufferResample, TheSameLengthChangesNothing) {
  ZSampleBuffer b;
  b.SetFormat(1, 44100.0, 5, false);
  b.GetChannel(0)[2] = 0.3f;
  b.SetName("kept");
  // The address is kept to show that an equal length leaves the sample block itself in place, not
  // just equal contents.
  const float* block = b.GetChannel(0);
  b.Resample(5, true, true);
  EXPECT_EQ(b.GetChannel(0), block);
  EXPECT_EQ(b.GetChannel(0)[2], 0.3f);
  EXPECT_EQ(b.GetName(), ZString("kept"));
}

TEST(ZSampleBufferResample, HalvingAConstantStaysFlatAwayFromTheEnds) {
  ZSampleBuffer b;
  Constant(b, 2, 5000, 1.0f);
  b.Resample(2500, true, false);
  ASSERT_EQ(b.GetLength(), 2500);
  ASSERT_EQ(b.GetChannelCount(), 2);
  for (int32_t c = 0; c < 2; ++c) {
    // Output 10 reads around input 20 and output 2489 around 4978, so the kernel's reach of under
    // 20 samples stays inside the 5000 input samples.
    for (int32_t k = 10; k < 2490; ++k) ASSERT_NEAR(b.GetChannel(c)[k], 1.0f, 2e-5) << k;
    // Every output lies on a whole input position: the kernel's sum over whole distances.
    EXPECT_EQ(b.GetChannel(c)[1250], 1.0000126f);
    // The zeros before the input leave output 0 with half the kernel: (1 + T[0]) / 2.
    EXPECT_NEAR(b.GetChannel(c)[0], (1.0 + 0.8314723729548406) / 2, 1e-4);
  }
}

TEST(ZSampleBufferResample, ScalingFollowsTheLengthRatio) {
  for (bool highQuality : {true, false}) {
    SCOPED_TRACE(highQuality);
    ZSampleBuffer halved, doubled;
    Constant(halved, 1, 4000, 0.25f);
    halved.Resample(2000, highQuality, true);
    // The ratio is 4000 / 2000 = 2, so 0.25 becomes 0.5. Doubling the length gives a ratio of 0.5
    // and so 0.125.
    EXPECT_NEAR(halved.GetChannel(0)[1000], 0.5f, 1e-4);
    Constant(doubled, 1, 4000, 0.25f);
    doubled.Resample(8000, highQuality, true);
    // An odd index falls halfway between two input samples (4001 * 0.5 = 2000.5), so this also
    // exercises interpolation.
    EXPECT_NEAR(doubled.GetChannel(0)[4001], 0.125f, 1e-4);
  }
}

TEST(ZSampleBufferResample, TheFastPathInterpolatesUpToTheEnd) {
  ZSampleBuffer b;
  b.SetSize(1, 100);
  for (int i = 0; i < 100; ++i) b.GetChannel(0)[i] = float(i) * 0.01f;
  b.Resample(50, false, false);
  ASSERT_EQ(b.GetLength(), 50);
  // Whole positions read the input sample itself.
  for (int k = 0; k < 49; ++k) EXPECT_FLOAT_EQ(b.GetChannel(0)[k], float(2 * k) * 0.01f) << k;
  // Output 49 lies at position 98, which is the length minus 2 that RenderInterpolated passes to
  // the kernel, and from there the result is silence.
  EXPECT_EQ(b.GetChannel(0)[49], 0.0f);
}

TEST(ZSampleBufferResample, UpsamplingASineKeepsItsShape) {
  for (bool highQuality : {true, false}) {
    SCOPED_TRACE(highQuality);
    ZSampleBuffer b;
    b.SetSize(1, 3000);
    for (int i = 0; i < 3000; ++i) b.GetChannel(0)[i] = float(std::sin(2 * std::numbers::pi * i / 50.0));
    b.Resample(4500, highQuality, false);
    // Stretching by 1.5 turns the period of 50 into 75. A step of 37 shares no factor with 75, so
    // the checks visit many different phases of the wave.
    for (int k = 300; k < 4200; k += 37) {
      // The cubic path is allowed five times the error of the sinc path.
      EXPECT_NEAR(b.GetChannel(0)[k], std::sin(2 * std::numbers::pi * k / 75.0), highQuality ? 1e-3 : 5e-3) << k;
    }
  }
}

TEST(ZSampleBufferResample, TheResultDropsChunkListAndNameButKeepsTheFormat) {
  ZTempFolder folder;
  const std::string path = folder.Path() + "/take.wav";
  // 60 data bytes at 2 channels of 3 bytes each make the 10 frames expected below.
  WriteFileBytes(path, RiffWave(Chunk("fmt ", FmtPayload(1, 2, 22050, 24)) + Chunk("data", std::string(60, '\x10')) +
                                Chunk("cue ", "abcd")));
  ZSampleBuffer b;
  b.LoadFromFile(ZStringOfUtf8(path));
  ASSERT_EQ(b.GetLength(), 10);
  // The list and the name must exist before the resample, or finding them gone afterwards would
  // prove nothing.
  ASSERT_NE(b.GetChunkList(), nullptr);
  ASSERT_FALSE(b.GetName().IsEmpty());
  b.Resample(7, true, false);
  EXPECT_EQ(b.GetLength(), 7);
  EXPECT_EQ(b.GetCapacity(), 7);
  EXPECT_EQ(b.GetChannelCount(), 2);
  EXPECT_EQ(b.GetSampleRate(), 22050.0);
  EXPECT_EQ(b.GetBitsPerSample(), 24);
  EXPECT_EQ(b.GetChunkList(), nullptr);
  EXPECT_TRUE(b.GetName().IsEmpty());
  EXPECT_FALSE(b.IsBorrowed());
  // Index 7 is one past the last frame, and the slot there is expected to hold zero.
  EXPECT_EQ(b.GetChannel(1)[7], 0.0f);
}

// Borrowed samples are read without touching memory outside the lender's arrays.
TEST(ZSampleBufferResample, BorrowedChannelsAreResampledIntoOwnStorage) {
  float samples[64];
  for (int i = 0; i < 64; ++i) samples[i] = 1.0f;
  float* arrays[] = {samples};
  ZSampleBuffer b;
  b.AttachChannels(arrays, 1, 64, 0);
  b.Resample(32, false, false);
  EXPECT_FALSE(b.IsBorrowed());
  EXPECT_EQ(b.GetLength(), 32);
  EXPECT_FLOAT_EQ(b.GetChannel(0)[10], 1.0f);
  // The lender's array must keep its contents, as the result goes into storage the buffer owns.
  EXPECT_EQ(samples[0], 1.0f);
}

// The kernel table and the kernel pointers are set up on first use, which may happen on
// several threads at once.
TEST(ZSampleBufferResampleThreads, FirstUseOnManyThreadsGivesTheSameResults) {
  constexpr int kThreads = 6;
  std::vector<std::vector<float>> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &results] {
      ZSampleBuffer b;
      b.SetSize(1, 2000);
      for (int i = 0; i < 2000; ++i) b.GetChannel(0)[i] = float(std::sin(i * 0.01));
      // Even threads take the sinc path and odd ones the cubic path, so both kinds of setup can
      // run at the same time.
      b.Resample(1500, t % 2 == 0, false);
      // The outer vector is sized before the threads start and each thread writes only its own
      // element, so no lock is needed.
      results[size_t(t)].assign(b.GetChannel(0), b.GetChannel(0) + 1500);
    });
  }
  for (std::thread& t : threads) t.join();
  // Threads 0 and 1 serve as references: thread 4 is compared with 0 and thread 5 with 1.
  for (int t = 2; t < kThreads; ++t) EXPECT_EQ(results[size_t(t)], results[size_t(t % 2)]) << t;
}
