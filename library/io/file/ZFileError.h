// ZFileError.h
//
// The failure of a file-system operation: its message formatted with the path as {0}
// (and a second path as {1}), then one blank and the system's description of the error.
//
//   if (!ZPlatformDeleteFile(PathUnits(path))) ThrowFileError("Could not delete file \"{0}\".", path);
//
// Call it straight after the failing call, before anything can change the error.
#pragma once

#include "library/core/string/ZString.h"

[[noreturn]] void ThrowFileError(const char* text, const ZString& path, const ZString* second = nullptr);
