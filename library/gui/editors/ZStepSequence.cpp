/*
 * Runs a tool window for editing a step sequence, working directly on the caller's value array and
 * count and on the generator's shapes and quantization. The constructor clamps the count and
 * quantization, keeps a copy for Cancel, and builds the controls before the graph that shows
 * stepItem. A drawn step arrives through OnItemChange, while bulk edits such as random values,
 * presets or Cancel change the arrays first and then call Refresh, which regenerates the generator
 * and fires its events for each step in use. UpdateScales brings the axes and stepItem's
 * quantization into line with the current settings.
 */
#include "library/gui/editors/ZStepSequence.h"

#include "library/core/math/ZRandom.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZControlEvents.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZToolWindowParents.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZPen.h"
#include "library/gui/graphics/ZPointList.h"
#include "library/gui/layout/ZGridLayout.h"
#include "library/gui/layout/ZOccupyBorderLayout.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZValueBase.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/modulation/ZSignalGenerator.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Both hooks are process-wide and optional: the constructor reads them once, and a null leaves out
// the knobs or the preset bar.
std::atomic<ZStepSequenceValues*> g_values{nullptr};
std::atomic<ZStepSequence::PresetBar> g_presetBar{nullptr};

constexpr int32_t kIconSize = 32;
constexpr int32_t kIconBlend = 13;

ZString Key(const char* stem, int32_t i) {
  ZString key(stem);
  key.Append(ZString::Int(i));
  return key;
}

// A key's text: the "value" attribute of a child element of that name (required there),
// else the attribute; `found` false when neither exists.
ZString KeyText(ZXMLNode& preset, const ZString& key, bool& found) {
  found = true;
  if (ZXMLNode* child = preset.FindSubItem(key)) return child->GetRequiredAttribute("value").ToString();
  if (preset.HasAttribute(key)) return preset.GetCachedAttribute().ToString();
  found = false;
  return ZString();
}

// An optional "-" and decimal digits up to the first other character, saturated.
int32_t LeadingInteger(const ZString& text) {
  const int32_t n = text.Length();
  int32_t i = 0;
  bool negative = false;
  if (i < n && text[i] == u'-') negative = true, ++i;
  int64_t v = 0;
  // The cap at 2^32 keeps the next v * 10 far inside int64_t however many digits follow, and still
  // lies beyond int32_t, so the final clamp saturates. "-12abc" gives -12, and text without a
  // leading digit gives 0.
  for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) v = std::min<int64_t>(v * 10 + (text[i] - u'0'), 1LL << 32);
  v = negative ? -v : v;
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

void ZStepSequenceValues::Install(ZStepSequenceValues* values) { g_values.store(values); }

ZStepSequenceValues* ZStepSequenceValues::Current() { return g_values.load(); }

// The constructor calls the builder before it creates graph, so a builder must not load a preset
// at once: LoadPreset uses graph.
void ZStepSequence::InstallPresetBar(PresetBar builder) { g_presetBar.store(builder); }

