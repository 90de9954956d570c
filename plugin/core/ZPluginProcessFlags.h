// ZPluginProcessFlags.h
//
// Process-wide switches that every plug-in of the library reads: taken once, when the
// first plug-in is constructed, from the plug-in configuration file ("ACM", "Surround",
// "Ambisonics", "ConfirmationEnabled", "DefaultColorsByType", "AllowStyleChangeToFit").
//
//   if (ZPluginProcessFlags::Get().ambisonics.load()) maxChannels = 64;
//
// Any thread; the reads are atomic.
#pragma once

#include <atomic>
#include <cstdint>

class ZXMLNode;

struct ZPluginProcessFlags {
  std::atomic<int32_t> acm{0};
  std::atomic<int32_t> surround{0};
  std::atomic<int32_t> ambisonics{0};
  std::atomic<int32_t> confirmationEnabled{1};
  std::atomic<int32_t> defaultColorsByType{1};
  std::atomic<int32_t> allowStyleChangeToFit{1};
  // Not from the configuration file: the global settings' "PluginSleepOnSilence" and the
  // tempo of the block that ran last (any plug-in).
  std::atomic<int32_t> sleepOnSilence{1};
  std::atomic<double> currentTempo{120.0};
  // Hosted modules whose settings leave their input unchanged copy it instead of running
  // their block (ZAudioPlugin::PassesInputUnchanged), and the modular engine leaves the
  // input of those and of steadily bypassed modules in its buffer where it can; tests
  // switch it off to hold the pass equal to the run.
  std::atomic<int32_t> passNeutralBlocks{1};

  static ZPluginProcessFlags& Get();
  // Takes each flag whose attribute the configuration root has, parsed as a number.
  void ReadFrom(ZXMLNode& root);
  // The six configuration flags back at their defaults (the others are left alone).
  void ResetConfiguration();
};
