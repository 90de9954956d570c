// ZXMLNode.h
//
// The in-memory XML element of every settings tree, preset, definition and saved state:
// a name, one value (ZVariant), an ordered attribute list and an ordered child list.
// Element names compare without case (A-Z) and accents; attribute names are hashed keys
// compared by hash first. Child nodes and attribute records come from process-wide pools,
// so building and discarding large trees costs no per-node heap traffic.
//
// A node is either a root owned by its creator (a local, a member, or `new ZXMLNode`) or
// a pooled node owned by its parent's child list.
//
//   ZXMLNode root("Settings");
//   ZXMLNode* band = root.GetOrAddSubItem("Band");
//   band->SetAttribute("Gain", ZVariant::FromString("0.5"));
//   if (band->HasAttribute("gain")) double g = band->GetCachedAttribute().GetDouble();
//
// One tree is used by one thread at a time (its lookup caches included); the pools are
// shared and locked, so different trees may be built and destroyed on different threads.
#pragma once

#include "library/core/string/ZHashedString.h"
#include "library/core/string/ZString.h"
#include "library/core/variant/ZRecordPool.h"
#include "library/io/variant/ZVariant.h"

#include <cstdint>
#include <utility>

class ZBuffer;
class ZSearchFilter;
class ZStream;
class ZTextWriteContext;
class ZXMLBinaryWriter;
class ZXMLEntityTable;
class ZXMLNode;
class ZXMLNodeComparer;

// One attribute record, owned by the list that holds it.
struct ZXMLAttribute {
  ZXMLAttribute* previous = nullptr;
  ZXMLAttribute* next = nullptr;
  ZHashedString name;
  ZVariant value;

  ZXMLAttribute() = default;
  // Member by member: brace initialisation clears the whole record first.
  template <class Value>
  ZXMLAttribute(const ZHashedString& key, Value&& held) : name(key), value(std::forward<Value>(held)) {}

  // A pooled record holding a copy of name (its hash kept) and the value.
  static ZXMLAttribute* New(const ZHashedString& name, const ZVariant& value);
  static ZXMLAttribute* New(const ZHashedString& name, ZVariant&& value);
  // Releases the record's contents and returns it to the pool.
  static void Release(ZXMLAttribute* record);
};

using ZXMLAttributePool = ZSharedRecordPool<ZXMLAttribute, 1048576>;

class ZXMLAttributeList {
public:
  ZXMLAttributeList() = default;
  ZXMLAttributeList(const ZXMLAttributeList&) = delete;
  ZXMLAttributeList& operator=(const ZXMLAttributeList&) = delete;
  ~ZXMLAttributeList() { Clear(false); }

  ZXMLAttribute* First() const { return first_; }
  ZXMLAttribute* Last() const { return last_; }
  int32_t Count() const { return count_; }

  void Append(ZXMLAttribute* record);
  // Unlinks a record; unless keep, releases it to the pool.
  void Remove(ZXMLAttribute* record, bool keep);
  // Removes every record; with keep the records are only unlinked.
  void Clear(bool keep);
  // Replaces this list's records by copies of other's, in order.
  void Assign(const ZXMLAttributeList& other);
  // Moves every record of other, in order, to the end of this list; other ends empty.
  void TakeAll(ZXMLAttributeList& other);
  // The first record of that name, or null. Inline: most probes of settings stores are
  // for keys the tree leaves out, answered by the bit alone.
  ZXMLAttribute* Find(const ZHashedString& name) const {
    return (hashBits_ & HashBit(name.hash)) != 0 ? FindRecord(name) : nullptr;
  }

private:
  static uint64_t HashBit(uint32_t hash) { return uint64_t(1) << (hash & 63); }
  ZXMLAttribute* FindRecord(const ZHashedString& name) const;

  ZXMLAttribute* first_ = nullptr;
  ZXMLAttribute* last_ = nullptr;
  int32_t count_ = 0;
  // One bit per name hash appended since the last Clear (never cleared by Remove): a
  // name whose bit is missing is not in the list, so settings stores probing keys a tree
  // leaves out answer without walking the records.
  uint64_t hashBits_ = 0;
};

class ZXMLNodeList {
public:
  ZXMLNode* First() const { return first_; }
  ZXMLNode* Last() const { return last_; }
  int32_t Count() const { return count_; }

  void Append(ZXMLNode* node);
  // Unlinks a node (its sibling links cleared, its parent link untouched); unless keep,
  // destroys it and returns its block to the pool.
  void Remove(ZXMLNode* node, bool keep);
  // Stable sort by `comparer` (ZXMLTreeSearch.cpp), which must be a consistent order.
  void Sort(const ZXMLNodeComparer& comparer);

private:
  friend class ZXMLNode;
  ZXMLNode* first_ = nullptr;
  ZXMLNode* last_ = nullptr;
  int32_t count_ = 0;
};

// Raw node blocks from the process-wide node pool (1 MiB chunks). The caller constructs
// and destroys the node.
void* AllocateXMLNode();
void ReleaseXMLNode(void* block);

