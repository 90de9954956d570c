/*
 * Replaces six characters of a text by XML references and turns such references back. Encode and
 * Decode both look first for a character that could change and hand the argument back when there
 * is none. Otherwise they copy the untouched start and work through the rest into a ChunkWriter,
 * which fills the result. Encode uses the lookup if PrepareLookup has built one and searches the
 * entries if not; Decode tries numeric references first when asked, then the entry names.
 */
#include "library/io/xml/ZXMLEntityTable.h"

#include "library/core/string/ZTextCompare.h"

#include <cstring>

namespace {

constexpr int32_t kEntryCount = 6;
// The order is the order of matching and of table-order encoding: the ampersand first.
constexpr ZXMLEntityTable::Entry kEntries[kEntryCount] = {
    {'&', "amp"}, {'<', "lt"}, {'>', "gt"}, {'\'', "apos"}, {'"', "quot"}, {'\n', "#10"},
};

// Output gathered in chunks so that long values do not grow the result unit by unit.
class ChunkWriter {
public:
  explicit ChunkWriter(ZString& out) : out_(out) {}
  ~ChunkWriter() { Flush(); }
  void Put(char16_t c) {
    if (used_ == kChunk) Flush();
    chunk_[used_++] = c;
  }
  void Put(const ZString& text) {
    for (int32_t i = 0; i < text.Length(); ++i) Put(text.At(i));
  }
  void PutReference(const char* name) {
    Put(u'&');
    for (const char* p = name; *p; ++p) Put(char16_t(static_cast<unsigned char>(*p)));
    Put(u';');
  }
  // Copies text[from, to).
  void PutRange(const ZString& text, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) Put(text.At(i));
  }

private:
  void Flush() {
    if (used_ == 0) return;
    int32_t at = out_.Length();
    out_.Reserve(at + used_);
    // The units land beyond the current length, in the room just reserved, and SetLength then
    // makes them part of the text. The size is in bytes, two per unit.
    std::memcpy(out_.WritableText() + at, chunk_, size_t(used_) * 2);
    out_.SetLength(at + used_);
    used_ = 0;
  }

  static constexpr int32_t kChunk = 1024;
  ZString& out_;
  char16_t chunk_[kChunk];
  int32_t used_ = 0;
};

const ZXMLEntityTable::Entry* EntryFor(char16_t c) {
  for (const ZXMLEntityTable::Entry& e : kEntries) {
    if (c == char16_t(static_cast<unsigned char>(e.character))) return &e;
  }
  return nullptr;
}

// Index of the first character at or after `from` that has an entry, or the length.
int32_t FindEncodable(const ZString& text, int32_t from) {
  while (from < text.Length() && !EntryFor(text.At(from))) ++from;
  return from;
}

// A numeric character reference at `p` ("&#" digits ";" or "&#x" hex digits ";"): its
// length, with the character in `code`; 0 when there is none there or it names no
// character a document may hold.
int32_t CharacterReference(const ZString& text, int32_t p, uint32_t& code) {
  const int32_t length = text.Length();
  // The shortest reference, "&#9;", takes four units, so p + 3 must be a valid index.
  if (p + 3 >= length || text.At(p + 1) != u'#') return 0;
  const bool hex = text.At(p + 2) == u'x';
  int32_t i = p + (hex ? 3 : 2);
  const int32_t first = i;
  code = 0;
  for (; i < length; ++i) {
    const char16_t c = text.At(i);
    uint32_t digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else break;
    code = code * (hex ? 16 : 10) + digit;
    // Testing after each digit keeps `code` from wrapping, however long the digits run: the
    // largest value before the test is 0x10FFFFF.
    if (code > 0x10FFFF) return 0;
  }
  if (i == first || i >= length || text.At(i) != u';') return 0;
  // Leaves out zero and the other control characters, the surrogates, 0xFFFE and 0xFFFF. The upper
  // limit was already enforced in the loop.
  const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                       (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
  return allowed ? i + 1 - p : 0;
}

} // namespace

