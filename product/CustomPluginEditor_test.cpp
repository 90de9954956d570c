#include "product/CustomPlugin.h"

#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/pictures/ZImageSet.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/ZX11GraphicsDevice.h"
#include "library/platform/x11/testing/ZX11TestClient.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/editor/ZCustomEditorWindow.h"
#include "product/ZPluginFactory.h"
#include "product/ZProductDefinition.h"
#include "product/ZProductModule.h"
#include "product/ZSkinPictures.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/analysis/ZSpectrumTrace.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/editor/ZCustomKnob.h"
#include "plugin/editor/ZEditorAnalyzerView.h"
#include "plugin/editor/ZEditorMainMenu.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZBitmapPaintService.h"
#include "library/gui/templates/ZTemplateKnob.h"
#include "library/gui/fonts/ZLayoutGlyph.h"
#include "library/gui/fonts/ZPlainTextSource.h"
#include "library/gui/fonts/ZTextLayout.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/templates/ZImageButton.h"
#include "library/gui/templates/ZTemplateMenu.h"
#include "library/gui/templates/ZTemplateSlider.h"
#include "library/gui/templates/testing/ZFontTemplateTesting.h"
#include "library/gui/templates/testing/ZTemplateTestSupport.h"
#include "plugin/modulation/ZMultiParameter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

namespace {

class CustomPluginEditorTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    ZProductModule::Install();
    plugin = static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
    host.AttachPlugin(plugin, ZString("Sorvelin"), nullptr);
  }
  void TearDown() override {
    if (plugin) plugin->DestroyPluginWindow();
    ZGUITest::TearDown();
  }
  ZRecordingHost host;
  CustomPlugin* plugin = nullptr;
};

TEST_F(CustomPluginEditorTest, TheEditorStartsTheGUIWithTheProductsThemeColours) {
  Z_REQUIRE_DISPLAY();
  // Without a GUI module there is nothing to start.
  EXPECT_FALSE(plugin->HasEditor());
  plugin->SetWindowsModule(module.get());
  ASSERT_TRUE(plugin->HasEditor());
  ZStyle* style = module->GetStyle();
  ASSERT_NE(style, nullptr);
  const char* const colours[4] = {"495d66FF", "0C1B24FF", "575D60FF", "0C1B24FF"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(style->MainColors[i], ZColor::FromString(ZString(colours[i]))) << i;
  ASSERT_TRUE(plugin->CreateEditor());
  EXPECT_NE(dynamic_cast<ZCustomEditorWindow*>(plugin->GetEditorWindow()), nullptr);
  // A first editor opens at 100 %: half the background picture, in unscaled pixels.
  EXPECT_EQ(plugin->GetEditorWidth(), 1160);
  EXPECT_EQ(plugin->GetEditorHeight(), 800);
  EXPECT_GT(plugin->GetEditorWindow()->GetWidth(), 0);
  EXPECT_TRUE(ZSkinPictures::IsRegistered());
  // Its background is the product's "plugin" picture, laid out from its own size.
  auto* editor = static_cast<ZCustomEditorWindow*>(plugin->GetEditorWindow());
  ASSERT_NE(editor->background, nullptr);
  ASSERT_EQ(editor->background->Count(), 1);
  EXPECT_EQ(editor->referenceSize, ZPoint(2320, 1600));
  EXPECT_EQ(editor->placements.Count(), 83);
}

// The product editor built headless from the embedded definition and pictures, with the
// product's Roboto faces in the global data root and display scale 1.
class CustomPluginEditorBuildTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    roots.InstallRobotoFonts({"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Light.ttf", "Roboto-Medium.ttf"});
    InitGUI(true);
    ZProductModule::Install();
    plugin = static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
    host.AttachPlugin(plugin, ZString("Sorvelin"), nullptr);
    plugin->SetWindowsModule(module.get());
    editor = static_cast<ZCustomEditorWindow*>(plugin->CreateEditorWindow(module->GetRootControl(), ZString("Editor")));
    painter = new ZBitmapPaintService(1160, 800);
    editor->paintDispatcher = painter;
  }
  void TearDown() override {
    delete editor;
    ZGUITest::TearDown();
  }
  // The whole editor painted into the painter's bitmap.
  const ZBitmap& Render() {
    editor->UpdateWindowLayout();
    editor->SetFlag(kFlagFullRepaint, true);
    painter->bitmap.Fill(ZColor(0, 0, 0));
    editor->PaintTree();
    if (const char* folder = std::getenv("SORVELIN_SCREENSHOTS"))
      painter->bitmap.SavePNG(ZString((std::string(folder) + "/product_editor.png").c_str()));
    return painter->bitmap;
  }
  // The background alone, as the editor paints it.
  ZBitmap RenderBackground() {
    ZBitmap b(editor->size.x, editor->size.y);
    b.Fill(ZColor(0, 0, 0));
    ZDrawerToZBitmap inner(&b);
    ZControlDrawer drawer(&inner, editor);
    editor->Paint(drawer);
    return b;
  }
  ZRecordingHost host;
  CustomPlugin* plugin = nullptr;
  ZCustomEditorWindow* editor = nullptr;
  ZBitmapPaintService* painter = nullptr;
};

int32_t Round(double v) { return int32_t(std::nearbyint(v)); }

TEST_F(CustomPluginEditorBuildTest, EveryControlOfTheDefinitionIsPlacedOnTheHalfSizePicture) {
  ASSERT_EQ(editor->placements.Count(), 83);
  EXPECT_EQ(editor->referenceSize, ZPoint(2320, 1600));
  EXPECT_EQ(editor->size, ZPoint(1160, 800));
  EXPECT_EQ(editor->minSize, ZPoint(580, 400));
  EXPECT_EQ(editor->GetDisplayCount(), 4);
  ZPluginDefinition* definition = plugin->GetPluginDefinition();
  ASSERT_NE(definition, nullptr);
  for (int32_t s = 0; s < 4; ++s) EXPECT_NE(definition->analyzers[s], nullptr) << s;
  EXPECT_TRUE(definition->displaysActive.load());
  editor->UpdateWindowLayout();
  EXPECT_EQ(editor->layoutScale[0], 0.5);
  for (int32_t i = 0; i < editor->placements.Count(); ++i) {
    const ZEditorPlacement& p = editor->placements[i];
    ASSERT_NE(p.control, nullptr) << i;
    EXPECT_EQ(p.control->pos, ZPoint(Round(p.left * 0.5), Round(p.top * 0.5))) << i;
    // On the window as on the picture: no window border or caption band in between.
    if (p.control->parent == editor && p.control->IsShown()) {
      EXPECT_EQ(p.control->windowPos, p.control->pos) << i;
    }
    EXPECT_EQ(p.control->size,
              ZPoint(Round((p.right - p.left + 1) * 0.5), Round((p.bottom - p.top + 1) * 0.5)))
        << i;
  }
  // Multiparameters 1 to 45 list the controls bound to them.
  EXPECT_EQ(plugin->GetMultiParameter(0)->EditorControls.Count(), 2);
  EXPECT_EQ(plugin->GetMultiParameter(43)->EditorControls.Count(), 2);
}

TEST_F(CustomPluginEditorBuildTest, EveryControlPaintsOverTheBackground) {
  const ZBitmap background = RenderBackground();
  const ZBitmap& full = Render();
  for (int32_t i = 0; i < editor->placements.Count(); ++i) {
    ZControl* c = editor->placements[i].control;
    int32_t differing = 0;
    for (int32_t y = c->windowPos.y; y < c->windowPos.y + c->size.y && y < 800; ++y)
      for (int32_t x = c->windowPos.x; x < c->windowPos.x + c->size.x && x < 1160; ++x)
        differing += *full.PixelAt(x, y) != *background.PixelAt(x, y);
    EXPECT_GT(differing, 0) << "control " << i << " (" << Utf8Of(c->id) << ")";
  }
}