ZStepSequence::ZStepSequence(ZControl* parent, const ZString& controlId, const ZString& title, int32_t* stepCount,
                             double* stepValues, ZSignalGenerator* stepGenerator, void* caller)
    : ZControl(ZToolWindowParent(parent), controlId), values(stepValues), count(stepCount), generator(stepGenerator),
      owner(caller) {
  // 1.
  CreateAsWindow(ZToolWindowOwner(parent), title, false, ZPoint(0, 0), ZPoint(1, 1), false);
  SetCaptionType(2);
  // 2.
  *count = std::clamp(*count, 2, kSteps);
  // From here quantization_ points into the generator, so the clamp below and later preset loads
  // write straight to its setting.
  if (generator) quantization_ = &generator->StepQuantization;
  *quantization_ = std::clamp(*quantization_, 1, 100);
  // The factory gets the pointers themselves; the knob handlers later read *count and
  // *quantization_ without asking the knobs. This comes after the clamps, so the value objects are
  // made over limited numbers.
  if (ZStepSequenceValues* kinds = ZStepSequenceValues::Current()) {
    countValue_.reset(kinds->MakeCount(count));
    quantizationValue_.reset(kinds->MakeQuantization(quantization_));
  }
  // 3.
  stepItem.values = values;
  stepItem.count = count;
  stepItem.generator = generator;
  stepItem.owner = owner;
  stepItem.minimum = -1.0;
  stepItem.maximum = 1.0;
  stepItem.defaultValue = 0.0;
  // This is a copy, unlike count, so UpdateScales has to renew it whenever the quantization
  // changes.
  stepItem.quantization = *quantization_;
  stepItem.barColorIndex = 1;
  stepItem.barOpacity = 220;
  stepItem.barFlags = ZStepBarItem::kStepsAlongX | ZStepBarItem::kSolidBars;
  stepItem.colorIndex = 1;
  stepItem.opacity = 1.0f;
  if (generator)
    generator->PanelEvents[ZStepBarItem::kEditorChangeEvent].Subscribe(this, &ZStepSequence::OnGeneratorEditorChange);
  // 4.
  std::copy(values, values + kSteps, savedValues);
  // Saved after the clamp, so Cancel cannot bring back a count outside 2 to kSteps. The copy above
  // takes all kSteps values, so the caller's array must be that long whatever the count.
  savedCount = *count;
  if (generator) std::copy(generator->StepTypes, generator->StepTypes + kSteps, savedShapes);
  stepItem.changeEvent.Subscribe(this, &ZStepSequence::OnItemChange);
  // 7. The button row first: the rest fills what remains above it.
  cancelButton = AddOkCancelButtons(0, nullptr, nullptr, nullptr);
  cancelButton->clickEvent.Subscribe(this, &ZStepSequence::OnCancel);
  // 11. and 5.
  if (generator) {
    auto* top = new ZPanel(this, ZString("RandomRow"), false);
    auto* topRow = new ZGridLayout(top, 3);
    auto* values = new ZButton(top, ZString("RandomValues"), ZContentRef(ZString("Random values"), 24),
                               this, &ZStepSequence::OnRandomValues);
    values->helpText = ZString("<name><img icon=randomize> Random values</name> button generates random sequence of "
                               "values, but keeps the shape of each step.");
    auto* shapes = new ZButton(top, ZString("RandomShapes"), ZContentRef(ZString("Random shapes"), 24),
                               this, &ZStepSequence::OnRandomShapes);
    shapes->helpText = ZString("<name><img icon=randomize> Random shapes</name> button generates random sequence of "
                               "shapes, but keeps the values of each step.");
    baseByte_ = generator->StepBaseLowest ? 1 : 0;
    baseCheck = new ZCheckBox(top, ZString("StepBaseLowest"), ZContentRef(ZString("Base on 0%"), 24),
                              ZCheckBox::Binding::Byte(&baseByte_));
    baseCheck->changeEvent.Subscribe(this, &ZStepSequence::OnBase);
    topRow->Add(values);
    topRow->Add(shapes);
    topRow->Add(baseCheck);
    (new ZSideLayout(this, ZSideLayout::kTop))->Add(top);
    new ZOccupyBorderLayout(top, 0, 8, 0, 0);
  }
  // 8.
  if (PresetBar bar = g_presetBar.load()) presets_ = bar(*this);
  // 10.
  auto* knobs = new ZPanel(this, ZString("Knobs"), false);
  auto* grid = new ZGridLayout(knobs, generator ? 4 : 2);
  if (countValue_) {
    countKnob = knobs->CreateKnob(ZString("Number of steps"), ZString("Count"), countValue_.get(), 0);
    countKnob->changeEvent.Subscribe(this, &ZStepSequence::OnCountKnob);
    grid->Add(countKnob);
  }
  if (generator && quantizationValue_) {
    quantizationKnob = knobs->CreateKnob(ZString("Quantization"), ZString("Quantization"), quantizationValue_.get(), 0);
    quantizationKnob->changeEvent.Subscribe(this, &ZStepSequence::OnQuantizationKnob);
    grid->Add(quantizationKnob);
  }
  (new ZSideLayout(this, ZSideLayout::kBottom))->Add(knobs);
  // 9.
  if (generator) BuildShapePanel();
  // 6.
  graph = new ZGraphEditor(this, ZString("graph"));
  graph->minClientSize = ZPoint(300, 200);
  graph->AddGraph(stepItem);
  graph->Flags &= ~uint32_t(ZGraphEditor::kXZoomer | ZGraphEditor::kYZoomer);
  graph->RangeMinY = -1.0;
  SetClientControl(graph);
  // 12.
  UpdateScales();
}

