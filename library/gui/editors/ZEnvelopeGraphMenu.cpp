/*
 * Builds and runs the right-click menu for an envelope graph. The constructor lays out the
 * controls from the envelope's settings and the target points, and ExecuteMenu then shows the
 * window and hands its result to CarryOut. Buttons follow two routes: those with a modal value end
 * the menu and are acted on in CarryOut, while the others reach OnCommandClick, which picks a
 * handler by the button's text or its panel. Panel items and snap buttons are told apart by the
 * pointers kept while building. The envelope may be null, which building tolerates and CarryOut
 * treats as nothing to do.
 */
#include "library/gui/editors/ZEnvelopeGraphMenu.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZControlEvents.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZSelector.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/editors/ZEnvelopeCurveIcons.h"
#include "library/gui/editors/ZEnvelopeGraph.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/text/ZRichText.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/ui/ZContentRef.h"
#include "library/modulation/ZPointArray.h"

#include <algorithm>

namespace {

// Nested tags such as name are part of the help text's own markup, so edits must keep them paired.
const char* const kMenuHelp =
    "<name>Envelope graph menu</name> provides additional features which are used to edit the graph. Open the menu "
    "using right mouse button in the graph. Please note that if you select some points in the graph, or click on a "
    "point for example, the menu will be different and will cover only those features related to the selected set "
    "of points.";
// Shared by the X and Y check boxes, so the wording must suit both axes.
const char* const kSnapDescription = "In snap to grid mode most operations are moved to the nearest grid.";
// Starts with a space because it is appended straight after the last sentence of both the export
// and the import help.
const char* const kCSVFormat =
    " CSV file is a simple text format, which has multiple lines with X and Y coordinates delimited by ';'. For "
    "example: <p>0.275;0.2<p>0.438;0.5<p>0.775;0.67";

// A selector row: the name under the picture, both centred.
ZContentRef TextAndImage(const char* text, ZAlphaMask* mask) {
  // The mask is passed by pointer and must outlive the returned content, since the selector rows
  // built here keep pointing into pictures_.
  ZContentRef content = ZContentRef::FromImage(mask, 1, 0);
  ZContent* own = content.MakePrivate();
  own->SetText(ZString(text));
  own->TextFlags = ZContentRef::kCenter | ZContentRef::kVCenter;
  own->ImagePosition = ZContent::kImageAbove;
  return content;
}

// A push button whose face is "<p><b>title</b><p>description" as rich text.
ZButton* RichTextButton(ZControl* parent, const char* id, const char* title, const char* description) {
  // Starts with empty content because the rich text face is built separately and set at the end.
  // The click handler is left to the caller.
  auto* button = new ZButton(parent, ZString(id), ZContentRef());
  auto* document = new ZRichText(false);
  document->SetMarkup(Format(ZString("<p><b>{0}</b><p>{1}")).Arg(ZString(title)).Arg(ZString(description)).GetResult());
  ZContentRef face = ZContentRef::FromRichText(document);
  face.MakePrivate()->Alignment = 1;
  button->SetContent(face);
  return button;
}

} // namespace

// The targets vector belongs to the caller and is updated through targets_ after a clear, so it
// has to outlive the menu. Build runs in the body because it needs the members that the
// initialiser list sets.
ZEnvelopeGraphMenu::ZEnvelopeGraphMenu(ZGraphEditor& editor, ZEnvelopeGraph& graph, ZPoint position,
                                       std::vector<ZShapePoint*>& targets, bool global)
    : ZEditorWindow(&editor, ZString("EnvelopeMenu")), editor_(editor), graph_(graph),
      envelope_(graph.GetEnvelope()), targets_(targets), position_(position) {
  ZGuardVoid("ZEnvelopeGraphMenu::ZEnvelopeGraphMenu", [&] { Build(global); });
}

// A destructor's body runs before its members are destroyed, and the base class part goes last.
// Leaving the children to the base would therefore let the selector rows outlive pictures_.
ZEnvelopeGraphMenu::~ZEnvelopeGraphMenu() {
  // The preset host was attached with a callback that captures this menu, so it is released before
  // the controls are taken down.
  presets_.reset();
  // The children (check boxes, buttons, selector) go with the ZControl part; the
  // selector's rows point into the pictures, so they are taken down first.
  DestroyChildren(0);
}

