/*
 * Puts a user interface on a signal generator that it owns: a page for the shape, a page for the
 * harmonics, and the tool windows opened from them. Controls edit the generator's fields in place,
 * and a change then asks for the wave to be rebuilt, repaints and raises the editor's own change
 * event. The rebuild runs at once, or is marked as pending and queued for the GUI thread when the
 * generator has an owner and is assignable. Settings changed by code rather than by a knob are
 * followed by a display refresh. Controls, tool windows and queued events point into the
 * generator, so they are torn down before it.
 */
#include "library/gui/editors/ZSignalGeneratorEditor.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZKey.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/ZLabel.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZStatic.h"
#include "library/gui/controls/ZValueButton.h"
#include "library/gui/controls/ZZoomer.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/editors/ZAdvancedSettingsWindow.h"
#include "library/gui/editors/ZCustomShapeEditor.h"
#include "library/gui/editors/ZHarmonicsGeneratorWindow.h"
#include "library/gui/editors/ZSignalShapeViewer.h"
#include "library/gui/editors/ZStepSequencerWindow.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/layout/ZLinearLayout.h"
#include "library/gui/layout/ZOverlayLayout.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/ui/ZValueBase.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <algorithm>
#include <cmath>

namespace {

// Key under which a button carries its number in attachedData. The mode buttons store a generator
// mode there and the quick shape buttons a shape number, so a handler must know which kind of
// button it serves.
constexpr int32_t kModeTag = 0;
constexpr int32_t kOverlayBlend = 13;
constexpr int32_t kTypeMenuFont = 25;

const char kNormalHelp[] =
    "<name>Normal</name> button switches the generator into the normal mode, which lets you edit the shape of the "
    "oscillator. This is especially advantageous for low-frequency oscillators, where the shape matters even though "
    "it doesn't have any physical meaning.";
const char kConvertHelp[] =
    "<name><img icon=downthick> Convert</name> button converts the current shape into harmonic-based "
    "representation. Please note that since the number of harmonics is limited, the result will not perfectly "
    "resemble the original shape.";
const char kHarmonicsHelp[] =
    "<name>Harmonics</name> button switches the generator into the harmonics mode, which lets you edit the levels "
    "and phases of individual harmonics. This is especially advantageous for high-frequency oscillators, hence "
    "sound generators.";
const char kShapeHelp[] =
    "<name>Shape</name> controls the main shape used by the signal generator. There are several predefined shapes: "
    "exponential, triangle, sine power 8, sine power 4, sine square, sine, harmonics, more harmonics, disharmonics, "
    "sine square root, sine 4 root, rectangle, rect-saw, saw, noise and mess. You can choose any of them or "
    "interpolate between any 2 adjacent shapes using this control.";
const char kCustomHelp[] = "<name>Custom</name> controls the amount of the custom shape that is blended into the main shape.";
const char kEditCustomHelp[] = "<name><img icon=graph> Edit</name> button shows the custom shape editor.";
const char kStepHelp[] =
    "<name>Step</name> controls the amount of the step sequencer shape that is blended into the main shape (which "
    "has already been blended with the custom shape).";
const char kEditStepHelp[] = "<name><img icon=analyse> Edit</name> button shows the step sequencer editor.";
const char kAdvancedHelp[] =
    "<name>Advanced</name> button displays an additional window with more advanced settings for post-processing the "
    "signal shape, such as harmonics or custom transformations.";
const char kSmoothHelp[] =
    "<name>Smooth</name> controls the amount of smoothing. Many shapes, especially those produced by the step "
    "sequencer, have rough jagged edges, which may be advantageous, but when used to modulate certain parameters, "
    "the output may be clicking or causing other artifacts. Smoothness helps it by smoothing the whole signal "
    "shape out and removing these rough edges.";

const char kGeneratorHelp[] =
    "<name>Generator</name> button shows a powerful harmonics generator, which can create unlimited number of "
    "various timbres and even analyze a sample and extract harmonics from it.";
const char kRandomHarmonicsHelp[] =
    "<name><img icon=randomize> Randomize</name> button selects random parameters for the harmonics generator, so "
    "you can use it to get a random sound character instantly. Hold <control>Ctrl</control> to slightly modify "
    "existing generator settings instead of completely changing them.";
const char kMagnitudesHelp[] =
    "<name>Magnitudes graph</name> contains the levels of the individual harmonics. The highlighted bars are "
    "octaves, thus the 1st, 2nd, 4th, 8th harmonic etc.";
const char kPhasesHelp[] =
    "<name>Phases graph</name> contains the phases of the individual harmonics. The highlighted bars are octaves, "
    "thus the 1st, 2nd, 4th, 8th harmonic etc.";

const char* const kModeNames[2] = {"Normal", "Harmonics"};

// The integer itself is stored in the pointer slot, so there is nothing to allocate or free, and
// the stored value must not be dereferenced.
void SetTag(ZControl* control, intptr_t value) {
  control->attachedData.Insert(kModeTag, 0, reinterpret_cast<void*>(value));
}
// A null control reads as 0, which cannot be told apart from a tag of 0.
intptr_t GetTag(ZControl* control) {
  return control ? reinterpret_cast<intptr_t>(control->attachedData.Find(kModeTag)) : 0;
}

ZButton* NewButton(ZControl* parent, const char* id, const ZContentRef& content) {
  return new ZButton(parent, ZString(id), content);
}

ZControl* NewContainer(ZControl* parent, const char* id) { return new ZPanel(parent, ZString(id), false); }

// Whether a tool window is on the screen: a size in both directions, itself and its
// ancestors visible.
bool IsOnScreen(const ZControl* window) {
  return window && window->size.x > 0 && window->size.y > 0 && window->IsReallyVisible();
}

// Closes and deletes a tool window. The slot is cleared before the window is hidden, so code that
// runs during the hiding or the deletion finds null there and not a dying window. An empty slot is
// accepted.
template <class W>
void DestroyToolWindow(W*& slot) {
  W* window = slot;
  slot = nullptr;
  if (!window) return;
  window->HideWindow();
  delete window;
}

} // namespace

