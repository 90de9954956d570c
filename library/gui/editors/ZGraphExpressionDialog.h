// ZGraphExpressionDialog.h
//
// The envelope menu's "Expression evaluator" window, a text edit dialog without Cancel:
// the user types a formula in x and the envelope becomes `count` points sampled from it
// across the X range (both ends included), clamped into the Y range, rebuilt on every
// change of the text or of the "Number of points" knob and again when Ok closes it.
//
//   ZGraphExpressionDialog dialog(menu, graph);
//   dialog.SetExpression("2*x");                  // regenerates at once
//   dialog.count.Set(32);
//   dialog.GeneratePoints();
//
// GUI thread; the envelope's lock is taken exclusively while the points are replaced. A
// text that does not parse leaves the envelope as it was and shows nothing.
#pragma once

#include "library/gui/editors/ZEditDialog.h"
#include "library/gui/editors/ZEditorNumberValue.h"

class ZEnvelopeGraph;
class ZKnob;
class ZPointArray;
struct ZControlEventInfo;

class ZGraphExpressionDialog : public ZEditDialog {
public:
  ZGraphExpressionDialog(ZControl* menu, ZEnvelopeGraph& graph);
  ~ZGraphExpressionDialog() override;

  // Rebuilds the envelope from the current text and count; a ZException (a text that does
  // not parse) is dropped and leaves the envelope.
  void GeneratePoints();
  // Replaces the text of the edit field and regenerates.
  void SetExpression(const ZString& text);
  ZString GetExpression() const;

  // The points of `text` sampled `n` times over the envelope's ranges replace its points
  // (the lock held by the caller). Throws ZException "Expression couldn't be parsed. Please
  // check your syntax." or the parser's message before touching the envelope.
  static void Generate(const ZString& text, int32_t n, ZPointArray& envelope);

  ZEditorNumberValue count{16, 2, 256, 1, 10, true};
  ZKnob* knob = nullptr;

private:
  // The window's change event (each edit of the text) and Ok regenerate; a turn of the
  // knob is a change of the window, so its subscribers hear of it too.
  void OnChange(const ZControlEventInfo&) { GeneratePoints(); }
  void OnAccepted(const ZEditDialogEvent&) { GeneratePoints(); }
  void OnKnob(const ZControlEventInfo&) { ExecuteOnChange(); }

  ZEnvelopeGraph& graph_;
};
