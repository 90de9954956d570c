// ZGuardReport.h
//
// The host adapters' catch-all: like ZGuard (ZException.h), but every exception, a
// ZException included, is reported as "SYSTEM EXCEPTION! <label>" and the call answers
// its fallback. Nothing thrown inside a plug-in reaches a host.
//
//   return ZGuardReport("ZAudioPluginAAXAdapter::GetChunk", AAX_Result(-20004), [&] { ...; });
#pragma once

#include "library/core/string/ZException.h"

#include <utility>

template <class R, class Body>
R ZGuardReport(const char* label, R fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    try {
      ZReportSystemException(label);
    } catch (...) {
    }
  }
  return fallback;
}

// The same for bodies without a result; true when the body ended normally.
template <class Body>
bool ZGuardReportVoid(const char* label, Body&& body) noexcept {
  return ZGuardReport(label, false, [&] {
    std::forward<Body>(body)();
    return true;
  });
}
