// ZAngleIRCache.h
//
// The angle impulse-response sets of the process, shared. Reading a set decompresses its
// entry (and, for a rate the library lacks, resamples every response), which is most of
// the time and memory a rotary's set-up would take once per speaker; here a set is read
// once per library block, prefix and rate and handed out as a reference-counted,
// immutable object. It goes when its last holder lets go of it; a set of the embedded
// library (ZRotaryIRData, constant for the process) stays until the process ends, so it
// is read once per process.
//
//   ZRotaryAngleLibrary library;
//   library.Open();
//   std::shared_ptr<const ZAngleIRSet> set = ZAngleIRCache::Get(library, ZString("ir"), 48000.0);
//
// Any thread: one lock, held while a set is read, so a second caller for the same set
// waits for it instead of reading it again. A library block must stay unchanged while sets
// read from it live (the embedded block is constant; a test's block outlives its library).
// Reading throws what ZAngleIRSet::Load throws, and keeps nothing then.
#pragma once

#include "modules/rotary/ZAngleIRSet.h"

#include <cstdint>
#include <memory>

class ZRotaryAngleLibrary;
class ZString;

class ZAngleIRCache {
public:
  // The set `prefix` at `rate` of the library: the one in use when there is one, else read
  // now. Set-up side; allocates.
  static std::shared_ptr<const ZAngleIRSet> Get(ZRotaryAngleLibrary& library, const ZString& prefix, double rate);
  // How many sets are alive (held by somebody, the cache included) now.
  static int32_t LiveCount();
};