// Carries out the rebuild that RequestRegeneration queued. The repaint depends on
// RegenerateIfPending reporting that it did the work here.
void ZSignalGeneratorEditor::Regenerator::OnRegenerate(const ZSignalGeneratorEvent&) {
  // A shape block may have rebuilt the wave already on its own thread.
  if (editor->generator_->RegenerateIfPending()) editor->Invalidate();
}

// A moving position changes nothing but the shape view, so that control alone is repainted and not
// the whole editor.
void ZSignalGeneratorEditor::Regenerator::OnPosition(const ZSignalGeneratorEvent&) {
  if (editor->viewer) editor->viewer->Invalidate();
}

// Toggles a window that is built anew for each opening. If it is on the screen, the click closes
// and deletes it; if it exists but is hidden, it is replaced with a new one, which then reads the
// generator's present state.
template <class W, class Make>
void ZSignalGeneratorEditor::ToggleFreshWindow(W*& slot, Make make) {
  if (slot) {
    // Visibility has to be read before the window is destroyed, because the slot is null
    // afterwards.
    const bool shown = IsOnScreen(slot);
    DestroyToolWindow(slot);
    if (shown) return;
  }
  slot = make();
  slot->changeEvent.Subscribe(this, &ZSignalGeneratorEditor::ApplyChange);
  slot->ShowWindow();
}

// Toggles a window that is made once and afterwards just hidden and shown, so what it holds
// survives closing. The change subscription belongs to the creation branch; repeating it on each
// showing would register ApplyChange again.
template <class W>
void ZSignalGeneratorEditor::ToggleKeptWindow(W*& slot) {
  if (slot) {
    if (IsOnScreen(slot))
      slot->HideWindow();
    else
      slot->ShowWindow();
    return;
  }
  slot = new W(generator_.get(), this);
  slot->changeEvent.Subscribe(this, &ZSignalGeneratorEditor::ApplyChange);
  slot->ShowWindow();
}

ZSignalGeneratorEditor::ZSignalGeneratorEditor(ZControl* parent, const ZString& id,
                                               std::unique_ptr<ZSignalGeneratorEditorHost> host)
    : ZControl(parent, id), generator_(std::make_unique<ZSignalGenerator>()) {
  // The default host is built on the generator, which is why the generator is created in the
  // initialiser list and the host here in the body.
  host_ = host ? std::move(host) : ZSignalGeneratorEditorHost::Make(*generator_);
  // The back pointer is set before the subscription below, since the handler dereferences it
  // without a check.
  regenerator_.editor = this;
  generator_->PanelEvents[kRegenerateEvent].Subscribe(&regenerator_, &Regenerator::OnRegenerate);
  CreateShapeModesPanel();
}

// Tears down in order of dependence: windows and menu, then the queued rebuild, then the graphs'
// links to the bars, and last the child controls. The closing loop deletes from the end and relies
// on a deleted control taking itself out of children.
ZSignalGeneratorEditor::~ZSignalGeneratorEditor() {
  advancedWindow_.reset();
  menu_.reset();
  DestroyToolWindow(customShapeEditor_);
  DestroyToolWindow(stepSequencer_);
  DestroyToolWindow(harmonicsGenerator_);
  // A rebuild still waiting in the GUI queue would otherwise reach the regenerator after this
  // editor is gone.
  generator_->PanelEvents[kRegenerateEvent].CancelPending();
  // The bar items are members of this editor while the graphs are child controls, so each graph
  // lets go of its item before it is deleted.
  for (int32_t i = 0; i < 2; ++i)
    if (harmonicGraphs[i]) harmonicGraphs[i]->RemoveGraph(harmonicBars[i]);
  // The controls read the values and the generator: they go first.
  while (children.Count() > 0) delete children[children.Count() - 1];
}

// Panel.

void ZSignalGeneratorEditor::CreateShapeModesPanel() {
  SetFlag(kFlagTabStop, false);
  // The quick shape buttons built later take the addresses of these masks, so the masks are drawn
  // first.
  MakeShapeMasks();
  if (host_) host_->CreatePresetControls(*this);

  auto* row = new ZSideLayout(this, ZSideLayout::kLeft);
  modeShapeButton = NewButton(this, "ModeShape", ZContentRef(ZString(kModeNames[0]), 24));
  modeShapeButton->SetFontIndex(1);
  modeShapeButton->buttonFlags |= ZButton::kSwitchable;
  // OnModeButton writes this tag straight into the generator's Mode, so it must be a valid mode
  // value.
  SetTag(modeShapeButton, ZSignalGenerator::kNormal);
  modeShapeButton->changeEvent.Subscribe(this, &ZSignalGeneratorEditor::OnModeButton);
  modeShapeButton->SetHelp(ZString(kNormalHelp));
  row->Add(modeShapeButton);

  convertButton = NewButton(this, "ConvertToHarmonics", CreateIconContent(3, 0));
  convertButton->layoutRatio.y = 0;
  convertButton->clickEvent.Subscribe(this, &ZSignalGeneratorEditor::OnConvertToHarmonics);
  convertButton->SetHelp(ZString(kConvertHelp));
  row->Add(convertButton);

  modeHarmonicsButton = NewButton(this, "ModeHarmonics", ZContentRef(ZString(kModeNames[1]), 24));
  modeHarmonicsButton->SetFontIndex(1);
  modeHarmonicsButton->buttonFlags |= ZButton::kSwitchable;
  SetTag(modeHarmonicsButton, ZSignalGenerator::kHarmonicsMode);
  modeHarmonicsButton->changeEvent.Subscribe(this, &ZSignalGeneratorEditor::OnModeButton);
  modeHarmonicsButton->SetHelp(ZString(kHarmonicsHelp));
  row->Add(modeHarmonicsButton);

  // Both pages are stacked in the same area, and ApplyModeDisplay makes the one for the current
  // mode visible.
  auto* overlay = new ZOverlayLayout(this);
  ZSharedResources& shared = ZSharedResources::Instance();
  normalPage = NewContainer(this, "ModeNormal");
  normalPage->SetHelp(shared.GetText(ZString("F_SignalGenerator_Normal")));
  overlay->Add(normalPage);
  BuildNormalPage();
  harmonicsPage = NewContainer(this, "ModeHarmonics");
  harmonicsPage->SetHelp(shared.GetText(ZString("F_SignalGenerator_Harmonics")));
  overlay->Add(harmonicsPage);
  BuildHarmonicsPage();
  // Runs after the harmonics page is built, because it needs both graphs to exist and the harmonic
  // count to have been clamped.
  RebuildHarmonicAxis();

  // The regenerate event is not in this group, as the constructor has already tied it to its own
  // handler.
  generator_->ChangeEvent.Subscribe(&regenerator_, &Regenerator::OnChanged);
  for (int32_t e : {kShapeEvent, kCustomDepthEvent, kStepDepthEvent, kSmoothnessEvent, kPhaseEvent, kSignalTypeEvent,
                    kMagnitudesEvent})
    generator_->PanelEvents[e].Subscribe(&regenerator_, &Regenerator::OnChanged);
}

