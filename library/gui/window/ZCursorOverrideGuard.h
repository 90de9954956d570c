// ZCursorOverrideGuard.h
//
// The bracket of modal dialogs around the GUI's forced cursor: the dialog shows its own
// cursors during a busy override, and the override comes back when it ends, also by an
// exception.
//
//   { ZCursorOverrideGuard normalCursors; RunDialog(); }
//
// GUI thread.
#pragma once

#include <cstdint>

class ZCursorOverrideGuard {
public:
  ZCursorOverrideGuard();
  ~ZCursorOverrideGuard();
  ZCursorOverrideGuard(const ZCursorOverrideGuard&) = delete;
  ZCursorOverrideGuard& operator=(const ZCursorOverrideGuard&) = delete;

private:
  int32_t saved_;
};
