/*
 * Builds a tool window of knobs, check boxes, buttons and curve editors that edit a signal
 * generator's fields in place, through pointers into the generator. The constructor creates the
 * window, fills two columns and the client area with groups, then subscribes to the generator and
 * sets which sample controls are enabled. A change travels along up to three paths: relay_ raises
 * the window's own change event, a forwarder raises one of the generator's panel events, and
 * actions_ handles the change of shape. Knobs and value buttons need the editor's host to make
 * their values, so without a host they are left out and their pointers stay null. The controls
 * hold pointers to members of this window, which is why the destructor removes them before those
 * members go.
 */
#include "library/gui/editors/ZAdvancedSettingsWindow.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/ZLabel.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/controls/ZValueButton.h"
#include "library/gui/editors/ZEnvelopeEditor.h"
#include "library/gui/editors/ZSignalGeneratorEditor.h"
#include "library/gui/layout/ZGridLayout.h"
#include "library/gui/layout/ZLinearLayout.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/ui/ZValueBase.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZSignalGenerator.h"


namespace {

// The check boxes and switches edit the generator's bools through their bytes.
static_assert(sizeof(bool) == 1, "a bool is one byte");
// Gives a control direct access to the flag's own storage, so a click changes the generator
// without a copy. The pointer is valid only as long as the object holding the flag, and just 0 or
// 1 may be written through it, since other byte values are not valid for a bool.
uint8_t* ByteOf(bool& flag) { return reinterpret_cast<uint8_t*>(&flag); }

// Key of the attached data that holds a harmonic button's tag. SetTag writes under it and TagOf
// reads under it, so both must use the same key.
constexpr int32_t kTagKey = 0;
// One icon number for the enable switches of the post-processing group and of both curve editors,
// so that they look alike.
constexpr int32_t kEnableIcon = 47;

// Runs inside the constructor's initializer list, before the body can check the editor, so a null
// control or one without a module has to be handled here and gives null.
ZControl* RootOf(ZControl* c) {
  ZWindowsModule* module = c ? c->module : nullptr;
  return module ? module->GetRootControl() : nullptr;
}

// The number is kept in the pointer value itself: nothing is allocated or freed, and the pointer
// must not be dereferenced. Tag 0 is therefore stored as a null pointer, which TagOf reads back as
// 0.
void SetTag(ZControl* control, intptr_t value) {
  control->attachedData.Insert(kTagKey, 0, reinterpret_cast<void*>(value));
}

const char kSettingsHelp[] = "<name>Settings panel</name> contains some global settings of the oscillator.";
const char kSampleHelp[] =
    "<name>Custom sample panel</name> contains parameters of the custom sample that you can load and mix with the "
    "other sources. Do NOT confuse this with a sampler, the custom sample is taken as one period of the waveform. "
    "You can use it for creative effects or to import a waveform of your own. The sample is stored with limited "
    "precision within the settings, and only while its depth is not 0%.";
const char kShapeHelp[] =
    "<name>Shape panel</name> contains parameters performing various transformations on the signal shape. Please "
    "note that most transformation require a significant amount of CPU resources, so you should not automate or "
    "modulate the signal shape if you are using them.";
const char kHarmonicsHelp[] = "<name>Harmonics panel</name> lets you add separate harmonics of the original signal.";
const char kPostHelp[] =
    "<name>Post-processing panel</name> lets you post-process the shape after all the previous generator items.";

// The fixed texts of one check box in the settings group: id names the control, caption is drawn
// beside the box and help goes to SetHelp.
struct CheckBoxText {
  const char* id;
  const char* caption;
  const char* help;
};
const CheckBoxText kNormalize = {
    "Normalize", "Normalize",
    "<name>Normalize</name> switch enables normalization to -1..+1. It is generally desirable since even if you draw "
    "a custom shape, you usually want it to have the full range. You may want to disable it if you want to create "
    "some custom shapes, where the level actually matters."};
const CheckBoxText kInvert = {"Invert", "Invert",
                              "<name>Invert</name> switch simply inverts the output shape vertically."};
const CheckBoxText kCrossfading = {
    "Crossfading", "Enable crossfading",
    "<name>Enable crossfading</name> enables interpolation between shapes when the shape is changing. This requires "
    "more CPU, but can avoid zipper noise when the shape is being modulated for example."};
const CheckBoxText kPosition = {"Position", "Show position",
                                "<name>Show position</name> makes the editor display a position indicator."};
const CheckBoxText kInterpolate10 = {
    "Interpolate10", "Interpolate between 1 and 0",
    "<name>Interpolate between 1 and 0</name> smoothens the discontinuity between 1 and 0 values, which is "
    "inevitable for shapes such as saw or rect for example. For a high frequency oscillator (HFO) that discontinuity "
    "makes the highest frequencies and is desirable; an LFO may want it in extreme cases."};

const char kDepthHelp[] =
    "<name>Depth</name> controls the amount of custom sample mix. 0% means the sample is not used even if there "
    "actually is one loaded. 100% means the sample completely overrides the basic shape, custom shape, step "
    "sequencer... However, transformations are still performed on the sample.";
const char kLoadHelp[] =
    "<name>Load sample</name> button displays a file selection window, which lets you select the custom sample file.";
const char kClearHelp[] = "<name>Clear sample</name> button removes the custom sample if it has been loaded.";
const char kTransformHelp[] =
    "<name>Shape transformation graph</name> lets you perform arbitrary modification of the graph shape. Basically "
    "this graph lets you modify the shape \"in time\". The Y axis represents the position in the source signal "
    "related to the position in the target signal. The best way to check what it does is simply to try it.";
const char kAmplitudeHelp[] =
    "<name>Amplitude transformation graph</name> lets you perform arbitrary modification of the graph amplitude. "
    "Basically this graph lets you modify the shape's level, vertical axis. The X axis represents the original "
    "values, the Y axis defines the resulting values. The best way to check what it does is simply to try it.";

} // namespace

