// ZFormatter.h
//
// The message formatter: a format text with numbered placeholders ("{0}", "{0.2}",
// "{0x;02}", "{+0.2} dB"), filled by arguments given in number order, whatever order the
// placeholders stand in. Options: " n"/"0n" fill and width for integers, ".n" decimals
// for doubles (default 4), "+" sign, "x" hexadecimal; other characters are ignored.
// "{{" and "}}" stand for braces.
//
//   ZString s = Format("{0:02}:{1:02}").Arg(5).Arg(7).GetResult();   // "05:07"
//   throw ZException(Format("Could not open \"{0}\".").Arg(path));
//
// Allocates; throws ZException "Formatting string ends in an argument specification."
// when the format ends inside a placeholder.
#pragma once

#include "library/core/string/ZShortString.h"
#include "library/core/string/ZString.h"

#include <concepts>
#include <cstdint>

class ZVariant;

class ZFormatter {
public:
  static constexpr int kSlots = 32;

  explicit ZFormatter(const ZString& format);

  ZFormatter& Arg(const ZString& text);
  ZFormatter& Arg(const ZShortString& text);
  // The variant's text form; options ignored. Defined with ZVariant (io area), so only
  // code that links the io area can call it.
  ZFormatter& Arg(const ZVariant& value);
  ZFormatter& Arg(const char* text) { return Arg(ZString(text)); }
  ZFormatter& Arg(const char16_t* text) { return Arg(ZString(text)); }
  // One character; the character 0 inserts a blank.
  ZFormatter& Arg(char16_t c);
  ZFormatter& Arg(char c) { return Arg(char16_t(static_cast<unsigned char>(c))); }
  template <std::signed_integral T>
  ZFormatter& Arg(T value) {
    return ArgInt64(int64_t(value));
  }
  template <std::unsigned_integral T>
  ZFormatter& Arg(T value) {
    return ArgUInt64(uint64_t(value));
  }
  template <std::floating_point T>
  ZFormatter& Arg(T value) {
    return ArgDouble(double(value));
  }
  ZFormatter& ArgInt64(int64_t value);
  ZFormatter& ArgUInt64(uint64_t value);
  ZFormatter& ArgDouble(double value);

  // The text built so far; complete after the last Arg.
  const ZString& GetResult() const { return result_; }
  int32_t GetSlotCount() const { return slotCount_; }

private:
  // Set from a table of unused slots when the formatter is made (one block copy).
  struct Slot {
    int32_t position; // -1: unused
    uint8_t flags;    // bit 0 hexadecimal, bit 1 plus sign
    int8_t width;
    char fill;
    int8_t decimals;
    uint8_t ties;
  };
  static constexpr Slot kUnusedSlot = {-1, 0, 0, ' ', 4, 0};
  template <class Unit>
  void Parse(const Unit* f, int32_t n);
  void AppendUnits(const char16_t* units, int32_t count);
  // Fill the next slot with an argument's text (the argument is used up either way).
  void Insert(const ZString& text);
  void InsertUnits(const char16_t* units, int32_t count);
  // Moves the later slots behind `count` units inserted at the filled slot's place.
  void ShiftSlotsAfter(const Slot& filled, int32_t count);

  Slot slots_[kSlots];
  ZString result_;
  int32_t slotCount_ = 0;
  int32_t next_ = 0;
};

// A formatter for `format` (copied).
ZFormatter Format(const ZString& format);

// Reads the argument texts of a text made with a format back out of it.
//
//   ZFormatScanner scan("{0} : {1}", "12 : 34");
//   int32_t a = 0, b = 0;
//   scan.GetInt32(a); scan.GetInt32(b);        // 12, 34
class ZFormatScanner {
public:
  ZFormatScanner(const ZString& format, const ZString& text);

  // Each converts the next captured text and advances; past the last placeholder read
  // they leave the output unchanged.
  void GetInt64(int64_t& out);
  void GetInt32(int32_t& out);
  void GetInt16(int16_t& out);
  void GetInt8(int8_t& out);
  void GetDouble(double& out);
  void GetFloat(float& out);

  int32_t GetPlaceholderCount() const { return count_; }
  int32_t GetSlotCount() const { return slotCount_; }
  const ZString& GetCaptured(int32_t slot) const { return slots_[slot].text; }
  // Whether the captured text of the slot starts with an integer (an optional "-" and at
  // least one digit, hexadecimal ones for a placeholder with the hexadecimal option).
  bool IsInteger(int32_t slot) const;

private:
  struct Slot {
    ZString text;
    uint8_t flags = 0;
  };
  bool NextInteger(int64_t& value);

  Slot slots_[ZFormatter::kSlots];
  ZString text_;
  int32_t count_ = 0;
  int32_t slotCount_ = 0;
  int32_t read_ = 0;
};
