// The sixteen members of the chorus's voice routine with the HQ read and NoSat: the
// four further options (feedback, tremolo, voice tremolo, dry/wet ramp) in index order.
#include "modules/chorus/ZChorusVoices.h"

ZCHORUS_GROUP(ZCHORUS_DEFINE, HQ, NoSat)
