/*
 * Checks the band's two engines against results worked out independently: the simulator against
 * direct convolutions and generated angle sets, the delay-line model against a scalar
 * double-precision reference. Simulator tests put a set of responses into the band, reserve its
 * ring and then process, while model tests prepare a band, apply the typical inputs and run the
 * reference over the same blocks. Signals pass in blocks of up to 256 samples, since settings,
 * phase and delays carry over from one block to the next. The remaining tests cover the static
 * formulas, extreme settings, in-place and long blocks, and heap use after warm-up.
 */
#include "modules/rotary/ZRotarySpeakerBand.h"

#include "library/dsp/testing/ZDspTestSignals.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/rotary/ZRotaryAngleLibrary.h"
#include "modules/rotary/testing/ZRotaryBandReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// A set of `count` responses of `length` samples, response j from fill(j, i), with the
// given gains (all 1 when none), put in `target`.
template <class Fill>
void MakeSet(std::shared_ptr<const ZAngleIRSet>& target, int32_t count, int32_t length, Fill fill,
             const std::vector<float>& gains = {}) {
  // The set is built through a non-const pointer because the band holds it as const; it is
  // complete before it reaches the target.
  auto set = std::make_shared<ZAngleIRSet>();
  set->count = count;
  set->length = length;
  // One flat array holds all responses, response j starting at j * length; with length 300,
  // response 1 starts at sample 300.
  set->samples.SetCount(count * length);
  for (int32_t j = 0; j < count; ++j)
    for (int32_t i = 0; i < length; ++i) set->samples[j * length + i] = fill(j, i);
  set->gains.SetCount(count);
  for (int32_t j = 0; j < count; ++j) set->gains[j] = gains.empty() ? 1.0f : gains[size_t(j)];
  target = std::move(set);
}

// Two channels of n zeros. Tests often replace l and r with generated signals, which must keep the
// length n, because RunBlocks takes the run length from the input's left channel and uses it for
// all four buffers.
struct Stereo {
  std::vector<float> l, r;
  explicit Stereo(size_t n) : l(n, 0.0f), r(n, 0.0f) {}
  float* ptr[2];
  float* const* Pointers() {
    ptr[0] = l.data(), ptr[1] = r.data();
    return ptr;
  }
};

// Largest absolute sample, 0 for an empty vector; it makes error limits relative to the signal's
// level.
double Peak(const std::vector<float>& v) {
  double p = 0.0;
  for (float x : v) p = std::max(p, double(std::fabs(x)));
  return p;
}

// Runs `total` samples of `in` through the band in blocks of `block`.
void RunBlocks(ZRotarySpeakerBand& band, Stereo& in, Stereo& out, int32_t block, bool add = false) {
  const int32_t total = int32_t(in.l.size());
  for (int32_t at = 0; at < total; at += block) {
    // The last block may be short: 2000 samples in blocks of 256 give seven full blocks and one of
    // 208.
    const int32_t n = std::min(block, total - at);
    float* i[2] = {in.l.data() + at, in.r.data() + at};
    float* o[2] = {out.l.data() + at, out.r.data() + at};
    band.Process(i, o, n, add);
  }
}

// A band that runs the simulator alone on a generated set, microphones on the axis.
std::unique_ptr<ZRotarySpeakerBand> SimulatorBand(double rate) {
  // Algorithm 0 leaves the model out, and rate, distance and width of 0 hold one angle for both
  // channels. Callers that want responses fill angles and then call ReserveSimulator, because the
  // ring's room depends on the set's length; without a set the simulator copies its input.
  auto band = std::make_unique<ZRotarySpeakerBand>();
  band->Prepare(2, rate);
  band->algorithm = 0.0f;
  band->rotationRate = 0.0;
  band->distance = 0.0;
  band->width = 0.0;
  return band;
}

// At rate 0 the phase stays where SetPhase put it, so each sample meets a single response at full
// weight and the output must equal a plain convolution with it.
TEST(ZRotarySpeakerBandTest, StandingSimulatorIsTheChosenResponseAsADirectFir) {
  const double rate = 48000.0;
  const int32_t length = 300;
  for (const double turn : {0.0, 0.5}) {
    auto band = SimulatorBand(rate);
    // The two responses decay alike but swing at 0.05 and 0.1 radians per sample, so picking the
    // wrong one gives a clearly different output.
    MakeSet(band->angles, 2, length, [](int32_t j, int32_t i) {
      return float(std::sin(0.05 * i * (j + 1)) * std::exp(-0.01 * i));
    });
    band->ReserveSimulator();
    band->SetPhase(2.0 * kPi * turn);  // half a turn: response 1
    band->bandGain = 0.75f;
    // The run is over six times the response length, so samples accumulated past the end of the
    // ring are tested as well.
    const int32_t n = 2000;
    Stereo in{size_t(n)}, out{size_t(n)};
    in.l = ZTestNoise(n, 3);
    in.r = ZTestNoise(n, 4);
    RunBlocks(*band, in, out, 256);
    const int32_t u = turn == 0.0 ? 0 : 1;
    // The expected level is the rate correction times the simulator's 1.6 times the band gain: at
    // 48 kHz 0.91875 * 1.6 * 0.75 = 1.1025.
    const double scale = 44100.0 / rate * 1.6 * 0.75;
    std::vector<float> expected(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
      double sum = 0.0;
      // Stopping at i = k keeps the sum within the input heard so far; before sample 0 the band's
      // history is silence.
      for (int32_t i = 0; i < length && i <= k; ++i) sum += double(band->angles->Response(u)[i]) * in.l[size_t(k - i)];
      expected[size_t(k)] = float(sum * scale);
    }
    double error = 0.0;
    for (int32_t k = 0; k < n; ++k) error = std::max(error, double(std::fabs(out.l[size_t(k)] - expected[size_t(k)])));
    EXPECT_LT(error, 1e-6 * Peak(expected)) << "turn " << turn;
    // Exact equality holds because a standing rotor must not add even a rounding error to the
    // phase.
    EXPECT_DOUBLE_EQ(band->GetPhase(), 2.0 * kPi * turn);
  }
}

