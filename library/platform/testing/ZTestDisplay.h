// ZTestDisplay.h
//
// For tests that need a real X server: whether the process's X connection (ZX11Display,
// the display named by DISPLAY) is open. When it is not, the running test is marked
// skipped with the reason, or failed under SORVELIN_CI=1: CI starts an X server for its
// test stages (test.sh), so there a GUI test that finds no display is a fault, never a skip.
//
//   TEST(ZWindow, PaintsItsBackground) {
//     if (!ZRequireTestDisplay()) return;
//     ...
//
// Declares no X11 type, so GUI tests include it without Xlib's macros.
#pragma once

// True when the display is open; false after recording the skip or the failure.
bool ZRequireTestDisplay();
