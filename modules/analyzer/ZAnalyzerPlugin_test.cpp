#include "modules/analyzer/ZAnalyzerPlugin.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/testing/ZFrameworkRunningScope.h"
#include "library/core/sync/testing/ZHeldLock.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/testing/ZStyledWindowTest.h"
#include "library/gui/editors/testing/ZScriptedModalSystem.h"
#include "library/gui/files/testing/ZNeonWindowTest.h"
#include "library/gui/window/ZClipboard.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/kernels/ZBiquadKernels.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/modulation/testing/ZModuleTestRig.h"
#include "plugin/engine/ZModuleConstructors.h"
#include "plugin/engine/ZModulePanel.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Rig = ZModuleTestRig<ZAnalyzerPlugin>;

void Noise(Rig& rig) {
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return double(state >> 8) / double(1 << 24) - 0.5;
  };
  rig.Generate(0, 0, [&](int32_t) { return next(); });
  rig.Generate(0, 1, [&](int32_t) { return next(); });
}

TEST(ZAnalyzerPlugin, RegistersAsTheCataloguesAnalyzerWithItsTwoParameters) {
  ZAnalyzerPlugin::RegisterModule();
  auto factory = ZModuleConstructors::Find(ZString("Analyzer"));
  ASSERT_NE(factory, nullptr);
  std::unique_ptr<ZAudioPlugin> made(factory(ZCreationContext{}));
  auto* module = dynamic_cast<ZAnalyzerPlugin*>(made.get());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(Utf8Of(module->GetPluginName()), "ZAnalyzer");
  EXPECT_EQ(Utf8Of(module->GetCategory()), "Tools");
  EXPECT_EQ(module->Analyzer.PointCount, 4096);

  Rig rig;
  EXPECT_EQ(Utf8Of(rig->BasicSettings.GetId()), "BasicSettings");
  EXPECT_EQ(Utf8Of(rig->BasicSettings.GetDisplayName(false)), "Basic settings");
  const struct {
    ZValueParameter* parameter;
    const char *id, *name, *help;
    double min, max, initial;
  } rows[] = {
      {&rig->Average, "average", "Average length", "<name>Averaging</name> makes the analyser show mean values", 0.0,
       10.0, 0.4},
      {&rig->Smooth, "smooth", "Smoothness", "<name>Smoothness</name> makes the analyzer smooth out the curve", 0.0,
       0.2, 0.01},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    ZValue* value = static_cast<ZValue*>(row.parameter->GetValue());
    EXPECT_EQ(Utf8Of(row.parameter->GetId()), row.id);
    EXPECT_EQ(Utf8Of(row.parameter->GetDisplayName(false)), row.name);
    EXPECT_EQ(Utf8Of(row.parameter->GetHelpText()).rfind(row.help, 0), 0u);
    EXPECT_EQ(value->GetMin(), row.min);
    EXPECT_EQ(value->GetMax(), row.max);
    EXPECT_DOUBLE_EQ(value->GetDefault(), row.initial);
  }
  // The set-up hands both values to the analyzer.
  EXPECT_DOUBLE_EQ(rig->Analyzer.AverageLength, 0.4);
  EXPECT_DOUBLE_EQ(rig->Analyzer.Smoothness, 0.01);
  EXPECT_EQ(rig->Analyzer.SampleRate, 48000.0);
}

TEST(ZAnalyzerPlugin, PassesItsInputBitForBitAndAuditionsABandPass) {
  Rig rig;
  Noise(rig);
  rig.Garbage();
  rig.Run(512);
  for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(std::memcmp(rig.Out(0, c), rig.In(0, c), 512 * sizeof(float)), 0) << c;

  // Auditioning 1 kHz at Q 2: the band-pass of 0 dB peak gain, each channel with its
  // own state, against the section applied sample by sample here.
  rig->SetAudition(true, 1000.0, 2.0);
  rig.Run(512);
  ZBiquadFilter reference;
  reference.Setup(ZBiquadFilter::kBandPass, 1000.0, 48000.0, 2.0, 0.0);
  for (int32_t c = 0; c < 2; ++c) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    const float* in = rig.In(0, c);
    const float* out = rig.Out(0, c);
    double worst = 0.0;
    for (int32_t i = 0; i < 512; ++i) {
      const double x = in[i];
      const double y = reference.B0 * x + reference.B1 * x1 + reference.B2 * x2 + reference.C1 * y1 + reference.C2 * y2;
      x2 = x1, x1 = x, y2 = y1, y1 = y;
      worst = std::max(worst, std::fabs(double(out[i]) - y));
    }
    EXPECT_LT(worst, 1e-5) << c;
  }
  // Off again: the input passes.
  rig->SetAudition(false, 1000.0, 2.0);
  rig.Run(512);
  EXPECT_EQ(std::memcmp(rig.Out(0, 1), rig.In(0, 1), 512 * sizeof(float)), 0);
}

