/*
 * Drives the editor through the effect's dispatcher, as a host would, and checks the answers
 * against the plug-in's window, the run loop and the X server. The fixture builds one adapter
 * around a test plug-in and points a global at its host record, so that the plain callback can log
 * size requests there and follow or refuse them. Tests that embed the editor use a second fixture,
 * whose X11 client creates the parent window and inspects what appears inside it. The effect has
 * to be closed while the global still points at a live record.
 */
#include "library/vst2/ZVST2EditorWrapper.h"

#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/ZPlatformRunLoop.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/testing/ZX11TestClient.h"
#include "library/vst2/ZAudioPluginVSTAdapter.h"
#include "plugin/editor/testing/ZEditorTestPlugin.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vst2;

namespace {

// The host side of the editor: size requests recorded and followed or refused.
struct EditorHost {
  // The answer to audioMasterSizeWindow; a test clears it to play a host that refuses.
  bool follow = true;
  // Width and height as asked, in order of arrival; refused requests are recorded too.
  std::vector<std::pair<VstIntPtr, VstIntPtr>> sizeRequests;
};

// The callback is a plain function pointer and has no context of its own, so it finds the current
// test's record here. It is dereferenced unchecked on a size request.
EditorHost* g_editorHost = nullptr;

VstIntPtr EditorHostCallback(AEffect*, int32 opcode, int32 index, VstIntPtr value, void*, float) {
  switch (opcode) {
  case audioMasterVersion: return 2400;
  case audioMasterSizeWindow:
    // A size request carries the width in index and the height in value.
    g_editorHost->sizeRequests.push_back({index, value});
    return g_editorHost->follow ? 1 : 0;
  default: return 0;
  }
}

class ZVST2EditorWrapperTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    InitGUI(ZDisplayRequiredButMissing());
    // Set before the adapter exists, since the adapter is handed the callback that reads it.
    g_editorHost = &host;
    plugin = new ZEditorTestPlugin;
    plugin->SetWindowsModule(module.get());
    plugin->UseEditorSize(module.get());
    adapter = new ZAudioPluginVSTAdapter(&EditorHostCallback, 0x54657374);
    adapter->Attach(plugin, ZString("Probe"), nullptr);
    effect = adapter->getAeffect();
  }
  void TearDown() override {
    // Null when a test has already closed the effect itself. The close comes before the global is
    // cleared, so a size request made during it would still find its record.
    if (effect) Dispatch(effClose);
    g_editorHost = nullptr;
    ZGUITest::TearDown();
  }
  VstIntPtr Dispatch(int32 opcode, int32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  // An X11 window id travels as the pointer's value; it is not an address to read through.
  void* Handle(uint64_t window) { return reinterpret_cast<void*>(uintptr_t(window)); }

  EditorHost host;
  ZEditorTestPlugin* plugin = nullptr;
  ZAudioPluginVSTAdapter* adapter = nullptr;
  AEffect* effect = nullptr;
  ZX11TestClient client;
};

TEST_F(ZVST2EditorWrapperTest, APluginWithoutAnEditorOffersNoneToOpen) {
  EXPECT_NE(effect->flags & effFlagsHasEditor, 0);
  EditorHost other;
  g_editorHost = &other;
  auto* plain = new ZAudioPluginVSTAdapter(&EditorHostCallback, 0x54657374);
  plain->Attach(new ZEditorTestPlugin(false), ZString("Plain"), nullptr);
  AEffect* e = plain->getAeffect();
  // The flag is set before the plug-in is asked (that would start its GUI); the
  // rectangle and the opening then answer that there is none.
  ERect* rect = reinterpret_cast<ERect*>(1);
  // The rectangle pointer starts as 1, so finding null afterwards proves that the call wrote it.
  EXPECT_EQ(e->dispatcher(e, effEditGetRect, 0, 0, &rect, 0), 0);
  EXPECT_EQ(rect, nullptr);
  EXPECT_FALSE(plain->ChangeEditorSize(300, 200));
  e->dispatcher(e, effClose, 0, 0, nullptr, 0);
  // `other` dies with this test, and TearDown still closes the fixture's own effect.
  g_editorHost = &host;
}

