// ZVST2Guard.h
//
// The catch-all of the effect's host calls: any exception, a ZException included, is
// reported as "SYSTEM EXCEPTION! <label>" and the call answers its neutral result.
//
//   return ZVST2Guard("ZAudioPluginVSTAdapter::getParameter", 0.0f, [&] { ...; return value; });
#pragma once

#include "library/core/string/ZException.h"

#include <utility>

template <class R, class Body>
R ZVST2Guard(const char* label, R fallback, Body&& body) noexcept {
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
bool ZVST2Guard(const char* label, Body&& body) noexcept {
  return ZVST2Guard(label, false, [&] {
    std::forward<Body>(body)();
    return true;
  });
}
