#include "library/io/xml/ZXMLNode.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/stream/ZMemoryStream.h"

#include <emmintrin.h>

#include <cstring>
#include <new>
#include <utility>

// Attribute records.

namespace {

template <class Value>
ZXMLAttribute* NewAttribute(const ZHashedString& name, Value&& value) {
  void* block = ZXMLAttributePool::Allocate();
  try {
    // The name keeps the caller's hash: hashing the copy again would give the same.
    return new (block) ZXMLAttribute(name, std::forward<Value>(value));
  } catch (...) {
    ZXMLAttributePool::Release(static_cast<ZXMLAttribute*>(block));
    throw;
  }
}

// Big trees are mostly out of cache when they go, and their records are visited through
// a chain of links, one miss after another. The next record's lines are asked for, and
// since pooled trees are built, and taken down, in the same order, a chain that steps
// through memory one record at a time is followed a few records further at that step
// (a wrong guess costs only the prefetches).
template <class Record>
inline void PrefetchAhead(const Record* current, const Record* next) {
  // Addresses as integers: the guess may lie outside any object, where pointer
  // arithmetic would be undefined (a prefetch of any address is harmless).
  constexpr uintptr_t kBytes = sizeof(Record);
  constexpr uintptr_t kFurther = 4;
  const uintptr_t at = reinterpret_cast<uintptr_t>(next);
  for (uintptr_t line = 0; line < kBytes; line += 64) __builtin_prefetch(reinterpret_cast<const char*>(at + line), 1);
  const uintptr_t step = at - reinterpret_cast<uintptr_t>(current);
  if (step != kBytes && step != 0 - kBytes) return;
  const uintptr_t further = at + kFurther * step;
  for (uintptr_t line = 0; line < kBytes; line += 64) __builtin_prefetch(reinterpret_cast<const char*>(further + line), 1);
}

// The same units in the same order (any two kinds). Names a program looks up mostly come
// back from a reader in the very text they were written with, but widened: this answers
// those without the folding compare.
template <int N, int M>
inline bool SameUnits(const ZStringT<N>& a, const ZStringT<M>& b) {
  const int32_t length = a.Length();
  if (length != b.Length()) return false;
  if (a.IsAnsi() != b.IsAnsi()) {
    const char* narrow = a.IsAnsi() ? a.AnsiText() : b.AnsiText();
    const char16_t* wide = a.IsAnsi() ? b.WideText() : a.WideText();
    // Eight units a step: the bytes widened against the units (SSE2, the x86-64 baseline).
    const auto same8 = [&](int32_t at) {
      const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(narrow + at));
      const __m128i widened = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wide + at));
      return _mm_movemask_epi8(_mm_cmpeq_epi16(widened, units)) == 0xFFFF;
    };
    if (length >= 8) {
      for (int32_t i = 0; i + 8 < length; i += 8) {
        if (!same8(i)) return false;
      }
      // The last eight units, overlapping the steps before: no unit-by-unit tail.
      return same8(length - 8);
    }
    for (int32_t i = 0; i < length; ++i) {
      if (wide[i] != char16_t(static_cast<unsigned char>(narrow[i]))) return false;
    }
    return true;
  }
  if (a.IsAnsi()) return std::memcmp(a.AnsiText(), b.AnsiText(), size_t(length)) == 0;
  return std::memcmp(a.WideText(), b.WideText(), size_t(length) * sizeof(char16_t)) == 0;
}

} // namespace

ZXMLAttribute* ZXMLAttribute::New(const ZHashedString& name, const ZVariant& value) { return NewAttribute(name, value); }

ZXMLAttribute* ZXMLAttribute::New(const ZHashedString& name, ZVariant&& value) {
  return NewAttribute(name, std::move(value));
}

void ZXMLAttribute::Release(ZXMLAttribute* record) {
  record->~ZXMLAttribute();
  ZXMLAttributePool::Release(record);
}

// Functions marked hot in this file are on the path of every compact state save and load:
// the linker keeps them together with it (see CustomPluginStore.cpp).
[[gnu::hot]] void ZXMLAttributeList::Append(ZXMLAttribute* record) {
  record->previous = last_;
  record->next = nullptr;
  if (last_) last_->next = record;
  else first_ = record;
  last_ = record;
  ++count_;
  hashBits_ |= HashBit(record->name.hash);
}

