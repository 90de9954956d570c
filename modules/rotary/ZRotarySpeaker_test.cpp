/*
 * Checks how cabinet settings become recording names and how an engine turns a recording into the
 * response it convolves with. The naming tests call UpdateCabinetIRs on two bands and an ambience
 * engine and read back names, lengths and pending marks. The response tests give an engine a name,
 * call Setup so that it builds its kernels, send a unit impulse through and compare the result
 * with the recording shaped by hand. The last test starts several engines at once on an unloaded
 * library and then replaces a response while audio runs.
 */
#include "modules/rotary/ZRotarySpeaker.h"

#include "library/dsp/ZBiquadFilter.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/thread/ZTaskPool.h"
#include "modules/rotary/ZRotaryBandCabinet.h"
#include "modules/rotary/ZRotaryCabinet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Narrows each character to char, which is enough for the plain ASCII recording names compared
// here.
std::string Text(const ZString& s) {
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) out += char(s[i]);
  return out;
}

ZString Z(const std::string& s) {
  ZString z;
  z.Append(ZString(s.c_str()));
  return z;
}

// Takes the first channel only, at the recording's own rate, as the raw material for the expected
// responses.
std::vector<float> Recording(const char* name) {
  ZSampleBuffer b;
  ZRotaryCabinet::LoadRecording(ZString(name), b);
  return std::vector<float>(b.GetChannel(0), b.GetChannel(0) + b.GetLength());
}

// The engine's response: a unit impulse through `channels` channels, `n` samples each.
std::vector<std::vector<float>> ImpulseResponse(ZRotarySpeaker& speaker, int32_t channels, int32_t n) {
  // All channels read this one impulse, so differences between their outputs come from the engine.
  std::vector<float> impulse(static_cast<size_t>(n), 0.0f);
  impulse[0] = 1.0f;
  std::vector<std::vector<float>> out(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(n)));
  std::vector<const float*> inputs(size_t(channels), impulse.data());
  std::vector<float*> outputs;
  for (auto& o : out) outputs.push_back(o.data());
  for (int32_t at = 0; at < n; at += 256) {
    // The pointers are rebuilt for each block because they have to move on by the samples already
    // processed.
    std::vector<const float*> in;
    std::vector<float*> o;
    for (int32_t c = 0; c < channels; ++c) in.push_back(inputs[size_t(c)] + at), o.push_back(outputs[size_t(c)] + at);
    speaker.Process(in.data(), o.data(), std::min(256, n - at));
  }
  return out;
}

double Peak(const std::vector<double>& v) {
  double p = 0.0;
  for (double x : v) p = std::max(p, std::fabs(x));
  return p;
}

// Samples of got beyond the end of want are expected to be silent, so a longer run also checks
// that nothing follows the response. The limit is relative to the largest expected sample.
void ExpectResponse(const std::vector<float>& got, const std::vector<double>& want) {
  const double tolerance = 1e-5 * Peak(want);
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_NEAR(got[i], i < want.size() ? want[i] : 0.0, tolerance) << i;
  }
}

// The pointers refer to this object's own bands, so it is to be used in place: a copy would still
// point at the original's.
struct Bands {
  ZRotaryBandCabinet band[2];
  ZRotaryBandCabinet* pointers[2] = {&band[0], &band[1]};
  double absorption[2] = {0.0, 0.0};
  ZRotarySpeaker ambience;
};

} // namespace

