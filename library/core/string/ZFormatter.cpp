/*
 * Fills numbered placeholders in a format text and, in the other direction, reads fields back out
 * of a text with the same pattern syntax. Parse copies the literal text into the result and notes
 * for each slot where its placeholder stood. Each Arg call then inserts its text at the next slot
 * in number order and moves the slots still open behind it. The scanner walks pattern and text
 * side by side, captures one piece per placeholder, and hands the pieces out through getters that
 * share one read position.
 */
#include "library/core/string/ZFormatter.h"

#include "library/core/string/ZException.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

const char* const kEndsInPlaceholder = "Formatting string ends in an argument specification.";

// Reads an optional "-" and decimal digits from at most `limit` units at f[i]. The text
// is read through its terminator, which stops every scan.
template <class Unit>
int32_t ReadNumber(const Unit* f, int32_t& i, int limit) {
  bool negative = false;
  int32_t value = 0;
  // The minus sign uses up one unit of the limit: "-12" with limit 2 gives -1 and leaves the "2"
  // unread. A limit of 2 keeps the result within an int8_t.
  for (int n = 0; n < limit; ++n) {
    // Going through the unsigned type keeps 8-bit characters above 127 from being sign-extended
    // into a different UTF-16 unit.
    char16_t c = char16_t(static_cast<std::make_unsigned_t<Unit>>(f[i]));
    if (n == 0 && c == u'-') {
      negative = true;
    } else if (c >= u'0' && c <= u'9') {
      value = value * 10 + (c - u'0');
    } else {
      break;
    }
    ++i;
  }
  return negative ? -value : value;
}

struct Placeholder {
  int32_t number = 0;
  uint8_t flags = 0;
  int8_t width = 0;
  char fill = ' ';
  int8_t decimals = 4;
  bool widthSet = false;
  bool decimalsSet = false;
};

// Parses a placeholder whose "{" is at f[i - 1] of n units; leaves i after the closing
// "}".
template <class Unit>
Placeholder ReadPlaceholder(const Unit* f, int32_t n, int32_t& i) {
  Placeholder p;
  // A placeholder without digits counts as number 0.
  p.number = ReadNumber(f, i, 3);
  for (;;) {
    char16_t c = i < n ? char16_t(static_cast<std::make_unsigned_t<Unit>>(f[i])) : 0;
    if (c == 0) throw ZException(kEndsInPlaceholder);
    ++i;
    // For "{0:02}" the number is 0, ":" falls to the default branch and is skipped, and "0" sets
    // the fill and reads width 2. A width is read only after a blank or "0": in "{0:16}" both
    // digits are skipped and the width stays 0.
    switch (c) {
    case u'}':
      return p;
    case u' ':
    case u'0':
      p.fill = char(c);
      p.width = int8_t(ReadNumber(f, i, 2));
      break;
    case u'.':
      p.decimals = int8_t(ReadNumber(f, i, 2));
      break;
    case u'+':
      p.flags |= 2;
      break;
    case u'x':
      p.flags |= 1;
      break;
    default:
      break;
    }
  }
}

Placeholder ReadPlaceholder(const ZString& f, int32_t& i) {
  return f.IsAnsi() ? ReadPlaceholder(f.AnsiText(), f.Length(), i) : ReadPlaceholder(f.WideText(), f.Length(), i);
}

// Every slot unused, copied in one block into each new formatter.
template <class Slot, int N>
struct UnusedSlots {
  Slot slots[N];
};

} // namespace

ZFormatter::ZFormatter(const ZString& format) {
  // The table is built at compile time, so creating a formatter costs one memcpy instead of a
  // loop.
  static constexpr auto kUnused = [] {
    UnusedSlots<Slot, kSlots> table{};
    for (Slot& slot : table.slots) slot = kUnusedSlot;
    return table;
  }();
  std::memcpy(slots_, kUnused.slots, sizeof(slots_));
  if (format.IsAnsi()) Parse(format.AnsiText(), format.Length());
  else Parse(format.WideText(), format.Length());
}

