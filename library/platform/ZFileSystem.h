// ZFileSystem.h
//
// File-system services of the platform layer. Paths cross this boundary as UTF-16 in the
// framework's normal form ("/" separators) and as UTF-8 towards the system.
#pragma once

#include <string>

// The process's current directory; empty when it cannot be read.
std::u16string ZPlatformCurrentDirectory();
