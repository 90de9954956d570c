/*
 * Builds the window that edits a generator's harmonic settings and analyses a sample; its controls
 * work on pointers into the ZSignalGenerator it is given. The constructor makes the panels in a
 * fixed order, because later builders use layouts and knobs of the earlier ones, and then connects
 * the callbacks. Control events go to actions_, whose onUpdate and onControls callbacks lead back
 * to OnUpdated and UpdateSampleControls. The curves and the position marker refer to the
 * generator's own buffers and position, so the generator must outlive the window.
 */
#include "library/gui/editors/ZHarmonicsGeneratorWindow.h"

#include "library/core/string/ZException.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/ZLabel.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZSwitcher.h"
#include "library/gui/editors/ZEnvelopeMenuDialogs.h"
#include "library/gui/editors/ZSignalGeneratorEditor.h"
#include "library/gui/layout/ZGridLayout.h"
#include "library/gui/layout/ZLinearLayout.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/io/ui/ZValueBase.h"
#include "library/modulation/ZSignalGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Gives null when the control or its module is missing, so the constructor can pass the result on
// for a window without an editor.
ZControl* RootOf(ZControl* c) {
  ZWindowsModule* module = c ? c->module : nullptr;
  return module ? module->GetRootControl() : nullptr;
}

const char kHelp[] =
    "<name>Harmonics generator</name> is a powerful tool, that can generate various harmonics-based timbres and even "
    "analyze a sample file and extract harmonics from it.";
const char kGeneratorHelp[] =
    "<name>Generator panel</name> contains parameters of the harmonics generator. Only the <name>Random seed</name> "
    "button changes the structure of the harmonics completely.";
const char kPostHelp[] =
    "<name>Post-processor panel</name> contains parameters of the harmonics post-processor. The harmonics of the "
    "generator and of the sample analyzer are mixed by <name>Sample ratio</name> and then post-processed.";
const char kAnalyzerHelp[] =
    "<name>Sample analyzer panel</name> contains parameters of the sample analyzer. Without a sample the analyzer is "
    "off. The sample itself is not stored with the settings, only its path and the analysed harmonics, which stay "
    "in use when the file is missing.";

// One row describes one knob. The row number is also the index into knobs and TargetOf and the
// offset of the setting's event, so a row can only be moved or added together with those.
struct Setting {
  const char* id;
  const char* caption;
  double minimum, maximum, defaultValue;
  const char* help;
};
// In the order of the generator's setting events.
const Setting kSettings[10] = {
    {"Harmonicity", "Harmonicity", -1, 1, 0.5,
     "<name>Harmonicity</name> controls the ratio between natural harmonics and those which sound disharmonic "
     "(despite the title \"harmonics\"). 100% allows only octaves, 0% all frequencies, below 0% prefers "
     "disharmonics."},
    {"Slope", "Slope", -1, 1, -0.5,
     "<name>Slope</name> defines the amount of higher harmonics compared to lower ones. 0% gives equal levels, below "
     "0% a darker and above a brighter timbre."},
    {"Fullness", "Fullness", 0, 1, 0.5, "<name>Fullness</name> controls the number of generated harmonics."},
    {"FundamentalMinimum", "Fundamental", 0, 1, 0.75,
     "<name>Fundamental</name> controls the minimum level of the fundamental (the 1st harmonic)."},
    {"SampleRatio", "Sample ratio", 0, 1, 1.0,
     "<name>Sample ratio</name> controls the ratio between the harmonics generator and the sample analyzer. 0% "
     "disables the analyzer, 100% the generator."},
    {"Sharpen", "Sharpen", -1, 1, 0, "<name>Sharpen</name> is a sort of soft compression/expanding unit."},
    {"Noise", "Noise", 0, 1, 0, "<name>Noise</name> defines amount of noise added to the timbre."},
    {"Clean", "Clean", 0, 1, 0, "<name>Clean</name> controls the threshold of a gate."},
    {"Compress", "Compress", 0, 1, 0,
     "<name>Compress</name> reduces the dynamic range of the harmonics by increasing levels of the quiet ones, but "
     "keeping the levels of the loud ones."},
    {"Harmonize", "Harmonize", 0, 1, 0, "<name>Harmonize</name> creates additional higher harmonics from existing ones."},
};

