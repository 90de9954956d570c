// CPluginFactory.h
//
// The plug-in factory of our VST 3 layer (`IPluginFactory2`): factory information and a
// list of registered classes, each with its create function and context. createInstance
// for a registered class id runs the create function and asks the new object for the
// requested interface; an unknown id gives a null object.
//
//   auto* factory = new vst3::CPluginFactory(factoryInfo);    // one reference
//   factory->registerClass(&classInfo2, &CreateMyPlugin, nullptr);
//   return factory;                                              // from GetPluginFactory
//
// Reference count atomic; register classes before handing the factory out.
#pragma once

#include "library/platform/vst3/VST3Base.h"

#include <atomic>
#include <vector>

namespace vst3 {

class CPluginFactory : public IPluginFactory2 {
public:
  // An object with one reference for its creator.
  using CreateFunction = FUnknown* (*)(void* context);

  explicit CPluginFactory(const PFactoryInfo& info);
  virtual ~CPluginFactory();
  CPluginFactory(const CPluginFactory&) = delete;
  CPluginFactory& operator=(const CPluginFactory&) = delete;

  // False for a null info or function, or a class id registered already.
  bool registerClass(const PClassInfo2* info, CreateFunction createFunction, void* context = nullptr);
  bool registerClass(const PClassInfo* info, CreateFunction createFunction, void* context = nullptr);
  bool isClassRegistered(const FUID& cid) const;

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override;
  uint32 release() override;
  tresult getFactoryInfo(PFactoryInfo* info) override;
  int32 countClasses() override;
  tresult getClassInfo(int32 index, PClassInfo* info) override;
  tresult createInstance(FIDString cid, FIDString iid, void** obj) override;
  tresult getClassInfo2(int32 index, PClassInfo2* info) override;

private:
  struct ClassEntry {
    PClassInfo2 info;
    CreateFunction create;
    void* context;
  };

  std::atomic<int32> refCount_{1};
  PFactoryInfo factoryInfo_;
  std::vector<ClassEntry> classes_;
};

} // namespace vst3