template <class Unit>
void ZFormatter::Parse(const Unit* f, int32_t n) {
  // Literal text is gathered in a local buffer so the result grows once per 255 units.
  char16_t buffer[255];
  int32_t used = 0;
  auto put = [&](char16_t c) {
    if (used == 255) {
      AppendUnits(buffer, used);
      used = 0;
    }
    buffer[used++] = c;
  };
  auto flush = [&] {
    if (used) AppendUnits(buffer, used);
    used = 0;
  };
  auto at = [f](int32_t i) { return char16_t(static_cast<std::make_unsigned_t<Unit>>(f[i])); };
  int32_t i = 0;
  while (i < n && at(i) != 0) {
    char16_t c = at(i++);
    // Looking one unit ahead may read the terminator at f[n], which matches no brace.
    if (c == u'{' && at(i) == u'{') {
      put(u'{');
      ++i;
    } else if (c == u'}') {
      // Writes the unit after the brace, whatever it is, so "}}" gives "}" and a brace at the very
      // end gives nothing.
      if (i < n && at(i) != 0) put(at(i++));
    } else if (c != u'{') {
      put(c);
    } else {
      Placeholder p = ReadPlaceholder(f, n, i);
      // Numbers outside the slot table have nowhere to go: the placeholder yields nothing.
      if (p.number < 0 || p.number >= kSlots) continue;
      // The gathered literals must be in the result first, because its length is taken as the
      // slot's position.
      flush();
      Slot& slot = slots_[p.number];
      // A number used twice keeps only its last position: "{0} {0}" is filled at the second place.
      slot = kUnusedSlot;
      slot.position = result_.Length();
      slot.flags = p.flags;
      slot.width = p.width;
      slot.fill = p.fill;
      slot.decimals = p.decimals;
      if (slotCount_ < p.number + 1) slotCount_ = p.number + 1;
      // Slots past the highest number seen are unused (position -1).
      for (int k = 0; k < slotCount_; ++k) {
        // Placeholders with no text between them share a position, and ties records their order.
        // In "{1}{0}" slot 1 has 0 ties and slot 0 has 1, so filling slot 0 leaves slot 1 in front
        // of it.
        if (k != p.number && slots_[k].position == slot.position) ++slot.ties;
      }
    }
  }
  flush();
}

void ZFormatter::AppendUnits(const char16_t* units, int32_t count) {
  const int32_t length = result_.Length();
  result_.Reserve(length + count);
  // The pointer is fetched after Reserve, since growing may move the text.
  std::memcpy(result_.WritableText() + length, units, size_t(count) * 2);
  result_.SetLength(length + count);
}

void ZFormatter::ShiftSlotsAfter(const Slot& filled, int32_t count) {
  // Slots up to next_ are filled or being filled, so only later ones move. In "{0}-{1}" the
  // positions are 0 and 1; inserting "ab" moves slot 1 to 3.
  for (int k = next_ + 1; k < slotCount_; ++k) {
    Slot& s = slots_[k];
    if (s.position > filled.position || (s.position == filled.position && s.ties > filled.ties)) s.position += count;
  }
}

void ZFormatter::Insert(const ZString& text) {
  if (next_ >= kSlots) return;
  const Slot& filled = slots_[next_];
  // A number missing from the format has position -1. Its argument is dropped but still uses up
  // the slot, so the following arguments keep their numbers.
  if (filled.position >= 0) {
    result_.Insert(filled.position, text);
    ShiftSlotsAfter(filled, text.Length());
  }
  ++next_;
}

// Does the same as Insert for raw units, without building a ZString first.
void ZFormatter::InsertUnits(const char16_t* units, int32_t count) {
  if (next_ >= kSlots) return;
  const Slot& filled = slots_[next_];
  if (filled.position >= 0) {
    const int32_t at = filled.position;
    const int32_t length = result_.Length();
    result_.Reserve(length + count);
    char16_t* text = result_.WritableText();
    // The tail moves before the new units are written over its old place; the two ranges can
    // overlap, which rules out memcpy.
    std::memmove(text + at + count, text + at, size_t(length - at) * 2);
    std::memcpy(text + at, units, size_t(count) * 2);
    result_.SetLength(length + count);
    ShiftSlotsAfter(filled, count);
  }
  ++next_;
}

ZFormatter& ZFormatter::Arg(const ZString& text) {
  Insert(text);
  return *this;
}

