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

#include "library/platform/vst3/FObject.h"

#include <vector>

namespace vst3 {

class CPluginFactory : public FObject, public IPluginFactory2 {
public:
  // An object with one reference for its creator.
  using CreateFunction = FUnknown* (*)(void* context);

  explicit CPluginFactory(const PFactoryInfo& info);
  ~CPluginFactory() override;

  // False for a null info or function, or a class id registered already.
  bool registerClass(const PClassInfo2* info, CreateFunction createFunction, void* context = nullptr);
  bool registerClass(const PClassInfo* info, CreateFunction createFunction, void* context = nullptr);
  bool isClassRegistered(const FUID& cid) const;

  tresult getFactoryInfo(PFactoryInfo* info) override;
  int32 countClasses() override;
  tresult getClassInfo(int32 index, PClassInfo* info) override;
  tresult createInstance(FIDString cid, FIDString iid, void** obj) override;
  tresult getClassInfo2(int32 index, PClassInfo2* info) override;

  VST3_OBJECT_METHODS(CPluginFactory, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  tresult queryInterface(const TUID iid, void** obj) override;

private:
  struct ClassEntry {
    PClassInfo2 info;
    CreateFunction create;
    void* context;
  };

  PFactoryInfo factoryInfo_;
  std::vector<ClassEntry> classes_;
};

} // namespace vst3