// Four responses, response j a unit impulse at tap j: an impulse's output is the weight
// of every angle in turn.
std::vector<float> AngleWeights(bool cubic, double position, float dynamics, const std::vector<float>& gains) {
  // At 44100 Hz the rate correction is 1, which leaves the fixed 1.6 as the one factor to divide
  // out. As response j has its only tap at j, output sample j is the weight of angle j times its
  // gain.
  auto band = SimulatorBand(44100.0);
  MakeSet(band->angles, 4, 8, [](int32_t j, int32_t i) { return i == j ? 1.0f : 0.0f; }, gains);
  band->ReserveSimulator();
  // In the simulator this flag selects four-point cubic interpolation between angles instead of
  // linear.
  band->sinc = cubic;
  band->dynamics = dynamics;
  // Position counts responses, four to the turn: 1.3 becomes 0.325 of a turn.
  band->SetPhase(2.0 * kPi * position / 4.0);
  Stereo in(8), out(8);
  in.l[0] = in.r[0] = 1.0f;
  RunBlocks(*band, in, out, 8);
  std::vector<float> w(4);
  for (int32_t j = 0; j < 4; ++j) w[size_t(j)] = out.l[size_t(j)] / 1.6f;
  return w;
}

// Positions between two responses show the weights directly. With gains of 1 and dynamics 1, the
// angle gains cannot disturb them.
TEST(ZRotarySpeakerBandTest, AngleInterpolationWeights) {
  const float t = 0.3f;
  const std::vector<float> unit(4, 1.0f);
  // Angle 1.3: linear between responses 1 and 2, cubic over 0 .. 3.
  const std::vector<float> linear = AngleWeights(false, 1.3, 1.0f, unit);
  EXPECT_NEAR(linear[0], 0.0f, 1e-6);
  EXPECT_NEAR(linear[1], 1.0f - t, 1e-5);
  EXPECT_NEAR(linear[2], t, 1e-5);
  EXPECT_NEAR(linear[3], 0.0f, 1e-6);
  const std::vector<float> cubic = AngleWeights(true, 1.3, 1.0f, unit);
  // For t = 0.3 the weights are -0.147, 0.847, 0.363 and -0.063. They sum to 1, so a constant
  // level survives the interpolation, although the outer two are negative.
  const float expected[4] = {-t * t * t + 2 * t * t - t, t * t * t - 2 * t * t + 1, -t * t * t + t * t + t, t * t * t - t * t};
  for (int32_t j = 0; j < 4; ++j) EXPECT_NEAR(cubic[size_t(j)], expected[j], 1e-5) << j;
  // Angle 3.5 wraps: linear between 3 and 0.
  const std::vector<float> wrapped = AngleWeights(false, 3.5, 1.0f, unit);
  // The upper neighbour of response 3 is response 0, so the index must wrap at the count and both
  // get half the weight.
  EXPECT_NEAR(wrapped[3], 0.5f, 1e-5);
  EXPECT_NEAR(wrapped[0], 0.5f, 1e-5);
}

// The cases fit g + dynamics * (1 - g). A gain of 1.5 stays 1.5 at dynamics 0, is 1.25 at 0.5,
// reaches 1 at 1 and is mirrored to 0.5 at 2.
TEST(ZRotarySpeakerBandTest, DynamicsMovesTheAngleGainsTowardOne) {
  const std::vector<float> gains = {1.5f, 0.5f, 1.2f, 0.8f};
  struct Case {
    float dynamics;
    float gain0, gain1;
  } cases[] = {{1.0f, 1.0f, 1.0f}, {0.0f, 1.5f, 0.5f}, {2.0f, 0.5f, 1.5f}, {0.5f, 1.25f, 0.75f}};
  for (const Case& c : cases) {
    // Whole positions land on one response with weight 1, so the value read back is that
    // response's gain alone.
    const std::vector<float> at0 = AngleWeights(false, 0.0, c.dynamics, gains);
    const std::vector<float> at1 = AngleWeights(false, 1.0, c.dynamics, gains);
    EXPECT_NEAR(at0[0], c.gain0, 1e-5) << c.dynamics;
    EXPECT_NEAR(at1[1], c.gain1, 1e-5) << c.dynamics;
  }
}

