// ZException.h
//
// The one exception type: context, message and a failure-family code. Thrown by value,
// caught by reference. Entry points from hosts, the system and worker threads end in
// ZGuard, which drops a ZException and reports anything else as
// "SYSTEM EXCEPTION! <label>" through the report sink, then returns a default result.
//
//   throw ZException("Index out of range.");
//   throw ZException(Format("Could not open file \"{0}\".").Arg(path), ZException::kCannotOpen);
//   int r = ZGuard("VST Plugin main", 0, [&] { return CreateInstance(); });
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>
#include <utility>

class ZFormatter;

class ZException {
public:
  // Failure families.
  enum : int32_t {
    kGeneral = 0,
    kNotImplemented = 1,
    kInvalidArgument = 2,
    kInvalidData = 0x100,
    kCannotOpen = 0x101,
    kNotInitialized = 0x102,
    kNetwork = 0x200,
    kGraphics = 0x300,
  };

  ZException(const ZString& context, const ZString& message, int32_t code = kGeneral);
  // Empty context: what the framework's own throw sites use.
  explicit ZException(const ZString& message, int32_t code = kGeneral);
  // The message is a copy of the formatter's result.
  ZException(const ZString& context, const ZFormatter& message, int32_t code = kGeneral);
  explicit ZException(const ZFormatter& message, int32_t code = kGeneral);
  ZException(const ZException&) = default;
  ZException& operator=(const ZException&) = default;
  virtual ~ZException();

  const ZString& GetContext() const { return context; }
  const ZString& GetMessage() const { return message; }
  int32_t GetCode() const { return code; }

  ZString context;
  ZString message;
  int32_t code;
};

// Sends a text to the report sink (8-bit text widened).
void ZReport(const ZString& text);
// Reports "SYSTEM EXCEPTION! <label>".
void ZReportSystemException(const char* label);

// Runs body; returns its result, or `fallback` when it threw. A ZException is dropped
// unseen; any other exception is reported once with `label`. Never throws.
template <class R, class Body>
R ZGuard(const char* label, R fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const ZException&) {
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
bool ZGuardVoid(const char* label, Body&& body) noexcept {
  return ZGuard(label, false, [&] {
    std::forward<Body>(body)();
    return true;
  });
}