// Draws the pictures for the four quick shape buttons. Each column first gets the faint area
// between curve and centre, then the full-strength line over it, so the line wins where they
// overlap.
void ZSignalGeneratorEditor::MakeShapeMasks() {
  // One period as a two-pixel line at full coverage, the area between it and the centre
  // line at a quarter: sine, triangle, rectangle, saw.
  constexpr int32_t w = 32, h = 22;
  const int32_t tables[4] = {ZSignalGenerator::kSine, ZSignalGenerator::kTriangle, ZSignalGenerator::kRectangle,
                             ZSignalGenerator::kSaw};
  for (int32_t m = 0; m < 4; ++m) {
    ZAlphaMask& mask = shapeMasks[m];
    mask.SetSize(ZPoint(w, h));
    mask.Fill(0);
    const float* table = ZSignalGenerator::BuiltInTable(tables[m]);
    // With h = 22 the centre is 10.5 and the amplitude 9.5, so a table value of 1 lands on row 1
    // and -1 on row 20. The line also covers the row above, and row 0 is still inside the mask.
    const double mid = (h - 1) / 2.0, amplitude = (h - 3) / 2.0;
    int32_t previous = -1;
    for (int32_t x = 0; x < w; ++x) {
      // Multiplying before dividing spreads the 32 columns evenly over one period with a single
      // integer truncation.
      const int32_t y = int32_t(std::lround(mid - amplitude * table[(x * ZSignalGenerator::kTableSize / w) % ZSignalGenerator::kTableSize]));
      const int32_t c = int32_t(mid);
      for (int32_t f = std::min(y, c); f <= std::max(y, c); ++f) *mask.MaskAt(x, f) = 64;
      // The line spans from the previous column's row to this one, so the jump of a rectangle or
      // saw appears as a vertical stroke and not as a gap. A previous of -1 marks the first
      // column, which has nothing to join.
      const int32_t from = previous < 0 ? y : std::min(previous, y), to = previous < 0 ? y : std::max(previous, y);
      for (int32_t f = std::max(from - 1, 0); f <= std::min(to, h - 1); ++f) *mask.MaskAt(x, f) = 255;
      previous = y;
    }
  }
}

// Connects a control both to this editor and to one of the generator's panel events. The
// subscription keeps the address of the forwarder, so the forwarders sit in a fixed array and must
// not move. Once the array is full a further control gets neither subscription, so its size has to
// grow with the number of controls forwarded.
void ZSignalGeneratorEditor::Forward(ZControl* control, int32_t event) {
  if (forwarderCount_ >= int32_t(std::size(forwarders_))) return;
  ZGeneratorEventForwarder& f = forwarders_[forwarderCount_++];
  f.target = &generator_->PanelEvents[event];
  f.generator = generator_.get();
  control->changeEvent.Subscribe(this, &ZSignalGeneratorEditor::ApplyChange);
  control->changeEvent.Subscribe(&f, &ZGeneratorEventForwarder::OnControl);
}

// Makes a knob that edits one generator field. The value object is kept in the caller's unique_ptr
// and the knob holds a plain pointer to it, so the knob has to be deleted first, as the destructor
// does. The result is null when there is no host or the host makes no value, and callers must
// check it.
ZKnob* ZSignalGeneratorEditor::AddKnob(ZControl* container, const char* caption, const char* id,
                                       std::unique_ptr<ZValueBase>& value, ZSignalGeneratorEditorHost::ValueKind kind,
                                       double* target, int32_t forward, int32_t parameter, const char* help) {
  if (!host_) return nullptr;
  value.reset(host_->MakeValue(kind, target));
  if (!value) return nullptr;
  ZKnob* knob = container->CreateKnob(ZString(caption), ZString(id), value.get(), 0);
  Forward(knob, forward);
  // Shape parameters are attached only for a generator with an owner. The normal page numbers them
  // 0 for shape, 1 for custom, 2 for step and 3 for smooth.
  if (generator_->Owner) host_->AttachShapeParameter(parameter, knob);
  knob->SetHelp(ZString(help));
  return knob;
}

