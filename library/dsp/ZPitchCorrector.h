// ZPitchCorrector.h
//
// Pulls a continuously measured pitch, as a fractional note number (69 = 440 Hz), toward
// the nearest allowed note of a twelve-tone scale, one step per audio block: a note change
// restarts an engage ramp from 0 (speed sets how fast it reaches 1), and the deviation
// from the allowed note is low-passed (depth sets how closely it is followed).
//
//   ZPitchCorrector corrector;
//   corrector.SampleRate = 48000.0;
//   corrector.Update();
//   corrector.Process(frames, note);      // corrector.OutputNote is the corrected note
//
// Not synchronised; never allocates.
#pragma once

#include <cstdint>

class ZPitchCorrector {
public:
  // After Speed, Depth or SampleRate changed.
  void Update();
  // The nearest allowed note to x in the search order (round, then alternately one more
  // step away on the near side first), or -1 for negative or non-finite notes and for a
  // scale with no allowed note.
  int32_t FindNearestAllowedNote(double x) const;
  // One correction step for a block of `length` samples; the result is OutputNote.
  void Process(int32_t length, double note);

  double Speed = 0.5;
  double Depth = 0.5;
  double SampleRate = 0.0;
  int32_t CurrentNote = -1;
  double InputNote = -1.0;
  double OutputNote = -1.0;
  double EngageLevel = 0.0;
  double EngageIncrement = 0.0;
  double SmoothedDeviation = 0.0;
  double SmoothingTime = 0.0;  // samples
  bool Allowed[12] = {true, true, true, true, true, true, true, true, true, true, true, true};
};