TEST(ZAnalyzerPlugin, ProcessingAllocatesNothingAfterTheSetUp) {
  Rig rig;
  Noise(rig);
  rig->Analyzer.EnableWhenHidden = true;
  rig->Setup();
  rig.Run(256);
  rig->SetAudition(true, 500.0, 3.0);
  rig.Run(256);
  ZAllocationCounter counter;
  for (int32_t block = 0; block < 40; ++block) {
    if (block == 20) rig->SetAudition(true, 2000.0, 1.0);
    rig.Run(256);
    rig->ProcessSilence(256);
  }
  EXPECT_EQ(counter.Count(), 0);
  // The analyzer took the blocks.
  std::vector<float> curve(4096);
  rig->Analyzer.GetCurve(&rig->Analyzer.Traces[0], curve.data(), ZSpectrumAccumulator::kAverage, 0.0);
  EXPECT_GT(*std::max_element(curve.begin(), curve.end()), 1e-6f);
}

// The history of the first trace's moving average, in frames.
int32_t AverageFrames(Rig& rig) {
  auto* average =
      dynamic_cast<ZSpectrumAverage*>(rig->Analyzer.Traces[0].Accumulator(0, ZSpectrumAccumulator::kAverage));
  return average ? int32_t(average->History.size()) : -1;
}

// With no editor, host changes of the two parameters reach the analysis through the GUI
// queue the message thread pumps: the block that hears of them allocates nothing and
// never waits, also while another thread holds the event lock.
TEST(ZAnalyzerPluginThreads, HostChangesReachTheAnalysisWithoutAnEditor) {
  ZFrameworkRunningScope running;
  Rig rig;
  Noise(rig);
  rig.Run(256);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  const int32_t frames = AverageFrames(rig);
  ASSERT_GT(frames, 1);

  // As the host's parameter calls do: the values and the plug-in's changed mark.
  rig->Smooth.SetValueNormalized(1.0);
  rig->Average.SetValueNormalized(0.5);
  rig->MarkParametersChanged();
  const double length = rig->Average.Value().Get();
  {
    ZHeldLock events(ZEventLock::Section());
    ZAllocationCounter allocations;
    rig->ParametersChangedIfFlagged();
    rig.Run(256);
    EXPECT_EQ(allocations.Count(), 0);
    EXPECT_FALSE(events.GaveUp()) << "the block waited for the event lock";
  }
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_DOUBLE_EQ(rig->Analyzer.Smoothness, 0.2) << "posted at once, though the event lock was held";
  {
    ZAllocationCounter allocations;
    rig.Run(256);
    EXPECT_EQ(allocations.Count(), 0);
  }
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_DOUBLE_EQ(rig->Analyzer.AverageLength, length);
  EXPECT_GT(AverageFrames(rig), frames) << "the averages took the new length";

  rig->Smooth.SetValueNormalized(0.0);
  rig->MarkParametersChanged();
  rig->ParametersChangedIfFlagged();
  rig.Run(256);
  {
    // A block feeding the analyzer holds its own lock, never the plug-in's.
    ZHeldLock analyzer(rig->Analyzer.OwnLock);
    ZHeldLock block(rig->ProcessingLock());
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    EXPECT_FALSE(analyzer.GaveUp()) << "the GUI queue waited for the analyzer";
  }
  EXPECT_DOUBLE_EQ(rig->Analyzer.Smoothness, 0.2) << "busy: not yet";
  rig.Run(256);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_DOUBLE_EQ(rig->Analyzer.Smoothness, 0.0);
}