TEST_F(CustomPluginEditorBuildTest, TurningTheFeedKnobToTheEndShowsItsLastFrame) {
  // Multiparameter 20 ("Mod Feedback") drives the "Feed" strip of 51 frames.
  ZMultiParameter* feed = plugin->GetMultiParameter(19);
  ASSERT_EQ(feed->EditorControls.Count(), 1);
  auto* knob = dynamic_cast<ZCustomKnob*>(feed->EditorControls[0]);
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->frameCount, 51);
  feed->Value.Write(1.0);
  EXPECT_EQ(std::lround(knob->GetPosition() * (knob->frameCount - 1)), 50);
}

// A knob's marks point at its value: the turned pointer of the Dry, Wet and Output knobs
// (amber), the white dot of Gain, Feedback and Panorama, and the far end of the lit arc
// of Gain, Feedback and Colour, at the lowest value, the middle and the highest, each
// within a few degrees of where the knob's travel puts that value (its "baseangle" from
// straight down to the lowest value, as far short of straight down at the highest).
TEST_F(CustomPluginEditorBuildTest, EveryKnobsMarksPointAtItsValue) {
  enum Mark { kAmberPointer, kWhiteDot, kArcEnd };
  struct Case {
    int32_t multiParameter;  // 1-based, as the definition numbers them
    double baseAngle;
    Mark mark;
  };
  const Case cases[] = {{1, 45, kAmberPointer}, {2, 45, kAmberPointer}, {39, 45, kAmberPointer},
                        {10, 48, kWhiteDot},    {11, 48, kWhiteDot},    {14, 38, kWhiteDot},
                        {10, 48, kArcEnd},      {11, 48, kArcEnd},      {13, 48, kArcEnd}};
  const auto amber = [](uint32_t p) {
    const int32_t r = int32_t((p >> 16) & 0xFF), g = int32_t((p >> 8) & 0xFF), b = int32_t(p & 0xFF);
    return r > 190 && g > 120 && g < 190 && b < 120;
  };
  const auto white = [](uint32_t p) { return ((p >> 16) & 0xFF) > 225 && ((p >> 8) & 0xFF) > 225 && (p & 0xFF) > 225; };
  for (const Case& k : cases) {
    ZMultiParameter* m = plugin->GetMultiParameter(k.multiParameter - 1);
    ZCustomKnob* knob = nullptr;
    for (int32_t i = 0; i < m->EditorControls.Count() && !knob; ++i) knob = dynamic_cast<ZCustomKnob*>(m->EditorControls[i]);
    ASSERT_NE(knob, nullptr) << k.multiParameter;
    for (double v : {0.0, 0.5, 1.0}) {
      SCOPED_TRACE(testing::Message() << "multiparameter " << k.multiParameter << " mark " << k.mark << " at " << v);
      m->Value.Write(v);
      const ZBitmap& shown = Render();
      const double cx = knob->windowPos.x + (knob->size.x - 1) / 2.0, cy = knob->windowPos.y + (knob->size.y - 1) / 2.0;
      const double radius = knob->size.x / 2.0;
      double sx = 0, sy = 0, far = -1e9;
      int32_t count = 0;
      for (int32_t y = knob->windowPos.y; y < knob->windowPos.y + knob->size.y; ++y)
        for (int32_t x = knob->windowPos.x; x < knob->windowPos.x + knob->size.x; ++x) {
          const double dx = x - cx, dy = y - cy, r = std::hypot(dx, dy);
          const uint32_t p = *shown.PixelAt(x, y);
          // The pointer and the arc lie outside the value text in the middle.
          const bool take = k.mark == kWhiteDot ? white(p) && r > 0.5 * radius : amber(p) && r > 0.72 * radius;
          if (!take || r > radius) continue;
          const double a = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
          sx += dx / r;
          sy += dy / r;
          far = std::max(far, a);
          ++count;
        }
      const double want = k.baseAngle - 180.0 + (360.0 - 2.0 * k.baseAngle) * v;
      if (k.mark == kArcEnd && v == 0.0) {
        EXPECT_LT(count, 12) << "a lit arc at the lowest value";
        continue;
      }
      ASSERT_GT(count, 3);
      const double got = k.mark == kArcEnd ? far : std::atan2(sx, -sy) * 180.0 / std::numbers::pi;
      EXPECT_NEAR(got, want, k.mark == kArcEnd ? 5.0 : 4.0);
    }
  }
}

TEST_F(CustomPluginEditorBuildTest, AHostChangeOfOneKnobAsksForThatKnobsRectangleOnly) {
  Render();
  // As a shown window: invalidation collects the dirty area.
  editor->SetFlag(kFlagNativeWindow, true);
  editor->SetFlag(kFlagFullRepaint, false);
  ZMultiParameter* feed = plugin->GetMultiParameter(19);
  ZControl* knob = feed->EditorControls[0];
  editor->nativeDirty = ZRect();
  editor->nativeDirtyFlag = 0;
  feed->Value.SetValueNormalized(0.9);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ASSERT_EQ(editor->nativeDirtyFlag, 1);
  EXPECT_EQ(editor->nativeDirty, ZRect(knob->windowPos.x, knob->windowPos.y, knob->windowPos.x + knob->size.x,
                                       knob->windowPos.y + knob->size.y));
  editor->SetFlag(kFlagNativeWindow, false);
}

// At rest (no audio, nothing changing) the editor asks for no repaint at all over 50 GUI
// ticks; audio repaints the displays whose analyzers analysed something new, once.
TEST_F(CustomPluginEditorBuildTest, AtRestNothingRepaintsAndNewFramesRepaintTheirDisplaysOnce) {
  host.SetSampleRate(48000.0);
  host.SetBlockSize(512);
  host.SetChannelCounts(2, 2);
  plugin->optionSleepOnSilence.store(false);
  editor->OnDisplayTick(ZTimerTick{});
  Render();
  // As a shown window: invalidation collects the dirty area.
  editor->SetFlag(kFlagNativeWindow, true);
  editor->SetFlag(kFlagFullRepaint, false);
  auto tick = [&] {
    editor->OnDisplayTick(ZTimerTick{});
    plugin->ProcessUpdate();
    ZEventQueue::GUIQueue().ExecutePendingEvents();
  };
  tick();  // what the first paint left for the next tick
  editor->nativeDirty = ZRect();
  editor->nativeDirtyFlag = 0;
  for (int32_t t = 0; t < 50; ++t) tick();
  EXPECT_EQ(editor->nativeDirtyFlag, 0) << "the editor at rest asked for a repaint";

  std::vector<float> left(512), right(512), outL(512), outR(512);
  for (int32_t block = 0; block < 20; ++block) {
    for (int32_t i = 0; i < 512; ++i) left[size_t(i)] = right[size_t(i)] = float(0.5 * std::sin(0.1 * (block * 512 + i)));
    float* ins[2] = {left.data(), right.data()};
    float* outs[2] = {outL.data(), outR.data()};
    host.ProcessAudio(ins, outs, 512);
  }
  tick();
  EXPECT_EQ(editor->nativeDirtyFlag, 1) << "new frames reached no display";
  editor->nativeDirty = ZRect();
  editor->nativeDirtyFlag = 0;
  for (int32_t t = 0; t < 50; ++t) tick();
  EXPECT_EQ(editor->nativeDirtyFlag, 0) << "nothing new, yet a repaint";
  editor->SetFlag(kFlagNativeWindow, false);
}

