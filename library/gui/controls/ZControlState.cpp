#include "library/gui/controls/ZControl.h"

// The window's state file is written by the state persistence of windows; a window
// without it keeps no file.
void ZControl::SaveWindowState() {}