// The graph's item area 0..999 x 0..99 over the whole graph, which sits away from the
// window's origin (as below a module panel's knobs); Send takes graph coordinates and
// delivers them in window coordinates, as events arrive.
struct Graph {
  Graph() {
    editor.PlotRect = ZRect(0, 0, 1000, 100);
    editor.windowPos = ZPoint(40, 130);
  }
  int32_t Send(ZFrequencyCopyGraph& item, int32_t kind, int32_t x, int32_t y) {
    ZInputEvent e;
    e.kind = kind;
    e.x = x + editor.windowPos.x;
    e.y = y + editor.windowPos.y;
    return item.ProcessEvent(editor, e) ? 1 : 0;
  }
  ZGraphEditor editor;
};

class RecordingDialogs final : public ZDialogHandler {
public:
  void ShowInformation(ZControl*, const ZString& markup, const ZString&) override { shown.push_back(Utf8Of(markup)); }
  void ShowError(ZControl*, const ZString& text, const ZString&) override { errors.push_back(Utf8Of(text)); }
  std::vector<std::string> shown, errors;
};

TEST(ZFrequencyCopyGraph, APressAuditionsTheFrequencyAndQualityUnderTheMouse) {
  namespace K = ZInputEventKind;
  Rig rig;
  ZGraphRanges zoomed{0.5, 1.0, 0.0, 1.0};
  Graph g;
  ZFrequencyCopyGraph& item = rig->CopyGraph;
  const struct {
    int32_t x, y;
    double hz, q;
  } presses[] = {
      {0, 100, 20.0, 100.0},                                     // left, bottom
      {1000, 0, 20000.0, 0.5},                                   // right, top
      {500, 50, 632.4555320336759, 100.0 - 99.5 * std::pow(0.5, 0.25)},  // about 16.33
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    EXPECT_EQ(g.Send(item, K::MouseLeftDown, p.x, p.y), 1);
    EXPECT_TRUE(rig->IsAuditioning());
    EXPECT_NEAR(rig->GetAuditionFrequency(), p.hz, p.hz * 1e-6);
    EXPECT_NEAR(rig->GetAuditionQuality(), p.q, 1e-4);
    EXPECT_EQ(g.Send(item, K::MouseLeftUp, p.x, p.y), 1);
    EXPECT_FALSE(rig->IsAuditioning());
  }
  EXPECT_NEAR(100.0 - 99.5 * std::pow(0.5, 0.25), 16.33, 0.01);
  // Dragging follows the mouse, outside the plot too (clamped to its edges).
  g.Send(item, K::MouseLeftDown, 500, 50);
  EXPECT_EQ(g.Send(item, K::MouseMove, 2000, -40), 1);
  EXPECT_NEAR(rig->GetAuditionFrequency(), 20000.0, 0.02);
  EXPECT_NEAR(rig->GetAuditionQuality(), 0.5, 1e-6);
  g.Send(item, K::MouseLeftUp, 500, 50);
  // A zoomed window maps through its visible range.
  g.editor.AttachRanges(zoomed);
  g.Send(item, K::MouseLeftDown, 0, 50);
  EXPECT_NEAR(rig->GetAuditionFrequency(), 632.4555320336759, 1e-3);
  g.Send(item, K::MouseLeftUp, 0, 50);
  // A press outside the plot starts nothing; a move without auditioning, the other
  // kinds and kinds above 9 are not handled.
  Graph plain;
  EXPECT_EQ(plain.Send(item, K::MouseLeftDown, 1200, 50), 0);
  EXPECT_FALSE(rig->IsAuditioning());
  for (int32_t kind : {K::MouseMove, K::MouseMiddleDown, K::MouseRightUp, K::MouseLeftDoubleClick, K::MouseWheel,
                       K::MouseEnter, K::KeyDown, 99})
    EXPECT_EQ(plain.Send(item, kind, 500, 50), 0) << kind;
}

