/*
 * Supplies the defaults of a text source: GetPlainText declines direct reading until a subclass
 * overrides it.
 */
#include "library/gui/fonts/ZTextSource.h"

ZTextSource::~ZTextSource() = default;

bool ZTextSource::GetPlainText(const ZString**, ZFont**, int32_t*) const { return false; }
