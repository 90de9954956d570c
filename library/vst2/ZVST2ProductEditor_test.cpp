// The product's editor inside a VST 2.4 host window on a real X server: a pointer drag on
// a knob is an edit the host hears of (begin, automate, end) for that knob's parameter,
// and the sound follows it.
#include "library/gui/controls/ZValueControl.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/ZX11Window.h"
#include "library/platform/x11/testing/ZX11TestClient.h"
#include "library/vst2/ZAudioPluginVSTAdapter.h"
#include "plugin/editor/ZCustomEditorWindow.h"
#include "plugin/editor/ZPluginEditorWindow.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"
#include "product/ZProductModule.h"
#include "product/testing/ZProductEditorTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace vst2;

namespace {

struct Call {
  int32 opcode;
  int32 index;
  float value;
};
std::vector<Call>* g_calls = nullptr;
// The host's answer to a size request: taken (its window follows) or refused.
bool g_sizeWindow = false;
std::vector<std::pair<int32_t, int32_t>> g_sizes;

VstIntPtr HostCallback(AEffect*, int32 opcode, int32 index, VstIntPtr value, void*, float opt) {
  switch (opcode) {
  case audioMasterVersion: return 2400;
  case audioMasterSizeWindow:
    if (!g_sizeWindow) return 0;
    g_sizes.emplace_back(index, int32_t(value));
    return 1;
  case audioMasterAutomate:
  case audioMasterBeginEdit:
  case audioMasterEndEdit:
    if (g_calls) g_calls->push_back({opcode, index, opt});
    return 1;
  default: return 0;
  }
}

constexpr int32_t kRate = 48000;
constexpr int32_t kBlock = 512;
constexpr int32_t kImpulseAt = 4800;

// One product instance as a VST 2.4 host holds it, resumed at 48 kHz.
struct Instance {
  Instance(ZWindowsModule* module) {
    plugin = static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
    plugin->SetWindowsModule(module);
    adapter = new ZAudioPluginVSTAdapter(&HostCallback, 0x536f7276);
    adapter->Attach(plugin, ZString("Sorvelin"), nullptr);
    effect = adapter->getAeffect();
    Dispatch(effSetSampleRate, 0, 0, nullptr, float(kRate));
    Dispatch(effSetBlockSize, 0, kBlock);
    Dispatch(effMainsChanged, 0, 1);
  }
  ~Instance() { Dispatch(effClose); }
  VstIntPtr Dispatch(int32 opcode, int32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  // The left output of 1.6 s with a 0.5 impulse at 0.1 s on both inputs.
  std::vector<float> RenderImpulse() {
    const int32_t frames = kRate * 16 / 10;
    std::vector<float> in[2], out[2];
    for (int c = 0; c < 2; ++c) {
      in[c].assign(size_t(frames), 0.0f);
      in[c][kImpulseAt] = 0.5f;
      out[c].assign(size_t(frames), 0.0f);
    }
    for (int32_t at = 0; at < frames; at += kBlock) {
      float* ins[2] = {in[0].data() + at, in[1].data() + at};
      float* outs[2] = {out[0].data() + at, out[1].data() + at};
      effect->processReplacing(effect, ins, outs, std::min(kBlock, frames - at));
    }
    return out[0];
  }
  CustomPlugin* plugin = nullptr;
  ZAudioPluginVSTAdapter* adapter = nullptr;
  AEffect* effect = nullptr;
};

// The loudest sample within 50 ms of a frame.
float PeakNear(const std::vector<float>& v, int32_t frame) {
  float peak = 0.0f;
  for (int32_t i = std::max(0, frame - 2400); i < std::min(int32_t(v.size()), frame + 2400); ++i)
    peak = std::max(peak, std::fabs(v[size_t(i)]));
  return peak;
}

class ZVST2ProductEditorTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    if (!ZRequireTestDisplay()) {
      skipped = true;
      return;
    }
    roots.InstallRobotoFonts({"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Light.ttf", "Roboto-Medium.ttf"});
    InitGUI(false);
    ZProductModule::Install();
    g_calls = &calls;
    ASSERT_TRUE(host.Open());
  }
  void TearDown() override {
    g_calls = nullptr;
    g_sizeWindow = false;
    g_sizes.clear();
    ZGUITest::TearDown();
  }
  bool skipped = false;
  std::vector<Call> calls;
  ZX11TestClient host;
};