// Must list the fields in the order of kSettings, or a knob would change another setting than its
// caption says. The index is not checked and has to be 0 to 9.
double* TargetOf(ZHarmonicSettings& h, int32_t i) {
  double* targets[10] = {&h.Harmonicity, &h.Slope, &h.Fullness, &h.FundamentalMinimum, &h.SampleRatio,
                         &h.Sharpen,     &h.Noise, &h.Clean,    &h.Compress,           &h.Harmonize};
  return targets[i];
}

} // namespace

// Turns a position into a pixel of the zoomed plot and leaves px alone when it returns false. With
// the range 0..1, zoom 0.5..1 and a plot from 100 to 300, position 0.75 gives the fraction 0.5 and
// pixel 200.
bool ZHarmonicsGeneratorWindow::PositionMarker::PixelOf(const ZGraphEditor& graph, double position,
                                                         int32_t& px) const {
  const ZRect& plot = graph.PlotRect;
  const double span = graph.RangeMaxX - graph.RangeMinX;
  const double z0 = graph.GetZoomXStart(), z1 = graph.GetZoomXEnd();
  if (plot.right <= plot.left || !(span != 0.0) || !(z1 > z0)) return false;
  const double fraction = ((position - graph.RangeMinX) / span - z0) / (z1 - z0);
  // Written as a negation so that a NaN position counts as outside too.
  if (!(fraction >= 0.0 && fraction <= 1.0)) return false;
  px = plot.left + int32_t(std::lround(fraction * (plot.right - plot.left)));
  return true;
}

// The inverse of PixelOf: with the same plot and zoom, pixel 200 gives 0.5 + 0.5 * 0.5 = 0.75.
double ZHarmonicsGeneratorWindow::PositionMarker::PositionAt(const ZGraphEditor& graph, int32_t px) const {
  const ZRect& plot = graph.PlotRect;
  // A plot without width divides by 1 instead of 0. The fraction may leave 0..1 when the mouse is
  // dragged past the plot; the clamp at the end bounds the position, not the visible part.
  const double fraction = double(px - plot.left) / double(std::max(plot.right - plot.left, 1));
  const double z0 = graph.GetZoomXStart(), z1 = graph.GetZoomXEnd();
  const double x = graph.RangeMinX + (z0 + fraction * (z1 - z0)) * (graph.RangeMaxX - graph.RangeMinX);
  return std::clamp(x, 0.0, 1.0);
}

// Drags position 0 with the left button. A press near the line starts the drag, moves write the
// position and repaint, and only the release fires changeEvent, so the analysis subscribed to it
// runs once per drag and not for every move.
bool ZHarmonicsGeneratorWindow::PositionMarker::ProcessEvent(ZGraphEditor& graph, ZInputEvent& event) {
  namespace K = ZInputEventKind;
  if (positions.empty() || !positions[0].outside) return false;
  // Entry keeps a pointer to const because painting only reads it; the drag writes through the
  // same pointer, so the double behind it must be a writable object.
  double* target = const_cast<double*>(positions[0].outside);
  const int32_t x = event.x - graph.windowPos.x, y = event.y - graph.windowPos.y;
  switch (event.kind) {
  case K::MouseLeftDown: {
    int32_t px = 0;
    const ZRect& plot = graph.PlotRect;
    // The line can be gripped up to 3 pixels to either side, within the height of the plot. A
    // press elsewhere returns false and stays available to others.
    if (!PixelOf(graph, *target, px) || std::abs(x - px) > 3 || y < plot.top || y > plot.bottom) return false;
    dragging_ = true;
    return true;
  }
  case K::MouseMove:
    if (!dragging_) return false;
    *target = PositionAt(graph, x);
    graph.Invalidate();
    return true;
  case K::MouseLeftUp:
    if (!dragging_) return false;
    dragging_ = false;
    *target = PositionAt(graph, x);
    graph.Invalidate();
    // Fired after the position is written, so the analysis reads the final value.
    changeEvent.ExecuteImmediately({nullptr, &graph, 0});
    return true;
  // Ends the drag without an event and returns false, so the loss of focus is not reported as
  // handled.
  case K::FocusLost: dragging_ = false; return false;
  default: return false;
  }
}

