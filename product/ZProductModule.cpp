#include "product/ZProductModule.h"

#include "library/gui/styles/ZTexturedStyle.h"
#include "product/ZProductModules.h"
#include "product/ZProductResources.h"

#include <mutex>

std::atomic<bool> ZProductModule::controlMark_{false};

// The product's start-up: every effect module it hosts is registered with the engine.
ZProductModule::ZProductModule() { ZProductModules::Register(); }
ZProductModule::~ZProductModule() = default;

void ZProductModule::Initialize() {
  ZWindowsModule::Initialize();
  // Hosts drive the GUI only while an editor is open; deferred set-up work (a delay
  // line a new setting reaches, a latency change) must not wait for one.
  RunMessageThread();
}

int32_t ZProductModule::SetUp() {
  skinKey_ = ZString("DudIduvevi");
  optionWord_ = 0;
  controlMark_.store(true, std::memory_order_release);
  return 0;
}

ZModule* ZProductModule::Create() { return new ZProductModule; }

void ZProductModule::Install() {
  static std::once_flag once;
  std::call_once(once, [] {
    ZModule::SetProductFactory(&ZProductModule::Create);
    // The program's style: the textured style from the built-in "zstyle" resource.
    ZProductResources::Register();
    ZStyle::SetFactory(&ZTexturedStyle::Make);
  });
}
