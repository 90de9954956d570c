// VST3Processor.h
//
// Our declarations of the VST 3 processing interfaces: set-up, audio buffers, the
// transport context, events, parameter change queues and `IAudioProcessor`.
#pragma once

#include "library/platform/vst3/VST3Component.h"

namespace vst3 {

using ParamID = uint32;
using ParamValue = double;
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using TSamples = int64;
using TQuarterNotes = double;

enum ProcessModes : int32 { kRealtime = 0, kPrefetch, kOffline };
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 };
constexpr uint32 kNoTail = 0;
// The largest uint32 is a marker and not a length: test for it before doing arithmetic on a tail,
// since adding even 1 wraps to 0.
constexpr uint32 kInfiniteTail = 0xFFFFFFFF;

// The three int32 fields take 12 bytes and 4 bytes of padding follow, which puts sampleRate at 16
// and the size at 24.
struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};

// Channel pointers for one bus. symbolicSampleSize in ProcessData decides which union member may
// be read: channelBuffers32 for kSample32, channelBuffers64 for kSample64.
struct AudioBusBuffers {
  int32 numChannels;
  // One bit per channel, bit 0 for the first: a value of 3 marks channels 0 and 1 as silent.
  uint64 silenceFlags;
  union {
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};

struct Chord {
  uint8 keyNote;
  uint8 rootNote;
  int16 chordMask;
};

struct FrameRate {
  uint32 framesPerSecond;
  uint32 flags;
};

// Transport state for one block. Fields with a matching Valid bit in state hold meaningful values
// only while that bit is set, so test the bit before reading them.
struct ProcessContext {
  // The values are single bits to be combined: kPlaying is 2 and kTempoValid is 1024, so a state
  // of 1026 means playing with a usable tempo. Bits 0 and 16 have no name here.
  enum StatesAndFlags : uint32 {
    kPlaying = 1 << 1,
    kCycleActive = 1 << 2,
    kRecording = 1 << 3,
    kSystemTimeValid = 1 << 8,
    kProjectTimeMusicValid = 1 << 9,
    kTempoValid = 1 << 10,
    kBarPositionValid = 1 << 11,
    // Covers cycleStartMusic and cycleEndMusic; kCycleActive tells separately whether the cycle is
    // switched on.
    kCycleValid = 1 << 12,
    kTimeSigValid = 1 << 13,
    kSmpteValid = 1 << 14,
    kClockValid = 1 << 15,
    kContTimeValid = 1 << 17,
    kChordValid = 1 << 18,
  };
  uint32 state;
  double sampleRate;
  TSamples projectTimeSamples;
  int64 systemTime;
  TSamples continousTimeSamples;
  TQuarterNotes projectTimeMusic;
  TQuarterNotes barPositionMusic;
  TQuarterNotes cycleStartMusic;
  TQuarterNotes cycleEndMusic;
  double tempo;
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  Chord chord;
  int32 smpteOffsetSubframes;
  FrameRate frameRate;
  int32 samplesToNextClock;
};

struct NoteOnEvent {
  int16 channel;
  int16 pitch;
  float tuning;
  float velocity;
  int32 length;
  int32 noteId;
};

struct NoteOffEvent {
  int16 channel;
  int16 pitch;
  float velocity;
  int32 noteId;
  float tuning;
};

// The event carries a pointer and a size, not the bytes themselves. Copying the event copies the
// pointer, so a receiver that needs the data after the call must copy size bytes.
struct DataEvent {
  enum DataTypes : uint32 { kMidiSysEx = 0 };
  uint32 size;
  uint32 type;
  const uint8* bytes;
};

struct PolyPressureEvent {
  int16 channel;
  int16 pitch;
  float pressure;
  int32 noteId;
};

struct NoteExpressionValueEvent {
  uint32 typeId;
  int32 noteId;
  double value;
};

// The text is referred to, not contained, so a copied event still points at the sender's
// characters. The same holds for the chord and scale events.
struct NoteExpressionTextEvent {
  uint32 typeId;
  int32 noteId;
  uint32 textLen;
  const TChar* text;
};

struct ChordEvent {
  int16 root;
  int16 bassNote;
  int16 mask;
  uint16 textLen;
  const TChar* text;
};

struct ScaleEvent {
  int16 root;
  int16 mask;
  uint16 textLen;
  const TChar* text;
};

// Control numbers above 127 of a legacy controller event.
enum ControllerNumbers : uint8 { kAfterTouch = 128, kPitchBend = 129 };

// controlNumber is unsigned because 128 and 129, the two numbers above the MIDI controllers, do
// not fit in an int8.
struct LegacyMIDICCOutEvent {
  uint8 controlNumber;
  int8 channel;
  int8 value;
  int8 value2;
};

// A tagged union: type says which member is filled, and reading another one gives meaningless
// values. The common fields end at byte 20, the union is aligned to 24, and its largest members
// take 24 bytes, hence 48.
struct Event {
  enum EventFlags : uint16 { kIsLive = 1 << 0, kUserReserved1 = 1 << 14, kUserReserved2 = 1 << 15 };
  enum EventTypes : uint16 {
    kNoteOnEvent = 0,
    kNoteOffEvent = 1,
    kDataEvent = 2,
    kPolyPressureEvent = 3,
    kNoteExpressionValueEvent = 4,
    kNoteExpressionTextEvent = 5,
    kChordEvent = 6,
    kScaleEvent = 7,
    kLegacyMIDICCOutEvent = 65535,
  };
  int32 busIndex;
  int32 sampleOffset;
  TQuarterNotes ppqPosition;
  uint16 flags;
  uint16 type;
  union {
    NoteOnEvent noteOn;
    NoteOffEvent noteOff;
    DataEvent data;
    PolyPressureEvent polyPressure;
    NoteExpressionValueEvent noteExpressionValue;
    NoteExpressionTextEvent noteExpressionText;
    ChordEvent chord;
    ScaleEvent scale;
    LegacyMIDICCOutEvent midiCCOut;
  };
};

// The points of one parameter within a block. The order of the virtual methods here and in the
// other interfaces is the binary contract with the host: inserting or moving one shifts the slots
// that follow.
class IParamValueQueue : public FUnknown {
public:
  virtual ParamID getParameterId() = 0;
  virtual int32 getPointCount() = 0;
  virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
  // index is an output: it receives the position at which the point now stands.
  virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
  static constexpr FUID iid = FUID::FromWords(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
};

class IParameterChanges : public FUnknown {
public:
  virtual int32 getParameterCount() = 0;
  virtual IParamValueQueue* getParameterData(int32 index) = 0;
  // index is an output here too, giving the position of the returned queue.
  virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;
  static constexpr FUID iid = FUID::FromWords(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
};

class IEventList : public FUnknown {
public:
  virtual int32 getEventCount() = 0;
  virtual tresult getEvent(int32 index, Event& e) = 0;
  virtual tresult addEvent(Event& e) = 0;
  static constexpr FUID iid = FUID::FromWords(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
};

// Everything process needs for one block. The five int32 fields fill 20 bytes, 4 bytes of padding
// follow, and seven 8-byte pointers bring the size to 80.
struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown {
public:
  virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                     int32 numOuts) = 0;
  virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
  virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 getLatencySamples() = 0;
  virtual tresult setupProcessing(ProcessSetup& setup) = 0;
  virtual tresult setProcessing(TBool state) = 0;
  virtual tresult process(ProcessData& data) = 0;
  virtual uint32 getTailSamples() = 0;
  static constexpr FUID iid = FUID::FromWords(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
};

// These checks pin the layout shared with separately built hosts, so a changed field type or order
// stops the build. The size of 80 for ProcessData holds only with 8-byte pointers.
static_assert(sizeof(ProcessSetup) == 24);
static_assert(sizeof(AudioBusBuffers) == 24);
static_assert(sizeof(ProcessData) == 80);
static_assert(sizeof(ProcessContext) == 112);
static_assert(offsetof(ProcessContext, tempo) == 72);
static_assert(sizeof(Event) == 48);
static_assert(offsetof(Event, noteOn) == 24);

} // namespace vst3
