#include "library/io/module/ZModule.h"

#include "library/core/codecs/ZCodecTable.h"
#include "library/core/containers/ZStringHashMap.h"
#include "library/core/containers/ZTempBuffer.h"
#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/file/ZFile.h"
#include "library/io/file/ZPathUnits.h"
#include "library/io/module/ZFontEngine.h"
#include "library/io/module/ZSharedResources.h"
#include "library/platform/ZFloatingPointMode.h"
#include "library/platform/ZLibraryFile.h"
#include "library/platform/ZPlatformText.h"
#include "library/platform/ZSystemStartup.h"
#include "library/platform/ZThisThread.h"

#include <memory>

namespace {

constinit std::atomic<ZModule::Factory> g_factory{nullptr};

// Every existing module by name, under the registry's module lock. The registry is made
// first, so that it outlives the table: the modules left at the end of the process are
// deleted while it still exists.
struct ModuleTable {
  ZStringHashMap<ZModule> modules;
  ~ModuleTable() {
    for (int32_t i = 0; i < modules.BucketCount(); ++i) modules.ClearBucket(i, false, true);
    modules.Clear();
  }
};

ModuleTable& Table() {
  ZSharedResources::Instance();
  static ModuleTable table;
  return table;
}

ZCriticalSection& ModuleLock() { return ZSharedResources::Instance().ModuleLock(); }

} // namespace

ZModule::ZModule() {
  if (ZSystemStartup::Current().StartSockets() != 0) {
    throw ZException("WinSock could not be initialized.", ZException::kNetwork);
  }
  socketsStarted_ = true;
  try {
    ZSharedResources::Instance().Startup();
  } catch (...) {
    // The destructor does not run for an object that was never complete.
    ZSystemStartup::Current().EndSockets();
    throw;
  }
  mainThreadId_ = ZThisThread::Id();
  ZGuardVoid("InitZLibrarySubSystems", [this] {
    componentsStarted_ = ZSystemStartup::Current().StartComponents();
    AcquireFontEngine();
    fontEngineAcquired_ = true;
  });
}

ZModule::~ZModule() {
  ZGuardVoid("ZModule::~ZModule", [this] {
    if (socketsStarted_) ZSystemStartup::Current().EndSockets();
    if (fontEngineAcquired_) ReleaseFontEngine();
    FreeScratchBufferPools();
    ZCodecTable::Clear();
  });
  ZGuardVoid("ZModule::~ZModule", [this] {
    if (componentsStarted_) ZSystemStartup::Current().EndComponents();
  });
}

void ZModule::SetName(const ZString& name) { name_ = name; }

void ZModule::SetDisplayName(const ZString& name) {
  ZScopedLock hold(ModuleLock());
  displayName_ = name;
}

ZString ZModule::GetDisplayName() const {
  ZScopedLock hold(ModuleLock());
  return displayName_;
}

void ZModule::Initialize() {
  ZGuardVoid("ZModule::Initialize", [this] {
    filePath_ = ZFile::GetAbsolutePath(PathFromUnits(ZPlatformUtf8ToUtf16(ZLibraryFile::Path())));
    if (dataFolderName_.IsEmpty()) dataFolderName_ = ZFile::GetFileNameWithoutExtension(filePath_);
    // Without a file there is no resource file beside it (not ".zrf" in the current folder).
    if (filePath_.IsEmpty()) return;
    ZResourceLibrary& resources = ZSharedResources::Instance().ResourceLibrary();
    // An empty definition means that no resource block was registered.
    if (resources.GetChildCount() != 0 || resources.GetAttributeCount() != 0) return;
    const ZString resourceFile = ZFile::ChangeExtension(filePath_, "zrf");
    if (ZFile::Exists(resourceFile)) resources.LoadFile(resourceFile);
  });
}

ZModule::Factory ZModule::SetProductFactory(Factory factory) { return g_factory.exchange(factory); }

ZModule* CreateProductModule(const ZString& name) {
  ZModule::Factory factory = g_factory.load();
  std::unique_ptr<ZModule> module(factory ? factory() : new ZModule);
  module->SetName(name);
  return module.release();
}

ZModule* ZModuleAcquire(const ZString& name) {
  // Product constructors may set the thread's mode (flushing for their own set-up); the
  // host's thread gets its own back.
  ZFloatingPointMode keepMode;
  ZScopedLock hold(ModuleLock());
  ModuleTable& table = Table();
  ZModule* module = table.modules.Find(name);
  if (!module) {
    try {
      module = CreateProductModule(name);
    } catch (...) {
      // The first module's construction may have started the registry before it failed.
      if (table.modules.Count() == 0) ZSharedResources::Instance().Shutdown();
      throw;
    }
    module->tableKey_ = name;
    table.modules.Set(name, module);
    module->Initialize();
  }
  module->references_.fetch_add(1);
  return module;
}

ZModule* FindModuleByName(const ZString& name) {
  ZScopedLock hold(ModuleLock());
  return Table().modules.Find(name);
}

ZModule* ZModuleAddRef(ZModule* module) {
  if (module) module->references_.fetch_add(1);
  return module;
}

void ZModuleDecRef(ZModule* module) {
  if (!module) return;
  // Above one, no release can be the last: counting down needs no lock.
  int32_t count = module->references_.load();
  while (count > 1) {
    if (module->references_.compare_exchange_weak(count, count - 1)) return;
  }
  // Taking the count to zero happens under the module lock, where acquisitions take their
  // references: a module found by an acquisition is never deleted under it.
  ZGuardVoid("ZModuleDecRef", [module] {
    ZScopedLock hold(ModuleLock());
    if (module->references_.fetch_sub(1) != 1) return;
    ModuleTable& table = Table();
    const ZString key = module->tableKey_;
    if (table.modules.Find(key) == module) table.modules.Remove(key, false);
    if (table.modules.Count() == 0) ZSharedResources::Instance().Shutdown();
  });
}
