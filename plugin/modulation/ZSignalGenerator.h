// ZSignalGenerator.h
//
// The signal generator lives in library/modulation (the envelope generator below the
// plug-in layer owns one too); this include keeps the modulators' and modules' include
// path working.
#pragma once

#include "library/modulation/ZSignalGenerator.h"