TEST(ZRotaryCabinet, MaterialsNameTheirRecordings) {
  Bands bands;
  ZRotaryCabinet::Settings leather;
  leather.material = 19;
  // With false as the last argument the names are set but no engine is marked for an update, as
  // the IsPending check below confirms.
  ZRotaryCabinet::UpdateCabinetIRs(leather, bands.pointers, bands.absorption, 2, bands.ambience, false);
  ZRotaryBandCabinet& band = bands.band[1];
  EXPECT_EQ(Text(band.engines[ZRotaryBandCabinet::kFacing].GetIRName()), "RotaryIRLeather1A");
  EXPECT_EQ(Text(band.engines[ZRotaryBandCabinet::kAway].GetIRName()), "RotaryIRLeather1B");
  EXPECT_EQ(Text(band.engines[ZRotaryBandCabinet::kReflection].GetIRName()), "RotaryIRLeather1");
  EXPECT_EQ(Text(band.engines[ZRotaryBandCabinet::kUnused].GetIRName()), "");
  EXPECT_EQ(Text(bands.ambience.GetIRName()), "RotaryIRLeather1A");
  EXPECT_FALSE(band.engines[0].IsPending());

  // Off: nothing changes.
  ZRotaryCabinet::Settings off = leather;
  off.enabled = false;
  off.material = 0;
  // Material 0 and the update flag would both change the engines if enabled were not tested first.
  ZRotaryCabinet::UpdateCabinetIRs(off, bands.pointers, bands.absorption, 2, bands.ambience, true);
  EXPECT_EQ(Text(band.engines[0].GetIRName()), "RotaryIRLeather1A");
  EXPECT_FALSE(band.engines[0].IsPending());

  // Every table entry names recordings the library holds.
  for (int32_t m = 0; m < ZRotaryCabinet::kMorph; ++m) {
    for (const std::string suffix : {"", "A", "B"}) {
      EXPECT_NO_THROW(Recording((std::string("RotaryIR") + ZRotaryCabinet::MaterialName(m) + suffix).c_str()));
    }
    // The ambience name already includes its suffix, so only the prefix is added.
    EXPECT_NO_THROW(Recording((std::string("RotaryIR") + ZRotaryCabinet::AmbienceName(m)).c_str()));
  }
}

TEST(ZRotaryCabinet, MorphDrawsTheSameMaterialsForTheSameSeed) {
  // The expected draws, written out: state = state x 214013 + 2531011 from the seed;
  // two per band, then one for the ambience.
  uint32_t state = 0;
  std::vector<int32_t> draws;
  for (int32_t i = 0; i < 5; ++i) {
    state = state * 214013u + 2531011u;
    // The high bits are used and reduced to one of 20 materials. From seed 0 the first state is
    // 2531011, its upper part is 38, and 38 % 20 picks material 18.
    draws.push_back(int32_t((state >> 16) & 0x7fff) % 20);
  }
  std::vector<std::string> want;
  // Each band uses its first draw for the A and B recordings and its second for the reflection, so
  // want[0] and want[1] belong to band 0 and want[2] and want[3] to band 1.
  for (int32_t i = 0; i < 4; ++i) want.push_back(std::string("RotaryIR") + ZRotaryCabinet::MaterialName(draws[size_t(i)]));
  const std::string ambience = std::string("RotaryIR") + ZRotaryCabinet::AmbienceName(draws[4]);

  ZRotaryCabinet::Settings morph;
  morph.material = ZRotaryCabinet::kMorph;
  morph.air = 0.5;
  // The second round starts with new bands and must get the same names, which shows that the draws
  // restart from the seed at each call.
  for (int32_t round = 0; round < 2; ++round) {
    Bands bands;
    ZRotaryCabinet::UpdateCabinetIRs(morph, bands.pointers, bands.absorption, 2, bands.ambience, false);
    EXPECT_EQ(Text(bands.band[0].engines[0].GetIRName()), want[0] + "A");
    EXPECT_EQ(Text(bands.band[0].engines[2].GetIRName()), want[1]);
    EXPECT_EQ(Text(bands.band[1].engines[1].GetIRName()), want[2] + "B");
    EXPECT_EQ(Text(bands.band[1].engines[2].GetIRName()), want[3]);
    EXPECT_EQ(Text(bands.ambience.GetIRName()), ambience);
    EXPECT_EQ(bands.band[0].engines[0].LengthFactor, 0.5);

    // Only Air changes: the same names, marked for new responses of the new length.
    ZRotaryCabinet::Settings drier = morph;
    drier.air = 0.25;
    ZRotaryCabinet::UpdateCabinetIRs(drier, bands.pointers, bands.absorption, 2, bands.ambience, true);
    EXPECT_EQ(Text(bands.band[0].engines[0].GetIRName()), want[0] + "A");
    for (int32_t e = 0; e < 3; ++e) {
      EXPECT_TRUE(bands.band[0].engines[e].IsPending()) << e;
      EXPECT_EQ(bands.band[0].engines[e].LengthFactor, 0.25);
    }
    // The engine without a recording has nothing to rebuild, so a new length must not mark it.
    EXPECT_FALSE(bands.band[0].engines[ZRotaryBandCabinet::kUnused].IsPending());
    // The ambience follows its name only.
    EXPECT_FALSE(bands.ambience.IsPending());
  }
}

