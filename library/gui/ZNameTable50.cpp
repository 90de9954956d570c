/*
 * Resolves metric names through one shared table; the assertion stops the build when the style's
 * metric count leaves 50.
 */
#include "library/gui/ZNameTable50.h"

#include "library/gui/styles/ZStyle.h"

static_assert(ZStyle::kMetricCount == 50, "one name per style metric");

ZStringSwitch<50>& ZNameTable50::Table() {
  static ZStringSwitch<50> table(kStyleMetricNames);
  return table;
}

int32_t ZNameTable50::Find(const ZString& name) { return Table().Find(name); }
