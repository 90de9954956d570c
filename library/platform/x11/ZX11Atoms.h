// ZX11Atoms.h
//
// The atoms of the window layer, interned once on the display (platform-internal: this
// header includes Xlib).
//
//   const ZX11Atoms& atoms = ZX11Atoms::Get(display);
//   XSetWMProtocols(display, window, const_cast<Atom*>(&atoms.wmDeleteWindow), 1);
//
// Thread-safe (made once).
#pragma once

#include <X11/Xlib.h>

struct ZX11Atoms {
  Atom wmProtocols;
  Atom wmDeleteWindow;
  Atom motifWmHints;
  Atom netWmState;
  Atom netWmStateSkipTaskbar;
  Atom netWorkarea;
  Atom netWmName;
  Atom utf8String;
  Atom xdndAware;
  Atom xdndEnter;
  Atom xdndPosition;
  Atom xdndStatus;
  Atom xdndLeave;
  Atom xdndDrop;
  Atom xdndFinished;
  Atom xdndSelection;
  Atom xdndActionCopy;
  Atom xdndTypeList;
  Atom uriList;
  Atom dropProperty;

  static const ZX11Atoms& Get(Display* display);
};
