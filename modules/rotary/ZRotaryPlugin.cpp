// The rotary speaker module: identity, construction, the MIDI slow/fast mapping and the
// small rules the frame shares with its tests.
#include "modules/rotary/ZRotaryPlugin.h"

#include <cmath>

const char* const ZRotaryPlugin::kMaterialLabels[kMaterialCount] = {
    "Wood 1",  "Wood 2",  "Wood 3",  "Wood 4",    "Wood 5",    "Wood 6",    "Wood 7",
    "Bamboo 1", "Bamboo 2", "Steel 1", "Steel 2",  "Glass 1",   "Glass 2",   "Paper 1",
    "Paper 2", "Plastic 1", "Plastic 2", "Textile 1", "Textile 2", "Leather", "Morph"};

// SyncFactor depends on this order: "Off" first, then pairs of a plain value and its "T" form.
const char* const ZRotaryPlugin::kSyncOptions[kSyncOptionCount] = {
    "Off", "32",  "32 T",  "16",  "16 T",  "8",    "8 T",    "4",    "4 T",    "2",    "2 T",    "1",     "1 T",
    "1/2", "1/2 T", "1/4", "1/4 T", "1/8", "1/8 T", "1/16", "1/16 T", "1/32", "1/32 T", "1/64", "1/64 T"};

ZRotaryPlugin::ZRotaryPlugin(const ZCreationContext&, const ZString& creationId) : ZAudioPlugin(creationId) {
  SetIdentity(ZString("ZRotary"), ZString("Modulation"));
  SetNameField(1, ZString("ZRotaryGlobal"));
  gainAxis.SetLinearTicks({-24.0, 24.0, 12, ZString("dB")});
  SetMinChannelCount(1);
  SetMaxChannelsPerBus(2);
  SetHostingFlag(kReceivesMIDI, true);
  SetMultiparameterCount(8);
  SetModulatorCount(4);
  SetCapability(kSincOption, true);
  // The module offers its own "Oversampling" switch (the amp's) instead of the base's three.
  SetHostingFlag(kOversamplingParameters, false);
  SetConfiguredMultiparameterCount(64);
  SetSecondModulatorCount(16);
  reloadEvent_.Subscribe(this, &ZRotaryPlugin::OnCabinetUpdate);
}

ZRotaryPlugin::~ZRotaryPlugin() {
  // Withdraws a queued cabinet update first, since its handler would run on this object.
  reloadEvent_.CancelPending();
  // The engines stop their preparations before the bands and the library go.
  ambience.Withdraw();
}

ZAudioPlugin* ZRotaryPlugin::Create(const ZCreationContext& context) {
  auto* module = new ZRotaryPlugin(context);
  // Set here only, so a module built directly through the constructor does not get this flag from
  // it.
  module->SetPluginFlag(kHostedModuleFlag, true);
  return module;
}

// With slow at 1 Hz (0), fast at 4 Hz (2) and y = 0.5, the logarithmic path gives 2 Hz and the
// linear one 2.5 Hz.
double ZRotaryPlugin::InterpolateRate(double slowLog2, double fastLog2, double y, bool logarithmic) {
  constexpr double kLn2 = 0.6931471805599453;
  if (logarithmic) return std::exp((slowLog2 + (fastLog2 - slowLog2) * y) * kLn2);
  const double lo = std::exp(slowLog2 * kLn2), hi = std::exp(fastLog2 * kLn2);
  return lo + (hi - lo) * y;
}

// Options 3 and 4 both pick entry 1, 1/16; the even one is the "T" form and gives 0.09375. "Off"
// and options out of range give 0.
double ZRotaryPlugin::SyncFactor(int32_t option) {
  static constexpr double kCycles[12] = {1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0, 2, 4, 8, 16, 32, 64};
  if (option < 1 || option >= kSyncOptionCount) return 0.0;
  const double f = kCycles[(option - 1) / 2];
  return option % 2 == 0 ? f * 1.5 : f;
}

void ZRotaryPlugin::MapSlowFastController(int32_t controller, double value) {
  bool hold = false;
  if (controller == 64) {
    if (!sustainPedal.IsOn()) return;
    if (sustainToggle.IsOn()) {
      // A press flips the switch once, then needs a release below 0.49 to arm the next flip, so a
      // held or jittering pedal cannot flip it repeatedly. The flag starts false, so a release
      // must be seen before the first flip.
      if (sustainArmed_ && value > 0.51) {
        fast.GetState().Write(!fast.IsOn());
        fast.Changed(true, false, true);
        sustainArmed_ = false;
      }
      if (value < 0.49) sustainArmed_ = true;
      return;
    }
    hold = true;
  } else if (controller == 1) {
    hold = modulationWheel.IsOn();
  }
  if (!hold) return;
  const bool target = value >= 0.5;
  // Repeated controller values on the same side of 0.5 end here and send no further change notice.
  if (fast.IsOn() == target) return;
  fast.GetState().Write(target);
  fast.Changed(true, false, true);
}

bool ZRotaryPlugin::ProcessMIDIController(int32_t offset, double time, int8_t channel, int8_t controller,
                                          double value) {
  // The base gets the controller whether or not the mapping used it.
  MapSlowFastController(controller, value);
  return ZAudioPlugin::ProcessMIDIController(offset, time, channel, controller, value);
}