TEST_F(ZVST2EditorWrapperTest, GetRectAnswersTheEditorsSizeAndNothingForASliver) {
  ERect* rect = nullptr;
  ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  ZPluginEditorWindow* window = plugin->GetEditorWindow();
  EXPECT_EQ(rect->right - rect->left, window->GetWidth());
  EXPECT_EQ(rect->bottom - rect->top, window->GetHeight());
  EXPECT_EQ(rect->right - rect->left, ZEditorTestPlugin::kWidth);
  EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, nullptr), 0);
  // A side of 4 pixels or less is reported as 0; 5 stays.
  struct Case {
    int32_t width, height, right, bottom;
  };
  for (const Case& c : {Case{3, 300, 0, 300}, Case{100, 4, 100, 0}, Case{0, 0, 0, 0}, Case{5, 5, 5, 5}}) {
    // With no minimum, none of the tiny sizes below lies under it.
    window->minSize = ZPoint(0, 0);
    window->size = ZPoint(c.width, c.height);
    rect = nullptr;
    ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1) << c.width << "x" << c.height;
    EXPECT_EQ(rect->right, c.right) << c.width << "x" << c.height;
    EXPECT_EQ(rect->bottom, c.bottom) << c.width << "x" << c.height;
  }
}

TEST_F(ZVST2EditorWrapperTest, OpenRefusesAMissingWindow) {
  EXPECT_EQ(Dispatch(effEditOpen, 0, 0, nullptr), 0);
  EXPECT_EQ(Dispatch(effEditOpen, 0, 0, Handle(0x7ffffff0)), 0);
  // Close and idle without an open editor do nothing.
  Dispatch(effEditClose);
  Dispatch(effEditIdle);
  // Neither refused opening may leave a driver attached to the run loop.
  EXPECT_EQ(ZPlatformRunLoop::AttachedHost(), nullptr);
}

class ZVST2EditorWrapperX11Test : public ZVST2EditorWrapperTest {
protected:
  void SetUp() override {
    ZVST2EditorWrapperTest::SetUp();
    if (ZDisplayRequiredButMissing()) return;
    ASSERT_TRUE(client.Open());
  }
  // Idle calls until the probe painted again.
  bool IdlePaints() {
    const int paints = plugin->child->paints;
    for (int i = 0; i < 200 && plugin->child->paints == paints; ++i) {
      ZX11Display::Sync();
      Dispatch(effEditIdle);
    }
    ZX11Display::Sync();
    return plugin->child->paints > paints;
  }
};

TEST_F(ZVST2EditorWrapperX11Test, OpenEmbedsTheEditorAndIdleCallsDriveIt) {
  Z_REQUIRE_DISPLAY();
  const uint64_t parent = client.CreateWindow(600, 400, true);
  ZX11Display::TakeLastError();
  const long errorsBefore = ZX11Display::ErrorCount();
  auto* wrapper = static_cast<ZVST2EditorWrapper*>(adapter->getEditor());
  // The same parent and wrapper serve all rounds, so anything a close leaves behind shows up in a
  // later round as an extra child or an X error.
  for (int round = 0; round < 50; ++round) {
    ERect* rect = nullptr;
    ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, Handle(parent)), 1) << round;
    // The second opening is refused while the first stays in place: the parent must still have
    // exactly one child below.
    EXPECT_EQ(Dispatch(effEditOpen, 0, 0, Handle(parent)), 0);
    // Opening sizes the window from the stored size, at least its minimum.
    ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
    std::vector<uint64_t> children = client.Children(parent);
    ASSERT_EQ(children.size(), 1u) << round;
    int32_t x = -1, y = -1, width = 0, height = 0;
    ASSERT_TRUE(client.Geometry(children[0], x, y, width, height));
    EXPECT_EQ(width, rect->right - rect->left);
    EXPECT_EQ(height, rect->bottom - rect->top);
    EXPECT_NE(ZPlatformRunLoop::AttachedHost(), nullptr);
    EXPECT_FALSE(ZPlatformRunLoop::IsMessageThreadRunning());
    if (round == 0 || round == 49) {
      Gui()->OnTimer();
      ASSERT_TRUE(IdlePaints()) << round;
      if (round == 0) client.SaveScreenshot(parent, "vst2_editor_open");
      EXPECT_EQ(client.Pixel(parent, 200, 125), ZEditorTestPlugin::kFill) << round;
    }
    Dispatch(effEditClose);
    EXPECT_TRUE(client.Children(parent).empty()) << round;
    EXPECT_EQ(ZPlatformRunLoop::AttachedHost(), nullptr);
    // Idle after the close no longer pumps.
    const int32_t rounds = wrapper->GetIdleRounds();
    Dispatch(effEditIdle);
    EXPECT_EQ(wrapper->GetIdleRounds(), rounds);
  }
  EXPECT_EQ(ZX11Display::ErrorCount(), errorsBefore);
}

