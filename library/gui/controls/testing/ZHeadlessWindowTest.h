// ZHeadlessWindowTest.h
//
// A test fixture with the GUI started headless and one 300 x 200 test window under the
// module's root.
//
//   class MyTest : public ZHeadlessWindowTest {};
//   TEST_F(MyTest, Builds) { window->Add(0, 0, 10, 10); ... }
#pragma once

#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/testing/ZGUITestSupport.h"

#include <memory>

class ZHeadlessWindowTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    InitGUI(true);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 300, 200);
  }
  void TearDown() override {
    window.reset();
    ZGUITest::TearDown();
  }
  std::unique_ptr<ZTestWindow> window;
};