TEST(ZRotarySpeakerBandTest, SimulatorAloneStillTurnsAndLeavesTheLinesAlone) {
  auto band = SimulatorBand(48000.0);
  MakeSet(band->angles, 2, 16, [](int32_t, int32_t i) { return i == 0 ? 1.0f : 0.0f; });
  band->ReserveSimulator();
  band->rotationRate = 3.0;
  Stereo in(200), out(200);
  in.l = ZTestNoise(200, 1);
  in.r = in.l;
  RunBlocks(*band, in, out, 200);
  // 200 samples at 3 turns per second are 0.0125 of a turn. The phase has to advance even though
  // the model, which is not run here, takes no part.
  EXPECT_NEAR(band->GetPhase(), 2.0 * kPi * 3.0 * 200 / 48000.0, 1e-12);
  EXPECT_EQ(band->GetLine(0).ring.GetPosition(), 0);  // the model did not run
  // Reverse turns back from 0: the phase wraps into [0, 2 pi).
  band->reverse = true;
  // Two blocks backwards undo the 0.0125 turn and go as far below 0, so the phase must come out as
  // 0.9875 of a turn.
  RunBlocks(*band, in, out, 200);
  RunBlocks(*band, in, out, 200);
  EXPECT_NEAR(band->GetPhase(), 2.0 * kPi - 2.0 * kPi * 3.0 * 200 / 48000.0, 1e-9);
}

// The simulator's share is found as the difference of two bands whose model parts are equal, since
// both start fresh with the same settings and input.
TEST(ZRotarySpeakerBandTest, EmptyAngleSetCopiesTheInputScaled) {
  auto band = SimulatorBand(48000.0);
  band->algorithm = 0.4f;  // the model adds its part; both run
  band->bandGain = 0.5f;
  // The cabinet filter stays out of both bands, so the difference holds nothing but the
  // simulator's share.
  band->filter = 0.0;
  Stereo in(256), out(256), simulatorOnly(256);
  in.l = ZTestSine(440.0, 48000.0, 256);
  in.r = in.l;
  // The model's part alone, from a twin band with the simulator skipped by its gain.
  auto twin = SimulatorBand(48000.0);
  twin->algorithm = 0.4f;
  twin->bandGain = 0.5f;
  twin->filter = 0.0;
  MakeSet(twin->angles, 1, 1, [](int32_t, int32_t) { return 0.0f; });  // simulator gives silence
  twin->ReserveSimulator();
  RunBlocks(*band, in, out, 256);
  // The twin's single response is one zero sample, so simulatorOnly receives the model's part and
  // nothing from the simulator.
  RunBlocks(*twin, in, simulatorOnly, 256);
  // The simulator's share follows the cosine of algorithm * pi / 2: cos(0.2 pi) = 0.809, times 1.6
  // and the band gain of 0.5, is about 0.647. At algorithm 0 the cosine is 1.
  const float gs = float(std::cos(0.4 * kPi / 2.0) * 1.6 * 0.5);
  for (size_t k = 0; k < 256; ++k) EXPECT_NEAR(out.l[k] - simulatorOnly.l[k], in.l[k] * gs, 1e-6) << k;
}

// Without a set the simulator passes the input at 1.6 times its level. In add mode that goes on
// top of what the buffers held: 1 + 0.8 = 1.8 on the left and 2 + 0.4 = 2.4 on the right.
TEST(ZRotarySpeakerBandTest, SimulatorAddsToTheOutputsWhenAsked) {
  auto band = SimulatorBand(48000.0);
  Stereo in(64), out(64);
  in.l.assign(64, 0.5f);
  in.r.assign(64, 0.25f);
  out.l.assign(64, 1.0f);
  out.r.assign(64, 2.0f);
  RunBlocks(*band, in, out, 64, true);
  EXPECT_FLOAT_EQ(out.l[10], 1.0f + 0.5f * 1.6f);
  EXPECT_FLOAT_EQ(out.r[10], 2.0f + 0.25f * 1.6f);
}

// At 20 turns per second and 22050 Hz the angle moves back about 0.23 responses per sample, and
// the 10240 samples make over nine turns. Both ends of the index range are therefore crossed many
// times.
TEST(ZRotarySpeakerBandTest, ReverseAtTwentyHertzKeepsEveryAngleInRange) {
  auto band = SimulatorBand(22050.0);
  MakeSet(band->angles, 256, 64, [](int32_t j, int32_t i) { return float(j + 1) * (i == 0 ? 1.0f : 0.01f); });
  band->ReserveSimulator();
  band->reverse = true;
  band->rotationRate = 20.0;
  band->sinc = true;  // cubic angles reach u - 1 and u + 2
  band->width = 1.0;
  Stereo in(256 * 40), out(256 * 40);
  in.l = ZTestNoise(256 * 40, 9);
  in.r = in.l;
  RunBlocks(*band, in, out, 256);
  for (float x : out.l) ASSERT_TRUE(std::isfinite(x));
  // The simulator keeps its phase as a fraction of a turn, unlike GetPhase, which returns radians.
  // It has to be below 1, or the angle computed from it would reach the response count.
  EXPECT_GE(band->simulator[0].phase, 0.0);
  EXPECT_LT(band->simulator[0].phase, 1.0);
}

