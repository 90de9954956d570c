/*
 * Lays the starting line into the graph's points and refreshes them before SetEnvelope hands them
 * to the editor.
 */
#include "library/gui/editors/ZGraphEditorControl.h"

#include "library/modulation/ZPointArray.h"

ZGraphEditorControl::ZGraphEditorControl(ZControl* parent, const ZString& id)
    : ZEnvelopeEditor(parent, id, nullptr, ZString(), 0, ZEnvelopePresetBar{}) {
  graph.Points.SetLine(0.0, 1.0);
  graph.Points.Refresh();
  SetEnvelope(&graph.Points);
  SetEnabled(true);
}
