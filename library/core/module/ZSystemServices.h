// ZSystemServices.h
//
// Thin services over the operating system shared by several subsystems: address space
// reserved once at its largest size and committed page by page (a growing buffer never
// moves), the text of the last system error for exception messages, and the number of
// hardware threads.
//
//   void* base = VirtualMemoryReserve(1 << 24);
//   VirtualMemoryResize(base, 0, bytesNeeded);       // commits, contents read zero
//   VirtualMemoryFree(base);
//
// All thread-safe. Reserve and Free never throw; Resize throws ZException.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

// Reserves `size` bytes rounded up to whole pages, none committed. Null for a size of 0
// or less (the system is not asked) and when the system refuses.
void* VirtualMemoryReserve(int32_t size);

// Commits or decommits so that exactly [base, base + newSize rounded up to pages) is
// committed, given that [base, base + oldSize rounded up) was. Newly committed pages read
// as zeros. Throws ZException "Error reallocating virtual memory: " + the system's text
// on failure (also when growing past the reservation); the committed part is then
// unchanged. Negative sizes count as 0.
void VirtualMemoryResize(void* base, int32_t oldSize, int32_t newSize);

// Releases a whole reservation; null is ignored.
void VirtualMemoryFree(void* base);

// The system's text for the calling thread's last error (errno), or "No error
// description available." when there is no error or the system has no text for it.
// Call it straight after the failing call: other calls may change the error.
ZString GetLastErrorDescription();

// The number of hardware threads, 0 when the system cannot tell.
int32_t GetHardwareThreadCount();