void ZSignalGeneratorEditor::BuildNormalPage() {
  ZControl* page = normalPage;
  auto* pageLayout = new ZSideLayout(page, ZSideLayout::kTop);
  ZControl* trackers = NewContainer(page, "Trackers");
  pageLayout->Add(trackers);
  auto* trackersLayout = new ZSideLayout(trackers, ZSideLayout::kTop);

  ZControl* shape = NewContainer(trackers, "Shape");
  trackersLayout->Add(shape);
  auto* shapeButtons = new ZSideLayout(shape, ZSideLayout::kBottom);
  // The knobs receive pointers to fields of this settings object, so it must stay at the same
  // address for as long as they exist.
  ZSignalGenerator::ShapeSettings& s = generator_->Settings;
  shapeKnob = AddKnob(shape, "Shape", "Shape", shapeValue_, ZSignalGeneratorEditorHost::kShapeValue, &s.Shape,
                      kShapeEvent, 0, kShapeHelp);
  if (shapeKnob) {
    shapeKnob->layoutPlacement = 4;
    shape->SetClientControl(shapeKnob);
    // A double click on the knob and a right click on the viewer below lead to the same shape menu
    // handler.
    shapeKnob->mouseEvents[kLeftDoubleClick].Subscribe(this, &ZSignalGeneratorEditor::OnShowSignalTypeMenu);
  }
  // The order has to match the tables in MakeShapeMasks: button i shows shapeMasks[i] but selects
  // numbers[i], so reordering one list alone would put the wrong picture on a button.
  const char* const ids[4] = {"sin", "tri", "rect", "saw"};
  const int32_t numbers[4] = {ZSignalGenerator::kSine, ZSignalGenerator::kTriangle, ZSignalGenerator::kRectangle,
                              ZSignalGenerator::kSaw};
  for (int32_t i = 0; i < 4; ++i) {
    ZButton* b = NewButton(shape, ids[i], ZContentRef::FromImage(&shapeMasks[i], 1, 0));
    SetTag(b, numbers[i]);
    b->clickEvent.Subscribe(this, &ZSignalGeneratorEditor::OnShapeButton);
    shapeButtons->Add(b);
    quickShapeButtons[i] = b;
  }

  ZControl* group = NewContainer(trackers, "");
  group->layoutRatio.x = 0;
  trackersLayout->Add(group);
  auto* groupLayout = new ZSideLayout(group, ZSideLayout::kTop);

  ZControl* custom = NewContainer(group, "Custom");
  groupLayout->Add(custom);
  customKnob = AddKnob(custom, "Custom", "CustomShapeDepth", customValue_, ZSignalGeneratorEditorHost::kPercentValue,
                       &s.EnvelopeDepth, kCustomDepthEvent, 1, kCustomHelp);
  if (customKnob) custom->SetClientControl(customKnob);
  ZButton* edit = NewButton(custom, "edit", ZContentRef("Edit", 126, 1));
  edit->clickEvent.Subscribe(this, &ZSignalGeneratorEditor::OnEditCustomShape);
  edit->SetHelp(ZString(kEditCustomHelp));
  (new ZSideLayout(custom, ZSideLayout::kBottom))->Add(edit);

  ZControl* step = NewContainer(group, "Step");
  groupLayout->Add(step);
  stepKnob = AddKnob(step, "Step", "StepDepth", stepValue_, ZSignalGeneratorEditorHost::kPercentValue, &s.StepDepth,
                     kStepDepthEvent, 2, kStepHelp);
  if (stepKnob) step->SetClientControl(stepKnob);
  ZButton* editSteps = NewButton(step, "edit", ZContentRef("Edit", 137, 1));
  editSteps->clickEvent.Subscribe(this, &ZSignalGeneratorEditor::OnEditStepSequence);
  editSteps->SetHelp(ZString(kEditStepHelp));
  (new ZSideLayout(step, ZSideLayout::kBottom))->Add(editSteps);

  smoothKnob = AddKnob(group, "Smooth", "Smooth", smoothValue_, ZSignalGeneratorEditorHost::kPercentValue,
                       &s.Smoothness, kSmoothnessEvent, 3, kSmoothHelp);
  if (smoothKnob) {
    smoothKnob->layoutPlacement = 4;
    groupLayout->Add(smoothKnob);
  }

  ZControl* advanced = NewContainer(group, "Advanced");
  groupLayout->Add(advanced);
  auto* advancedRow = new ZSideLayout(advanced, ZSideLayout::kBottom);
  // Without advanced settings in the host no button is made, while the presets and randomize
  // buttons are added either way.
  if (host_ && host_->HasAdvancedSettings()) {
    advancedButton = NewButton(advanced, "Advanced", ZContentRef(ZString("Advanced"), 24));
    advancedButton->SetHelp(ZString(kAdvancedHelp));
    advancedButton->clickEvent.Subscribe(this, &ZSignalGeneratorEditor::OnAdvanced);
    advanced->SetClientControl(advancedButton);
  }
  ZButton* presets = NewButton(advanced, "Presets", CreateIconContent(111, 0));
  presets->clickEvent.Subscribe(this, &ZSignalGeneratorEditor::OnPresetsButton);
  advancedRow->Add(presets);
  ZButton* randomize = NewButton(advanced, "Randomize", CreateIconContent(112, 0));
  randomize->clickEvent.Subscribe(this, &ZSignalGeneratorEditor::OnRandomizeButton);
  advancedRow->Add(randomize);

  viewer = new ZSignalShapeViewer(page, ZString("Viewer"));
  viewer->SetGenerator(generator_.get());
  viewer->SetFlag(kFlagTabStop, false);
  viewer->controlType = 1;
  viewer->minClientSize.y = 170;
  // Subscribed once the viewer exists, since each position event leads to a repaint of it.
  generator_->PositionEvent.Subscribe(&regenerator_, &Regenerator::OnPosition);
  page->SetClientControl(viewer);
  // A change made in the viewer is announced as a phase change and goes through the same rebuild
  // path as the knobs.
  Forward(viewer, kPhaseEvent);
  viewer->mouseEvents[kRightClick].Subscribe(this, &ZSignalGeneratorEditor::OnShowSignalTypeMenu);
}

