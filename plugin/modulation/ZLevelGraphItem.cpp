/*
 * Lets the bound value format its own text, and gives empty text without one.
 */
#include "plugin/modulation/ZLevelGraphItem.h"

#include "plugin/parameters/ZValue.h"

ZString ZLevelGraphItem::GetValueText() const { return value_ ? value_->ToText() : ZString(); }
