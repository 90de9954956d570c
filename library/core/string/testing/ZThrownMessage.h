// Test helper: the message of the ZException a call throws, as UTF-8.
#pragma once

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"

#include <string>

// "<nothing thrown>" when the call returns normally; other exceptions pass through.
template <class F>
std::string ZThrownMessage(F&& call) {
  try {
    call();
  } catch (const ZException& e) {
    return Utf8Of(e.GetMessage());
  }
  return "<nothing thrown>";
}