void ZSignalGeneratorEditor::BuildHarmonicsPage() {
  ZControl* page = harmonicsPage;
  // The count the page shows stays within what the generator renders.
  generator_->Count = std::clamp(generator_->Count, 1, ZSignalGenerator::kHarmonics);
  auto* column = new ZSideLayout(page, ZSideLayout::kLeft);
  // Without a host, or if it returns no value, the page has neither the count field nor its label.
  ZValueBase* count = host_ ? host_->MakeCountValue(&generator_->Count) : nullptr;
  if (count) {
    countButton = new ZValueButton(page, ZString("Harmonics"), count, true);
    ZLabel* label = page->AddLabel(ZString("Harmonics"), countButton);
    label->layoutRatio.x = 100;
    label->layoutPlacement = 0;
    countButton->layoutBorder.x = 8;
    countButton->layoutRatio.y = 0;
    label->layoutRatio.y = 0;
    // The count has a handler of its own because the axis has one tick per harmonic border and
    // must be rebuilt with it, which ApplyChange does not do.
    countButton->changeEvent.Subscribe(this, &ZSignalGeneratorEditor::RegenerateAndRefresh);
  }
  auto* spacer = new ZControl(page, ZString());
  spacer->controlType = 0;
  spacer->minClientSize = ZPoint(8, 8);
  spacer->layoutRatio = ZPoint(0, 0);
  column->Add(spacer);
  generatorButton = NewButton(page, "Generator", ZContentRef(ZString("Generator"), 24));
  generatorButton->minClientSize.x = 32;
  generatorButton->clickEvent.Subscribe(this, &ZSignalGeneratorEditor::OnOpenHarmonicsGenerator);
  generatorButton->SetHelp(ZString(kGeneratorHelp));
  generatorButton->layoutRatio.y = 0;
  column->Add(generatorButton);
  ZButton* random = NewButton(page, "Random", CreateIconContent(112, 0));
  random->clickEvent.Subscribe(this, &ZSignalGeneratorEditor::OnRandomizeHarmonics);
  random->SetHelp(ZString(kRandomHarmonicsHelp));
  random->layoutRatio.y = 0;
  column->Add(random);
  ZControl* presetsGroup = NewContainer(page, "");
  presetsGroup->layoutRatio.y = 0;
  column->Add(presetsGroup);
  auto* presetsColumn = new ZSideLayout(presetsGroup, ZSideLayout::kTop);
  ZButton* presets = NewButton(presetsGroup, "Presets", CreateIconContent(111, 0));
  presets->clickEvent.Subscribe(this, &ZSignalGeneratorEditor::OnPresetsButton);
  presetsColumn->Add(presets);
  ZButton* randomize = NewButton(presetsGroup, "Randomize", CreateIconContent(112, 0));
  randomize->clickEvent.Subscribe(this, &ZSignalGeneratorEditor::OnRandomizeButton);
  presetsColumn->Add(randomize);

  auto* graphs = new ZLinearLayout(page, ZLinearLayout::kColumn);
  const char* ids[2] = {"Magnitudes", "Phases"};
  const char* helps[2] = {kMagnitudesHelp, kPhasesHelp};
  const char* names[2] = {"Level", "Phase"};
  // The bars edit the generator's arrays directly, so there is no copy to write back after a drag.
  float* arrays[2] = {generator_->Harmonics.Magnitudes, generator_->Harmonics.Phases};
  const int32_t events[2] = {kMagnitudesEvent, kPhasesEvent};
  for (int32_t i = 0; i < 2; ++i) {
    auto* graph = new ZGraphEditor(page, ZString(ids[i]));
    graph->SetHelp(ZString(helps[i]));
    // No zoomers and no harmonic numbers below; the level axis stays on the left.
    graph->Flags &= ~uint32_t(ZGraphEditor::kXZoomer | ZGraphEditor::kYZoomer | ZGraphEditor::kXLabelsBelow);
    graph->ZoomerX->SetVisible(false);
    graph->ZoomerY->SetVisible(false);
    graph->controlType = 1;
    ZHarmonicsBarItem& bars = harmonicBars[i];
    bars.floats = arrays[i];
    // The bars are given the count by address, so a new count needs no further wiring here.
    bars.count = &generator_->Count;
    bars.minimum = 0.0;
    bars.maximum = 1.0;
    bars.defaultValue = 0.0;
    bars.changeEvent.Subscribe(this, &ZSignalGeneratorEditor::RequestRegenerate);
    // Each forwarder is given two targets, an event of the panel and one of the table. Index 0 is
    // wired for levels and index 1 for phases, in step with the arrays above.
    barForwarders_[i].target = &generator_->PanelEvents[events[i]];
    barForwarders_[i].itemTarget = i == 0 ? &generator_->TableLevelEvent : &generator_->TablePhaseEvent;
    barForwarders_[i].generator = generator_.get();
    bars.changeEvent.Subscribe(&barForwarders_[i], &ZGeneratorEventForwarder::OnBar);
    graph->AddGraph(bars, true);
    graphs->Add(graph);
    auto* caption = new ZStatic(graph, ZString("GraphName"), ZString(), false);
    (new ZSideLayout(graph, ZSideLayout::kLeft))->Add(caption);
    caption->SetCaption(ZString(names[i]), 0);
    harmonicGraphs[i] = graph;
  }
}

void ZSignalGeneratorEditor::OnRandomizeHarmonics(const ZClickEventInfo&) {
  // Ctrl moves the settings a little instead of replacing them.
  generator_->RandomizeHarmonics((GetMouseKeyState() & KeyStateCtrl) ? 0.1 : 1.0);
  // The harmonics have to be computed from the new random settings before the rebuild and the
  // repaint, because the bars show these same arrays.
  generator_->ComputeHarmonics(generator_->Harmonics);
  RequestRegeneration();
  Invalidate();
  ExecuteOnChange();
}

