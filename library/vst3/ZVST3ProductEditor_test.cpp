// The product's editor inside a VST 3 view on a real X server: a pointer drag on a knob is
// an edit the host hears of (begin, values, end) for that knob's parameter, and the sound
// follows it.
#include "library/gui/controls/ZValueControl.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/vst3/FObject.h"
#include "library/platform/vst3/host/MemoryStream.h"
#include "library/platform/vst3/host/ParameterChanges.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/ZX11Window.h"
#include "library/platform/x11/testing/ZX11TestClient.h"
#include "library/vst3/ZAudioPluginVST3Adapter.h"
#include "library/vst3/ZVST3RunLoopLink.h"
#include "plugin/editor/ZCustomEditorWindow.h"
#include "plugin/editor/ZPluginEditorWindow.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"
#include "product/ZProductModule.h"
#include "product/testing/ZProductEditorTesting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace vst3;

namespace {

// A host's component handler that records the edits it is told of.
class EditRecorder : public FObject, public IComponentHandler {
public:
  VST3_OBJECT_METHODS(EditRecorder, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  tresult queryInterface(const TUID iid, void** obj) override {
    if (QueryAs<IComponentHandler>(this, iid, obj)) return kResultOk;
    return FObject::queryInterface(iid, obj);
  }
  tresult beginEdit(ParamID id) override {
    calls.push_back({'b', id, 0.0});
    return kResultOk;
  }
  tresult performEdit(ParamID id, ParamValue value) override {
    calls.push_back({'p', id, value});
    return kResultOk;
  }
  tresult endEdit(ParamID id) override {
    calls.push_back({'e', id, 0.0});
    return kResultOk;
  }
  tresult restartComponent(int32) override { return kResultOk; }
  struct Call {
    char kind;
    ParamID id;
    double value;
  };
  std::vector<Call> calls;
};

class Frame : public FObject, public IPlugFrame {
public:
  VST3_OBJECT_METHODS(Frame, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  tresult queryInterface(const TUID iid, void** obj) override {
    if (QueryAs<IPlugFrame>(this, iid, obj)) return kResultOk;
    return FObject::queryInterface(iid, obj);
  }
  tresult resizeView(IPlugView* view, ViewRect* size) override {
    ++resizes;
    return view->onSize(size);
  }
  int resizes = 0;
};

class ZVST3ProductEditorTest : public ZGUITest {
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
    plugin = static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
    plugin->SetWindowsModule(module.get());
    adapter = new ZAudioPluginVST3Adapter(plugin, ZString("Sorvelin"), nullptr);
    ASSERT_EQ(adapter->initialize(nullptr), kResultOk);
    ASSERT_EQ(adapter->setComponentHandler(recorder), kResultOk);
    ASSERT_TRUE(host.Open());
  }
  void TearDown() override {
    if (adapter) {
      adapter->setComponentHandler(nullptr);
      adapter->terminate();
      adapter->release();
    }
    recorder->release();
    frame->release();
    ZGUITest::TearDown();
  }
  bool skipped = false;
  CustomPlugin* plugin = nullptr;
  ZAudioPluginVST3Adapter* adapter = nullptr;
  EditRecorder* recorder = new EditRecorder;
  Frame* frame = new Frame;
  ZX11TestClient host;
};

TEST_F(ZVST3ProductEditorTest, APointerDragOnTheFeedbackKnobIsAnEditTheHostHearsOf) {
  if (skipped) return;
  const ParamID kFeedback = 10;  // "Feedback (Delay 1)"
  ZMultiParameter* feedback = ZMultiParameterOfHostIndex(*plugin, int32_t(kFeedback));
  ASSERT_NE(feedback, nullptr);
  const double before = feedback->GetOwnParameter()->GetAutomationValue();

  const uint64_t parent = host.CreateWindow(1200, 850, true);
  // Opening, from the view to the first painted frame: reported, not judged (the build
  // and the machine decide it).
  const auto opening = std::chrono::steady_clock::now();
  IPlugView* view = adapter->createView(kEditorViewName);
  ASSERT_NE(view, nullptr);
  view->setFrame(frame);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(parent)), kPlatformTypeX11EmbedWindowID), kResultOk);
  ZPluginEditorWindow* window = plugin->GetEditorWindow();
  ASSERT_NE(window, nullptr);
  Gui()->OnTimer();
  ASSERT_TRUE(PumpUntil([&] { return host.Pixel(parent, 580, 400) != 0; }));
  RecordProperty("opening_ms", int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - opening).count()));
  ZValueControl* knob = ZLargestValueControl(*feedback);
  ASSERT_NE(knob, nullptr);
  const uint64_t native = Service()->GetNativeHandle(window);
  ASSERT_TRUE(PumpUntil([&] { return host.IsMapped(native); }));
  window->UpdateWindowLayout();
  const ZPoint centre(knob->windowPos.x + knob->size.x / 2, knob->windowPos.y + knob->size.y / 2);

  // Press, a real pointer motion 40 pixels up, release: the drag the value control makes.
  ZPlatformRect r;
  ASSERT_TRUE(ZX11Window::GetRect(native, r));
  ZX11Window::WarpPointer(r.left + centre.x, r.top + centre.y);
  host.SendButton(native, true, 1, centre.x, centre.y, 0, 1000);
  ASSERT_TRUE(PumpUntil([&] { return knob->IsDragging(); }));
  ZX11Window::WarpPointer(r.left + centre.x, r.top + centre.y - 40);
  ASSERT_TRUE(PumpUntil([&] { return feedback->GetOwnParameter()->GetAutomationValue() != before; }));
  host.SendButton(native, false, 1, centre.x, centre.y, 0x100, 1100);
  ASSERT_TRUE(PumpUntil([&] { return !knob->IsDragging(); }));
  // Changes reach the host from the GUI queue and the editor's tick; the gesture ends on
  // a tick a second after its last change.
  for (int i = 0; i < 30; ++i) {
    clock->Advance(50);
    Gui()->OnTimer();
    ZEventQueue::GUIQueue().ExecutePendingEvents();
  }
  const double after = feedback->GetOwnParameter()->GetAutomationValue();
  EXPECT_GT(after, before);

  // The host heard one gesture on that id: begin, values ending at the new one, end.
  std::vector<EditRecorder::Call> mine;
  for (const EditRecorder::Call& c : recorder->calls)
    if (c.id == kFeedback) mine.push_back(c);
  ASSERT_GE(mine.size(), 3u);
  EXPECT_EQ(mine.front().kind, 'b');
  EXPECT_EQ(mine.back().kind, 'e');
  int values = 0;
  double last = -1.0;
  for (size_t i = 1; i + 1 < mine.size(); ++i) {
    EXPECT_EQ(mine[i].kind, 'p') << i;
    last = mine[i].value;
    ++values;
  }
  EXPECT_GE(values, 1);
  EXPECT_NEAR(last, after, 1e-9);
  ASSERT_EQ(view->removed(), kResultOk);
  view->release();
}

} // namespace

