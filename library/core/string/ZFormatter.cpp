#include "library/core/string/ZFormatter.h"

#include "library/core/string/ZException.h"

#include <cmath>

namespace {

const char* const kEndsInPlaceholder = "Formatting string ends in an argument specification.";

// Reads an optional "-" and decimal digits from at most `limit` units at f[i].
int32_t ReadNumber(const ZString& f, int32_t& i, int limit) {
  bool negative = false;
  int32_t value = 0;
  for (int n = 0; n < limit; ++n) {
    char16_t c = f.At(i);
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

// Parses a placeholder whose "{" is at f[i - 1]; leaves i after the closing "}".
Placeholder ReadPlaceholder(const ZString& f, int32_t& i) {
  Placeholder p;
  p.number = ReadNumber(f, i, 3);
  for (;;) {
    char16_t c = f.At(i);
    if (i >= f.Length() || c == 0) throw ZException(kEndsInPlaceholder);
    ++i;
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

} // namespace

ZFormatter::ZFormatter(const ZString& format) {
  const ZString f(format);
  // Literal text is gathered in a local buffer so the result grows once per 255 units.
  char16_t buffer[255];
  int32_t used = 0;
  auto put = [&](char16_t c) {
    if (used == 255) {
      result_.Append(ZString(buffer, used));
      used = 0;
    }
    buffer[used++] = c;
  };
  auto flush = [&] {
    if (used) result_.Append(ZString(buffer, used));
    used = 0;
  };
  const int32_t n = f.Length();
  int32_t i = 0;
  while (i < n && f.At(i) != 0) {
    char16_t c = f.At(i++);
    if (c == u'{' && f.At(i) == u'{') {
      put(u'{');
      ++i;
    } else if (c == u'}') {
      if (i < n && f.At(i) != 0) put(f.At(i++));
    } else if (c != u'{') {
      put(c);
    } else {
      Placeholder p = ReadPlaceholder(f, i);
      // Numbers outside the slot table have nowhere to go: the placeholder yields nothing.
      if (p.number < 0 || p.number >= kSlots) continue;
      flush();
      Slot& slot = slots_[p.number];
      slot = Slot();
      slot.position = result_.Length();
      slot.flags = p.flags;
      slot.width = p.width;
      slot.fill = p.fill;
      slot.decimals = p.decimals;
      if (slotCount_ < p.number + 1) slotCount_ = p.number + 1;
      // Slots past the highest number seen are unused (position -1).
      for (int k = 0; k < slotCount_; ++k) {
        if (k != p.number && slots_[k].position == slot.position) ++slot.ties;
      }
    }
  }
  flush();
}

void ZFormatter::Insert(const ZString& text) {
  if (next_ >= kSlots) return;
  const Slot& filled = slots_[next_];
  if (filled.position >= 0) {
    const int32_t at = filled.position;
    result_.Insert(at, text);
    const int32_t length = text.Length();
    for (int k = next_ + 1; k < slotCount_; ++k) {
      Slot& s = slots_[k];
      if (s.position > at || (s.position == at && s.ties > filled.ties)) s.position += length;
    }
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
  const Slot slot = next_ < kSlots ? slots_[next_] : Slot();
  ZString text;
  text.FromInt64(value, (slot.flags & 1) ? 16 : 10, slot.width, char16_t(static_cast<unsigned char>(slot.fill)));
  if ((slot.flags & 2) && value > 0) text.Insert(0, "+");
  Insert(text);
  return *this;
}

ZFormatter& ZFormatter::ArgUInt64(uint64_t value) {
  const Slot slot = next_ < kSlots ? slots_[next_] : Slot();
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
  if ((slot.flags & 2) && value != 0) text.Insert(0, "+");
  Insert(text);
  return *this;
}

ZFormatter& ZFormatter::ArgDouble(double value) {
  const Slot slot = next_ < kSlots ? slots_[next_] : Slot();
  ZString text;
  text.FromDouble(value, slot.decimals);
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

bool ZFormatScanner::NextInteger(int64_t& value) {
  if (read_ >= count_ || read_ >= ZFormatter::kSlots) return false;
  const Slot& slot = slots_[read_++];
  const ZString& s = slot.text;
  const bool hex = slot.flags & 1;
  int32_t i = 0;
  bool negative = false;
  if (s.At(0) == u'-') {
    negative = true;
    i = 1;
  }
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
  if (NextInteger(v)) out = int8_t(uint8_t(uint64_t(v)));
}

void ZFormatScanner::GetDouble(double& out) {
  if (read_ >= count_ || read_ >= ZFormatter::kSlots) return;
  out = slots_[read_++].text.ToDouble();
}

void ZFormatScanner::GetFloat(float& out) {
  double v;
  if (read_ >= count_ || read_ >= ZFormatter::kSlots) return;
  v = slots_[read_++].text.ToDouble();
  out = float(v);
}
