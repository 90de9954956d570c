// The reverb's parameters, in their fixed order.
#include "modules/reverb/ZReverb.h"

#include "modules/modulation/ZModuleSupport.h"

namespace {

// The position in this list is the mode number that picks the matrix in FeedbackMatrix, so the
// order matters. "Mode 1" is index 0, the default branch there.
const char* const kModes[] = {"Mode 1", "Mode 2", "Mode 3", "Mode 4"};
const char* const kSaturationModes[] = {"Soft 1", "Soft 2", "Soft 3", "Soft 4", "Clip 1",
                                        "Clip 2", "Clip 3", "Folder 1", "Folder 2"};

ZString Text(const char* s) { return ZString(s); }
void Prepare(ZValue& value, double min, double max, double initial) { ZModuleSupport::PrepareValue(value, min, max, initial); }
void Split(ZParameterBase& p) { p.SetFlag(ZParameterBase::kSubBlock, true); }

const char kEarlyLateHelp[] =
    "<name>Early/Late</name> defines the ratio between early and late reflections. Early reflections characterise "
    "the space and the position of the source in it, late reflections (the reverberation) the room itself.";
// The automatic case is the maximum of the range: SetupNetwork compares against it, so the text
// holds only as long as the default in SetupParameters is that maximum too.
const char kPredelayHelp[] =
    "<name>Predelay</name> defines the time between the direct sound and the first reflections. It is normally set "
    "automatically from the position of the source in the room; setting a value disables the automatic "
    "positioning. A longer predelay places the source further away and separates it from the room, which often "
    "helps vocals and leads stay clear while the reverberation stays long.";
const char kDiffusionHelp[] =
    "<name>Diffusion</name> defines the fullness of the early reflections. Low values keep separate echoes, which "
    "suits leads and vocals, while high values blend them into a dense ambience that suits percussion and drums.";
const char kTimeHelp[] =
    "<name>Reverb time</name> defines how long the reverberation takes to decay by 60 dB. With higher values the "
    "dampening should be enabled to keep the tail natural.";
const char kReverbDiffusionHelp[] =
    "<name>Reverb diffusion</name> defines the fullness of the reverberation's reflections, as "
    "<reference>Diffusion</reference> does for the early reflections.";
// SetupNetwork raises values below 1 to 1 for the late lines' low shelves, so those stay active
// even at 0; the early shelf uses the value as it is.
const char kLowDampHelp[] =
    "<name>Low dampening</name> defines the absorption of low frequencies by air and walls. A value above zero is "
    "advisable, as real rooms always absorb some of the bass.";
const char kHighDampHelp[] =
    "<name>High dampening</name> defines the absorption of high frequencies by air and walls. A value above zero is "
    "advisable, as real rooms always absorb some of the treble.";
const char kModulationHelp[] =
    "<name>Modulation</name> defines the amount of the time-varying properties of the room, which avoid the "
    "artefacts of static reflections and make the reverb sound alive.";
const char kSaturationModeHelp[] = "<name>Mode</name> defines the shape of the saturation; the last modes are more crunchy.";
const char kEqPreHelp[] =
    "<name>Pre</name> makes the equalizer process the signal sent into the reverb instead of the reverberated "
    "signal, so it can remove resonances that the reverb would otherwise amplify.";

} // namespace