void ZXMLAttributeList::Remove(ZXMLAttribute* record, bool keep) {
  if (record->previous) record->previous->next = record->next;
  else first_ = record->next;
  if (record->next) record->next->previous = record->previous;
  else last_ = record->previous;
  record->previous = record->next = nullptr;
  --count_;
  if (!keep) ZXMLAttribute::Release(record);
}

[[gnu::hot]] void ZXMLAttributeList::Clear(bool keep) {
  ZXMLAttribute* record = first_;
  first_ = last_ = nullptr;
  count_ = 0;
  hashBits_ = 0;
  // Every node's list is cleared as the node goes, most of them already empty.
  if (!record) return;
  // Released records are chained through their first words, newest first, and go back
  // to the pool together.
  void* released = nullptr;
  void* oldest = nullptr;
  while (record) {
    ZXMLAttribute* next = record->next;
    // Big trees are mostly out of cache: the next record's lines are asked for early.
    if (next) PrefetchAhead(record, next);
    if (keep) {
      record->previous = record->next = nullptr;
    } else {
      record->~ZXMLAttribute();
      *reinterpret_cast<void**>(record) = released;
      released = record;
      if (!oldest) oldest = record;
    }
    record = next;
  }
  ZXMLAttributePool::ReleaseChain(released, oldest);
}

void ZXMLAttributeList::Assign(const ZXMLAttributeList& other) {
  if (&other == this) return;
  Clear(false);
  for (ZXMLAttribute* a = other.first_; a; a = a->next) Append(ZXMLAttribute::New(a->name, a->value));
}

void ZXMLAttributeList::TakeAll(ZXMLAttributeList& other) {
  if (&other == this || !other.first_) return;
  other.first_->previous = last_;
  if (last_) last_->next = other.first_;
  else first_ = other.first_;
  last_ = other.last_;
  count_ += other.count_;
  hashBits_ |= other.hashBits_;
  other.first_ = other.last_ = nullptr;
  other.count_ = 0;
  other.hashBits_ = 0;
}

[[gnu::hot]] ZXMLAttribute* ZXMLAttributeList::FindRecord(const ZHashedString& name) const {
  for (ZXMLAttribute* a = first_; a; a = a->next) {
    if (a->name.hash != name.hash) continue;
    if (SameUnits(a->name.key, name.key) || ZHashedString::Compare(a->name, name) == 0) return a;
  }
  return nullptr;
}

// Node pool and child lists.

void* AllocateXMLNode() { return ZXMLNodePool::Allocate(); }

void ReleaseXMLNode(void* block) { ZXMLNodePool::Release(static_cast<ZXMLNode*>(block)); }

[[gnu::hot]] ZXMLNode* ZXMLNode::NewPooled(const ZString& name) {
  void* block = AllocateXMLNode();
  ZXMLNode* node;
  try {
    node = new (block) ZXMLNode(name);
  } catch (...) {
    ReleaseXMLNode(block);
    throw;
  }
  node->pooled_ = true;
  return node;
}

void ZXMLNode::Destroy(ZXMLNode* node) {
  if (node->pooled_) {
    node->~ZXMLNode();
    ReleaseXMLNode(node);
  } else {
    delete node;
  }
}

[[gnu::hot]] void ZXMLNodeList::Append(ZXMLNode* node) {
  node->previous_ = last_;
  node->next_ = nullptr;
  if (last_) last_->next_ = node;
  else first_ = node;
  last_ = node;
  ++count_;
}

void ZXMLNodeList::Remove(ZXMLNode* node, bool keep) {
  if (node->previous_) node->previous_->next_ = node->next_;
  else first_ = node->next_;
  if (node->next_) node->next_->previous_ = node->previous_;
  else last_ = node->previous_;
  node->previous_ = node->next_ = nullptr;
  --count_;
  if (!keep) ZXMLNode::Destroy(node);
}

// Whole nodes.

[[gnu::hot]] ZXMLNode::~ZXMLNode() {
  // Most nodes of a big tree are leaves whose attributes went back with their siblings'.
  if (attributes_.First()) attributes_.Clear(false);
  if (children_.first_) DeleteChildren();
}