namespace {

// The host makes the view larger, to 110 % and then to 150 % (the test servers' screen is
// 2048 x 1536, so an editor of 1740 x 1200 stays inside the work area): the editor paints
// its picture scaled into the new size, the panels where the scale puts them.
TEST_F(ZVST3ProductEditorTest, AHostResizePaintsTheScaledEditor) {
  if (skipped) return;
  const uint64_t parent = host.CreateWindow(1800, 1250, true);
  IPlugView* view = adapter->createView(kEditorViewName);
  ASSERT_NE(view, nullptr);
  view->setFrame(frame);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(parent)), kPlatformTypeX11EmbedWindowID), kResultOk);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  ASSERT_EQ(size.getWidth(), 1160);
  ASSERT_EQ(size.getHeight(), 800);
  Gui()->OnTimer();
  ASSERT_TRUE(PumpUntil([&] { return host.Pixel(parent, 580, 400) != 0; }));
  // Points of the 100 % picture and where they land scaled.
  const ZPoint points[] = {{300, 270}, {580, 560}, {880, 270}, {150, 700}};
  uint32_t before[4];
  for (int i = 0; i < 4; ++i) before[i] = host.Pixel(parent, points[i].x, points[i].y);

  struct Step {
    int32_t width, height, percent;
    const char* screenshot;
  };
  for (const Step& step : {Step{1276, 880, 110, "vst3_product_editor_110"}, Step{1740, 1200, 150, "vst3_product_editor_150"}}) {
    SCOPED_TRACE(step.percent);
    ViewRect wanted{0, 0, step.width, step.height};
    ASSERT_EQ(view->checkSizeConstraint(&wanted), kResultTrue);
    // The size keeps the picture's aspect, so the host's proposal stands.
    EXPECT_EQ(wanted.getWidth(), step.width);
    EXPECT_EQ(wanted.getHeight(), step.height);
    ASSERT_EQ(view->onSize(&wanted), kResultOk);
    ZPluginEditorWindow* window = plugin->GetEditorWindow();
    EXPECT_EQ(window->GetWidth(), step.width);
    EXPECT_EQ(window->GetHeight(), step.height);
    const uint64_t native = Service()->GetNativeHandle(window);
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(PumpUntil([&] { return host.Geometry(native, x, y, w, h) && w == step.width && h == step.height; }));
    Gui()->OnTimer();
    // The new part of the window is painted (not the parent's black).
    ASSERT_TRUE(PumpUntil([&] { return host.Pixel(parent, step.width - 26, step.height - 20) != 0; }));
    host.SaveScreenshot(parent, step.screenshot);
    int same = 0;
    for (int i = 0; i < 4; ++i) {
      const uint32_t after = host.Pixel(parent, points[i].x * step.percent / 100, points[i].y * step.percent / 100);
      // Scaled, not identical: each channel within a small distance.
      auto near = [](uint32_t a, uint32_t b) {
        for (int s = 0; s < 24; s += 8)
          if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 24) return false;
        return true;
      };
      same += near(before[i], after);
    }
    EXPECT_GE(same, 3);
  }
  // The minimum the host is told of keeps the aspect too.
  ViewRect tiny{0, 0, 100, 100};
  ASSERT_EQ(view->checkSizeConstraint(&tiny), kResultTrue);
  EXPECT_EQ(tiny.getWidth(), 580);
  EXPECT_EQ(tiny.getHeight(), 400);
  ASSERT_EQ(view->removed(), kResultOk);
  view->release();
}

} // namespace

