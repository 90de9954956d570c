/*
 * Turns single numbers into short display texts and, for frequencies, a text back into a number.
 * The usual path in a formatter is that values near zero or without a meaning get a fixed text
 * first, then the magnitude chooses the number of decimals, and WithUnit or Format joins number
 * and unit. The note functions go through the natural logarithm to a count of semitones, then take
 * the name, the octave or the cents from it. No state is kept between calls.
 */
#include "library/core/string/ZValueTexts.h"

#include "library/core/string/ZFormatter.h"

#include <cmath>
#include <emmintrin.h>

namespace {

const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
// 12 / ln 2: semitones per natural-log unit of frequency ratio.
constexpr double kSemitonesPerLn = 17.31234049066756;
// 20 / ln 10.
constexpr double kDecibelsPerLn = 8.685889638065037;
constexpr char16_t kDegreeSign = u'\u00B0';

// Nearest, ties to even; NaN and values outside the 32-bit range give INT32_MIN.
int32_t RoundToInt(double value) { return _mm_cvtsd_si32(_mm_set_sd(value)); }

ZString WithUnit(ZString number, const char* unit) {
  number.Append(unit);
  return number;
}

// Name and octave of a note, C4 being 60; any note, negative ones included.
ZString NoteText(int64_t note) {
  // A C++ remainder keeps the sign of the dividend, so the second % brings it into 0 to 11: note
  // -1 gives 11, "B", and the octave (-1 - 11) / 12 - 1 = -2.
  const int64_t pitchClass = ((note % 12) + 12) % 12;
  return Format("{0}{1}").Arg(kNoteNames[pitchClass]).Arg((note - pitchClass) / 12 - 1).GetResult();
}

// Semitones from A4 (440 Hz); not finite for no positive frequency.
double SemitonesFromA4(double hertz) { return std::log(hertz * (1.0 / 440.0)) * kSemitonesPerLn; }

// The note of a frequency shifted by 1200 semitones, so every audible note is positive.
double ShiftedNote(double hertz) { return SemitonesFromA4(hertz) + 1269.0; }

ZString PercentText(double ratio, const char* wide, const char* narrow) {
  return Format(std::fabs(ratio) >= 0.01 ? wide : narrow).Arg(ratio * 100.0).GetResult();
}

} // namespace

ZString FormatTime(double seconds) {
  const double magnitude = std::fabs(seconds);
  if (magnitude < 1e-10) return ZString("0 ms");
  // The limits are in seconds although the text is in milliseconds: 0.005 is under 1e-2 and gets
  // one decimal, "5.0 ms".
  const int decimals = magnitude < 1e-4 ? 3 : magnitude < 1e-3 ? 2 : magnitude < 1e-2 ? 1 : 0;
  return WithUnit(ZString::Double(seconds * 1000.0, decimals), " ms");
}

ZString FormatMilliseconds(int32_t milliseconds, bool exact) {
  // Held in 64 bits so that negating INT32_MIN below cannot overflow.
  int64_t ms = milliseconds;
  ZString text;
  if (ms < 0) {
    text = ZString("-");
    ms = -ms;
  }
  if (ms == 0) return ZString("0 s");
  const int64_t rest = ms % 1000;
  if (exact && rest != 0) {
    text.Append(ZString::Int(ms));
    text.Append("ms");
    return text;
  }
  text.Append(ZString::Int(ms / 1000));
  if (rest == 0) {
    text.Append(" s");
    return text;
  }
  // Room for the comma and three digits. Trailing zeros are left out, leading ones stay: a rest of
  // 250 gives ",25", a rest of 5 gives ",005".
  char16_t digits[4] = {u',', char16_t(u'0' + rest / 100)};
  int32_t used = 2;
  if (rest % 100 != 0) {
    digits[used++] = char16_t(u'0' + rest / 10 % 10);
    if (rest % 10 != 0) digits[used++] = char16_t(u'0' + rest % 10);
  }
  text.Append(ZString(digits, used));
  return text;
}

ZString FormatTimeAsDistance(double seconds) {
  const double metres = seconds * 330.0;
  ZString number;
  // The limits test the signed value, so a negative time takes two decimals whatever its size:
  // -0.1 s gives "-33.00 m".
  if (metres > 10.0)
    number.SetInt(RoundToInt(metres));
  else
    number = ZString::Double(metres, metres > 1.0 ? 1 : 2);
  return WithUnit(number, " m");
}

