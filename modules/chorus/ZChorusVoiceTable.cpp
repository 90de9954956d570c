// The 64 members of the chorus's voice routine by index (32 Sinc + 16 Saturation + 8
// DryWetRamp + 4 VoiceTremolo + 2 Tremolo + Feedback), with their names.
#include "modules/chorus/ZChorus.h"

#define ZCHORUS_POINTER(A, B, C, D, E, F) &ZChorus::ZCHORUS_MEMBER_NAME(A, B, C, D, E, F),
const ZChorus::ProcessVoicesFn ZChorus::kProcessVoices[kMembers] = {ZCHORUS_MEMBERS(ZCHORUS_POINTER)};
#undef ZCHORUS_POINTER

#define ZCHORUS_QUOTE(X) #X
#define ZCHORUS_TEXT(X) ZCHORUS_QUOTE(X)
#define ZCHORUS_NAME(A, B, C, D, E, F) "ZChorus::" ZCHORUS_TEXT(ZCHORUS_MEMBER_NAME(A, B, C, D, E, F)),
#define ZCHORUS_STRING(...) ZCHORUS_NAME(__VA_ARGS__)
const char* const ZChorus::kProcessVoicesNames[kMembers] = {ZCHORUS_MEMBERS(ZCHORUS_STRING)};
#undef ZCHORUS_STRING
#undef ZCHORUS_NAME
#undef ZCHORUS_TEXT
#undef ZCHORUS_QUOTE
