// The delay's parameters: every global and per-tap parameter with its range, default,
// options and help text, registered in the order the stored states and hosts know, and
// each tap's tempo-sync block after them.
#include "modules/delay/ZDelay.h"

namespace {

// The position of a name is the number its parameter holds, and the block processor branches on
// that number: PlanAndRun compares the delay mode with kParallel and TapOptions compares the
// algorithm with kTape. Reordering a table would therefore change what stored settings and those
// comparisons mean. The lengths are passed by hand to SetOptions below, so a new name also needs
// its count raised there.
const char* const kDelayModes[] = {"Parallel", "Serial"};
const char* const kFilterModes[] = {"Input filter", "Feedback filter"};
const char* const kAlgorithms[] = {"Tape", "Modern"};
const char* const kTapModes[] = {"Default", "Classic", "PingPong"};

constexpr uint32_t kFilterColour = 0xff007f1b;
constexpr uint32_t kSaturationColour = 0xff7f0000;
constexpr uint32_t kPanoramaColour = 0xff007f7d;

ZString Text(const char* s) { return ZString(s); }

ZString Decimal(int32_t x) {
  ZString s;
  s.FromInt64(x);
  return s;
}

// An empty suffix leaves the id as it is, so the first tap gets "feedback" and the second
// "feedback1".
ZString WithSuffix(const char* id, const ZString& suffix) {
  ZString s(id);
  s.Append(suffix);
  return s;
}

// Range first (clamps the number and refreshes the steps), then default and number.
void Prepare(ZValue& value, double min, double max, double initial) {
  value.SetRange(min, max);
  value.SetDefault(initial);
  // The clamp may already have produced the default: a number of 0 put into the range 20 to 20000
  // becomes 20, which is the default of the minimal frequency, and Set is skipped. Any other
  // number is replaced, so setup leaves the parameter at its default.
  if (value.Get() != initial) value.Set(initial);
}

// Apart from the sync trigger, the parameters passed here are read afresh for every block by
// ForEachBlockInput, which notices a change by comparing bits. The processor therefore picks up a
// new value without the owner being told.
void NoNotification(ZParameterBase& parameter) { parameter.SetFlag(ZParameterBase::kNotifyOwner, false); }

// Automation of the parameter is applied in sub-blocks: the band-pass and the offsets that
// the parameters-changed hook derives from it follow the automation inside a block.
void FineInterpolation(ZParameterBase& parameter) { parameter.SetFlag(ZParameterBase::kSubBlock, true); }

} // namespace

