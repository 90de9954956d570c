// ZPopupRowMarkup.h
//
// The rich-text mark-up of a one-line popup row: an icon cell (a standard icon, or empty)
// and the text escaped for the mark-up, optionally bold.
//
//   ZString markup = FormatPopupRowMarkup(ZString("Open"), 12, false);
//
// Any thread; allocates.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

// The icon index -1 (or one without a standard icon) leaves the icon cell empty; `bold`
// puts "<b>" before the text, which the cell's end closes.
ZString FormatPopupRowMarkup(const ZString& text, int32_t icon, bool bold);
