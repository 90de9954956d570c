// ZVexaPlugin.h
//
// The engine plug-in class (id "Vexa"): the modular engine with its main and side-chain
// inputs, metering, and the counts of its multiparameters and modulators. Its module form
// is what the nested "Modular" catalogue entries create; its product-base form is what
// the product plug-in derives from.
//
//   ZVexaPlugin engine(context, true, 16);   // a 16-channel engine for hosting
//   ZVexaPlugin product(context);            // the product's base: 6 channels
//
// Construction allocates and runs before the plug-in reaches a host.
#pragma once

#include "plugin/engine/ZAudioPluginModular.h"

class ZVexaPlugin : public ZAudioPluginModular {
public:
  // The module form: the catalogue (module switch as its first switch), `channels`
  // modular channels, 32 multiparameters, 4 modulators, two input buses, metering.
  ZVexaPlugin(const ZCreationContext& context, bool moduleSwitch, int32_t channels);
  // The product-base form: the module form with 6 channels, the fifth identity name
  // "Vexa1", 128 MIDI controllers, 128 multiparameters at the top level, 16 modulators
  // and the multiparameters published to hosts.
  explicit ZVexaPlugin(const ZCreationContext& context);
  ~ZVexaPlugin() override;

  // A nested engine takes its multiparameter and modulator counts from its host first.
  void SetupParameters() override;
  // The input names: "Input", and the side-chain input's with two or more input buses.
  void SetupStructures() override;

  const ZString& GetSideChainName() const { return sideChainName_; }

private:
  ZString sideChainName_{"Sidechain"};
};