// With the editor open (its meters computed) and the analyzers fed, the default patch's
// blocks allocate nothing, short or long.
TEST_F(CustomPluginEditorBuildTest, BlocksWithTheEditorOpenAndTheAnalyzersFedAllocateNothing) {
  host.SetSampleRate(48000.0);
  host.SetChannelCounts(2, 2);
  plugin->optionSleepOnSilence.store(false);
  plugin->GetSharedContext().editorOpen.store(true);
  editor->OnDisplayTick(ZTimerTick{});
  Render();
  ASSERT_TRUE(plugin->GetPluginDefinition()->displaysActive.load());
  for (int32_t frames : {64, 4096}) {
    host.SetBlockSize(frames);
    const size_t n = size_t(frames);
    std::vector<float> left(n), right(n), outL(n), outR(n);
    int64_t t = 0;
    auto block = [&] {
      for (int32_t i = 0; i < frames; ++i, ++t) left[size_t(i)] = right[size_t(i)] = float(0.4 * std::sin(0.02 * double(t)));
      float* ins[2] = {left.data(), right.data()};
      float* outs[2] = {outL.data(), outR.data()};
      host.ProcessAudio(ins, outs, frames);
    };
    for (int32_t b = 0; b < 40; ++b) block();
    ZAllocationCounter allocations;
    for (int32_t b = 0; b < 40; ++b) block();
    EXPECT_EQ(allocations.Count(), 0) << frames << "-frame blocks";
  }
  plugin->GetSharedContext().editorOpen.store(false);
}

// The definition's analyzer controls carry the settings an analyzer module saves: sources
// 1 and 3 one text, 2 and 4 another; the editor's analyzers run on them, one series each,
// in the texts' colours.
TEST_F(CustomPluginEditorBuildTest, TheAnalyzerControlsCarryTheirSettingsAndTheAnalyzersRunOnThem) {
  ZXMLNode root;
  ZProductDefinition::Load(root);
  ZString texts[4];
  for (ZXMLNode* e = root.GetFirstChild(); e; e = e->GetNext()) {
    if (!e->HasAttribute(ZHashedString("type")) || e->GetCachedAttribute().ToString() != ZString("analyzer")) continue;
    const int32_t source = e->GetRequiredAttribute(ZHashedString("source")).GetInt32();
    ASSERT_GE(source, 1);
    ASSERT_LE(source, 4);
    texts[source - 1] = e->GetValue().ToString();
    EXPECT_FALSE(e->HasAttribute(ZHashedString("settings"))) << "the build's own key stays out";
  }
  EXPECT_EQ(Utf8Of(texts[0]), Utf8Of(texts[2]));
  EXPECT_EQ(Utf8Of(texts[1]), Utf8Of(texts[3]));
  EXPECT_NE(Utf8Of(texts[0]), Utf8Of(texts[1]));
  const auto attribute = [](ZXMLNode& node, const char* key) {
    return node.HasAttribute(ZHashedString(key)) ? Utf8Of(node.GetCachedAttribute().ToString()) : std::string("(none)");
  };
  for (int32_t s = 0; s < 4; ++s) {
    SCOPED_TRACE(s + 1);
    ASSERT_EQ(texts[s].At(0), u'$');
    ZMemoryStream bytes;
    bytes.WriteBase64(texts[s], true);
    bytes.Seek(0, 0);
    ZXMLNode settings;
    settings.Load(bytes);
    EXPECT_EQ(Utf8Of(settings.GetName()), "ZAnalyzer");
    EXPECT_EQ(attribute(settings, "Source"), "0");
    EXPECT_EQ(attribute(settings, "AverageLength"), "0.4");
    EXPECT_EQ(attribute(settings, "WindowType"), "Hann");
    EXPECT_EQ(attribute(settings, "AxisColor"), "696274AA");
    EXPECT_EQ(attribute(settings, "GridColor"), "696274AA");
    ZXMLNode* prefilter = settings.FindSubItem(ZString("Prefiltering"));
    ASSERT_NE(prefilter, nullptr);
    std::vector<std::string> xs;
    for (ZXMLNode* p = prefilter->GetFirstChild(); p; p = p->GetNext()) {
      xs.push_back(attribute(*p, "x"));
      EXPECT_EQ(attribute(*p, "y"), "(none)");
    }
    EXPECT_EQ(xs, (std::vector<std::string>{"1.3010299956639813", "4.301029995663981"}));
    ZXMLNode* curve = settings.FindSubItem(ZString("AP0"));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(attribute(*curve, "Enabled"), "1");
    EXPECT_EQ(std::stod(attribute(*curve, "Fill")), 0.0);
    EXPECT_EQ(attribute(*curve, "LineWidth"), "2");
    EXPECT_EQ(attribute(*curve, "Color0"), "693274FF");
    EXPECT_EQ(attribute(*curve, "Color1"), s % 2 == 0 ? "EE9B54FF" : "77FFFFFF");

    // The analyzer of the slot as the editor built it.
    ZSpectrumAnalyzer* a = plugin->GetPluginDefinition()->analyzers[s];
    ASSERT_NE(a, nullptr);
    a->Setup(48000.0, true);
    EXPECT_EQ(a->Source, 0);
    EXPECT_EQ(a->GetRoutingCode(), 0) << "one series";
    EXPECT_DOUBLE_EQ(a->AverageLength, 0.4);
    EXPECT_EQ(a->WindowType, 2);
    EXPECT_EQ(a->AxisColor.GetValue(), ZColor::FromString(ZString("696274AA")).GetValue());
    EXPECT_FALSE(a->RainbowEnabled);
    EXPECT_FLOAT_EQ(a->Alpha, 0.75f);
    // Input (0x04), frequency axis (0x08) and levels on the second axis (0x20).
    EXPECT_EQ(int(a->Flags), 0x2C);
    ASSERT_EQ(a->Prefiltering.Count(), 2);
    EXPECT_DOUBLE_EQ(a->Prefiltering[0].X, ZEditorAnalyzerView::kLogLow);
    EXPECT_DOUBLE_EQ(a->Prefiltering[1].X, ZEditorAnalyzerView::kLogHigh);
    // The text's colour draws the one series' curve.
    const uint32_t colour = ZColor::FromString(ZString(s % 2 == 0 ? "EE9B54FF" : "77FFFFFF")).GetValue();
    EXPECT_EQ(a->CurveItems[2 * ZSpectrumAccumulator::kAverage].Color, colour);
    EXPECT_TRUE(a->CurveItems[2 * ZSpectrumAccumulator::kAverage].Visible);
    EXPECT_FALSE(a->CurveItems[2 * ZSpectrumAccumulator::kAverage + 1].Visible);
  }
}

// The editor at a width of the menu's sizes (50 % to 200 %), its painter as large.
void ResizeEditor(ZCustomEditorWindow* editor, ZBitmapPaintService*& painter, int32_t width) {
  editor->size = ZPoint(width, width * 1600 / 2320);
  delete editor->paintDispatcher;
  painter = new ZBitmapPaintService(editor->size.x, editor->size.y);
  editor->paintDispatcher = painter;
  editor->UpdateWindowLayout();
}

ZRect InWindow(const ZControl* c, double left, double top, double right, double bottom) {
  return ZRect(c->windowPos.x + int32_t(std::floor(left)), c->windowPos.y + int32_t(std::floor(top)),
               c->windowPos.x + int32_t(std::ceil(right)), c->windowPos.y + int32_t(std::ceil(bottom)));
}

