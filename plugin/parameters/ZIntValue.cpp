/*
 * Makes the class's tag a reference to the shared integer tag, not a copy.
 */
#include "plugin/parameters/ZIntValue.h"

const ZValueTypeTag& ZIntValue::kTypeTag = kIntegerValueTypeTag;