TEST(ZAnalyzerPlugin, ItsGraphTakesPressesFirstAndZoomsTheStoredRanges) {
  namespace K = ZInputEventKind;
  Rig rig;
  std::unique_ptr<ZGraphEditor> graph(rig->CreateGraph(nullptr));
  // The copy item first, the analyzer's ten items, the areas last (painted first).
  ASSERT_EQ(graph->GetGraphCount(), 12);
  EXPECT_EQ(graph->GetGraphItem(0), &rig->CopyGraph);
  EXPECT_EQ(graph->GetGraphItem(1), &rig->Analyzer.ComparisonCurve);
  EXPECT_EQ(graph->GetGraphItem(11), &rig->Areas);
  EXPECT_EQ(rig->Analyzer.DisplayCount.load(), 1);
  EXPECT_TRUE(rig->Analyzer.Curves[0]->HasFlag(ZGraphItem::kFollowZoomY));
  graph->UpdateLayout(ZRect(0, 0, 640, 320), 12, 36);
  const ZRect& plot = graph->PlotRect;
  ZInputEvent press;
  press.kind = K::MouseLeftDown;
  press.x = (plot.left + plot.right) / 2;
  press.y = plot.bottom;
  EXPECT_NE(graph->ProcessEvent(press), 0);
  EXPECT_TRUE(rig->IsAuditioning());
  EXPECT_NEAR(rig->GetAuditionFrequency(), ZFrequencyCopyGraph::FrequencyAt(*graph, press.x), 0.01);
  EXPECT_NEAR(rig->GetAuditionQuality(), 100.0, 1e-4);
  press.kind = K::MouseLeftUp;
  graph->ProcessEvent(press);
  EXPECT_FALSE(rig->IsAuditioning());
  // The zoom windows are the analyzer's stored ranges.
  graph->SetZoomWindows(0.25, 0.5, 0.0, 1.0);
  EXPECT_EQ(rig->Analyzer.Zoom.MinX, 0.25);
  EXPECT_EQ(rig->Analyzer.Zoom.MaxX, 0.75);

  // A module that goes first leaves the graph empty, on its own ranges with the values.
  auto gone = std::make_unique<Rig>();
  std::unique_ptr<ZGraphEditor> orphan((*gone)->CreateGraph(nullptr));
  orphan->SetZoomWindows(0.1, 0.3, 0.0, 1.0);
  gone.reset();
  EXPECT_EQ(orphan->GetGraphCount(), 0);
  EXPECT_EQ(orphan->XScale, nullptr);
  EXPECT_EQ(orphan->GetZoomXStart(), 0.1);
  orphan->SetZoomWindows(0.2, 0.3, 0.0, 1.0);
  EXPECT_EQ(orphan->GetZoomXStart(), 0.2);
}

// The module's graph in a real window, fed a 1031.25 Hz sine through the module with the
// areas shown: the curve's top is in the sine's column, the area is filled in its span.
class ZAnalyzerPluginWindowTest : public ZStyledWindowTest {};

TEST_F(ZAnalyzerPluginWindowTest, ShowsTheSinesPeakOverTheAreas) {
  Z_REQUIRE_DISPLAY();
  Rig rig;
  rig->Analyzer.EnableWhenHidden = true;
  rig->Analyzer.RainbowEnabled = false;
  rig->Analyzer.AxisColor = ZColor(200, 200, 200, 255);
  rig->Analyzer.GridColor = ZColor(70, 70, 70, 255);
  ZFrequencyArea& area = rig->Areas.Append();
  area.Lower.Set(std::log10(60.0));
  area.Upper.Set(std::log10(250.0));
  area.Name = ZString("Low end");
  area.Color = ZColor(40, 160, 90, 255);
  rig->Areas.MaximizeRows = false;
  MakeWindow(640, 320);
  ZGraphEditor* graph = Place(rig->CreateGraph(window.get()), 0, 0, 640, 320);
  ZAnalyzerCurve& average = *rig->Analyzer.Curves[0];
  Show();
  int64_t t = 0;
  for (int32_t block = 0; block < 200; ++block) {
    for (int32_t c = 0; c < 2; ++c)
      rig.Generate(0, c, [&](int32_t k) { return 0.5 * std::sin(2.0 * M_PI * 1031.25 * double(t + k) / 48000.0); });
    rig.Run(480);
    t += 480;
  }
  rig->ProcessUpdate();  // the refresh of the attached graph
  average.Color = ZColor(0, 255, 0, 255);
  average.Fill = 0.0f;
  const ZRect p = graph->PlotRect;
  const ZPoint o = graph->windowPos;
  const int32_t sineColumn =
      o.x + p.left + int32_t(std::lround(std::log(1031.25 / 20.0) / std::log(1000.0) * double(p.right - p.left)));
  const auto green = [](uint32_t px) {
    return int32_t(px >> 8 & 0xFF) - std::max(int32_t(px >> 16 & 0xFF), int32_t(px & 0xFF)) > 100;
  };
  ASSERT_TRUE(PumpWithTicks([&] {
    graph->Invalidate();
    for (int32_t dx = -2; dx <= 2; ++dx)
      for (int32_t dy = 0; dy < 4; ++dy)
        if (green(client.Pixel(Native(), sineColumn + dx, o.y + p.top + dy))) return true;
    return false;
  }));
  client.SaveScreenshot(Native(), "analyzer_module_graph");
  int32_t topX = -1;
  for (int32_t y = o.y + p.top; y < o.y + p.top + 4 && topX < 0; ++y)
    for (int32_t x = o.x + p.left; x <= o.x + p.right; ++x)
      if (green(client.Pixel(Native(), x, y))) {
        topX = x;
        break;
      }
  EXPECT_NEAR(topX, sineColumn, 1);
  // The area's fill: its colour shows in the middle of its span at the bottom row band,
  // and not right of it.
  const auto column = [&](double hz) {
    return o.x + p.left + int32_t(std::lround(std::log(hz / 20.0) / std::log(1000.0) * double(p.right - p.left)));
  };
  const auto greenish = [](uint32_t px) { return (px >> 8 & 0xFF) > (px >> 16 & 0xFF) + 30; };
  EXPECT_TRUE(greenish(client.Pixel(Native(), column(120.0), o.y + p.bottom - 8)));
  EXPECT_FALSE(greenish(client.Pixel(Native(), column(5000.0), o.y + p.bottom - 8)));
  window.reset();
}