// The background scaled once per size and copied into each dirty rectangle paints what
// scaling it there again paints, through the software drawer: the whole editor at four
// sizes (scales 1, 0.75, 1.5 and the non-integer 0.8733), then the repaints after a knob,
// a meter and the A/B slot changed.
TEST_F(CustomPluginEditorBuildTest, TheScaledBackgroundCopyPaintsAsScalingItAgainDoes) {
  struct Restore {
    ~Restore() { ZScaledCopy::enabled.store(true); }
  } restore;
  auto same = [](const ZBitmap& a, const ZBitmap& b) {
    if (a.Width != b.Width || a.Height != b.Height) return int64_t(-1);
    int64_t differing = 0;
    for (int32_t y = 0; y < a.Height; ++y)
      for (int32_t x = 0; x < a.Width; ++x) differing += *a.PixelAt(x, y) != *b.PixelAt(x, y);
    return differing;
  };
  for (int32_t width : {1160, 870, 1740, 1013}) {
    SCOPED_TRACE(width);
    ResizeEditor(editor, painter, width);
    ZScaledCopy::enabled.store(false);
    const ZBitmap scaled = Render();
    ZScaledCopy::enabled.store(true);
    const int32_t made = editor->GetBackgroundCopy().GetMadeCount();
    const ZBitmap copied = Render();
    EXPECT_EQ(editor->GetBackgroundCopy().GetMadeCount(), made + 1);
    EXPECT_EQ(same(scaled, copied), 0);
    // A second paint at the same size copies again without scaling.
    Render();
    EXPECT_EQ(editor->GetBackgroundCopy().GetMadeCount(), made + 1);
  }

  // Each change repaints the rectangles of the controls it moved over the same picture,
  // once scaling the background there and once copying it.
  ZMultiParameter* feed = plugin->GetMultiParameter(19);
  ZMultiParameter* meter = plugin->GetMultiParameter(43);
  ASSERT_GT(meter->EditorControls.Count(), 0);
  auto controlsOf = [](ZMultiParameter* m) {
    std::vector<ZControl*> controls;
    for (int32_t i = 0; i < m->EditorControls.Count(); ++i) controls.push_back(m->EditorControls[i]);
    return controls;
  };
  // Slot B holds another Feed than slot A.
  plugin->ToggleSlot();
  feed->Value.Write(0.2);
  plugin->ToggleSlot();
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ResizeEditor(editor, painter, 1013);
  const ZBitmap base = Render();
  struct Change {
    const char* what;
    std::function<void()> apply;
    std::vector<ZControl*> controls;
  };
  const Change changes[] = {
      {"knob", [&] { feed->Value.Write(0.9); }, controlsOf(feed)},
      {"meter", [&] { meter->Value.Write(0.6); }, controlsOf(meter)},
      {"A/B slot", [&] { plugin->ToggleSlot(); }, controlsOf(feed)},
  };
  ZBitmap before = base;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply();
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    ZBitmap painted[2];
    for (int copies = 0; copies < 2; ++copies) {
      ZScaledCopy::enabled.store(copies == 1);
      painter->bitmap = before;
      for (ZControl* c : change.controls) {
        const ZRect r(c->windowPos.x, c->windowPos.y, c->windowPos.x + c->size.x - 1, c->windowPos.y + c->size.y - 1);
        painter->PaintControl(editor, ZRect(r.left - editor->windowPos.x, r.top - editor->windowPos.y,
                                            r.right - editor->windowPos.x, r.bottom - editor->windowPos.y));
        painter->PaintControl(c, ZRect(0, 0, c->size.x - 1, c->size.y - 1));
      }
      painted[copies] = painter->bitmap;
    }
    EXPECT_EQ(same(painted[0], painted[1]), 0);
    EXPECT_GT(same(painted[1], before), 0);
    before = painted[1];
  }
}

// Each panel's filter handles ride on its analyzer's frequency axis: a handle's middle is
// over the plot's 20 Hz column at one end of its travel and over the 20 kHz column at the
// other, at every size of the editor. At rest ("Off") no handle covers a level or
// frequency label, every label lies whole inside the display and the labels grow with
// the editor; the handles lie on the display's dark inset.
TEST_F(CustomPluginEditorBuildTest, TheFilterHandlesRideOnTheFrequencyAxisAndClearTheLabelsAtEverySize) {
  std::vector<ZEditorAnalyzerView*> views;
  for (int32_t i = 0; i < editor->placements.Count(); ++i)
    if (auto* view = dynamic_cast<ZEditorAnalyzerView*>(editor->placements[i].control)) views.push_back(view);
  ASSERT_EQ(views.size(), 4u);
  // Multiparameters 15 and 16 (HP and LP of Delay 1), 32 and 33 (Delay 2).
  struct Panel {
    ZEditorAnalyzerView* view;
    ZMultiParameter* hp;
    ZMultiParameter* lp;
  };
  const Panel panels[2] = {{views[0], plugin->GetMultiParameter(14), plugin->GetMultiParameter(15)},
                           {views[2], plugin->GetMultiParameter(31), plugin->GetMultiParameter(32)}};
  auto slider = [](ZMultiParameter* m) {
    for (int32_t i = 0; i < m->EditorControls.Count(); ++i)
      if (auto* s = dynamic_cast<ZTemplateSlider*>(m->EditorControls[i])) return s;
    return static_cast<ZTemplateSlider*>(nullptr);
  };
  double labelHeightAt100 = 0;
  for (int32_t width : {1160, 580, 870, 1740, 2320}) {
    SCOPED_TRACE(width);
    ResizeEditor(editor, painter, width);
    const double scale = width / 1160.0;
    std::vector<ZControl*> handles;
    for (const Panel& p : panels) {
      ZTemplateSlider* hp = slider(p.hp);
      ZTemplateSlider* lp = slider(p.lp);
      ASSERT_NE(hp, nullptr);
      ASSERT_NE(lp, nullptr);
      handles.push_back(hp);
      handles.push_back(lp);
      const double left = p.view->windowPos.x + p.view->PlotRect.left;
      const double right = p.view->windowPos.x + p.view->PlotRect.right;
      for (ZMultiParameter* m : {p.hp, p.lp})
        for (double v : {0.0, 1.0}) {
          m->Value.Write(v);
          ZTemplateSlider* s = slider(m);
          const ZTemplateSlider::HandleRect r = s->GetHandleRect();
          EXPECT_NEAR(s->windowPos.x + (r.left + r.right) / 2, v == 0.0 ? left : right, 1.5)
              << Utf8Of(s->id) << " at " << v;
          // On the display's inset, not on the panel around it.
          const ZBitmap background = RenderBackground();
          const ZPoint middle(s->windowPos.x + int32_t((r.left + r.right) / 2), s->windowPos.y + int32_t((r.top + r.bottom) / 2));
          const ZPoint display(p.view->windowPos.x + p.view->PlotRect.left + 3, p.view->windowPos.y + p.view->PlotRect.top + 3);
          EXPECT_EQ(*background.PixelAt(middle.x, middle.y), *background.PixelAt(display.x, display.y))
              << Utf8Of(s->id) << " at " << v;
        }
      p.hp->Value.Write(0.0);
      p.lp->Value.Write(1.0);
    }
    // The labels' ink: what the displays add outside their plots, with the handles away.
    for (ZControl* h : handles) h->SetFlag(kFlagVisible, false);
    const ZBitmap withDisplays = Render();
    for (ZEditorAnalyzerView* v : views) v->SetFlag(kFlagVisible, false);
    const ZBitmap withoutDisplays = Render();
    for (ZEditorAnalyzerView* v : views) v->SetFlag(kFlagVisible, true);
    for (ZControl* h : handles) h->SetFlag(kFlagVisible, true);
    for (const Panel& p : panels) {
      const ZEditorAnalyzerView* v = p.view;
      const ZRect plot = InWindow(v, v->ItemClipRect.left, v->ItemClipRect.top, v->ItemClipRect.right, v->ItemClipRect.bottom);
      const ZRect own(v->windowPos.x, v->windowPos.y, v->windowPos.x + v->GetWidth() - 1, v->windowPos.y + v->GetHeight() - 1);
      std::vector<ZRect> covers;
      for (ZTemplateSlider* s : {slider(p.hp), slider(p.lp)}) {
        const ZTemplateSlider::HandleRect r = s->GetHandleRect();
        covers.push_back(InWindow(s, r.left, r.top, r.right, r.bottom));
      }
      int32_t ink = 0, covered = 0, inkRight = own.left, inkBottom = own.top;
      int32_t firstLabelTop = -1, firstLabelBottom = -1;
      for (int32_t y = own.top; y <= own.bottom; ++y)
        for (int32_t x = own.left; x <= own.right; ++x) {
          if (plot.Contains(x, y) || *withDisplays.PixelAt(x, y) == *withoutDisplays.PixelAt(x, y)) continue;
          ++ink;
          inkRight = std::max(inkRight, x);
          inkBottom = std::max(inkBottom, y);
          for (const ZRect& c : covers) covered += c.Contains(x, y);
          // The level labels' column: the first label's rows.
          if (x > plot.right && (firstLabelTop < 0 || y <= firstLabelBottom + 1)) {
            if (firstLabelTop < 0) firstLabelTop = y;
            firstLabelBottom = std::max(firstLabelBottom, y);
          }
        }
      EXPECT_GT(ink, 100);
      EXPECT_EQ(covered, 0) << "label pixels under a handle at rest";
      EXPECT_LT(inkRight, own.right) << "a level label reaches the display's right edge";
      EXPECT_LT(inkBottom, own.bottom) << "a frequency label reaches the display's bottom edge";
      ASSERT_GE(firstLabelTop, 0);
      const double height = firstLabelBottom - firstLabelTop + 1;
      if (width == 1160) labelHeightAt100 = height;
      EXPECT_NEAR(height, labelHeightAt100 * scale, std::max(1.5, 0.2 * labelHeightAt100 * scale))
          << "the 0 dB label's height";
    }
  }
}

