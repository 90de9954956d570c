// VST3Component.h
//
// Our declarations of the VST 3 component side: media types, bus directions and types,
// speaker arrangements, `BusInfo`, `IComponent`, the host application, attribute lists,
// messages, connection points and the channel-context listener.
#pragma once

#include "library/platform/vst3/VST3Base.h"

namespace vst3 {

using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using SpeakerArrangement = uint64;
using Speaker = uint64;

// kNumMediaTypes follows the last real type, so it is their count (2) and not a type to pass.
enum MediaTypes : MediaType { kAudio = 0, kEvent, kNumMediaTypes };
enum BusDirections : BusDirection { kInput = 0, kOutput };
enum BusTypes : BusType { kMain = 0, kAux };
enum IoModes : IoMode { kSimple = 0, kAdvanced, kOfflineProcessing };

namespace SpeakerArr {
constexpr SpeakerArrangement kEmpty = 0;
// Bit 19 alone gives a getChannelCount of 1, and the bits 0 and 1 of kStereo give 2; the position
// of a bit does not matter to the count.
constexpr SpeakerArrangement kMono = 1 << 19; // centre
constexpr SpeakerArrangement kStereo = 0x3;   // left and right
// The number of channels of an arrangement: its set bits.
constexpr int32 getChannelCount(SpeakerArrangement arr) { return int32(__builtin_popcountll(arr)); }
} // namespace SpeakerArr

// Crosses the binary interface as raw memory, so field order and sizes are fixed: three int32 (12
// bytes), the name (128 units, 256 bytes), busType and flags (8 bytes) make 276.
struct BusInfo {
  enum BusFlags : uint32 { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };
  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  uint32 flags;
};

struct RoutingInfo {
  MediaType mediaType;
  int32 busIndex;
  int32 channel;
};

// Slot order is part of the binary interface: these methods follow those of FUnknown and
// IPluginBase in the virtual table. Moving or inserting one would send a host's calls to the wrong
// method.
class IComponent : public IPluginBase {
public:
  virtual tresult getControllerClassId(TUID classId) = 0;
  virtual tresult setIoMode(IoMode mode) = 0;
  virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
  // index counts within one media type and direction, from 0 to getBusCount(type, dir) - 1.
  virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
  virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
  virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
  virtual tresult setActive(TBool state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
  static constexpr FUID iid = FUID::FromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
};

using AttrID = const char*;

class IAttributeList : public FUnknown {
public:
  virtual tresult setInt(AttrID id, int64 value) = 0;
  virtual tresult getInt(AttrID id, int64& value) = 0;
  virtual tresult setFloat(AttrID id, double value) = 0;
  virtual tresult getFloat(AttrID id, double& value) = 0;
  virtual tresult setString(AttrID id, const TChar* string) = 0;
  // sizeInBytes is the room at `string`, terminating zero included.
  virtual tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
  virtual tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
  // Hands out a pointer and a size through the references, unlike getString, which fills the
  // caller's buffer.
  virtual tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;
  static constexpr FUID iid = FUID::FromWords(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
};

// Pairs an id text with an attribute list; notify on a connection point takes one of these.
class IMessage : public FUnknown {
public:
  virtual FIDString getMessageID() = 0;
  virtual void setMessageID(FIDString id) = 0;
  virtual IAttributeList* getAttributes() = 0;
  static constexpr FUID iid = FUID::FromWords(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
};

class IConnectionPoint : public FUnknown {
public:
  virtual tresult connect(IConnectionPoint* other) = 0;
  virtual tresult disconnect(IConnectionPoint* other) = 0;
  virtual tresult notify(IMessage* message) = 0;
  static constexpr FUID iid = FUID::FromWords(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
};

class IHostApplication : public FUnknown {
public:
  virtual tresult getName(String128 name) = 0;
  // obj is untyped, so the caller has to cast it to the interface that iid names.
  virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;
  static constexpr FUID iid = FUID::FromWords(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
};

namespace ChannelContext {
// Keys of the attribute list handed to setChannelContextInfos.
constexpr AttrID kChannelNameKey = "channel name";
constexpr AttrID kChannelColorKey = "channel color";

class IInfoListener : public FUnknown {
public:
  // The channel's name and colour are looked up in list under the keys above.
  virtual tresult setChannelContextInfos(IAttributeList* list) = 0;
  static constexpr FUID iid = FUID::FromWords(0x0F194781, 0x8D984ADA, 0xBBA0C1EF, 0xC011D8D0);
};
} // namespace ChannelContext

// Stops the build when a changed field or packing would alter the size shared with the host.
static_assert(sizeof(BusInfo) == 276);

} // namespace vst3