void ZEnvelopeGraphMenu::Build(bool global) {
  SetHelp(ZString(kMenuHelp));
  ZEnvelopePresetBar bar;
  bar.randomButton = true;
  presets_ = ZEnvelopePresetHost::AttachTo(*this, graph_, bar, [this] { OnGlobalChange(); });

  const int32_t count = int32_t(targets_.size());
  // Counts how many targets are locked; the Locked box below starts checked only if that equals
  // the number of targets. With three targets of which two are locked, 2 differs from 3 and the
  // box starts unchecked.
  lockedCount = 0;
  for (ZShapePoint* p : targets_)
    if (p->Flags & ZShapePoint::kLocked) ++lockedCount;

  // Without an envelope the count is 0, which keeps the comparisons below valid.
  const int32_t points = envelope_ ? envelope_->Count() : 0;
  // The test for all points comes first, so one target in a one-point envelope reads as all
  // points. In an envelope of five, one target gives "Point properties" and three give "Properties
  // of 3 points".
  if (count == points)
    SetCaption(ZString("Properties of all points"), 2);
  else if (count == 1)
    SetCaption(ZString("Point properties"), 2);
  else
    SetCaption(Format(ZString("Properties of {0} points")).Arg(count).GetResult(), 2);

  AddCloseButton(nullptr);

  auto* row1 = new ZSideLayout(this, ZSideLayout::kTop);
  drawingModeCheck = AddCheck(row1, "Drawing mode",
                              "Drawing mode hides smoothing and curvatures and lets you draw the shape.", "DrawingMode",
                              envelope_ && envelope_->DrawingMode, nullptr);
  lockedCheck = AddCheck(row1, "Locked", "Locked points cannot be moved or changed.", "Locked", lockedCount == count,
                         nullptr);

  auto* row2 = new ZSideLayout(this, ZSideLayout::kTop);
  snapXCheck = AddCheck(row2, "Snap to grid X", kSnapDescription, "SnaptogridX", envelope_ && envelope_->SnapToGridX,
                        "<name>Snap to grid X</name> activates the snap to grid feature. Alternatively you can press "
                        "<control>Alt</control> while dragging a point or selection.");
  // The button is a child of the check box and is placed at its right edge by a layout of its own,
  // so it is not a direct child of the menu. It shows an icon rather than a caption, so it gets
  // OnSnapClick instead of the handler that matches text.
  snapXButton = new ZButton(snapXCheck, ZString("SnapX"), CreateIconContent(56, 0));
  (new ZSideLayout(snapXCheck, ZSideLayout::kRight))->Add(snapXButton);
  snapXButton->clickEvent.Subscribe(this, &ZEnvelopeGraphMenu::OnSnapClick);
  snapYCheck = AddCheck(row2, "Snap to grid Y", kSnapDescription, "SnaptogridY", envelope_ && envelope_->SnapToGridY,
                        "<name>Snap to grid Y</name> activates the snap to grid feature. Alternatively you can press "
                        "<control>Alt</control> while dragging a point or selection.");
  snapYButton = new ZButton(snapYCheck, ZString("SnapY"), CreateIconContent(57, 0));
  snapYButton->SetHelp(ZString("<name>Snap</name> button activates the snap to grid feature. Alternatively you can "
                               "press <control>Alt</control> while dragging a point or selection."));
  (new ZSideLayout(snapYCheck, ZSideLayout::kRight))->Add(snapYButton);
  snapYButton->clickEvent.Subscribe(this, &ZEnvelopeGraphMenu::OnSnapClick);

  auto* row3 = new ZSideLayout(this, ZSideLayout::kTop);
  // Inserting depends on the mouse position rather than on the targets, so this button follows the
  // global flag and not the target count.
  if (global) {
    ZButton* insert = AddButton(row3, "Insert points", "Insert",
                                ZString("<name>Insert point</name> button creates a point at mouse position."), true);
    // A non-zero modal value makes OnCommandClick ignore the button; the work is done in CarryOut
    // once the menu has closed.
    insert->modalValue = kResultInsert;
    // Strictly less than the maximum: with a limit of 10 the button is enabled at 9 points and
    // disabled at 10.
    insert->SetEnabled(points < graph_.MaximumPointCount);
  }
  AddButton(row3, "Step sequencer", "StepSequencer",
            ZString("<name>Step sequencer</name> button generates the envelope from step sequencer."), true);
  if (count >= 1) {
    ZButton* clear = AddButton(row3, "Clear points", "", ZString("<name>Clear points</name> button deletes all points."), true);
    clear->modalValue = kResultClear;
    // Disabled once the envelope is at its minimum. CarryOut checks the count again before each
    // removal, because several targets could otherwise take it below the limit.
    clear->SetEnabled(points > graph_.MinimumPointCount);
  }

  auto* row4 = new ZSideLayout(this, ZSideLayout::kTop);
  // Equal spacing needs at least three points, as two have only a single gap between them.
  if (count >= 3)
    AddButton(row4, "Distribute points", "",
              ZString("<name>Distribute points</name> button makes all points equally spaced."), false);
  // These commands work on points, so they are left out when there are no targets. The file,
  // expression and audio commands below are offered regardless.
  if (count >= 1) {
    AddButton(row4, "Randomize", "", ZString("<name>Randomize</name> button slightly modifies the Y coordinates."), false);
    AddButton(row4, "Mirror X", "", ZString("<name>Mirror X</name> button inverts the X coordinates of all points."), false);
    AddButton(row4, "Mirror Y", "", ZString("<name>Mirror Y</name> button inverts the Y coordinates of all points."), false);
  }
  ZString exportHelp("<name>Export CSV</name> feature lets you export the graph to a CSV file.");
  exportHelp.Append(kCSVFormat);
  ZString importHelp("<name>Import CSV</name> feature lets you select a CSV file and imports the graph points from it.");
  importHelp.Append(kCSVFormat);
  AddButton(row4, "Export CSV", "", exportHelp, false);
  AddButton(row4, "Import CSV", "", importHelp, false);
  ZString expressionHelp(
      "<name>Expression evaluator</name> lets you generate points based on a mathematic formula. The only input "
      "variable is 'x', so as an example you may write 'ln(x^3 + 1) - sin(x*x)'.<p><p>");
  // The list of expressions comes from the shared resources and follows the two paragraph breaks
  // that end the text above.
  expressionHelp.Append(ZSharedResources::Instance().GetText(ZString("F_Expressions")));
  AddButton(row4, "Expression evaluator", "", expressionHelp, false);
  AddButton(row4, "Analyse audio", "",
            ZString("<name>Analyse audio</name> lets you analyse a portion of an audio file at specified intervals, "
                    "extract its level envelope and use those levels to construct the graph's curve."),
            false);

  // AddPanels reads the first target, so it must not run on an empty list. The pictures are drawn
  // before it because the selector rows take their addresses.
  if (count >= 1) {
    for (int32_t k = 0; k < kCurveTypes; ++k) ZEnvelopeCurveIcons::Draw(k, pictures_[k]);
    AddPanels();
  }
}

