// ZHostRunStacks.h
//
// Call chains for the host run's findings: the stacks of other threads taken on request
// (a signal makes each one unwind its own), and the chains of heap
// calls made inside the audio thread's host calls (the sanitizers' heap hooks), each
// chain kept once with a count. Chains are symbolised only when a report is made.
//
//   ZHostRunStacks::Install();                          // before any thread starts
//   ZHostRunStacks::SetInHostCall(true);                // audio thread, around each call
//   auto chains = ZHostRunStacks::Capture(ZHostRunStacks::OtherThreads());
//   std::puts(ZHostRunStacks::Describe(chains[0], 12).c_str());
//
// Capture and Describe allocate and may wait: never on the audio thread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ZHostRunStacks {

struct Chain {
  pid_t thread = 0;
  std::vector<uintptr_t> frames;  // innermost first
  int64_t count = 1;
};

void Install();
// The calling thread's kernel id.
pid_t ThisThread();
// Every thread of the process but the calling one and those listed.
std::vector<pid_t> OtherThreads(const std::vector<pid_t>& except = {});
// The listed threads' chains (a thread that does not answer within 200 ms is left out).
std::vector<Chain> Capture(const std::vector<pid_t>& threads);

// Heap calls on threads inside a marked host call.
void SetInHostCall(bool inside);
enum class HeapKind { kAllocation, kFree };
// The distinct chains seen since the start, each with its count.
std::vector<Chain> HeapChains(HeapKind kind);
int64_t HeapCount(HeapKind kind);

// Whether the chain's thread is waiting (a lock, a condition, a semaphore, a futex).
bool Waiting(const Chain& chain);
// Whether the chain's thread idles: a message or worker thread waiting for work, a host
// thread waiting for its next action, the watchdog.
bool Idle(const Chain& chain);
// "function file:line" per frame (without line information "function module+0xoffset",
// ZSymbolizer.h), innermost first, at most `limit` frames, one a line.
std::string Describe(const Chain& chain, int limit, const char* indent = "    ");
// The frames in our code only (framework, plug-in, host run): the part a finding names.
std::vector<std::string> Frames(const Chain& chain, int limit);

} // namespace ZHostRunStacks