int32_t ZHarmonicsGeneratorWindow::PositionMarker::GetCursor(ZGraphEditor& graph, int32_t x, int32_t,
                                                            ZStyleCursor*& cursor) {
  constexpr int32_t kLeftRight = 12;  // the horizontal arrows
  int32_t px = 0;
  // Keeps the arrows for the whole drag, even when the mouse has left the 3 pixels around the
  // line.
  if (dragging_ || (!positions.empty() && PixelOf(graph, positions[0].Get(), px) && std::abs(x - px) <= 3))
    return kLeftRight;
  return ZGraphPositionMarker::GetCursor(graph, x, 0, cursor);
}

const char* const ZHarmonicsGeneratorWindow::kDetectionModes[3] = {"Quick", "Accurate by detection",
                                                                   "Accurate by pitch"};

ZHarmonicsGeneratorWindow::ZHarmonicsGeneratorWindow(ZSignalGenerator* generator, ZSignalGeneratorEditor* editor)
    : ZControl(RootOf(editor), ZString("SignalGenerator_Harmonics_Generator")), generator_(generator),
      editor_(editor), actions_(*generator, this) {
  // A placeholder editor cannot own the window, so the window is then created without an owner.
  ZControl* owner = editor && !editor->IsRootPlaceholder() ? editor : nullptr;
  CreateAsWindow(owner, ZString("Harmonics generator"), false, ZPoint(0, 0), ZPoint(1, 1), false);
  valueScale.SetPercentTicks(-100, 100, 50);
  SetCaption(ZString("Harmonics generator"), 2);
  SetHelp(ZString(kHelp));
  SetFlag(kFlagSaveSubControlState, false);
  ZContentRef empty;
  AddCloseButton(&empty);
  if (editor && editor->GetHost())
    presets_ = editor->GetHost()->AttachWindowPresets(*this, ZString("ZOscillator_HarmonicGenerator"));

  BuildGenerator();
  BuildPostProcessor();
  BuildAnalyzer();

  // A window opened for stored settings shows their sample again while the file exists.
  if (generator_->LoadedSample.GetChannelCount() == 0 || generator_->LoadedSample.GetLength() == 0) {
    if (generator_->SampleFilePath.IsEmpty()) {
      generator_->LoadedSample.Clear();
    } else {
      // A file that is gone or unreadable leaves an empty sample; the exception must not leave the
      // constructor, or the window could not open for such settings.
      try {
        LoadRegularAudioFile(generator_->SampleFilePath, generator_->LoadedSample);
      } catch (const ZException&) {
        generator_->LoadedSample.Clear();
      }
    }
  }
  // Connected only after the panels are built and the sample is loaded. The direct call of
  // UpdateSampleControls at the end then sets visibility and curves for the first time.
  actions_.onUpdate = [this] { OnUpdated(); };
  actions_.onControls = [this] { UpdateSampleControls(); };
  positionMarker.changeEvent.Subscribe(this, &ZHarmonicsGeneratorWindow::OnAnalysis);
  generator_->ChangeEvent.Subscribe(this, &ZHarmonicsGeneratorWindow::OnGeneratorChanged);
  UpdateSampleControls();
}

ZHarmonicsGeneratorWindow::~ZHarmonicsGeneratorWindow() {
  // The generator is not deleted with the window, so its event must not keep a subscriber that is
  // gone.
  generator_->ChangeEvent.RemoveSubscriber(this);
  presets_.reset();
  // The items are members of the window while the graphs are its children, so they are taken out
  // while the graphs still exist, before DestroyChildren. GetGraph gives null for an item that was
  // not added.
  for (ZGraphItem* item : {static_cast<ZGraphItem*>(&sampleCurve), static_cast<ZGraphItem*>(&positionMarker),
                           static_cast<ZGraphItem*>(&periodCurve)})
    if (ZGraphEditor* shown = item->GetGraph()) shown->RemoveGraph(*item);
  DestroyChildren(0);
}

// Returns null without a value, so callers have to check the knob before use. The knob joins the
// panel's last layout, which means the layout meant for knobs has to be created last.
ZKnob* ZHarmonicsGeneratorWindow::AddKnob(ZControl* panel, const char* id, const char* caption, ZValueBase* value,
                                          const char* help) {
  if (!value) return nullptr;
  // A stored number outside the range is brought into it.
  value->Clamp();
  auto* knob = new ZKnob(panel, ZString(id), value, true);
  knob->SetLabel(ZContentRef(ZString(caption), 24));
  knob->SetHelp(ZString(help));
  if (!panel->layouts.IsEmpty()) panel->layouts[panel->layouts.Count() - 1]->Add(knob);
  return knob;
}