TEST(ZRotarySpeaker, AirKeepsAllOrFiveMillisecondsFadedOut) {
  const std::vector<float> recording = Recording("RotaryIRWood1A");
  const int32_t frames = int32_t(recording.size());
  ZTaskPool pool;
  ZRotarySpeaker speaker(&pool);
  speaker.SetIR(ZString("RotaryIRWood1A"), 1.0);
  speaker.Setup(1, 44100.0);
  const std::vector<double> whole(recording.begin(), recording.end());
  // The extra 300 samples must be silent: at full length and the recording's own rate the response
  // is the recording and nothing more.
  ExpectResponse(ImpulseResponse(speaker, 1, frames + 300)[0], whole);

  // Air 0 keeps 220 samples (5 ms) under the falling half Hann; a mono recording in a
  // two-channel engine is faded once per channel.
  for (int32_t channels : {1, 2}) {
    SCOPED_TRACE(channels);
    speaker.SetIR(ZString("RotaryIRWood1A"), 0.0);
    speaker.Setup(channels, 44100.0);
    // 5 ms at 44100 Hz are 220.5 samples, cut to 220.
    const int32_t t = 220;
    std::vector<double> faded(static_cast<size_t>(t));
    for (int32_t k = 0; k < t; ++k) {
      // The falling half of a window of 2t - 1 points: at k = 0 the angle is pi and w is 1, at k =
      // 219 it is 2 pi and w is 0, so the shortened response ends without a step.
      const double w = 0.5 - 0.5 * std::cos(2.0 * 3.141592653589793 * (k + t - 1) / (2.0 * t - 2.0));
      // The power repeats the fade for each channel: where w is 0.5, a mono engine gives 0.5 and a
      // stereo one 0.25.
      faded[size_t(k)] = recording[size_t(k)] * std::pow(w, channels);
    }
    for (const std::vector<float>& channel : ImpulseResponse(speaker, channels, 1000)) ExpectResponse(channel, faded);
  }
}

TEST(ZRotarySpeaker, AbsorptionDarkensTheAwayResponseByAHighShelf) {
  const std::vector<float> recording = Recording("RotaryIRSteel1B");
  ZTaskPool pool;
  ZRotaryBandCabinet band(&pool);
  band.SetCabinetIR(ZString("RotaryIRSteel1"), false, 1.0, 1.0);
  band.Setup(1, 44100.0);
  // Absorption reaches the engine for the side turned away and leaves the facing one at 0, which
  // the last comparison confirms in the sound.
  EXPECT_EQ(band.engines[ZRotaryBandCabinet::kAway].Damping, 1.0);
  EXPECT_EQ(band.engines[ZRotaryBandCabinet::kFacing].Damping, 0.0);
  // Absorption 1: -30 dB above 1000 Hz, Q 1.4142135623730951, from a zero state.
  ZBiquadFilter shelf;
  shelf.Setup(ZBiquadFilter::kHighShelf, 1000.0, 44100.0, 1.4142135623730951, -30.0);
  EXPECT_EQ(shelf.Frequency, 1000.0);
  EXPECT_EQ(shelf.Q, 1.4142135623730951);
  std::vector<double> want(recording.size());
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (size_t i = 0; i < recording.size(); ++i) {
    const double x = recording[i];
    // C1 and C2 are added, not subtracted, so they already carry the sign of the feedback terms.
    const double y = shelf.B0 * x + shelf.B1 * x1 + shelf.B2 * x2 + shelf.C1 * y1 + shelf.C2 * y2;
    // The older values must be moved first; the other order would put the newest sample into both
    // places.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    want[i] = y;
  }
  ExpectResponse(ImpulseResponse(band.engines[ZRotaryBandCabinet::kAway], 1, int32_t(recording.size()))[0], want);
  // The facing engine keeps its recording unfiltered.
  const std::vector<float> facing = Recording("RotaryIRSteel1A");
  ExpectResponse(ImpulseResponse(band.engines[ZRotaryBandCabinet::kFacing], 1, 2000)[0],
                 std::vector<double>(facing.begin(), facing.begin() + 2000));
}

