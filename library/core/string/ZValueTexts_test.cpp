/*
 * Pins the exact texts of the formatters and the values ParseFrequency reads, in one test driven
 * by two tables. The first table holds finished texts beside the expected ones, the second holds
 * input texts beside their frequencies, and a loop compares each row. Many rows sit close to a
 * limit where the decimals or the unit change, so a moved limit shows up as a wrong row.
 */
#include "library/core/string/ZValueTexts.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(ZValueTexts, Examples) {
  // Some rows guard narrow edges: 9.9998e-6 and 1e-5 Hz lie around the limit for "0 Hz", and a
  // gain of 3.1623 is just over 10 dB and so has one decimal. Panorama 0.005 and 0.125 are ties,
  // 0.5 and 12.5 percent, that go to the even 0 and 12.
  const struct {
    // The formatters run while the table is being initialised, so every text exists before the
    // first comparison.
    ZString text;
    // A UTF-16 literal lets the phase rows spell the degree sign as one unit.
    const char16_t* expected;
  } cases[] = {
      {FormatTime(0.00005), u"0.050 ms"},
      {FormatTime(0.0005), u"0.50 ms"},
      {FormatTime(0.005), u"5.0 ms"},
      {FormatTime(0.0099), u"9.9 ms"},
      {FormatTime(0.01), u"10 ms"},
      {FormatTime(0.25), u"250 ms"},
      {FormatTime(-0.25), u"-250 ms"},
      {FormatTime(2), u"2000 ms"},
      {FormatTime(1e-11), u"0 ms"},
      {FormatMilliseconds(0, false), u"0 s"},
      {FormatMilliseconds(2000, false), u"2 s"},
      {FormatMilliseconds(1500, false), u"1,5"},
      {FormatMilliseconds(1250, false), u"1,25"},
      {FormatMilliseconds(1005, false), u"1,005"},
      {FormatMilliseconds(2050, false), u"2,05"},
      {FormatMilliseconds(999, false), u"0,999"},
      {FormatMilliseconds(1250, true), u"1250ms"},
      {FormatMilliseconds(999, true), u"999ms"},
      {FormatMilliseconds(3000, true), u"3 s"},
      {FormatMilliseconds(-1500, false), u"-1,5"},
      {FormatTimeAsDistance(0.1), u"33 m"},
      {FormatTimeAsDistance(0.01), u"3.3 m"},
      {FormatTimeAsDistance(0.001), u"0.33 m"},
      {FormatTimeAsDistance(-0.1), u"-33.00 m"},
      {FormatPercent(0.5), u"50.0%"},
      {FormatPercent(0.005), u"0.50%"},
      {FormatPercent(-0.005), u"-0.50%"},
      {FormatPercent(1), u"100.0%"},
      {FormatPercentSigned(0.5), u"+50.0%"},
      {FormatPercentSigned(0.005), u"+0.50%"},
      {FormatPercentSigned(-0.25), u"-25.0%"},
      {FormatGain(1), u"0.00 dB"},
      {FormatGain(0.5), u"-6.02 dB"},
      {FormatGain(0.1), u"-20.0 dB"},
      {FormatGain(3.1623), u"10.0 dB"},
      {FormatGain(0), u"silence"},
      {FormatGain(-1), u"silence"},
      {FormatGain(1e-11), u"silence"},
      {FormatGainValue(0.5), u"-6.02"},
      {FormatGainValue(0), u"-inf"},
      {FormatFrequency(9.9998e-6), u"0 Hz"},
      {FormatFrequency(1e-5), u"0.0000 Hz"},
      {FormatFrequency(0.5), u"0.5000 Hz"},
      {FormatFrequency(5), u"5.000 Hz"},
      {FormatFrequency(50), u"50.00 Hz"},
      {FormatFrequency(440), u"440.0 Hz"},
      {FormatFrequency(-440), u"-440.0 Hz"},
      {FormatFrequency(1000 - 1e-11), u"1000 Hz"},
      {FormatFrequency(1000), u"1000 Hz"},
      {FormatFrequency(9999), u"9999 Hz"},
      {FormatFrequency(10000), u"10.0 kHz"},
      {FormatFrequency(12500), u"12.5 kHz"},
      {FormatNoteName(60), u"C4"},
      {FormatNoteName(69), u"A4"},
      {FormatNoteName(0), u"C-1"},
      {FormatNoteName(61), u"C#4"},
      {FormatFrequencyAsNote(440), u"A4"},
      {FormatFrequencyAsNote(261.63), u"C4"},
      {FormatFrequencyAsNote(27.5), u"A0"},
      {FormatFrequencyAsNote(8), u"C-1"},
      {FormatFrequencyAsNote(0), u""},
      {FormatFrequencyAsNote(-5), u""},
      {FormatFrequencyCents(445), u"+20 cents"},
      {FormatFrequencyCents(440), u"0 cents"},
      {FormatFrequencyCents(435), u"-20 cents"},
      {FormatFrequencyCents(0), u""},
      {FormatFrequencyAsNoteAndCents(445), u"A4 (+20 cents)"},
      {FormatFrequencyAsNoteAndCents(0), u""},
      {FormatPanorama(0.25), u"25% right"},
      {FormatPanorama(-1), u"100% left"},
      {FormatPanorama(1e-11), u"center"},
      {FormatPanorama(0.005), u"0% right"},
      {FormatPanorama(0.125), u"12% right"},
      {FormatPhase(0), u"0\u00b0 (0%)"},
      {FormatPhase(0.25), u"90\u00b0 (25.0%)"},
      {FormatPhase(-0.5), u"-180\u00b0 (-50.0%)"},
  };
  // EXPECT carries on after a mismatch, so one run reports every wrong row; PrintTo shows the
  // texts, which tell the row.
  for (const auto& c : cases) EXPECT_EQ(c.text, ZString(c.expected));

  const struct {
    const char* text;
    double hertz;
  } parsed[] = {
      {"1.5 kHz", 1500}, {"1,5kHz", 1500}, {"440 Hz", 440}, {"2 khz", 2000}, {"3 KHZ", 3000}, {"kHz", 0}, {"", 0},
  };
  // The comparison allows a few units in the last place, since a kHz value passes through a
  // multiplication.
  for (const auto& p : parsed) EXPECT_DOUBLE_EQ(ParseFrequency(p.text), p.hertz) << p.text;
}

} // namespace
