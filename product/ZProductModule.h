// ZProductModule.h
//
// The product's module object: created once per process by the first module acquisition
// (ZModuleAcquire through the factory this class installs) and deleted with the last
// reference. It is the product's GUI module: the editor starts the GUI subsystem through
// it (InitGUI) the first time one is asked for.
//
//   ZModule* module = ZModuleAcquire("Sorvelin");   // a ZProductModule named "Sorvelin"
//
// Construction and Initialize run under the registry's module lock (any thread).
#pragma once

#include "library/gui/window/ZWindowsModule.h"

#include <atomic>
#include <cstdint>

class ZProductModule : public ZWindowsModule {
public:
  ZProductModule();
  ~ZProductModule() override;

  // The framework's start for this module (resource file, data folder), and the message
  // thread that runs the GUI queue and timers while no host loop drives them.
  void Initialize() override;
  // The start-up of the module's controls: its skin key text and a cleared option word,
  // and the process-wide mark that controls created from now on copy. Returns 0.
  int32_t SetUp();

  const ZString& GetSkinKey() const { return skinKey_; }
  uint16_t GetOptionWord() const { return optionWord_; }
  static bool ControlMark() { return controlMark_.load(std::memory_order_acquire); }

  // The module factory ZModule::SetProductFactory takes.
  static ZModule* Create();
  // Installs Create as the process's module factory (once; later calls do nothing).
  static void Install();

private:
  ZString skinKey_;
  uint16_t optionWord_ = 1;
  static std::atomic<bool> controlMark_;
};