// The id also chooses the handler: "Locked" goes to OnLockEvent and every other id to
// OnGlobalEvent. Renaming that id without changing the comparison would send lock changes to the
// wrong place. A null help leaves the box without help text of its own.
ZCheckBox* ZEnvelopeGraphMenu::AddCheck(ZLayout* row, const char* title, const char* description, const char* id,
                                        bool state, const char* help) {
  auto* box = new ZCheckBox(this, ZString(id), ZString(title), ZString(description),
                            ZCheckBox::Binding::Value(state ? 1 : 0));
  if (help) box->SetHelp(ZString(help));
  row->Add(box);
  // Subscribed after the state is set: building runs no handler.
  box->changeEvent.Subscribe(this, box->id == "Locked" ? &ZEnvelopeGraphMenu::OnLockEvent
                                                       : &ZEnvelopeGraphMenu::OnGlobalEvent);
  return box;
}

// The caption doubles as the command's key, since OnCommandClick compares the button's text with
// fixed strings. Changing a caption here means changing it there as well, or the click does
// nothing.
ZButton* ZEnvelopeGraphMenu::AddButton(ZLayout* row, const char* text, const char* id, const ZString& help,
                                       bool large) {
  auto* button = new ZButton(this, ZString(id), ZContentRef(ZString(text), ZContentRef::kSingleLine | ZContentRef::kVCenter));
  if (large) button->SetFontIndex(4);
  button->SetHelp(help);
  row->Add(button);
  button->clickEvent.Subscribe(this, &ZEnvelopeGraphMenu::OnCommandClick);
  return button;
}

// Returns the item so that the caller can store it; OnItemEvent recognises items by that pointer
// and not by id. The state is copied in as 1 or 0 before the handler is subscribed.
ZSubControl* ZEnvelopeGraphMenu::AddItem(ZControl* panel, const char* caption, const char* id, bool state,
                                         const char* help) {
  ZSubControlDescription description;
  description.caption = ZString(caption);
  // The caption button shows the caption as one line.
  description.icon = ZContentRef(ZString(caption), ZContentRef::kSingleLine | ZContentRef::kVCenter);
  description.toggle = 1;
  description.state = ZSubControlState::Own(state ? 1 : 0);
  auto* item = new ZSubControl(description);
  item->id = ZString(id);
  item->help = ZString(help);
  panel->AddSubControl(item);
  item->actionEvent.Subscribe(this, &ZEnvelopeGraphMenu::OnItemEvent);
  return item;
}

