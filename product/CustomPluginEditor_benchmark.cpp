// A full repaint of the product editor (1160 x 800, every control of the definition)
// against its floor: the background scaled with its bottom fill plus one direct picture
// call per control with the same pictures. A second pair: one knob's value change, its
// repaint (the dirty area is counted) against painting that knob alone.
#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZWindowPaintService.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/fonts/testing/ZFontTesting.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/pictures/ZImageSet.h"
#include "library/gui/templates/ZImageButton.h"
#include "library/gui/templates/ZImageControl.h"
#include "library/gui/templates/ZTemplateKnob.h"
#include "library/gui/templates/ZTemplateSlider.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/editor/ZCustomEditorWindow.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"
#include "product/ZProductModule.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Paints into one bitmap of the editor's size.
class BitmapPainter : public ZWindowPaintService {
public:
  BitmapPainter() : drawer(&bitmap) { bitmap.SetSize(1160, 800); }
  void PaintControl(ZControl* control, const ZRect& r) override { PaintControlWith(control, r, &drawer); }
  ZBitmap bitmap;
  ZDrawerToZBitmap drawer;
};

struct Editor {
  ZFontTestRoots fonts{{"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Light.ttf", "Roboto-Medium.ttf"}};
  ZRecordingHost host;
  ZControl root{nullptr, ZString()};
  CustomPlugin* plugin = nullptr;
  ZCustomEditorWindow* editor = nullptr;
  BitmapPainter* painter = nullptr;
  Editor() {
    root.SetFlag(kFlagRootPlaceholder, true);
    ZProductModule::Install();
    plugin = static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
    host.AttachPlugin(plugin, ZString("Sorvelin"), nullptr);
    editor = static_cast<ZCustomEditorWindow*>(plugin->CreateEditorWindow(&root, ZString("Editor")));
    painter = new BitmapPainter;
    editor->paintDispatcher = painter;
    editor->UpdateWindowLayout();
    editor->SetFlag(kFlagFullRepaint, true);
    editor->PaintTree();  // pictures decoded, faces loaded
  }
  ~Editor() { delete editor; }
};

void BM_EditorFullRepaint(benchmark::State& state) {
  Editor e;
  for (auto _ : state) {
    e.editor->PaintTree();
    benchmark::DoNotOptimize(e.painter->bitmap.Pixels);
  }
  state.SetItemsProcessed(state.iterations() * e.editor->placements.Count());
}
BENCHMARK(BM_EditorFullRepaint)->Unit(benchmark::kMicrosecond);

// One direct drawer call per control with its own picture and the control's operation:
// a rotated knob turns its picture, an arc knob sweeps its arc, a strip knob or switch
// copies a frame, sliders, images and value texts stretch their picture; the rest fill.
struct DirectCall {
  enum Kind { kFill, kStretch, kRotate, kArc } kind = kFill;
  ZRect rect;
  ZBitmap* picture = nullptr;
  int32_t sourceHeight = 0;
  double angle1 = 0.0, angle2 = 0.0;  // as the knob turns or sweeps for its value
};

DirectCall CallFor(ZControl* c) {
  DirectCall call;
  call.rect = ZRect(c->windowPos.x, c->windowPos.y, c->windowPos.x + c->size.x - 1, c->windowPos.y + c->size.y - 1);
  const auto take = [&](ZImageSet& set, DirectCall::Kind kind) {
    if (set.Count() == 0) return false;
    call.picture = set.GetBitmap(c->size.x, true);
    call.kind = call.picture ? kind : DirectCall::kFill;
    return call.picture != nullptr;
  };
  if (auto* k = dynamic_cast<ZTemplateKnob*>(c)) {
    const double p = k->GetPosition(), o = k->value ? k->value->GetOriginNormalized() : 0.0;
    const double span = 2 * M_PI - 2 * k->baseAngle;
    call.angle1 = (2 * k->baseAngle - 2 * M_PI) * p;
    if (take(k->rotated, DirectCall::kRotate)) return call;
    call.angle1 = k->baseAngle + span * o;
    call.angle2 = k->baseAngle + span * p;
    if (take(k->arc, DirectCall::kArc)) return call;
    if (take(k->frames, DirectCall::kStretch))
      call.sourceHeight = std::max(1, call.picture->Height / std::max(1, k->frameCount));
    else take(k->highlight, DirectCall::kStretch);
  } else if (auto* s = dynamic_cast<ZTemplateSlider*>(c)) {
    take(s->handle, DirectCall::kStretch);
  } else if (auto* i = dynamic_cast<ZImageControl*>(c)) {
    take(i->pictures, DirectCall::kStretch);
  } else if (auto* b = dynamic_cast<ZImageButton*>(c)) {
    take(b->pictures, DirectCall::kStretch);
  }
  if (call.picture && call.sourceHeight == 0) call.sourceHeight = call.picture->Height;
  return call;
}

