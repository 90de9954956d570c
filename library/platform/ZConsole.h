// ZConsole.h
//
// Byte input and output over the process's standard input and output, buffered as the C
// runtime buffers them.
//
//   ZPlatformConsoleWrite("ready\n", 6);
//   ZPlatformConsoleFlush();
//
// Safe from any thread (the C runtime locks its streams); none of them throws.
#pragma once

#include <cstddef>

void ZPlatformConsoleWrite(const void* data, size_t size);
// The next input byte, -1 at the end of the input.
int ZPlatformConsoleReadByte();
// Reads a line as the C runtime's line read does: at most capacity - 1 bytes, the line
// feed kept, a terminating zero. False when nothing could be read.
bool ZPlatformConsoleReadLine(char* buffer, int capacity);
void ZPlatformConsoleFlush();
