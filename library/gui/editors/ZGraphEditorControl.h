// ZGraphEditorControl.h
//
// The "grapheditor" element of GUI descriptions: an envelope editor (ZEnvelopeEditor,
// with its graph editor "EnvelopeEditorGraph", percent scales and preset bar) over the
// graph item's own point array, the straight line from (0, 0) to (1, 1) when it is made,
// and enabled.
//
//   auto* shape = new ZGraphEditorControl(panel, "Shape");
//   double y = shape->graph.Points.GetValue(0.25);   // 0.25 until the user edits it
//
// GUI thread.
#pragma once

#include "library/gui/editors/ZEnvelopeEditor.h"

class ZGraphEditorControl : public ZEnvelopeEditor {
public:
  ZGraphEditorControl(ZControl* parent, const ZString& id);
};
