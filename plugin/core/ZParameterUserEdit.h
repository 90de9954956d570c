// ZParameterUserEdit.h
//
// How a user's edit of a parameter in an editor is announced, the same for every editor
// that sets a parameter's value number itself (the parameter menu's reset, the module
// panels' controls):
//
//   parameter.SetValueNormalized(0.25);     // the value number, as the control shows it
//   AnnounceParameterUserEdit(parameter);
//
// The processing number follows (a registered parameter without the immediate flag goes
// through its table, which schedules it like automation while audio runs), the host and
// undo hear of the edit (event 3), and the other views repaint (event 1, posted). GUI
// thread.
#pragma once

class ZParameterBase;

void AnnounceParameterUserEdit(ZParameterBase& parameter);