// The first four knobs are not made here: BuildPostProcessor adds them to this panel, into the
// grid created last.
void ZHarmonicsGeneratorWindow::BuildGenerator() {
  generatorPanel = new ZPanel(this, ZString("Generator"), true);
  generatorPanel->SetCaption(ZString("Generator"), 2);
  generatorPanel->SetHelp(ZString(kGeneratorHelp));
  (new ZSideLayout(this, ZSideLayout::kTop))->Add(generatorPanel);
  auto* bottom = new ZSideLayout(generatorPanel, ZSideLayout::kBottom);
  seedButton = new ZButton(generatorPanel, ZString("NewSeed"), ZContentRef(ZString("Random seed"), 24));
  seedButton->SetHelp(ZString("<name>Random seed</name> button generates a new series of harmonics."));
  seedButton->clickEvent.Subscribe(this, &ZHarmonicsGeneratorWindow::OnNewSeed);
  bottom->Add(seedButton);
  new ZGridLayout(generatorPanel, 4);
}

// Needs BuildGenerator to have run: it puts its panel into the window's last layout, the top one
// made there, and fills the generator panel as well as its own.
void ZHarmonicsGeneratorWindow::BuildPostProcessor() {
  postPanel = new ZPanel(this, ZString("PostProcessor"), true);
  postPanel->SetCaption(ZString("Post-processor"), 2);
  postPanel->SetHelp(ZString(kPostHelp));
  layouts[layouts.Count() - 1]->Add(postPanel);
  new ZGridLayout(postPanel, 4);
  ZSignalGeneratorEditorHost* host = editor_ ? editor_->GetHost() : nullptr;
  for (int32_t i = 0; i < 10; ++i) {
    const Setting& s = kSettings[i];
    // Settings 0 to 3 go to the generator panel and 5 to 9 to the post-processor. Setting 4, the
    // sample ratio, is left out because BuildAnalyzer makes it among the analyzer's controls.
    ZControl* panel = i < 4 ? static_cast<ZControl*>(generatorPanel) : i == 4 ? nullptr : postPanel;
    if (!panel || !host) continue;
    knobs[i] = AddKnob(panel, s.id, s.caption,
                       host->MakeRangeValue(ZSignalGeneratorEditorHost::kPercentRange, TargetOf(generator_->Harmonics, i),
                                            s.minimum, s.maximum, s.defaultValue),
                       s.help);
  }
}

ZGraphEditor* ZHarmonicsGeneratorWindow::AddGraph(ZControl* panel, const char* id, const char* caption,
                                                  ZSampleGraph& curve) {
  auto* graph = new ZGraphEditor(panel, ZString(id));
  graph->SetCaption(ZString(caption), 1);
  graph->minClientSize = ZPoint(250, 150);
  graph->RangeMinY = -1.0;
  graph->RangeMaxY = 1.0;
  graph->YScale = &valueScale;
  graph->AddGraph(curve);
  return graph;
}

