// ZValueTexts.h
//
// The short texts the user interface shows for parameter values: times, percentages,
// gains, frequencies, notes, panorama positions and phases. Each takes the value in its
// natural unit (seconds, linear amplitude, hertz, 1 for 100 %, cycles). Numbers use "."
// whatever the process locale; integer forms round to nearest, ties to even.
//
//   FormatGain(0.5)                      // "-6.02 dB"
//   FormatFrequencyAsNoteAndCents(445)   // "A4 (+20 cents)"
//   ParseFrequency("1,5 kHz")            // 1500
//
// Pure and thread-safe; they allocate (not for the audio thread) and never throw.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

// Milliseconds with " ms": "0.050 ms", "5.0 ms", "250 ms".
ZString FormatTime(double seconds);
// Seconds with a decimal comma and no unit ("1,25"), whole seconds with " s" ("2 s"); with
// exact set, a count that is no whole second as milliseconds ("1250ms").
ZString FormatMilliseconds(int32_t milliseconds, bool exact);
// The distance sound travels in that time, in metres: "33 m", "3.3 m".
ZString FormatTimeAsDistance(double seconds);
// "50.0%", below 1 % with two decimals: "0.50%".
ZString FormatPercent(double ratio);
// As FormatPercent with a "+" for positive values.
ZString FormatPercentSigned(double ratio);
// Decibels with " dB" ("-6.02 dB", "-20.0 dB"), or "silence".
ZString FormatGain(double amplitude);
// The decibel number alone, or "-inf".
ZString FormatGainValue(double amplitude);
// "440.0 Hz", "1000 Hz", "12.5 kHz"; decimals shrink as the value grows.
ZString FormatFrequency(double hertz);
// The number at the start of the text, times 1000 when the text holds "kHz" (any case).
double ParseFrequency(const ZString& text);
// MIDI note to name and octave, note 60 being "C4".
ZString FormatNoteName(int32_t note);
// The nearest note's name and octave; empty for no positive frequency.
ZString FormatFrequencyAsNote(double hertz);
// Deviation from the nearest note: "+20 cents".
ZString FormatFrequencyCents(double hertz);
// "A4 (+20 cents)".
ZString FormatFrequencyAsNoteAndCents(double hertz);
// "center", "25% right", "100% left" (-1 left to +1 right).
ZString FormatPanorama(double position);
// Degrees and percent of a cycle: "90° (25.0%)".
ZString FormatPhase(double cycles);
