#include "plugin/core/ZPluginParameterTable.h"

#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZScopedLock.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/parameters/ZParameterBase.h"

#include <emmintrin.h>

#include <bit>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// One byte of the one-at-a-time name hash: ((h + c) * 1025) ^ (that >> 6), written as
// (h << 10) + (h + 1025 c) so that only four operations per byte wait on h.
inline uint32_t HashStep(uint32_t h, char byte) {
  // Bytes count as signed and widen to 16 bits: 0x80..0xFF become 0xFF80..0xFFFF.
  uint32_t c = uint16_t(int16_t(int8_t(byte)));
  if (c - 'A' <= uint32_t('Z' - 'A')) c += 'a' - 'A';
  h = (h << 10) + (h + c * 1025u);
  return h ^ (h >> 6);
}

uint32_t HashFinish(uint32_t h) {
  h += h << 3;
  h ^= h >> 11;
  return h + (h << 15);
}

uint32_t HashBytes(const char* bytes, int32_t count) {
  uint32_t h = 0;
  for (int32_t i = 0; i < count; ++i) h = HashStep(h, bytes[i]);
  return HashFinish(h);
}

inline uint64_t Load64(const void* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// A text in its 8-bit form, in the padded form of ZExactNameIndex (zeros after the last
// byte up to a whole word) and zero-terminated, in a small local buffer (or the heap for
// a long name), with its ZExactNameIndex hash. Every word is built in a register, hashed
// there and stored whole, so that the comparison reads back exactly the stores made
// here. From eight units on, the last partial word comes from the text's last eight
// units shifted down, without a loop.
class EightBitProbe {
public:
  explicit EightBitProbe(const ZString& text) : length_(text.Length()) {
    const int32_t n = length_;  // a local: the byte stores would make the member reload
    // Whole words and one more for the terminator.
    const int32_t words = n / 8 + 1;
    char* to = small_;
    if (words > kSmallWords) {
      large_.reset(new uint64_t[size_t(words)]);
      to = reinterpret_cast<char*>(large_.get());
    }
    bytes_ = to;
    const int32_t whole = n & ~7;
    const int32_t rest = n & 7;
    uint64_t h = ZExactNameIndex::HashStart(n);
    if (text.IsAnsi()) {
      const char* from = text.AnsiText();
      for (int32_t i = 0; i < whole; i += 8) {
        const uint64_t word = Load64(from + i);
        std::memcpy(to + i, &word, 8);
        h = ZExactNameIndex::HashStep(h, word);
      }
      uint64_t last = 0;
      if (whole && rest) {
        last = Load64(from + n - 8) >> (64 - 8 * rest);
      } else {
        for (int32_t k = 0; k < rest; ++k) last |= uint64_t(uint8_t(from[k])) << (8 * k);
      }
      std::memcpy(to + whole, &last, 8);
      hash_ = ZExactNameIndex::HashFinish(rest ? ZExactNameIndex::HashStep(h, last) : h);
      return;
    }
    const char16_t* from = text.WideText();
    if (whole) {
      // Units below 256 stand as they are: every unit's high byte is ORed into `high`.
      __m128i high = _mm_setzero_si128();
      for (int32_t i = 0; i < whole; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        high = _mm_or_si128(high, units);
        const uint64_t word = uint64_t(_mm_cvtsi128_si64(_mm_packus_epi16(units, units)));
        std::memcpy(to + i, &word, 8);
        h = ZExactNameIndex::HashStep(h, word);
      }
      uint64_t last = 0;
      if (rest) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 8));
        high = _mm_or_si128(high, units);
        last = uint64_t(_mm_cvtsi128_si64(_mm_packus_epi16(units, units))) >> (64 - 8 * rest);
        h = ZExactNameIndex::HashStep(h, last);
      }
      std::memcpy(to + whole, &last, 8);
      const __m128i above = _mm_srli_epi16(high, 8);
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) == 0xFFFF) {
        hash_ = ZExactNameIndex::HashFinish(h);
        return;
      }
    }
    hash_ = NarrowUnits(from, n, to);
  }
  const char* Bytes() const { return bytes_; }
  int32_t Length() const { return length_; }
  // ZExactNameIndex::Hash(Bytes(), Length()).
  uint64_t Hash() const { return hash_; }

