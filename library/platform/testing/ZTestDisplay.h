// ZTestDisplay.h
//
// For tests that need a real X server: whether the display named by DISPLAY can be
// opened. When it cannot, the running test is marked skipped with the reason, or failed
// under SORVELIN_CI=1: CI starts an X server for its test stages (test.sh), so there a GUI
// test that finds no display is a fault, never a skip.
//
//   TEST(ZWindow, PaintsItsBackground) {
//     if (!ZRequireTestDisplay()) return;
//     ...
//
// Declares no X11 type, so GUI tests include it without Xlib's macros.
#pragma once

// True when the display opens (it is opened once per call to check, then closed).
bool ZRequireTestDisplay();
