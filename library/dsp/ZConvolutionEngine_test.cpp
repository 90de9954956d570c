#include "library/dsp/ZConvolutionEngine.h"

#include "library/core/containers/testing/ZScratchPoolWatch.h"
#include "library/io/thread/ZTaskPool.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Responses chosen per preparation: Respond(preparation number, channel).
class ZTestEngine : public ZConvolutionEngine {
public:
  using Responder = std::function<std::vector<float>(int32_t, int32_t)>;

  ZTestEngine(ZTaskPool* pool, Responder respond) : ZConvolutionEngine(pool), respond_(std::move(respond)) {}
  ~ZTestEngine() override { Withdraw(); }

  void PrepareSet(ChannelSet& set) override {
    ResizeSet(set, channels);
    StopSet(set);
    const int32_t number = prepared.load();
    for (int32_t c = 0; c < channels; ++c) {
      const std::vector<float> h = respond_(number, c);
      set.kernels[c]->Initialize(h.data(), int32_t(h.size()));
    }
    ResizeSet(set, channels);
    InitializeStates(set);
    prepared.fetch_add(1);
  }
  void ProcessSet(ChannelSet& set, const float* const* inputs, float* const* outputs, int32_t count,
                  int32_t channelCount) override {
    ProcessChannels(set, inputs, outputs, count, channelCount);
  }

  int32_t FadeSamplesLeft() const { return fadeSamplesLeft; }

  std::atomic<int32_t> prepared{0};

private:
  Responder respond_;
};

// Channel 0 goes from the identity to silence, channel 1 the other way, at every
// preparation: with a constant input of 1 the outputs are the two crossfade weights.
std::vector<float> Swapping(int32_t number, int32_t channel) {
  return {(number + channel) % 2 == 0 ? 1.0f : 0.0f};
}

// Blocks of `count` samples of a constant 1 through the engine; the outputs of both
// channels appended to out[0], out[1].
struct Runner {
  explicit Runner(ZConvolutionEngine& e) : engine(e) {}
  void Run(int32_t count, int32_t blocks = 1) {
    std::vector<float> in(size_t(count), 1.0f);
    std::vector<float> a(static_cast<size_t>(count)), b(static_cast<size_t>(count));
    const float* inputs[] = {in.data(), in.data()};
    float* outputs[] = {a.data(), b.data()};
    for (int32_t i = 0; i < blocks; ++i) {
      engine.Process(inputs, outputs, count);
      out[0].insert(out[0].end(), a.begin(), a.end());
      out[1].insert(out[1].end(), b.begin(), b.end());
    }
  }
  ZConvolutionEngine& engine;
  std::vector<float> out[2];
};

// Requests new responses and lets the pool prepare them; true when they wait to be faded in.
bool RequestAndPrepare(ZTestEngine& engine, Runner& runner) {
  engine.RequestUpdate();
  runner.Run(16);
  engine.Wait();
  return engine.IsPrepared();
}

// The same, then the block that starts the crossfade; true when it is under way.
bool StartCrossfade(ZTestEngine& engine, Runner& runner) {
  if (!RequestAndPrepare(engine, runner)) return false;
  runner.Run(256);
  return engine.IsCrossfading();
}

} // namespace

TEST(ZConvolutionEngine, CrossfadeLastsFiftyMillisecondsWithWeightsAddingToOne) {
  struct Case {
    double rate;
    int32_t length;
  };
  for (const Case c : {Case{48000.0, 2400}, Case{44100.0, 2205}}) {
    SCOPED_TRACE(c.rate);
    ZTaskPool pool;
    pool.SetThreadCount(1);
    ZTestEngine engine(&pool, Swapping);
    engine.Setup(2, c.rate);
    Runner runner(engine);
    runner.Run(256);
    EXPECT_EQ(runner.out[0], std::vector<float>(256, 1.0f));
    ASSERT_TRUE(RequestAndPrepare(engine, runner));
    runner.out[0].clear();
    runner.out[1].clear();
    // Blocks of 256: the crossfade ends inside a block.
    runner.Run(256, 12);
    EXPECT_FALSE(engine.IsCrossfading());
    for (int32_t j = 0; j < 12 * 256; ++j) {
      const float out = runner.out[0][size_t(j)], in = runner.out[1][size_t(j)];
      if (j < c.length) {
        ASSERT_NEAR(out + in, 1.0f, 1e-6f) << j;
        ASSERT_NEAR(out, 1.0 - double(j) / c.length, 1e-5) << j;
      } else {
        // The new set alone: silence on channel 0, the identity on channel 1.
        ASSERT_EQ(out, 0.0f) << j;
        ASSERT_EQ(in, 1.0f) << j;
      }
    }
    EXPECT_EQ(engine.prepared.load(), 2);
  }
}