void BM_EditorFullRepaintReference(benchmark::State& state) {
  Editor e;
  ZBitmap target(1160, 800);
  ZDrawerToZBitmap d(&target);
  ZBitmap* background = e.editor->background->GetBitmap(1160, true);
  std::vector<DirectCall> calls;
  for (int32_t i = 0; i < e.editor->placements.Count(); ++i) calls.push_back(CallFor(e.editor->placements[i].control));
  for (auto _ : state) {
    ZCustomEditorWindow::StretchBltWithBottomFill(d, ZRect(0, 0, 1159, 799), background, 0, 0, 255, 12);
    for (const DirectCall& c : calls) {
      const ZRect& r = c.rect;
      switch (c.kind) {
      case DirectCall::kRotate:
        d.RotatedBlt(r.left, r.top, r.right, r.bottom, c.picture, 0, 0, c.picture->Width - 1, c.picture->Height - 1,
                     float(c.angle1), 255, 1);
        break;
      case DirectCall::kArc:
        d.StretchBltArc(r.left, r.top, r.right, r.bottom, c.picture, 0, 0, c.picture->Width - 1,
                        c.picture->Height - 1, c.angle1, c.angle2, 255, 1);
        break;
      case DirectCall::kStretch:
        d.StretchBlt(r.left, r.top, r.right, r.bottom, c.picture, 0, 0, c.picture->Width - 1, c.sourceHeight - 1,
                     255, 1);
        break;
      case DirectCall::kFill:
        d.FillRectangle(r.left, r.top, r.right, r.bottom, ZColor(0xee, 0x9b, 0x54, 0x20), 1);
        break;
      }
    }
    benchmark::DoNotOptimize(target.Pixels);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(calls.size()));
}
BENCHMARK(BM_EditorFullRepaintReference)->Unit(benchmark::kMicrosecond);

// One value change of the "Feed" knob (multiparameter 20) as a host makes it: the change
// reaches the knob, which asks for its own rectangle only ("dirty_pixels" against
// "knob_pixels"), and that area is painted.
void BM_KnobValueChangeRepaint(benchmark::State& state) {
  Editor e;
  e.editor->SetFlag(kFlagNativeWindow, true);
  e.editor->SetFlag(kFlagFullRepaint, false);
  ZMultiParameter* feed = e.plugin->GetMultiParameter(19);
  ZControl* knob = feed->EditorControls[0];
  int64_t dirty = 0;
  int k = 0;
  for (auto _ : state) {
    e.editor->nativeDirty = ZRect();
    e.editor->nativeDirtyFlag = 0;
    feed->Value.SetValueNormalized((++k & 1) ? 0.75 : 0.25);
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    const ZRect& r = e.editor->nativeDirty;
    dirty = e.editor->nativeDirtyFlag ? int64_t(r.right - r.left) * (r.bottom - r.top) : 0;
    e.editor->PrepareDirtyAreas(nullptr);
    e.editor->PaintTree();
  }
  state.counters["dirty_pixels"] = double(dirty);
  state.counters["knob_pixels"] = double(int64_t(knob->size.x) * knob->size.y);
}
BENCHMARK(BM_KnobValueChangeRepaint)->Unit(benchmark::kMicrosecond);

// The knob alone painted over its part of the background.
void BM_KnobValueChangeRepaintReference(benchmark::State& state) {
  Editor e;
  ZMultiParameter* feed = e.plugin->GetMultiParameter(19);
  ZControl* knob = feed->EditorControls[0];
  int k = 0;
  const ZRect area(0, 0, knob->size.x - 1, knob->size.y - 1);
  for (auto _ : state) {
    feed->Value.Write((++k & 1) ? 0.75 : 0.25);
    e.painter->PaintControlWith(e.editor, ZRect(knob->windowPos.x, knob->windowPos.y,
                                                knob->windowPos.x + knob->size.x - 1, knob->windowPos.y + knob->size.y - 1),
                                &e.painter->drawer);
    e.painter->PaintControlWith(knob, area, &e.painter->drawer);
  }
}
BENCHMARK(BM_KnobValueChangeRepaintReference)->Unit(benchmark::kMicrosecond);

} // namespace