TEST_F(ZVST2EditorWrapperX11Test, EditorSizeRequestsOfAnOpenEditorGoToTheHost) {
  Z_REQUIRE_DISPLAY();
  ERect* rect = nullptr;
  ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
  // Closed: nothing is asked.
  EXPECT_FALSE(adapter->ChangeEditorSize(480, 300));
  EXPECT_TRUE(host.sizeRequests.empty());
  const uint64_t parent = client.CreateWindow(700, 500, true);
  ASSERT_EQ(Dispatch(effEditOpen, 0, 0, Handle(parent)), 1);
  // While another request or the opening runs, a request is refused.
  adapter->AdapterFlag().store(1);
  EXPECT_FALSE(adapter->ChangeEditorSize(480, 300));
  adapter->AdapterFlag().store(0);
  EXPECT_TRUE(host.sizeRequests.empty());
  ZPluginEditorWindow* window = plugin->GetEditorWindow();
  EXPECT_TRUE(adapter->ChangeEditorSize(480, 300));
  ASSERT_EQ(host.sizeRequests.size(), 1u);
  EXPECT_EQ(host.sizeRequests[0], (std::pair<VstIntPtr, VstIntPtr>{480, 300}));
  ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
  // The editor's own new size asks the host; a refusing host leaves the editor at the
  // size it last had, and asking for that size again is no request.
  host.follow = false;
  // Read after the accepted request and before the refused one: this is the size the refusal has
  // to restore.
  const int32_t knownWidth = rect->right - rect->left, knownHeight = rect->bottom - rect->top;
  window->SetSize(600, 400);
  // No events are pumped in between, so the request and the return to the old size must both
  // happen within SetSize.
  ASSERT_EQ(host.sizeRequests.size(), 2u);
  EXPECT_EQ(host.sizeRequests[1], (std::pair<VstIntPtr, VstIntPtr>{600, 400}));
  EXPECT_EQ(window->GetWidth(), knownWidth);
  EXPECT_EQ(window->GetHeight(), knownHeight);
  EXPECT_FALSE(adapter->ChangeEditorSize(600, 400));
  EXPECT_TRUE(adapter->ChangeEditorSize(knownWidth, knownHeight));
  // Request one was 480x300, two came from SetSize, three is the refused 600x400. The known size
  // adds none and still answers true, although the host now refuses everything.
  EXPECT_EQ(host.sizeRequests.size(), 3u);
  // The condition never holds, so this pumps until its limit and gives a late event the chance to
  // cause a fourth request.
  PumpUntil([] { return false; }, 10);
  EXPECT_EQ(host.sizeRequests.size(), 3u);
  // Bad sizes never reach the host.
  for (auto [w, h] : {std::pair{0, 100}, std::pair{100, -1}}) EXPECT_FALSE(adapter->ChangeEditorSize(w, h));
  EXPECT_EQ(host.sizeRequests.size(), 3u);
  Dispatch(effEditClose);
}

TEST_F(ZVST2EditorWrapperX11Test, ClosingTheEffectWithItsEditorOpenLeavesNothing) {
  Z_REQUIRE_DISPLAY();
  const uint64_t parent = client.CreateWindow(600, 400, true);
  ASSERT_EQ(Dispatch(effEditOpen, 0, 0, Handle(parent)), 1);
  // There is no effEditClose first: closing the effect has to remove the editor from the parent
  // and detach the driver by itself.
  Dispatch(effClose);
  // Keeps TearDown from dispatching a second effClose to an effect that is gone.
  effect = nullptr;
  EXPECT_TRUE(client.Children(parent).empty());
  EXPECT_EQ(ZPlatformRunLoop::AttachedHost(), nullptr);
}

} // namespace
