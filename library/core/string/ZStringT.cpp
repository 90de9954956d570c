// Storage, copying and assignment of the string family.
#include "library/core/string/ZStringT.h"

#include "library/core/string/ZString.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace {

// Heap block header; the text follows it.
struct Block {
  int32_t size;
  // Number of strings holding the block; whoever takes it from 1 to 0 frees the block.
  int32_t references;
};

constexpr int32_t kHeaderBytes = int32_t(sizeof(Block));
// The block size is an int32; a larger text cannot be represented.
constexpr int32_t kMaxUnits = (0x40000000 - 10) / 2;

Block* BlockOf(char16_t* text) { return reinterpret_cast<Block*>(reinterpret_cast<char*>(text) - kHeaderBytes); }
char16_t* TextOf(Block* block) { return reinterpret_cast<char16_t*>(reinterpret_cast<char*>(block) + kHeaderBytes); }

// Strings on different threads may share a block, so each access to the count is atomic.
std::atomic_ref<int32_t> Refs(Block* block) { return std::atomic_ref<int32_t>(block->references); }

// A new block with room for n units and one reference.
char16_t* NewBlock(int32_t units) {
  int32_t size = zstring_detail::BlockSizeFor(units);
  Block* block = static_cast<Block*>(std::malloc(size_t(size)));
  if (!block) throw std::bad_alloc();
  block->size = size;
  Refs(block).exchange(1);
  return TextOf(block);
}

void Widen(char16_t* to, const char* from, int32_t count) {
  for (int32_t i = 0; i < count; ++i) to[i] = char16_t(static_cast<unsigned char>(from[i]));
}

} // namespace

// The 10 extra bytes are the 8-byte header and the 2-byte terminator. Three units need 16 bytes
// and fill the smallest block; four need 18 and get 32.
int32_t zstring_detail::BlockSizeFor(int32_t units) {
  if (units < 0) units = 0;
  // At the limit, need is exactly 0x40000000, itself a power of two, so the doubling ends there
  // and the result fits an int32.
  if (units > kMaxUnits) throw std::length_error("string too long");
  uint32_t need = uint32_t(units) * 2 + 10;
  uint32_t size = 16;
  while (size < need) size <<= 1;
  return int32_t(size);
}

template <int N>
ZStringT<N>::ZStringT(const char16_t* text) : ZStringT() {
  if (!text) return;
  int32_t count = 0;
  while (text[count]) ++count;
  AssignUnits(text, count);
}

template <int N>
ZStringT<N>::ZStringT(const char16_t* text, int32_t count) : ZStringT() {
  if (text && count > 0) AssignUnits(text, count);
}

template <int N>
ZStringT<N>::ZStringT(const ZStringT& other) : ZStringT() {
  CopyFromAny(other);
}

template <int N>
template <int M>
ZStringT<N>::ZStringT(const ZStringT<M>& other) : ZStringT() {
  CopyFromAny(other);
}

template <int N>
ZStringT<N>::ZStringT(ZStringT&& other) noexcept : ZStringT() {
  MoveFrom(other);
}

template <int N>
ZStringT<N>& ZStringT<N>::operator=(const ZStringT& other) {
  if (this == &other) return *this;
  if (kind_ == kHeap) ReleaseBlock();
  SetEmpty();
  CopyFromAny(other);
  return *this;
}

template <int N>
template <int M>
ZStringT<N>& ZStringT<N>::operator=(const ZStringT<M>& other) {
  // A string of another class cannot be this object, but it may share our block: the
  // release below then only drops our own reference.
  if (kind_ == kHeap) ReleaseBlock();
  SetEmpty();
  CopyFromAny(other);
  return *this;
}

template <int N>
ZStringT<N>& ZStringT<N>::operator=(ZStringT&& other) noexcept {
  if (this == &other) return *this;
  if (kind_ == kHeap) ReleaseBlock();
  SetEmpty();
  MoveFrom(other);
  return *this;
}

