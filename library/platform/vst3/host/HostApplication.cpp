/*
 * Gives a plug-in the host's name and builds the objects it asks for by class id. A new object is
 * queried for the wanted interface, and the caller receives only the reference from that query.
 */
#include "library/platform/vst3/host/HostApplication.h"

#include "library/platform/vst3/UString128.h"
#include "library/platform/vst3/host/HostAttributeList.h"

namespace vst3 {

HostApplication::HostApplication(std::u16string name) : name_(std::move(name)) {}

HostApplication::~HostApplication() = default;

tresult HostApplication::getName(String128 name) {
  if (!name) return kInvalidArgument;
  CopyText16(name, 128, name_.c_str());
  return kResultOk;
}

tresult HostApplication::createInstance(TUID cid, TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!cid || !iid) return kInvalidArgument;
  FObject* created = nullptr;
  if (IIDEqual(cid, IMessage::iid))
    created = new HostMessage;
  else if (IIDEqual(cid, IAttributeList::iid))
    created = new HostAttributeList;
  else
    return kResultFalse;
  tresult result = created->unknownCast()->queryInterface(iid, obj);
  // Drops the creation reference. After a successful query the caller's reference remains; after a
  // failed one this destroys the object.
  created->release();
  return result;
}

tresult HostApplication::queryInterface(const TUID iid, void** obj) {
  if (QueryAs<IHostApplication>(this, iid, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

} // namespace vst3