// Keeps the kind of delivery the control asked for: a change marked as queued is posted on, any
// other is executed within this call. Until the constructor sets the window pointer, changes are
// dropped.
void ZAdvancedSettingsWindow::Relay::OnControl(const ZControlEventInfo& info) {
  if (!window) return;
  if (info.queue)
    window->PostOnChange();
  else
    window->ExecuteOnChange();
}

// The generator must not be null, as actions_ binds a reference to it and the Build methods take
// addresses of its fields. The editor may be null: the window then has no owner, no presets and no
// knobs.
ZAdvancedSettingsWindow::ZAdvancedSettingsWindow(ZSignalGenerator* generator, ZSignalGeneratorEditor* editor)
    : ZControl(RootOf(editor), ZString("SignalGenerator_AdvancedSettings")), generator_(generator), editor_(editor),
      actions_(*generator, this) {
  // A root placeholder is not used as owner; the window is then created with a null owner, as it
  // is without an editor.
  ZControl* owner = editor && !editor->IsRootPlaceholder() ? editor : nullptr;
  CreateAsWindow(owner, ZString("Advanced settings"), false, ZPoint(0, 0), ZPoint(1, 1), false);
  SetCaption(ZString("Advanced settings"), 2);
  // Set before the Build methods run, because they subscribe relay_ to the controls and it ignores
  // changes while this pointer is null.
  relay_.window = this;
  minClientSize.x = 300;
  SetFlag(kFlagSaveSubControlState, false);
  AddCloseButton(nullptr);
  if (editor && editor->GetHost())
    presets_ = editor->GetHost()->AttachWindowPresets(*this, ZString("ZOscillator_AdvancedSettings"));

  // The left column takes settings, custom sample and shape, the right one harmonics and
  // post-processing. The transformations belong to neither column: their panel becomes the
  // window's client control.
  auto* left = new ZPanel(this, ZString("Left"), false);
  auto* right = new ZPanel(this, ZString("Right"), false);
  auto* columns = new ZSideLayout(this, ZSideLayout::kTop);
  columns->Add(left);
  columns->Add(right);
  BuildSettings(left);
  BuildCustomSample(left);
  BuildShape(left);
  BuildHarmonics(right);
  BuildPostProcessing(right);
  BuildTransformations();

  // Subscribed once all groups exist. A generator event only invalidates the window, so the
  // controls are redrawn but not rebuilt.
  generator_->ChangeEvent.Subscribe(this, &ZAdvancedSettingsWindow::OnGeneratorChanged);
  UpdateSampleControls();
}

