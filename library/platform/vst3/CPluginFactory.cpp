#include "library/platform/vst3/CPluginFactory.h"

namespace vst3 {

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : factoryInfo_(info) {}

CPluginFactory::~CPluginFactory() = default;

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunction createFunction, void* context) {
  if (!info || !createFunction || isClassRegistered(FUID::FromTUID(info->cid))) return false;
  classes_.push_back({*info, createFunction, context});
  return true;
}

bool CPluginFactory::registerClass(const PClassInfo* info, CreateFunction createFunction, void* context) {
  if (!info) return false;
  PClassInfo2 info2;
  std::memset(&info2, 0, sizeof(info2));
  std::memcpy(info2.cid, info->cid, sizeof(TUID));
  info2.cardinality = info->cardinality;
  std::memcpy(info2.category, info->category, sizeof(info2.category));
  std::memcpy(info2.name, info->name, sizeof(info2.name));
  return registerClass(&info2, createFunction, context);
}

bool CPluginFactory::isClassRegistered(const FUID& cid) const {
  for (const ClassEntry& c : classes_)
    if (IIDEqual(c.info.cid, cid)) return true;
  return false;
}

tresult CPluginFactory::queryInterface(const TUID iid, void** obj) {
  if (QueryAs<IPluginFactory>(this, iid, obj)) return kResultOk;
  if (QueryAs<IPluginFactory2>(this, iid, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info) {
  if (!info) return kInvalidArgument;
  *info = factoryInfo_;
  return kResultOk;
}

int32 CPluginFactory::countClasses() { return int32(classes_.size()); }

tresult CPluginFactory::getClassInfo(int32 index, PClassInfo* info) {
  if (!info) return kInvalidArgument;
  if (index < 0 || index >= int32(classes_.size())) return kInvalidArgument;
  const PClassInfo2& c = classes_[size_t(index)].info;
  std::memcpy(info->cid, c.cid, sizeof(TUID));
  info->cardinality = c.cardinality;
  std::memcpy(info->category, c.category, sizeof(info->category));
  std::memcpy(info->name, c.name, sizeof(info->name));
  return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
  if (!info) return kInvalidArgument;
  if (index < 0 || index >= int32(classes_.size())) return kInvalidArgument;
  *info = classes_[size_t(index)].info;
  return kResultOk;
}

tresult CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!cid || !iid) return kInvalidArgument;
  for (const ClassEntry& c : classes_) {
    if (std::memcmp(c.info.cid, cid, sizeof(TUID)) != 0) continue;
    FUnknown* instance = nullptr;
    try {
      instance = c.create(c.context);
    } catch (...) {
      // A create function must not let an exception reach the host.
      return kInternalError;
    }
    if (!instance) return kNoInterface;
    tresult result = instance->queryInterface(iid, obj);
    instance->release();
    if (result != kResultOk) *obj = nullptr;
    return result == kResultOk ? kResultOk : kNoInterface;
  }
  return kNoInterface;
}

} // namespace vst3
