#include "library/gui/fonts/ZTextSource.h"

ZTextSource::~ZTextSource() = default;
