/*
 * Samples a typed formula into an envelope's points and opens the window for it from the envelope
 * menu. Text edits, Ok and SetExpression lead to GeneratePoints, which locks the envelope and
 * calls Generate; a knob turn gets there through the window's own change event.
 */
#include "library/gui/editors/ZGraphExpressionDialog.h"

#include "library/core/math/ZExpression.h"
#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/editors/ZEnvelopeGraph.h"
#include "library/gui/editors/ZEnvelopeGraphMenu.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/modulation/ZPointArray.h"

#include <algorithm>

ZGraphExpressionDialog::ZGraphExpressionDialog(ZControl* menu, ZEnvelopeGraph& graph)
    : ZEditDialog(menu, ZString("GraphExpression"), ZString("Expression evaluator"), ZString(), false), graph_(graph) {
  changeEvent.Subscribe(this, &ZGraphExpressionDialog::OnChange);
  textEvent.Subscribe(this, &ZGraphExpressionDialog::OnAccepted);
  ZKnobDescription description;
  description.label = ZContentRef(ZString("Number of points"), ZValueBase::kContentFlags);
  description.id = ZString("Count");
  // The knob works on the member itself, so GeneratePoints reads the current setting without a
  // handler that copies it.
  description.value = &count;
  // A row of its own under the text, so the knob gets its full height.
  new ZSideLayout(GetContainer(), ZSideLayout::kTop);
  knob = GetContainer()->AddKnob(description);
  knob->changeEvent.Subscribe(this, &ZGraphExpressionDialog::OnKnob);
}

ZGraphExpressionDialog::~ZGraphExpressionDialog() {
  // The knob refers to the count value: it goes first.
  DestroyChildren(0);
}

void ZGraphExpressionDialog::SetExpression(const ZString& text) {
  SetText(text);
  GeneratePoints();
}

ZString ZGraphExpressionDialog::GetExpression() const { return GetText(); }

void ZGraphExpressionDialog::Generate(const ZString& text, int32_t n, ZPointArray& envelope) {
  ZExpressionVariables variables;
  // A reference into the variables: writing x.value in the loop changes what Evaluate sees, so one
  // compiled expression serves all points.
  ZExpressionVariables::Binding& x = variables.Add(ZString("x"));
  std::unique_ptr<ZExpressionNode> expression = ZExpression::Compile(text, variables);
  if (!expression) throw ZException(ZString("Expression couldn't be parsed. Please check your syntax."));
  // At least two points, as n = 1 would make the step below divide by zero.
  n = std::clamp(n, 2, 256);
  const double r = envelope.MaxX - envelope.MinX;
  envelope.Clear();
  envelope.StepStamp();
  const double s = 1.0 / (n - 1);
  for (int32_t e = 0; e < n; ++e) {
    // With MinX -1, MaxX 3 and n = 16 the points lie 4 / 15 apart, from -1 at e = 0 to 3 at e =
    // 15.
    const double xe = e * r * s + envelope.MinX;
    x.value = xe;
    double y = expression->Evaluate(variables);
    // NaN fails both comparisons and stays NaN until Refresh validates it.
    if (y < envelope.MinY) y = envelope.MinY;
    if (y > envelope.MaxY) y = envelope.MaxY;
    envelope.Append(new ZShapePoint(xe, y, 0.0));
  }
  envelope.SortPoints();
  envelope.Refresh();
  // Stepped a second time, so a stamp noted during the rebuild is out of date as well.
  envelope.StepStamp();
}

void ZGraphExpressionDialog::GeneratePoints() {
  ZPointArray* envelope = graph_.GetEnvelope();
  if (!envelope) return;
  try {
    // Generate parses before it changes anything: a bad text leaves the envelope.
    ZScopedLock hold(envelope->Lock, true, true);
    Generate(GetExpression(), int32_t(count.Get()), *envelope);
  } catch (const ZException&) {
  }
}

void ZEnvelopeGraphMenu::OnExpressionEvaluator() {
  ZGuardVoid("ZEnvelopeGraphMenu::OnExpressionEvaluator", [&] {
    try {
      ZGraphExpressionDialog dialog(this, graph_);
      dialog.changeEvent.Subscribe(this, &ZEnvelopeGraphMenu::OnToolChanged);
      // The result is ignored: points generated while the window was open stay, however it is
      // closed.
      ZEnvelopeMenuDialogs::Current().RunWindow(dialog);
    } catch (const ZException& e) {
      // GeneratePoints drops its own ZExceptions, so one that arrives here comes from building or
      // running the window.
      ShowErrorDialog(this, e.GetMessage(), ZString());
    }
    // Done after an error too, since the dialog may already have replaced the points that the
    // menu's targets were taken from.
    RebuildTargets();
  });
}
