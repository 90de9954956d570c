// ZDevHostRender.h
//
// The development host's job: load a plug-in, play a stereo signal through it block by
// block (48 kHz, 512 samples, 120 BPM playing, unless the input file has another rate),
// write the result as a 32-bit float WAV file and sum the run up in one line.
//
//   ZDevHostOptions o;
//   o.plugin = "build/SorvelinGainTest.vst3";
//   o.output = "out.wav";
//   ZDevHostResult r = ZDevHostRender(o);
//   std::puts(ZDevHostSummary(r).c_str());
//
// Throws ZDevHostError (plug-in refused, unreadable input, unwritable output).
#pragma once

#include "tools/devhost/ZDevHostPlugin.h"

#include <string>
#include <utility>
#include <vector>

struct ZDevHostOptions {
  std::string plugin;
  ZDevHostFormat format = ZDevHostFormat::kAuto;
  // A sound file to play (read by the framework's loaders); empty plays the test signal.
  std::string input;
  std::string output = "devhost-output.wav";
  double sampleRate = 48000;
  int32_t blockSize = 512;
  double seconds = 2;
  // Parameters set by name before the first block (normalised values).
  std::vector<std::pair<std::string, double>> parameters;
  // Also plays a lone impulse through a second instance (same parameters) and finds the
  // first echo after the direct sound.
  bool echo = false;
};

struct ZDevHostResult {
  std::string format;
  std::string name;
  double sampleRate = 0;
  int64_t frames = 0;
  int64_t blocks = 0;
  int32_t latency = 0;
  // Peaks of the finite samples, dBFS (-infinity for silence).
  double inputPeak = 0;
  double outputPeak = 0;
  int64_t nonFinite = 0;
  std::string output;
  // With ZDevHostOptions::echo: the first echo's start after the direct sound (seconds,
  // negative for none heard within the probe) and its peak relative to the impulse (dB).
  bool echoProbed = false;
  double echoSeconds = -1;
  double echoDecibels = 0;
};

ZDevHostResult ZDevHostRender(const ZDevHostOptions& options);
// One line: format, name, rate, blocks, latency, input and output peak, non-finite
// samples, the first echo when probed ("first echo 0.500 s, -7.8 dB" or "no echo"),
// output path.
std::string ZDevHostSummary(const ZDevHostResult& result);

// The test signal: `frames` stereo frames at `rate`. A 0.5 impulse on both channels at
// frame 0, then tone bursts (220 Hz left, 330 Hz right, amplitude 0.5) in the second and
// fourth quarter of every second, with 5 ms fades.
void ZDevHostTestSignal(double rate, int64_t frames, std::vector<float>& left, std::vector<float>& right);
// Writes stereo 32-bit float WAV (format 3, with a fact chunk).
void ZDevHostWriteWAV(const std::string& path, double rate, const std::vector<float>& left,
                      const std::vector<float>& right);
// The first echo of an impulse of `amplitude` at frame `at` in `left`/`right`: after the
// direct sound has been quiet (below -100 dB of the impulse) for 10 ms, the first frame
// heard again, and the peak of the 4096 frames from there. False when nothing follows.
bool ZDevHostFindEcho(double rate, int64_t at, double amplitude, const std::vector<float>& left,
                      const std::vector<float>& right, double& seconds, double& decibels);
// Peak as dBFS: 20 log10, -infinity for 0.
double ZDevHostDecibels(double peak);
