// The product's editor inside a VST 2.4 host window on a real X server: a pointer drag on
// a knob is an edit the host hears of (begin, automate, end) for that knob's parameter,
// and the sound follows it.
#include "library/gui/controls/ZValueControl.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/ZX11Window.h"
#include "library/platform/x11/testing/ZX11TestClient.h"
#include "library/vst2/ZAudioPluginVSTAdapter.h"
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

VstIntPtr HostCallback(AEffect*, int32 opcode, int32 index, VstIntPtr, void*, float opt) {
  switch (opcode) {
  case audioMasterVersion: return 2400;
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
