// Test helpers: whole files as byte strings, and the expectation that a call throws.
#pragma once

#include "library/core/string/ZException.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The exception the body throws; a test failure when it throws none.
inline ZException CatchZException(const std::function<void()>& body) {
  try {
    body();
  } catch (const ZException& e) {
    return e;
  }
  ADD_FAILURE() << "no exception";
  return ZException("none");
}