ZFormatter& ZFormatter::Arg(const ZShortString& text) {
  Insert(ZString(text));
  return *this;
}

ZFormatter& ZFormatter::Arg(char16_t c) {
  char16_t one = c ? c : u' ';
  Insert(ZString(&one, 1));
  return *this;
}

ZFormatter& ZFormatter::ArgInt64(int64_t value) {
  const Slot slot = next_ < kSlots ? slots_[next_] : kUnusedSlot;
  // Digits, fill up to the width (at most 64 units), sign, then "+" when asked for: at
  // most 16 + 64 + 2 units.
  char16_t buffer[96];
  const int32_t end = int32_t(sizeof(buffer) / sizeof(buffer[0]));
  int32_t pos = end;
  // Negating as unsigned also works for the smallest int64_t, whose magnitude 2^63 has no positive
  // int64_t.
  uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
  // Hexadecimal output shows sign and magnitude, not two's complement: -255 becomes "-FF".
  if (slot.flags & 1) {
    do {
      buffer[--pos] = u"0123456789ABCDEF"[magnitude & 15];
      magnitude >>= 4;
    } while (magnitude);
  } else {
    do {
      buffer[--pos] = char16_t(u'0' + magnitude % 10u);
      magnitude /= 10u;
    } while (magnitude);
  }
  // The width covers digits and fill only. With "{0:02}", -5 becomes "-05".
  const int32_t width = slot.width > 64 ? 64 : slot.width;
  const char16_t fill = char16_t(static_cast<unsigned char>(slot.fill));
  while (end - pos < width) buffer[--pos] = fill;
  if (value < 0) buffer[--pos] = u'-';
  if ((slot.flags & 2) && value > 0) buffer[--pos] = u'+';
  InsertUnits(buffer + pos, end - pos);
  return *this;
}

ZFormatter& ZFormatter::ArgUInt64(uint64_t value) {
  const Slot slot = next_ < kSlots ? slots_[next_] : kUnusedSlot;
  const unsigned radix = (slot.flags & 1) ? 16 : 10;
  char16_t digits[64];
  int32_t pos = 64;
  uint64_t v = value;
  do {
    digits[--pos] = u"0123456789ABCDEF"[v % radix];
    v /= radix;
  } while (v);
  const int width = slot.width < 0 ? 0 : slot.width;
  while (64 - pos < width && pos > 0) digits[--pos] = char16_t(static_cast<unsigned char>(slot.fill));
  ZString text(digits + pos, 64 - pos);
  // The sign is added after the fill and so goes beyond the width: 5 with "{0:02+}" gives "+05".
  // Zero gets no sign.
  if ((slot.flags & 2) && value != 0) text.Insert(0, "+");
  Insert(text);
  return *this;
}

ZFormatter& ZFormatter::ArgDouble(double value) {
  const Slot slot = next_ < kSlots ? slots_[next_] : kUnusedSlot;
  ZString text;
  // Only the decimals and the "+" flag are used here; width and fill have no effect on
  // floating-point values.
  text.FromDouble(value, slot.decimals);
  // The small threshold keeps positive values of practically zero from getting a sign.
  if ((slot.flags & 2) && value > 1e-10) text.Insert(0, "+");
  Insert(text);
  return *this;
}

ZFormatter Format(const ZString& format) { return ZFormatter(format); }