ZStepSequence::~ZStepSequence() {
  // stepItem is a member and is destroyed after this body, so the graph must let go of it first.
  if (graph) graph->RemoveGraph(stepItem);
}

void ZStepSequence::DrawShapeIcons() {
  ZColor c;
  GetColor(c, 1);
  const int32_t m = std::max({c.red, c.green, c.blue});
  // Picks a contrast by brightness: a dark colour is scaled until its largest part is 255, so
  // (100, 50, 0) becomes (255, 127, 0), and a bright one falls to black. Pure black has no part to
  // scale by and would divide by zero, so it turns white.
  const int32_t v = m < 128 ? 255 : 0;
  ZColor contrast = c;
  if (m == 0) {
    contrast.red = contrast.green = contrast.blue = uint8_t(v);
  } else {
    contrast.red = uint8_t(c.red * v / m);
    contrast.green = uint8_t(c.green * v / m);
    contrast.blue = uint8_t(c.blue * v / m);
  }
  ZColor line = c;
  line.alpha = 255;
  for (int32_t i = 0; i < kShapes; ++i) {
    auto bitmap = std::make_unique<ZBitmap>();
    bitmap->SetSize(kIconSize, kIconSize);
    bitmap->Fill(ZColor(c.red, c.green, c.blue, 0));
    ZDrawerToZBitmap drawer(bitmap.get());
    const float* shape = ZSignalGenerator::BuiltInTable(ZSignalGenerator::kShapeCount + i);
    ZPointList points;
    for (int32_t u = 0; u < kIconSize; ++u) {
      // Reads every 32nd sample, the last at 31 * 32 = 992, so a table needs at least 993 entries.
      // A null table draws at full height.
      const double s = shape ? std::clamp(double(shape[u * 32]), 0.0, 1.0) : 1.0;
      drawer.VerticalLine(u, 31 - int32_t(31.0 * s), 31, contrast, kIconBlend);
      points.Append(ZPoint(u, int32_t(std::lround(31.0 - 31.0 * s))));
    }
    points.Append(ZPoint(31, 31));
    drawer.PolyLine(points, ZPen(line, 1, kIconBlend), ZPoint());
    shapeIcons_[i] = std::move(bitmap);
  }
}

void ZStepSequence::BuildShapePanel() {
  // The icons must exist before the buttons take their bitmaps; shapeIcons_ stays their owner.
  DrawShapeIcons();
  auto* panel = new ZPanel(this, ZString("Types"), false);
  auto* first = new ZSideLayout(panel, ZSideLayout::kTop);
  auto* grid = new ZGridLayout(panel, 4);
  for (int32_t i = 0; i < kShapes; ++i) {
    ZContentRef icon;
    icon.MakePrivate()->SetBitmap(shapeIcons_[i].get());
    auto* button = new ZButton(panel, Key("Type", i), icon, this, &ZStepSequence::OnShapeClick);
    shapeButtons[i] = button;
    if (i == 0) first->Add(button);
    else grid->Add(button);
  }
  (new ZSideLayout(this, ZSideLayout::kLeft))->Add(panel);
  SyncShapeButtons();
}

void ZStepSequence::SyncShapeButtons() {
  for (int32_t i = 0; i < kShapes; ++i)
    if (shapeButtons[i]) shapeButtons[i]->SetSwitched(selectedShape == i);
}

