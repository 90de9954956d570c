// ZModuleUserDataPath.h
//
// The user data folder named after a module: the user root joined with the module's
// stored name (ZModule::GetDataPath_User), created when missing.
//
//   ZString folder = GetModuleUserDataPath(*module);   // .../VeltraneDigital/Sorvelin
//
// Any thread; allocates and may create the folder (a failure to create it shows in the
// file access that follows).
#pragma once

#include "library/core/string/ZString.h"

class ZModule;

ZString GetModuleUserDataPath(const ZModule& module);
