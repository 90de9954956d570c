// ZStringT.h
//
// The storage shared by the string family (ZString, ZShortString, ZTinyString): a value
// object holding UTF-16 text in one of three kinds, chosen so that literals cost nothing,
// short texts never allocate and long texts are shared until changed.
//
//   kind 0  borrowed zero-terminated 8-bit (Latin-1) text, never copied
//   kind 1  inline UTF-16 text, up to N-1 units plus a terminator
//   kind 2  shared heap block {int32 size, int32 references, text}, copy on write
//
// Family members copy from each other freely. A string holds no pointer into itself, so
// containers may move it bytewise. One string object is used by one thread at a time;
// strings sharing a block may live on different threads.
//
//   ZString a("literal");        // borrowed
//   ZString b(a);                // still borrowed, same pointer
//   b.Append(ZString(u"!"));     // widened into private inline storage first
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

class ZString;
class ZCharPredicate;

namespace zstring_detail {
inline constexpr char kEmptyText[1] = {0};
// Heap block size for a capacity of n units: the smallest power of two >= 2n + 10.
int32_t BlockSizeFor(int32_t units);
} // namespace zstring_detail

template <int N>
class ZStringT {
  static_assert(N >= 2, "room for one unit and the terminator");

public:
  enum : int32_t { kBorrowed = 0, kInline = 1, kHeap = 2 };
  static constexpr int32_t kInlineUnits = N;    // terminator included
  static constexpr int32_t kInlineMax = N - 1;  // longest inline text

  // The empty string: length 0, borrowed, pointing at one shared empty text.
  // The pointer is set apart from constant evaluation: a union initialised in a
  // constructor the compiler can evaluate is built as a constant image, so every string
  // on the stack would first be cleared whole (all of the inline units).
  constexpr ZStringT() noexcept : length_(0), kind_(kBorrowed) {
    if (std::is_constant_evaluated()) text8_ = zstring_detail::kEmptyText;
    else Borrow(zstring_detail::kEmptyText);
  }
  // Borrows a zero-terminated 8-bit literal (null reads as empty). Never allocates.
  constexpr ZStringT(const char* literal) noexcept : length_(0), kind_(kBorrowed) {
    const char* text = literal ? literal : zstring_detail::kEmptyText;
    if (std::is_constant_evaluated()) text8_ = text;
    else Borrow(text);
    while (text8_[length_]) ++length_;
  }
  // Copies zero-terminated UTF-16 text into private storage.
  ZStringT(const char16_t* text);
  // Copies `count` UTF-16 units into private storage.
  ZStringT(const char16_t* text, int32_t count);
  ZStringT(const ZStringT& other);
  template <int M>
  ZStringT(const ZStringT<M>& other);
  ZStringT(ZStringT&& other) noexcept;
  constexpr ~ZStringT() {
    if (kind_ == kHeap) ReleaseBlock();
  }

  ZStringT& operator=(const ZStringT& other);
  template <int M>
  ZStringT& operator=(const ZStringT<M>& other);
  ZStringT& operator=(ZStringT&& other) noexcept;

  // Borrows an 8-bit constant text (not copied); the old block is released first.
  void AssignConstText(const char* text);
  // Copies a zero-terminated 8-bit text, widened byte for unit, into private storage.
  void AssignAnsi(const char* text);
  // The same for 8-bit text of known length: `count` bytes, zero bytes included (null
  // text or a count of 0 or less gives the empty string). Inline for a text that fits
  // the inline storage: parsers assign a name per element.
  void AssignAnsi(const char* text, int32_t count) {
    if (kind_ != kHeap && text && count > 0 && count <= kInlineMax) {
      kind_ = kInline;
      for (int32_t i = 0; i < count; ++i) inline_[i] = char16_t(static_cast<unsigned char>(text[i]));
      inline_[count] = 0;
      length_ = count;
      return;
    }
    AssignBytes(text, text ? count : 0);
  }

  // Makes the text private, UTF-16 and writable with room for at least n units. The
  // caller may write into WritableText() and then call SetLength.
  void Reserve(int32_t n);
  char16_t* WritableText();
  // Sets the length after writing into reserved storage and writes the terminator.
  void SetLength(int32_t length);