// The generator outlives the window, so the subscription is removed first and no event can reach a
// half destroyed object. The children are destroyed here rather than left to the base class,
// because members such as forwarders_, relay_ and bytes_ are gone by the time the base destructor
// runs.
ZAdvancedSettingsWindow::~ZAdvancedSettingsWindow() {
  generator_->ChangeEvent.RemoveSubscriber(this);
  presets_.reset();
  // The knobs read the generator and the forwarders: they go first.
  DestroyChildren(0);
}

// A null control gives -1, which OnHarmonicChanged ignores. For harmonic 5 the index is 5 - 2 = 3,
// so its level button carries 6 and its phase button 7.
int32_t ZAdvancedSettingsWindow::TagOf(const ZControl* control) {
  return control ? int32_t(reinterpret_cast<intptr_t>(control->attachedData.Find(kTagKey))) : -1;
}

// Creates a captioned panel and docks it at the top of the column through a side layout of its
// own; the order of the calls is thus the order in which the groups are added.
ZPanel* ZAdvancedSettingsWindow::AddGroup(ZControl* column, const char* id, const char* caption, int32_t columns,
                                          const char* help) {
  auto* group = new ZPanel(column, ZString(id), true);
  group->SetCaption(ZString(caption), 2);
  group->SetHelp(ZString(help));
  (new ZSideLayout(column, ZSideLayout::kTop))->Add(group);
  // The grid is the group's last layout at this point. BuildSettings, BuildHarmonics and AddKnob
  // find it by taking the last entry, so a group that relies on it needs a positive column count.
  if (columns > 0) new ZGridLayout(group, columns);
  return group;
}

// Wraps a generator field in a value object from the editor's host, which knows the kind of range.
// Without an editor or host the result is null and callers must skip the control. Because of the
// clamp, building the window can change a setting: a stored Scale of 12 becomes 10, the upper end
// of its range 0 to 10.
ZValueBase* ZAdvancedSettingsWindow::MakeValue(ZSignalGeneratorEditorHost::RangeKind kind, double* target,
                                               double minimum, double maximum, double defaultValue) {
  ZSignalGeneratorEditorHost* host = editor_ ? editor_->GetHost() : nullptr;
  ZValueBase* value = host ? host->MakeRangeValue(kind, target, minimum, maximum, defaultValue) : nullptr;
  // A stored number outside the range is brought into it.
  if (value) value->Clamp();
  return value;
}

// A negative event stops after the relay, for controls whose generator event is raised elsewhere
// or not at all. Otherwise the number is an index into the generator's PanelEvents and must lie
// within that array.
void ZAdvancedSettingsWindow::Follow(ZControl* control, int32_t event) {
  control->changeEvent.Subscribe(&relay_, &Relay::OnControl);
  if (event < 0) return;
  // Allocated on its own, since the control's event refers to the forwarder by address. Growth of
  // the vector moves only the owning pointers, so that address stays valid.
  auto f = std::make_unique<ZGeneratorEventForwarder>();
  f->target = &generator_->PanelEvents[event];
  f->generator = generator_;
  control->changeEvent.Subscribe(f.get(), &ZGeneratorEventForwarder::OnControl);
  forwarders_.push_back(std::move(f));
}

// Returns null for a null value, so a call to MakeValue can be passed in directly and the missing
// host is dealt with here. The caller has to expect a null knob.
ZKnob* ZAdvancedSettingsWindow::AddKnob(ZControl* group, const char* id, const char* caption, ZValueBase* value,
                                        int32_t event, const char* help) {
  if (!value) return nullptr;
  auto* knob = new ZKnob(group, ZString(id), value, true);
  knob->SetLabel(ZContentRef(ZString(caption), 24));
  knob->SetHelp(ZString(help));
  // Takes the layout added last, so a knob must be created before the group gets a further layout
  // meant for something else.
  if (!group->layouts.IsEmpty()) group->layouts[group->layouts.Count() - 1]->Add(knob);
  Follow(knob, event);
  return knob;
}

