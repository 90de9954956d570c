/*
 * Combines the fourth-root curve with the word display, and sends steps through the normalised
 * position instead of the number.
 */
#include "plugin/parameters/ZDecibelWordValue.h"

ZDecibelWordValue::ZDecibelWordValue(const ZValueStorage& storage, double min, double max, const ZString& word)
    : ZWordValueT<ZFourthRootCurveT<ZValue>>(storage, min, max, word, true) {}

bool ZDecibelWordValue::IncrementSteps(int32_t count) { return IncrementNormalized(count); }