TEST_F(ZVST2ProductEditorTest, APointerDragOnTheFeedbackKnobIsAnEditTheHostHearsOfAndTheSoundFollows) {
  if (skipped) return;
  const int32 kFeedback = 10;  // "Feedback (Delay 1)"
  auto dragged = std::make_unique<Instance>(module.get());
  CustomPlugin* plugin = dragged->plugin;
  ZMultiParameter* feedback = ZMultiParameterOfHostIndex(*plugin, int32_t(kFeedback));
  ASSERT_NE(feedback, nullptr);
  const float before = dragged->effect->getParameter(dragged->effect, kFeedback);

  const uint64_t parent = host.CreateWindow(1200, 850, true);
  ASSERT_EQ(dragged->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(parent))), 1);
  ZPluginEditorWindow* window = plugin->GetEditorWindow();
  ASSERT_NE(window, nullptr);
  dragged->Dispatch(effEditIdle);
  ASSERT_TRUE(PumpUntil([&] {
    dragged->Dispatch(effEditIdle);
    return host.Pixel(parent, 580, 400) != 0;
  }));
  ZValueControl* knob = ZLargestValueControl(*feedback);
  ASSERT_NE(knob, nullptr);
  const uint64_t native = Service()->GetNativeHandle(window);
  ASSERT_TRUE(PumpUntil([&] { return host.IsMapped(native); }));
  window->UpdateWindowLayout();
  const ZPoint centre(knob->windowPos.x + knob->size.x / 2, knob->windowPos.y + knob->size.y / 2);

  // Press, a real pointer motion 60 pixels up, release: the drag the value control makes.
  ZPlatformRect r;
  ASSERT_TRUE(ZX11Window::GetRect(native, r));
  ZX11Window::WarpPointer(r.left + centre.x, r.top + centre.y);
  host.SendButton(native, true, 1, centre.x, centre.y, 0, 1000);
  ASSERT_TRUE(PumpUntil([&] { return knob->IsDragging(); }));
  ZX11Window::WarpPointer(r.left + centre.x, r.top + centre.y - 60);
  ASSERT_TRUE(PumpUntil([&] { return dragged->effect->getParameter(dragged->effect, kFeedback) != before; }));
  host.SendButton(native, false, 1, centre.x, centre.y, 0x100, 1100);
  ASSERT_TRUE(PumpUntil([&] { return !knob->IsDragging(); }));
  // Changes reach the host from the GUI queue and the host's idle calls; the gesture ends
  // on a tick a second after its last change.
  for (int i = 0; i < 30; ++i) {
    clock->Advance(50);
    dragged->Dispatch(effEditIdle);
    Gui()->OnTimer();
    ZEventQueue::GUIQueue().ExecutePendingEvents();
  }
  const float after = dragged->effect->getParameter(dragged->effect, kFeedback);
  EXPECT_GT(after, before + 0.05f);

  // The host heard one gesture on that index: begin, automates ending at the new value, end.
  std::vector<Call> mine;
  for (const Call& c : calls)
    if (c.index == kFeedback) mine.push_back(c);
  ASSERT_GE(mine.size(), 3u);
  EXPECT_EQ(mine.front().opcode, audioMasterBeginEdit);
  EXPECT_EQ(mine.back().opcode, audioMasterEndEdit);
  for (size_t i = 1; i + 1 < mine.size(); ++i) EXPECT_EQ(mine[i].opcode, audioMasterAutomate) << i;
  EXPECT_NEAR(mine[mine.size() - 2].value, after, 1e-6);
  dragged->Dispatch(effEditClose);

  // The sound follows the knob: against an instance left at the default, the second echo
  // (a quarter note, 0.5 s, after the first) keeps more of the first one's level.
  const std::vector<float> louder = dragged->RenderImpulse();
  const std::vector<float> reference = Instance(module.get()).RenderImpulse();
  const int32_t first = kImpulseAt + kRate / 2, second = kImpulseAt + kRate;
  ASSERT_GT(PeakNear(reference, first), 0.01f);
  ASSERT_GT(PeakNear(louder, first), 0.01f);
  const float defaultRatio = PeakNear(reference, second) / PeakNear(reference, first);
  const float draggedRatio = PeakNear(louder, second) / PeakNear(louder, first);
  RecordProperty("echo_ratio_default", std::to_string(defaultRatio));
  RecordProperty("echo_ratio_dragged", std::to_string(draggedRatio));
  EXPECT_GT(draggedRatio, defaultRatio * 1.05f) << "default " << defaultRatio << ", dragged " << draggedRatio;
}

} // namespace

