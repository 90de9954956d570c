/*
 * Checks the development host from end to end: ZDevHostRender is run on real test plug-ins built
 * beside it, and the WAV it writes is read back and compared sample by sample. Other tests feed
 * the echo search and the summary line with hand-made data, go through the ways a plug-in can fail
 * to load, and run the command for its output and exit status. The expected numbers rest on the
 * gain plug-in's 32 samples of delay and its factor of twice the gain. The plug-ins and the
 * devhost binary must have been built under SORVELIN_BUILD_DIR before the tests run.
 */
#include "tools/devhost/ZDevHostRender.h"

#include "library/core/string/ZString.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/platform/ZPlatformText.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>
#include <sys/wait.h>

namespace {

const std::string kBuild = SORVELIN_BUILD_DIR;
const std::string kBundle = kBuild + "/SorvelinGainTest.vst3";
// The library inside the bundle exports both entry points, so the same binary serves the VST 3 and
// the VST 2.4 cases.
const std::string kLibrary = kBundle + "/Contents/x86_64-linux/SorvelinGainTest.so";
const std::string kFaulty = kBuild + "/testplugins/SorvelinFaultyTest.so";
const std::string kNoEntry = kBuild + "/testplugins/SorvelinNoEntryTest.so";

// The caller owns the returned buffer; the tests put it straight into a unique_ptr.
ZSampleBuffer* ReadWAV(const std::string& path) {
  auto* b = new ZSampleBuffer;
  b->LoadFromFile(ZString(ZPlatformUtf8ToUtf16(path).c_str()));
  return b;
}

// The gain test plug-in delays by 32 samples and scales by 2 x Gain.
TEST(ZDevHost, RendersThroughBothEntryPointsOfTheTestPlugin) {
  ZTempFolder folder;
  std::vector<float> inL, inR;
  // The renders below name no input file, so the host plays its built-in signal. The same signal
  // is made here to compare the output with.
  ZDevHostTestSignal(48000, 96000, inL, inR);
  // A negative gain leaves the parameter at its default. The second row also fixes the choice made
  // by kAuto: a library with both entry points opens as VST 3.
  struct Case {
    const char* path;
    ZDevHostFormat format;
    const char* formatName;
    double gain;
  } cases[] = {
      {kBundle.c_str(), ZDevHostFormat::kAuto, "VST3", -1},
      {kLibrary.c_str(), ZDevHostFormat::kAuto, "VST3", 0.25},
      {kLibrary.c_str(), ZDevHostFormat::kVST2, "VST2", -1},
      {kLibrary.c_str(), ZDevHostFormat::kVST2, "VST2", 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.formatName) + " gain " + std::to_string(c.gain));
    ZDevHostOptions o;
    o.plugin = c.path;
    o.format = c.format;
    o.output = folder.Path() + "/out.wav";
    // Written in lower case here and as Gain in the command test; both spellings have to find the
    // same parameter.
    if (c.gain >= 0) o.parameters.emplace_back("gain", c.gain);
    ZDevHostResult r = ZDevHostRender(o);
    EXPECT_EQ(r.format, c.formatName);
    EXPECT_EQ(r.name, "Sorvelin Gain Test");
    EXPECT_EQ(r.sampleRate, 48000);
    EXPECT_EQ(r.frames, 96000);
    EXPECT_EQ(r.blocks, 188); // 187 full blocks and one of 256
    EXPECT_EQ(r.latency, 32);
    EXPECT_EQ(r.nonFinite, 0);
    // The default gain leaves the level unchanged, a factor of 1. A gain of 0.25 gives 0.5, which
    // lowers the peak from -6.02 to -12.04 dBFS.
    const double factor = c.gain < 0 ? 1.0 : 2 * c.gain;
    EXPECT_NEAR(r.inputPeak, -6.0206, 1e-3);
    EXPECT_NEAR(r.outputPeak, -6.0206 + 20 * std::log10(factor), 1e-3);

    std::unique_ptr<ZSampleBuffer> out(ReadWAV(o.output));
    ASSERT_EQ(out->GetChannelCount(), 2);
    ASSERT_EQ(out->GetLength(), 96000);
    EXPECT_EQ(out->GetSampleRate(), 48000);
    // The host reports the latency but does not remove it, so the file starts with 32 silent
    // samples and input sample 0 appears at 32.
    for (int i = 0; i < 32; ++i) ASSERT_EQ(out->GetChannel(0)[i], 0.f) << i;
    for (int i = 32; i < 96000; ++i) {
      // Exact equality works because the factors are 1 and 0.5, and halving a float of this size
      // loses nothing.
      ASSERT_EQ(out->GetChannel(0)[i], float(inL[size_t(i - 32)] * factor)) << i;
      ASSERT_EQ(out->GetChannel(1)[i], float(inR[size_t(i - 32)] * factor)) << i;
    }
  }
}

