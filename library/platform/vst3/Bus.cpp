#include "library/platform/vst3/Bus.h"

#include "library/platform/vst3/UString128.h"

namespace vst3 {

Bus::Bus(const TChar* name, BusType busType, int32 flags) : busType_(busType), flags_(flags) {
  CopyText16(name_, 128, name);
}

Bus::~Bus() = default;

void Bus::setName(const TChar* name) { CopyText16(name_, 128, name); }

bool Bus::getInfo(BusInfo& info) {
  CopyText16(info.name, 128, name_);
  info.busType = busType_;
  info.flags = uint32(flags_);
  return true;
}

AudioBus::AudioBus(const TChar* name, BusType busType, int32 flags, SpeakerArrangement arrangement)
    : Bus(name, busType, flags), arrangement_(arrangement) {}

bool AudioBus::getInfo(BusInfo& info) {
  info.channelCount = SpeakerArr::getChannelCount(arrangement_);
  return Bus::getInfo(info);
}

EventBus::EventBus(const TChar* name, BusType busType, int32 flags, int32 channelCount)
    : Bus(name, busType, flags), channelCount_(channelCount) {}

bool EventBus::getInfo(BusInfo& info) {
  info.channelCount = channelCount_;
  return Bus::getInfo(info);
}

BusList::BusList(MediaType type, BusDirection direction) : type_(type), direction_(direction) {}

BusList::~BusList() = default;

Bus* BusList::append(Bus* bus) {
  if (!bus) return nullptr;
  buses_.emplace_back(bus, false);
  return bus;
}

Bus* BusList::at(int32 index) const {
  if (index < 0 || index >= int32(buses_.size())) return nullptr;
  return buses_[size_t(index)].get();
}

void BusList::clear() { buses_.clear(); }

} // namespace vst3
