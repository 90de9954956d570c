/*
 * Builds the process's one option record on the first call.
 */
#include "plugin/core/ZProductOptions.h"

ZProductOptions& ZProductOptions::Get() {
  static ZProductOptions options;
  return options;
}
