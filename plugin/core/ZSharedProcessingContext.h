// ZSharedProcessingContext.h
//
// The record that a top-level plug-in owns and its hosted modules share: what belongs to
// the plug-in tree as a whole rather than to one module. Here: the parameter translation
// log, one line per stored parameter name that a load had to translate to a current
// name, shown to the user.
//
//   plugin.GetSharedContext().parameterTranslationLog.Append(line);
//
// Guarded by the top-level plug-in's table lock.
#pragma once

#include "library/core/string/ZString.h"

struct ZSharedProcessingContext {
  ZString parameterTranslationLog;
};