// Records what the analyzer displays draw for their level axis (the grid's fills, the
// frame's lines and the labels), leaving out the calls `leaveOut` picks (given the plot in
// the recorder's coordinates).
class LevelAxisRecorder : public ZRecordingDrawer {
public:
  using ZRecordingDrawer::ZRecordingDrawer;
  using ZRecordingDrawer::Line;
  void Line(ZPoint from, ZPoint to, const ZPen& pen) override {
    Call c;
    c.op = "Line";
    c.dest = ZRect(from.x, from.y, to.x, to.y).Ordered();
    if (Left(c)) return;
    calls.push_back(c);
    ZRecordingDrawer::Line(from, to, pen);
  }
  void FillRectangle(int32_t l, int32_t t, int32_t r, int32_t b, ZColor color, int32_t op) override {
    Call c;
    c.op = "FillRectangle";
    c.dest = ZRect(l, t, r, b).Ordered();
    if (!Left(c)) ZRecordingDrawer::FillRectangle(l, t, r, b, color, op);
  }
  void DrawAlignedText(ZFont* font, int32_t l, int32_t t, int32_t r, int32_t b, const ZString* text, uint8_t flags,
                       ZColor color, int32_t op) override {
    Call c;
    c.op = "Text";
    c.dest = ZRect(l, t, r, b);
    for (int32_t i = 0; text && i < text->GetLength(); ++i) c.text += char((*text)[i] < 128 ? (*text)[i] : '?');
    if (!Left(c)) ZRecordingDrawer::DrawAlignedText(font, l, t, r, b, text, flags, color, op);
  }
  std::function<bool(const Call&, const ZRect&)> leaveOut;
  ZRect plot;

private:
  bool Left(const Call& c) const { return leaveOut && leaveOut(c, plot); }
};

// What one display's level axis gets wrong, painted as the editor paints it (its labels in
// the axes' face at the display's scale), against the analyzer's ticks from -60 to 0 dB in
// steps of 10: each tick inside the plot has exactly one horizontal grid line, at its pixel
// (within one), the -60 dB tick the frame's bottom line, the 0 dB tick (the plot's open top
// edge) none, and nothing else crosses the plot; the labels on the right are `labels` (in
// dB), each centred on its tick or flush with the plot at the ends. Empty when right.
std::vector<std::string> LevelAxisFaults(ZEditorAnalyzerView& view, const ZPoint& editorSize,
                                         const std::vector<int32_t>& labels,
                                         std::function<bool(const ZRecordingDrawer::Call&, const ZRect&)> leaveOut = nullptr) {
  std::vector<std::string> faults;
  ZBitmap picture(editorSize.x, editorSize.y);
  LevelAxisRecorder recorder(&picture);
  recorder.leaveOut = std::move(leaveOut);
  ZControlDrawer drawer(&recorder, &view);
  // The plot in the recorder's coordinates (the control drawer moves the view's by its
  // origin).
  const ZPoint at = drawer.GetOrigin();
  const ZRect plot(view.PlotRect.left + at.x, view.PlotRect.top + at.y, view.PlotRect.right + at.x,
                   view.PlotRect.bottom + at.y);
  recorder.plot = plot;
  view.Paint(drawer);
  const auto tickY = [&](int32_t db) { return plot.bottom - (db + 60) / 60.0 * (plot.bottom - plot.top); };
  std::map<int32_t, int32_t> lines;
  std::vector<int32_t> drawn;
  for (const ZRecordingDrawer::Call& c : recorder.calls) {
    const bool across = c.dest.top == c.dest.bottom && c.dest.left <= plot.left + 1 && c.dest.right >= plot.right - 1;
    if ((c.op == "FillRectangle" || c.op == "Line") && across) {
      int32_t tick = 1;
      for (int32_t db = -60; db <= 0; db += 10)
        if (std::fabs(c.dest.top - tickY(db)) <= 1.0) tick = db;
      if (tick == 1)
        faults.push_back("a line at y " + std::to_string(c.dest.top - plot.top) + " of the plot's " +
                         std::to_string(plot.bottom - plot.top) + ", on no tick");
      else
        ++lines[tick];
    }
    if (c.op == "Text" && c.dest.left > plot.right) {
      const int32_t db = std::atoi(c.text.c_str());
      drawn.push_back(db);
      const bool centred = std::fabs((c.dest.top + c.dest.bottom) / 2.0 - tickY(db)) <= 1.0;
      const bool flush = (db == 0 && std::abs(c.dest.top - plot.top) <= 1) ||
                         (db == -60 && std::abs(c.dest.bottom - plot.bottom) <= 1);
      if (!centred && !flush)
        faults.push_back("the label \"" + c.text + "\" from y " + std::to_string(c.dest.top - plot.top) + " to " +
                         std::to_string(c.dest.bottom - plot.top) + ", off its tick");
    }
  }
  for (int32_t db = -60; db <= 0; db += 10) {
    const int32_t expected = db == 0 ? 0 : 1;
    if (lines[db] != expected)
      faults.push_back(std::to_string(lines[db]) + " lines at " + std::to_string(db) + " dB, not " +
                       std::to_string(expected));
  }
  std::sort(drawn.begin(), drawn.end());
  std::vector<int32_t> wanted = labels;
  std::sort(wanted.begin(), wanted.end());
  if (drawn != wanted) {
    std::string text = "the labels";
    for (int32_t db : drawn) text += " " + std::to_string(db);
    faults.push_back(text + " dB");
  }
  return faults;
}

// The level labels each size keeps: a label's box (its face's line height) with the
// placement's gap of 4 pixels is taller than the 10 dB step at 100 % (13 + 4 over 12.2
// pixels) and at 200 % (24 + 4 over 24.5), so every other label stands; at 50 % the ends
// and the middle.
const std::map<int32_t, std::vector<int32_t>> kLevelLabels = {
    {580, {-60, -30, 0}}, {1160, {-60, -40, -20, 0}}, {2320, {-60, -40, -20, 0}}};