// Runs last because its closing loop connects the knobs made by both earlier builders. Without a
// host no values can be made, so the ratio, averaging and detection controls stay null, while the
// file button, log and graphs are still built.
void ZHarmonicsGeneratorWindow::BuildAnalyzer() {
  analyzerPanel = new ZPanel(this, ZString("SampleAnalyzer"), true);
  analyzerPanel->SetCaption(ZString("Sample analyzer"), 2);
  analyzerPanel->SetHelp(ZString(kAnalyzerHelp));
  SetClientControl(analyzerPanel);
  ZSignalGeneratorEditorHost* host = editor_ ? editor_->GetHost() : nullptr;

  auto* top = new ZSideLayout(analyzerPanel, ZSideLayout::kTop);
  fileButton = new ZButton(analyzerPanel, ZString("File"), ZContentRef(ZString("Load file"), 24));
  fileButton->SetHelp(ZString("<name>Load file</name> button lets you select a sample file to analyse."));
  fileButton->clickEvent.Subscribe(this, &ZHarmonicsGeneratorWindow::OnLoadFile);
  top->Add(fileButton);
  // The settings row above the graphs: the graphs take what the rows leave.
  auto* row = new ZPanel(analyzerPanel, ZString("Settings"), false);
  (new ZSideLayout(analyzerPanel, ZSideLayout::kTop))->Add(row);
  new ZGridLayout(row, 6);
  if (host) {
    const Setting& ratio = kSettings[4];
    // Stored in knobs[4] too, so the loop at the end connects it like the other settings.
    sampleRatioKnob = knobs[4] = AddKnob(
        row, ratio.id, ratio.caption,
        host->MakeRangeValue(ZSignalGeneratorEditorHost::kPercentRange, &generator_->Harmonics.SampleRatio, 0, 1, 1),
        ratio.help);
    averagingKnob = AddKnob(
        row, "SampleAveraging", "Averaging",
        host->MakeRangeValue(ZSignalGeneratorEditorHost::kAveragingRange, &generator_->SampleAveraging, 1, 256, 1),
        "<name>Averaging</name> controls the number of iterations performed when extracting the sample harmonics.");
    if (averagingKnob) averagingKnob->changeEvent.Subscribe(this, &ZHarmonicsGeneratorWindow::OnAnalysis);
    // The value may be null; the switcher then stays null, which UpdateSampleControls allows for.
    // Clamp brings a stored mode into the choices before the switcher shows it.
    if (ZValueBase* mode = host->MakeChoiceValue(&generator_->DetectionMode, kDetectionModes, 3)) {
      mode->Clamp();
      detectionSwitcher = new ZSwitcher(row, ZString("DetectionMode"), mode, true, true);
      // Room for the longest mode, "Accurate by detection".
      detectionSwitcher->minClientSize = ZPoint(150, 20);
      detectionSwitcher->SetHelp(ZString(
          "<name>Detection mode</name> controls the algorithm used to detect the signal properties. Quick is the "
          "cheapest and the least accurate."));
      row->AddLabel(ZString("Detection mode"), detectionSwitcher);
      detectionSwitcher->changeEvent.Subscribe(this, &ZHarmonicsGeneratorWindow::OnAnalysis);
    }
  }
  auto* bottom = new ZSideLayout(analyzerPanel, ZSideLayout::kBottom);
  log = new ZEdit(analyzerPanel, ZString("Log"), ZString(), false);
  log->SetReadOnly(true);
  log->SetText(generator_->AnalysisMessage);
  bottom->Add(log);
  auto* graphs = new ZLinearLayout(analyzerPanel, ZLinearLayout::kRow);
  sampleGraph = AddGraph(analyzerPanel, "Sample", "Sample", sampleCurve);
  sampleGraph->SetHelp(ZString(
      "<name>Sample graph</name> shows the analyzed sample and contains a position mark which shows the position in "
      "the sample which is analyzed and from which the harmonics are extracted."));
  // The marker gets the address of SamplePosition, not a copy: painting follows the generator, and
  // dragging the line writes the position straight back into it.
  positionMarker.SetPosition(0, &generator_->SamplePosition);
  positionMarker.count = 1;
  positionMarker.opacity = 0.9f;
  sampleGraph->AddGraph(positionMarker);
  graphs->Add(sampleGraph);
  periodGraph = AddGraph(analyzerPanel, "SamplePeriod", "Period", periodCurve);
  periodGraph->SetHelp(ZString("<name>Period graph</name> shows the image of one period of the analyzed signal."));
  graphs->Add(periodGraph);

  for (int32_t i = 0; i < 10; ++i) {
    if (!knobs[i]) continue;
    knobs[i]->changeEvent.Subscribe(this, &ZHarmonicsGeneratorWindow::OnSetting);
    // Each knob also passes its change on to the generator's panel event with the same offset, so
    // setting 5 reaches kHarmonicsSettingEvents + 5. The forwarder is subscribed by raw pointer
    // and therefore kept in forwarders_; growth of that vector moves the unique_ptr, not the
    // object.
    auto f = std::make_unique<ZGeneratorEventForwarder>();
    f->target = &generator_->PanelEvents[ZSignalGeneratorEditor::kHarmonicsSettingEvents + i];
    f->generator = generator_;
    knobs[i]->changeEvent.Subscribe(f.get(), &ZGeneratorEventForwarder::OnControl);
    forwarders_.push_back(std::move(f));
  }
}