// Single samples in each channel show the delay and any swap of the sides: 10 + 32 = 42 on the
// left, 20 + 32 = 52 on the right.
TEST(ZDevHost, PlaysAFileAtItsOwnRate) {
  ZTempFolder folder;
  std::vector<float> l(1000, 0.f), r(1000, 0.f);
  l[10] = 0.25f;
  r[20] = -1.0f;
  ZDevHostWriteWAV(folder.Path() + "/in.wav", 44100, l, r);
  ZDevHostOptions o;
  o.plugin = kBundle;
  o.input = folder.Path() + "/in.wav";
  o.output = folder.Path() + "/out.wav";
  ZDevHostResult result = ZDevHostRender(o);
  EXPECT_EQ(result.sampleRate, 44100);
  EXPECT_EQ(result.frames, 1000);
  // 1000 frames make one block of 512 and one of 488. The delay adds no frames at the end.
  EXPECT_EQ(result.blocks, 2);
  // The peak covers both channels and ignores the sign: the -1.0 on the right is full scale, 0
  // dBFS.
  EXPECT_EQ(result.inputPeak, 0.0);
  std::unique_ptr<ZSampleBuffer> out(ReadWAV(o.output));
  EXPECT_EQ(out->GetSampleRate(), 44100);
  EXPECT_EQ(out->GetChannel(0)[42], 0.25f);
  EXPECT_EQ(out->GetChannel(1)[52], -1.0f);
}

TEST(ZDevHost, SummaryIsOneLine) {
  ZDevHostResult r;
  r.format = "VST3";
  r.name = "Sorvelin Gain Test";
  r.sampleRate = 48000;
  r.blocks = 188;
  r.latency = 32;
  r.inputPeak = -6.0206;
  // Silence has no finite level, and the summary has to print it as -inf.
  r.outputPeak = ZDevHostDecibels(0);
  r.nonFinite = 3;
  r.output = "build/out.wav";
  EXPECT_EQ(ZDevHostSummary(r), "VST3 \"Sorvelin Gain Test\": 48000 Hz, 188 blocks, latency 32, input peak -6.02 dBFS, "
                                "output peak -inf dBFS, 3 non-finite -> build/out.wav");
}

TEST(ZDevHost, TheEchoProbeNamesTheFirstEchoAfterTheDirectSound) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, float>> samples;  // frame, value (left; right stays 0)
    int64_t at;
    double seconds;  // negative: no echo
    double decibels;
  };
  const Case cases[] = {
      {"dry and one echo", {{0, 0.5f}, {24000, 0.2048f}}, 0, 0.5, -7.75},
      {"a direct sound that rings first", {{0, 0.5f}, {10, 0.1f}, {200, 0.01f}, {4800, -0.25f}}, 0, 0.1, -6.02},
      {"latency moves the start", {{32, 0.5f}, {4832, 0.05f}}, 32, 0.1, -20.0},
      {"no echo", {{0, 0.5f}}, 0, -1, 0},
      {"an echo closer than 10 ms is part of the direct sound", {{0, 0.5f}, {100, 0.5f}}, 0, -1, 0},
  };
  for (const Case& c : cases) {
    std::vector<float> left(48000, 0.0f), right(48000, 0.0f);
    for (auto [at, v] : c.samples) left[size_t(at)] = v;
    double seconds = -1, decibels = 0;
    const bool found = ZDevHostFindEcho(48000, c.at, 0.5, left, right, seconds, decibels);
    EXPECT_EQ(found, c.seconds >= 0) << c.what;
    // Without an echo there is no time or level to compare.
    if (!found) continue;
    EXPECT_NEAR(seconds, c.seconds, 1e-9) << c.what;
    EXPECT_NEAR(decibels, c.decibels, 0.01) << c.what;
  }
  ZDevHostResult r;
  r.format = "VST2";
  r.name = "Sorvelin";
  r.sampleRate = 48000;
  r.inputPeak = r.outputPeak = -6.0206;
  r.output = "o.wav";
  // The echo part appears only when a probe was made, which is why the summary in the test above
  // has none.
  r.echoProbed = true;
  r.echoSeconds = 0.5;
  r.echoDecibels = -7.7528;
  EXPECT_EQ(ZDevHostSummary(r), "VST2 \"Sorvelin\": 48000 Hz, 0 blocks, latency 0, input peak -6.02 dBFS, output peak "
                                "-6.02 dBFS, 0 non-finite, first echo 0.500 s, -7.8 dB -> o.wav");
  // Probed but negative means that no echo was found, and the line says so.
  r.echoSeconds = -1;
  EXPECT_NE(ZDevHostSummary(r).find(", no echo -> o.wav"), std::string::npos);
}

