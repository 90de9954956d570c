// ZPluginParameterTable.h
//
// The parameter table of a plug-in: the flat list of every parameter that the host,
// automation, undo, state storage and modulation address by position. An entry holds the
// parameter, its full name (an 8-bit copy kept in the table's name set), the value last
// reported to the host, its position and the foreign mark of entries that list another
// plug-in's parameter. The plug-in (ZAudioPluginBase) fills, numbers and clears it.
//
// Entries never move: they live in blocks of doubling size that stay until the table is
// destroyed, so an entry can be subscribed to its parameter's events, and a handler that
// runs late on another thread still finds it (unbound after a clear, or bound again to
// its new parameter after a rebuild). Position i is always the same record.
//
//   ZPluginParameterTable& table = plugin.ParameterTable();
//   int32_t i = table.IndexOf(&gain);              // built on first use
//   ZString name = table.GetName(i);               // "Delay - Feedback - Gain"
//
// Threads: the table lock, a re-entrant critical section, guards every change and the
// reads of names and indexes; those wait for it and so belong to the GUI and host threads,
// never to the audio thread nor to a thread that holds the plug-in's processing or
// parameter lock (the order is table, processing, parameter). Count, HostExposedCount
// and ParameterAt read without the lock, and so does FindName while the table stands
// still since its last lookup (it gives the answer the locked lookup would give at some
// moment of the call). Building allocates; name and index reads do not, apart from
// GetName for names of 60 characters or more.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/string/ZStringSet.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZEventReceiver.h"
#include "plugin/core/ZExactNameIndex.h"
#include "plugin/core/ZModuleLock.h"
#include "plugin/core/ZParameterIndexT.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <vector>

class ZAudioPluginBase;
class ZParameterBase;
struct ZParameterEvent;
struct ZParameterEventWide;

class ZPluginParameterTable {
public:
  class Entry : public ZEventReceiver {
  public:
    ZParameterBase* GetParameter() const { return parameter_.load(std::memory_order_acquire); }
    ZAudioPluginBase& GetOwner() const;
    // The full name; valid while the table lock is held.
    const char* GetName() const { return name_; }
    // The value last reported to the host (normalised); under the table lock.
    double GetLastValue() const { return lastValue_; }
    void SetLastValue(double value) { lastValue_ = value; }
    // The position, -1 until the table is numbered.
    int32_t GetIndex() const { return index_.load(std::memory_order_acquire); }
    bool IsForeign() const { return foreign_; }

  private:
    friend class ZPluginParameterTable;

    // Handlers of the parameter's events: edit ("value"), sixth ("touch"), fifth
    // ("report") and secondary change ("apply"). Each takes the table lock and does
    // nothing unless the entry still lists the event's parameter.
    void OnValue(const ZParameterEvent& event);
    void OnTouch(const ZParameterEventWide& event);
    void OnReport(const ZParameterEvent& event);
    void OnApply(const ZParameterEvent& event);
    bool IsBoundTo(const ZParameterBase* parameter) const;
    void Reset();

    ZPluginParameterTable* table_ = nullptr;
    std::atomic<ZParameterBase*> parameter_{nullptr};
    const char* name_ = nullptr;
    double lastValue_ = 0.0;
    std::atomic<int32_t> index_{-1};
    bool foreign_ = false;
  };

  explicit ZPluginParameterTable(ZAudioPluginBase& plugin);
  ~ZPluginParameterTable();
  ZPluginParameterTable(const ZPluginParameterTable&) = delete;
  ZPluginParameterTable& operator=(const ZPluginParameterTable&) = delete;

  ZCriticalSection& Lock() { return lock_; }
  // The lock as a chainable one (a hosted module's table lock takes its host's first).
  ZModuleLock& ChainableLock() { return lock_; }

  // Appends an unnumbered entry (last value 0) whose name is a copy of `fullName` in the
  // name set. A name of 8,192 characters or more throws "ZStringSet failure" and nothing
  // is appended.
  Entry& Append(ZParameterBase* parameter, const ZString& fullName, bool foreign);
  // Gives entry i a new name; the old copy stays in the name set until Clear.
  void Rename(int32_t i, const ZString& fullName);
  // Moves the entries whose parameter is host-exposed to the front by exchange: they
  // keep their order, the others may not (A, B, C with C exposed become C, B, A).
  void MoveHostExposedToFront();
  // Numbers the entries and subscribes each to its parameter's events ("report" only
  // with `report`, "apply" only for entries that are not foreign), marks the parameters
  // registered (a parameter owned by the plug-in learns its position), takes every
  // parameter's automation value as the entry's last value and counts the host-exposed
  // entries.
  void Bind(bool report);
  // Unsubscribes and forgets every entry, empties the indexes and frees the name set.
  void Clear();

