// ZGlobalGUISettings.h
//
// The process-wide GUI switches and numbers of "GPU.xml": drawing ("Enable"), DPI
// ("HDPI"), the tick rate ("FPS"), keyboard and mouse behaviour inside hosts, and a few
// switches of other parts ("DisableZBX", "SaturationAntialiasing" live in
// ZGlobalOptions). All reading and writing goes through StoreGlobalSettings.
//
//   ZGlobalGUISettings& s = ZGlobalGUISettings::Get();
//   uint32_t period = s.TimerPeriod();          // 25 for the default 40 FPS
//
// Written on the GUI thread, read from any thread: each value is one word or byte.
#pragma once

#include "library/core/string/ZString.h"

#include <atomic>
#include <cstdint>

struct ZXMLStoreContext;

class ZGlobalGUISettings {
public:
  static ZGlobalGUISettings& Get();

  // Every value back to its start value (what holds before any file was read).
  void ResetToStartValues();
  // Loads (flag bit 0 clear) or saves every key in its order; see the file format.
  void Store(ZXMLStoreContext& context);
  // 1000 / FPS, integer division; an FPS of 0 or less or above 1000 gives 40's period.
  uint32_t TimerPeriod() const;
  // The default sample root: the program-files folder joined with "Samples".
  static ZString DefaultSampleRoot();

  std::atomic<int32_t> enable{2};
  std::atomic<bool> hdpi{true};
  std::atomic<int32_t> fps{40};
  std::atomic<bool> enablePluginKeyboardInput{false};
  std::atomic<bool> forwardPluginKeyboardInput{true};
  std::atomic<bool> pluginSleepOnSilence{true};
  std::atomic<bool> checkForUpdates{true};
  std::atomic<int32_t> samplePreloadingLength{1};
  std::atomic<int32_t> sampleMaxMemory{10000};
  std::atomic<bool> sampleMinimizeSize{true};
  std::atomic<int32_t> parallelLoadingThreads{4};
  std::atomic<bool> tabletMode{false};
  // "SampleRoot": changed on the GUI thread only.
  ZString sampleRoot;
};

// The operation of the Store pattern.
void StoreGlobalSettings(ZXMLStoreContext& context);