// The parameters follow one pattern: range and default through Prepare or the options first, then
// Init with name and id, then flags, colour and modulation. Because registration order matters
// outside this code, inserting or moving an Init call shifts the parameters after it.
void ZDelay::SetupParameters() {
  ZAudioPlugin::SetupParameters();
  // PrepareTapInputs allocates the per-frame curve buffers under this same flag, so modulation
  // must not be enabled here on any other condition.
  const bool modulation = HasModulationFlag();
  ZModulationSourceList* sources = GetModulationSourceList();
  auto modulatable = [modulation, sources](ZModulatableParameter& parameter) {
    // The plug-in's modulators are the sources its modulation blocks read.
    if (modulation) parameter.EnableModulation(sources);
  };

  // With the id ZDelayMB the dry signal starts at the bottom of its range, leaving just the echoes
  // in the output until Dry is raised. Other ids start at the top.
  const double dry = GetCreationId() == ZString("ZDelayMB") ? 0.0 : 1.0;
  Prepare(Dry.Value(), 0.0, 1.0, dry);
  Dry.Init(this, Text("Dry"), ZString(),
           Text("<name>Dry</name> controls the amount of the dry signal in the output. Use <reference>Gain</reference> "
                "to control each of the tap outputs, thus the amount of wet signal."));
  // A band core made with the child option lists Dry early.
  Dry.SetOrderNumber((GetCapabilities() & kChildOption) ? 61 : 110000);
  Dry.SetDisplayStyle(2);
  modulatable(Dry);

  // The mode matters once two taps are on: in serial mode PlanAndRun lets the second processed tap
  // read the outputs, which by then hold the dry signal plus the first tap's echoes. With one tap
  // on, both modes give the same result.
  DelayMode.Value().SetOptions(kDelayModes, 2);
  DelayMode.Init(this, Text("Delay mode"), Text("DelayMode"),
                 Text("<name>Delay mode</name> defines how the separate taps are processed. <value>Serial</value> mode "
                      "produces a higher density of echoes when both tap are used, because it makes the second tap "
                      "process the signal output from the first one."),
                 0);
  NoNotification(DelayMode);

  // Unlike the delay mode, this one keeps its owner notification. The processor does not read the
  // parameter itself but the FilterInFeedback flag in the process state, which has to be brought
  // up to date when the mode changes.
  FilterMode.Value().SetOptions(kFilterModes, 2);
  FilterMode.Init(this, Text("Filter mode"), Text("FilterMode"),
                  Text("<name>Mode</name> determines which signal is being processed by the band-pass, if enabled. "
                       "<value>Input filter</value> makes the filter process the input directly. <value>Feedback "
                       "filter</value> performs processing in the feedback loop, which processes every echo again. "
                       "This results in the typical tape sound, where the echoes become less and less similar to the "
                       "original sound due to imperfections of the tape."),
                  0);
  FilterMode.SetOrderNumber(5);

  Prepare(MinFrequency.Value(), 20.0, 20000.0, 20.0);
  MinFrequency.InitFrequency(this, Text("Min frequency"), Text("MinFrequency"),
                             Text("<name>Min frequency</name> defines the minimal frequency passed into the delay taps."));
  MinFrequency.SetShortName(Text("Min"));
  MinFrequency.SetOrderNumber(1);
  FineInterpolation(MinFrequency);
  MinFrequency.SetColour(kFilterColour);
  modulatable(MinFrequency);

  Prepare(MaxFrequency.Value(), 20.0, 20000.0, 20000.0);
  MaxFrequency.InitFrequency(this, Text("Max frequency"), Text("MaxFrequency"),
                             Text("<name>Max frequency</name> defines the maximal frequency passed into the delay taps."));
  // The origin is a fraction of the range, so 1.0 is the upper end, 20000, which is also the
  // default.
  MaxFrequency.Value().SetOrigin(1.0);
  MaxFrequency.SetShortName(Text("Max"));
  MaxFrequency.SetOrderNumber(1);
  FineInterpolation(MaxFrequency);
  MaxFrequency.SetColour(kFilterColour);
  modulatable(MaxFrequency);

  Prepare(Resonance.Value(), 0.0, 1.0, 0.5);
  Resonance.Init(this, Text("Resonance"), ZString(), Text("<name>Resonance</name> defines the bandpass filter resonance."));
  Resonance.SetOrderNumber(5);
  FineInterpolation(Resonance);
  Resonance.SetColour(kFilterColour);
  modulatable(Resonance);

  // One amount serves both taps. At a steady 0 PlanAndRun counts the block as unsaturated and the
  // taps get kernels without saturation; an amount above 1e-8, or one still ramping, selects the
  // saturating ones.
  Prepare(Saturation.Value(), 0.0, 1.0, 0.0);
  Saturation.Init(this, Text("Saturation"), ZString(),
                  Text("<name>Saturation</name> defines the amount of saturation applied to the delayed signal. Please "
                       "note that it is applied in the feedback, therefore the signal is saturated more and more on "
                       "each echo."));
  Saturation.SetOrderNumber(73);
  Saturation.SetColour(kSaturationColour);
  modulatable(Saturation);

  for (int32_t t = 0; t < kTaps; ++t) {
    ZTap& tap = Taps[t];
    // The ids count differently from the visible names: "Tap 1" has no suffix and "Tap 2" has "1".
    // Every tap after the first gets the same suffix, so a third tap would need one of its own to
    // keep its ids distinct.
    const ZString suffix = t == 0 ? ZString() : Text("1");
    ZString panelName("Tap ");
    panelName.Append(Decimal(t + 1));

    tap.Panel.InitWithSwitch(this, panelName, WithSuffix("tap", suffix),
                             Text("<name>Tap panel</name> determines the properties of one delay tap."), false, t == 0);
    if (t == 1) tap.Panel.SetPanelOptions(uint8_t(tap.Panel.GetPanelOptions() | ZParameterPanel::kCollapsed));

    // PlanTap squares this value before handing it to the kernel, so the default 0.4 feeds back
    // 0.4 * 0.4 = 0.16 of the signal.
    Prepare(tap.Feedback.Value(), 0.0, 1.0, 0.4);
    tap.Feedback.Init(this, Text("Feedback"), WithSuffix("feedback", suffix),
                      Text("<name>Feedback</name> determines how much of the signal is returned to the input after the "
                           "delay time."));
    NoNotification(tap.Feedback);
    modulatable(tap.Feedback);

    // The gain is squared as well: 0.707106781186 squared is about 0.5, so the echoes start at
    // half amplitude.
    Prepare(tap.Gain.Value(), 0.0, 1.0, 0.707106781186);
    tap.Gain.Init(this, Text("Gain"), WithSuffix("gain", suffix),
                  Text("<name>Gain</name> defines the amount of signal created by particular tap. It affects only the "
                       "volume of the delayed signal."));
    NoNotification(tap.Gain);
    modulatable(tap.Gain);

    Prepare(tap.Panorama.Value(), -1.0, 1.0, 0.0);
    tap.Panorama.Init(this, Text("Panorama"), WithSuffix("panorama", suffix),
                      Text("<name>Panorama</name> determines the tap panorama."));
    NoNotification(tap.Panorama);
    tap.Panorama.SetColour(kPanoramaColour);
    modulatable(tap.Panorama);

    Prepare(tap.Delay.Value(), 0.0, kMaxDelaySeconds, 0.1);
    tap.Delay.Init(this, Text("Delay"), WithSuffix("delay", suffix),
                   Text("<name>Delay</name> determines how long it takes to pass the signal from the output back to "
                        "the input, thus how long it takes to the sound to be played again."));
    NoNotification(tap.Delay);
    modulatable(tap.Delay);

    // At the default 0 this offset needs no offset line. TapOptions selects a kernel with an
    // offset stage once a line is at least one sample long.
    Prepare(tap.LeftOffset.Value(), -0.1, 0.1, 0.0);
    tap.LeftOffset.Init(this, Text("Left offset"), WithSuffix("LeftOffset", suffix),
                        Text("<name>Left offset</name> determines the predelay of the left channel. When negative, the "
                             "predelay is applied to the right channel similarly. This effect can be useful for "
                             "controlling stereo spread. It can also be used to make the delay \"slightly off-sync\". "
                             "Please note that this is actually applied to stereo signals only."));
    tap.LeftOffset.SetShortName(Text("Left"));
    // Half of the range from -0.1 to 0.1 is 0, so the origin is the point without offset.
    tap.LeftOffset.Value().SetOrigin(0.5);
    tap.LeftOffset.SetOrderNumber(74);
    FineInterpolation(tap.LeftOffset);

    Prepare(tap.RightOffset.Value(), -0.1, 0.1, 0.0);
    tap.RightOffset.Init(this, Text("Right offset"), WithSuffix("RightOffset", suffix),
                         Text("<name>Right offset</name> determines the predelay of the right channel. When negative, "
                              "the predelay is applied to the left channel similarly. This effect can be useful for "
                              "controlling stereo spread. It can also be used to make the delay \"slightly off-sync\". "
                              "Please note that this is actually applied to stereo signals only."));
    tap.RightOffset.SetShortName(Text("Right"));
    tap.RightOffset.Value().SetOrigin(0.5);
    tap.RightOffset.SetOrderNumber(1);
    FineInterpolation(tap.RightOffset);

    tap.Algorithm.Value().SetOptions(kAlgorithms, 2);
    tap.Algorithm.Init(this, Text("Algorithm"), WithSuffix("Algorithm", suffix),
                       Text("<name>Algorithm</name> controls the way the delay handles changing the delay time. By "
                            "default <value>Tape</value> algorithm is used, which causes pitch changes typically for "
                            "tapes changing the playback speed. <value>Modern</value> algorithm performs a purely "
                            "digital processing, which avoids the pitch changing effect."),
                       0);
    NoNotification(tap.Algorithm);
    tap.Algorithm.SetOrderNumber(110400);

    // The last argument of Init below picks option 1, so a new tap starts in the mode named
    // "Classic", not in the one named "Default".
    tap.Mode.Value().SetOptions(kTapModes, 3);
    tap.Mode.Init(this, Text("Mode"), WithSuffix("mode", suffix),
                  Text("<name>Mode</name> determines way the delay works. <value>Default</value> mode makes the first "
                       "echo dependent on the feedback. Conversely <value>classic</value> mode makes the first echo "
                       "independent on the feedback setting. Finally <value>ping-pong</value> mode is similar to "
                       "classic mode, but it switches between the channels in stereo, so you can use it to get the "
                       "typical left-right Ping-Pong echoes with nonzero panorama."),
                  1);
    NoNotification(tap.Mode);

    tap.Freeze.Init(this, Text("Freeze"), WithSuffix("Freeze", suffix),
                    Text("<name>Freeze</name> switch enables the freeze mode, which stops changing the delay buffer "
                         "completely, so that it is played over and over again. On its own it is useless, but it may "
                         "be creatively useful if you automate or modulate it."),
                    false, 1, false);
    NoNotification(tap.Freeze);
    tap.Freeze.SetOrderNumber(73);

    // When both switches are on, silence wins: TapOptions tests it before freeze, even while a
    // freeze is still fading out.
    tap.Silence.Init(this, Text("Silence"), WithSuffix("Silence", suffix),
                     Text("<name>Silence</name> switch makes the contents of the delay feedback buffer silent whenever "
                          "enabled. While it isn't too useful manually, it may be handy for creating rhythmical "
                          "effects via modulators or automation."),
                     false, 1, false);
    NoNotification(tap.Silence);
    tap.Silence.SetOrderNumber(120000);

    // PlanTap asks whether the tap's reserved lines suffice with or without shuffle, so leaving 0
    // can require more lines. If they cannot be reserved, the tap is emptied and stays silent for
    // that block.
    Prepare(tap.Shuffle.Value(), -2.0, 2.0, 0.0);
    tap.Shuffle.Init(this, Text("Shuffle"), WithSuffix("Shuffle", suffix),
                     Text("<name>Shuffle</name> simulates shuffling using 2 delays. The default 0% means no shuffling "
                          "is performed and the processing can be considerably faster."));
    NoNotification(tap.Shuffle);
    tap.Shuffle.SetDisplayStyle(-6);
    tap.Shuffle.SetOrderNumber(110300);

    // Both taps use the same id "X" without a suffix. That works because the trigger is not
    // stored, so no saved state has to tell the two apart.
    tap.SyncToDelay.Init(this, Text("Set delay by sync"), Text("X"), ZString(), false, 0, false);
    // A trigger: never saved or loaded.
    tap.SyncToDelay.SetFlag(ZParameterBase::kStored, false);
    NoNotification(tap.SyncToDelay);
    tap.SyncToDelay.SetOrderNumber(140000);
    // One handler serves the triggers of both taps.
    tap.SyncToDelay.DeferredChangeEvent().Subscribe(this, &ZDelay::OnSetDelayBySync);
  }

  // This needs a loop of its own. Inside the loop above, the first tap's sync block would be
  // registered before the second tap's parameters and shift them all.
  for (int32_t t = 0; t < kTaps; ++t) SetupTapSync(t);
}

void ZDelay::SetupTapSync(int32_t tap) {
  ZTempoSync& sync = TapSync[tap];
  // Clears two flags, sets three and keeps the rest of the block's defaults. Flags and suffix are
  // in place before Setup registers the block.
  sync.Flags = uint8_t((sync.Flags & ~(ZTempoSync::kPhase | ZTempoSync::kCountAlt)) | ZTempoSync::kCount |
                       ZTempoSync::kModifyDivisor | ZTempoSync::kListB);
  // The suffixes here are "1" and "2", unlike the empty one and "1" of the tap parameters, so the
  // two schemes must not be merged.
  sync.Suffix = Decimal(tap + 1);
  sync.Setup(this);
  // Read after Setup, so that the options it leaves on the panel survive and just the collapsed
  // bit changes: set for the second tap, cleared for the first.
  const uint8_t options = sync.Panel.GetPanelOptions();
  sync.Panel.SetPanelOptions(
      uint8_t(tap == 1 ? options | ZParameterPanel::kCollapsed : options & ~ZParameterPanel::kCollapsed));
}