TEST(ZConvolutionEngine, RequestsDuringACrossfadeAreServedAfterItByOnePreparation) {
  ZTaskPool pool;
  pool.SetThreadCount(1);
  ZTestEngine engine(&pool, Swapping);
  engine.Setup(2, 48000.0);
  Runner runner(engine);
  ASSERT_TRUE(StartCrossfade(engine, runner));
  for (int32_t i = 0; i < 3; ++i) {
    engine.RequestUpdate();
    runner.Run(256);
    EXPECT_FALSE(engine.IsQueued());
  }
  runner.Run(256, 6);
  EXPECT_FALSE(engine.IsCrossfading());
  EXPECT_EQ(engine.prepared.load(), 2);
  // The block after the crossfade queues the one preparation the three requests made.
  runner.Run(256);
  EXPECT_TRUE(engine.IsQueued());
  engine.Wait();
  runner.Run(256, 12);
  EXPECT_EQ(engine.prepared.load(), 3);
  EXPECT_FALSE(engine.IsPending());
  EXPECT_FALSE(engine.IsQueued());
  // Back to the first responses: the identity on channel 0.
  EXPECT_EQ(runner.out[0].back(), 1.0f);
}

TEST(ZConvolutionEngine, SetupEndsPreparationAndCrossfadeAtOnce) {
  // A pool without workers keeps the preparation queued.
  ZTaskPool stopped;
  ZTestEngine queued(&stopped, Swapping);
  queued.Setup(2, 48000.0);
  Runner first(queued);
  queued.RequestUpdate();
  first.Run(64);
  ASSERT_TRUE(queued.IsQueued());
  queued.Setup(2, 48000.0);
  EXPECT_FALSE(queued.IsQueued());
  EXPECT_FALSE(queued.IsPending());
  EXPECT_EQ(stopped.QueuedCount(2), 0);
  EXPECT_EQ(queued.prepared.load(), 2);
  first.out[0].clear();
  first.Run(64);
  EXPECT_EQ(first.out[0], std::vector<float>(64, 0.0f));

  ZTaskPool pool;
  pool.SetThreadCount(1);
  ZTestEngine fading(&pool, Swapping);
  fading.Setup(2, 48000.0);
  Runner second(fading);
  ASSERT_TRUE(StartCrossfade(fading, second));
  fading.Setup(2, 48000.0);
  EXPECT_FALSE(fading.IsCrossfading());
  second.out[1].clear();
  second.Run(128);
  // The third preparation: channel 1 silent again, with no crossfade.
  EXPECT_EQ(second.out[1], std::vector<float>(128, 0.0f));
}

