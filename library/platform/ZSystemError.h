// ZSystemError.h
//
// The operating system's error codes and their texts, for messages that tell the user
// why a file, stream or memory operation failed.
//
//   int code = ZSystemError::LastCode();    // read first, before anything else runs
//   std::u16string text = ZSystemError::Text(code);
//
// Thread-safe; Text allocates.
#pragma once

#include <string>

class ZSystemError {
public:
  // The calling thread's last error code (errno).
  static int LastCode();
  // The system's message for `code` in the process locale, or empty when the system has
  // none (0, which is no error, and codes it does not know).
  static std::u16string Text(int code);
};
