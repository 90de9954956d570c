// ZXMLEntityTable.h
//
// Translates between characters and the entity references of text XML: & < > ' " and the
// line feed ("&#10;"). The writer encodes values, the reader decodes them; the GUI's
// rich-text mark-up uses EncodeXMLEntities for user texts.
//
//   ZXMLEntityTable table;
//   table.PrepareLookup();                          // once per document: one-pass encoding
//   ZString v = table.Encode(ZString("a<b&c"));     // "a&lt;b&amp;c"
//   ZString w = table.Decode(ZString("&AMP;"));     // "&"
//
// A table is used by one thread at a time; EncodeXMLEntities may be called from any
// thread. Encoding and decoding allocate when the text changes; nothing throws apart
// from allocation failure.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>
#include <memory>

class ZXMLEntityTable {
public:
  struct Entry {
    char character;
    const char* name;  // "amp", "lt", ..., "#10"
  };

  ZXMLEntityTable();
  ~ZXMLEntityTable();
  ZXMLEntityTable(const ZXMLEntityTable&) = delete;
  ZXMLEntityTable& operator=(const ZXMLEntityTable&) = delete;

  // Builds the per-character lookup that makes Encode a single pass (rebuilds it when
  // called again). Encoding gives the same result with or without it.
  void PrepareLookup();

  // Every character of the table replaced by "&" + name + ";". A text without such
  // characters comes back as it was, without a copy.
  ZString Encode(ZString text) const;
  // Replaces each "&" + name + one more character (normally ";") by the entry's character;
  // names match without regard to case and accents, in table order. An inserted "&" is
  // not decoded again ("&amp;lt;" gives "&lt;"); unknown references stay as they are.
  // With `characterReferences` (text XML documents) a complete numeric reference
  // ("&#233;", "&#xE9;") of a character XML allows is replaced by that character first;
  // others fall to the table as before.
  ZString Decode(ZString text, bool characterReferences = false) const;

  int32_t GetCount() const { return count_; }
  const Entry* GetEntries() const { return entries_; }

private:
  struct Lookup;

  int32_t count_;
  const Entry* entries_;
  std::unique_ptr<Lookup> lookup_;
};

// Encodes with one process-wide table (never given a lookup). Thread-safe.
ZString EncodeXMLEntities(ZString text);