// Derives buttons and pages from the generator's Mode alone, so it can be called after any change
// of mode. Conversion is offered in normal mode only. The null checks allow for controls that have
// not been built.
void ZSignalGeneratorEditor::ApplyModeDisplay() {
  const int32_t m = generator_->Mode;
  if (modeShapeButton) modeShapeButton->SetSwitched(m == ZSignalGenerator::kNormal);
  if (normalPage) normalPage->SetVisible(m == ZSignalGenerator::kNormal);
  if (modeHarmonicsButton) modeHarmonicsButton->SetSwitched(m == ZSignalGenerator::kHarmonicsMode);
  if (harmonicsPage) harmonicsPage->SetVisible(m == ZSignalGenerator::kHarmonicsMode);
  if (convertButton) convertButton->SetEnabled(m == ZSignalGenerator::kNormal);
}

// Switches the mode and rebuilds at once, without the deferral used for knob changes. A click on
// the button of the current mode writes the same mode again, and ApplyModeDisplay then restores
// its switched state.
void ZSignalGeneratorEditor::OnModeButton(const ZControlEventInfo& info) {
  generator_->Mode = int32_t(GetTag(info.control));
  generator_->CopySettingsBlock();
  generator_->Regenerate();
  ApplyModeDisplay();
  Refresh();
  ExecuteOnChange();
}

// The conversion can change the mode as well as the harmonics, so the buttons and pages are
// brought into line before the refresh.
void ZSignalGeneratorEditor::OnConvertToHarmonics(const ZClickEventInfo&) {
  generator_->ConvertToHarmonics();
  ApplyModeDisplay();
  Refresh();
  ExecuteOnChange();
}

void ZSignalGeneratorEditor::OnPresetLoaded() {
  Refresh();
  ExecuteOnChange();
}

// Operations.

void ZSignalGeneratorEditor::ComputeGeometry() {
  // The visible page is settled before the base class computes the layout, so that the layout
  // works with the right one.
  ApplyModeDisplay();
  if (host_) host_->UpdatePresetDisplay();
  ZControl::ComputeGeometry();
  UpdateDisplay();
}

// Makes the controls show what the generator holds, for use after code has changed the settings
// behind the knobs. It neither rebuilds the wave nor raises a change event.
void ZSignalGeneratorEditor::UpdateDisplay() {
  Invalidate();
  for (ZKnob* k : {shapeKnob, customKnob, stepKnob, smoothKnob})
    if (k) k->UpdateDisplay();
  Invalidate();
  ApplyModeDisplay();
}

void ZSignalGeneratorEditor::GetHelpText(ZXMLNode& node) {
  ZControl::GetHelpText(node);
  ZString info = helpText;
  // The general text is added only to help that already exists; a control with no help text keeps
  // an empty info attribute.
  if (!info.IsEmpty()) info.Append(ZSharedResources::Instance().GetText(ZString("F_SignalGenerator")));
  node.SetAttribute(ZKey("info"), ZVariant::FromString(info));
}

void ZSignalGeneratorEditor::ResetState() {
  ZControl::ResetState();
  // The defaults are loaded first, since the depths and the smoothness set below are this editor's
  // own starting values and would be overwritten in the other order.
  generator_->SetDefaults(true);
  ZSignalGenerator::ShapeSettings& s = generator_->Settings;
  s.EnvelopeDepth = 0.25;
  s.StepDepth = 0.25;
  s.Smoothness = 0.5;
  generator_->CopySettingsBlock();
  generator_->Regenerate();
  UpdateDisplay();
}

// Exports the help for both pages and the tool windows by driving the live generator through its
// modes. Whatever mode was set before, normal mode is set afterwards.
void ZSignalGeneratorEditor::ExportDocumentation(ZDocumentationContext& context) {
  // The help pages show the harmonics page as well as the normal one.
  generator_->ConvertToHarmonics();
  UpdateDisplay();
  if (harmonicsPage) harmonicsPage->ExportSubWindowDocumentation(context, ZString("#"), 0, false);
  OnDocumentHarmonicsGenerator(context);
  generator_->Mode = ZSignalGenerator::kNormal;
  UpdateDisplay();
  OnDocumentCustomShape(context);
  OnDocumentStepSequencer(context);
  OnDocumentAdvancedSettings(context);
}

bool ZSignalGeneratorEditor::StoresGenerator() const {
  // A window of its own stores the generator only when it asks for its contents too.
  return !IsWindow() || HasFlag(kFlagSaveSubControlState);
}

// Reports true once the generator is stored, even if the base class had nothing of its own to
// save. Saving and loading both ask StoresGenerator, so they agree on whether the value node is
// used.
bool ZSignalGeneratorEditor::SaveState(ZXMLNode& node) {
  bool stored = ZControl::SaveState(node);
  if (!StoresGenerator()) return stored;
  generator_->Store(ZXMLStoreContext{ZXMLStoreContext::kSave, node.GetOrAddSubItem(ZString("value"))});
  return true;
}

void ZSignalGeneratorEditor::LoadState(ZXMLNode& node) {
  ZControl::LoadState(node);
  if (!StoresGenerator()) return;
  ZXMLNode* value = node.FindSubItem(ZString("value"));
  // State without a value node leaves the generator as it was, with no rebuild.
  if (!value) return;
  // The same Store call serves both directions: without the save flag it reads from the node. The
  // wave is then rebuilt and the knobs refreshed, but no change event is raised.
  generator_->Store(ZXMLStoreContext{0, value});
  generator_->CopySettingsBlock();
  generator_->Regenerate();
  UpdateDisplay();
}

int32_t ZSignalGeneratorEditor::ProcessEvent(ZInputEvent& event) {
  // The shape menu reports back here when it closes. A value of 1 applies the chosen row, and any
  // other value leaves the shape alone; either way the event counts as handled. The menu object
  // stays alive until the next opening or the destructor.
  if (event.kind == ZInputEventKind::PopupClosed && menu_ && event.otherWindow == menu_.get()) {
    if (event.value == 1) OnSignalTypeSelected(menu_->chosenValue);
    return 1;
  }
  return ZControl::ProcessEvent(event);
}

// With an owner and an assignable generator, the rebuild may be picked up by a shape block on
// another thread, so the editor does not do it on the spot.
bool ZSignalGeneratorEditor::DefersRegeneration() const { return generator_->Owner && generator_->Assignable; }

