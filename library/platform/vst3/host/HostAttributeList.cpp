/*
 * Keeps typed values under string ids and wraps such a list in a message with an optional id. The
 * setters build a Value tagged with its kind and store it through put; the getters go through
 * find, which demands the same kind. No conversion takes place between kinds.
 */
#include "library/platform/vst3/host/HostAttributeList.h"

#include <algorithm>

namespace vst3 {

HostAttributeList::HostAttributeList() = default;

HostAttributeList::~HostAttributeList() = default;

// Returns null for a null id, an absent id or a value of another kind, so the getters report all
// three as kResultFalse. The pointer refers to the stored value.
HostAttributeList::Value* HostAttributeList::find(AttrID id, Value::Kind kind) {
  if (!id) return nullptr;
  auto it = values_.find(std::string_view(id));
  return it != values_.end() && it->second.kind == kind ? &it->second : nullptr;
}

tresult HostAttributeList::put(AttrID id, Value value) {
  if (!id) return kInvalidArgument;
  // Replaces an earlier value whole, kind included: after setInt and then setFloat on one id,
  // getInt fails.
  values_[id] = std::move(value);
  return kResultOk;
}

tresult HostAttributeList::setInt(AttrID id, int64 value) {
  Value v;
  v.kind = Value::kInt;
  v.integer = value;
  return put(id, std::move(v));
}

tresult HostAttributeList::getInt(AttrID id, int64& value) {
  Value* v = find(id, Value::kInt);
  if (!v) return kResultFalse;
  value = v->integer;
  return kResultOk;
}

tresult HostAttributeList::setFloat(AttrID id, double value) {
  Value v;
  v.kind = Value::kFloat;
  v.number = value;
  return put(id, std::move(v));
}

tresult HostAttributeList::getFloat(AttrID id, double& value) {
  Value* v = find(id, Value::kFloat);
  if (!v) return kResultFalse;
  value = v->number;
  return kResultOk;
}

tresult HostAttributeList::setString(AttrID id, const TChar* string) {
  if (!string) return kInvalidArgument;
  Value v;
  v.kind = Value::kString;
  v.text = string;
  return put(id, std::move(v));
}

tresult HostAttributeList::getString(AttrID id, TChar* string, uint32 sizeInBytes) {
  Value* v = find(id, Value::kString);
  if (!v) return kResultFalse;
  // The size is in bytes: 10 bytes make 5 units, so at most 4 characters are copied and the fifth
  // unit takes the terminator.
  size_t units = sizeInBytes / sizeof(TChar);
  if (!string || units == 0) return kInvalidArgument;
  size_t n = std::min(v->text.size(), units - 1);
  std::copy_n(v->text.data(), n, string);
  string[n] = 0;
  return kResultOk;
}

tresult HostAttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes) {
  // Null data is accepted with size 0 and stores an empty value.
  if (!data && sizeInBytes) return kInvalidArgument;
  Value v;
  v.kind = Value::kBinary;
  const uint8* p = static_cast<const uint8*>(data);
  v.bytes.assign(p, p + sizeInBytes);
  return put(id, std::move(v));
}

tresult HostAttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes) {
  Value* v = find(id, Value::kBinary);
  if (!v) return kResultFalse;
  // Hands out the list's own storage, not a copy; it stays valid until this id is set again or the
  // list is destroyed.
  data = v->bytes.data();
  sizeInBytes = uint32(v->bytes.size());
  return kResultOk;
}

tresult HostAttributeList::queryInterface(const TUID iid, void** obj) {
  if (QueryAs<IAttributeList>(this, iid, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

HostMessage::HostMessage() : attributes_(new HostAttributeList, false) {}

HostMessage::~HostMessage() = default;

FIDString HostMessage::getMessageID() { return hasId_ ? id_.c_str() : nullptr; }

void HostMessage::setMessageID(FIDString id) {
  // The flag keeps a null id apart from an empty one, which id_ alone cannot do.
  hasId_ = id != nullptr;
  id_ = id ? id : "";
}

// The pointer is borrowed: no reference is added, and the message keeps the list alive.
IAttributeList* HostMessage::getAttributes() { return attributes_.get(); }

tresult HostMessage::queryInterface(const TUID iid, void** obj) {
  if (QueryAs<IMessage>(this, iid, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

} // namespace vst3
