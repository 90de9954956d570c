// ZAAXGuard.h
//
// The catch-all of the AAX host calls: any exception, a ZException included, is
// reported as "SYSTEM EXCEPTION! <label>" and the call answers its fallback. Nothing
// thrown inside the plug-in reaches the host.
//
//   return ZAAXGuard("ZAudioPluginAAXAdapter::GetChunk", AAX_Result(AAX_ERROR_NULL_OBJECT), [&] { ...; });
#pragma once

#include "library/core/string/ZException.h"

#include <utility>

template <class R, class Body>
R ZAAXGuard(const char* label, R fallback, Body&& body) noexcept {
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

// The same for bodies without a result.
template <class Body>
void ZAAXGuardVoid(const char* label, Body&& body) noexcept {
  ZAAXGuard(label, 0, [&] {
    std::forward<Body>(body)();
    return 0;
  });
}