ZString FormatPercent(double ratio) { return PercentText(ratio, "{0.1}%", "{0.2}%"); }

ZString FormatPercentSigned(double ratio) { return PercentText(ratio, "{0+.1}%", "{0+.2}%"); }

ZString FormatGainValue(double amplitude) {
  // Negative and NaN amplitudes are silence too.
  if (!(amplitude >= 1e-10)) return ZString("-inf");
  const double decibels = std::log(amplitude) * kDecibelsPerLn;
  return ZString::Double(decibels, std::fabs(decibels) >= 10.0 ? 1 : 2);
}

ZString FormatGain(double amplitude) {
  // Tested here as well as in FormatGainValue, whose "-inf" would otherwise get the unit appended.
  if (!(amplitude >= 1e-10)) return ZString("silence");
  return WithUnit(FormatGainValue(amplitude), " dB");
}

ZString FormatFrequency(double hertz) {
  const double magnitude = std::fabs(hertz);
  if (magnitude < 9.9999e-6) return ZString("0 Hz");
  // The limits lie just under the powers of ten, so that 1000 - 1e-11 already counts as 1000 and
  // gives "1000 Hz" without a decimal.
  if (magnitude >= 9999.9999999999) return WithUnit(ZString::Double(hertz * 0.001, 1), " kHz");
  if (magnitude >= 999.9999999999) return WithUnit(ZString::Double(hertz, 0), " Hz");
  const int decimals = magnitude < 0.9999999999 ? 4 : magnitude < 9.9999999999 ? 3 : magnitude < 99.9999999999 ? 2 : 1;
  return WithUnit(ZString::Double(hertz, decimals), " Hz");
}

double ParseFrequency(const ZString& text) {
  const double value = text.ToDouble();
  return text.Find("kHz") >= 0 ? value * 1000.0 : value;
}

ZString FormatNoteName(int32_t note) { return NoteText(note); }

ZString FormatFrequencyAsNote(double hertz) {
  const int32_t note = RoundToInt(SemitonesFromA4(hertz) + 69.0);
  // The logarithm of zero is minus infinity and that of a negative number NaN; RoundToInt turns
  // both into INT32_MIN, which this test catches.
  if (note < -1200) return ZString();
  return NoteText(note);
}

ZString FormatFrequencyCents(double hertz) {
  const double shifted = ShiftedNote(hertz);
  const int32_t nearest = RoundToInt(shifted);
  if (nearest < 0) return ZString();
  return Format("{0+} cents").Arg(RoundToInt((shifted - nearest) * 100.0)).GetResult();
}

ZString FormatFrequencyAsNoteAndCents(double hertz) {
  const double shifted = ShiftedNote(hertz);
  const int32_t nearest = RoundToInt(shifted);
  if (nearest < 0) return ZString();
  // The shift of 1200 semitones is 100 octaves, so 101 comes off instead of 1: 440 Hz is 1269,
  // remainder 9 is "A" and 105 - 101 = 4. The number is not negative here, so % and / need no
  // correction.
  return Format("{0}{1} ({2+} cents)")
      .Arg(kNoteNames[nearest % 12])
      .Arg(nearest / 12 - 101)
      .Arg(RoundToInt((shifted - nearest) * 100.0))
      .GetResult();
}

ZString FormatPanorama(double position) {
  if (std::fabs(position) < 1e-10) return ZString("center");
  ZString text;
  if (position > 0.0) return WithUnit(text.SetInt(RoundToInt(position * 100.0)), "% right");
  // The word names the side, so the number drops its sign: -1 gives "100% left".
  return WithUnit(text.SetInt(RoundToInt(-position * 100.0)), "% left");
}

ZString FormatPhase(double cycles) {
  if (std::fabs(cycles) < 1e-10) return Format("0{0} (0%)").Arg(kDegreeSign).GetResult();
  // The phase is not wrapped to one turn: 1.5 cycles give 540 degrees and 150.0%.
  return Format("{0}{1} ({2.1}%)").Arg(RoundToInt(cycles * 360.0)).Arg(kDegreeSign).Arg(cycles * 100.0).GetResult();
}
