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

// Expects the call to throw a ZException with exactly this message and code.
#include <gtest/gtest.h>

#include <functional>

inline void ZExpectThrows(const std::function<void()>& call, const char* message, int32_t code) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const ZException& e) {
    EXPECT_EQ(Utf8Of(e.GetMessage()), message);
    EXPECT_EQ(e.GetCode(), code) << message;
  }
}