namespace {

// The placed control of a command word ("bypass", "a").
ZControl* CommandControl(ZPluginEditorWindow* window, const char* id) {
  auto* editor = dynamic_cast<ZCustomEditorWindow*>(window);
  if (!editor) return nullptr;
  for (int32_t i = 0; i < editor->placements.Count(); ++i)
    if (ZControl* c = editor->placements[i].control; c && c->id == ZString(id)) return c;
  return nullptr;
}

// The pixels of a control's rectangle as the host's window shows them.
std::vector<uint32_t> Shown(ZX11TestClient& host, uint64_t parent, ZControl* c) {
  std::vector<uint32_t> pixels;
  for (int32_t y = c->windowPos.y; y < c->windowPos.y + c->size.y; y += 2)
    for (int32_t x = c->windowPos.x; x < c->windowPos.x + c->size.x; x += 2) pixels.push_back(host.Pixel(parent, x, y));
  return pixels;
}

// The host bypasses through its processing calls and loads a state while the editor is
// open: the bypass button shows the plug-in's bypass each time.
TEST_F(ZVST3ProductEditorTest, TheBypassButtonFollowsHostBypassAndAStateLoadedWhileTheEditorIsOpen) {
  if (skipped) return;
  // A state saved bypassed, by a second instance.
  std::vector<uint8_t> bypassedState;
  {
    auto* other = static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
    auto* second = new ZAudioPluginVST3Adapter(other, ZString("Sorvelin"), nullptr);
    ASSERT_EQ(second->initialize(nullptr), kResultOk);
    other->SetBypass(true);
    auto* stream = new MemoryStream;
    ASSERT_EQ(second->getState(stream), kResultOk);
    bypassedState = stream->bytes();
    stream->release();
    second->terminate();
    second->release();
  }
  ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
  ASSERT_EQ(adapter->setupProcessing(setup), kResultOk);
  adapter->setActive(true);
  adapter->setProcessing(true);
  std::vector<float> in[2], out[2];
  float* ins[2];
  float* outs[2];
  for (int c = 0; c < 2; ++c) {
    in[c].assign(512, 0.0f);
    out[c].assign(512, 0.0f);
    ins[c] = in[c].data();
    outs[c] = out[c].data();
  }
  AudioBusBuffers inBus{2, 0, {ins}}, outBus{2, 0, {outs}};
  auto* changes = new ParameterChanges;
  const auto process = [&](double bypass) {
    int32 index = 0;
    if (bypass >= 0.0) changes->addParameterData(ZAudioPluginVST3Adapter::kBypassId, index)->addPoint(0, bypass, index);
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = 512;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;
    EXPECT_EQ(adapter->process(data), kResultOk);
    changes->clear();
  };

  const uint64_t parent = host.CreateWindow(1200, 850, true);
  IPlugView* view = adapter->createView(kEditorViewName);
  ASSERT_NE(view, nullptr);
  view->setFrame(frame);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(parent)), kPlatformTypeX11EmbedWindowID), kResultOk);
  ZPluginEditorWindow* window = plugin->GetEditorWindow();
  ZControl* bypass = CommandControl(window, "bypass");
  ASSERT_NE(bypass, nullptr);
  window->UpdateWindowLayout();
  const auto settle = [&] {
    for (int i = 0; i < 4; ++i) {
      ZEventQueue::GUIQueue().ExecutePendingEvents();
      Gui()->OnTimer();
      PumpUntil([] { return false; }, 4);
    }
  };
  ASSERT_TRUE(PumpUntil([&] { return host.Pixel(parent, 580, 400) != 0; }));
  settle();
  const std::vector<uint32_t> off = Shown(host, parent, bypass);

  process(1.0);
  settle();
  EXPECT_TRUE(plugin->Bypass().IsOn());
  const std::vector<uint32_t> on = Shown(host, parent, bypass);
  EXPECT_NE(on, off) << "the host's bypass shows on the button";
  process(0.0);
  settle();
  EXPECT_EQ(Shown(host, parent, bypass), off);

  // A state that holds the bypass, loaded while the editor shows.
  auto* stream = new MemoryStream(bypassedState.data(), bypassedState.size());
  ASSERT_EQ(adapter->setState(stream), kResultOk);
  stream->release();
  process(-1.0);
  settle();
  EXPECT_TRUE(plugin->Bypass().IsOn());
  EXPECT_EQ(Shown(host, parent, bypass), on) << "the loaded bypass shows on the button";
  host.SaveScreenshot(parent, "vst3_product_editor_bypassed");

  ASSERT_EQ(view->removed(), kResultOk);
  view->release();
  adapter->setProcessing(false);
  adapter->setActive(false);
  changes->release();
}

