// ZVirtualMemory.h
//
// Reserved address space that is committed page by page, so that a block can grow up to
// its reserved size without moving. The system implementation sits on mmap/mprotect;
// tests may install one of their own. Commit and decommit only act inside a reservation
// made here: a range that leaves it fails instead of touching a neighbouring mapping.
//
//   ZVirtualMemory& vm = ZVirtualMemory::Current();
//   void* base = vm.Reserve(16 * vm.PageSize());
//   vm.Commit(base, 0, vm.PageSize());     // first page now readable and writable
//   vm.Release(base);
//
// Thread-safe. Failures set errno and return null or false; nothing throws.
#pragma once

#include <cstddef>

class ZVirtualMemory {
public:
  virtual ~ZVirtualMemory() = default;

  // The system's page size in bytes.
  virtual size_t PageSize() = 0;
  // Reserves `bytes` (a positive multiple of the page size) without committing any of it;
  // the base address, or null when the system refuses.
  virtual void* Reserve(size_t bytes) = 0;
  // Makes whole pages [base + offset, base + offset + bytes) readable and writable; pages
  // that were not committed read as zeros.
  virtual bool Commit(void* base, size_t offset, size_t bytes) = 0;
  // Gives the pages back to the system; they stay reserved and read as zeros when
  // committed again.
  virtual bool Decommit(void* base, size_t offset, size_t bytes) = 0;
  // Releases a whole reservation; null and unknown addresses are ignored.
  virtual void Release(void* base) = 0;

  // The installed implementation, or the system one.
  static ZVirtualMemory& Current();
  // Installs `memory` (null restores the system implementation); returns the previous
  // one (null when it was the system's). The caller keeps ownership.
  static ZVirtualMemory* Install(ZVirtualMemory* memory);
  // The system implementation itself, for test doubles that forward to it.
  static ZVirtualMemory& System();
};