  int32_t GetLength() const { return length_; }
  int32_t Length() const { return length_; }
  bool IsEmpty() const { return length_ == 0; }
  int32_t GetKind() const { return kind_; }
  bool IsAnsi() const { return kind_ == kBorrowed; }
  // Kind 0 only: the borrowed 8-bit text.
  const char* AnsiText() const { return text8_; }
  // Kinds 1 and 2 only: the UTF-16 text.
  const char16_t* WideText() const { return kind_ == kHeap ? heap_ : inline_; }
  // The unit at index i (0 <= i <= length; the terminator reads 0).
  char16_t At(int32_t i) const {
    return kind_ == kBorrowed ? char16_t(static_cast<unsigned char>(text8_[i])) : WideText()[i];
  }
  char16_t operator[](int32_t i) const { return At(i); }

  // Heap block size in bytes and reference count (0 for kinds 0 and 1).
  int32_t BlockSize() const;
  int32_t BlockReferences() const;

  // Numbers (digits "0123456789ABCDEF"); each assigns the text and returns *this.
  ZStringT& FromInt64(int64_t value, int radix = 10, int minDigits = 0, char16_t fill = u' ');
  ZStringT& FromDouble(double value, int decimals);
  // C-locale decimal conversion; "," reads as "."; text without a number gives 0.
  double ToDouble() const;

  // Editing. Each change starts with the private-copy step (Reserve(length)).
  void Append(const ZString& other);
  void Insert(int32_t index, const ZString& other);
  void Delete(int32_t index, int32_t count);
  ZString Mid(int32_t start, int32_t count) const;

  // Searching; each returns an index or -1.
  int32_t FindExact(const ZString& pattern, int32_t start = 0) const;
  int32_t Find(ZString pattern, int32_t start = 0) const;
  int32_t FindLastNoCase(const ZString& pattern, int32_t start) const;

  // Replacing; each returns the number of replacements.
  int32_t Replace(const ZString& search, const ZString& replacement, bool matchCase);
  int32_t ReplaceChar(char16_t c, const ZString& replacement);
  int32_t SubstituteChar(char16_t from, char16_t to);

  // Clean-up.
  void TrimLeft();
  void TrimRight();
  void RemoveWhitespace();
  void RemoveControlCharacters();
  void KeepAlphanumeric();
  void MakeUnique();
  void RemoveAccents();
  void FilterChars(const ZCharPredicate& keep);
  bool AllCharsMatch(const ZCharPredicate& predicate) const;

private:
  template <int M>
  friend class ZStringT;

  template <int M>
  void CopyFromAny(const ZStringT<M>& other);
  void ReleaseBlock();
  void MoveFrom(ZStringT& other) noexcept;
  // The run-time half of the borrowing constructors (not a constant expression).
  void Borrow(const char* text) noexcept { text8_ = text; }
  void SetEmpty() {
    length_ = 0;
    kind_ = kBorrowed;
    text8_ = zstring_detail::kEmptyText;
  }
  // Replaces the contents with `count` units (8-bit or UTF-16), private storage.
  void AssignUnits(const char16_t* units, int32_t count);
  void AssignBytes(const char* bytes, int32_t count);
  template <class Unit>
  void AssignFrom(const Unit* units, int32_t count);
  template <class Keep>
  void KeepIf(Keep keep);

  int32_t length_;
  int32_t kind_;
  union {
    const char* text8_;
    char16_t* heap_;
    char16_t inline_[N];
  };
};

// A character filter: one virtual operation answering whether a character is accepted.
class ZCharPredicate {
public:
  virtual ~ZCharPredicate() = default;
  virtual bool Accept(char16_t c) const = 0;
};

// Exact unit-by-unit equality of any two family members (8-bit text widened).
template <int N, int M>
bool operator==(const ZStringT<N>& a, const ZStringT<M>& b) {
  if (a.Length() != b.Length()) return false;
  for (int32_t i = 0; i < a.Length(); ++i) {
    if (a.At(i) != b.At(i)) return false;
  }
  return true;
}

extern template class ZStringT<60>;
extern template class ZStringT<24>;
extern template class ZStringT<4>;