// The boxes write the generator's flags directly and then report to actions_ through
// OnSwitchChanged. They do not go through Follow, so relay_ is not subscribed to them.
void ZAdvancedSettingsWindow::BuildSettings(ZControl* column) {
  settingsGroup = AddGroup(column, "Settings", "Settings", 2, kSettingsHelp);
  settingsGroup->SetFlag(kFlagCollapsable, true);
  ZLayout* grid = settingsGroup->layouts[settingsGroup->layouts.Count() - 1];
  // Returns the box so that each call can attach its own handler; the order of the calls is the
  // order of the grid cells and of checkBoxes.
  auto add = [&](const CheckBoxText& text, uint8_t* byte) {
    auto* box = new ZCheckBox(settingsGroup, ZString(text.id), ZContentRef(ZString(text.caption), 24),
                              ZCheckBox::Binding::Byte(byte));
    box->SetHelp(ZString(text.help));
    grid->Add(box);
    checkBoxes.push_back(box);
    return box;
  };
  add(kNormalize, ByteOf(generator_->Normalize))
      ->changeEvent.Subscribe(this, &ZAdvancedSettingsWindow::OnSwitchChanged);
  ZCheckBox* invert = add(kInvert, ByteOf(generator_->Invert));
  invert->changeEvent.Subscribe(this, &ZAdvancedSettingsWindow::OnSwitchChanged);
  // Invert also has a panel event of its own. This is the forwarder that Follow would make,
  // without the subscription of relay_ that comes with it.
  auto f = std::make_unique<ZGeneratorEventForwarder>();
  f->target = &generator_->PanelEvents[ZSignalGeneratorEditor::kInvertEvent];
  f->generator = generator_;
  invert->changeEvent.Subscribe(f.get(), &ZGeneratorEventForwarder::OnControl);
  forwarders_.push_back(std::move(f));
  add(kCrossfading, ByteOf(generator_->InterpolateShapeChanges))
      ->changeEvent.Subscribe(this, &ZAdvancedSettingsWindow::OnSwitchChanged);
  // Only a generator that reports a position shows it; the switch is one for the process.
  if (generator_->Position >= 0.0) {
    // The process-wide flag is read through load and cannot be bound as a plain byte, so the box
    // edits this copy and OnPositionSwitch stores it back. The copy is a member because the box
    // keeps using its address after this method returns.
    bytes_[0] = ZSignalGenerator::ShowHighlightPosition.load() ? 1 : 0;
    add(kPosition, &bytes_[0])->changeEvent.Subscribe(this, &ZAdvancedSettingsWindow::OnPositionSwitch);
  }
  add(kInterpolate10, ByteOf(generator_->Interpolate10))
      ->changeEvent.Subscribe(this, &ZAdvancedSettingsWindow::OnSwitchChanged);
}

void ZAdvancedSettingsWindow::BuildCustomSample(ZControl* column) {
  sampleGroup = AddGroup(column, "CustomSample", "Custom sample", 2, kSampleHelp);
  ZSignalGenerator::ShapeSettings& s = generator_->Settings;
  // Depth runs from 0 to 1, shown as a percentage, with 0 as default, which means the sample is
  // not mixed in.
  depthKnob = AddKnob(sampleGroup, "Depth", "Depth", MakeValue(ZSignalGeneratorEditorHost::kPercentRange, &s.Depth, 0, 1, 0),
                      ZSignalGeneratorEditor::kCustomDepthEvent, kDepthHelp);
  // Added after the depth knob on purpose of order: AddKnob uses the group's last layout, so with
  // this one in place earlier the knob would land among the buttons at the bottom.
  auto* buttons = new ZSideLayout(sampleGroup, ZSideLayout::kBottom);
  loadButton = new ZButton(sampleGroup, ZString("Load"), ZContentRef(ZString("Load sample"), 24));
  loadButton->SetHelp(ZString(kLoadHelp));
  loadButton->clickEvent.Subscribe(this, &ZAdvancedSettingsWindow::OnLoadSample);
  buttons->Add(loadButton);
  clearButton = new ZButton(sampleGroup, ZString("Clear"), ZContentRef(ZString("Clear sample"), 24));
  clearButton->SetHelp(ZString(kClearHelp));
  clearButton->clickEvent.Subscribe(this, &ZAdvancedSettingsWindow::OnClearSample);
  buttons->Add(clearButton);
  // The knob is null without a host, and UpdateSampleControls dereferences each entry, so only a
  // real control may enter the list. The load button stays out of it, as it has to work while no
  // sample is present.
  if (depthKnob) actions_.customSampleControls.push_back(depthKnob);
  actions_.customSampleControls.push_back(clearButton);
}