void ZSignalGeneratorEditor::RequestRegeneration() {
  if (DefersRegeneration()) {
    // The request is marked before the event is queued. Whichever side gets to it first does the
    // rebuild, and if that was the shape block, OnRegenerate finds nothing pending and skips the
    // repaint.
    generator_->RegenerateRequest = 1;
    generator_->PanelEvents[kRegenerateEvent].ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, generator_.get()});
    return;
  }
  // The settings block is copied before the rebuild, an order kept wherever this editor calls
  // Regenerate directly.
  generator_->CopySettingsBlock();
  generator_->Regenerate();
}

// Common end of an edit for the forwarded controls and the tool windows. The value is already in
// the generator by now, so what remains is to rebuild, repaint and tell the editor's own
// listeners.
void ZSignalGeneratorEditor::ApplyChange(const ZControlEventInfo&) {
  RequestRegeneration();
  Invalidate();
  ExecuteOnChange();
}

// Handles a new harmonic count. It rebuilds immediately even where other edits are deferred, then
// renews the axis to match the count.
void ZSignalGeneratorEditor::RegenerateAndRefresh(const ZControlEventInfo&) {
  generator_->CopySettingsBlock();
  generator_->Regenerate();
  RebuildHarmonicAxis();
  Invalidate();
  ExecuteOnChange();
}

// Does the same as ApplyChange, with the signature that the bars' change event needs.
void ZSignalGeneratorEditor::RequestRegenerate(const ZStepBarEvent&) {
  RequestRegeneration();
  Invalidate();
  ExecuteOnChange();
}

// Both graphs share one scale object, so it is detached from both, refilled under its lock and
// attached again.
void ZSignalGeneratorEditor::RebuildHarmonicAxis() {
  // No paint reads the labels while they are rebuilt.
  for (ZGraphEditor* graph : harmonicGraphs)
    if (graph) graph->XScale = nullptr;
  {
    ZScopedLock hold(harmonicScale_.GetLock());
    harmonicScale_.Ticks.clear();
    // At least one interval is assumed, which keeps the step below from dividing by zero.
    const int32_t n = std::max(generator_->Count, 1);
    const double step = 1.0 / double(n);
    // The loop includes n, giving one tick more than there are harmonics: a count of 4 makes ticks
    // at 0, 0.25, 0.5, 0.75 and 1, labelled 0 to 4.
    for (int32_t b = 0; b <= n; ++b) harmonicScale_.Ticks.emplace_back(double(b) * step, ZContentRef(ZString::Int(b), 24), 0);
  }
  for (ZGraphEditor* graph : harmonicGraphs)
    if (graph) graph->XScale = &harmonicScale_;
  Invalidate();
}

// The signal type menu.

void ZSignalGeneratorEditor::ShowSignalTypeMenu() {
  // With Ctrl held the same gesture resets the phase to zero and opens no menu.
  if (GetMouseKeyState() & KeyStateCtrl) {
    generator_->Settings.Phase = 0.0;
    generator_->PanelEvents[kPhaseEvent].ExecuteImmediately({nullptr, generator_.get()});
    RequestRegeneration();
    Invalidate();
    ExecuteOnChange();
    return;
  }
  menu_.reset();
  menu_ = std::make_unique<ZMenu>(this, ZString("SignalTypeMenu"));
  menu_->columnCount = kMenuColumns;
  for (int32_t t = 0; t < ZSignalGenerator::kShapeCount; ++t) {
    ZContentRef content(ZString(ZSignalGenerator::ShapeName(t)), 24);
    // Each row works on a private content, so its picture, borders and font do not affect content
    // shared with others.
    ZContent* c = content.MakePrivate();
    // The icon remains owned by the icons_ cache and the row gets a plain pointer, so the cache
    // has to outlive the menu.
    c->SetBitmap(GetSignalTypeIcon(t));
    c->ImagePosition = ZContent::kImageAbove;
    c->SetBorders(ZPoint(8, 8));
    c->FontIndex = kTypeMenuFont;
    auto* row = new ZPopupRow(content);
    // The shape number is the row's command, and it comes back as the menu's chosenValue in
    // ProcessEvent.
    row->command = t;
    menu_->AddRow(row);
  }
  menu_->ShowReportingTo(this, GetMouseScreenPosition());
}

// Returns the menu picture of a shape, drawn on the first request and taken from the cache
// afterwards. The cache keeps ownership, and a type outside the shape range gives null.
ZBitmap* ZSignalGeneratorEditor::GetSignalTypeIcon(int32_t type) {
  if (type < 0 || type >= ZSignalGenerator::kShapeCount) return nullptr;
  if (icons_[type]) return icons_[type].get();
  ZStyle* style = GetStyle();
  // Setting the lowest bit makes both sizes odd, so that there is an exact middle row. A scaled
  // height of 24 becomes 25, with the middle at row 12 and an amplitude of 12, and the curve
  // reaches rows 0 and 24.
  const int32_t width = (style ? style->ScaleX(kIconWidth) : kIconWidth) | 1;
  const int32_t height = (style ? style->ScaleY(kIconHeight) : kIconHeight) | 1;
  auto bitmap = std::make_unique<ZBitmap>(width, height);
  uint8_t state = 0;
  GetDrawState(state);
  ZDrawerToZBitmap target(bitmap.get(), this, state, style);
  ZControlDrawer drawer(&target, this);
  const ZColor c = drawer.GetStdColor(1);
  // The background takes the line's colour at zero alpha, so that partly covered edge pixels do
  // not pick up a foreign tint.
  bitmap->Fill(ZColor(c.red, c.green, c.blue, 0));
  // The area gets about a quarter of the line's alpha: 255 gives 256 / 4 = 64.
  const ZColor fill(c.red, c.green, c.blue, uint8_t(((c.alpha + 1) / 4) & 127));
  const int32_t mid = (height - 1) / 2;
  const double amplitude = (height - 1) / 2.0;
  const float* w = ZSignalGenerator::BuiltInTable(type);
  const int32_t n = ZSignalGenerator::kTableSize;
  ZPointListF points;
  // The curve starts from the table's last value, also at x = 0, and ends with its first value at
  // the right edge. The period thus joins up with itself, and a shape that jumps between its end
  // and its start shows that jump at the left edge.
  points.Append(ZPointF{0.0, mid - amplitude * w[n - 1]});
  for (int32_t x = 0; x < width; ++x) {
    // Rounding up can reach n when the table is short compared with the width; the remainder
    // brings that back to entry 0.
    const int32_t i = int32_t(std::lround(double(x) * n / width)) % n;
    const ZPointF p{double(x), mid - amplitude * w[i]};
    points.Append(p);
    target.VerticalLine(x, int32_t(std::lround(p.y)), mid, fill, kOverlayBlend);
  }
  points.Append(ZPointF{double(width), mid - amplitude * w[0]});
  target.PolyLineF(points, ZPen(c, 1, kOverlayBlend), ZPoint());
  ++iconsDrawn_;
  icons_[type] = std::move(bitmap);
  return icons_[type].get();
}

