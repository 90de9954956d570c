// ZControlTestStyle.h
//
// Test support of the controls: a fixed style with Roboto fonts (13 px regular and bold),
// a dark theme (window grey 0x303030, text white, shapes light blue), chosen metrics and
// flat backgrounds by control type; a paint service that renders a window into a bitmap;
// and a fixture that starts the GUI headless with the style and a 300 x 200 test window.
//
//   class MyTest : public ZControlPaintTest {};
//   TEST_F(MyTest, Paints) {
//     auto* b = new ZButton(window.get(), "B", ZContentRef(ZString("Ok"), 24));
//     Layout();
//     ZBitmap& shot = Render();
//   }
//
// Set SORVELIN_SCREENSHOTS to a folder to keep every Render as a PNG there.
#pragma once

#include "library/gui/controls/ZBitmapPaintService.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZValueControlBase.h"
#include "library/io/ui/ZValueBase.h"
#include "library/gui/controls/ZWindowPaintService.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/styles/ZNeutralStyle.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/io/stream/ZFileStream.h"

#include <cstdlib>
#include <memory>
#include <string>

class ZControlTestStyle : public ZNeutralStyle {
public:
  ZControlTestStyle() {
    ZFont::InitializeLibrary();
    Load(fonts_[0], "Roboto-Regular.ttf", false);
    Load(fonts_[1], "Roboto-Bold.ttf", true);
  }
  ~ZControlTestStyle() override {
    for (ZFont& f : fonts_) f.Clear();
    ZFont::FinalizeLibrary();
  }
  static ZStyle* Make() { return new ZControlTestStyle; }

  ZStyle* Clone() override { return new ZControlTestStyle; }
  void LoadStyle(ZWindowsModule*) override {}
  ZFont* GetFont(int32_t index, ZControl*, uint8_t) override { return &fonts_[index == 1 ? 1 : 0]; }
  ZColor& GetColor(ZColor& c, int32_t index, ZControl*, uint8_t state) override {
    c = index == 1 ? ZColor(0x60, 0xA0, 0xFF) : index == 2 ? ZColor(0x30, 0x30, 0x30) : ZColor(0xFF, 0xFF, 0xFF);
    // Disabled: half strength.
    if (!(state & 1)) c.alpha = 128;
    return c;
  }
  using ZStyle::GetColor;
  // Value bars and accents: an orange that no other colour of the style uses.
  ZColor& ColorizeValue(ZColor& out, ZControl*) override { return out = ZColor(0xFF, 0x80, 0x20); }
  int32_t GetMetric(int32_t index) const override { return index >= 0 && index < 64 ? metrics[index] : 0; }
  bool PaintControl(ZControl* control, ZDrawer& drawer) override {
    int32_t w = control->GetWidth(), h = control->GetHeight();
    switch (control->controlType) {
    case 2:
    case 23: drawer.FillRectangle(0, 0, w - 1, h - 1, ZColor(0x30, 0x30, 0x30), 1); break;
    case 8: {
      uint8_t state = drawer.GetState();
      ZColor face = (state & 0x08) ? ZColor(0x60, 0xA0, 0xFF) : ZColor(0x50, 0x50, 0x58);
      drawer.FillRoundRectangle(0, 0, w - 1, h - 1, 4, face, 1);
      break;
    }
    case 4: drawer.FillRectangle(0, 0, w - 1, h - 1, ZColor(0x24, 0x24, 0x24), 1); break;
    case 13:
    case 14: {
      // A knob stand-in: a round face as high as the control with a level filled to the
      // value's position, so a screenshot shows each position as its own frame.
      drawer.FillRoundRectangle(0, 0, h - 1, h - 1, h / 2, ZColor(0x50, 0x50, 0x58), 1);
      auto* valued = dynamic_cast<ZValueControlBase*>(control);
      double n = valued && valued->value ? valued->value->GetNormalized() : 0.0;
      int32_t top = h - 1 - int32_t(n * (h - 7));
      drawer.FillRectangle(h / 2 - 2, top - 3, h / 2 + 2, h - 4, ZColor(0xFF, 0x80, 0x20), 1);
      break;
    }
    default: break;
    }
    return true;
  }