void ZAdvancedSettingsWindow::BuildShape(ZControl* column) {
  shapeGroup = AddGroup(column, "Shape", "Shape", 4, kShapeHelp);
  ZSignalGenerator::ShapeSettings& s = generator_->Settings;
  using H = ZSignalGeneratorEditorHost;
  // One row per knob: the field it edits, how its range is shown and which panel event follows its
  // changes. The row number is also the index in shapeKnobs, so reordering the rows changes what
  // users of that array get.
  struct Knob {
    const char* id;
    const char* caption;
    H::RangeKind kind;
    double* target;
    int32_t event;
    const char* help;
  } knobs[4] = {
      {"Phase", "Phase", H::kPhaseRange, &s.Phase, ZSignalGeneratorEditor::kPhaseEvent,
       "<name>Phase</name> shifts the whole shape in time."},
      {"Skew", "Skew", H::kPercentRange, &s.Skew, ZSignalGeneratorEditor::kSkewEvent,
       "<name>Skew</name> moves the middle of the shape towards its start or its end."},
      {"FullSkew", "Full skew", H::kPercentRange, &s.FullSkew, ZSignalGeneratorEditor::kFullSkewEvent,
       "<name>Full skew</name> skews the shape over its whole period."},
      {"Halve", "Halve", H::kPercentRange, &s.Halve, ZSignalGeneratorEditor::kHalveEvent,
       "<name>Halve</name> squeezes the shape towards one half of the period."},
  };
  for (int32_t i = 0; i < 4; ++i) {
    const Knob& k = knobs[i];
    // The four settings share the range -1 to 1 with 0 as default. Without a host the entries stay
    // null.
    shapeKnobs[i] = AddKnob(shapeGroup, k.id, k.caption, MakeValue(k.kind, k.target, -1, 1, 0), k.event, k.help);
  }
}

// Fills a grid of three columns: a number label, a level button and a phase button. Since cells
// are taken in order, each row has to supply exactly three items or the rows after it shift.
void ZAdvancedSettingsWindow::BuildHarmonics(ZControl* column) {
  harmonicsGroup = AddGroup(column, "Harmonics", "Harmonics", 3, kHarmonicsHelp);
  ZLayout* grid = harmonicsGroup->layouts[harmonicsGroup->layouts.Count() - 1];
  ZSignalGenerator::ShapeSettings& s = generator_->Settings;
  auto button = [&](const ZString& id, ZValueBase* value) -> ZValueButton* {
    if (!value) return nullptr;
    return new ZValueButton(harmonicsGroup, id, value, true);
  };
  // The default is 1 here but 0 for the levels of harmonics 2 to 8, so resetting all of them
  // leaves the fundamental alone.
  fundamentalButton = button(ZString("1"), MakeValue(ZSignalGeneratorEditorHost::kPercentRange, &generator_->Fundamental, -1, 1, 1));
  if (fundamentalButton) {
    harmonicsGroup->AddLabel(ZString("1"), fundamentalButton);
    // With -1 no panel event is forwarded; the change goes to the window's event, and
    // OnSwitchChanged below reports it to actions_.
    Follow(fundamentalButton, -1);
    fundamentalButton->changeEvent.Subscribe(this, &ZAdvancedSettingsWindow::OnSwitchChanged);
    // The fundamental has no phase: its row's third cell stays empty.
    auto* empty = new ZControl(harmonicsGroup, ZString());
    empty->controlType = 0;
    grid->Add(empty);
  }
  // n is the harmonic's number and k its index in the arrays: harmonic 2 uses index 0 and harmonic
  // 8 index 6, the last of the seven entries.
  for (int32_t n = 2; n <= 8; ++n) {
    const int32_t k = n - 2;
    const ZString number = ZString::Int(n);
    ZString phaseId = number;
    phaseId.Append(ZString("phase"));
    ZValueButton* level =
        button(number, MakeValue(ZSignalGeneratorEditorHost::kPercentRange, &s.Harmonic[k], -1, 1, 0));
    ZValueButton* phase =
        button(phaseId, MakeValue(ZSignalGeneratorEditorHost::kPhaseRange, &s.HarmonicPhase[k], 0, 1, 0));
    // A row needs both buttons, so a lone one is deleted before it takes a grid cell or gets a
    // tag. Deleting a null pointer does nothing, which covers the case where neither was made. The
    // pointers in levelButtons and phaseButtons then stay null.
    if (!level || !phase) {
      delete level;
      delete phase;
      continue;
    }
    harmonicsGroup->AddLabel(number, level);
    // Even tags mark levels and odd ones phases, so one handler serves all buttons: harmonic 8 has
    // index 6 and gets 12 and 13.
    SetTag(level, 2 * k);
    grid->Add(phase);
    SetTag(phase, 2 * k + 1);
    for (ZValueButton* b : {level, phase}) {
      // No event index is given because the handler subscribed next passes the tag to actions_,
      // which needs to know the harmonic as well.
      Follow(b, -1);
      b->changeEvent.Subscribe(this, &ZAdvancedSettingsWindow::OnHarmonicChanged);
    }
    levelButtons[k] = level;
    phaseButtons[k] = phase;
  }
}