struct ZXMLEntityTable::Lookup {
  bool flags[256] = {};
  ZString replacements[256];
};

ZXMLEntityTable::ZXMLEntityTable() : count_(kEntryCount), entries_(kEntries) {}

ZXMLEntityTable::~ZXMLEntityTable() = default;

void ZXMLEntityTable::PrepareLookup() {
  // Filled completely before it replaces the old one, so a failed allocation leaves the previous
  // lookup in place.
  auto lookup = std::make_unique<Lookup>();
  for (int32_t i = 0; i < count_; ++i) {
    unsigned char c = static_cast<unsigned char>(entries_[i].character);
    ZString text("&");
    text.Append(ZString(entries_[i].name));
    text.Append(ZString(";"));
    lookup->flags[c] = true;
    lookup->replacements[c] = text;
  }
  lookup_ = std::move(lookup);
}

ZString ZXMLEntityTable::Encode(ZString text) const {
  int32_t first = FindEncodable(text, 0);
  if (first == text.Length()) return text;
  ZString out;
  {
    // The inner scope ends the writer before the return, because its destructor appends the last,
    // partly filled chunk.
    ChunkWriter writer(out);
    writer.PutRange(text, 0, first);
    for (int32_t i = first; i < text.Length(); ++i) {
      char16_t c = text.At(i);
      if (lookup_) {
        // The range test must come first: the arrays have 256 elements, while a unit can be as
        // large as 0xFFFF.
        if (c < 256 && lookup_->flags[c]) writer.Put(lookup_->replacements[c]);
        else writer.Put(c);
      } else if (const Entry* e = EntryFor(c)) {
        writer.PutReference(e->name);
      } else {
        writer.Put(c);
      }
    }
  }
  return out;
}

ZString ZXMLEntityTable::Decode(ZString text, bool characterReferences) const {
  const int32_t length = text.Length();
  int32_t p = 0;
  while (p < length && text.At(p) != u'&') ++p;
  if (p == length) return text;
  ZString out;
  {
    ChunkWriter writer(out);
    writer.PutRange(text, 0, p);
    while (p < length) {
      char16_t c = text.At(p);
      const Entry* match = nullptr;
      int32_t nameLength = 0;
      if (c == u'&' && characterReferences) {
        uint32_t code;
        if (const int32_t taken = CharacterReference(text, p, code)) {
          if (code < 0x10000) {
            writer.Put(char16_t(code));
          } else {
            // Above 0xFFFF a character needs a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
            // which gives 0xD83D and 0xDE00.
            writer.Put(char16_t(0xD800 + ((code - 0x10000) >> 10)));
            writer.Put(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
          }
          p += taken;
          continue;
        }
      }
      if (c == u'&') {
        for (int32_t i = 0; i < count_ && !match; ++i) {
          nameLength = int32_t(std::strlen(entries_[i].name));
          if (CompareTextNoCase(text, p + 1, ZString(entries_[i].name), 0, nameLength) == 0) match = &entries_[i];
        }
      }
      if (!match) {
        // Only this one unit is consumed, so a reference right after an unmatched "&" is still
        // found: "&&lt;" gives "&<".
        writer.Put(c);
        ++p;
        continue;
      }
      // For "&lt;b" p advances by 1 + 2 + 1 to the "b". When the name ends the text, p lands one
      // past the length, which also ends the loop.
      writer.Put(char16_t(static_cast<unsigned char>(match->character)));
      // The name and the one character after it, whatever it is (normally ";").
      p += 1 + nameLength + 1;
    }
  }
  return out;
}

ZString EncodeXMLEntities(ZString text) {
  // Initialized once, even when several threads arrive together. Being const, it cannot be given a
  // lookup, so concurrent calls only read it.
  static const ZXMLEntityTable table;
  return table.Encode(std::move(text));
}