void ZStepSequence::SelectShape(int32_t shape) {
  // A click on the selected shape clears it: 3 and then 3 again gives -1, with which ApplyShape
  // leaves the shapes alone. stepItem holds its own copy and must follow.
  selectedShape = selectedShape == shape ? -1 : shape;
  stepItem.selectedShape = selectedShape;
  SyncShapeButtons();
  Invalidate();
}

void ZStepSequence::OnShapeClick(const ZClickEventInfo& info) {
  for (int32_t i = 0; i < kShapes; ++i)
    if (shapeButtons[i] == info.control) SelectShape(i);
}

// Announces only the changed step's value; ApplyShape has already fired the shape events if a
// shape was selected. Unlike Refresh, it does not call Regenerate.
void ZStepSequence::OnItemChange(const ZStepBarEvent& event) {
  if (generator) {
    generator->PanelEvents[ZStepBarItem::kStepValueEvent].ExecuteImmediately({nullptr, generator});
    generator->StepValueEvent.ExecuteImmediately({nullptr, generator, event.index});
  }
  ExecuteOnChange();
}

void ZStepSequence::OnGeneratorEditorChange(const ZSignalGeneratorEvent&) { Invalidate(); }

void ZStepSequence::OnCountKnob(const ZControlEventInfo&) {
  UpdateScales();
  Refresh();
}

// Changes only how later drawing snaps and how the axis is labelled; stored values stay as they
// are, so Refresh is not called.
void ZStepSequence::OnQuantizationKnob(const ZControlEventInfo&) {
  UpdateScales();
  graph->Invalidate();
}

void ZStepSequence::OnBase(const ZControlEventInfo&) {
  if (generator) generator->StepBaseLowest = baseByte_ != 0;
  UpdateScales();
  Refresh();
}

void ZStepSequence::OnRandomValues(const ZClickEventInfo&) { RandomValues(); }
void ZStepSequence::OnRandomShapes(const ZClickEventInfo&) { RandomShapes(); }
void ZStepSequence::OnCancel(const ZClickEventInfo&) { RestoreSaved(); }

// The settings copy and the regeneration come before the events, so listeners run after both.
// Steps beyond the count are not announced.
void ZStepSequence::Refresh() {
  if (generator) {
    generator->CopySettingsBlock();
    generator->Regenerate();
    for (int32_t i = 0; i < *count; ++i) {
      generator->PanelEvents[ZStepBarItem::kStepValueEvent].ExecuteImmediately({nullptr, generator});
      generator->PanelEvents[ZStepBarItem::kStepShapeEvent].ExecuteImmediately({nullptr, generator});
      generator->StepValueEvent.ExecuteImmediately({nullptr, generator, i});
      generator->StepShapeEvent.ExecuteImmediately({nullptr, generator, i});
    }
  }
  ExecuteOnChange();
  graph->Invalidate();
}

void ZStepSequence::UpdateScales() {
  // 1.
  xScale.SetStepTicks(*count);
  graph->XScale = &xScale;
  // 2.
  const bool base = generator && generator->StepBaseLowest;
  stepItem.defaultValue = 0.0;
  // The base flag moves only the axis minimum and its labels; stepItem keeps its -1..1 range.
  graph->RangeMinY = base ? 0.0 : -1.0;
  // 3.
  const int32_t q = *quantization_;
  stepItem.quantization = q;
  if (q > 1) {
    // Ticks from the previous level count would otherwise remain. With q at 5 the ticks sit at 0,
    // 0.25, 0.5, 0.75 and 1, labelled 0 to 4.
    levelScale.Clear();
    for (int32_t k = 0; k < q; ++k) levelScale.AddTick(double(k) / double(q - 1), ZString::Int(k), 0);
    graph->YScale = &levelScale;
  } else {
    percentScale.SetPercentTicks(base ? 0 : -100, 100, 20);
    graph->YScale = &percentScale;
  }
  // 4.
  graph->Invalidate();
}