// The analyzers' level grid and labels stand at the analyzer's 10 dB ticks (LevelAxisFaults)
// on the lower display of each panel, which draws the panel's axes, at 50, 100 and 200 %.
TEST_F(CustomPluginEditorBuildTest, TheLevelGridAndLabelsStandAtTheAnalyzersTenDecibelTicks) {
  std::vector<ZEditorAnalyzerView*> views;
  for (int32_t i = 0; i < editor->placements.Count(); ++i)
    if (auto* view = dynamic_cast<ZEditorAnalyzerView*>(editor->placements[i].control)) views.push_back(view);
  ASSERT_EQ(views.size(), 4u);
  for (const auto& [width, labels] : kLevelLabels) {
    SCOPED_TRACE(width);
    ResizeEditor(editor, painter, width);
    for (ZEditorAnalyzerView* v : {views[0], views[2]}) {
      SCOPED_TRACE(v->GetSource());
      ASSERT_NE(v->GetAttached(), nullptr);
      ASSERT_EQ(v->GetAttached()->ResolutiondB, -60);
      for (const std::string& f : LevelAxisFaults(*v, editor->size, labels)) ADD_FAILURE() << f;
    }
  }
}

// The check above fails when one tick's grid line or label is left out, at each size.
TEST_F(CustomPluginEditorBuildTest, TheLevelAxisCheckFindsATicksLineOrLabelLeftOut) {
  std::vector<ZEditorAnalyzerView*> views;
  for (int32_t i = 0; i < editor->placements.Count(); ++i)
    if (auto* view = dynamic_cast<ZEditorAnalyzerView*>(editor->placements[i].control)) views.push_back(view);
  ASSERT_EQ(views.size(), 4u);
  ZEditorAnalyzerView& view = *views[0];
  struct Case {
    const char* what;
    std::function<bool(const ZRecordingDrawer::Call&, const ZRect&)> leaveOut;
  };
  const Case cases[] = {
      {"the -30 dB line",
       [](const ZRecordingDrawer::Call& c, const ZRect& plot) {
         const double y = plot.bottom - 0.5 * (plot.bottom - plot.top);
         return c.op == "FillRectangle" && c.dest.top == c.dest.bottom && c.dest.left <= plot.left + 1 &&
                c.dest.right >= plot.right - 1 && std::fabs(c.dest.top - y) <= 1.0;
       }},
      {"the frame's bottom line",
       [](const ZRecordingDrawer::Call& c, const ZRect& plot) { return c.op == "Line" && c.dest.top == plot.bottom; }},
      {"the 0 dB label", [](const ZRecordingDrawer::Call& c, const ZRect&) { return c.op == "Text" && c.text == "0 dB"; }},
      {"the -60 dB label",
       [](const ZRecordingDrawer::Call& c, const ZRect&) { return c.op == "Text" && c.text == "-60 dB"; }},
  };
  for (const auto& [width, labels] : kLevelLabels) {
    ResizeEditor(editor, painter, width);
    ASSERT_TRUE(LevelAxisFaults(view, editor->size, labels).empty()) << width;
    for (const Case& c : cases) EXPECT_FALSE(LevelAxisFaults(view, editor->size, labels, c.leaveOut).empty()) << width << ": " << c.what;
  }
  // A label inside the axis.
  for (const auto& [width, labels] : kLevelLabels) {
    ResizeEditor(editor, painter, width);
    const std::string inside = std::to_string(labels[1]) + " dB";
    EXPECT_FALSE(LevelAxisFaults(view, editor->size, labels, [&](const ZRecordingDrawer::Call& c, const ZRect&) {
                   return c.op == "Text" && c.text == inside;
                 }).empty())
        << width << ": " << inside;
  }
}

// The editor's widths: 50, 75, 100, 150 and 200 % and one a border drag gives.
constexpr int32_t kEditorWidths[] = {580, 870, 1160, 1740, 2320, 1333};

// A value text is drawn whole: over every control that shows one, at every step of a
// stepped value and 1,001 positions of a continuous one, at 50, 75, 100, 150 and 200 % and
// at a width a border drag gives, the drawn text lays out in one line per line of the text
// with every glyph inside its rectangle ("-24.00" at the Gain's minimum is wider than its
// rectangle at the template's size, whose wrapping put the last "0" on a second line), in
// the largest whole-pixel size that does.
TEST_F(CustomPluginEditorBuildTest, EveryValueTextIsDrawnWholeInsideItsRectangleAtEverySize) {
  std::vector<ZImageButton*> texts;
  for (int32_t i = 0; i < editor->placements.Count(); ++i)
    if (auto* t = dynamic_cast<ZImageButton*>(editor->placements[i].control)) texts.push_back(t);
  ASSERT_EQ(texts.size(), 22u);
  int32_t fitted = 0;
  for (int32_t width : kEditorWidths) {
    SCOPED_TRACE(width);
    ResizeEditor(editor, painter, width);
    for (ZImageButton* t : texts) {
      ASSERT_NE(t->value, nullptr);
      const int32_t items = t->value->GetItemCount();
      const int32_t positions = items > 1 ? items : 1001;
      ZBitmap picture(std::max(1, t->GetWidth()), std::max(1, t->GetHeight()));
      ZLargerSizes larger;
      for (int32_t k = 0; k < positions; ++k) {
        t->value->SetNormalized(double(k) / (positions - 1));
        ZRecordingDrawer recorder(&picture);
        ZControlDrawer drawer(&recorder, t);
        t->PaintBackground(drawer);
        const std::vector<ZRecordingDrawer::Call> calls = recorder.Of("Text");
        ASSERT_EQ(calls.size(), 1u) << Utf8Of(t->id);
        const ZString text = t->fontTemplate.TransformText(t->boundParameter->GetText());
        fitted += ZExpectWholeInTheLargestSize(calls[0], t->fontTemplate, text, larger, Utf8Of(t->id));
        if (HasFailure()) return;
      }
    }
  }
  // Some texts needed the smaller size.
  EXPECT_GT(fitted, 0);
}

// The Length menus' choices are fitted as value texts are: every choice of both menus at
// every size is drawn whole in the largest whole-pixel size that fits (at 50 % the ink of
// the "2" ending the right-aligned "Straight 1/2" reached a pixel past the menu's right
// edge at the template's size, and was cut there).
TEST_F(CustomPluginEditorBuildTest, EveryLengthChoiceIsDrawnWholeInsideItsRectangleAtEverySize) {
  std::vector<ZTemplateMenu*> menus;
  for (int32_t i = 0; i < editor->placements.Count(); ++i)
    if (auto* m = dynamic_cast<ZTemplateMenu*>(editor->placements[i].control)) menus.push_back(m);
  ASSERT_EQ(menus.size(), 2u);
  int32_t fitted = 0;
  for (int32_t width : kEditorWidths) {
    SCOPED_TRACE(width);
    ResizeEditor(editor, painter, width);
    for (ZTemplateMenu* m : menus) {
      ASSERT_NE(m->value, nullptr);
      m->SetVisible(true);
      const int32_t items = m->value->GetItemCount();
      ASSERT_GT(items, 1) << Utf8Of(m->id);
      ZBitmap picture(std::max(1, m->GetWidth()), std::max(1, m->GetHeight()));
      // With SORVELIN_SCREENSHOTS, every choice of the first menu, one under the other.
      ZBitmap strip(picture.Width, picture.Height * items);
      ZLargerSizes larger;
      for (int32_t k = 0; k < items; ++k) {
        m->value->SetItem(k);
        picture.Fill(ZColor::FromString(ZString("0C1B24FF")));
        ZRecordingDrawer recorder(&picture);
        ZControlDrawer drawer(&recorder, m);
        m->PaintBackground(drawer);
        const std::vector<ZRecordingDrawer::Call> calls = recorder.Of("Text");
        ASSERT_EQ(calls.size(), 1u) << Utf8Of(m->id) << " " << k;
        const ZString text = m->fontTemplate.TransformText(m->value->GetDisplayText());
        fitted += ZExpectWholeInTheLargestSize(calls[0], m->fontTemplate, text, larger, Utf8Of(m->id) + " " + std::to_string(k));
        if (HasFailure()) return;
        for (int32_t y = 0; y < picture.Height; ++y)
          for (int32_t x = 0; x < picture.Width; ++x) *strip.PixelAt(x, k * picture.Height + y) = *picture.PixelAt(x, y);
      }
      if (const char* folder = std::getenv("SORVELIN_SCREENSHOTS"); folder && m == menus[0])
        strip.SavePNG(ZString((std::string(folder) + "/product_length_" + std::to_string(width) + ".png").c_str()));
    }
  }
  EXPECT_GT(fitted, 0);
}

