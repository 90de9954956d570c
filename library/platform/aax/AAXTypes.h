// AAXTypes.h
//
// Our own AAX declarations: result codes, four-character ids, stem formats, description
// property ids, MIDI packets and streams, the view point, the host's chunk record and
// the native process procedure. No AAX host runs on Linux: nothing here is exported; the
// fake host of aax/testing drives the layer in tests.
//
// Process context records hold pointer-sized fields: field k at byte offset 8 x k.
#pragma once

#include <cstddef>
#include <cstdint>

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;
using AAX_CParamID = const char*;
using AAX_CFieldIndex = int32_t;
using AAX_CProcPtrID = int32_t;

enum : AAX_Result {
  AAX_SUCCESS = 0,
  // Our own codes for what the published list does not name: an unknown parameter id
  // and an unknown chunk id.
  AAX_ERROR_INVALID_PARAMETER_ID = -20001,
  AAX_ERROR_NULL_OBJECT = -20004,
  AAX_ERROR_INVALID_CHUNK_INDEX = -20006,
  AAX_ERROR_INVALID_CHUNK_ID = -20007,
  AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008,
  AAX_ERROR_UNIMPLEMENTED = -20009,
};

// A four-character code, first character in the most significant byte.
constexpr AAX_CTypeID AAX_FourCC(char a, char b, char c, char d) {
  return AAX_CTypeID(uint8_t(a)) << 24 | AAX_CTypeID(uint8_t(b)) << 16 | AAX_CTypeID(uint8_t(c)) << 8 |
         AAX_CTypeID(uint8_t(d));
}

// Identifiers of parameters: at most this many characters.
constexpr int32_t kAAXMaxParameterIdentifierLength = 31;

// Stem formats: layout index << 16 | channel count.
using AAX_EStemFormat = int32_t;
enum : AAX_EStemFormat {
  AAX_eStemFormat_Mono = 0x00000001,
  AAX_eStemFormat_Stereo = 0x00010002,
  AAX_eStemFormat_LCR = 0x00020003,
  AAX_eStemFormat_Quad = 0x00040004,
  AAX_eStemFormat_5_0 = 0x00050005,
  AAX_eStemFormat_5_1 = 0x00060006,
  AAX_eStemFormat_7_0_DTS = 0x000B0007,
  AAX_eStemFormat_7_1_DTS = 0x000C0008,
  AAX_eStemFormat_Ambi_1_ACN = 0x000E0004,
  AAX_eStemFormat_Ambi_2_ACN = 0x00120009,
  AAX_eStemFormat_Ambi_3_ACN = 0x00130010,
  AAX_eStemFormat_None = int32_t(0xFF9C0000),
};
constexpr int32_t AAX_StemFormatChannelCount(AAX_EStemFormat format) { return format & 0xFFFF; }

// Property ids of a component description. 60, 304 and 308 are set as the host
// expects; their meaning is the host's.
enum AAX_EProperty : int32_t {
  AAX_eProperty_ManufacturerID = 11,
  AAX_eProperty_ProductID = 12,
  AAX_eProperty_PlugInID_Native = 13,
  AAX_eProperty_PlugInID_AudioSuite = 14,
  AAX_eProperty_InputStemFormat = 51,
  AAX_eProperty_OutputStemFormat = 52,
  AAX_eProperty_60 = 60,
  AAX_eProperty_304 = 304,
  AAX_eProperty_308 = 308,
};

// Creation slots of an effect description.
enum : AAX_CProcPtrID { AAX_eProcPtrID_Create_EffectParameters = 0, AAX_eProcPtrID_Create_EffectGUI = 1 };

enum AAX_EMIDINodeType : int32_t { AAX_eMIDINodeType_LocalInput = 0, AAX_eMIDINodeType_LocalOutput = 1 };

enum AAX_EParameterType : int32_t { AAX_eParameterType_Discrete = 0, AAX_eParameterType_Continuous = 1 };

// Steps a continuous parameter has unless told otherwise.
constexpr uint32_t kAAXDefaultContinuousSteps = 128;

// The kinds of native view a host hands the editor. On Linux the "window handle" kind
// carries the X11 window.
enum AAX_EViewContainer_Type : int32_t {
  AAX_eViewContainer_Type_NULL = 0,
  AAX_eViewContainer_Type_NSView = 1,
  AAX_eViewContainer_Type_UIView = 2,
  AAX_eViewContainer_Type_HWND = 3,
};

// Modifier bit of the secondary mouse button in parameter mouse events.
constexpr uint32_t AAX_eModifiers_SecondaryButton = 0x10;

// Host notifications (four-character types). The name notifications hand a pointer to
// an AAX_IString (the new name) as their data.
constexpr AAX_CTypeID AAX_eNotificationEvent_EnteringOfflineMode = AAX_FourCC('A', 'X', 'o', 'f');
constexpr AAX_CTypeID AAX_eNotificationEvent_ExitingOfflineMode = AAX_FourCC('A', 'X', 'o', 'x');
constexpr AAX_CTypeID AAX_eNotificationEvent_TrackNameChanged = AAX_FourCC('A', 'X', 't', 'n');
constexpr AAX_CTypeID AAX_eNotificationEvent_SessionPathChanged = AAX_FourCC('A', 'X', 's', 'p');

// Ticks per quarter note of the transport's positions.
constexpr int64_t kAAXTicksPerQuarter = 960000;

// The parameter chunk the layer itself keeps.
constexpr AAX_CTypeID kAAXParameterChunkID = AAX_FourCC('e', 'l', 'c', 'k');

struct AAX_Point {
  float vert;
  float horz;
};

struct AAX_CMidiPacket {
  uint32_t mTimestamp; // sample offset in the block
  uint32_t mLength;
  unsigned char mData[4];
  bool mIsImmediate;
  unsigned char mPadding[3];
};

struct AAX_CMidiStream {
  uint32_t mBufferSize; // packets
  AAX_CMidiPacket* mBuffer;
};

// The host's chunk record: header, then fSize bytes of data.
struct AAX_SPlugInChunk {
  int32_t fSize;
  int32_t fVersion;
  AAX_CTypeID fManID;
  AAX_CTypeID fProductID;
  AAX_CTypeID fPlugInID;
  AAX_CTypeID fChunkID;
  char fName[32];
  char fData[1];
};
constexpr size_t kAAXChunkHeaderSize = offsetof(AAX_SPlugInChunk, fData);

// The native process procedure: the instances' context records from `instancesBegin` up
// to `instancesEnd`.
using AAX_CProcessProc = void (*)(void* const instancesBegin[], const void* instancesEnd);
// A creation callback as the description stores it (cast to its real type on use).
using AAX_CProcPtr = void (*)();

// Field k of a process context record (pointer-sized fields, k at byte offset 8 x k).
inline void* AAX_ContextField(const void* context, AAX_CFieldIndex k) {
  return static_cast<void* const*>(context)[k];
}
// The size a private-data field needs to hold an object's address.
constexpr int32_t kAAXPointerFieldSize = int32_t(sizeof(void*));

static_assert(sizeof(AAX_CMidiPacket) == 16);
static_assert(offsetof(AAX_CMidiPacket, mData) == 8 && offsetof(AAX_CMidiPacket, mIsImmediate) == 12);
static_assert(offsetof(AAX_SPlugInChunk, fChunkID) == 20 && kAAXChunkHeaderSize == 56);