void ZHarmonicsGeneratorWindow::OnSetting(const ZControlEventInfo&) { actions_.OnGeneratorKnob(); }

// Shared by the averaging knob, the detection switcher and the position marker, which all change
// what is read from the sample. The ten settings go through OnSetting instead.
void ZHarmonicsGeneratorWindow::OnAnalysis(const ZControlEventInfo&) { actions_.OnAnalysisChange(); }

void ZHarmonicsGeneratorWindow::OnNewSeed(const ZClickEventInfo&) { actions_.RandomSeed(); }

void ZHarmonicsGeneratorWindow::OnLoadFile(const ZClickEventInfo&) {
  // A false result leaves the curve and the graph as they were.
  if (!actions_.LoadAnalysisFile()) return;
  // The new sample is drawn at once; its harmonics wait for the next analysis.
  sampleCurve.sample = &generator_->LoadedSample;
  if (sampleGraph) {
    sampleCurve.UpdateTransform(*sampleGraph);
    sampleGraph->Invalidate();
  }
}

// Called through actions_.onUpdate. An empty period buffer leaves periodCurve with the sample it
// had, so the transform is worked out only when there is data to show.
void ZHarmonicsGeneratorWindow::OnUpdated() {
  if (log) log->SetText(generator_->AnalysisMessage);
  if (generator_->PeriodBuffer.GetChannelCount() > 0 && generator_->PeriodBuffer.GetLength() > 0) {
    periodCurve.sample = &generator_->PeriodBuffer;
    if (periodGraph) periodCurve.UpdateTransform(*periodGraph);
  }
  if (periodGraph) periodGraph->Invalidate();
  if (editor_) editor_->Invalidate();
}

void ZHarmonicsGeneratorWindow::UpdateSampleControls() {
  const bool loaded = actions_.HasLoadedSample();
  // The ratio knob also stays visible without a loaded sample while SampleAvailable is set,
  // because harmonics analysed earlier can still be mixed in when the file is missing.
  if (sampleRatioKnob) sampleRatioKnob->SetVisible(loaded || generator_->SampleAvailable);
  for (ZControl* c : {static_cast<ZControl*>(sampleGraph), static_cast<ZControl*>(periodGraph),
                      static_cast<ZControl*>(log), static_cast<ZControl*>(averagingKnob),
                      static_cast<ZControl*>(detectionSwitcher)})
    if (c) c->SetVisible(loaded);
  // The label is a control of its own next to the switcher, so it has to be shown and hidden
  // separately.
  if (detectionSwitcher && detectionSwitcher->attachedLabel) detectionSwitcher->attachedLabel->SetVisible(loaded);
  if (loaded) {
    sampleCurve.sample = &generator_->LoadedSample;
    if (sampleGraph) sampleCurve.UpdateTransform(*sampleGraph);
    if (generator_->PeriodBuffer.GetChannelCount() > 0 && generator_->PeriodBuffer.GetLength() > 0) {
      periodCurve.sample = &generator_->PeriodBuffer;
      if (periodGraph) periodCurve.UpdateTransform(*periodGraph);
    }
  }
  // Showing or hiding controls changes the space the panels need, so the minimal size is worked
  // out after the visibility is set.
  ComputeMinimalSize();
  Refresh();
}

// The harmonics are added only after the base class has saved its part; if that fails, the node
// gets nothing from here and the caller sees false.
bool ZHarmonicsGeneratorWindow::SavePreset(ZXMLNode& preset, int32_t index, ZControl* ownerControl, bool silent,
                                           const ZString& name) {
  if (!ZPresetObject::SavePreset(preset, index, ownerControl, silent, name)) return false;
  actions_.SaveHarmonicsPreset(preset);
  return true;
}

// Leaves the reading to actions_ alone, without the base class, and reports success whatever the
// node holds.
bool ZHarmonicsGeneratorWindow::LoadPreset(ZXMLNode& preset, ZControl*) {
  actions_.LoadHarmonicsPreset(preset);
  return true;
}

void ZHarmonicsGeneratorWindow::PresetLoaded() { actions_.PresetRandomized(); }