TEST(ZRotarySpeakerBandTest, MicrophonesOnTheAxisHearTheSameAngle) {
  auto band = SimulatorBand(48000.0);
  MakeSet(band->angles, 8, 32, [](int32_t j, int32_t i) { return float(std::cos(0.3 * i + j)); });
  band->ReserveSimulator();
  band->rotationRate = 5.0;
  Stereo in(1024), out(1024);
  in.l = ZTestNoise(1024, 5);
  in.r = in.l;
  RunBlocks(*band, in, out, 256);
  // Distance and width of 0 give both microphones the same angle, and the inputs are equal, so the
  // channels must match bit for bit.
  EXPECT_EQ(out.l, out.r);
  // Microphones apart hear different angles.
  auto apart = SimulatorBand(48000.0);
  MakeSet(apart->angles, 8, 32, [](int32_t j, int32_t i) { return float(std::cos(0.3 * i + j)); });
  apart->ReserveSimulator();
  apart->rotationRate = 5.0;
  apart->width = 1.0;
  Stereo out2(1024);
  RunBlocks(*apart, in, out2, 256);
  EXPECT_NE(out2.l, out2.r);
}

// Dampening is held to 0 .. 1 and scales a base of 512 samples down to 140, stretched by the
// response length over 512. At 0.5 with 1024 samples that is 93 + 140 = 233, doubled to 466.
TEST(ZRotarySpeakerBandTest, DampeningShortensTheResponses) {
  EXPECT_EQ(ZRotarySpeakerBand::SimulatorLength(0.0, 512), 512);
  EXPECT_EQ(ZRotarySpeakerBand::SimulatorLength(1.0, 512), 140);
  EXPECT_EQ(ZRotarySpeakerBand::SimulatorLength(2.5, 512), 140);
  EXPECT_EQ(ZRotarySpeakerBand::SimulatorLength(-1.0, 557), 557);
  EXPECT_EQ(ZRotarySpeakerBand::SimulatorLength(0.5, 1024), (int32_t(372 * 0.25 + 140) * 1024) / 512);
  // A shorter response keeps the ring; a longer one within the capacity clears it.
  auto band = SimulatorBand(48000.0);
  MakeSet(band->angles, 2, 512, [](int32_t, int32_t i) { return i < 3 ? 1.0f : 0.0f; });
  // Reserving while the full 512-sample set is in place gives the ring room for a later return to
  // that length without a new allocation.
  band->ReserveSimulator();
  band->simulatorLength[0] = band->simulatorLength[1] = 140;
  Stereo in(256), out(256);
  in.l.assign(256, 1.0f);
  in.r = in.l;
  // The address is noted before the first block so that the last check can prove the ring's memory
  // was never replaced.
  const void* storage = band->simulator[0].accumulation.Items();
  RunBlocks(*band, in, out, 256);
  EXPECT_EQ(band->simulator[0].length, 140);
  band->simulatorLength[0] = 100;
  RunBlocks(*band, in, out, 256);
  EXPECT_EQ(band->simulator[0].length, 140);  // kept
  // A request beyond the set's own length is cut to that length, here 512, so INT32_MAX serves as
  // "the whole response".
  band->simulatorLength[0] = INT32_MAX;
  RunBlocks(*band, in, out, 256);
  EXPECT_EQ(band->simulator[0].length, 512);  // cleared and lengthened within the room reserved
  EXPECT_EQ(band->simulator[0].accumulation.Items(), storage);
}

ZRotarySpeakerBand& ModelInputs(ZRotarySpeakerBand& band) { return ZRotaryBandReference::TypicalInputs(band); }

// Runs each of the three time modes with each zipper mode in both directions, 18 runs in all. The
// reference reads its settings from the same band at each call, so a change made between blocks
// reaches both.
TEST(ZRotarySpeakerBandTest, ModelMatchesTheScalarReference) {
  const double rate = 48000.0;
  for (int32_t mode = 0; mode < 3; ++mode) {
    for (int32_t zipper = 0; zipper < 3; ++zipper) {
      for (const bool reverse : {false, true}) {
        ZRotarySpeakerBand band;
        band.Prepare(2, rate);
        ModelInputs(band);
        band.timeMode = mode;
        band.zipperMode = zipper;
        band.zipperDepth = 0.4;
        band.reverse = reverse;
        ZRotaryBandReference reference;
        reference.Prepare(band);
        const int32_t n = 256 * 24;
        Stereo in{size_t(n)}, out{size_t(n)};
        // The channels carry different frequencies so that swapped or mixed channels cannot cancel
        // out in the comparison.
        in.l = ZTestSine(523.0, rate, n);
        in.r = ZTestSine(330.0, rate, n, 0.7f);
        std::vector<double> el(static_cast<size_t>(n)), er(static_cast<size_t>(n));
        for (int32_t at = 0; at < n; at += 256) {
          float* i[2] = {in.l.data() + at, in.r.data() + at};
          float* o[2] = {out.l.data() + at, out.r.data() + at};
          double* e[2] = {el.data() + at, er.data() + at};
          // A rate change halfway: the Doppler depth follows the rate.
          if (at == n / 2) band.rotationRate = 0.9;
          band.Process(i, o, 256, false);
          reference.Process(band, i, e, 256);
        }
        double peak = 0.0, error = 0.0;
        for (size_t k = 0; k < size_t(n); ++k) {
          peak = std::max({peak, std::fabs(el[k]), std::fabs(er[k])});
          error = std::max({error, std::fabs(out.l[k] - el[k]), std::fabs(out.r[k] - er[k])});
        }
        // The error limit is relative, so a nearly silent run would prove little; this makes sure
        // there was sound to compare.
        EXPECT_GT(peak, 0.1);
        EXPECT_LT(error, 1e-5 * peak) << "mode " << mode << " zipper " << zipper << " reverse " << reverse;
        EXPECT_NEAR(band.GetPhase(), reference.phase, 1e-9);
      }
    }
  }
}