class ZXMLNode {
public:
  // Marks the code storing or loading a tree sets on its root (bit 0: a preset tree).
  enum : uint8_t { kPresetTree = 1, kTreeMark2 = 2 };
  // GetValueBuffer modes.
  enum : int32_t { kStrict = 0, kAcceptShort = 1, kPad = 2 };

  ZXMLNode() = default;
  explicit ZXMLNode(const ZString& name) : name_(name) {}
  ZXMLNode(const ZXMLNode&) = delete;
  ZXMLNode& operator=(const ZXMLNode&) = delete;
  ~ZXMLNode();

  // A new pooled node with the given name (no parent yet).
  static ZXMLNode* NewPooled(const ZString& name);

  const ZString& GetName() const { return name_; }
  void SetName(const ZString& name) { name_ = name; }
  ZVariant& GetValue() { return value_; }
  const ZVariant& GetValue() const { return value_; }
  void SetValue(const ZVariant& value) { value_ = value; }
  ZXMLNode* GetParent() const { return parent_; }
  ZXMLNode* GetPrevious() const { return previous_; }
  ZXMLNode* GetNext() const { return next_; }
  ZXMLNode* GetFirstChild() const { return children_.first_; }
  ZXMLNode* GetLastChild() const { return children_.last_; }
  int32_t GetChildCount() const { return children_.count_; }
  // Levels of the tree below and including this node (1: no children), found without
  // recursion; the count stops as soon as it passes `limit`.
  int32_t GetDepth(int32_t limit = INT32_MAX) const;
  ZXMLNodeList& GetChildren() { return children_; }
  ZXMLAttributeList& GetAttributes() { return attributes_; }
  const ZXMLAttributeList& GetAttributes() const { return attributes_; }
  int32_t GetAttributeCount() const { return attributes_.Count(); }
  uint8_t GetFlags() const { return flags_; }
  void SetFlags(uint8_t flags) { flags_ = flags; }

  // Empties value, attributes and children, the caches and flag bits 0 and 1; the name
  // stays.
  void Clear();
  // Unlinks the node from its parent and destroys it (a parentless heap root is deleted).
  void Delete();
  void DeleteChildren();
  void ClearSubItems() { DeleteChildren(); }
  // Makes this node a deep copy of other (name, value, attributes, children).
  ZXMLNode& Assign(const ZXMLNode& other);
  // Sets other's attributes on this node and appends deep copies of its children.
  void Merge(const ZXMLNode& other);
  // Appends deep copies of other's children.
  void CopySubitems(const ZXMLNode& other);
  // 0 when the two trees are equal (attribute order ignored), non-zero otherwise.
  int32_t Compare(const ZXMLNode& other) const;
  // Appends a pooled node (taking ownership) as the last child.
  void AppendChild(ZXMLNode* child) {
    child->parent_ = this;
    children_.Append(child);
  }
  // Replaces name, value, attributes and children by those of `from`, which is left
  // without them. Loads build apart and end with this, so a failed load changes nothing.
  void TakeContents(ZXMLNode& from);

  // Attributes.
  void SetAttribute(const ZHashedString& name, const ZVariant& value);
  // Takes the value over: stores writing a value they built pay no copy.
  void SetAttribute(const ZHashedString& name, ZVariant&& value);
  bool HasAttribute(const ZHashedString& name) {
    attributeCache_ = attributes_.Find(name);
    return attributeCache_ != nullptr;
  }
  // Throws "There is no attribute in the cache. ..." after a failed HasAttribute.
  ZVariant& GetCachedAttribute();
  // Throws "Could not find required attribute ({0})." when missing.
  ZVariant& GetRequiredAttribute(const ZHashedString& name);
  ZString& GetAttributeString(ZString& out, const ZHashedString& name, const ZString& fallback) const;
  // Inline: stores mostly remove keys the node does not hold, answered by the list's bit.
  void RemoveAttribute(const ZHashedString& name) {
    if (ZXMLAttribute* found = attributes_.Find(name)) RemoveRecord(found);
  }
  // With keep the records are only unlinked (their owner takes them).
  void ClearAttributes(bool keep = false);

  // The value as a data block.
  void SetValueBuffer(const void* data, int32_t size, bool compress);
  void ReadValueToStream(ZStream& stream, bool inflate) const;
  // Reads at most size bytes into out; see the modes above. Returns the bytes read.
  int32_t GetValueBuffer(void* out, int32_t size, bool inflate, int32_t mode) const;

  // Children by name (first match in child order).
  bool HasSubItem(const ZString& name);
  bool HasSubItemDeep(const ZString& name);
  // Throws "There is no subitem in the cache. ..." after a failed HasSubItem.
  ZXMLNode* GetCachedSubItem();
  ZXMLNode* FindSubItem(const ZString& name) const;
  // Throws "Could not find required subitem ({0})." when missing.
  ZXMLNode* GetRequiredSubItem(const ZString& name) const;
  ZXMLNode* GetOrAddSubItem(const ZString& name);
  ZXMLNode* FindSubItemByAttribute(const ZString& element, const ZString& attribute, const ZVariant& value);
  ZXMLNode* GetOrAddSubItemByAttribute(const ZString& element, const ZString& attribute, const ZVariant& value);
  ZXMLNode* FindSubItemByValue(const ZString& element, const ZString& text) const;
  void RemoveSubItems(const ZString& name);
  int32_t CountSubItemsDeep(const ZString& name) const;

