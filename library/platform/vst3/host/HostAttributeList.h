// HostAttributeList.h
//
// Host side of our VST 3 layer: an attribute list (`IAttributeList`) and a message
// (`IMessage`) holding one, as a host hands them to plug-ins (channel context, connection
// messages). Values are copied in; a string read into a buffer too small is cut.
#pragma once

#include "library/platform/vst3/FObject.h"
#include "library/platform/vst3/VST3Component.h"

#include <map>
#include <string>
#include <vector>

namespace vst3 {

class HostAttributeList : public FObject, public IAttributeList {
public:
  HostAttributeList();
  ~HostAttributeList() override;

  tresult setInt(AttrID id, int64 value) override;
  tresult getInt(AttrID id, int64& value) override;
  tresult setFloat(AttrID id, double value) override;
  tresult getFloat(AttrID id, double& value) override;
  tresult setString(AttrID id, const TChar* string) override;
  tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) override;
  tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) override;
  tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) override;

  VST3_OBJECT_METHODS(HostAttributeList, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  tresult queryInterface(const TUID iid, void** obj) override;

private:
  struct Value {
    enum Kind { kInt, kFloat, kString, kBinary } kind = kInt;
    int64 integer = 0;
    double number = 0;
    std::u16string text;
    std::vector<uint8> bytes;
  };
  Value* find(AttrID id, Value::Kind kind);
  tresult put(AttrID id, Value value);
  std::map<std::string, Value, std::less<>> values_;
};

class HostMessage : public FObject, public IMessage {
public:
  HostMessage();
  ~HostMessage() override;

  FIDString getMessageID() override;
  void setMessageID(FIDString id) override;
  IAttributeList* getAttributes() override;

  VST3_OBJECT_METHODS(HostMessage, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  tresult queryInterface(const TUID iid, void** obj) override;

private:
  std::string id_;
  bool hasId_ = false;
  IPtr<HostAttributeList> attributes_;
};

} // namespace vst3