TEST(ZRotarySpeakerBandTest, FilterZeroSkipsTheCabinetEngines) {
  // Engines with real responses: filter 0 must not reach them (the reference passes).
  ZRotarySpeakerBand band;
  // The recordings are named before Prepare, so the engines hold real responses when processing
  // starts and a skipped filter is a real result.
  band.SetCabinetIR(ZString("RotaryIRWood1"), false, 1.0, 0.0);
  band.SetReflectionIR(ZString("RotaryIRWood1"), false, 1.0);
  band.Prepare(2, 48000.0);
  ModelInputs(band);
  ZRotaryBandReference reference;
  reference.Prepare(band);
  Stereo in(2048), out(2048);
  in.l = ZTestSine(700.0, 48000.0, 2048);
  in.r = in.l;
  std::vector<double> el(2048), er(2048);
  for (int32_t at = 0; at < 2048; at += 256) {
    float* i[2] = {in.l.data() + at, in.r.data() + at};
    float* o[2] = {out.l.data() + at, out.r.data() + at};
    double* e[2] = {el.data() + at, er.data() + at};
    band.Process(i, o, 256, false);
    reference.Process(band, i, e, 256);
  }
  for (size_t k = 0; k < 2048; ++k) ASSERT_NEAR(out.l[k], el[k], 1e-5) << k;
  // With the filter the responses colour the sound.
  band.filter = 1.0;
  double difference = 0.0;
  for (int32_t at = 0; at < 2048; at += 256) {
    float* i[2] = {in.l.data() + at, in.r.data() + at};
    float* o[2] = {out.l.data() + at, out.r.data() + at};
    double* e[2] = {el.data() + at, er.data() + at};
    band.Process(i, o, 256, false);
    reference.Process(band, i, e, 256);
    for (int32_t k = 0; k < 256; ++k) difference = std::max(difference, std::fabs(o[0][k] - e[0][k]));
  }
  EXPECT_GT(difference, 1e-3);
}

// The response of a cabinet engine with `name`, by an impulse through a twin.
std::vector<double> EngineResponse(const char* name, double rate, int32_t n) {
  // The twin loads the recording under the same name, at full length and at the same rate as the
  // engine under test, so both convolve with the same samples. Only the first n samples of the
  // response are returned.
  ZRotarySpeaker twin;
  twin.SetIR(ZString(name), 1.0);
  twin.Setup(1, rate);
  std::vector<float> impulse(static_cast<size_t>(n), 0.0f), out(static_cast<size_t>(n));
  impulse[0] = 1.0f;
  for (int32_t at = 0; at < n; at += 256) {
    const float* i[1] = {impulse.data() + at};
    float* o[1] = {out.data() + at};
    twin.Process(i, o, std::min(256, n - at));
  }
  return std::vector<double>(out.begin(), out.end());
}