// A host proposes sizes off the picture's aspect: checkSizeConstraint answers the size
// the editor takes (the width kept, the height from it; never below the minimum), and a
// host that skips the question and calls onSize gets the largest such size inside its
// frame, without a resize request back.
TEST_F(ZVST3ProductEditorTest, OffAspectSizesEndAtThePicturesAspect) {
  if (skipped) return;
  const uint64_t parent = host.CreateWindow(1800, 1300, true);
  IPlugView* view = adapter->createView(kEditorViewName);
  ASSERT_NE(view, nullptr);
  view->setFrame(frame);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(parent)), kPlatformTypeX11EmbedWindowID), kResultOk);
  struct Case {
    int32_t width, height, checkedWidth, checkedHeight, takenWidth, takenHeight;
  };
  for (const Case& c : {Case{1740, 800, 1740, 1200, 1160, 800}, Case{1160, 1200, 1160, 800, 1160, 800},
                        Case{1740, 1000, 1740, 1200, 1450, 1000}, Case{300, 900, 580, 400, 580, 400}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ViewRect wanted{0, 0, c.width, c.height};
    ASSERT_EQ(view->checkSizeConstraint(&wanted), kResultTrue);
    EXPECT_EQ(wanted.getWidth(), c.checkedWidth);
    EXPECT_EQ(wanted.getHeight(), c.checkedHeight);
    const int resizes = frame->resizes;
    ViewRect unchecked{0, 0, c.width, c.height};
    ASSERT_EQ(view->onSize(&unchecked), kResultOk);
    ZPluginEditorWindow* window = plugin->GetEditorWindow();
    EXPECT_EQ(window->GetWidth(), c.takenWidth);
    EXPECT_EQ(window->GetHeight(), c.takenHeight);
    EXPECT_EQ(frame->resizes, resizes) << "onSize asks the host for nothing";
    ViewRect reported{};
    ASSERT_EQ(view->getSize(&reported), kResultOk);
    EXPECT_EQ(reported.getWidth(), c.takenWidth);
    EXPECT_EQ(reported.getHeight(), c.takenHeight);
  }
  // The last one, painted: every control inside the window.
  ZPluginEditorWindow* window = plugin->GetEditorWindow();
  ViewRect wide{0, 0, 1740, 1000};
  ASSERT_EQ(view->onSize(&wide), kResultOk);
  window->UpdateWindowLayout();
  auto* editor = dynamic_cast<ZCustomEditorWindow*>(window);
  ASSERT_NE(editor, nullptr);
  for (int32_t i = 0; i < editor->placements.Count(); ++i) {
    const ZControl* c = editor->placements[i].control;
    EXPECT_LE(c->windowPos.x + c->size.x, window->GetWidth()) << i;
    EXPECT_LE(c->windowPos.y + c->size.y, window->GetHeight()) << i;
  }
  ASSERT_EQ(view->removed(), kResultOk);
  view->release();
}

} // namespace