[[gnu::hot]] void ZXMLNode::DeleteChildren() {
  ZXMLNode* pending = children_.first_;  // chained through next_
  children_.first_ = children_.last_ = nullptr;
  children_.count_ = 0;
  subItemCache_ = nullptr;
  // Pooled blocks are chained through their first words, newest first, and go back to
  // the pool together.
  void* released = nullptr;
  void* oldest = nullptr;
  // Attribute records gather here and go back a few nodes' worth at a time, while still
  // in cache: one hold of the pool's lock for many nodes instead of one each.
  ZXMLAttributeList retired;
  while (ZXMLNode* node = pending) {
    pending = node->next_;
    // Its children join the chain first, so destroying a node never recurses: trees of
    // any depth built through the API go without exhausting the stack.
    if (ZXMLNode* first = node->children_.first_) {
      node->children_.last_->next_ = pending;
      pending = first;
      node->children_.first_ = node->children_.last_ = nullptr;
      node->children_.count_ = 0;
    }
    if (pending) PrefetchAhead(node, pending);
    if (!node->pooled_) {
      delete node;
      continue;
    }
    retired.TakeAll(node->attributes_);
    if (retired.Count() >= 32) retired.Clear(false);
    node->~ZXMLNode();
    *reinterpret_cast<void**>(node) = released;
    released = node;
    if (!oldest) oldest = node;
  }
  ZXMLNodePool::ReleaseChain(released, oldest);
}

[[gnu::hot]] int32_t ZXMLNode::GetDepth(int32_t limit) const {
  int32_t depth = 1;
  int32_t deepest = 1;
  const ZXMLNode* node = this;
  for (;;) {
    if (const ZXMLNode* child = node->children_.first_) {
      node = child;
      if (++depth > deepest) deepest = depth;
      if (deepest > limit) return deepest;
      continue;
    }
    while (node != this && !node->next_) {
      node = node->parent_;
      --depth;
    }
    if (node == this) return deepest;
    node = node->next_;
  }
}

void ZXMLNode::Clear() {
  value_.Clear();
  attributes_.Clear(false);
  DeleteChildren();
  attributeCache_ = nullptr;
  subItemCache_ = nullptr;
  flags_ &= uint8_t(~(kPresetTree | kTreeMark2));
}

void ZXMLNode::Delete() {
  if (parent_) {
    ZXMLNode* parent = parent_;
    if (parent->subItemCache_ == this) parent->subItemCache_ = nullptr;
    parent->children_.Remove(this, true);
    parent_ = nullptr;
  }
  Destroy(this);
}

[[gnu::hot]] void ZXMLNode::TakeContents(ZXMLNode& from) {
  if (&from == this) return;
  Clear();
  name_ = from.name_;
  value_ = std::move(from.value_);
  attributes_.TakeAll(from.attributes_);
  from.attributeCache_ = nullptr;
  from.subItemCache_ = nullptr;
  while (ZXMLNode* child = from.children_.first_) {
    from.children_.Remove(child, true);
    AppendChild(child);
  }
}

ZXMLNode& ZXMLNode::Assign(const ZXMLNode& other) {
  if (&other == this) return *this;
  Clear();
  name_ = other.name_;
  value_ = other.value_;
  attributes_.Assign(other.attributes_);
  CopySubitems(other);
  return *this;
}

void ZXMLNode::Merge(const ZXMLNode& other) {
  if (&other == this) return;
  for (ZXMLAttribute* a = other.attributes_.First(); a; a = a->next) SetAttribute(a->name, a->value);
  CopySubitems(other);
}

void ZXMLNode::CopySubitems(const ZXMLNode& other) {
  // Copy from a snapshot of the count, so copying a node's children into itself ends.
  ZXMLNode* source = other.children_.first_;
  for (int32_t n = other.children_.count_; n > 0 && source; --n, source = source->next_) {
    ZXMLNode* copy = NewPooled(source->name_);
    AppendChild(copy);
    copy->value_ = source->value_;
    copy->attributes_.Assign(source->attributes_);
    copy->CopySubitems(*source);
  }
}

