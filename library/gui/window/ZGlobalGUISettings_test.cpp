/*
 * Checks the settings from file to effect: a test writes GPU.xml, starts a window module that
 * loads it, then looks at the settings object, the timer or the file saved back. Write has to come
 * before Start, because the file is read when the module starts. The settings object outlives each
 * test, so the fixture resets it and deletes the file on both sides of a test. The rate test needs
 * no file and passes a node built in memory straight to StoreGlobalSettings.
 */
#include "library/gui/window/ZGlobalGUISettings.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/core/codecs/ZUtf8String.h"
#include "library/io/file/ZFile.h"
#include "library/platform/x11/ZPlatformMessageQueue.h"
#include "library/io/xml/ZGlobalOptions.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

class ZGlobalGUISettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ZGlobalGUISettings::Get().ResetToStartValues();
    {
      // This module exists only to ask for the path; the inner scope ends it before a test starts
      // its own.
      ZWindowsModule probe;
      path = probe.GetDataPath_File_User("GPU.xml", false);
    }
    if (ZFile::Exists(path)) ZFile::DeleteFile(path);
  }
  void TearDown() override {
    // The module goes first, so it is gone before its file is deleted and the shared settings are
    // reset.
    module.reset();
    if (ZFile::Exists(path)) ZFile::DeleteFile(path);
    ZGlobalGUISettings::Get().ResetToStartValues();
  }
  void Write(const std::string& text) {
    std::ofstream out(std::string(ZUtf8String(path, true).GetText()));
    out << text;
  }
  std::string Read() {
    std::ifstream in(std::string(ZUtf8String(path, true).GetText()));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A module whose singleton loads the file.
  void Start() { module = std::make_unique<ZWindowsModule>(); }

  ZFakeClock clock{5000};
  ZString path;
  std::unique_ptr<ZWindowsModule> module;
};

TEST_F(ZGlobalGUISettingsTest, AMissingFileKeepsTheStartValues) {
  Start();
  ZGlobalGUISettings& s = ZGlobalGUISettings::Get();
  // 2, 10000 and false are start values that differ from the fallbacks for missing keys (1, 4000
  // and true), so they show that no load was applied.
  EXPECT_EQ(s.enable.load(), 2);
  EXPECT_EQ(s.sampleMaxMemory.load(), 10000);
  EXPECT_FALSE(s.enablePluginKeyboardInput.load());
  EXPECT_EQ(s.TimerPeriod(), 25u);
}

TEST_F(ZGlobalGUISettingsTest, AnEmptyElementGivesTheDefaults) {
  Write("<GPU/>");
  Start();
  ZGlobalGUISettings& s = ZGlobalGUISettings::Get();
  EXPECT_EQ(s.enable.load(), 1);
  EXPECT_EQ(s.sampleMaxMemory.load(), 4000);
  EXPECT_TRUE(s.enablePluginKeyboardInput.load());
}

TEST_F(ZGlobalGUISettingsTest, TheFrameRateGivesTheTickPeriod) {
  struct Case {
    const char* fps;
    uint32_t period;
  } cases[] = {{"50", 20}, {"30", 33}, {"40", 25}, {"0", 25}, {"-5", 25}, {"5000", 25}, {"abc", 25}, {"1000", 1}};
  // 1000 / 30 truncates to 33, and 1000 is the highest rate accepted as it stands. The values 0,
  // -5, 5000 and the unreadable "abc" all end at 25, the period of 40 FPS.
  for (const Case& c : cases) {
    ZXMLNode node("GPU");
    node.SetAttribute("FPS", ZVariant::FromString(c.fps));
    // A flag word of 0 means loading.
    ZXMLStoreContext load{0, &node};
    StoreGlobalSettings(load);
    EXPECT_EQ(ZGlobalGUISettings::Get().TimerPeriod(), c.period) << c.fps;
  }
}

struct TickCounter : ZEventReceiver {
  void OnTick(const ZTimerTick&) { ++ticks; }
  int ticks = 0;
};