// The module's panel, the catalogue's GUI slot for "Analyzer": the two knobs of its
// "Basic settings" group, bound both ways, over its graph.
class ZAnalyzerPanelTest : public ZScriptedModalTest {
protected:
  void TearDown() override {
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    ZScriptedModalTest::TearDown();
  }
};

ZModulePanel* BuildPanel(ZAudioPlugin& module, ZControl* parent) {
  ZAnalyzerPlugin::RegisterModule();
  ZModuleGUIBuilder gui = ZModuleConstructors::FindGUI(ZString("Analyzer"));
  return gui ? dynamic_cast<ZModulePanel*>(gui(module, parent)) : nullptr;
}

TEST_F(ZAnalyzerPanelTest, ItsPanelHoldsTheTwoKnobsOverTheGraph) {
  Rig rig;
  ZModulePanel* panel = BuildPanel(*rig.module, window.get());
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->GetGroups().size(), 1u);
  EXPECT_EQ(Utf8Of(panel->GetGroups()[0]->GetCaption()), "Basic settings");
  ASSERT_EQ(panel->GetControlCount(), 2);
  ZKnob* average = panel->FindKnob(&rig->Average);
  ZKnob* smooth = panel->FindKnob(&rig->Smooth);
  ASSERT_NE(average, nullptr);
  ASSERT_NE(smooth, nullptr);
  EXPECT_EQ(Utf8Of(average->GetLabel().GetText()), "Averaging");
  EXPECT_EQ(Utf8Of(smooth->GetLabel().GetText()), "Smoothness");
  EXPECT_EQ(average->value, rig->Average.GetValue());
  EXPECT_EQ(smooth->value, rig->Smooth.GetValue());
  // The graph fills the rest: the module's graph with its twelve items, an attached display.
  auto* graph = dynamic_cast<ZGraphEditor*>(panel->clientControl);
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->parent, panel);
  EXPECT_EQ(graph->GetGraphCount(), 12);
  EXPECT_EQ(rig->Analyzer.DisplayCount.load(), 1);

  // Turning a knob reaches the analyzer at the next update tick.
  smooth->SetNormalizedClamped(1.0, false);
  EXPECT_DOUBLE_EQ(rig->Smooth.Value().Get(), 0.2);
  EXPECT_DOUBLE_EQ(rig->Smooth.GetProcessing(), 0.2);
  average->SetNormalizedClamped(0.5, false);
  const double length = rig->Average.Value().Get();
  EXPECT_GT(length, 0.4);
  rig->ParametersChangedIfFlagged();
  rig->ProcessUpdate();
  EXPECT_DOUBLE_EQ(rig->Analyzer.Smoothness, 0.2);
  EXPECT_DOUBLE_EQ(rig->Analyzer.AverageLength, length);

  // A change from the host side shows on the knob.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  rig->Smooth.SetValueNormalized(0.0);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(Utf8Of(smooth->GetContent().GetText()), Utf8Of(rig->Smooth.GetText()));

  // The panel goes with its graph: the analyzer has no display left.
  delete panel;
  EXPECT_EQ(rig->Analyzer.DisplayCount.load(), 0);
}

