// ZAAXEntry.h
//
// The AAX exports of the plug-in library: the description entry the host's plug-in
// library calls (GetEffectDescriptions), the maker's own create and information calls
// and the native process procedure. The description follows a temporary instance of the
// product: its buses, channel range and MIDI use decide the configurations declared.
//
//   ZFakeAAXCollection collection;
//   GetEffectDescriptions(&collection);                    // one effect, its components
//   AAX_CEffectParameters* effect = ZAAXDispatchCreateInstance("Sorvelin", "");
//
// Every export catches everything; failures are reported and answer null (create) or
// leave the information record zeroed.
#pragma once

#include "library/platform/aax/AAXHostInterfaces.h"

#include <cstdint>

#define AAX_EXPORT extern "C" __attribute__((visibility("default")))

class AAX_CEffectParameters;
class AAX_CEffectGUI;

// What ZAAXDispatchGetPluginInformation fills, in this order.
struct ZAAXPluginInformation {
  int32_t inputBuses;
  int32_t outputBuses;
  int32_t minimumChannels;
  int32_t maximumChannels;
  uint8_t midiInput;
  uint8_t midiOutput;
};

namespace ZAAXEntry {
constexpr const char* kProductId = "Sorvelin";
constexpr const char* kManufacturerName = "VeltraneDigital";
constexpr const char* kMIDIOutputName = "Sorvelin Out";
constexpr AAX_CTypeID kManufacturerId = AAX_FourCC('V', 'e', 'D', 'i');
constexpr AAX_CTypeID kProductCode = AAX_FourCC('S', 'o', 'r', 'v');
constexpr uint32_t kPackageVersion = 0x00010300;
constexpr uint32_t kAudioSuiteIdBase = 0x2B173C11;

// One row of the configuration table: channels in and out, index, ambisonic stems.
struct Configuration {
  int32_t inputs;
  int32_t outputs;
  int32_t index;
  bool ambisonic;
};
// The stem format of `channels` channels (AAX_eStemFormat_None when there is none).
AAX_EStemFormat StemFormat(int32_t channels, bool ambisonic);
// Describes the effect for a plug-in with this information (what GetEffectDescriptions
// does with the product's).
void DescribeEffect(AAX_IEffectDescriptor& descriptor, const ZAAXPluginInformation& info);
} // namespace ZAAXEntry

// 0, or AAX_ERROR_NULL_OBJECT when the collection gives no descriptor or the temporary
// plug-in that the description reads could not be made (nothing is added then).
AAX_EXPORT AAX_Result GetEffectDescriptions(AAX_ICollection* collection);
// Fills `info` from a temporary instance of the plug-in `id` (zeroed on failure).
AAX_EXPORT void ZAAXDispatchGetPluginInformation(const char* id, const char* text, ZAAXPluginInformation* info);
// A new ZAudioPluginAAXAdapter over a new plug-in, or null.
AAX_EXPORT AAX_CEffectParameters* ZAAXDispatchCreateInstance(const char* id, const char* text);
// A new ZAAXGUI holding a module reference, or null.
AAX_EXPORT AAX_CEffectGUI* ZAAXDispatchCreateGUI(const char* id);
// The native process procedure of every configuration: each context from `first` up to
// `end` is processed by the adapter its private data names.
AAX_EXPORT void ZAAXProcessCallback(void* const first[], const void* end);