bool ZXMLNode::SameName(const ZString& a, const ZString& b) {
  // Folding maps unit to unit: texts of different lengths never match.
  const int32_t length = a.Length();
  if (length != b.Length()) return false;
  // Names written by this program come back in the very text they are looked up by.
  if (SameUnits(a, b)) return true;
  // Below U+00C0 folding is A-Z to a-z alone: first units of that kind that differ folded
  // tell different names (lookups mostly meet names like that) without the kernel. A zero
  // unit ends the kernel's compare, so it is left to the kernel like any other unit.
  if (length > 0) {
    const char16_t x = a.At(0), y = b.At(0);
    if (x != 0 && y != 0 && (x | y) < 0xC0) {
      const char16_t fx = (x >= u'A' && x <= u'Z') ? char16_t(x + 32) : x;
      const char16_t fy = (y >= u'A' && y <= u'Z') ? char16_t(y + 32) : y;
      if (fx != fy) return false;
    }
  }
  return CompareTextNoCase(a, b) == 0;
}

int32_t ZXMLNode::Compare(const ZXMLNode& other) const {
  if (attributes_.Count() != other.attributes_.Count() || children_.count_ != other.children_.count_) return 1;
  if (int32_t c = CompareTextNoCase(name_, other.name_)) return c;
  if (int32_t c = value_.Compare(other.value_)) return c;
  for (ZXMLAttribute* a = attributes_.First(); a; a = a->next) {
    ZXMLAttribute* match = other.attributes_.Find(a->name);
    if (!match) return 1;
    if (int32_t c = a->value.Compare(match->value)) return c;
  }
  const ZXMLNode* x = children_.first_;
  const ZXMLNode* y = other.children_.first_;
  for (; x && y; x = x->next_, y = y->next_) {
    if (int32_t c = x->Compare(*y)) return c;
  }
  return 0;
}

// Attributes.

void ZXMLNode::SetAttribute(const ZHashedString& name, const ZVariant& value) {
  if (ZXMLAttribute* existing = attributes_.Find(name)) {
    existing->value = value;
    return;
  }
  attributes_.Append(ZXMLAttribute::New(name, value));
}

[[gnu::hot]] void ZXMLNode::SetAttribute(const ZHashedString& name, ZVariant&& value) {
  if (ZXMLAttribute* existing = attributes_.Find(name)) {
    existing->value = std::move(value);
    return;
  }
  attributes_.Append(ZXMLAttribute::New(name, std::move(value)));
}

ZVariant& ZXMLNode::GetCachedAttribute() {
  if (!attributeCache_) {
    throw ZException("There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.");
  }
  return attributeCache_->value;
}

ZVariant& ZXMLNode::GetRequiredAttribute(const ZHashedString& name) {
  ZXMLAttribute* found = attributes_.Find(name);
  if (!found) throw ZException(Format("Could not find required attribute ({0}).").Arg(name.GetKey()));
  return found->value;
}

ZString& ZXMLNode::GetAttributeString(ZString& out, const ZHashedString& name, const ZString& fallback) const {
  if (ZXMLAttribute* found = attributes_.Find(name)) out = found->value.ToString();
  else out = fallback;
  return out;
}

void ZXMLNode::RemoveRecord(ZXMLAttribute* found) {
  if (attributeCache_ == found) attributeCache_ = nullptr;
  attributes_.Remove(found, false);
}

void ZXMLNode::ClearAttributes(bool keep) {
  attributeCache_ = nullptr;
  attributes_.Clear(keep);
}

// The value as a data block.

[[gnu::hot]] void ZXMLNode::SetValueBuffer(const void* data, int32_t size, bool compress) {
  if (size <= 0) {
    value_.Clear();
    return;
  }
  value_.SetBuffer(data, size, compress);
}

void ZXMLNode::ReadValueToStream(ZStream& stream, bool inflate) const {
  if (value_.IsEmpty()) return;
  value_.ReadBufferToStream(stream, inflate, true, INT32_MAX);
  try {
    stream.Seek(0, ZStream::kBegin);
  } catch (const ZException&) {
  }
}

int32_t ZXMLNode::GetValueBuffer(void* out, int32_t size, bool inflate, int32_t mode) const {
  if (size < 0) size = 0;
  if (value_.IsEmpty()) {
    if (mode != kStrict && size > 0) std::memset(out, 0, size_t(size));
    return 0;
  }
  int32_t got;
  try {
    ZMemoryStream block;
    block.Attach(out, size);
    got = value_.ReadBufferToStream(block, inflate, true, size);
  } catch (const ZException&) {
    if (mode == kStrict) throw;
    if (size > 0) std::memset(out, 0, size_t(size));
    return 0;
  }
  if (got < size) {
    if (mode == kStrict) throw ZException("Value doesn't have correct format.");
    if (mode != kAcceptShort) std::memset(static_cast<uint8_t*>(out) + got, 0, size_t(size - got));
  }
  return got;
}