  int32_t Count() const { return count_.load(std::memory_order_acquire); }
  // Moves on with every change of what the positions hold (append, rename, move, clear),
  // after the change: a reader that keeps a position's parameter looks it up again when
  // the stamp it read before the lookup is no longer the current one.
  uint32_t Stamp() const { return stamp_.load(std::memory_order_acquire); }
  // The number of leading host-exposed entries after Bind; 0 after Clear.
  int32_t HostExposedCount() const { return hostExposed_.load(std::memory_order_acquire); }
  // Entry i, or null outside 0..Count() - 1. The caller holds the table lock.
  Entry* EntryAt(int32_t i);
  // The parameter of entry i, or null; without the lock, for code that already keeps
  // the table from being rebuilt (the processing or parameter lock).
  // Inline: modulators look up every target of every block.
  ZParameterBase* ParameterAt(int32_t i) const {
    if (i < 0 || i >= Count()) return nullptr;
    return Slot(i).GetParameter();
  }

  // The name of entry i widened to UTF-16; empty outside the table.
  ZString GetName(int32_t i);
  // Copies the name of entry i into `buffer` (at most size - 1 bytes and a terminator)
  // and returns the bytes copied; -1 (buffer untouched) outside the table.
  int32_t CopyName(int32_t i, char* buffer, int32_t size);
  // The name shown to hosts; see ZAudioPluginBase::GetParameterDisplayName.
  ZString GetDisplayName(int32_t i, bool pathForm);
  // The position of `parameter` (one of them when it is listed twice), -1 when absent.
  int32_t IndexOf(const ZParameterBase* parameter);
  // The position of the entry named exactly `name` (case-sensitive, after the 8-bit
  // conversion of the name set), -1 when there is none.
  int32_t FindName(const ZString& name);
  // Whether FindName has built its index since the table last changed.
  bool HasNameIndex() const { return !nameIndex_.IsEmpty(); }
  // The entries' names split into words, for the similarity search of the name lookup,
  // which fills it on first use; emptied with the indexes whenever the table changes.
  // Under the table lock.
  std::vector<ZStringArray>& WordLists() { return wordLists_; }

  // Name and identity keys of the indexes. The name hash is the one-at-a-time hash of
  // the 8-bit name, bytes read as signed and widened to 16 bits, 'A'-'Z' folded.
  struct NameKey {
    using Key = const char*;
    static uint32_t Hash(const char* name);
    static uint32_t Hash(const ZString& name);
    static int Compare(const char* a, const char* b);
  };
  struct IdentityKey {
    using Key = const ZParameterBase*;
    static uint32_t Hash(const ZParameterBase* key);
    static int Compare(const ZParameterBase* a, const ZParameterBase* b);
  };

private:
  static constexpr int32_t kFirstBlock = 16;
  static constexpr int32_t kBlocks = 28;

  // Block 0 holds 16 entries, block k >= 1 the 16 << (k - 1) from position 16 << (k - 1).
  static void Locate(int32_t i, int32_t& block, int32_t& offset) {
    const uint32_t q = uint32_t(i) / kFirstBlock;
    if (q == 0) {
      block = 0;
      offset = i;
      return;
    }
    block = int32_t(std::bit_width(q));
    offset = i - (kFirstBlock << (block - 1));
  }
  static int32_t BlockSize(int32_t block) { return block == 0 ? kFirstBlock : kFirstBlock << (block - 1); }
  Entry& Slot(int32_t i) const {
    int32_t block, offset;
    Locate(i, block, offset);
    return blocks_[block][offset];
  }
  void DropIndexes();
  void BuildNameIndexes();
  // FindName's answer for a probe (8-bit, padded, zero-terminated) that the lock-free
  // lookup did not find (`found`: -1, or ZExactNameIndex::kUnknown).
  [[gnu::noinline]] int32_t FindNameLocked(const char* bytes, int32_t length, uint64_t hash, int32_t found);

  ZAudioPluginBase& plugin_;
  ZModuleLock lock_;
  Entry* blocks_[kBlocks] = {};
  std::atomic<int32_t> count_{0};
  std::atomic<uint32_t> stamp_{1};
  std::atomic<int32_t> hostExposed_{0};
  ZStringSet names_;
  ZParameterIndexT<NameKey> nameIndex_;
  // The same answers as nameIndex_ for every probe without a zero byte, found without the
  // byte-serial name hash and without the lock. Invalidated under the lock before any
  // change a lookup could see, rebuilt and published by the next locked lookup.
  ZExactNameIndex exactNames_;
  ZParameterIndexT<IdentityKey> identityIndex_;
  std::vector<ZStringArray> wordLists_;
};
