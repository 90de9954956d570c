/*
 * Knows no icon yet, so every lookup gives -1.
 */
#include "library/gui/content/ZStandardIcons.h"

int32_t ZStandardIcons::FindByName(const ZString&) { return -1; }