TEST(ZRotarySpeakerBandTest, CabinetFilterBlendsTheFacingResponseByTheFacingFactor) {
  // A: a recording; B, C and D: no response. With F = 0.6 the direct sound x (with the
  // reflections) becomes (1 - F) x + F (u A(x) + (1 - u) x).
  const double rate = 48000.0;
  const int32_t n = 3072;
  ZRotarySpeakerBand band;
  band.Prepare(2, rate);
  ModelInputs(band);
  // Setting the one engine directly, rather than through SetCabinetIR, leaves the others without a
  // response; those pass their input on.
  band.cabinet.engines[ZRotaryBandCabinet::kFacing].SetIR(ZString("RotaryIRWood2A"), 1.0);
  // A new name needs a new Setup, because Prepare has already run for this band.
  band.cabinet.engines[ZRotaryBandCabinet::kFacing].Setup(2, rate);
  band.filter = 0.6;
  ZRotaryBandReference reference;
  reference.Prepare(band);
  Stereo in(static_cast<size_t>(n)), out(static_cast<size_t>(n));
  in.l = ZTestSine(611.0, rate, n);
  in.r = ZTestSine(207.0, rate, n);
  std::vector<double> x[2], u[2];
  for (auto& v : x) v.resize(size_t(n));
  for (auto& v : u) v.resize(size_t(n));
  for (int32_t at = 0; at < n; at += 256) {
    float* i[2] = {in.l.data() + at, in.r.data() + at};
    float* o[2] = {out.l.data() + at, out.r.data() + at};
    double* e[2] = {x[0].data() + at, x[1].data() + at};
    double* f[2] = {u[0].data() + at, u[1].data() + at};
    band.Process(i, o, 256, false);
    // The fifth argument collects the facing factor for each sample, which the blend below needs
    // beside the reference's output.
    reference.Process(band, i, e, 256, f);
  }
  const std::vector<double> h = EngineResponse("RotaryIRWood2A", rate, n);
  double peak = 0.0, error = 0.0;
  for (int32_t c = 0; c < 2; ++c) {
    const std::vector<float>& got = c == 0 ? out.l : out.r;
    for (int32_t k = 0; k < n; ++k) {
      double a = 0.0;
      // A full convolution over the run, about 4.7 million products per channel, keeps the
      // expected value independent of the engine's partitioned one.
      for (int32_t j = 0; j <= k; ++j) a += h[size_t(j)] * x[c][size_t(k - j)];
      const double F = 0.6, uk = u[c][size_t(k)], xk = x[c][size_t(k)];
      // At u = 1 this is 0.4 x + 0.6 A(x); at u = 0 it is x again, because the engine for the far
      // side has no response.
      const double expected = (1 - F) * xk + F * (uk * a + (1 - uk) * xk);
      peak = std::max(peak, std::fabs(expected));
      error = std::max(error, std::fabs(got[size_t(k)] - expected));
    }
  }
  EXPECT_GT(peak, 0.1);
  EXPECT_LT(error, 2e-5 * peak);
}

// With tremolo 0 the level must not depend on the angle; with tremolo 1 it has to swing as the
// cone turns.
TEST(ZRotarySpeakerBandTest, TremoloZeroKeepsTheDirectLevel) {
  for (const double tremolo : {0.0, 1.0}) {
    ZRotarySpeakerBand band;
    band.Prepare(2, 48000.0);
    ModelInputs(band);
    band.tremolo = tremolo;
    // Without reflections the direct path is the only one left, so its gain can be read straight
    // from the output.
    band.reflections[0] = band.reflections[1] = band.reflections[2] = 0.0;
    Stereo in(256 * 60), out(256 * 60);
    // A constant input reads the same at any delay, so moving delays cannot alter the output and
    // just the gain shows.
    in.l.assign(in.l.size(), 1.0f);
    in.r = in.l;
    RunBlocks(band, in, out, 256);
    // Once the line holds the constant everywhere, the output is the direct path's gain.
    float lo = 10.0f, hi = -10.0f;
    // The first 20 blocks, 5120 samples, are left out because the line still holds zeros from the
    // start.
    for (size_t k = 256 * 20; k < out.l.size(); ++k) lo = std::min(lo, out.l[k]), hi = std::max(hi, out.l[k]);
    if (tremolo == 0.0) {
      EXPECT_NEAR(lo, 0.9f, 1e-5);
      EXPECT_NEAR(hi, 0.9f, 1e-5);
    } else {
      EXPECT_GT(hi - lo, 0.05f);
    }
  }
}