TEST_F(ZGlobalGUISettingsTest, TheGUITimerRunsAtTheLoadedRateWhileAWindowIsOpen) {
  Write("<GPU FPS=\"50\"/>");
  Start();
  // Without a window the tick runs at the interface timer's 100 ms.
  EXPECT_EQ(ZWindows::Get()->TickPeriod(), ZWindows::kIdleTickPeriod);
  ZControl window(nullptr, "Window");
  ZWindows::Get()->AddWindow(&window);
  TickCounter counter;
  ZWindows::Get()->GetTimer().tickEvent.Subscribe(&counter, &TickCounter::OnTick);
  // Advancing the fake clock calls no subscriber by itself; a due tick arrives as a message and
  // has to be dispatched.
  auto pump = [] {
    ZPlatformMessage m;
    while (ZPlatformMessageQueue::GUI().Peek(m, true)) ZPlatformMessageQueue::GUI().Dispatch(m);
  };
  // 50 FPS gives a period of 20 ms, so 19 ms must bring no tick and one more millisecond exactly
  // one.
  clock.Advance(19);
  pump();
  EXPECT_EQ(counter.ticks, 0);
  clock.Advance(1);
  pump();
  EXPECT_EQ(counter.ticks, 1);
  // The window is a local object, so it is taken off the list before it goes out of scope.
  ZWindows::Get()->RemoveWindow(&window);
}

TEST_F(ZGlobalGUISettingsTest, SavingDefaultsWritesABareElementAndKeepsForeignContent) {
  Write("<GPU Other=\"7\" FPS=\"50\"><Child a=\"1\"/></GPU>");
  Start();
  ZGlobalGUISettings& s = ZGlobalGUISettings::Get();
  // Every value at its default.
  s.enable = 1;
  // The file said 50, so this save has to remove an existing FPS attribute and not merely skip
  // writing one.
  s.fps = 40;
  s.enablePluginKeyboardInput = true;
  s.sampleMaxMemory = 4000;
  s.sampleRoot = ZGlobalGUISettings::DefaultSampleRoot();
  ZWindows::Get()->SaveGlobalSettings();
  ZXMLNode saved;
  saved.LoadFromFile(path);
  EXPECT_TRUE(saved.GetName() == "GPU");
  EXPECT_EQ(saved.GetAttributeCount(), 1); // only "Other"
  EXPECT_TRUE(saved.HasAttribute("Other"));
  EXPECT_NE(saved.FindSubItem("Child"), nullptr);
  // A changed value is written as a number.
  s.tabletMode = true;
  ZWindows::Get()->SaveGlobalSettings();
  ZXMLNode again;
  again.LoadFromFile(path);
  ASSERT_TRUE(again.HasAttribute("TabletMode"));
  // The flag is stored as the number 1, not as a word, which matters because the word "true" does
  // not load as true.
  EXPECT_EQ(again.GetCachedAttribute().GetInt32(), 1);
}

TEST_F(ZGlobalGUISettingsTest, LoadedValuesAreConvertedAsTheVariantsDo) {
  Write("<GPU Enable=\"0\" HDPI=\"true\" DisableZBX=\"1\" SampleRoot=\"/no/such/folder\"/>");
  Start();
  ZGlobalGUISettings& s = ZGlobalGUISettings::Get();
  EXPECT_EQ(s.enable.load(), 0);
  EXPECT_FALSE(s.hdpi.load()); // the word true reads as 0
  EXPECT_TRUE(ZGlobalOptions::IsZBXDisabled());
  // The folder does not exist, so the load swaps it for the default root.
  EXPECT_TRUE(s.sampleRoot == ZGlobalGUISettings::DefaultSampleRoot());
}

TEST_F(ZGlobalGUISettingsTest, ADamagedFileIsIgnored) {
  Write("<GPU Enable=\"0\"><unclosed>");
  Start();
  // A 2 means that neither the file's 0 nor the missing-key fallback of 1 was applied.
  EXPECT_EQ(ZGlobalGUISettings::Get().enable.load(), 2);
}

} // namespace