TEST(ZDevHost, RefusesBrokenPluginsWithAMessage) {
  ZTempFolder folder;
  std::string text = folder.Path() + "/notes.so";
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // host tries to load it.
  std::ofstream(text) << "not a library";
  // The fault selects how the faulty plug-in fails, and the message is the part of the error text
  // that shows which check caught it.
  struct Case {
    std::string path;
    ZDevHostFormat format;
    const char* fault;
    const char* message;
  } cases[] = {
      {folder.Path() + "/missing.vst3", ZDevHostFormat::kAuto, nullptr, "cannot find"},
      {folder.Path(), ZDevHostFormat::kAuto, nullptr, "is not a library file"},
      {text, ZDevHostFormat::kAuto, nullptr, "cannot load"},
      {kNoEntry, ZDevHostFormat::kAuto, nullptr, "has no VST 3 or VST 2.4 entry point"},
      {kNoEntry, ZDevHostFormat::kVST3, nullptr, "has no VST 3 entry point GetPluginFactory"},
      {kNoEntry, ZDevHostFormat::kVST2, nullptr, "has no VST 2.4 entry point VSTPluginMain"},
      {kNoEntry, ZDevHostFormat::kAAX, nullptr, "has no AAX entry point GetEffectDescriptions"},
      {kFaulty, ZDevHostFormat::kAuto, nullptr, "GetPluginFactory returned no factory"},
      {kFaulty, ZDevHostFormat::kAuto, "entry", "ModuleEntry refused to start"},
      {kFaulty, ZDevHostFormat::kVST2, nullptr, "VSTPluginMain returned no effect"},
      {kFaulty, ZDevHostFormat::kVST2, "magic", "wrong magic number"},
  };
  for (const Case& c : cases) {
    // Set before the render, because the plug-in has to see the variable when it is loaded and
    // started.
    ZScopedEnvironment fault("SORVELIN_FAULT", c.fault);
    ZDevHostOptions o;
    o.plugin = c.path;
    o.format = c.format;
    o.output = folder.Path() + "/out.wav";
    try {
      ZDevHostRender(o);
      // Records the failure without leaving the loop, so the remaining rows are still tried.
      ADD_FAILURE() << c.path << " was accepted";
    } catch (const ZDevHostError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // All rows share one output path, so a single look at the end shows that no refused plug-in left
  // a file behind.
  std::ifstream nothing(folder.Path() + "/out.wav");
  EXPECT_FALSE(nothing.good());

  ZDevHostOptions o;
  o.plugin = kBundle;
  o.output = folder.Path() + "/out.wav";
  // The plug-in has no parameter of this name, so SetParameter returns false, and the render has
  // to turn that into an error.
  o.parameters.emplace_back("Volume", 0.5);
  EXPECT_THROW(ZDevHostRender(o), ZDevHostError);
}

// The command itself: one summary line and status 0, or a message and a non-zero status.
TEST(ZDevHost, CommandExitsWithItsStatus) {
  ZTempFolder folder;
  // Returns the exit status, or -1 if the command did not start or did not exit normally, which
  // cannot be mistaken for 0, 1 or 2. Errors go to stderr, so it is merged into the captured
  // output. The arguments pass through the shell unquoted.
  auto run = [&](const std::string& args, std::string& output) {
    std::string command = kBuild + "/bin/devhost " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    output.clear();
    while (fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string output;
  const std::string wav = folder.Path() + "/render.wav";
  // A gain of 0.5 is a factor of 1, so input and output peak are the same.
  EXPECT_EQ(run("--out " + wav + " --set Gain=0.5 " + kBundle, output), 0);
  EXPECT_EQ(output, "VST3 \"Sorvelin Gain Test\": 48000 Hz, 188 blocks, latency 32, input peak -6.02 dBFS, output "
                    "peak -6.02 dBFS, 0 non-finite -> " + wav + "\n");
  // The arguments are fine and the plug-in is not, hence status 1 and not 2.
  EXPECT_EQ(run("--out " + wav + " " + kNoEntry, output), 1);
  EXPECT_NE(output.find("devhost: "), std::string::npos);
  // An unknown format, a value above 1 and a missing plug-in are all found while the arguments are
  // read, before anything is loaded.
  EXPECT_EQ(run("--format vst4 " + kBundle, output), 2);
  EXPECT_EQ(run("--set Gain=2 " + kBundle, output), 2);
  EXPECT_EQ(run("", output), 2);
}

} // namespace
