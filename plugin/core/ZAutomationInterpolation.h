// ZAutomationInterpolation.h
//
// Moves a plug-in's automated parameters along their ramps inside a block. The pending
// automation events hold points {event time, normalised value} relative to the current
// position; the sub-block driver cuts the block at those points (and at MIDI events) and
// asks this object, per sub-block, how long the next one may be. A parameter therefore
// changes in steps at sub-block starts, never inside a sub-block.
//
// What the sub-block driver calls, on the audio thread, holding the plug-in's parameter
// lock from Prepare to Finish (ZAudioPluginBase forwards its InterpolationPrepare,
// InterpolationProcess and InterpolationFinish here):
//
//   plugin.ApplyPendingHostChanges();                      // first, every block
//   int32_t maximum = currentMaximumSubBlock;              // may be lowered to smartLength
//   int32_t next = interpolation.Prepare(frames, maximum, smartLength);   // >= 1
//   for (int32_t left = frames; left > 0;) {
//     const int32_t length = std::min({next, left, nextMIDIEventTime});
//     ProcessAudio(inputs, outputs, length);               // parameters hold their values
//     next = interpolation.Process(length, maximum);       // after the sub-block: >= 1
//     left -= length;
//   }
//   interpolation.Finish();
//
// Prepare sets every automated parameter to its value at the block start and returns the
// first sub-block length; Process moves every ramp on by the samples just processed, sets
// the values for the next sub-block and returns its longest length; Finish settles the
// block (events whose last point was reached go back to the free list). An event asking
// for sub-blocks (its parameter's sub-block flag) limits them to the smart length.
// Points past the block stay pending with their times reduced by the block length.
//
// Never allocates, never waits (the parameter lock is only tried again, re-entrantly).
#pragma once

#include <cstdint>

class ZAudioPluginBase;
struct ZAutomationEvent;

class ZAutomationInterpolation {
public:
  explicit ZAutomationInterpolation(ZAudioPluginBase& plugin) : plugin_(plugin) {}

  // Starts a block of `frames`: the first sub-block length (at most frames and maximum,
  // at least 1). With a reset requested or nothing pending, every pending parameter jumps
  // to its final value and the pending events are freed.
  int32_t Prepare(int32_t frames, int32_t& maximum, int32_t smartLength);
  // After a sub-block of `done` samples: the next sub-block's longest length (maximum,
  // or less to end at the nearest automation point ahead; at least 1).
  int32_t Process(int32_t done, int32_t maximum);
  // Ends the block.
  void Finish();

  // The next Prepare jumps every parameter to its final value (after a set-up).
  void RequestReset() { resetRequested_ = true; }
  bool IsResetRequested() const { return resetRequested_; }
  // Samples left in the block while it runs in several sub-blocks; 0 otherwise.
  int32_t Remaining() const { return remaining_; }

private:
  void SetCurrentValue(const ZAutomationEvent& event, double value);
  void Release(ZAutomationEvent* event);

  ZAudioPluginBase& plugin_;
  int32_t remaining_ = 0;
  // Samples of the running block not yet processed; where a point "at the end of the
  // block" scheduled during the block lands.
  int32_t blockLeft_ = 0;
  bool resetRequested_ = false;
};