void ZAdvancedSettingsWindow::BuildPostProcessing(ZControl* column) {
  postGroup = AddGroup(column, "PostProcessing", "Post-processing", 4, kPostHelp);
  ZSignalGenerator::ShapeSettings& s = generator_->Settings;
  // Bound to the flag's byte inside the generator's settings, so the switch has changed the
  // setting itself and its handler only has to announce it.
  auto* wrap = new ZSubControl(
      ZSubControlDescription{ZString("Wrap"), ZContentRef(), 1, ZSubControlState::Bound(ByteOf(s.PostWrap))});
  wrap->id = ZString("Wrap");
  wrap->help = ZString("<name>Wrap</name> wraps the values that leave -1..+1 around instead of clipping them.");
  // A sub control reports through actionEvent with its own kind of event info, which relay_ does
  // not accept. FollowSwitch therefore raises the window's change event itself.
  wrap->actionEvent.Subscribe(this, &ZAdvancedSettingsWindow::FollowSwitch);
  postGroup->AddSubControl(wrap);
  auto* enable = new ZEnableSubControl(postGroup, ByteOf(s.PostEnable), 0);
  enable->icon = CreateIconContent(kEnableIcon, 0);
  enable->actionEvent.Subscribe(this, &ZAdvancedSettingsWindow::FollowSwitch);
  postGroup->AddSubControl(enable);
  offsetKnob = AddKnob(postGroup, "Offset", "Offset",
                       MakeValue(ZSignalGeneratorEditorHost::kPercentRange, &s.PostAdd, -1, 1, 0),
                       ZSignalGeneratorEditor::kPostAddEvent, "<name>Offset</name> moves the shape up or down.");
  // Unlike most other ranges here this one is not limited to 1: the factor goes up to 10, and its
  // default of 1 leaves the level as it is.
  scaleKnob = AddKnob(postGroup, "Scale", "Scale",
                      MakeValue(ZSignalGeneratorEditorHost::kPercentRange, &s.PostScale, 0, 10, 1),
                      ZSignalGeneratorEditor::kPostScaleEvent, "<name>Scale</name> amplifies the shape.");
}