// Children.

bool ZXMLNode::HasSubItem(const ZString& name) {
  subItemCache_ = FindSubItem(name);
  return subItemCache_ != nullptr;
}

ZXMLNode* ZXMLNode::FindDeep(const ZString& name) const {
  for (ZXMLNode* c = children_.first_; c; c = c->next_) {
    if (SameName(c->name_, name)) return c;
    if (ZXMLNode* found = c->FindDeep(name)) return found;
  }
  return nullptr;
}

bool ZXMLNode::HasSubItemDeep(const ZString& name) {
  subItemCache_ = FindDeep(name);
  return subItemCache_ != nullptr;
}

ZXMLNode* ZXMLNode::GetCachedSubItem() {
  if (!subItemCache_) {
    throw ZException("There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.");
  }
  return subItemCache_;
}

ZXMLNode* ZXMLNode::FindSubItem(const ZString& name) const {
  for (ZXMLNode* c = children_.first_; c; c = c->next_) {
    if (SameName(c->name_, name)) return c;
  }
  return nullptr;
}

ZXMLNode* ZXMLNode::GetRequiredSubItem(const ZString& name) const {
  ZXMLNode* found = FindSubItem(name);
  if (!found) throw ZException(Format("Could not find required subitem ({0}).").Arg(name));
  return found;
}

ZXMLNode* ZXMLNode::GetOrAddSubItem(const ZString& name) {
  if (ZXMLNode* found = FindSubItem(name)) return found;
  ZXMLNode* child = NewPooled(name);
  AppendChild(child);
  return child;
}

ZXMLNode* ZXMLNode::FindSubItemByAttribute(const ZString& element, const ZString& attribute, const ZVariant& value) {
  const ZHashedString key(attribute);
  for (ZXMLNode* c = children_.first_; c; c = c->next_) {
    if (!SameName(c->name_, element)) continue;
    c->attributeCache_ = c->attributes_.Find(key);
    if (c->attributeCache_ && c->attributeCache_->value.Compare(value) == 0) return c;
  }
  return nullptr;
}

ZXMLNode* ZXMLNode::GetOrAddSubItemByAttribute(const ZString& element, const ZString& attribute,
                                               const ZVariant& value) {
  if (ZXMLNode* found = FindSubItemByAttribute(element, attribute, value)) return found;
  ZXMLNode* child = NewPooled(element);
  AppendChild(child);
  child->SetAttribute(ZHashedString(attribute), value);
  return child;
}

ZXMLNode* ZXMLNode::FindSubItemByValue(const ZString& element, const ZString& text) const {
  const ZVariant wanted = ZVariant::FromString(text);
  for (ZXMLNode* c = children_.first_; c; c = c->next_) {
    if (SameName(c->name_, element) && c->value_.Compare(wanted) == 0) return c;
  }
  return nullptr;
}

void ZXMLNode::RemoveSubItems(const ZString& name) {
  ZXMLNode* c = children_.first_;
  while (c) {
    ZXMLNode* next = c->next_;
    if (SameName(c->name_, name)) {
      if (subItemCache_ == c) subItemCache_ = nullptr;
      children_.Remove(c, false);
    }
    c = next;
  }
}

int32_t ZXMLNode::CountSubItemsDeep(const ZString& name) const {
  int32_t count = 0;
  for (ZXMLNode* c = children_.first_; c; c = c->next_) {
    if (SameName(c->name_, name)) ++count;
    count += c->CountSubItemsDeep(name);
  }
  return count;
}

// Iteration.

void ZXMLSubItemIterator::Start(const ZXMLNode* node, const ZString& name) {
  current_ = node ? node->GetFirstChild() : nullptr;
  first_ = true;
  name_ = name;
}

bool ZXMLSubItemIterator::Next() {
  if (!first_ && current_) current_ = current_->GetNext();
  first_ = false;
  while (current_ && !ZXMLNode::SameName(current_->GetName(), name_)) current_ = current_->GetNext();
  return current_ != nullptr;
}
