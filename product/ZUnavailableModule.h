// ZUnavailableModule.h
//
// What a catalogue id whose module this build does not hold yet creates: a cell that
// passes its first input to every output, keeps the settings it was loaded with and
// writes them back unchanged. The product's patch then loads whole (a missing module
// would otherwise fail the whole layout), sounds as the module would when bypassed, and a
// saved engine state loses nothing; links to the module's own parameters stay unresolved
// until the real module is registered, which replaces this one by id.
//
//   ZModuleConstructors::Register("Reverb", ZUnavailableModule::Factory("Reverb", 1));
//
// Processing: audio thread, no allocation, no lock. Store: set-up and state threads.
#pragma once

#include "library/io/xml/ZXMLNode.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/engine/ZModuleInfo.h"

#include <cstdint>

class ZUnavailableModule : public ZAudioPlugin {
public:
  // A stand-in for catalogue id `id` with `inputs` input buses.
  ZUnavailableModule(const ZString& id, int32_t inputs);
  ~ZUnavailableModule() override;

  // The catalogue constructor for `id` (the catalogue sets the hosted-module flag); the
  // first creation of each id in the process reports that the module is missing.
  static ZModuleFactory Factory(const ZString& id, int32_t inputs);
  // Whether `module` is a stand-in, and whether catalogue id `id` makes one now.
  static bool IsStandIn(const ZAudioPlugin* module);
  static bool IsStandInId(const ZString& id);
  // Removes from engine settings (a "Plugins" layout with multiparameters and modulators)
  // the links to parameters of stand-in cells, except the ones a stand-in has (its bypass,
  // its record's switches and meters). The name lookup would otherwise bind such a link to
  // the most similar parameter that exists, some other module's. Returns how many went;
  // the settings' next load with the real module registered keeps them all.
  static int32_t HoldBackLinks(ZXMLNode& settings);

  const ZString& GetModuleId() const { return id_; }
  // The settings as loaded (an empty element before any load).
  const ZXMLNode& GetKeptSettings() const { return kept_; }

  // Loading keeps the element whole; saving writes it back.
  void Store(const ZXMLStoreContext& context) override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  int32_t ProcessModulatedContext(int32_t count, ZModulationContextPart* part, float** inputs, float** outputs,
                                  int32_t samples, bool useContextBuffers) override;

private:
  struct Constructor;

  ZString id_;
  ZXMLNode kept_;
};