  // Trackers: the track runs from 5 pixels inside the left edge to 5 inside the right;
  // the value-text boxes are the tests' choice (none by default).
  double GetTrackerPosition(ZControl* control, int32_t x) override {
    int32_t w = control->GetWidth();
    return w > 10 ? double(x - 5) / double(w - 11) : 0.0;
  }
  ZRect& GetTrackerThumb(ZRect& out, ZControl*) override { return out = trackerTextBox; }
  ZRect& GetVTrackerThumb(ZRect& out, ZControl*) override { return out = vtrackerTextBox; }

  int32_t metrics[64] = {};
  ZRect trackerTextBox;
  ZRect vtrackerTextBox;

private:
  static void Load(ZFont& font, const char* face, bool bold) {
    std::string path = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/" + std::string(face);
    ZFileStream file(ZString(path.c_str()), ZFileStream::kRead);
    font.LoadFromStream(file, bold, false, -13, 0);
  }
  ZFont fonts_[2];
};


// Puts a control at a fixed rectangle of its parent (no automatic size).
template <class C>
C* ZPlaceFixed(C* control, int32_t x, int32_t y, int32_t width, int32_t height) {
  control->SetFlag(kFlagAutomaticSize, false);
  control->pos = ZPoint(x, y);
  control->size = ZPoint(width, height);
  return control;
}

// Counts a control's change events.
struct ZChangeCounter : ZEventReceiver {
  explicit ZChangeCounter(ZControl* control = nullptr) {
    if (control) Watch(control);
  }
  void Watch(ZControl* control) { control->changeEvent.Subscribe(this, &ZChangeCounter::OnChange); }
  void OnChange(const ZControlEventInfo&) { ++changes; }
  int changes = 0;
};

// The GUI headless with the test style, a 300 x 200 window, and rendering.
class ZControlPaintTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    previousFactory_ = ZStyle::SetFactory(styleFactory);
    InitGUI(true);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 300, 200);
    painter = new ZBitmapPaintService(300, 200);
    window->paintDispatcher = painter;
  }
  void TearDown() override {
    window.reset();
    ZGUITest::TearDown();
    ZStyle::SetFactory(previousFactory_);
  }
  ZControlTestStyle* Style() { return static_cast<ZControlTestStyle*>(window->GetStyle()); }
  void Layout() { window->Layout(); }
  // Paints the whole window; with SORVELIN_SCREENSHOTS set, saves it as <name>.png there.
  ZBitmap& Render(const char* name = nullptr) {
    window->SetFlag(kFlagFullRepaint, true);
    window->PaintTree();
    const char* folder = std::getenv("SORVELIN_SCREENSHOTS");
    if (folder && name) painter->bitmap.SavePNG(ZString((std::string(folder) + "/" + name + ".png").c_str()));
    return painter->bitmap;
  }
  // 0x00RRGGBB of a rendered pixel.
  uint32_t Pixel(int32_t x, int32_t y) { return *painter->bitmap.PixelAt(x, y) & 0xFFFFFFu; }
  // A mouse event at a point of the control, delivered through the window as the system
  // delivers it (pressed-button records included).
  void SendMouse(ZControl* c, int32_t kind, int32_t x, int32_t y, uint8_t keys = 0) {
    ZInputEvent e;
    e.kind = kind;
    e.x = c->windowPos.x + x;
    e.y = c->windowPos.y + y;
    e.keyState = keys;
    window->DispatchEvent(e);
  }

  std::unique_ptr<ZTestWindow> window;
  ZBitmapPaintService* painter = nullptr;
  // A fixture may install a derived test style (set before SetUp runs).
  ZStyle::Factory styleFactory = &ZControlTestStyle::Make;

private:
  ZStyle::Factory previousFactory_ = nullptr;
};