// A crossfading block longer than the stack scratch is faded in pieces, exactly as the
// same samples given as blocks of that length (the fade ending inside one of them), and
// borrows nothing: no pooled scratch, no allocation.
TEST(ZConvolutionEngine, LongCrossfadeBlocksRunInPiecesAndBorrowNothing) {
  ZTaskPool pool;
  pool.SetThreadCount(1);
  ZTestEngine whole(&pool, Swapping), pieces(&pool, Swapping);
  Runner wholeRun(whole), piecesRun(pieces);
  for (ZTestEngine* engine : {&whole, &pieces}) engine->Setup(2, 48000.0);
  for (int32_t round = 0; round < 2; ++round) {
    ASSERT_TRUE(RequestAndPrepare(whole, wholeRun));
    ASSERT_TRUE(RequestAndPrepare(pieces, piecesRun));
    {
      std::vector<float> in(4096, 1.0f), a(4096), b(4096);
      const float* inputs[] = {in.data(), in.data()};
      float* outputs[] = {a.data(), b.data()};
      ZScratchPoolWatch scratch;
      ZAllocationCounter counter;
      whole.Process(inputs, outputs, 4096);
      EXPECT_EQ(scratch.Borrowed(), 0);
      EXPECT_EQ(counter.Count(), 0);
      wholeRun.out[0].insert(wholeRun.out[0].end(), a.begin(), a.end());
      wholeRun.out[1].insert(wholeRun.out[1].end(), b.begin(), b.end());
    }
    piecesRun.Run(ZConvolutionEngine::kStackScratch, 4096 / ZConvolutionEngine::kStackScratch);
    EXPECT_FALSE(whole.IsCrossfading());
    EXPECT_FALSE(pieces.IsCrossfading());
  }
  EXPECT_EQ(wholeRun.out[0], piecesRun.out[0]);
  EXPECT_EQ(wholeRun.out[1], piecesRun.out[1]);
  // The fades did run: both weights moved through the middle.
  EXPECT_NE(std::find_if(wholeRun.out[0].begin(), wholeRun.out[0].end(), [](float v) { return v > 0.4f && v < 0.6f; }),
            wholeRun.out[0].end());
}

TEST(ZConvolutionEngine, NoChannelsLeaveTheOutputsAndProcessingAllocatesNothing) {
  ZTaskPool pool;
  pool.SetThreadCount(1);
  ZTestEngine engine(&pool, Swapping);
  engine.Setup(0, 48000.0);
  float in[32], out[32];
  std::fill(in, in + 32, 1.0f);
  std::fill(out, out + 32, 7.0f);
  const float* inputs[] = {in};
  float* outputs[] = {out};
  engine.Process(inputs, outputs, 32);
  EXPECT_EQ(out[31], 7.0f);

  // Two channels of 10000-tap responses, before, during and after a crossfade.
  ZTestEngine heavy(&pool, [](int32_t number, int32_t channel) {
    std::vector<float> h(10000);
    for (size_t i = 0; i < h.size(); ++i) h[i] = float(std::sin(0.01 * double(i) * (number + channel + 1)) / (1.0 + i));
    return h;
  });
  heavy.Setup(2, 48000.0);
  std::vector<float> ones(256, 1.0f), a(256), b(256);
  const float* inputs2[] = {ones.data(), ones.data()};
  float* outputs2[] = {a.data(), b.data()};
  for (int32_t i = 0; i < 40; ++i) heavy.Process(inputs2, outputs2, 256);
  ZAllocationCounter counter;
  for (int32_t i = 0; i < 4; ++i) heavy.Process(inputs2, outputs2, 256);
  heavy.RequestUpdate();
  heavy.Process(inputs2, outputs2, 256);
  EXPECT_EQ(counter.Count(), 0);
  heavy.Wait();
  counter.Reset();
  for (int32_t i = 0; i < 20; ++i) heavy.Process(inputs2, outputs2, 256);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(heavy.prepared.load(), 2);
  EXPECT_FALSE(heavy.IsCrossfading());
}

TEST(ZConvolutionEngineThreads, RequestsFromAnotherThreadWhileAudioRuns) {
  ZTestEngine engine(nullptr, Swapping);
  engine.Setup(2, 48000.0);
  std::atomic<bool> done{false};
  std::thread requester([&] {
    for (int32_t i = 1; i <= 3; ++i) {
      engine.RequestUpdate();
      while (engine.prepared.load() <= i) {
      }
    }
    done.store(true);
  });
  std::vector<float> in(128, 1.0f), a(128), b(128);
  const float* inputs[] = {in.data(), in.data()};
  float* outputs[] = {a.data(), b.data()};
  while (!done.load() || engine.IsQueued() || engine.IsPrepared() || engine.IsCrossfading()) {
    engine.Process(inputs, outputs, 128);
  }
  requester.join();
  EXPECT_EQ(engine.prepared.load(), 4);
  // Four preparations: back to silence on channel 0, the identity on channel 1.
  EXPECT_EQ(a[127], 0.0f);
  EXPECT_EQ(b[127], 1.0f);
}