class PlainModule : public ZAudioPlugin {
public:
  PlainModule() : ZAudioPlugin(ZString("Plain")) {}
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    gain.Init(this, ZString("Gain"), ZString("gain"), ZString());
  }
  ZParameterNumber gain;
};

TEST_F(ZAnalyzerPanelTest, AnotherModuleGetsThePlainParameterPanel) {
  ZModuleTestRig<PlainModule> other;
  std::unique_ptr<ZControl> panel(ZAnalyzerPlugin::BuildGUI(*other.module, window.get()));
  auto* plain = dynamic_cast<ZModulePanel*>(panel.get());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->clientControl, nullptr);
  EXPECT_EQ(plain->GetControlCount(), 1);
}

// In a real window: the knob turned with the pointer changes the module's smoothness,
// and its picture follows.
TEST_F(ZAnalyzerPluginWindowTest, ItsSmoothnessKnobTurnsWithThePointer) {
  Z_REQUIRE_DISPLAY();
  Rig rig;
  MakeWindow(640, 420);
  ZModulePanel* panel = Place(BuildPanel(*rig.module, window.get()), 0, 0, 640, 420);
  ASSERT_NE(panel, nullptr);
  ZKnob* knob = panel->FindKnob(&rig->Smooth);
  Show();
  auto* graph = static_cast<ZGraphEditor*>(panel->clientControl);
  // The group sits above the graph, which takes the rest of the panel.
  EXPECT_LE(knob->windowPos.y + knob->size.y, graph->windowPos.y);
  EXPECT_GT(graph->size.y, 200);
  // Inside the square knob area at the knob's left (right of it a click types in).
  const ZPoint at(knob->windowPos.x + knob->size.y / 2, knob->windowPos.y + knob->size.y / 2);
  const auto picture = [&] { return Pixels(knob->windowPos.x, knob->windowPos.y, knob->windowPos.x + knob->size.x, knob->windowPos.y + knob->size.y); };
  ASSERT_TRUE(PumpWithTicks([&] { return client.Pixel(Native(), at.x, at.y) != 0; }));
  const std::vector<uint32_t> before = picture();
  const double start = rig->Smooth.Value().Get();
  Drag(knob, at, 30, [&] { return rig->Smooth.Value().Get() > start; });
  const double turned = rig->Smooth.Value().Get();
  EXPECT_GT(turned, start);
  EXPECT_DOUBLE_EQ(rig->Smooth.GetProcessing(), turned);
  rig->ParametersChangedIfFlagged();
  rig->ProcessUpdate();
  EXPECT_DOUBLE_EQ(rig->Analyzer.Smoothness, turned);
  EXPECT_TRUE(PumpWithTicks([&] { return picture() != before; }));
  client.SaveScreenshot(Native(), "analyzer_module_panel");
  window.reset();
}

// Under the product's style the panel is legible: the group's caption, both knobs' texts
// and the graph's axes show.
class ZAnalyzerPanelNeonTest : public ZNeonWindowTest {};

TEST_F(ZAnalyzerPanelNeonTest, TheCaptionKnobsAndGraphShow) {
  Z_REQUIRE_DISPLAY();
  Rig rig;
  auto window = std::make_unique<ZTestWindow>(module->GetRootControl(), 640, 420);
  ZModulePanel* panel = ZPlaceFixed(BuildPanel(*rig.module, window.get()), 0, 0, 640, 420);
  ASSERT_NE(panel, nullptr);
  window->Create();
  window->Layout();
  window->ShowWindow();
  const uint64_t native = Service()->GetNativeHandle(window.get());
  ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(native); }));
  window->SetFlag(kFlagFullRepaint, true);
  window->Invalidate();
  PumpUntil([] { return false; }, 10);
  client.SaveScreenshot(native, "analyzer_module_panel_neon");
  const auto colours = [&](ZControl* c, int32_t height) {
    std::set<uint32_t> seen;
    for (int32_t y = c->windowPos.y; y < c->windowPos.y + height; ++y)
      for (int32_t x = c->windowPos.x; x < c->windowPos.x + c->size.x; x += 2) seen.insert(client.Pixel(native, x, y));
    return seen.size();
  };
  ZPanel* group = panel->GetGroups()[0];
  EXPECT_GT(colours(group, 16), 4u);  // "Basic settings"
  for (ZKnob* knob : {panel->FindKnob(&rig->Average), panel->FindKnob(&rig->Smooth)}) EXPECT_GT(colours(knob, knob->size.y), 4u);
  EXPECT_GT(colours(panel->clientControl, panel->clientControl->size.y), 4u);
  window.reset();
}