void ZEnvelopeGraphMenu::AddPanels() {
  // The first target supplies the initial state of both panels. In a mixed selection the controls
  // show that point's values and not those of the others.
  const ZShapePoint& first = *targets_.front();

  auto* curvature = new ZPanel(this, ZString("Curvature"), true);
  curvature->SetCaption(ZString("Curvature"), 2);
  (new ZSideLayout(this, ZSideLayout::kTop))->Add(curvature);
  curveTypeSelector = new ZSelector(curvature, ZString("Value"), nullptr, false, false);
  // Two rows of pictures keep the menu narrow enough to open beside the graph.
  curveTypeSelector->options |= ZSelector::kGrid;
  curveTypeSelector->columns = 7;
  (new ZSideLayout(curvature, ZSideLayout::kTop))->Add(curveTypeSelector);
  // Rows are added in type order, so row k stands for curve type k. The selection below depends on
  // this match.
  for (int32_t k = 0; k < kCurveTypes; ++k)
    curveTypeSelector->AddItem(TextAndImage(ZShapePointTypes::kNames[k], &pictures_[k]));
  // Clamping keeps an out-of-range type on an existing row: -1 selects row 0, and a type past the
  // end selects the last row. The change handler is subscribed only afterwards, so this initial
  // choice does not reach it.
  curveTypeSelector->Select(std::clamp(first.Type, 0, kCurveTypes - 1), false);
  curveTypeSelector->changeEvent.Subscribe(this, &ZEnvelopeGraphMenu::OnCurvatureEvent);
  // Both panels have a button with the id "Clear", so the click handler distinguishes them by the
  // id of the parent panel.
  ZButton* clearCurvature = RichTextButton(curvature, "Clear", "Clear curvature",
                                           "Sets the curvature to the default value, a straight line.");
  (new ZSideLayout(curvature, ZSideLayout::kTop))->Add(clearCurvature);
  clearCurvature->clickEvent.Subscribe(this, &ZEnvelopeGraphMenu::OnCommandClick);
  integralItem = AddItem(curvature, "Integral curvature", "IntegralCurvature",
                         (first.Flags & ZShapePoint::kIntegralCurvature) != 0,
                         "<name>Integral curvature</name> makes the multi-curvature modes such as rectangles always "
                         "have an integral number of items, e.g. 1, 2, 3, ... rectangles. If you disable this, it "
                         "will be also possible to have for example 2.3 rectangles, which will however cause a "
                         "discontinuity.");

  auto* smoothing = new ZPanel(this, ZString("Smoothing"), true);
  smoothing->SetCaption(ZString("Smoothing"), 2);
  (new ZSideLayout(this, ZSideLayout::kTop))->Add(smoothing);
  lockSidesItem = AddItem(smoothing, "Lock sides", "LockSides", (first.Flags & ZShapePoint::kLockSides) != 0,
                          "<name>Lock sides</name> makes the smoothing factor equal on both sides.");
  proportionalItem = AddItem(smoothing, "Proportional", "Proportional", (first.Flags & ZShapePoint::kSymmetricSmoothing) != 0,
                             "<name>Proportional</name> makes the smoothing area size defined by the smaller side.");
  // The smoothing type is a number shown as a toggle, so any non-zero value appears as switched
  // on.
  fasterSmoothingItem = AddItem(smoothing, "Faster smoothing", "FasterSmoothness", first.SmoothingType != 0,
                                "<name>Faster smoothing</name> enables slightly faster algorithm, which can however "
                                "often cause unnecessary curving.");
  ZButton* clearSmoothing = RichTextButton(smoothing, "Clear", "Clear smoothing",
                                           "Sets the smoothing length to zero, thus smoothing is disabled.");
  (new ZSideLayout(smoothing, ZSideLayout::kTop))->Add(clearSmoothing);
  clearSmoothing->clickEvent.Subscribe(this, &ZEnvelopeGraphMenu::OnCommandClick);
}

