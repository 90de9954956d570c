// ZDevHostFormats.h
//
// The plug-in formats of the development host, each taking over a loaded library.
// Both throw ZDevHostError when the library's entry points do not give a usable plug-in.
#pragma once

#include "tools/devhost/ZDevHostLibrary.h"
#include "tools/devhost/ZDevHostPlugin.h"

#include <memory>

std::unique_ptr<ZDevHostPlugin> ZDevHostLoadVST3(std::unique_ptr<ZDevHostLibrary> library);
std::unique_ptr<ZDevHostPlugin> ZDevHostLoadVST2(std::unique_ptr<ZDevHostLibrary> library);
// AAX through the fake AAX host: "GetEffectDescriptions", then the stereo configuration.
std::unique_ptr<ZDevHostPlugin> ZDevHostLoadAAX(std::unique_ptr<ZDevHostLibrary> library);