ZFormatScanner::ZFormatScanner(const ZString& format, const ZString& text) : text_(text) {
  const ZString f(format);
  const ZString& t = text_;
  const int32_t fn = f.Length(), tn = t.Length();
  int32_t fi = 0, ti = 0;
  // Stops at the end of either text or at the first mismatch. What was captured until then stays
  // available, and placeholders not reached are not counted.
  while (fi < fn && ti < tn) {
    const char16_t c = f.At(fi);
    if (c == u'{' && f.At(fi + 1) == u'{') {
      if (t.At(ti) != u'{') break;
      fi += 2;
      ++ti;
    } else if (c == u'{') {
      ++fi;
      Placeholder p = ReadPlaceholder(f, fi);
      ++count_;
      if (slotCount_ < p.number + 1) slotCount_ = p.number + 1;
      // The pattern unit right after the placeholder ends the capture: with "{0:02}:{1:02}" and
      // "12:30", slot 0 runs up to ":". A blank or the end of the pattern makes it run to the next
      // blank. The width does not limit the capture.
      const char16_t stop = fi < fn ? f.At(fi) : u'\0';
      const int32_t start = ti;
      if (stop <= 32) {
        while (ti < tn && t.At(ti) > 32) ++ti;
      } else {
        while (ti < tn && t.At(ti) != stop) ++ti;
      }
      if (p.number >= 0 && p.number < ZFormatter::kSlots) {
        slots_[p.number].text = t.Mid(start, ti - start);
        slots_[p.number].flags = p.flags;
      }
    } else if (c == u'}') {
      ++fi;
      if (fi >= fn || t.At(ti) != f.At(fi)) break;
      ++fi;
      ++ti;
    } else if (c <= 32) {
      // One or more blanks or control characters in the pattern match any such run in the text,
      // whatever the lengths.
      if (t.At(ti) > 32) break;
      while (fi < fn && f.At(fi) <= 32) ++fi;
      while (ti < tn && t.At(ti) <= 32) ++ti;
    } else {
      if (c != t.At(ti)) break;
      ++fi;
      ++ti;
    }
  }
  if (slotCount_ > ZFormatter::kSlots) slotCount_ = ZFormatter::kSlots;
}

bool ZFormatScanner::IsInteger(int32_t slot) const {
  if (slot < 0 || slot >= count_ || slot >= ZFormatter::kSlots) return false;
  const ZString& s = slots_[slot].text;
  const bool hex = slots_[slot].flags & 1;
  // Only the first unit after an optional minus is tested, so "12ab" passes; NextInteger would
  // read 12 from it.
  const char16_t c = s.At(s.At(0) == u'-' ? 1 : 0);
  return (c >= u'0' && c <= u'9') || (hex && ((c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')));
}

bool ZFormatScanner::NextInteger(int64_t& value) {
  if (read_ >= count_ || read_ >= ZFormatter::kSlots) return false;
  // The slot is used up even when its text holds no digits; the value is then 0 and the call still
  // succeeds.
  const Slot& slot = slots_[read_++];
  const ZString& s = slot.text;
  const bool hex = slot.flags & 1;
  int32_t i = 0;
  bool negative = false;
  if (s.At(0) == u'-') {
    negative = true;
    i = 1;
  }
  // Unsigned arithmetic makes too many digits wrap around instead of overflowing a signed type.
  uint64_t v = 0;
  for (; i < s.Length(); ++i) {
    char16_t c = s.At(i);
    int digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else break;
    v = v * (hex ? 16 : 10) + uint64_t(digit);
  }
  value = int64_t(negative ? 0 - v : v);
  return true;
}

void ZFormatScanner::GetInt64(int64_t& out) {
  int64_t v;
  // When no captured slot is left, the caller's variable keeps its value, which is how defaults
  // survive a short text.
  if (NextInteger(v)) out = v;
}

void ZFormatScanner::GetInt32(int32_t& out) {
  int64_t v;
  if (NextInteger(v)) out = int32_t(uint32_t(uint64_t(v)));
}

void ZFormatScanner::GetInt16(int16_t& out) {
  int64_t v;
  if (NextInteger(v)) out = int16_t(uint16_t(uint64_t(v)));
}

void ZFormatScanner::GetInt8(int8_t& out) {
  int64_t v;
  // Only the low 8 bits are kept, so "200" arrives as -56. The 16- and 32-bit getters cut down in
  // the same way.
  if (NextInteger(v)) out = int8_t(uint8_t(uint64_t(v)));
}

void ZFormatScanner::GetDouble(double& out) {
  if (read_ >= count_ || read_ >= ZFormatter::kSlots) return;
  // Advances the same position as the integer getters, so mixed calls still follow slot order.
  out = slots_[read_++].text.ToDouble();
}

void ZFormatScanner::GetFloat(float& out) {
  double v;
  if (read_ >= count_ || read_ >= ZFormatter::kSlots) return;
  v = slots_[read_++].text.ToDouble();
  out = float(v);
}
