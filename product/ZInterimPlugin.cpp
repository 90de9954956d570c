// ZInterimPlugin.cpp
//
// INTERIM (see ZInterimPlugin.h): the pass-through product and the factory that makes it.
#include "product/ZInterimPlugin.h"

#include "product/ZPluginFactory.h"

// Takes at most two channels per bus and asks for MIDI input, though the processing below reads no
// MIDI.
ZInterimPlugin::ZInterimPlugin() : ZAudioPlugin(ZString("Sorvelin")) {
  SetMaxChannelsPerBus(2);
  SetMIDIInput(true);
}

// Called here because output and invert are destroyed before the base destructor starts.
ZInterimPlugin::~ZInterimPlugin() { DestroyParameters(); }

void ZInterimPlugin::SetupParameters() {
  ZAudioPlugin::SetupParameters();
  SetCapability(kBypassOption, true);
  output.Init(this, ZString("Output"), ZString(), ZString("Output level"));
  invert.Init(this, ZString("Invert"), ZString(), ZString("Output polarity"), false, 0, false);
}

void ZInterimPlugin::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  if (!inputs) {
    ClearChannels(outputs, count);
    return;
  }
  // The switch becomes the sign of the factor: on passes -1.0, off passes 1.0, so one call applies
  // level and polarity.
  ApplyGain(output, inputs, outputs, count, invert.IsOn() ? -1.0 : 1.0, false);
}

ZAudioPlugin* CreatePluginInstance(const ZCreationContext&) { return new ZInterimPlugin; }
