/*
 * Resolves the folder without the global fallback, so a missing one is made.
 */
#include "library/io/module/ZModuleUserDataPath.h"

#include "library/io/module/ZModule.h"

ZString GetModuleUserDataPath(const ZModule& module) { return ZModule::GetDataPath_User(module.GetName(), false); }
