// ZNeonWindowTest.h
//
// The fixture of the file browser's real-window tests: the product's "Neon" style with
// its Roboto faces (so text shows as the user sees it), the GUI on the test's display and
// a second X client for injected input and pixels. Skips without a display (a failure
// under CI, through Z_REQUIRE_DISPLAY in the test).
//
//   class MyWindowTest : public ZNeonWindowTest {};
//   TEST_F(MyWindowTest, Shows) { Z_REQUIRE_DISPLAY(); ... client.Pixel(w, x, y) ... }
#pragma once

#include "library/gui/styles/ZTexturedStyle.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/testing/ZX11TestClient.h"

#include <gtest/gtest.h>

#include <filesystem>

class ZNeonWindowTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    if (ZDisplayRequiredButMissing()) return;
    roots.InstallRobotoFonts({"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"});
    std::filesystem::create_directories(roots.GlobalRoot() + "/ZStyles");
    std::filesystem::copy_file(SORVELIN_NEON_STYLE, roots.GlobalRoot() + "/ZStyles/Neon.zstyle",
                               std::filesystem::copy_options::overwrite_existing);
    previousFactory_ = ZStyle::SetFactory(&MakeTextured);
    InitGUI();
    ASSERT_TRUE(client.Open());
  }
  void TearDown() override {
    ZGUITest::TearDown();
    if (previousFactory_) ZStyle::SetFactory(previousFactory_);
  }
  static ZStyle* MakeTextured() { return new ZTexturedStyle; }

  ZX11TestClient client;
  ZStyle::Factory previousFactory_ = nullptr;
};
