/*
 * Builds a container that takes no tab stop; the interactive flag decides its control type and
 * help handling.
 */
#include "library/gui/controls/ZPanel.h"

ZPanel::ZPanel(ZControl* parent, const ZString& id, bool interactive) : ZControl(parent, id) {
  SetFlag(kFlagTabStop, false);
  SetFlag(kFlagPassiveContainer, true);
  if (interactive) {
    controlType = 3;
  } else {
    controlType = 0;
    SetFlag(kFlagUseParentHelp, true);
    SetFlag(kFlagHelpRoot, true);
  }
}
