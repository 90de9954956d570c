// ZToolWindowParents.h
//
// Where a tool window made for a control (a settings window, a dialog, a message) goes:
// under the root control of the control's GUI module, owned by the control's window
// unless that is the root placeholder (then by none).
//
//   ZControl(ZToolWindowParent(display), ZString("TunerSettings"));
//   CreateAsWindow(ZToolWindowOwner(display), title, false, {0, 0}, {1, 1}, false);
//
// GUI thread.
#pragma once

class ZControl;

// The module's root control; the control itself when it has no module (or is null).
ZControl* ZToolWindowParent(ZControl* control);
// The control's window, or null for none or the root placeholder.
ZControl* ZToolWindowOwner(ZControl* control);