TEST(ZRotarySpeakerBandTest, ReflectionWeightsAndCompensation) {
  struct Case {
    double rho, w[3];
  } cases[] = {{0.0, {1, 0, 0}}, {0.5, {1, 1, 1}}, {1.0, {0, 0, 1}}, {0.125, {1, 0.5, 0}}, {0.875, {0.5, 0, 1}}};
  for (const Case& c : cases) {
    double w[3];
    ZRotarySpeakerBand::ReflectionWeights(c.rho, w);
    for (int32_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(w[i], c.w[i]) << c.rho << " " << i;
  }
  double w[3];
  ZRotarySpeakerBand::ReflectionWeights(0.0, w);
  // One full weight costs 1.5 dB, a factor of about 0.841; three full weights cost 4.5 dB, about
  // 0.596. The level is thus lowered by 1.5 dB per unit of weight in both cases.
  EXPECT_NEAR(ZRotarySpeakerBand::ReflectionCompensation(w), std::pow(10.0, -0.075), 1e-7);
  ZRotarySpeakerBand::ReflectionWeights(0.5, w);
  EXPECT_NEAR(ZRotarySpeakerBand::ReflectionCompensation(w), std::pow(10.0, -0.225), 1e-7);
}

TEST(ZRotarySpeakerBandTest, AntiZipperLimitsTheDelays) {
  const double rate = 48000.0;
  // Filtered: every delay within [1 - M, 0], even with the deepest geometry.
  {
    ZRotarySpeakerBand band;
    band.Prepare(2, rate);
    ModelInputs(band);
    band.distance = 4.0;
    band.cabinetDepth = 2.0;
    band.time = 1.0;
    band.timeMode = ZRotarySpeakerBand::kTimeExtreme;
    band.rotationRate = 0.02;
    Stereo in(256), out(256);
    for (int32_t b = 0; b < 40; ++b) {
      RunBlocks(band, in, out, 256);
      for (int32_t c = 0; c < 2; ++c)
        for (int32_t p = 0; p < 4; ++p)
          for (int32_t k = 0; k < 256; ++k) {
            // Delays are offsets back from the current sample, so 0 is the newest one. A positive
            // value would read ahead of the line and one below 1 - M past its oldest sample.
            ASSERT_LE(band.GetDelays(c, p)[k], 0.0f);
            ASSERT_GE(band.GetDelays(c, p)[k], float(1 - band.GetMaxDelay()));
          }
    }
  }
  // Interpolated at depth 1: 0.03 samples per sample, from 0 after Prepare.
  ZRotarySpeakerBand band;
  band.Prepare(2, rate);
  ModelInputs(band);
  band.zipperMode = ZRotarySpeakerBand::kZipperInterpolated;
  band.zipperDepth = 1.0;
  Stereo in(256), out(256);
  // One entry for each of the 2 x 4 paths, with i / 4 as channel and i % 4 as path: entry 5 is
  // channel 1, path 1. The zeros match the state after Prepare.
  float previous[8] = {};
  for (int32_t b = 0; b < 4; ++b) {
    RunBlocks(band, in, out, 256);
    for (int32_t i = 0; i < 8; ++i) {
      const float* d = band.GetDelays(i / 4, i % 4);
      for (int32_t k = 0; k < 256; ++k) {
        ASSERT_LE(std::fabs(d[k] - previous[i]), 0.03f + 1e-6f) << b << " " << i << " " << k;
        // Carrying the last value into the next block applies the limit across block borders too.
        // A whole block can move a delay by at most 256 * 0.03 = 7.68 samples.
        previous[i] = d[k];
      }
      // The band must store the delay it ended on, because the next block continues from it; any
      // other value would make the delay jump.
      EXPECT_EQ(band.GetPreviousDelay(i / 4, i % 4), previous[i]);
    }
  }
}

// No Prepare is needed, as the depth follows from time, mode and the rate passed in. Basic mode
// ignores the rate, while enhanced mode gives a slow rotor more depth than a fast one.
TEST(ZRotarySpeakerBandTest, DopplerDepthByTimeMode) {
  ZRotarySpeakerBand band;
  band.time = 0.5;
  band.timeMode = ZRotarySpeakerBand::kTimeBasic;
  for (const double rate : {0.02, 0.7, 6.0, 80.0}) EXPECT_DOUBLE_EQ(band.DopplerDepth(rate), 0.00045);
  band.timeMode = ZRotarySpeakerBand::kTimeEnhanced;
  EXPECT_NEAR(band.DopplerDepth(0.7), 0.0012, 0.00002);
  EXPECT_NEAR(band.DopplerDepth(6.0), 0.00049, 0.00001);
  EXPECT_GT(band.DopplerDepth(0.7), band.DopplerDepth(6.0));
  band.time = 0.0;
  band.timeMode = ZRotarySpeakerBand::kTimeBasic;
  EXPECT_DOUBLE_EQ(band.DopplerDepth(1.0), 0.0001);
}

TEST(ZRotarySpeakerBandTest, MicrophonesAtTheAxisFaceHalfway) {
  ZRotarySpeakerBand band;
  band.Prepare(2, 48000.0);
  ModelInputs(band);
  // With the microphone on the axis the cone has no direction towards it, so the facing factor
  // must settle at the neutral 0.5 at every angle, without a division by zero.
  band.distance = 0.0;
  band.width = 0.0;
  Stereo in(256), out(256);
  RunBlocks(band, in, out, 256);
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t k = 0; k < 256; ++k) ASSERT_FLOAT_EQ(band.GetFacing(c)[k], 0.5f);
  // In front of the cabinet the cone faces the microphone at angle 0.
  band.distance = 1.0;
  band.SetPhase(0.0);
  RunBlocks(band, in, out, 256);
  EXPECT_GT(band.GetFacing(0)[0], 0.9f);
}