// Both curve editors are given the generator's own point arrays, not copies, so the generator must
// stay alive while they exist.
void ZAdvancedSettingsWindow::BuildTransformations() {
  transformations = new ZPanel(this, ZString("Transformations"), true);
  transformations->SetCaption(ZString("Transformations"), 2);
  transformations->SetFlag(kFlagCollapsable, true);
  SetClientControl(transformations);
  auto* row = new ZLinearLayout(transformations, ZLinearLayout::kRow);
  // One row per curve editor; points and enabled are addresses of generator members, and the first
  // row becomes shapeTransform, the second amplitudeTransform.
  struct Curve {
    const char* id;
    const char* caption;
    ZPointArray* points;
    bool* enabled;
    const char* help;
  } curves[2] = {{"Transform", "Shape", &generator_->Transform, &generator_->TransformEnable, kTransformHelp},
                 {"AmplitudeTransform", "Amplitude", &generator_->AmplitudeTransform,
                  &generator_->AmplitudeTransformEnable, kAmplitudeHelp}};
  ZEnvelopeEditor* made[2] = {};
  for (int32_t i = 0; i < 2; ++i) {
    const Curve& c = curves[i];
    auto* editor = new ZEnvelopeEditor(transformations, ZString(c.id), c.points, ZString(c.caption), 220, {});
    editor->SetHelp(ZString(c.help));
    // Two receivers are needed: relay_ raises the window's change event, while OnCurveChanged
    // tells actions_ about the new shape.
    editor->changeEvent.Subscribe(&relay_, &Relay::OnControl);
    editor->changeEvent.Subscribe(this, &ZAdvancedSettingsWindow::OnCurveChanged);
    row->Add(editor);
    // The switch sits on its curve editor and edits that curve's flag alone, so the two
    // transformations can be turned on independently.
    auto* enable = new ZEnableSubControl(editor, ByteOf(*c.enabled), 0);
    enable->icon = CreateIconContent(kEnableIcon, 0);
    enable->actionEvent.Subscribe(this, &ZAdvancedSettingsWindow::FollowSwitch);
    editor->AddSubControl(enable);
    made[i] = editor;
  }
  shapeTransform = made[0];
  amplitudeTransform = made[1];
  // One enabled curve is enough to keep the panel open, so a transformation that is in use is
  // visible when the window is built.
  if (!generator_->TransformEnable && !generator_->AmplitudeTransformEnable) transformations->SetCollapsed(1, nullptr, true);
}

// Does not raise the window's change event itself. The generator's field has already been written
// through the bound byte or value when this runs.
void ZAdvancedSettingsWindow::OnSwitchChanged(const ZControlEventInfo&) { actions_.OnShapeChange(); }

void ZAdvancedSettingsWindow::OnCurveChanged(const ZControlEventInfo&) { actions_.OnShapeChange(); }

// The shape change is handled first, so listeners of the window's event run after actions_ has
// dealt with it.
void ZAdvancedSettingsWindow::FollowSwitch(const ZSubControlEventInfo&) {
  actions_.OnShapeChange();
  ExecuteOnChange();
}

// The switch affects only what is displayed, so actions_ is not involved; the flag is stored and
// this window's editor is asked to redraw, if there is one.
void ZAdvancedSettingsWindow::OnPositionSwitch(const ZControlEventInfo&) {
  ZSignalGenerator::ShowHighlightPosition.store(bytes_[0] != 0);
  if (editor_) editor_->Invalidate();
}

// The tag tells both which harmonic and which of its two values changed: 7 is odd and 7 / 2 = 3,
// so it is the phase of harmonic 3 + 2 = 5.
void ZAdvancedSettingsWindow::OnHarmonicChanged(const ZControlEventInfo& info) {
  const int32_t tag = TagOf(info.control);
  if (tag >= 0) actions_.OnHarmonicKnob(tag);
}

void ZAdvancedSettingsWindow::OnLoadSample(const ZClickEventInfo&) {
  actions_.LoadCustomSample();
}

void ZAdvancedSettingsWindow::OnClearSample(const ZClickEventInfo&) { actions_.ClearCustomSample(); }

// Relies on the list BuildCustomSample fills, so the constructor calls it after the groups are
// built; earlier it would find nothing to set.
void ZAdvancedSettingsWindow::UpdateSampleControls() {
  for (ZControl* c : actions_.customSampleControls) c->SetEnabled(generator_->CustomSamplePresent);
}

// The base class runs first, and if it returns false the preset node gets no generator settings
// from here.
bool ZAdvancedSettingsWindow::SavePreset(ZXMLNode& preset, int32_t index, ZControl* ownerControl, bool silent,
                                         const ZString& name) {
  if (!ZPresetObject::SavePreset(preset, index, ownerControl, silent, name)) return false;
  actions_.SaveAdvancedPreset(preset);
  return true;
}

// The base class is not called: actions_ alone reads the node. The result is true whatever the
// node contains, so callers cannot tell from it whether settings were found.
bool ZAdvancedSettingsWindow::LoadPreset(ZXMLNode& preset, ZControl*) {
  actions_.LoadAdvancedPreset(preset);
  return true;
}
