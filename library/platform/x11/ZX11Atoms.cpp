/*
 * Fills one process-wide table of atoms on the first call to Get and hands out the same table
 * afterwards.
 */
#include "library/platform/x11/ZX11Atoms.h"

#include <mutex>

const ZX11Atoms& ZX11Atoms::Get(Display* display) {
  static ZX11Atoms atoms;
  static std::once_flag once;
  // Later calls ignore their display argument; concurrent first callers wait here until the table
  // is filled.
  std::call_once(once, [display] {
    // Names and fields pair up by position: entry 8 is XdndAware in both lists, so an insertion
    // must be made in both at the same place and the three 20s raised.
    const char* names[] = {"WM_PROTOCOLS",  "WM_DELETE_WINDOW", "_MOTIF_WM_HINTS", "_NET_WM_STATE",
                           "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WORKAREA", "_NET_WM_NAME", "UTF8_STRING",
                           "XdndAware",     "XdndEnter",        "XdndPosition",    "XdndStatus",
                           "XdndLeave",     "XdndDrop",         "XdndFinished",    "XdndSelection",
                           "XdndActionCopy", "XdndTypeList",    "text/uri-list",   "ZWINDOW_DROP"};
    Atom values[20];
    // One batch instead of twenty round trips; False creates names the server does not know yet.
    XInternAtoms(display, const_cast<char**>(names), 20, False, values);
    Atom* fields[] = {&atoms.wmProtocols,  &atoms.wmDeleteWindow, &atoms.motifWmHints, &atoms.netWmState,
                      &atoms.netWmStateSkipTaskbar, &atoms.netWorkarea, &atoms.netWmName, &atoms.utf8String,
                      &atoms.xdndAware,    &atoms.xdndEnter,      &atoms.xdndPosition, &atoms.xdndStatus,
                      &atoms.xdndLeave,    &atoms.xdndDrop,       &atoms.xdndFinished, &atoms.xdndSelection,
                      &atoms.xdndActionCopy, &atoms.xdndTypeList, &atoms.uriList,      &atoms.dropProperty};
    for (int i = 0; i < 20; ++i) *fields[i] = values[i];
  });
  return atoms;
}