// The two displays of a panel share one grid, in the analyzer settings' grid colour
// (696274 at alpha 0xAA, the minor lines at half that): across the middle of the plot
// every grid pixel is that colour laid once over the display's background.
TEST_F(CustomPluginEditorBuildTest, ThePanelsGridIsTheSettingsGridColourDrawnOnce) {
  std::vector<ZEditorAnalyzerView*> views;
  for (int32_t i = 0; i < editor->placements.Count(); ++i)
    if (auto* view = dynamic_cast<ZEditorAnalyzerView*>(editor->placements[i].control)) views.push_back(view);
  ASSERT_EQ(views.size(), 4u);
  std::vector<ZControl*> others;
  for (int32_t i = 0; i < editor->placements.Count(); ++i)
    if (!dynamic_cast<ZEditorAnalyzerView*>(editor->placements[i].control)) others.push_back(editor->placements[i].control);
  for (ZControl* c : others) c->SetFlag(kFlagVisible, false);
  const ZBitmap shown = Render();
  const ZBitmap background = RenderBackground();
  const ZColor grid = ZColor::FromString(ZString("696274AA"));
  auto blend = [](uint32_t under, ZColor over, uint32_t alpha) {
    auto channel = [&](int shift, uint8_t top) {
      const int32_t d = int32_t((under >> shift) & 0xFF);
      return d + (int32_t(top) - d) * int32_t(alpha) / 255;
    };
    return std::array<int32_t, 3>{channel(16, over.red), channel(8, over.green), channel(0, over.blue)};
  };
  for (ZEditorAnalyzerView* v : {views[0], views[2]}) {
    const int32_t y = v->windowPos.y + (v->PlotRect.top + v->PlotRect.bottom) / 2 + 1;
    int32_t lines = 0;
    for (int32_t x = v->windowPos.x + v->PlotRect.left + 1; x < v->windowPos.x + v->PlotRect.right; ++x) {
      const uint32_t under = *background.PixelAt(x, y), got = *shown.PixelAt(x, y);
      if (got == under) continue;
      ++lines;
      bool once = false;
      for (uint32_t alpha : {uint32_t(grid.alpha), ((uint32_t(grid.alpha) << 7) + 128u) >> 8}) {
        const auto want = blend(under, grid, alpha);
        once |= std::abs(want[0] - int32_t((got >> 16) & 0xFF)) <= 2 && std::abs(want[1] - int32_t((got >> 8) & 0xFF)) <= 2 &&
                std::abs(want[2] - int32_t(got & 0xFF)) <= 2;
      }
      EXPECT_TRUE(once) << "source " << v->GetSource() << " x " << x << ": " << std::hex << got << " over " << under;
    }
    EXPECT_GT(lines, 10) << "source " << v->GetSource();
  }
}

// The main menu's rows are one-line rows: each text sits in the middle of its row beside
// its icon (no empty description line under it).
TEST_F(CustomPluginEditorBuildTest, TheMainMenusTextsSitInTheMiddleOfTheirRows) {
  struct Painted : ZEditorMainMenu {
    using ZEditorMainMenu::ZEditorMainMenu;
    int32_t RunMenu(ZMenu& menu) override {
      menu.ComputeMinimalSize();
      menu.size = menu.minSize;
      auto* menuPainter = new ZBitmapPaintService(menu.GetWidth(), menu.GetHeight());
      delete menu.paintDispatcher;
      menu.paintDispatcher = menuPainter;
      menu.SetFlag(kFlagVisible, true);
      menu.UpdateWindowLayout();
      menu.SetFlag(kFlagFullRepaint, true);
      menu.PaintTree();
      if (const char* folder = std::getenv("SORVELIN_SCREENSHOTS"))
        menuPainter->bitmap.SavePNG(ZString((std::string(folder) + "/product_main_menu.png").c_str()));
      for (int32_t i = 0; i < menu.RowCount(); ++i) rows.push_back(menu.GetItemRect(i));
      shot = menuPainter->bitmap;
      return -1;
    }
    std::vector<ZRect> rows;
    ZBitmap shot;
  } menu(*editor);
  menu.Show();
  ASSERT_EQ(menu.rows.size(), menu.Rows().size());
  int32_t checked = 0;
  for (size_t i = 0; i < menu.rows.size(); ++i) {
    if (menu.Rows()[i].IsSeparator()) continue;
    const ZRect& row = menu.rows[i];
    // The text column: right of the icon cell, whose fill ends where the row's own
    // colour starts across its middle.
    const int32_t middle = (row.top + row.bottom) / 2;
    const uint32_t ground = *menu.shot.PixelAt(row.right - 2, middle);
    int32_t text = row.left + 1;
    while (text < row.right && *menu.shot.PixelAt(text, middle) == ground) ++text;
    while (text < row.right && *menu.shot.PixelAt(text, middle) != ground) ++text;
    int32_t top = -1, bottom = -1;
    for (int32_t y = row.top; y <= row.bottom; ++y)
      for (int32_t x = text; x < row.right - 2; ++x)
        if (*menu.shot.PixelAt(x, y) != ground) {
          if (top < 0) top = y;
          bottom = y;
        }
    ASSERT_GE(top, 0) << Utf8Of(menu.Rows()[i].title);
    EXPECT_NEAR((top + bottom) / 2.0, (row.top + row.bottom) / 2.0, 2.0) << Utf8Of(menu.Rows()[i].title);
    ++checked;
  }
  EXPECT_EQ(checked, 17);
}

// Audio through the product reaches the four analyzer displays: sources 1 and 2 (the
// plug-in's input and output) and 3 and 4 (the outputs of Delay A and Delay B, whose
// first echo comes half a second after the sine starts; the crossover gives Delay A the
// low band and Delay B the high band). Oversampled, the displays still
// see the signal at the plug-in's rate.
class CustomPluginDisplaysTest : public CustomPluginEditorBuildTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(CustomPluginDisplaysTest, AudioThroughTheProductShowsItsSpectrumInEveryAnalyzerDisplay) {
  host.SetSampleRate(48000.0);
  host.SetBlockSize(512);
  host.SetChannelCounts(2, 2);
  plugin->optionSleepOnSilence.store(false);
  const int32_t factor = GetParam();
  if (factor > 1) {
    plugin->SetOversamplingFactor(factor);
    plugin->Setup();
  }
  ASSERT_EQ(plugin->GetOversamplingFactor(), factor);
  editor->OnDisplayTick(ZTimerTick{});
  // The first paint registers the displays with their analyzers.
  Render();
  std::vector<ZEditorAnalyzerView*> views;
  for (int32_t i = 0; i < editor->placements.Count(); ++i)
    if (auto* view = dynamic_cast<ZEditorAnalyzerView*>(editor->placements[i].control)) views.push_back(view);
  ASSERT_EQ(views.size(), 4u);
  // Nothing has reached them: a flat curve at the analyzer's floor.
  for (ZEditorAnalyzerView* view : views) {
    const std::vector<float>& curve = view->GetCurve();
    if (!curve.empty()) {
      EXPECT_LT(*std::max_element(curve.begin(), curve.end()), -150.0f) << view->GetSource();
    }
  }

  // Every display's tap feeds one series: frames reach each analyzer's first trace only.
  struct FrameCounter : ZSpectrumTraceListener {
    void TraceUpdated(ZSpectrumTrace&) override { ++frames; }
    int frames = 0;
  };
  FrameCounter counters[4][2];
  ZPluginDefinition* definition = plugin->GetPluginDefinition();
  for (int32_t s = 0; s < 4; ++s)
    for (int32_t t = 0; t < 2; ++t) definition->analyzers[s]->Traces[t].AddListener(&counters[s][t]);

