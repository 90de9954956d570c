/*
 * Checks the sample buffer's storage rules: format, alignment, resizing within and past the
 * capacity, borrowed channels, views and the reference count. Fill gives samples distinct values,
 * so an expected number tells which sample survived an operation, and ExpectGuards looks at the
 * zero samples kept just outside owned channels. Each test builds its own buffers; within a test
 * the calls run in order and rely on what the earlier ones left.
 */
#include "library/io/audio/ZSampleBuffer.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/audio/ZWAVChunkList.h"
#include "library/io/audio/testing/ZAudioFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

// Sample i of channel c becomes base + c * 1000 + i, so values stay distinct across channels up to
// 1000 frames; with base 5, sample 9 of channel 1 is 1014.
void Fill(ZSampleBuffer& b, float base) {
  for (int32_t c = 0; c < b.GetChannelCount(); ++c) {
    for (int32_t i = 0; i < b.GetLength(); ++i) b.GetChannel(c)[i] = base + float(c * 1000 + i);
  }
}

// Owned storage keeps one zero before the first sample and three after the last, so indexes -1 and
// n to n + 2 can be read. Borrowed channels have no guards and must not be passed here.
void ExpectGuards(const ZSampleBuffer& b) {
  for (int32_t c = 0; c < b.GetChannelCount(); ++c) {
    const float* s = b.GetChannel(c);
    const int32_t n = b.GetLength();
    EXPECT_EQ(s[-1], 0.0f) << "channel " << c;
    EXPECT_EQ(s[n], 0.0f) << "channel " << c;
    EXPECT_EQ(s[n + 1], 0.0f) << "channel " << c;
    EXPECT_EQ(s[n + 2], 0.0f) << "channel " << c;
  }
}

} // namespace

TEST(ZSampleBuffer, NewBufferHasTheDefaultFormat) {
  ZSampleBuffer b;
  EXPECT_EQ(b.GetSampleRate(), 48000.0);
  EXPECT_EQ(b.GetChannelCount(), 0);
  EXPECT_EQ(b.GetLength(), 0);
  EXPECT_EQ(b.GetCapacity(), 0);
  EXPECT_EQ(b.GetBitsPerSample(), 32);
  EXPECT_TRUE(b.IsFloatSource());
  EXPECT_FALSE(b.IsBorrowed());
  EXPECT_EQ(b.GetScale(), 0.0f);
  EXPECT_EQ(b.GetChunkList(), nullptr);
  EXPECT_TRUE(b.GetName().IsEmpty());
}

// Each step runs on a buffer filled with non-zero samples; the guards must read 0 after it.
TEST(ZSampleBuffer, GuardsReadZeroAfterEveryAllocationShrinkAndGrowth) {
  struct Step {
    const char* name;
    std::function<void(ZSampleBuffer&)> run;
  };
  const Step steps[] = {
      {"SetSize", [](ZSampleBuffer& b) { b.SetSize(3, 37); }},
      {"SetFormat", [](ZSampleBuffer& b) { b.SetFormat(2, 44100.0, 50, false); }},
      {"shrink", [](ZSampleBuffer& b) { b.Resize(20, false); }},
      {"regrow within capacity", [](ZSampleBuffer& b) { b.Resize(45, false); }},
      {"grow past capacity", [](ZSampleBuffer& b) { b.Resize(300, false); }},
      {"grow with zeroing", [](ZSampleBuffer& b) { b.Resize(1000, true); }},
      {"clear and recreate", [](ZSampleBuffer& b) {
         b.Clear();
         b.Resize(64, false);
       }},
  };
  // One buffer goes through all steps, so each starts from the shape and samples of the one
  // before: 45 frames fit the storage SetFormat made for 50, 300 do not.
  ZSampleBuffer b;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.run(b);
    ASSERT_GT(b.GetLength(), 0);
    ExpectGuards(b);
    Fill(b, 1.0f);
  }
}

TEST(ZSampleBuffer, ChannelBlocksAreAligned) {
  ZSampleBuffer b;
  b.SetSize(5, 33);
  // The aligned address is that of the leading guard, so sample 0 itself lies one float past a
  // 32-byte boundary.
  for (int32_t c = 0; c < 5; ++c) EXPECT_EQ(reinterpret_cast<uintptr_t>(b.GetChannel(c) - 1) % 32, 0u);
}

TEST(ZSampleBuffer, SetSizeWithTheSameShapeKeepsTheSamples) {
  ZSampleBuffer b;
  b.SetSize(2, 10);
  Fill(b, 5.0f);
  const float* before = b.GetChannel(1);
  b.SetSize(2, 10);
  EXPECT_EQ(b.GetChannel(1), before);
  EXPECT_EQ(b.GetChannel(1)[9], 5.0f + 1009.0f);
}

TEST(ZSampleBuffer, ClearKeepsTheFormatAndResizeRecreatesTheChannels) {
  ZSampleBuffer b;
  b.SetFormat(3, 22050.0, 8, false);
  b.SetBitsPerSample(24);
  b.SetName("take");
  b.Clear();
  EXPECT_EQ(b.GetLength(), 0);
  EXPECT_EQ(b.GetChannelCount(), 3);
  EXPECT_EQ(b.GetSampleRate(), 22050.0);
  EXPECT_EQ(b.GetBitsPerSample(), 24);
  EXPECT_EQ(b.GetName(), ZString("take"));
  b.Resize(16, true);
  EXPECT_EQ(b.GetChannelCount(), 3);
  EXPECT_EQ(b.GetLength(), 16);
  for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(b.GetChannel(c)[15], 0.0f);
}