private:
  static constexpr int32_t kSmallWords = 16;

  // Short texts and those with a unit above 255, a unit at a time; out of line, so that
  // the common path keeps its values in registers. Returns the hash.
  [[gnu::noinline]] static uint64_t NarrowUnits(const char16_t* from, int32_t n, char* to) {
    for (int32_t i = 0;; i += 8) {
      uint64_t word = 0;
      for (int32_t k = 0; k < 8 && i + k < n; ++k) {
        const char16_t unit = from[i + k];
        const char byte = unit < 256 ? char(unit) : ZStringSet::ToEightBit(unit);
        word |= uint64_t(uint8_t(byte)) << (8 * k);
      }
      std::memcpy(to + i, &word, 8);
      if (i + 8 > n) break;
    }
    return ZExactNameIndex::Hash(to, n);
  }

  const char* bytes_;
  int32_t length_;
  uint64_t hash_;
  alignas(8) char small_[8 * kSmallWords];
  std::unique_ptr<uint64_t[]> large_;
};

ZString Widened(const char* name) {
  ZString text;
  text.AssignAnsi(name);
  return text;
}

} // namespace

uint32_t ZPluginParameterTable::NameKey::Hash(const char* name) {
  uint32_t h = 0;
  for (; *name; ++name) h = HashStep(h, *name);
  return HashFinish(h);
}

uint32_t ZPluginParameterTable::NameKey::Hash(const ZString& name) {
  // Every unit counts, a zero unit inside the text too.
  const EightBitProbe probe(name);
  return HashBytes(probe.Bytes(), probe.Length());
}

int ZPluginParameterTable::NameKey::Compare(const char* a, const char* b) { return std::strcmp(a, b); }

uint32_t ZPluginParameterTable::IdentityKey::Hash(const ZParameterBase* key) {
  const uintptr_t k = reinterpret_cast<uintptr_t>(key);
  return uint32_t(k ^ (k >> 7));
}