namespace {

ZControl* CommandControl(ZPluginEditorWindow* window, const char* id) {
  auto* editor = dynamic_cast<ZCustomEditorWindow*>(window);
  if (!editor) return nullptr;
  for (int32_t i = 0; i < editor->placements.Count(); ++i)
    if (ZControl* c = editor->placements[i].control; c && c->id == ZString(id)) return c;
  return nullptr;
}

std::vector<uint32_t> Shown(ZX11TestClient& host, uint64_t parent, ZControl* c) {
  std::vector<uint32_t> pixels;
  for (int32_t y = c->windowPos.y; y < c->windowPos.y + c->size.y; y += 2)
    for (int32_t x = c->windowPos.x; x < c->windowPos.x + c->size.x; x += 2) pixels.push_back(host.Pixel(parent, x, y));
  return pixels;
}

// A VST 2.4 host has no bypass of its own here (canDo "bypass" is refused): its bypass
// arrives with a chunk it loads while the editor is open, and the button shows it.
TEST_F(ZVST2ProductEditorTest, TheBypassButtonShowsABypassLoadedWithAChunkWhileTheEditorIsOpen) {
  if (skipped) return;
  std::vector<uint8_t> bypassed;
  {
    Instance other(module.get());
    other.plugin->SetBypass(true);
    void* data = nullptr;
    const VstIntPtr size = other.Dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    bypassed.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }
  Instance shown(module.get());
  EXPECT_EQ(shown.Dispatch(effCanDo, 0, 0, const_cast<char*>("bypass")), -1);
  const uint64_t parent = host.CreateWindow(1200, 850, true);
  ASSERT_EQ(shown.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(parent))), 1);
  ZPluginEditorWindow* window = shown.plugin->GetEditorWindow();
  ZControl* bypass = CommandControl(window, "bypass");
  ASSERT_NE(bypass, nullptr);
  const auto settle = [&] {
    for (int i = 0; i < 4; ++i) {
      shown.Dispatch(effEditIdle);
      ZEventQueue::GUIQueue().ExecutePendingEvents();
      Gui()->OnTimer();
      PumpUntil([] { return false; }, 4);
    }
  };
  ASSERT_TRUE(PumpUntil([&] {
    shown.Dispatch(effEditIdle);
    return host.Pixel(parent, 580, 400) != 0;
  }));
  window->UpdateWindowLayout();
  settle();
  const std::vector<uint32_t> off = Shown(host, parent, bypass);
  ASSERT_EQ(shown.Dispatch(effSetChunk, 0, VstIntPtr(bypassed.size()), bypassed.data()), 1);
  settle();
  EXPECT_TRUE(shown.plugin->Bypass().IsOn());
  EXPECT_NE(Shown(host, parent, bypass), off);
  // A click on it now switches the bypass off (not on again).
  const uint64_t native = Service()->GetNativeHandle(window);
  const int32_t x = bypass->windowPos.x + bypass->size.x / 2, y = bypass->windowPos.y + bypass->size.y / 2;
  host.SendButton(native, true, 1, x, y, 0, 2000);
  host.SendButton(native, false, 1, x, y, 0x100, 2050);
  ASSERT_TRUE(PumpUntil([&] { return !shown.plugin->Bypass().IsOn(); }));
  settle();
  EXPECT_EQ(Shown(host, parent, bypass), off);
  shown.Dispatch(effEditClose);
}

// A border drag of the embedded editor towards 150 % of its width: the host is asked for
// sizes of the picture's aspect only, the drag ends at it, every control inside.
TEST_F(ZVST2ProductEditorTest, ABorderDragKeepsThePicturesAspect) {
  if (skipped) return;
  g_sizeWindow = true;
  Instance dragged(module.get());
  const uint64_t parent = host.CreateWindow(1900, 1400, true);
  ASSERT_EQ(dragged.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(parent))), 1);
  ZPluginEditorWindow* window = dragged.plugin->GetEditorWindow();
  const uint64_t native = Service()->GetNativeHandle(window);
  ASSERT_TRUE(PumpUntil([&] {
    dragged.Dispatch(effEditIdle);
    return host.IsMapped(native) && host.Pixel(parent, 580, 400) != 0;
  }));
  ASSERT_EQ(window->GetWidth(), 1160);
  ASSERT_EQ(window->GetHeight(), 800);
  ZPlatformRect r;
  ASSERT_TRUE(ZX11Window::GetRect(native, r));
  // The right border's last column, half way down (away from the corners the border is
  // a quarter of its width); then the pointer 580 pixels to the right.
  const int32_t x = 1160 - 1, y = 400;
  ZX11Window::WarpPointer(r.left + x, r.top + y);
  host.SendButton(native, true, 1, x, y, 0, 3000);
  for (int32_t step = 1; step <= 4; ++step) {
    ZX11Window::WarpPointer(r.left + x + step * 145, r.top + y + step * 10);
    PumpUntil([] { return false; }, 6);
  }
  host.SendButton(native, false, 1, x + 580, y + 40, 0x100, 3100);
  ASSERT_TRUE(PumpUntil([&] { return window->GetWidth() > 1600; }));
  // The host hears of the last size once the server reports it.
  PumpUntil([&] { return !g_sizes.empty() && g_sizes.back() == std::make_pair(window->GetWidth(), window->GetHeight()); });
  EXPECT_EQ(window->GetWidth(), 1740);
  EXPECT_EQ(window->GetHeight(), 1200);
  ASSERT_FALSE(g_sizes.empty());
  for (const auto& [w, h] : g_sizes) EXPECT_EQ(h, w * 1600 / 2320) << w << "x" << h;
  EXPECT_EQ(g_sizes.back(), std::make_pair(window->GetWidth(), window->GetHeight()));
  window->UpdateWindowLayout();
  auto* editor = dynamic_cast<ZCustomEditorWindow*>(window);
  ASSERT_NE(editor, nullptr);
  for (int32_t i = 0; i < editor->placements.Count(); ++i) {
    const ZControl* c = editor->placements[i].control;
    EXPECT_LE(c->windowPos.x + c->size.x, window->GetWidth()) << i;
    EXPECT_LE(c->windowPos.y + c->size.y, window->GetHeight()) << i;
  }
  Gui()->OnTimer();
  PumpUntil([] { return false; }, 10);
  host.SaveScreenshot(parent, "vst2_product_editor_dragged");
  dragged.Dispatch(effEditClose);
}

} // namespace