void ZStepSequence::RandomValues() {
  const int32_t q = *quantization_;
  for (int32_t i = 0; i < *count; ++i) {
    const uint32_t r = ZRandom::Next32();
    if (q > 1) {
      // The factor is very nearly 1 / (2^32 - 1), and the top value of r is mapped to 0, so x
      // stays below 1. With q at 5, x = 0.6 gives rint(2.4) = 2, then 2 * 2 / 4 - 1 = 0.
      const double x = r == 0xFFFFFFFFu ? 0.0 : double(r) * (0x1p-32 + 0x1p-64);
      values[i] = double(float(std::rint(x * (q - 1)) * 2.0 / (q - 1))) - 1.0;
    } else {
      values[i] = r == 0xFFFFFFFFu ? -1.0 : double(float(double(r) * (0x1p-31 + 0x1p-63) - 1.0));
    }
  }
  Refresh();
}

void ZStepSequence::RandomShapes() {
  if (!generator) return;
  for (int32_t i = 0; i < *count; ++i) generator->StepTypes[i] = int32_t(ZRandom::Next32() % uint32_t(kShapes));
  Refresh();
}

void ZStepSequence::RestoreSaved() {
  // Restores every entry, not just the steps in use, and the count before Refresh, which loops up
  // to it.
  std::copy(savedValues, savedValues + kSteps, values);
  *count = savedCount;
  if (generator) std::copy(savedShapes, savedShapes + kSteps, generator->StepTypes);
  Refresh();
}

// Leaves out what ReadPresetKeys fills in by itself: a quantization of 1 and a shape of 0. All
// kSteps values are written, but shapes only for the steps in use.
void ZStepSequence::WritePresetKeys(ZXMLNode& preset) {
  ZVariant v;
  v.SetInt32(*count);
  preset.SetAttribute(ZHashedString("Count"), v);
  if (*quantization_ != 1) {
    v.SetInt32(*quantization_);
    preset.SetAttribute(ZHashedString("Quantization"), v);
  }
  for (int32_t i = 0; i < kSteps; ++i) {
    v.SetDouble(values[i]);
    preset.SetAttribute(ZHashedString(Key("Item", i)), v);
  }
  if (!generator) return;
  for (int32_t i = 0; i < *count; ++i) {
    if (generator->StepTypes[i] == 0) continue;
    v.SetInt32(generator->StepTypes[i]);
    preset.SetAttribute(ZHashedString(Key("Types", i)), v);
  }
}

// Reads Count first, because the shape loop runs up to it. A preset without Count keeps the
// current count, one without Quantization gets 1.
void ZStepSequence::ReadPresetKeys(ZXMLNode& preset) {
  bool found = false;
  // Counts, levels and shapes index the 32-entry arrays: limited as they are read.
  ZString text = KeyText(preset, ZString("Count"), found);
  if (found) *count = std::clamp(LeadingInteger(text), 2, kSteps);
  text = KeyText(preset, ZString("Quantization"), found);
  *quantization_ = found ? std::clamp(LeadingInteger(text), 1, 100) : 1;
  for (int32_t i = 0; i < kSteps; ++i) {
    const double v = KeyText(preset, Key("Item", i), found).ToDouble();
    // A value that is not a number would reach the generator's table.
    values[i] = std::isfinite(v) ? std::clamp(v, -1.0, 1.0) : 0.0;
  }
  if (!generator) return;
  for (int32_t i = 0; i < *count; ++i) {
    text = KeyText(preset, Key("Types", i), found);
    generator->StepTypes[i] = found ? std::clamp(LeadingInteger(text), 0, kShapes - 1) : 0;
  }
}

bool ZStepSequence::SavePreset(ZXMLNode& preset, int32_t index, ZControl* ownerControl, bool silent,
                               const ZString& name) {
  if (!ZPresetObject::SavePreset(preset, index, ownerControl, silent, name)) return false;
  WritePresetKeys(preset);
  return true;
}

// The arrays must be read before Refresh regenerates from them; UpdateScales then takes up the new
// count and quantization.
bool ZStepSequence::LoadPreset(ZXMLNode& preset, ZControl*) {
  ReadPresetKeys(preset);
  Refresh();
  UpdateScales();
  graph->Invalidate();
  return true;
}
