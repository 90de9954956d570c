// Bus.h
//
// The buses a VST 3 component shows its host, and the ordered lists that hold them.
// Every bus has a name, a bus type, flags and a writable active flag; an `AudioBus` adds
// its speaker arrangement (its channel count is the number of set bits), an `EventBus` a
// fixed channel count. A `BusList` of one media type and direction holds one reference
// on each bus.
//
//   vst3::BusList inputs(kAudio, kInput);
//   inputs.append(new vst3::AudioBus(u"Input", kMain, BusInfo::kDefaultActive, SpeakerArr::kStereo));
//   inputs.at(0)->setActive(true);
#pragma once

#include "library/platform/vst3/FObject.h"
#include "library/platform/vst3/VST3Component.h"

namespace vst3 {

class Bus : public FObject {
public:
  Bus(const TChar* name, BusType busType, int32 flags);
  ~Bus() override;

  bool isActive() const { return active_; }
  void setActive(TBool state) { active_ = state != 0; }
  const TChar* getName() const { return name_; }
  void setName(const TChar* name);
  BusType getBusType() const { return busType_; }
  int32 getFlags() const { return flags_; }

  // Fills name, bus type and flags (channel count by the derived class); true.
  virtual bool getInfo(BusInfo& info);

  VST3_OBJECT_METHODS_NAMED("Vst::Bus", FObject)

protected:
  String128 name_;
  BusType busType_;
  int32 flags_;
  bool active_ = false;
};

class AudioBus : public Bus {
public:
  AudioBus(const TChar* name, BusType busType, int32 flags, SpeakerArrangement arrangement);

  SpeakerArrangement getArrangement() const { return arrangement_; }
  void setArrangement(SpeakerArrangement arrangement) { arrangement_ = arrangement; }
  bool getInfo(BusInfo& info) override;

  VST3_OBJECT_METHODS_NAMED("Vst::AudioBus", Bus)

private:
  SpeakerArrangement arrangement_;
};

class EventBus : public Bus {
public:
  EventBus(const TChar* name, BusType busType, int32 flags, int32 channelCount);

  int32 getChannelCount() const { return channelCount_; }
  bool getInfo(BusInfo& info) override;

  VST3_OBJECT_METHODS_NAMED("Vst::EventBus", Bus)

private:
  int32 channelCount_;
};

class BusList {
public:
  BusList(MediaType type, BusDirection direction);
  ~BusList();
  BusList(const BusList&) = delete;
  BusList& operator=(const BusList&) = delete;

  // Takes over the caller's reference on `bus` (a new bus is handed over as it comes).
  Bus* append(Bus* bus);
  // Null for a missing index.
  Bus* at(int32 index) const;
  int32 size() const { return int32(buses_.size()); }
  bool empty() const { return buses_.empty(); }
  // Releases every bus.
  void clear();
  MediaType getType() const { return type_; }
  BusDirection getDirection() const { return direction_; }

private:
  MediaType type_;
  BusDirection direction_;
  std::vector<IPtr<Bus>> buses_;
};

} // namespace vst3
