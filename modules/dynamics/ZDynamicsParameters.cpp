// The dynamics module's parameter tree: six panels and their parameters in a fixed order.
#include "modules/dynamics/ZDynamics.h"

#include "library/dsp/ZDynamicsDetectorSettings.h"
#include "modules/modulation/ZModuleSupport.h"

namespace {

// Mode holds an index into this table, and UpdateProcessing hands it to the detector block
// unchanged as CurveDomain. Reordering the entries would therefore change the domain that saved
// states select.
const char* const kShapeModes[] = {"Linear", "Squared", "Logarithmic"};

ZString Text(const char* s) { return ZString(s); }
ZString Shared(const char* id) { return ZModuleSupport::SharedText(id); }

// Min, max and initial are in the value's own unit: decibels for the gains, seconds for the times,
// hertz for the side-chain filters.
void Prepare(ZValue& value, double min, double max, double initial) { ZModuleSupport::PrepareValue(value, min, max, initial); }

void Split(ZParameterBase& p) { p.SetFlag(ZParameterBase::kSubBlock, true); }

// The marks the editor and the automation read beside the flags with a name of their own:
// bit 7 of the first flag byte, bits 5 and 6 of the second, the value-option bit 0, the
// two display-hint bytes (low and high byte of the display style) and the panels' option
// bit 6.
constexpr uint32_t kFirstByteBit7 = 0x80;
// Bit 5 of the second byte is bit 13 of the whole flag word, hence 0x2000; bit 6 below is 0x4000
// by the same count.
constexpr uint32_t kSecondByteBit5 = 0x2000;
constexpr uint32_t kSecondByteBit6 = 0x4000;
// The bit is ORed in, so kind options that are already set stay as they are.
void ValueOption(ZValueParameter& p) { p.SetKindOptions(uint8_t(p.GetKindOptions() | 0x1)); }
// Replaces the low byte of the display style and keeps the high one; HintB does the opposite.
// HintB with 4 on a style of 0 gives 4 << 8 = 1024, so a parameter can carry both hints without
// one erasing the other.
void HintA(ZParameter& p, int16_t hint) { p.SetDisplayStyle(int16_t((p.GetDisplayStyle() & 0xFF00) | (hint & 0xFF))); }
void HintB(ZParameter& p, int16_t hint) { p.SetDisplayStyle(int16_t((p.GetDisplayStyle() & 0x00FF) | ((hint & 0xFF) << 8))); }
void ClearPanelBit6(ZParameterPanel& p) { p.SetPanelOptions(uint8_t(p.GetPanelOptions() & ~0x40)); }

const char kMaximizeHelp[] =
    "<name>Maximize</name> defines the automatic output gain according to the processing shape, so that the full "
    "scale input reaches the full scale output. In most cases you should rather use the AGC feature to set the "
    "output gain.";
const char kInvertHelp[] =
    "<name>Invert</name> reverts the polarity of the compressed signal, so that <reference>Dry/Wet</reference> can "
    "invert the transfer shape: with the dry signal mixed in, what is attenuated passes and the rest is removed, for "
    "example turning a gate into a ducker.";
const char kResonanceHelp[] =
    "<name>Resonance</name> defines the resonance of the side-chain low pass filter. Higher resonance makes the "
    "response steeper around the maximal frequency, so the detector focuses on the band more precisely; the high "
    "pass filter keeps its resonance of 0.5.";
// The switch alone is not enough: UpdateProcessing picks the second input only while the
// Side-chain panel is on and the module has at least two inputs.
const char kSecondaryHelp[] =
    "<name>Use secondary input channel</name> enables the secondary input channel as the source of the level "
    "detector. Without it the first channel is both the audio input and, filtered, the side-chain; with it the "
    "detector listens to the second input, which the host routes to the plugin as the side-chain.";

} // namespace

// DefineParameters does not touch DoNotLimitAbove0dB, so its default is set here.
void ZDynamics::SetupParameters() {
  ZAudioPlugin::SetupParameters();
  DefineParameters(true);
  DoNotLimitAbove0dB = false;
}

