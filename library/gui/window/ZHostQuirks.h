// ZHostQuirks.h
//
// What the plug-in core learned about its host that the GUI must respect: the host-is-
// Bitwig flag (keys the editor does not handle are not forwarded to such a host's
// window). Set by the plug-in core from the host's name; false at start.
//
//   if (!ZHostQuirks::IsBitwig()) Forward(key);
//
// Any thread.
#pragma once

#include <atomic>

class ZHostQuirks {
public:
  static bool IsBitwig() { return Bitwig().load(std::memory_order_relaxed); }
  static void SetBitwig(bool on) { Bitwig().store(on, std::memory_order_relaxed); }

private:
  static std::atomic<bool>& Bitwig() {
    static std::atomic<bool> flag{false};
    return flag;
  }
};
