#include "library/gui/window/ZWindowsModule.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class CountedService : public ZHeadlessWindowSystem {
public:
  explicit CountedService(bool* deleted, bool fail = false) : deleted_(deleted), fail_(fail) {}
  ~CountedService() override { *deleted_ = true; }
  void Initialize(ZWindows* windows) override {
    if (fail_) throw ZException("No screen today.");
    ZHeadlessWindowSystem::Initialize(windows);
  }

private:
  bool* deleted_;
  bool fail_;
};

TEST(ZWindowsModule, TheSingletonLivesWhileAModuleDoes) {
  ZFakeClock clock(1);
  EXPECT_EQ(ZWindows::Get(), nullptr);
  auto* first = new ZWindowsModule;
  ZWindows* gui = ZWindows::Get();
  ASSERT_NE(gui, nullptr);
  auto* second = new ZWindowsModule;
  EXPECT_EQ(ZWindows::Get(), gui);
  EXPECT_EQ(gui->GetModuleCount(), 2);
  delete first;
  EXPECT_EQ(ZWindows::Get(), gui);
  EXPECT_EQ(gui->GetModuleCount(), 1);
  delete second;
  EXPECT_EQ(ZWindows::Get(), nullptr);
}

TEST(ZWindowsModule, InitGUITwiceMakesOneServiceOneRootAndOneStyle) {
  ZFakeClock clock(1);
  bool deleted = false;
  {
    ZWindowsModule module;
    auto* service = new CountedService(&deleted);
    module.InitGUI(nullptr, nullptr, service);
    ZControl* root = module.GetRootControl();
    ZStyle* style = module.GetStyle();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(root->IsRootPlaceholder());
    module.InitGUI(nullptr, nullptr, nullptr);
    EXPECT_EQ(module.GetRootControl(), root);
    EXPECT_EQ(module.GetStyle(), style);
    EXPECT_EQ(ZWindows::Get()->GetWindowSystem(), service);
    EXPECT_EQ(ZWindows::Get()->Styles().Count(), 1);
    EXPECT_FALSE(deleted);
  }
  // The given service is deleted with the singleton.
  EXPECT_TRUE(deleted);
}

TEST(ZWindowsModule, AServiceThatFailsToStartIsDeletedAndReportedOnce) {
  ZFakeClock clock(1);
  ZReportRecorder reports;
  // Declared before the module, which deletes the fresh service when it goes.
  bool deleted = false;
  bool freshDeleted = false;
  ZWindowsModule module;
  EXPECT_THROW(module.InitGUI(nullptr, nullptr, new CountedService(&deleted, true)), ZException);
  EXPECT_TRUE(deleted);
  ASSERT_EQ(reports.Count(), 1u);
  EXPECT_EQ(reports.Reports()[0], u"Could not initialize the GUI subsystem.\n\nError: No screen today.");
  EXPECT_EQ(module.GetRootControl(), nullptr);
  EXPECT_EQ(module.GetStyle(), nullptr);
  EXPECT_EQ(ZWindows::Get()->GetWindowSystem(), nullptr);
  auto* fresh = new CountedService(&freshDeleted);
  module.InitGUI(nullptr, nullptr, fresh);
  EXPECT_EQ(ZWindows::Get()->GetWindowSystem(), fresh);
  EXPECT_TRUE(fresh->initialized);
}

TEST(ZWindowsModule, DeferredRepaintsHoldEachControlOnce) {
  ZFakeClock clock(1);
  ZWindowsModule module;
  module.InitGUI(nullptr, nullptr, new ZHeadlessWindowSystem);
  ZControl c(module.GetRootControl(), "C");
  ZWindows* gui = ZWindows::Get();
  gui->AddDeferredRepaint(&c);
  gui->AddDeferredRepaint(&c);
  EXPECT_EQ(gui->DeferredRepaintCount(), 1);
  ZControl other(module.GetRootControl(), "Other");
  gui->RemoveDeferredRepaint(&other);
  EXPECT_EQ(gui->DeferredRepaintCount(), 1);
  gui->RemoveDeferredRepaint(&c);
  EXPECT_EQ(gui->DeferredRepaintCount(), 0);
}

} // namespace