TEST(ZFrequencyCopyGraph, ARightPressCopiesTheFrequencyAndConfirmsIt) {
  Z_REQUIRE_DISPLAY();
  namespace K = ZInputEventKind;
  RecordingDialogs dialogs;
  ZDialogHandler* previous = ZDialogHandler::Install(&dialogs);
  Rig rig;
  Graph g;
  EXPECT_EQ(g.Send(rig->CopyGraph, K::MouseRightDown, 500, 50), 1);
  EXPECT_EQ(Utf8Of(ClipboardGetText()), "632.4555");
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0], "Frequency 632.4555 Hz has been copied to system clipboard.");
  // A release after a press outside the plot (no audition) copies where it is.
  g.Send(rig->CopyGraph, K::MouseLeftDown, 1500, 50);
  EXPECT_EQ(g.Send(rig->CopyGraph, K::MouseLeftUp, 0, 50), 1);
  EXPECT_EQ(Utf8Of(ClipboardGetText()), "20.0000");
  EXPECT_EQ(dialogs.shown.size(), 2u);
  // Outside the plot a right press copies nothing.
  EXPECT_EQ(g.Send(rig->CopyGraph, K::MouseRightDown, 1500, 50), 1);
  EXPECT_EQ(dialogs.shown.size(), 2u);
  EXPECT_TRUE(dialogs.errors.empty());
  ZDialogHandler::Install(previous);
}

// The module's state: the base's keys, the analyzer's on the same element, then "Areas".
TEST(ZAnalyzerPlugin, StoresTheAnalyzerOnItsElementFollowedByTheAreas) {
  Rig rig;
  rig->Analyzer.Slope = 4.5;
  rig->Analyzer.ComparisonEnable = true;
  for (int32_t i = 0; i < 4096; ++i) rig->Analyzer.Comparison[i] = float(i) / 4096.0f;
  ZXMLNode saved;
  rig->Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
  EXPECT_TRUE(saved.HasAttribute(ZHashedString("Slope")));
  ZXMLNode* comparison = saved.FindSubItem(ZString("Comparison"));
  ASSERT_NE(comparison, nullptr);
  ZMemoryStream bytes;
  comparison->ReadValueToStream(bytes, true);
  EXPECT_EQ(bytes.GetSize(), 16384);
  ASSERT_NE(saved.GetLastChild(), nullptr);
  EXPECT_EQ(Utf8Of(saved.GetLastChild()->GetName()), "Areas");

  Rig loaded;
  loaded->Store(ZXMLStoreContext{0, &saved});
  EXPECT_EQ(loaded->Analyzer.Slope, 4.5);
  for (int32_t i = 0; i < 4096; i += 511) EXPECT_EQ(loaded->Analyzer.Comparison[i], float(i) / 4096.0f) << i;
}

TEST(ZAnalyzerPlugin, AStoredComparisonOf1024ValuesIsStretchedTo4096) {
  std::vector<float> stored(1024);
  for (int32_t i = 0; i < 1024; ++i) stored[size_t(i)] = float(i);
  ZXMLNode state;
  ZVariant on;
  on.SetInt8(1);
  state.SetAttribute(ZHashedString("ComparisonEnable"), on);
  ZXMLNode* comparison = state.GetOrAddSubItem(ZString("Comparison"));
  comparison->SetValueBuffer(stored.data(), int32_t(stored.size() * sizeof(float)), false);
  Rig rig;
  rig->Store(ZXMLStoreContext{0, &state});
  ASSERT_TRUE(rig->Analyzer.ComparisonEnable);
  ASSERT_EQ(rig->Analyzer.Comparison.Count(), 4096);
  EXPECT_EQ(rig->Analyzer.Comparison[0], 0.0f);
  EXPECT_NEAR(rig->Analyzer.Comparison[4095], 1023.0f, 1e-3);
  // Linear in between: point j sits at j x 1023 / 4095.
  EXPECT_NEAR(rig->Analyzer.Comparison[2048], 2048.0 * 1023.0 / 4095.0, 1e-2);
}

} // namespace