void ZSignalGeneratorEditor::OnSignalTypeSelected(int32_t value) {
  // The unsigned comparison rejects negative values together with those above 99, since a negative
  // number turns into a very large one.
  if (uint32_t(value) > 99) return;
  // Shape is a continuous setting in which neighbouring shapes can be blended, so a whole number
  // selects one shape exactly. The knob has not seen this write and is refreshed next.
  generator_->Settings.Shape = double(value);
  if (shapeKnob) shapeKnob->UpdateDisplay();
  generator_->PanelEvents[kSignalTypeEvent].ExecuteImmediately({nullptr, generator_.get()});
  RequestRegeneration();
  Invalidate();
  ExecuteOnChange();
}

// Normal page.

void ZSignalGeneratorEditor::OnShapeButton(const ZClickEventInfo& info) {
  generator_->Settings.Shape = double(GetTag(info.control));
  // The direct rebuild is for a generator without an owner. With one, the click stores the shape
  // and sends the shape event, and no rebuild is started in this handler.
  if (!generator_->Owner) {
    generator_->CopySettingsBlock();
    generator_->Regenerate();
  }
  Invalidate();
  generator_->PanelEvents[kShapeEvent].ExecuteImmediately({nullptr, generator_.get()});
  ExecuteOnChange();
}

void ZSignalGeneratorEditor::OnPresetsButton(const ZClickEventInfo& info) {
  if (host_) host_->OnPresetButtonClick(info.control);
}

void ZSignalGeneratorEditor::OnRandomizeButton(const ZClickEventInfo&) {
  if (host_) host_->GenerateRandomSettings();
}

void ZSignalGeneratorEditor::OnAdvanced(const ZClickEventInfo&) {
  // An existing window is kept and toggled, much as in ToggleKeptWindow, with a separate case for
  // one that has no size yet.
  if (ZControl* w = advancedWindow_.get()) {
    // Never sized yet: its first showing lays it out.
    if (w->size.x == 0 && w->size.y == 0) {
      w->ShowWindow();
    } else if (w->IsReallyVisible()) {
      w->HideWindow();
    } else {
      w->ShowWindow();
    }
    return;
  }
  // The host decides what the advanced window is and may return none. The slot then stays empty,
  // the click has no effect, and the next click asks again.
  std::unique_ptr<ZControl> made(host_ ? host_->MakeAdvancedSettings(*this) : nullptr);
  if (!made) return;
  advancedWindow_ = std::move(made);
  advancedWindow_->changeEvent.Subscribe(this, &ZSignalGeneratorEditor::ApplyChange);
  advancedWindow_->ShowWindow();
}

// The custom shape editor and the step sequencer are both made anew at each opening, so neither
// keeps anything of its own between two openings.
void ZSignalGeneratorEditor::OnEditCustomShape(const ZClickEventInfo&) {
  ToggleFreshWindow(customShapeEditor_, [this] { return new ZCustomShapeEditor(this, generator_.get()); });
}

void ZSignalGeneratorEditor::OnEditStepSequence(const ZClickEventInfo&) {
  ToggleFreshWindow(stepSequencer_, [this] { return new ZStepSequencerWindow(this); });
}

// This window is kept when closed, so it comes back as it was left until the editor itself is
// destroyed.
void ZSignalGeneratorEditor::OnOpenHarmonicsGenerator(const ZClickEventInfo&) { ToggleKeptWindow(harmonicsGenerator_); }

// The export uses a temporary window apart from the one in the slot, so a window the user has open
// is not touched. The temporary one is deleted on return; the three exports below work the same
// way.
void ZSignalGeneratorEditor::OnDocumentHarmonicsGenerator(ZDocumentationContext& context) {
  auto window = std::make_unique<ZHarmonicsGeneratorWindow>(generator_.get(), this);
  window->ExportSubWindowDocumentation(context, ZString(), 0, false);
}

void ZSignalGeneratorEditor::OnDocumentAdvancedSettings(ZDocumentationContext& context) {
  std::unique_ptr<ZAdvancedSettingsWindow> window = std::make_unique<ZAdvancedSettingsWindow>(generator_.get(), this);
  window->ExportSubWindowDocumentation(context, ZString(), 0, false);
}

void ZSignalGeneratorEditor::OnDocumentStepSequencer(ZDocumentationContext& context) {
  std::unique_ptr<ZStepSequencerWindow> window = std::make_unique<ZStepSequencerWindow>(this);
  window->ExportSubWindowDocumentation(context, ZString(), 0, false);
}

void ZSignalGeneratorEditor::OnDocumentCustomShape(ZDocumentationContext& context) {
  std::unique_ptr<ZCustomShapeEditor> window = std::make_unique<ZCustomShapeEditor>(this, generator_.get());
  window->ExportSubWindowDocumentation(context, ZString(), 0, false);
}
