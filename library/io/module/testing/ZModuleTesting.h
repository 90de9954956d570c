// Test stand-ins for module tests: a system start-up that counts its calls and can refuse
// the socket layer, a library file at a chosen path, and a module class that counts its
// lives, installed as the product's factory for one scope.
#pragma once

#include "library/io/module/ZModule.h"
#include "library/platform/ZLibraryFile.h"
#include "library/platform/ZSystemStartup.h"

#include <atomic>
#include <string>
#include <xmmintrin.h>

class ZCountingSystemStartup final : public ZSystemStartup {
public:
  ZCountingSystemStartup() : previous_(ZSystemStartup::Install(this)) {}
  ~ZCountingSystemStartup() override { ZSystemStartup::Install(previous_); }
  int StartSockets() override {
    ++socketStarts;
    return socketError.load();
  }
  void EndSockets() override { ++socketEnds; }
  bool StartComponents() override {
    ++componentStarts;
    return true;
  }
  void EndComponents() override { ++componentEnds; }

  std::atomic<int> socketError{0};
  std::atomic<int> socketStarts{0}, socketEnds{0}, componentStarts{0}, componentEnds{0};

private:
  ZSystemStartup* previous_;
};

class ZFixedLibraryFile final : public ZLibraryFile {
public:
  explicit ZFixedLibraryFile(std::string path) : path_(std::move(path)), previous_(ZLibraryFile::Install(this)) {}
  ~ZFixedLibraryFile() override { ZLibraryFile::Install(previous_); }
  std::string FilePath() override { return path_; }

private:
  std::string path_;
  ZLibraryFile* previous_;
};

// The module class the factory makes while a ZTestModuleFactory exists.
class ZTestModule : public ZModule {
public:
  ZTestModule() {
    ++constructed;
    if (dataFolder) SetDataFolderName(dataFolder);
    // Product code may set the thread's mode for itself, as some libraries do at start-up.
    if (modeToSet) SetMode(modeToSet);
  }
  ~ZTestModule() override { ++destroyed; }
  void Initialize() override {
    ++initialized;
    ZModule::Initialize();
  }

  static void SetMode(uint32_t mxcsr) { _mm_setcsr(mxcsr); }
  static ZModule* Create() { return new ZTestModule; }

  static inline std::atomic<int> constructed{0}, destroyed{0}, initialized{0};
  static inline const char* dataFolder = nullptr;
  static inline uint32_t modeToSet = 0;
};

class ZTestModuleFactory {
public:
  ZTestModuleFactory() : previous_(ZModule::SetProductFactory(&ZTestModule::Create)) {
    ZTestModule::constructed = 0;
    ZTestModule::destroyed = 0;
    ZTestModule::initialized = 0;
    ZTestModule::dataFolder = nullptr;
    ZTestModule::modeToSet = 0;
  }
  ~ZTestModuleFactory() { ZModule::SetProductFactory(previous_); }
  ZTestModuleFactory(const ZTestModuleFactory&) = delete;
  ZTestModuleFactory& operator=(const ZTestModuleFactory&) = delete;

private:
  ZModule::Factory previous_;
};