// Searches the whole tree of controls below the menu for a button with exactly this text and
// returns null if there is none. An explicit stack replaces recursion.
ZButton* ZEnvelopeGraphMenu::FindButton(const ZString& text) const {
  std::vector<const ZControl*> pending{this};
  while (!pending.empty()) {
    // Taking the last entry means the subtree of a later child is searched before that of an
    // earlier one. This matters only if two buttons share a text.
    const ZControl* c = pending.back();
    pending.pop_back();
    for (int32_t i = 0; i < c->GetChildCount(); ++i) {
      ZControl* child = c->GetChild(i);
      if (auto* button = dynamic_cast<ZButton*>(child)) {
        if (button->GetContent().GetText() == text) return button;
      }
      // Buttons that do not match are pushed too, because any control may hold further children.
      pending.push_back(child);
    }
  }
  return nullptr;
}

// Passes 1 for the Y button and 0 for anything else, which here is the X button.
void ZEnvelopeGraphMenu::OnSnapClick(const ZClickEventInfo& click) {
  OnSnapUnits(click.control == snapYButton ? 1 : 0);
}

// Matches the caption first and falls back on the parent panel's id for the two rich text clear
// buttons. Text that matches nothing under any other parent is ignored.
void ZEnvelopeGraphMenu::OnCommandClick(const ZClickEventInfo& click) {
  auto* button = dynamic_cast<ZButton*>(click.control);
  if (!button || button->modalValue != 0) return;  // Insert and Clear end the menu instead
  const ZString text = button->GetContent().GetText();
  if (text == "Step sequencer") OnStepSequencer();
  else if (text == "Distribute points") OnDistribute();
  else if (text == "Randomize") OnRandomize();
  else if (text == "Mirror X") OnInvertX();
  else if (text == "Mirror Y") OnInvertY();
  else if (text == "Export CSV") OnExportCSV();
  else if (text == "Import CSV") OnImportCSV();
  else if (text == "Expression evaluator") OnExpressionEvaluator();
  else if (text == "Analyse audio") OnAnalyseAudio();
  else if (button->parent && button->parent->id == "Curvature") OnClearCurvature();
  else if (button->parent && button->parent->id == "Smoothing") OnClearSmoothing();
}

// Compares against the pointers stored by AddPanels; an event from any other item has no effect.
void ZEnvelopeGraphMenu::OnItemEvent(const ZSubControlEventInfo& item) {
  if (item.subControl == integralItem) OnIntegralCurvature();
  else if (item.subControl == lockSidesItem) OnLockSidesChange();
  else if (item.subControl == proportionalItem) OnProportionalChange();
  else if (item.subControl == fasterSmoothingItem) OnSmoothnessCheckChange();
}

// Waits for the menu's result before anything is carried out, so points are cleared or inserted
// only after RunMenu has returned.
void ZEnvelopeGraphMenu::ExecuteMenu() {
  ZGuardVoid("ZEnvelopeGraphMenu::ExecuteMenu", [&] { CarryOut(ZEnvelopeMenuDialogs::Current().RunMenu(*this)); });
}

// Applies the two results that change the number of points; any other result leaves the envelope
// as it is.
void ZEnvelopeGraphMenu::CarryOut(int32_t result) {
  if (!envelope_) return;
  if (result == kResultClear) {
    {
      // The inner block limits how long the lock is held: it covers the search and the removals,
      // and is released before the target list is refreshed and the graph is notified.
      ZScopedLock hold(envelope_->Lock, true, true);
      // Owners rely on the minimum point count: removal stops there.
      for (ZShapePoint* target : targets_) {
        // Checked before each removal. With 5 points, a minimum of 2 and 4 removable targets,
        // three are deleted and the fourth stays.
        if (envelope_->Count() <= graph_.MinimumPointCount) break;
        // The position is looked up afresh by address for every target, because each deletion can
        // shift the points behind it.
        int32_t index = -1;
        for (int32_t i = 0; i < envelope_->Count() && index < 0; ++i)
          if (&(*envelope_)[i] == target) index = i;
        // A target that is no longer in the envelope is skipped rather than treated as an error.
        if (index < 0) continue;
        // Fixed and permanent points survive a clear even when they were selected; the loop simply
        // goes on to the next target.
        if (target->Flags & (ZShapePoint::kFixed | ZShapePoint::kPermanent)) continue;
        envelope_->DeletePoint(index);
      }
    }
    // The removed points leave the caller's list too.
    targets_ = LiveTargets();
    // Sent once after all removals, when the target list no longer holds deleted points, so
    // whoever reacts sees the finished state.
    graph_.NotifyChanged();
    editor_.Invalidate();
  } else if (result == kResultInsert) {
    // Uses the position given to the constructor, so the point lands where the menu was opened and
    // not where the pointer is now.
    graph_.AddPoint(editor_, 0, position_.x, position_.y, 0, false);
    graph_.IdlePointerSlot(0);
  }
}