TEST(ZRotarySpeaker, OtherRatesResampleAndMissingNamesPassThrough) {
  ZTaskPool pool;
  ZRotarySpeaker speaker(&pool);
  speaker.SetIR(ZString("RotaryIRPaper1"), 1.0);
  speaker.Setup(1, 96000.0);
  const ZConvolution& kernel = *speaker.GetCurrentSet().kernels[0];
  // The kernel's length is not read directly but summed from its parts: at most 256 samples of the
  // head and then the partitions of all three levels.
  int32_t held = std::min(256, kernel.headLength);
  for (int32_t l = 0; l < 3; ++l)
    for (int32_t i = 0; i < kernel.PartitionCount(l); ++i) held += kernel.partitions[l][i]->samples;
  // The recording's 2504 samples become 5450.88 at 96 kHz, and the fraction is dropped: 5450.
  EXPECT_EQ(held, int32_t(2504.0 * 96000.0 / 44100.0));

  for (const char* name : {"RotaryIRNoSuchWood", ""}) {
    SCOPED_TRACE(name);
    speaker.SetIR(ZString(name), 1.0);
    speaker.Setup(2, 48000.0);
    // A name that finds no recording leaves an empty kernel instead of an error, and Process then
    // has to copy its input exactly.
    EXPECT_TRUE(speaker.GetCurrentSet().kernels[0]->IsEmpty());
    std::vector<float> in(300), a(300), b(300);
    for (size_t i = 0; i < in.size(); ++i) in[i] = float(std::sin(0.1 * double(i)));
    const float* inputs[] = {in.data(), in.data()};
    float* outputs[] = {a.data(), b.data()};
    speaker.Process(inputs, outputs, 300);
    EXPECT_EQ(a, in);
    EXPECT_EQ(b, in);
  }
}

TEST(ZRotarySpeakerThreads, EnginesStartingTogetherLoadTheLibraryOnce) {
  // Unloading first makes sure the threads meet an unloaded library, even if earlier tests have
  // used it. The count is read after that, and just its increase is checked.
  ZRotaryCabinet::Unload();
  const int32_t before = ZRotaryCabinet::LoadCount();
  constexpr int32_t kEngines = 6;
  std::vector<std::unique_ptr<ZRotarySpeaker>> speakers;
  for (int32_t i = 0; i < kEngines; ++i) {
    speakers.push_back(std::make_unique<ZRotarySpeaker>());
    speakers.back()->SetIR(Z(std::string("RotaryIR") + ZRotaryCabinet::MaterialName(i) + "A"), 1.0);
  }
  // Each thread counts itself in and spins until the last one has arrived, so that the Setup calls
  // begin as close together as possible.
  std::atomic<int32_t> waiting{kEngines};
  std::vector<std::thread> threads;
  for (int32_t i = 0; i < kEngines; ++i) {
    // The index is captured by value because the loop changes it while the threads run. The rest
    // is captured by reference, which holds as all threads are joined before the test goes on.
    threads.emplace_back([&, i] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) {
      }
      speakers[size_t(i)]->Setup(1, 44100.0);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(ZRotaryCabinet::LoadCount(), before + 1);
  for (const auto& speaker : speakers) EXPECT_FALSE(speaker->GetCurrentSet().kernels[0]->IsEmpty());

  // A regeneration on the pool while audio runs.
  ZRotarySpeaker& speaker = *speakers[0];
  speaker.SetIR(ZString("RotaryIRGlass1A"), 0.5);
  speaker.RequestUpdate();
  std::vector<float> in(256, 0.25f), out(256);
  const float* inputs[] = {in.data()};
  float* outputs[] = {out.data()};
  // This block may run while the new response is still being built, so it must be able to play on
  // with the old one.
  speaker.Process(inputs, outputs, 256);
  // Waiting makes the outcome certain: the new set is ready before the next block, which takes it
  // up.
  speaker.Wait();
  EXPECT_TRUE(speaker.IsPrepared());
  speaker.Process(inputs, outputs, 256);
  // The change is a crossfade that is still under way after one 256-sample block, not a switch at
  // the block's start.
  EXPECT_TRUE(speaker.IsCrossfading());
}