TEST(ZSampleBuffer, RegrowingWithinTheCapacityZeroesOnlyWhenAsked) {
  for (bool zero : {false, true}) {
    SCOPED_TRACE(zero);
    ZSampleBuffer b;
    b.SetSize(1, 10);
    Fill(b, 1.0f);
    const float* block = b.GetChannel(0);
    // Fill left the values 1 to 10. Shrinking to 4 zeroes samples 4 to 6 as the new guards and
    // leaves 8, 9 and 10 in samples 7 to 9, which reappear on regrowth unless zeroing is asked
    // for.
    b.Resize(4, false);
    b.Resize(10, zero);
    EXPECT_EQ(b.GetChannel(0), block) << "no reallocation within the capacity";
    const float* s = b.GetChannel(0);
    EXPECT_EQ(s[3], 4.0f);
    // Samples 4, 5 and 6 were the guards of the shrunken end.
    for (int i = 4; i < 7; ++i) EXPECT_EQ(s[i], 0.0f) << i;
    for (int i = 7; i < 10; ++i) EXPECT_EQ(s[i], zero ? 0.0f : 1.0f + float(i)) << i;
  }
}

TEST(ZSampleBuffer, GrowingKeepsTheSamples) {
  ZSampleBuffer b;
  b.SetSize(2, 7);
  Fill(b, 0.5f);
  b.Resize(5000, true);
  EXPECT_EQ(b.GetCapacity(), 5000);
  EXPECT_EQ(b.GetChannel(1)[6], 0.5f + 1006.0f);
  EXPECT_EQ(b.GetChannel(1)[7], 0.0f);
  EXPECT_EQ(b.GetChannel(1)[4999], 0.0f);
}

TEST(ZSampleBuffer, SetFormatWithANearlyEqualRateKeepsTheStorage) {
  ZSampleBuffer b;
  b.SetFormat(2, 44100.0, 64, false);
  const float* block = b.GetChannel(0);
  // Neighbouring doubles near 44100 are about 7e-12 apart, so this rate really is a different
  // value; the block must still stay where it is.
  b.SetFormat(2, 44100.0 + 5e-11, 64, false);
  EXPECT_EQ(b.GetChannel(0), block);
  b.GetChannel(0)[3] = 2.0f;
  b.SetFormat(2, 44100.0, 64, true);
  EXPECT_EQ(b.GetChannel(0)[3], 0.0f) << "zeroing applies also when nothing changed";
  b.SetFormat(2, 44100.001, 64, false);
  EXPECT_EQ(b.GetSampleRate(), 44100.001);
}

TEST(ZSampleBuffer, NegativeSizesCountAsZero) {
  ZSampleBuffer b;
  b.SetSize(-2, -5);
  EXPECT_EQ(b.GetChannelCount(), 0);
  EXPECT_EQ(b.GetLength(), 0);
  b.SetSize(1, 4);
  b.Resize(-1, false);
  EXPECT_EQ(b.GetLength(), 0);
  EXPECT_EQ(b.GetChannelCount(), 1);
}

// The lender's arrays are never freed, reallocated or written by the borrower (the
// address sanitizer reports a free of memory it does not own).
TEST(ZSampleBuffer, BorrowedChannelsStayTheLenders) {
  float left[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  float right[8] = {-1, -2, -3, -4, -5, -6, -7, -8};
  float* arrays[] = {left, right};
  ZSampleBuffer b;
  // Offset 1 maps sample 0 to element 1 of each array, so channel 0 covers left[1] to left[6], the
  // values 2 to 7.
  b.AttachChannels(arrays, 2, 6, 1);
  EXPECT_TRUE(b.IsBorrowed());
  EXPECT_EQ(b.GetChannel(0)[0], 2.0f);
  b.Resize(4, false);
  EXPECT_EQ(left[5], 6.0f) << "no guards in borrowed storage";
  // Growing moves the buffer to storage of its own and copies the 4 remaining frames: sample 3 is
  // right[4], -5, and the new sample 4 is zero.
  b.Resize(20, true);
  EXPECT_FALSE(b.IsBorrowed());
  EXPECT_EQ(b.GetChannel(1)[3], -5.0f);
  EXPECT_EQ(b.GetChannel(1)[4], 0.0f);
  ExpectGuards(b);
  b.GetChannel(0)[0] = 99.0f;
  EXPECT_EQ(left[1], 2.0f);
  b.Clear();

  ZSampleBuffer again;
  again.AttachChannels(arrays, 2, 8, 0);
  again.Clear();
  EXPECT_EQ(right[7], -8.0f);
}

TEST(ZSampleBuffer, ViewsEndWhereTheSourceEnds) {
  ZSampleBuffer source;
  source.SetFormat(2, 96000.0, 10, false);
  source.SetName("/a/b.wav");
  Fill(source, 0.0f);
  ZSampleBuffer view;
  // 100 frames from offset 4 of a 10-frame source are cut to the 6 that exist; sample 0 of channel
  // 1 is source sample 4, 1004.
  view.AttachView(source, 100, 4);
  EXPECT_EQ(view.GetLength(), 6);
  EXPECT_EQ(view.GetSampleRate(), 96000.0);
  EXPECT_EQ(view.GetName(), ZString("/a/b.wav"));
  EXPECT_EQ(view.GetChannel(1)[0], 1004.0f);
  view.AttachView(source, 3, 0);
  EXPECT_EQ(view.GetLength(), 3);
  view.Detach();
  EXPECT_EQ(view.GetLength(), 0);
  EXPECT_EQ(source.GetChannel(0)[9], 9.0f);
}

TEST(ZSampleBuffer, ReferenceCountStartsAtOne) {
  ZSampleBuffer b;
  // Both calls return the new count. The buffer is on the stack, so the test does not release the
  // last reference.
  EXPECT_EQ(b.AddReference(), 2);
  EXPECT_EQ(b.ReleaseReference(), 1);
}
