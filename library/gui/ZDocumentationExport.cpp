/*
 * Keeps the mode in a function-local static, so callers read and set one shared value through the
 * reference.
 */
#include "library/gui/ZDocumentationExport.h"

int32_t& DocumentationExportMode() {
  static int32_t mode = 0;
  return mode;
}
