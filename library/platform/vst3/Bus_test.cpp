#include "library/platform/vst3/Bus.h"

#include "library/platform/vst3/CPluginView.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vst3;

TEST(VST3Bus, AudioBusCountsItsArrangementsChannels) {
  struct Case {
    SpeakerArrangement arrangement;
    int32 channels;
  } cases[] = {{0, 0}, {SpeakerArr::kMono, 1}, {SpeakerArr::kStereo, 2}, {0x3F, 6}, {~0ull, 64}};
  for (const Case& c : cases) {
    IPtr<AudioBus> bus(new AudioBus(u"Input", kMain, BusInfo::kDefaultActive, c.arrangement), false);
    BusInfo info{};
    ASSERT_TRUE(bus->getInfo(info));
    EXPECT_EQ(info.channelCount, c.channels);
    EXPECT_EQ(std::u16string(info.name), u"Input");
    EXPECT_EQ(info.flags, uint32(BusInfo::kDefaultActive));
  }
  IPtr<AudioBus> bus(new AudioBus(u"Side", kAux, 0, 0x3F), false);
  EXPECT_TRUE(bus->isTypeOf("Vst::AudioBus"));
  EXPECT_TRUE(bus->isTypeOf("Vst::Bus"));
  EXPECT_FALSE(bus->isTypeOf("Vst::EventBus"));
  bus->setArrangement(SpeakerArr::kStereo);
  BusInfo info{};
  bus->getInfo(info);
  EXPECT_EQ(info.channelCount, 2);
  EXPECT_EQ(info.busType, kAux);
}

TEST(VST3Bus, ListHoldsOneReferenceAndAnswersNullOutside) {
  BusList list(kEvent, kInput);
  EventBus* midi = new EventBus(u"Midi In", kMain, BusInfo::kDefaultActive, 16);
  midi->addRef(); // the test's own, to watch the list's
  list.append(midi);
  EXPECT_EQ(midi->getRefCount(), 2);
  EXPECT_EQ(list.at(0), midi);
  EXPECT_EQ(list.at(1), nullptr);
  EXPECT_EQ(list.at(-1), nullptr);
  EXPECT_FALSE(midi->isActive());
  list.at(0)->setActive(true);
  EXPECT_TRUE(midi->isActive());
  BusInfo info{};
  midi->getInfo(info);
  EXPECT_EQ(info.channelCount, 16);
  list.clear();
  EXPECT_EQ(midi->getRefCount(), 1);
  midi->release();
}

TEST(VST3PluginView, StartsEmptyAndAnswersIPlugView) {
  IPtr<CPluginView> view(new CPluginView, false);
  ViewRect r{1, 1, 1, 1};
  EXPECT_EQ(view->getSize(&r), kResultOk);
  EXPECT_EQ(r.right - r.left, 0);
  EXPECT_EQ(r.bottom - r.top, 0);
  FUnknownPtr<IPlugView> asView(view->unknownCast());
  ASSERT_TRUE(asView);
  int parent = 0;
  EXPECT_EQ(asView->attached(&parent, kPlatformTypeX11EmbedWindowID), kResultOk);
  EXPECT_TRUE(view->isAttached());
  ViewRect size{0, 0, 300, 200};
  asView->onSize(&size);
  EXPECT_EQ(view->getRect().getWidth(), 300);
  EXPECT_EQ(asView->removed(), kResultOk);
  EXPECT_FALSE(view->isAttached());
}

} // namespace