void ZReverb::SetupParameters() {
  ZAudioPlugin::SetupParameters();
  // The parent is tested first because it may be null. Under a drum parent some defaults are
  // smaller: Dry/Wet 0.25, Size 0.02, Diffusion 0.5, Modulation 0.
  const bool drum = GetParent() && GetParent()->IsZDrummer();
  // Read once, so the equaliser attached here and the gate and equaliser parameters registered
  // further down follow the same answer.
  const bool offered = IsModulationOffered();
  if (!offered) {
    // Has to run before SetupGainParameter and SetupDryWetParameter below, which register with the
    // plug-in stored here.
    Equalizer.Attach(this, 3, 0);
    // Three bands with their "EQ n" rows; the default layout has none enabled, so the
    // default sound is the equaliser-less one.
    Equalizer.Setup(3, false);
    ParameterProviders(0).Append(&Equalizer.BandParameters);
    Analyzer.Source = 2;
    Analyzer.Alpha = 0.75f;
  }

  Globals.Init(this, Text("Globals"), Text("Globals"), Text("<name>Globals panel</name> contains general sound properties."), false);
  Prepare(DryWet.Value(), 0.0, 1.0, drum ? 0.25 : 0.5);
  DryWet.Init(this, Text("Dry/Wet"), Text("ReverbDepth"),
              Text("<name>Dry/Wet</name> defines the amount of ambience to be added to the sound. Please note that "
                   "this also affects the spectrum and panorama depending on the source position and room."));
  Split(DryWet);
  // SetupNetwork splits the wet part by this: at 0.3 and a Dry/Wet of 0.5, the early gain is 0.525
  // and the late gain 0.225.
  Prepare(EarlyLate.Value(), 0.0, 1.0, 0.3);
  EarlyLate.Init(this, Text("Early/Late"), Text("Reverbation"), Text(kEarlyLateHelp));
  Split(EarlyLate);
  Prepare(Widening.Value(), -1.0, 2.0, 0.0);
  ZString wideningHelp = ZModuleSupport::SharedText("P_Widening");
  wideningHelp.Append("<p>Please note that this algorithm is applied to the reverberation signal only.");
  Widening.InitWideValue(this, Text("Widening"), Text("Widening"), wideningHelp);
  Widening.SetColour(0xff007f7d);
  Split(Widening);
  // The default equals the maximum, so a new reverb starts with the automatic predelay. Anything
  // lower is a fixed time in seconds added to the left and right offsets.
  Prepare(Predelay.Value(), 0.0, 0.25, 0.25);
  Predelay.InitWideValue(this, Text("Predelay"), Text("Predelay"), Text(kPredelayHelp));

  Room.Init(this, Text("Room"), Text("Room"), Text("<name>Room panel</name> contains room sizes and general properties."), false);
  // Works as a time in the network: SetupNetwork multiplies lengths derived from it by the sample
  // rate, so 0.04 is 1764 samples at 44100 Hz. The minimum above zero keeps the room from
  // collapsing to a point.
  Prepare(Size.Value(), 0.00333, 0.15, drum ? 0.02 : 0.04);
  Size.Init(this, Text("Size"), Text("Size"), Text("<name>Size</name> defines the size of the room in meters."));
  // Zero still leaves a tenth of Size, as SetupNetwork uses 0.9 * w + 0.1.
  Prepare(Width.Value(), 0.0, 1.0, 1.0);
  Width.Init(this, Text("Width"), Text("Width"),
             Text("<name>Width</name> defines the ratio of room width to length. A smaller width usually creates a "
                  "smaller stereo field too."));
  // Sets both the level and the coefficient of the early diffusers: 1 gives level 0.7 and
  // coefficient 0.6, while 0.5 gives 0.85 and 0.4.
  Prepare(Diffusion.Value(), 0.0, 1.0, drum ? 0.5 : 1.0);
  Diffusion.Init(this, Text("Diffusion"), Text("Diffusion"), Text(kDiffusionHelp));
  Split(Diffusion);
  Prepare(ReverbTime.Value(), 0.1, 30.0, 0.5);
  ReverbTime.Init(this, Text("Reverb time"), Text("ReverbTime"), Text(kTimeHelp));
  Split(ReverbTime);
  // The 0 to 1 range matters: within it the scaling in FeedbackMatrix keeps the squares of each
  // matrix row at a sum of 1 or less.
  Prepare(ReverbDiffusion.Value(), 0.0, 1.0, 1.0);
  ReverbDiffusion.Init(this, Text("Reverb diffusion"), Text("ReverbDiffusion"), Text(kReverbDiffusionHelp));
  Split(ReverbDiffusion);
  // Four options for the four matrices; SetupNetwork clamps the index to 0..3, so a fifth would
  // reuse the fourth's matrix.
  ReverbMode.Value().SetOptions(kModes, 4);
  ReverbMode.Init(this, Text("Reverb mode"), Text("ReverbMode"),
                  Text("<name>Reverb mode</name> specifies the reverberation diffusion algorithm. Each one sounds a "
                       "little different."),
                  0);

  Color.Init(this, Text("Color"), Text("Color"),
             Text("<name>Color panel</name> defines the sound color, mostly the spectral properties of the room."), false);
  Color.SetColour(0xff007f1b);
  Prepare(LowDamp.Value(), 0.0, 12.0, 3.0);
  LowDamp.Init(this, Text("Low dampening"), Text("LowDamp"), Text(kLowDampHelp));
  LowDamp.SetShortName(Text("Low damp"));
  Split(LowDamp);
  Prepare(LowFrequency.Value(), 20.0, 20000.0, 1000.0);
  LowFrequency.InitExtendedValue(this, Text("Low frequency"), Text("LowFreq"),
                                 Text("<name>Low frequency</name> defines the maximal frequency for low dampening."));
  Split(LowFrequency);
  // Distance adds to this in the early high shelf: 90 * D, so a source at D = 0.02 turns the
  // default 6 into 7.8.
  Prepare(HighDamp.Value(), 0.0, 12.0, 6.0);
  HighDamp.Init(this, Text("High dampening"), Text("HighDamp"), Text(kHighDampHelp));
  HighDamp.SetShortName(Text("High damp"));
  Split(HighDamp);
  Prepare(HighFrequency.Value(), 20.0, 20000.0, 10000.0);
  HighFrequency.InitExtendedValue(this, Text("High frequency"), Text("HighFreq"),
                                  Text("<name>High frequency</name> defines the minimal frequency for high dampening."));
  Split(HighFrequency);
  // Zero for drums leaves Modulated equal to Matrix and both all-passes at 5000; the modulation
  // lines are still sized, with N = 8.
  Prepare(Modulation.Value(), 0.0, 1.0, drum ? 0.0 : 0.5);
  Modulation.Init(this, Text("Modulation"), Text("Modulation"), Text(kModulationHelp));
  Prepare(ModulationFrequency.Value(), 0.1, 1.0, 0.25);
  ModulationFrequency.InitExtendedValue(this, Text("Modulation freq"), Text("ModulationFrequency"),
                                        Text("<name>Modulation freq</name> defines the speed of the modulation. Lower "
                                             "values typically provide more natural results."));

  // Set outside the branch, so the gate starts off also when its panel is not registered.
  gate_.On = false;
  if (!offered) {
    GatePanel.InitWithSwitch(this, Text("Gate"), Text("Gate"),
                             Text("<name>Gate panel</name> contains gate settings applied to the reverb only. It leaves "
                                  "the dry signal untouched."),
                             false, false);
    GatePanel.SetColour(0xff007f7d);
    Prepare(GateThreshold.Value(), -80.0, 0.0, -50.0);
    GateThreshold.Init(this, Text("Threshold"), Text("threshold1"),
                       Text("<name>Threshold</name> determines the minimal signal power above which the effect is "
                            "applied."));
    Split(GateThreshold);
    Prepare(GateSize.Value(), 0.0, 24.0, 12.0);
    // Shares its name with the room's Size; the id "gatesize" keeps the two apart.
    GateSize.Init(this, Text("Size"), Text("gatesize"),
                  Text("<name>Size</name> defines the size of the interval between the gate threshold and the point "
                       "when the output signal power reaches zero."));
    Split(GateSize);
    Prepare(GateAttack.Value(), 0.0, 0.1, 0.001);
    GateAttack.Init(this, Text("Attack"), Text("attack"), ZModuleSupport::SharedText("D_Attack"));
    Prepare(GateRelease.Value(), 0.0, 10.0, 0.1);
    GateRelease.Init(this, Text("Release"), Text("release"), ZModuleSupport::SharedText("D_Release"));
    EqualizerPanel.Init(this, Text("Equalizer"), Text("Equalizer"),
                        Text("<name>Equalizer panel</name> contains equalizer settings applied to the reverb only. It "
                             "leaves the dry signal untouched."),
                        false);
    EqualizerPanel.SetColour(0xff007f1b);
    // When this is skipped, Gain and DryWet have no owner: the equaliser then uses a wet share of
    // 1 and applies no output gain.
    Equalizer.SetupGainParameter();
    Equalizer.SetupDryWetParameter();
  }
  Prepare(Saturation.Value(), 0.0, 1.0, 0.0);
  Saturation.Init(this, Text("Saturation"), Text("saturation"),
                  Text("<name>Saturation</name> defines the ratio between the dry and saturated signals (the latter is "
                       "applied to the reverberation after the equalizer)."));
  Saturation.SetColour(0xff7f0000);
  SaturationMode.Value().SetOptions(kSaturationModes, 9);
  SaturationMode.Init(this, Text("Mode"), Text("saturationmode"), Text(kSaturationModeHelp), 0);
  if (!offered) {
    EqPre.Init(this, Text("Pre"), Text("EqPre"), Text(kEqPreHelp), false, 0, false);
    EqPre.SetFlag(ZParameterBase::kNotifyOwner, false);
    EqPre.SetOrderNumber(91500);
  }
  // The default 0.5 makes dx 0 and centres the pan; lower values turn the pan negative, higher
  // ones positive.
  Prepare(PositionX.Value(), 0.0, 1.0, 0.5);
  PositionX.Init(this, Text("Position X"), Text("PositionX"), ZString());
  PositionX.SetOrderNumber(2);
  Split(PositionX);
  // Runs backwards in the network: dy is 1 minus the value, so 1 brings the source nearest, and
  // with Position X at 0.5 the distance D becomes 0.001 * Size.
  Prepare(PositionY.Value(), 0.0, 1.0, 0.5);
  PositionY.Init(this, Text("Position Y"), Text("PositionY"), ZString());
  PositionY.SetOrderNumber(2);
  Split(PositionY);
  Equalizer.BandIndex = -1;
}
