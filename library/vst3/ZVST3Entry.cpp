// ZVST3Entry.cpp
//
// The VST 3 exports of the plug-in library: the factory with its one class, the module
// start and end calls, and the create path shared with the maker's own dispatch export.
#include "library/vst3/ZVST3Entry.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/module/ZModule.h"
#include "library/platform/ZMutex.h"
#include "library/platform/vst3/CPluginFactory.h"
#include "library/platform/vst3/VST3Entry.h"
#include "library/vst3/ZAudioPluginVST3Adapter.h"
#include "library/vst3/ZVST3Guard.h"
#include "plugin/core/ZAudioPlugin.h"
#include "product/ZPluginFactory.h"

#include <exception>
#include <memory>
#include <mutex>

using namespace vst3;

namespace {

constexpr const char* kProductName = "Sorvelin";
constexpr const char* kVendor = "VeltraneDigital";
constexpr const char* kVendorURL = "https://www.veltranedigital.example";
constexpr const char* kVendorEmail = "support@veltranedigital.example";

FUnknown* CreateInstance(void*) { return ZVST3DispatchCreateInstance(0, kProductName, ""); }

PFactoryInfo MakeFactoryInfo() {
  PFactoryInfo info;
  CopyText8(info.vendor, sizeof(info.vendor), kVendor);
  CopyText8(info.url, sizeof(info.url), kVendorURL);
  CopyText8(info.email, sizeof(info.email), kVendorEmail);
  info.flags = PFactoryInfo::kUnicode;
  return info;
}

ZMutex& FactoryLock() {
  static ZMutex lock;
  return lock;
}

// The process's factory while it lives: the host's last release destroys it, and a
// later call builds a new one.
CPluginFactory* g_factory = nullptr;

class ZSorvelinFactory : public CPluginFactory {
public:
  using CPluginFactory::CPluginFactory;
  ~ZSorvelinFactory() override {
    std::lock_guard<ZMutex> hold(FactoryLock());
    if (g_factory == this) g_factory = nullptr;
  }
};

} // namespace

namespace ZVST3Entry {

// 'VeDi' 'apro' 'Sorv' 'Sorv'
const FUID kClassId = FUID::FromWords(0x56654469, 0x6170726F, 0x536F7276, 0x536F7276);

PClassInfo2 MakeClassInfo() {
  PClassInfo2 info;
  kClassId.ToTUID(info.cid);
  info.cardinality = PClassInfo::kManyInstances;
  CopyText8(info.category, sizeof(info.category), kVstAudioEffectClass);
  CopyText8(info.name, sizeof(info.name), kProductName);
  info.classFlags = 0;
  CopyText8(info.subCategories, sizeof(info.subCategories), "Fx");
  CopyText8(info.vendor, sizeof(info.vendor), "");
  CopyText8(info.version, sizeof(info.version), "1.3");
  CopyText8(info.sdkVersion, sizeof(info.sdkVersion), kVstVersionString);
  return info;
}

} // namespace ZVST3Entry

VST3_EXPORT IPluginFactory* GetPluginFactory() {
  return ZVST3Guard("VST3 Plugin main", static_cast<IPluginFactory*>(nullptr), [] () -> IPluginFactory* {
    std::lock_guard<ZMutex> hold(FactoryLock());
    if (g_factory) {
      g_factory->addRef();
      return g_factory;
    }
    static const PFactoryInfo factoryInfo = MakeFactoryInfo();
    static const PClassInfo2 classInfo = ZVST3Entry::MakeClassInfo();
    auto* factory = new ZSorvelinFactory(factoryInfo);
    factory->registerClass(&classInfo, &CreateInstance, nullptr);
    g_factory = factory;
    return factory;
  });
}

VST3_EXPORT bool InitDll() { return true; }
VST3_EXPORT bool ExitDll() { return true; }
VST3_EXPORT bool ModuleEntry(void*) { return true; }
VST3_EXPORT bool ModuleExit() { return true; }

VST3_EXPORT FUnknown* ZVST3DispatchCreateInstance(int32_t, const char* name, const char* data) {
  ZModule* module = nullptr;
  try {
    ZString instanceName;
    instanceName.AssignAnsi(name ? name : "");
    ZString second;
    second.AssignAnsi(data ? data : "");
    module = ZModuleAcquire(instanceName);
    ZAudioPluginVST3Adapter* adapter = nullptr;
    std::exception_ptr failure;
    {
      // Made and attached whole before a round of the message thread can run its deferred
      // work. Not around the module reference, whose last release joins that thread.
      ZScopedLock gui(ZGUIEventPump::WindowLock());
      ZCreationContext context{module, instanceName, second};
      std::unique_ptr<ZAudioPlugin> plugin(CreatePluginInstance(context));
      adapter = new ZAudioPluginVST3Adapter(nullptr, instanceName, nullptr);
      // From here the adapter owns both, even when attaching fails part-way.
      ZModule* reference = module;
      module = nullptr;
      try {
        adapter->AttachPlugin(plugin.release(), instanceName, reference);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    if (failure) {
      // Its destruction takes the window lock for the plug-in and then lets the module go.
      adapter->release();
      std::rethrow_exception(failure);
    }
    return static_cast<IAudioProcessor*>(adapter);
  } catch (...) {
    // Until the adapter took it over, the module reference is ours; the plug-in went with
    // its holder, under the window lock.
    ZModuleDecRef(module);
    try {
      ZReportSystemException("VST3 Plugin main");
    } catch (...) {
    }
  }
  return nullptr;
}