int ZPluginParameterTable::IdentityKey::Compare(const ZParameterBase* a, const ZParameterBase* b) {
  const uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

ZAudioPluginBase& ZPluginParameterTable::Entry::GetOwner() const { return table_->plugin_; }

bool ZPluginParameterTable::Entry::IsBoundTo(const ZParameterBase* parameter) const {
  return GetIndex() >= 0 && GetParameter() == parameter;
}

void ZPluginParameterTable::Entry::Reset() {
  DetachAllEvents();
  parameter_.store(nullptr, std::memory_order_release);
  index_.store(-1, std::memory_order_release);
  name_ = nullptr;
  lastValue_ = 0.0;
  foreign_ = false;
}

void ZPluginParameterTable::Entry::OnValue(const ZParameterEvent& event) {
  if (ZAudioPluginBase::InBlockOnThisThread()) {
    // An edit of the block (a MIDI-mapped switch): the GUI side reports it. The table
    // stays as it is while the block holds the root's processing lock, which every
    // change of it holds too.
    if (IsBoundTo(event.parameter)) table_->plugin_.HandOverEdit(GetIndex(), event.parameter->GetAutomationValue());
    return;
  }
  ZScopedLock hold(table_->lock_);
  if (!IsBoundTo(event.parameter)) return;
  table_->plugin_.ParameterValueChanged(GetIndex(), event.parameter->GetAutomationValue());
}

void ZPluginParameterTable::Entry::OnTouch(const ZParameterEventWide& event) {
  ZScopedLock hold(table_->lock_);
  if (!IsBoundTo(event.parameter)) return;
  table_->plugin_.TouchAutomation(GetIndex(), event);
}

void ZPluginParameterTable::Entry::OnReport(const ZParameterEvent& event) {
  ZScopedLock hold(table_->lock_);
  if (!IsBoundTo(event.parameter)) return;
  table_->plugin_.ReportParameterValue(*this, event.parameter->GetAutomationValue());
}

void ZPluginParameterTable::Entry::OnApply(const ZParameterEvent& event) {
  if (ZAudioPluginBase::InBlockOnThisThread()) {
    // As in OnValue: the block's own change needs no table lock.
    if (IsBoundTo(event.parameter)) table_->plugin_.SetParameterFromController(GetIndex(), event.parameter->GetAutomationValue());
    return;
  }
  ZScopedLock hold(table_->lock_);
  if (!IsBoundTo(event.parameter)) return;
  table_->plugin_.SetParameterFromController(GetIndex(), event.parameter->GetAutomationValue());
}

ZPluginParameterTable::ZPluginParameterTable(ZAudioPluginBase& plugin) : plugin_(plugin) {}

ZPluginParameterTable::~ZPluginParameterTable() {
  for (Entry* block : blocks_) delete[] block;
}

ZPluginParameterTable::Entry* ZPluginParameterTable::EntryAt(int32_t i) {
  if (i < 0 || i >= Count()) return nullptr;
  return &Slot(i);
}

void ZPluginParameterTable::DropIndexes() {
  nameIndex_.Clear();
  exactNames_.Invalidate();
  identityIndex_.Clear();
  wordLists_.clear();
  stamp_.fetch_add(1, std::memory_order_acq_rel);
}

ZPluginParameterTable::Entry& ZPluginParameterTable::Append(ZParameterBase* parameter, const ZString& fullName,
                                                            bool foreign) {
  ZScopedLock hold(lock_);
  const char* name = names_.Add(fullName);
  // Lock-free lookups stop using the index before anything they could see changes.
  exactNames_.Invalidate();
  const int32_t i = Count();
  int32_t block, offset;
  Locate(i, block, offset);
  if (!blocks_[block]) {
    Entry* entries = new Entry[size_t(BlockSize(block))];
    for (int32_t k = 0; k < BlockSize(block); ++k) entries[k].table_ = this;
    blocks_[block] = entries;
  }
  Entry& entry = blocks_[block][offset];
  entry.parameter_.store(parameter, std::memory_order_release);
  entry.name_ = name;
  entry.lastValue_ = 0.0;
  entry.index_.store(-1, std::memory_order_release);
  entry.foreign_ = foreign;
  count_.store(i + 1, std::memory_order_release);
  DropIndexes();
  return entry;
}

void ZPluginParameterTable::Rename(int32_t i, const ZString& fullName) {
  ZScopedLock hold(lock_);
  Entry* entry = EntryAt(i);
  if (!entry) return;
  const char* name = names_.Add(fullName);
  exactNames_.Invalidate();
  entry->name_ = name;
  DropIndexes();
}

void ZPluginParameterTable::MoveHostExposedToFront() {
  ZScopedLock hold(lock_);
  exactNames_.Invalidate();
  const int32_t n = Count();
  int32_t front = 0;
  for (int32_t i = 0; i < n; ++i) {
    Entry& entry = Slot(i);
    if (!entry.GetParameter()->IsHostAutomated()) continue;
    if (front < i) {
      // Entries are not subscribed yet: exchanging their fields moves the whole record.
      Entry& other = Slot(front);
      ZParameterBase* parameter = other.GetParameter();
      other.parameter_.store(entry.GetParameter(), std::memory_order_release);
      entry.parameter_.store(parameter, std::memory_order_release);
      std::swap(other.name_, entry.name_);
      std::swap(other.lastValue_, entry.lastValue_);
      std::swap(other.foreign_, entry.foreign_);
    }
    ++front;
  }
  DropIndexes();
}

void ZPluginParameterTable::Bind(bool report) {
  ZScopedLock hold(lock_);
  ZParameterGroup* self = &plugin_;
  const int32_t n = Count();
  int32_t exposed = 0;
  for (int32_t i = 0; i < n; ++i) {
    Entry& entry = Slot(i);
    ZParameterBase* parameter = entry.GetParameter();
    entry.index_.store(i, std::memory_order_release);
    if (parameter->GetOwner() == self) parameter->SetTableIndex(i);
    // Rebuilds find the flag set; leaving it untouched keeps them from racing with
    // editor changes that read the flags.
    if (!parameter->HasFlag(ZParameterBase::kRegistered)) parameter->SetFlag(ZParameterBase::kRegistered, true);
    parameter->EditEvent().Subscribe(&entry, &Entry::OnValue);
    parameter->OrderedEvent().Subscribe(&entry, &Entry::OnTouch);
    if (report) parameter->FifthEvent().Subscribe(&entry, &Entry::OnReport);
    if (!entry.foreign_) parameter->SecondaryChangeEvent().Subscribe(&entry, &Entry::OnApply);
    if (parameter->IsHostAutomated()) ++exposed;
  }
  hostExposed_.store(exposed, std::memory_order_release);
  for (int32_t i = 0; i < n; ++i) Slot(i).lastValue_ = Slot(i).GetParameter()->GetAutomationValue();
}

void ZPluginParameterTable::Clear() {
  ZScopedLock hold(lock_);
  exactNames_.Invalidate();
  hostExposed_.store(0, std::memory_order_release);
  DropIndexes();
  const int32_t n = Count();
  count_.store(0, std::memory_order_release);
  for (int32_t i = 0; i < n; ++i) Slot(i).Reset();
  names_.Clear();
  // Again once the entries are empty: a lookup between the first stamp and here may
  // have seen a parameter that is gone now.
  stamp_.fetch_add(1, std::memory_order_acq_rel);
}

ZString ZPluginParameterTable::GetName(int32_t i) {
  ZScopedLock hold(lock_);
  Entry* entry = EntryAt(i);
  return entry ? Widened(entry->name_) : ZString();
}

int32_t ZPluginParameterTable::CopyName(int32_t i, char* buffer, int32_t size) {
  ZScopedLock hold(lock_);
  Entry* entry = EntryAt(i);
  if (!entry || size < 1) return -1;
  int32_t n = 0;
  for (; n < size - 1 && entry->name_[n]; ++n) buffer[n] = entry->name_[n];
  buffer[n] = 0;
  return n;
}

ZString ZPluginParameterTable::GetDisplayName(int32_t i, bool pathForm) {
  ZScopedLock hold(lock_);
  Entry* entry = EntryAt(i);
  if (!entry) return ZString();
  const ZString full = Widened(entry->name_);
  const ZString dash(" - ");
  const int32_t last = full.FindLastNoCase(dash, full.Length());
  const ZParameterBase* parameter = entry->GetParameter();
  if (parameter->HasDynamicName()) {
    const ZString text = parameter->GetDynamicName(pathForm);
    if (!entry->foreign_ || pathForm) return text;
    if (last < 0) return full;
    // An alias keeps the hosting plug-in's group words, without their dashes.
    ZString result = full.Mid(0, last + dash.Length());
    result.Append(text);
    result.Replace(dash, ZString(" "), true);
    return result;
  }
  if (pathForm || last < 0) return full;
  ZString result = full.Mid(last + dash.Length(), full.Length());
  result.Append(ZString(" ("));
  result.Append(full.Mid(0, last));
  result.Append(ZString(")"));
  return result;
}

int32_t ZPluginParameterTable::IndexOf(const ZParameterBase* parameter) {
  ZScopedLock hold(lock_);
  const int32_t n = Count();
  if (n == 0) return -1;
  if (identityIndex_.IsEmpty()) {
    identityIndex_.Reserve(n);
    for (int32_t i = 0; i < n; ++i) identityIndex_.Insert(Slot(i).GetParameter(), i);
  }
  return identityIndex_.Find(parameter);
}

void ZPluginParameterTable::BuildNameIndexes() {
  const int32_t n = Count();
  nameIndex_.Reserve(n);
  for (int32_t i = 0; i < n; ++i) nameIndex_.Insert(Slot(i).name_, i);
  // One record per distinct name, holding the entry the name-hash index picks among equal
  // names.
  int64_t bytes = 0;
  for (int32_t i = 0; i < n; ++i) bytes += int64_t(std::strlen(Slot(i).name_));
  exactNames_.Reserve(n, bytes);
  for (int32_t i = 0; i < n; ++i) {
    const char* name = Slot(i).name_;
    exactNames_.Add(name, int32_t(std::strlen(name)), nameIndex_.Find(name));
  }
  exactNames_.Publish();
}

int32_t ZPluginParameterTable::FindName(const ZString& name) {
  // The probe needs no lock, and while the table stands still neither does the exact
  // index (see ZExactNameIndex): hosts and stored states look names up by the thousand.
  const EightBitProbe probe(name);
  const int32_t found = exactNames_.Find(probe.Bytes(), probe.Length(), probe.Hash());
  if (found >= 0) return found;
  return FindNameLocked(probe.Bytes(), probe.Length(), probe.Hash(), found);
}

int32_t ZPluginParameterTable::FindNameLocked(const char* bytes, int32_t length, uint64_t hash, int32_t found) {
  // Stored names hold no zero byte, so a probe without one matches in both indexes or in
  // neither. With one, the name hash covers the whole probe while strcmp stops at the
  // zero: only the name-hash index gives the answer.
  const bool hasZero = std::memchr(bytes, 0, size_t(length)) != nullptr;
  if (found == -1 && !hasZero) return -1;
  // The section's own calls, direct rather than virtual as ZScopedLock's.
  struct Hold {
    explicit Hold(ZCriticalSection& lock) : lock(lock) { lock.ZCriticalSection::Lock(true); }
    ~Hold() { lock.ZCriticalSection::Unlock(); }
    ZCriticalSection& lock;
  };
  const Hold hold(lock_);
  if (Count() == 0) return -1;
  if (nameIndex_.IsEmpty() || !exactNames_.IsPublished()) BuildNameIndexes();
  // Under the lock nothing changes the published index: the answer is never unknown.
  const int32_t at = exactNames_.Find(bytes, length, hash);
  if (at >= 0 || !hasZero) return at;
  return nameIndex_.Find(HashBytes(bytes, length), bytes,
                         [](const char* stored, const char* text) { return std::strcmp(stored, text); });
}
