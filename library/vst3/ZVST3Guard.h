// ZVST3Guard.h
//
// The adapter's catch-all for host calls: any exception, a ZException included, is
// reported as "SYSTEM EXCEPTION! <label>" and the call answers its default. Nothing
// thrown inside the plug-in ever reaches a host (ZGuardReport.h).
//
//   return ZVST3Guard("ZAudioPluginVST3Adapter::process", tresult(kResultOk), [&] { ...; return kResultOk; });
#pragma once

#include "library/core/string/ZGuardReport.h"

#include <utility>

template <class R, class Body>
R ZVST3Guard(const char* label, R fallback, Body&& body) noexcept {
  return ZGuardReport(label, fallback, std::forward<Body>(body));
}

// The same for bodies without a result; true when the body ended normally.
template <class Body>
bool ZVST3Guard(const char* label, Body&& body) noexcept {
  return ZGuardReportVoid(label, std::forward<Body>(body));
}