// Sets the plain members first, then initialises each panel before the parameters that belong to
// it. The value range is prepared before each numeric parameter's Init. hasSideChain_ and the
// creation id are read on the way, so both must be settled before the call. The argument is
// ignored.
void ZDynamics::DefineParameters(bool /*registerAuxAutomation*/) {
  // With both flags false, UpdateProcessing hands each processor over as a compressor.
  Expander[0] = Expander[1] = false;
  EnabledCustomShape = false;
  // A fresh module differs here from a loaded state that lacks the setting, which reads as false.
  // That is why a fresh module writes TrueHold when it is saved.
  TrueHold = true;
  AttackMode = 3;
  // Index 3 is stored as "Fast". A state with no release mode loads as 1 instead, so this default
  // has to be written out on saving.
  ReleaseMode = 3;
  // Shape automation and the second automation provider are host options this engine
  // does not offer: the custom shape's points are not published as parameters.
  ShapeAutomation.Name = Text("Custom shape");
  block_.InitializeSideChain(&GetSharedContext());
  ResetCustomShape();

  General.Init(this, Text("General parameters"), Text("General"),
               Text("<name>General parameters panel</name> contains the parameters related to dynamic processing."),
               false);
  // Decibels, turned into a factor by Gain in the processing code: 6 dB becomes about 1.995, 0 dB
  // exactly 1.
  Prepare(InputGain.Value(), -24.0, 24.0, 0.0);
  // The short id is what a state is stored under, with a leading #, so this one becomes "#gain".
  // Ids need not match the visible names, and changing one would cut off the values in saved
  // states.
  InputGain.Init(this, Text("Input gain"), Text("gain"),
                 Text("<name>Input gain</name> defines gain applied to the incoming signal. If you set ratio to 1:1 "
                      "and custom shape is disabled, then the plugin works simply as a fast gain processor."));
  InputGain.SetShortName(Text("Input"));
  Split(InputGain);
  // Cleared on the input, output and side-chain gains; Temp gain keeps the bit set.
  InputGain.SetFlag(kFirstByteBit7, false);
  Prepare(OutputGain.Value(), -24.0, 24.0, 0.0);
  OutputGain.Init(this, Text("Output gain"), Text("outputgain"),
                  Text("<name>Output gain</name> defines the gain applied to the output signal. If you set ratio to "
                       "1:1 and custom shape is disabled, then the plugin works simply as a fast gain processor."));
  OutputGain.SetShortName(Text("Output"));
  Split(OutputGain);
  OutputGain.SetFlag(kFirstByteBit7, false);
  OutputGain.SetFlag(kSecondByteBit5, true);
  // Added to the input gain and taken back, wholly or in part, from the output gain in
  // UpdateProcessing, so it pushes the signal towards the thresholds without a matching rise in
  // output.
  Prepare(TempGain.Value(), -24.0, 24.0, 0.0);
  TempGain.Init(this, Text("Temp gain"), Text("subgain"), Shared("D_TempGain"));
  Split(TempGain);
  // 1 is fully processed. The value is passed on as the detector block's Mix even when no
  // processor is on, so an idle module still blends the input gain with the dry signal.
  Prepare(DryWet.Value(), 0.0, 1.0, 1.0);
  DryWet.Init(this, Text("Dry/Wet"), Text("depth"), Shared("D_DryWet"));
  Split(DryWet);
  // The count is written by hand and must follow the length of kShapeModes.
  Mode.Value().SetOptions(kShapeModes, 3);
  Mode.Init(this, Text("Mode"), Text("ShapeMode"), Shared("D_ShapeMode"), 1);
  // At 0 the output gain is left alone; at 1 the curve's value at full scale is brought to 1;
  // values between blend the two factors linearly.
  Prepare(Maximize.Value(), 0.0, 1.0, 0.0);
  Maximize.Init(this, Text("Maximize"), Text("Maximize"), Text(kMaximizeHelp));
  ValueOption(Maximize);
  Invert.Init(this, Text("Invert"), Text("Invert"), Text(kInvertHelp), false, 1, false);
  Invert.SetOrderNumber(110600);
  // 1 is a full link. UpdateProcessing treats that as a mode of its own and notifies the block
  // when the value enters or leaves it.
  Prepare(LinkChannels.Value(), 0.0, 1.0, 1.0);
  LinkChannels.Init(this, Text("Link channels"), Text("LinkChannels"), Shared("D_LinkChannels"));

  Detector.Init(this, Text("Dynamic detection"), Text("Detector"),
                Text("<name>Dynamic detection panel</name> contains the parameters defining how the plugin "
                     "determines the level of the source signal."),
                false);
  Detector.SetColour(0xFF007F7D);
  // Seconds, starting at 10 ms. Zero is allowed and gives an instant attack, whereas the release
  // below stops at 1 ms.
  Prepare(Attack.Value(), 0.0, 1.0, 0.01);
  Attack.Init(this, Text("Attack"), Text("Attack"), Shared("D_Attack"));
  Prepare(Release.Value(), 0.001, 5.0, 0.1);
  Release.Init(this, Text("Release"), Text("Release"), Shared("D_Release"));
  // Names and count come from the detector's own settings type, so the chosen index can be passed
  // to it without translation.
  ReleaseTimeMode.Value().SetOptions(ZDynamicsDetectorSettings::kReleaseTimeNames, ZDynamicsDetectorSettings::kReleaseTimeModes);
  ReleaseTimeMode.Init(this, Text("Release mode"), Text("ReleaseMode"), Shared("D_ReleaseMode"), 0);
  HintB(ReleaseTimeMode, 4);
  Prepare(AutoSpeed.Value(), 0.001, 10.0, 1.0);
  AutoSpeed.Init(this, Text("Auto speed"), Text("Speed"), Shared("D_AutoReleaseSpeed"));
  ValueOption(AutoSpeed);
  HintA(AutoSpeed, 1);
  Prepare(PeakHold.Value(), 0.0, 1.0, 0.0);
  PeakHold.Init(this, Text("Peak hold"), Text("PeakHold"), Shared("D_PeakHold"));
  ValueOption(PeakHold);
  // Seconds, from 0 to 100 ms. At 0 the detector follows peaks with no averaging.
  Prepare(RMSLength.Value(), 0.0, 0.1, 0.001);
  RMSLength.Init(this, Text("RMS length"), Text("RMSLength"), Shared("D_RMSLength"));
  ValueOption(RMSLength);
  RMSLength.SetFlag(kSecondByteBit6, true);
  // Seconds, rounded to whole samples later: 0.01 at 48 kHz is a delay of 480 samples.
  Prepare(LookAhead.Value(), 0.0, 1.0, 0.0);
  LookAhead.Init(this, Text("Look-ahead"), Text("LookAhead"), Shared("D_LookAhead"));
  ValueOption(LookAhead);
  // The look-ahead is the latency: hidden from the host's automation list (it stays stored
  // and linkable), and immediate, so every change reports the latency within its call.
  LookAhead.SetFlag(ZParameterBase::kHidden, true);
  LookAhead.SetFlag(ZParameterBase::kImmediate, true);
  // An editor change, a multiparameter link and a loaded state must all get the engine to start
  // its latency countdown within the call that changes the value.
  LookAhead.ImmediateChangeEvent().Subscribe(this, &ZDynamics::OnLookAheadChanged);

  // The band cores of the multiband module have one input and no such section. Their side-chain
  // parameters are then never initialised here, so code that reads them has to check hasSideChain_
  // first, as UpdateProcessing does.
  if (hasSideChain_) {
    SideChain.InitWithSwitch(this, Text("Side-chain"), Text("SideChain"), Shared("D_SideChainPanel"), false, false);
    SideChain.SetColour(0xFF007F1B);
    // The panel's switch is the side-chain filter's own on flag.
    SideChain.BindState(ZBoolStorage::Bind(&block_.SideChain.EnabledSideChain, true));
    // The two defaults sit at the outer ends of the range, 20 Hz and 20 kHz, which leaves the
    // widest band to the detector.
    Prepare(MinFrequency.Value(), 20.0, 20000.0, 20.0);
    MinFrequency.InitFrequency(this, Text("Minimal"), Text("sidechainhighpass"),
                               Text("<name>Minimal frequency</name> defines the side-chain cut-off frequency for the "
                                    "high pass filter - minimal frequency."));
    MinFrequency.SetShortName(Text("Min freq"));
    Prepare(MaxFrequency.Value(), 20.0, 20000.0, 20000.0);
    MaxFrequency.InitFrequency(this, Text("Maximal"), Text("sidechainlowpass"),
                               Text("<name>Maximal frequency</name> defines the side-chain cut-off frequency for the "
                                    "low pass filter - maximal frequency."));
    MaxFrequency.SetShortName(Text("Max freq"));
    // A knob position, not the filter's resonance itself: UpdateProcessing maps it through a
    // cubic, where 0.5 becomes 1.35.
    Prepare(Resonance.Value(), 0.0, 1.0, 0.5);
    Resonance.Init(this, Text("Resonance"), Text("resonance"), Text(kResonanceHelp));
    ValueOption(Resonance);
    HintA(Resonance, 1);
    Prepare(SideChainGain.Value(), -24.0, 24.0, 0.0);
    SideChainGain.Init(this, Text("Side-chain gain"), Text("sidechaingain"),
                       Text("<name>Side-chain gain</name> defines gain applied to the metering signal, whether it is "
                            "prefiltered or not, and whichever input channel it comes from."));
    SideChainGain.SetOrderNumber(110000);
    Split(SideChainGain);
    SideChainGain.SetFlag(kFirstByteBit7, false);
    ValueOption(SideChainGain);
    UseSideChainInput.Init(this, Text("Use secondary input channel"), Text("usesecondarychannel"), Text(kSecondaryHelp),
                           false, 0, false);
    UseSideChainInput.SetShortName(Text("Use side-chain input"));
    HintA(UseSideChainInput, 1);
  }

  // The last argument is the initial switch state: the gate starts off, and further down only the
  // first processor starts on.
  Gate.InitWithSwitch(this, Text("Gate"), Text("Gate"), Text("<name>Gate panel</name> contains parameters for the noise-gate."),
                      false, false);
  ClearPanelBit6(Gate);
  // Thresholds are held as the square root of the linear level, which gives quiet levels more of
  // the range. The default 0.2 stands for 0.04, about -28 dB; the minimum 0.01 stands for 0.0001,
  // or -80 dB.
  Prepare(GateThreshold.Value(), 0.01, 1.0, 0.2);
  GateThreshold.Init(this, Text("Threshold"), Text("gatethreshold"), Shared("D_GateThreshold"));
  Split(GateThreshold);
  Prepare(GateSize.Value(), 0.0, 24.0, 6.0);
  GateSize.Value().SetOrigin(0.0);  // drawn from 0 dB
  GateSize.Init(this, Text("Size"), Text("gatesize"),
                Text("<name>Size</name> defines size of the interval between the gate threshold and point when the "
                     "output signal level reaches zero."));
  Split(GateSize);
  Prepare(GateKnee.Value(), 0.0, 1.0, 0.25);
  GateKnee.Init(this, Text("Knee"), Text("gateknee"), Text("<name>Knee</name> defines the size of the smoothing knee."));
  Split(GateKnee);
  ValueOption(GateKnee);
  HintA(GateKnee, 1);
  // Also squared before use, so the maximum 0.01 is a floor of -80 dB and 0 is silence.
  Prepare(GateBottom.Value(), 0.0, 0.01, 0.0);
  GateBottom.Init(this, Text("Bottom"), Text("gatebottom"),
                  Text("<name>Bottom</name> defines the volume reached when the gate is fully closed, hence the "
                       "Threshold minus Size. In most cases you can leave this set to <value>silence</value>."));
  Split(GateBottom);
  ValueOption(GateBottom);

  // Both processors get the same parameters; the number appended to names and ids is one higher
  // than the array index, so Processors[0] owns "threshold1" and "ratio1".
  for (int32_t i = 0; i < 2; ++i) {
    Processor& p = Processors[i];
    const ZString n = ZString::Int(i + 1);
    ZString panelName("Processor "), panelId("Processor");
    panelName.Append(n);
    panelId.Append(n);
    p.Panel.InitWithSwitch(this, panelName, panelId,
                           Text(i == 0 ? "<name>Processor 1 panel</name> contains parameters of the primary processor, "
                                         "which can behave like a compressor or expander."
                                       : "<name>Processor 2 panel</name> contains parameters of the secondary "
                                         "processor, which can behave like a compressor or expander."),
                           false, i == 0);
    ClearPanelBit6(p.Panel);
    // Captures n by reference, so it is valid only within this pass of the loop.
    auto id = [&n](const char* base) {
      ZString s(base);
      s.Append(n);
      return s;
    };
    // The starting level comes from the Processor itself and may differ between the two; the
    // second starts at 0.25, a linear level of 0.0625.
    Prepare(p.Threshold.Value(), 0.01, 1.0, p.initialThreshold);
    p.Threshold.Init(this, Text("Threshold"), id("threshold"), Shared("D_Threshold"));
    // From 1 up, the value is the ratio itself, with 20 shown as infinity. Below 1 it counts
    // expansion: 0.5 reads as 1 : 1.50 and -1 as 1 : 3. MappedRatio does the conversion for the
    // detector.
    Prepare(p.Ratio.Value(), -1.0, 20.0, 1.0);
    // The origin is a position within the range: 1 lies 2 above the minimum of -1, and the range
    // is 21 wide. Changing either bound means working out this fraction again.
    p.Ratio.Value().SetOrigin(2.0 / 21.0);  // drawn from 1 : 1
    p.Ratio.Init(this, Text("Ratio"), id("ratio"), Shared("D_Ratio"));
    Prepare(p.Knee.Value(), 0.0, 1.0, 0.25);
    p.Knee.Init(this, Text("Knee size"), id("kneesize"), Text("<name>Knee size</name> defines size of the knee."));
    ValueOption(p.Knee);
    HintA(p.Knee, 1);
    Prepare(p.Range.Value(), 1.0, 96.0, 96.0);
    p.Range.Value().SetOrigin(0.0);
    p.Range.InitWideValue(this, Text("Range"), id("range"),
                          Text("<name>Range</name> defines size of the interval above the threshold after which the "
                               "original signal ratio is restored."));
    ValueOption(p.Range);
    for (ZParameterBase* q : {static_cast<ZParameterBase*>(&p.Threshold), static_cast<ZParameterBase*>(&p.Ratio),
                              static_cast<ZParameterBase*>(&p.Knee), static_cast<ZParameterBase*>(&p.Range)})
      Split(*q);
  }
  // A multiband module's band cores mark their second processor's rows for the editor.
  if (GetCreationId() == ZString("ZSpectralDynamicsMini") || GetCreationId() == ZString("ZDynamicsMB")) {
    // The bit is ORed into the panel and its four parameters, leaving their other second-byte
    // flags alone. A standalone module never gets it.
    Processor& second = Processors[1];
    for (ZParameterBase* q : {static_cast<ZParameterBase*>(&second.Panel), static_cast<ZParameterBase*>(&second.Threshold),
                              static_cast<ZParameterBase*>(&second.Ratio), static_cast<ZParameterBase*>(&second.Knee),
                              static_cast<ZParameterBase*>(&second.Range)})
      q->SetSecondFlags(uint8_t(q->GetSecondFlags() | 0x1));
  }
}