// The target must hold no block. A heap pointer changes hands without touching the count, so the
// source has to be emptied, or both destructors would drop the same reference.
template <int N>
void ZStringT<N>::MoveFrom(ZStringT& other) noexcept {
  length_ = other.length_;
  kind_ = other.kind_;
  if (kind_ == kInline) {
    std::memcpy(inline_, other.inline_, size_t(length_ + 1) * 2);
  } else if (kind_ == kHeap) {
    heap_ = other.heap_;
  } else {
    text8_ = other.text8_;
  }
  other.SetEmpty();
}

// Kind and length decide: borrowed text passes on its pointer, a text that fits is copied inline
// even from a heap block, and a longer heap text is shared. A 40-unit inline text going from size
// 60 to size 24 gets a new block of 128 bytes.
template <int N>
template <int M>
void ZStringT<N>::CopyFromAny(const ZStringT<M>& other) {
  // Called on an empty (kind 0) target.
  if (other.kind_ == kBorrowed) {
    length_ = other.length_;
    text8_ = other.text8_;
    return;
  }
  const char16_t* src = other.WideText();
  if (other.length_ <= kInlineMax) {
    kind_ = kInline;
    length_ = other.length_;
    std::memcpy(inline_, src, size_t(length_) * 2);
    inline_[length_] = 0;
    return;
  }
  if (other.kind_ == kHeap) {
    Refs(BlockOf(other.heap_)).fetch_add(1);
    kind_ = kHeap;
    length_ = other.length_;
    heap_ = other.heap_;
    return;
  }
  // A longer text held inline by a class with a larger inline buffer.
  AssignUnits(src, other.length_);
}

// Leaves kind_ and heap_ as they were, so callers reset them or are being destroyed. fetch_sub
// returns the count before the subtraction, hence 1 marks the last holder.
template <int N>
void ZStringT<N>::ReleaseBlock() {
  Block* block = BlockOf(heap_);
  if (Refs(block).fetch_sub(1) == 1) std::free(block);
}

// The units must not lie in this string's own storage, which is released or overwritten before
// they are read.
template <int N>
template <class Unit>
void ZStringT<N>::AssignFrom(const Unit* units, int32_t count) {
  // Empty first, so a failing allocation below leaves no stale block behind.
  if (kind_ == kHeap) ReleaseBlock();
  SetEmpty();
  if (count <= 0) return;
  char16_t* to;
  if (count <= kInlineMax) {
    kind_ = kInline;
    to = inline_;
  } else {
    to = NewBlock(count);
    kind_ = kHeap;
    heap_ = to;
  }
  for (int32_t i = 0; i < count; ++i) to[i] = char16_t(static_cast<std::make_unsigned_t<Unit>>(units[i]));
  to[count] = 0;
  length_ = count;
}

template <int N>
void ZStringT<N>::AssignUnits(const char16_t* units, int32_t count) {
  AssignFrom(units, count);
}

template <int N>
void ZStringT<N>::AssignBytes(const char* bytes, int32_t count) {
  AssignFrom(bytes, count);
}

// Only the pointer is kept, so the text must outlive this string and each copy that still borrows
// it.
template <int N>
void ZStringT<N>::AssignConstText(const char* text) {
  if (kind_ == kHeap) ReleaseBlock();
  SetEmpty();
  if (!text) return;
  text8_ = text;
  length_ = int32_t(std::strlen(text));
}

template <int N>
void ZStringT<N>::AssignAnsi(const char* text) {
  if (!text) {
    AssignUnits(nullptr, 0);
    return;
  }
  size_t count = std::strlen(text);
  if (count > size_t(kMaxUnits)) throw std::length_error("string too long");
  AssignBytes(text, int32_t(count));
}

