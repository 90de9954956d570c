// ZDevHostPlugin.h
//
// The development host's view of one loaded plug-in, whatever its format: a VST 3
// bundle (or the library inside one), whose factory's class 0 it creates, or a VST 2.4
// library, whose "VSTPluginMain" it calls. It always processes stereo in 32-bit floats.
//
//   auto plugin = ZDevHostPlugin::Load("build/SorvelinGainTest.vst3", ZDevHostFormat::kAuto);
//   plugin->Prepare(48000, 512);
//   plugin->Process(in, out, 512, transport);
//
// Failures (no entry point, null factory or effect, wrong magic, refused set-up) throw
// ZDevHostError with a message for the user. One thread drives a plug-in at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

class ZDevHostError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// kAAX is never chosen by kAuto: it drives the library through the fake AAX host.
enum class ZDevHostFormat { kAuto, kVST3, kVST2, kAAX };

// The transport the host plays: a steady tempo, 4/4, playing from sample 0.
struct ZDevHostTransport {
  double sampleRate = 48000;
  double tempo = 120;
  int64_t samplePosition = 0;
  bool playing = true;
  double QuarterNotes() const { return double(samplePosition) / sampleRate * tempo / 60.0; }
  double BarStart() const;
};

class ZDevHostPlugin {
public:
  virtual ~ZDevHostPlugin() = default;

  // "VST3", "VST2" or "AAX".
  virtual const char* Format() const = 0;
  virtual std::string Name() const = 0;
  // Sets rate and block size, asks for stereo main buses and starts processing.
  virtual void Prepare(double sampleRate, int32_t blockSize) = 0;
  // The latency the plug-in reports now, in samples.
  virtual int32_t Latency() = 0;
  // Sets the parameter whose name matches (ASCII letters without case) to a normalised
  // value; it reaches the processor with the next block. False for an unknown name.
  virtual bool SetParameter(const std::string& name, double value) = 0;
  // One block of at most the prepared size; two input and two output channels.
  virtual void Process(const float* const* inputs, float* const* outputs, int32_t frames,
                       const ZDevHostTransport& transport) = 0;

  // Loads `path`; kAuto takes a ".vst3" bundle (or a library inside one) or a library
  // with "GetPluginFactory" as VST 3, else a library with "VSTPluginMain" as VST 2.4.
  static std::unique_ptr<ZDevHostPlugin> Load(const std::string& path, ZDevHostFormat format);
};

// The shared object inside a VST 3 bundle folder ("X.vst3/Contents/x86_64-linux/X.so"),
// or `path` itself when it is no bundle folder.
std::string ZDevHostModulePath(const std::string& path);