// Pairs the ends of the ranges, among them zero radius and distance with slow rotation and the
// deepest geometry at 80 turns per second, and runs each case with the simulator, the model and
// both.
TEST(ZRotarySpeakerBandTest, ExtremeSettingsStayFinite) {
  struct Case {
    double rate, rotation, distance, width, radius, depth;
    int32_t mode, zipper;
    bool sinc;
  } cases[] = {
      {22050.0, 0.005, 0.0, 0.0, 0.0, 0.0, 0, 0, false}, {384000.0, 80.0, 4.0, 1.0, 1.0, 2.0, 2, 0, true},
      {44100.0, 80.0, 4.0, 1.0, 1.0, 2.0, 1, 1, false},  {96000.0, 0.005, 4.0, 0.0, 1.0, 2.0, 2, 2, true},
      {192000.0, 20.0, 0.0, 1.0, 0.0, 0.0, 1, 2, false},
  };
  for (const Case& c : cases) {
    for (const float algorithm : {0.0f, 0.5f, 1.0f}) {
      ZRotarySpeakerBand band;
      // Set before Prepare because the delay lines take their reader from this flag there and keep
      // it.
      band.sinc = c.sinc;
      band.Prepare(2, c.rate);
      MakeSet(band.angles, 16, 64, [](int32_t j, int32_t i) { return float(std::sin(i + j)) * 0.1f; });
      band.ReserveSimulator();
      band.rotationRate = c.rotation;
      band.distance = c.distance, band.width = c.width, band.radius = c.radius, band.cabinetDepth = c.depth;
      band.timeMode = c.mode, band.zipperMode = c.zipper, band.zipperDepth = 1.0;
      band.time = 1.0, band.tremolo = 1.0, band.filter = 1.0, band.dynamics = 2.0;
      band.algorithm = algorithm;
      band.reverse = c.rotation > 1.0;
      Stereo in(256 * 12), out(256 * 12);
      in.l = ZTestNoise(256 * 12, 7);
      in.r = ZTestNoise(256 * 12, 8);
      RunBlocks(band, in, out, 256);
      for (size_t k = 0; k < out.l.size(); ++k) {
        ASSERT_TRUE(std::isfinite(out.l[k]) && std::isfinite(out.r[k])) << c.rate << " " << algorithm;
        // The bound catches a runaway level that is still finite and would pass the check above.
        ASSERT_LT(std::fabs(out.l[k]), 100.0f);
      }
    }
  }
}

TEST(ZRotarySpeakerBandTest, InPlaceBlocksAndLongBlocksMatchSeparateOnes) {
  auto make = [] {
    auto band = std::make_unique<ZRotarySpeakerBand>();
    band->Prepare(2, 48000.0);
    ModelInputs(*band);
    band->algorithm = 0.5f;
    MakeSet(band->angles, 4, 40, [](int32_t j, int32_t i) { return float(std::cos(i * 0.2 + j)) * 0.05f; });
    band->ReserveSimulator();
    return band;
  };
  auto a = make(), b = make();
  Stereo in(1000), out(1000);
  in.l = ZTestNoise(1000, 11);
  in.r = ZTestNoise(1000, 12);
  Stereo inPlace = in;
  // Blocks of 256, 256, 256 and 232 samples. The other band cuts its 744-sample call at the same
  // places, so exact equality can be asked for.
  RunBlocks(*a, in, out, 256);
  float* io[2] = {inPlace.l.data(), inPlace.r.data()};
  // Input and output are the same memory here, so the band has to save its input before it writes
  // any output.
  b->Process(io, io, 256, false);       // one block in place
  float* rest[2] = {inPlace.l.data() + 256, inPlace.r.data() + 256};
  b->Process(rest, rest, 744, false);   // longer than 256: cut inside
  for (size_t k = 0; k < 1000; ++k) ASSERT_EQ(out.l[k], inPlace.l[k]) << k;
}

TEST(ZRotarySpeakerBandTest, TheLinesKeepTheReaderTheyWereSizedFor) {
  auto run = [](bool preparedWithSinc, bool sincAfter) {
    ZRotarySpeakerBand band;
    band.sinc = preparedWithSinc;
    band.Prepare(2, 48000.0);
    ModelInputs(band);
    band.sinc = sincAfter;
    Stereo in(1024), out(1024);
    in.l = ZTestNoise(1024, 21);
    in.r = in.l;
    RunBlocks(band, in, out, 256);
    // The line keeps the 39-point reader or the 5-point one according to the flag's value at
    // Prepare, whatever it is set to afterwards.
    EXPECT_EQ(band.GetLine(0).points, preparedWithSinc ? 39 : 5);
    return out.l;
  };
  const std::vector<float> sinc = run(true, true);
  EXPECT_EQ(run(true, false), sinc);      // still the sinc reader until the next Prepare
  EXPECT_NE(run(false, false), sinc);     // the cubic reader
  EXPECT_EQ(run(false, true), run(false, false));
}

TEST(ZRotarySpeakerBandTest, NoAllocationAfterWarmUp) {
  ZRotaryAngleLibrary library;
  library.Open();
  ZRotarySpeakerBand band;
  band.SetCabinetIR(ZString("RotaryIRWood1"), false, 0.5, 0.3);
  band.SetReflectionIR(ZString("RotaryIRWood1"), false, 0.5);
  band.Prepare(2, 48000.0);
  band.LoadAngles(library, ZString("ir"), 48000.0);
  band.algorithm = 0.5f;
  band.filter = 0.7;
  Stereo in(256 * 8), out(256 * 8);
  in.l = ZTestNoise(256 * 8, 2);
  in.r = in.l;
  // The warm-up comes before the counter is created, so allocations made by first use are not
  // counted.
  RunBlocks(band, in, out, 256);
  ZAllocationCounter counter;
  for (const bool cubic : {false, true}) {
    band.sinc = cubic;
    // The first pass uses the whole response, the second asks for 200 samples on one channel.
    // Changing length or interpolation while running must not touch the heap.
    band.simulatorLength[0] = cubic ? 200 : INT32_MAX;
    RunBlocks(band, in, out, 256);
  }
  EXPECT_EQ(counter.Count(), 0);
}

} // namespace