// Capacity n leaves the terminator out. Inline and unshared heap text keeps its length, but
// borrowed or shared text is cut to n units: Reserve(10) on a shared 70-unit text leaves its first
// 10 units. Callers who want the whole text pass at least Length().
template <int N>
void ZStringT<N>::Reserve(int32_t n) {
  if (n < 0) n = 0;
  switch (kind_) {
  case kInline: {
    if (n <= kInlineMax) return;
    char16_t* to = NewBlock(n);
    std::memcpy(to, inline_, size_t(length_ + 1) * 2);
    kind_ = kHeap;
    // heap_ overlays the start of inline_, so it is written only after the copy.
    heap_ = to;
    return;
  }
  case kHeap: {
    Block* block = BlockOf(heap_);
    // Below 2 this string is the sole holder, and no other thread can add one, as that takes
    // copying this very string.
    if (Refs(block).load() < 2) {
      int32_t size = zstring_detail::BlockSizeFor(n);
      if (block->size >= size) return;
      // On failure realloc leaves the old block intact and heap_ still points to it, so the throw
      // loses no text.
      Block* grown = static_cast<Block*>(std::realloc(block, size_t(size)));
      if (!grown) throw std::bad_alloc();
      grown->size = size;
      heap_ = TextOf(grown);
      return;
    }
    // Shared: copy first, then give up our reference.
    char16_t* from = heap_;
    int32_t count = length_ < n ? length_ : n;
    char16_t* to;
    if (n <= kInlineMax) {
      // inline_ overlays heap_, whose value is kept in `from`.
      std::memcpy(inline_, from, size_t(count) * 2);
      kind_ = kInline;
      to = inline_;
    } else {
      to = NewBlock(n);
      std::memcpy(to, from, size_t(count) * 2);
      heap_ = to;
    }
    to[count] = 0;
    length_ = count;
    Block* old = BlockOf(from);
    // Other holders may have let go since the count was read, so this can be the last reference
    // and must be able to free.
    if (Refs(old).fetch_sub(1) == 1) std::free(old);
    return;
  }
  default: {
    const char* from = text8_;
    int32_t count = length_ < n ? length_ : n;
    char16_t* to;
    if (n <= kInlineMax) {
      kind_ = kInline;
      to = inline_;  // inline_ overlaps text8_; `from` was read first
    } else {
      to = NewBlock(n);
      kind_ = kHeap;
      heap_ = to;
    }
    Widen(to, from, count);
    to[count] = 0;
    length_ = count;
    return;
  }
  }
}

// Only borrowed text is made private here; a shared block comes back as it is, so a writer calls
// Reserve first.
template <int N>
char16_t* ZStringT<N>::WritableText() {
  if (kind_ == kBorrowed) Reserve(length_);
  return kind_ == kHeap ? heap_ : inline_;
}

// Nothing is clamped: length must lie within the room reserved before, or the terminator lands
// outside the storage.
template <int N>
void ZStringT<N>::SetLength(int32_t length) {
  char16_t* text = WritableText();
  text[length] = 0;
  length_ = length;
}

template <int N>
int32_t ZStringT<N>::BlockSize() const {
  return kind_ == kHeap ? BlockOf(heap_)->size : 0;
}

template <int N>
int32_t ZStringT<N>::BlockReferences() const {
  if (kind_ != kHeap) return 0;
  return std::atomic_ref<int32_t>(const_cast<Block*>(BlockOf(heap_))->references).load();
}

// Instantiating the class does not instantiate its member templates, so each ordered pair of
// different sizes is listed; another size needs its own pairs here and a class line below.
#define SORVELIN_STRING_COPY(N, M)                                  \
  template ZStringT<N>::ZStringT(const ZStringT<M>&);               \
  template ZStringT<N>& ZStringT<N>::operator=(const ZStringT<M>&); \
  template void ZStringT<N>::CopyFromAny(const ZStringT<M>&);

SORVELIN_STRING_COPY(60, 24)
SORVELIN_STRING_COPY(60, 4)
SORVELIN_STRING_COPY(24, 60)
SORVELIN_STRING_COPY(24, 4)
SORVELIN_STRING_COPY(4, 60)
SORVELIN_STRING_COPY(4, 24)
#undef SORVELIN_STRING_COPY

template class ZStringT<60>;
template class ZStringT<24>;
template class ZStringT<4>;
