// ZMIDIQueue.h
//
// The MIDI events a plug-in received for its coming blocks, each with its event time
// (samples from the start of the next block, at the processing rate). The adapters and
// the plug-in's own MIDI processing append; the sub-block driver sorts the queue once per
// block, dispatches the due entries, removes them and moves the rest's times on.
//
//   ZMIDIQueue queue;                       // capacity 16
//   queue.Reserve(ZMIDIQueue::kMaxEntries); // off the audio thread: room for a full queue
//   const uint8_t noteOn[4] = {0x90, 60, 100, 0};
//   queue.Push(128, noteOn);
//   queue.SortByTime();
//   queue[0].time;                          // 128
//
// Audio thread only (no lock): Push, SortByTime, RemoveFront, ShiftTimes and Clear never
// allocate. Reserve allocates and belongs to set-up, before blocks run.
#pragma once

#include <cstdint>

struct ZMIDIQueueEntry {
  int32_t time;
  // Status byte, two data bytes and a fourth byte (1 for events an adapter made from a
  // controller parameter).
  uint8_t bytes[4];
};

class ZMIDIQueue {
public:
  static constexpr int32_t kInitialCapacity = 16;
  // The most entries a queue holds, however far it was reserved.
  static constexpr int32_t kMaxEntries = 1025;

  ZMIDIQueue();
  ~ZMIDIQueue();
  ZMIDIQueue(const ZMIDIQueue&) = delete;
  ZMIDIQueue& operator=(const ZMIDIQueue&) = delete;

  // Grows the storage to the power of two at or above `count` (at most kMaxEntries are
  // used). Allocates; never called while another thread may push.
  void Reserve(int32_t count);

  // Appends {time, the first four bytes}; true when the event was queued. A full queue
  // (its capacity or kMaxEntries) keeps its note-offs: a newcomer that is not a note-off
  // is dropped; a note-off takes the place of the newest queued entry that is not one
  // (and is dropped only when every queued entry is a note-off).
  bool Push(int32_t time, const uint8_t* bytes);

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  bool IsEmpty() const { return count_ == 0; }
  const ZMIDIQueueEntry& operator[](int32_t i) const { return entries_[i]; }

  // Stable insertion sort by time: equal times keep their arrival order.
  void SortByTime();
  // The first time of 1 or more, in queue order; the largest int32 when there is none.
  int32_t FirstPositiveTime() const;
  // Removes the first n entries (all when n >= Count); the storage stays.
  void RemoveFront(int32_t n);
  // Subtracts `samples` from every entry's time.
  void ShiftTimes(int32_t samples);
  // Empties the queue; the storage stays.
  void Clear() { count_ = 0; }

  // Note-off: status 0x8n, or 0x9n with velocity 0.
  static bool IsNoteOff(const uint8_t* bytes);

private:
  // 32-byte-aligned storage that only Reserve changes.
  ZMIDIQueueEntry* entries_ = nullptr;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
};