  // True when two element names are the same (A-Z case and accents ignored).
  static bool SameName(const ZString& a, const ZString& b);

  // Text XML (ZXMLTextReader.cpp, ZXMLTextWriter.cpp).
  // Loads text XML, plain or zlib-compressed, into this node.
  void LoadTextXML(ZStream& stream);
  // Loads plain text XML from the stream's current position.
  void ParseTextXML(ZStream& stream);
  // Refuses, before writing anything, trees deeper than the reader accepts (1000 levels):
  // "Elements are nested more than 1000 levels deep.".
  void WriteTextXML(ZStream& stream, bool compress, bool compact) const;
  void WriteIndentedXML(ZTextWriteContext& context, const ZXMLEntityTable& entities, int32_t depth) const;
  void WriteCompactXML(ZTextWriteContext& context, const ZXMLEntityTable& entities, int32_t depth) const;
  void SaveToTextFile(const ZString& path, bool compress) const;

  // The binary form and loading in any form (ZXMLBinary.cpp). Trees nest at most 1000
  // levels: deeper ones are neither written nor read. Every read builds apart and takes
  // the result over only when it is complete, so a failed read leaves the node as it was.
  // Writes text XML instead while ZGlobalOptions::IsZBXDisabled(); target failures pass on.
  // Either way a tree too deep is refused before anything is written.
  void WriteZBX(ZStream& stream, bool compress) const;
  void WriteZBXElement(ZXMLBinaryWriter& writer, int32_t depth) const;
  // Throws "Not an ZBX file." without the magic; then the rest of the stream is parsed as
  // one document: anything but zero bytes after its final '~' throws "Unexpected data
  // after the ZBX end." (a damaged document), and the node is changed only on success.
  void ReadZBX(ZStream& stream);
  // Parses the commands at `offset` (after the magic); returns the offset after the final
  // '~'. Throws "Incorrect ZBX ending.", "Unexpected ZBX end.", "Incorrect ZBX command
  // identifier." and the value and name errors of ZVariant and ZBuffer.
  int32_t ParseZBX(const ZBuffer& block, int32_t offset);
  // Compressed binary form, else plain, from the stream's position.
  void LoadZBX(ZStream& stream);
  // Reads a tree written in any supported form: compressed or plain binary, compressed or
  // plain text XML, "$" and base64 of any of these. The stream must seek back to where it
  // stood. Data of no form throws (the binary reader's error when the magic was there,
  // else the text reader's); an empty stream "Could not read the required data from
  // stream.".
  void Load(ZStream& stream);
  void LoadFromFile(const ZString& path);
  // Serialises completely before the file is created, then writes it under a temporary
  // name renamed over the path: a failure leaves an existing file as it was.
  void SaveToFile(const ZString& path, bool compress) const;
  // "$" and the base64 text of the compressed binary form.
  ZString& ToBase64Text(ZString& out) const;

  // Search, sorting and random merge over whole trees (ZXMLTreeSearch.cpp).
  // The number of elements named `element` in the sub-tree below this node whose text
  // "<key1> <key2>" (attribute texts, empty when missing) passes the filter.
  int32_t CountMatchingSubItems(const ZString& element, const ZHashedString& key1, const ZHashedString& key2,
                                const ZSearchFilter& filter) const;
  // Stable sort of the children by the text of one attribute (missing = empty), without
  // regard to case and accents.
  void SortSubItems(const ZHashedString& attribute);
  // Mixes `other` into this tree at random, drawing from ZRandom; the children of other
  // that met a child of the same name here are deleted from it. The two trees must not
  // overlap (merging a node with itself does nothing).
  void RandomMerge(ZXMLNode& other, bool recursive);

private:
  friend class ZXMLNodeList;
  void RemoveRecord(ZXMLAttribute* found);
  // Destroys a child node and returns it to wherever it came from.
  static void Destroy(ZXMLNode* node);
  ZXMLNode* FindDeep(const ZString& name) const;

  ZXMLNode* previous_ = nullptr;
  ZXMLNode* next_ = nullptr;
  ZXMLNode* parent_ = nullptr;
  ZXMLNodeList children_;
  ZString name_;
  ZVariant value_;
  ZXMLAttributeList attributes_;
  ZXMLAttribute* attributeCache_ = nullptr;
  ZXMLNode* subItemCache_ = nullptr;
  uint8_t flags_ = 0;
  bool pooled_ = false;
};

using ZXMLNodePool = ZSharedRecordPool<ZXMLNode, 1048576>;

// Steps through the children of one name:
//   ZXMLSubItemIterator it;
//   it.Start(node, "Band");
//   while (it.Next()) Use(it.Current());
class ZXMLSubItemIterator {
public:
  void Start(const ZXMLNode* node, const ZString& name);
  bool Next();
  ZXMLNode* Current() const { return current_; }

private:
  ZXMLNode* current_ = nullptr;
  bool first_ = true;
  ZString name_;
};
