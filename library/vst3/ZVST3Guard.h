// ZVST3Guard.h
//
// The adapter's catch-all for host calls: any exception, a ZException included, is
// reported as "SYSTEM EXCEPTION! <label>" and the call answers its default. Nothing
// thrown inside the plug-in ever reaches a host.
//
//   return ZVST3Guard("ZAudioPluginVST3Adapter::process", tresult(kResultOk), [&] { ...; return kResultOk; });
#pragma once

#include "library/core/string/ZException.h"

#include <utility>

template <class R, class Body>
R ZVST3Guard(const char* label, R fallback, Body&& body) noexcept {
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
bool ZVST3Guard(const char* label, Body&& body) noexcept {
  return ZVST3Guard(label, false, [&] {
    std::forward<Body>(body)();
    return true;
  });
}
