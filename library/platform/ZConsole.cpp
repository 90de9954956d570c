/*
 * Passes console bytes straight to the C runtime's stdin and stdout.
 */
#include "library/platform/ZConsole.h"

#include <cstdio>

void ZPlatformConsoleWrite(const void* data, size_t size) {
  if (size > 0) fwrite(data, 1, size, stdout);
}

int ZPlatformConsoleReadByte() { return getchar(); }

bool ZPlatformConsoleReadLine(char* buffer, int capacity) {
  // Room for one byte and the terminating zero is the least that can make progress.
  if (capacity < 2) return false;
  return fgets(buffer, capacity, stdin) != nullptr;
}

void ZPlatformConsoleFlush() { fflush(stdout); }