  // 1031.25 Hz is bin 88 of a 4096-point frame at 48 kHz.
  constexpr double kHz = 1031.25;
  std::vector<float> left(512), right(512), outL(512), outR(512);
  int64_t t = 0;
  for (int32_t block = 0; block < 2 * 94; ++block) {  // 2 s
    for (int32_t i = 0; i < 512; ++i, ++t)
      left[size_t(i)] = right[size_t(i)] = float(0.5 * std::sin(2.0 * M_PI * kHz * double(t) / 48000.0));
    float* ins[2] = {left.data(), right.data()};
    float* outs[2] = {outL.data(), outR.data()};
    host.ProcessAudio(ins, outs, 512);
  }
  Render();
  for (ZEditorAnalyzerView* view : views) {
    const std::vector<float>& curve = view->GetCurve();
    ASSERT_FALSE(curve.empty()) << "source " << view->GetSource();
    const auto top = std::max_element(curve.begin(), curve.end());
    const double column = ZEditorAnalyzerView::XToPixel(std::log10(kHz), int32_t(curve.size()));
    EXPECT_NEAR(double(top - curve.begin()), column, 2.0) << "source " << view->GetSource();
    // Delay A gets the band below the crossover (632 Hz): the tone reaches it 18 dB down.
    EXPECT_GT(*top, -40.0f) << "source " << view->GetSource();
  }
  for (int32_t s = 0; s < 4; ++s) {
    EXPECT_GT(counters[s][0].frames, 0) << "source " << s + 1;
    EXPECT_EQ(counters[s][1].frames, 0) << "source " << s + 1;
    for (int32_t t = 0; t < 2; ++t) definition->analyzers[s]->Traces[t].RemoveListener(&counters[s][t]);
  }
}

INSTANTIATE_TEST_SUITE_P(Oversampling, CustomPluginDisplaysTest, ::testing::Values(1, 2));

// ---- The editor in a real window --------------------------------------------------------

// The X11 device with its copies to the screen counted, not sent.
class CopyCounter : public ZX11GraphicsDevice {
public:
  bool BitBlt(void*, int32_t, int32_t, int32_t width, int32_t height, void*, int32_t, int32_t, uint32_t) override {
    ++copies;
    area += int64_t(width) * height;
    return true;
  }
  int32_t copies = 0;
  int64_t area = 0;
};

// The window's paints counted, those of knobs that show no meter apart.
class CountingPaints : public ZWindowPaintService {
public:
  void PaintControl(ZControl* control, const ZRect& r) override {
    ++paints;
    if (dynamic_cast<ZTemplateKnob*>(control) && std::find(meters.begin(), meters.end(), control) == meters.end()) {
      ++knobs;
      knobNames.push_back(Utf8Of(control->id));
    }
    ZWindowPaintService::PaintControl(control, r);
  }
  int32_t paints = 0, knobs = 0;
  std::vector<std::string> knobNames;
  std::vector<ZControl*> meters;  // the Meter-mode multiparameters' controls
};

class CustomPluginEditorWindowTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    if (ZDisplayRequiredButMissing()) return;
    roots.InstallRobotoFonts({"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Light.ttf", "Roboto-Medium.ttf"});
    InitGUI();
    ASSERT_TRUE(client.Open());
    ZProductModule::Install();
    plugin = static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
    host.AttachPlugin(plugin, ZString("Sorvelin"), nullptr);
    host.SetSampleRate(48000.0);
    host.SetBlockSize(512);
    host.SetChannelCounts(2, 2);
    plugin->optionSleepOnSilence.store(false);
    plugin->SetWindowsModule(module.get());
  }
  void TearDown() override {
    if (plugin) {
      plugin->SetEditorOpen(false);
      plugin->DestroyPluginWindow();
    }
    ZGUITest::TearDown();
  }
  // One GUI tick as a host drives it: the plug-in's update, then the timer on the test
  // clock and the messages it leaves (the paint among them).
  void Tick() {
    plugin->ProcessUpdateIfEditor();
    clock->Advance(Gui()->TickPeriod());
    Service()->ProcessPendingMessages();
    ZX11Display::Sync();
    Service()->ProcessPendingMessages();
  }
  void Audio(int32_t blocks) {
    std::vector<float> left(512), right(512), outL(512), outR(512);
    for (int32_t block = 0; block < blocks; ++block, ++played) {
      for (int32_t i = 0; i < 512; ++i)
        left[size_t(i)] = right[size_t(i)] = float(0.5 * std::sin(0.1 * double(played * 512 + i)));
      float* ins[2] = {left.data(), right.data()};
      float* outs[2] = {outL.data(), outR.data()};
      host.ProcessAudio(ins, outs, 512);
    }
  }
  ZX11TestClient client;
  ZRecordingHost host;
  CustomPlugin* plugin = nullptr;
  int64_t played = 0;
};

// Open in a host's window: at rest (no audio, nothing changing) 50 ticks paint nothing
// and copy nothing to the screen; with audio the meters and displays repaint, each in its
// own rectangle, and no knob is painted again.
TEST_F(CustomPluginEditorWindowTest, AtRestNothingIsPaintedOrShownAndAudioRepaintsNoKnob) {
  Z_REQUIRE_DISPLAY();
  const uint64_t parent = client.CreateWindow(1160, 800, true);
  ASSERT_TRUE(plugin->CreateEditor());
  ZPluginEditorWindow* w = plugin->GetEditorWindow();
  auto* painter = new CountingPaints;
  delete w->paintDispatcher;
  w->paintDispatcher = painter;
  for (int32_t m = 0; m < plugin->GetMultiParameterObjectCount(); ++m) {
    ZMultiParameter& multi = *plugin->GetMultiParameter(m);
    if (multi.Mode.load() == ZMultiParameter::kMeter)
      for (ZControl* c : multi.EditorControls) painter->meters.push_back(c);
  }
  ASSERT_FALSE(painter->meters.empty());
  plugin->RealizeEditorWindow(false);
  w->SetParentWindow(parent, 0);
  plugin->SetEditorOpen(true);
  ASSERT_TRUE(PumpUntil([&] { return painter->paints > 0; }));
  // Whatever the opening left (first frames, layout) settles.
  for (int32_t t = 0; t < 10; ++t) Tick();
  client.SaveScreenshot(parent, "product_editor_window");

  CopyCounter copies;
  ZGraphicsDevice* previous = ZGraphicsDevice::Install(&copies);
  struct Restore {
    ZGraphicsDevice* device;
    ~Restore() { ZGraphicsDevice::Install(device); }
  } restore{previous};
  painter->paints = painter->knobs = 0;
  for (int32_t t = 0; t < 50; ++t) Tick();
  EXPECT_EQ(painter->paints, 0) << "the editor at rest painted";
  EXPECT_EQ(copies.copies, 0) << "the editor at rest copied to the screen";

  // With audio: something repaints, within the meters' and displays' rectangles.
  painter->paints = painter->knobs = 0;
  painter->knobNames.clear();
  for (int32_t t = 0; t < 20; ++t) {
    Audio(2);
    Tick();
  }
  EXPECT_GT(painter->paints, 0) << "audio reached no meter or display";
  EXPECT_GT(copies.copies, 0);
  std::string knobs;
  for (const std::string& name : painter->knobNames)
    if (knobs.find(name) == std::string::npos) knobs += name + " ";
  EXPECT_EQ(painter->knobs, 0) << knobs;
  // Far less than the whole window on each tick.
  EXPECT_LT(copies.area, int64_t(20) * w->GetWidth() * w->GetHeight() / 2);
}

} // namespace

