// The rotary speaker's parameter set and set-up sequence: the global sections, the
// crossover page, the six speaker pages, their change wiring, the speaker bands and the
// embedded angle library.
#include "modules/rotary/ZRotaryPlugin.h"

#include "modules/modulation/ZModuleSupport.h"
#include "modules/rotary/ZRotaryIRData.h"
#include "plugin/editor/ZPresetManagerPluginGroup.h"

#include <atomic>
#include <cmath>
#include <initializer_list>

namespace {

using S = ZModuleSupport;

// The library block a test put in place of the embedded one.
std::atomic<const void*> gLibraryBlock{nullptr};
// Size in bytes that belongs to gLibraryBlock. SetupParameters reads it only after it has seen a
// non-null pointer, so a value left here while the pointer is null has no effect.
std::atomic<int32_t> gLibrarySize{0};

// Help texts (the editor's mark-up).
const char kMainHelp[] = "<name>Main panel</name> contains the most basic settings.";
const char kGainHelp[] = "<name>Output gain</name> defines the power modification applied to the output signal.";
// The text speaks of percent while the item itself runs from 0.0 to 1.0, so 100% is the value 1.0,
// which is also where dryWet starts.
const char kDryWetHelp[] =
    "<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully processed, 0% means no "
    "processing at all.";
// The two ends described here are the values 0.0 (simulator only) and 1.0 (mathematical only) of
// the algorithm item. It starts at 1.0, so by this text the simulator's own settings matter only
// once the value is lowered, here or by a speaker's offset.
const char kAlgorithmHelp[] =
    "<name>Algorithm</name> controls the ratio between the 2 algorithms that the plugin provides. <p>Minimum value "
    "enables only the <value>simulator algorithm</value>, which closely resembles the vintage rotary cabinets. In "
    "this mode several parameters of the cabinet geometry do not make any difference. Only distance and width are "
    "relevant. <p>Maximum value enables only the <value>mathematical algorithm</value>, which is based on purely "
    "mathematical operations according to the physical properties of a virtual cabinet. All parameters of the "
    "cabinet geometry are relevant here.<p>Any value in-between enables both algorithms and blends between the "
    "two, hence it requires more CPU power. Please note that you can modify this value for each speaker of the "
    "virtual cabinet.";
const char kSpeedPanelHelp[] =
    "<name>Speed panel</name> contains the speed settings of the rotary speakers - rates in slow and fast modes and "
    "acceleration times. It is possible to synchronize each of these values to the host's tempo.";
const char kSlowRateHelp[] =
    "<name>Slow rate</name> defines the rotary speed in slow mode. Please note that each of the speakers can rotate "
    "at a different speed; you can configure these in the Advanced settings.";
const char kFastRateHelp[] =
    "<name>Fast rate</name> defines the rotary speed in fast mode. Please note that each of the speakers can rotate "
    "at a different speed; you can configure these in the Advanced settings.";
const char kAccelerationHelp[] =
    "<name>Acceleration time</name> controls how quickly each speaker can speed up or slow down.";
const char kFastHelp[] = "<name>Slow/fast</name> switch switches between slow and fast modes.";
const char kSimulatorHelp[] = "<name>Simulator panel</name> contains parameters of the <value>simulator algorithm</value>.";
const char kDynamicsHelp[] =
    "<name>Dynamics</name> controls the amount of dynamic behaviour. With 100% the plugin closely mimics the real "
    "cabinet. Lower values diminish the dynamic behaviour, which usually sounds as if the natural tremolo is being "
    "removed.";
const char kDampeningHelp[] =
    "<name>Dampening</name> simulates filling the cabinet with an absorption material hence shortening the "
    "response. Please note that this value cannot be modified dynamically without artifacts, therefore it should "
    "not be modulated/automated.";
const char kMIDIHelp[] =
    "<name>MIDI slow/fast mapping panel</name> is useful when you want to map standard controllers to the slow/fast "
    "switch.";
const char kWheelHelp[] = "<name>Modulation wheel</name> maps a MIDI modulation wheel to the slow/fast switch.";
const char kSustainHelp[] = "<name>Sustain pedal</name> maps a MIDI sustain pedal to the slow/fast switch.";
const char kToggleHelp[] =
    "<name>Sustain pedal toggle</name> makes the sustain pedal toggle between the slow & fast modes, rather than "
    "the default (where sustain on switches to fast mode and sustain off switches to slow mode).";
const char kCabinetHelp[] =
    "<name>Cabinet panel</name> controls the virtual cabinet simulator. This powerful device emulates several "
    "phenomena which occur in natural real-world cabinets and let you simulate boxes built from different "
    "materials with different sound absorption qualities etc. This emulator can be completely disabled leading to "
    "more transparent results. The cabinet configuration is mostly applied in the <value>mathematical "
    "algorithm</value>, but it is relevant for the ambience in <value>simulator algorithm</value> as well.";
// The words inside the reference mark are the display name given to cabinetMorph below. The other
// texts refer to items in the same way, so renaming an item means searching these strings for its
// old name.
const char kMaterialHelp[] =
    "<name>Material</name> controls the material from which the virtual cabinet is made. Different materials have "
    "different spectrum and time qualities and produce different resonances. Notice the <value>Morph</value> "
    "parameter, which creates a cabinet from different materials and the structure is controlled by the "
    "<reference>Morph seed</reference> parameter.";
const char kAirHelp[] =
    "<name>Air</name> controls the amount of reflections in the cabinet. The higher the value, the longer the "
    "reflections inside the cabinet will be and the more the cabinet can resonate.";
const char kAbsorptionHelp[] =
    "<name>Absorption</name> controls amount of the absorption of the material and is inspired by the acoustic "
    "insulation materials, which have kind of a spongy surface which lets them absorb acoustic energy better.";
const char kAmbienceHelp[] =
    "<name>Ambience</name> controls additional ambience processing, which can glue the sound together and provide "
    "some sense of depth.";
const char kMorphHelp[] =
    "<name>Morph seed</name> controls the cabinet structure when <value>Morph</value> material is used. However "
    "please note that automating or modulating this parameter is not advised.";
const char kCrossoverHelp[] =
    "<name>Crossover panel</name> controls the number of speakers and the crossover used to send different "
    "frequencies to each of them.";
const char kBandsHelp[] =
    "<name>Bands</name> defines how many speakers (hence also crossover) bands are used. Standard rotary cabinets "
    "have 2 speakers, however here you can have up to 6 of them with different settings for each one.";
const char kTypeHelp[] =
    "<name>Type</name> controls the type of the crossover (the slope). The higher the slope, the better the "
    "separation between them.";
const char kFocusHelp[] =
    "<name>Focus</name> controls the band limits. The higher the value, the more the bands are shifted to higher "
    "frequencies. Although you can control each limit manually using the graph below, this parameter along with "
    "<reference>Band width</reference> can provide faster and more natural band distribution. Also please note "
    "that since these parameters actually affect different parameters, you need to be careful when automating or "
    "modulating them.";
const char kBandWidthHelp[] =
    "<name>Band width</name> controls the widths of the bands, hence how far the band limits are from each other. "
    "The higher the value, the wider these are. Although you can control each limit manually using the graph "
    "below, this parameter along with <reference>Focus</reference> can provide faster and more natural band "
    "distribution. Also please note that since these parameters actually affect different parameters, you need to "
    "be careful when automating or modulating them.";
const char kAmpHelp[] =
    "<name>Amp panel</name> controls the amp simulator providing a smooth distortion recognisable from the vintage "
    "rotary cabinets.";
const char kAmpTypeHelp[] =
    "<name>Type</name> defines the sound character, which basically controls the amount and dirtiness of the "
    "distortion.";
const char kDriveHelp[] =
    "<name>Drive</name> controls the input gain resulting in the amount of distortion. Since the distortion may "
    "increase loudness in general, you can use the main plugin gain to compensate for it.";
const char kCharacterHelp[] =
    "<name>Character</name> controls the distribution of higher harmonics, hence, again, sound character.";
const char kOversamplingHelp[] =
    "<name>Oversampling</name> activates the integrated oversampler, which performs the distortion in higher "
    "sampling rate and avoids aliasing, which may be especially noticeable for higher drive values. However note "
    "that this increases the CPU requirements extensively.";
const char kAdvancedHelp[] =
    "<name>Advanced panel</name> contains deeper settings, which you may want to adjust if you are seeking more "
    "creative sound for example.";
const char kTimeHelp[] =
    "<name>Time</name> defines the amount of time shift the rotary speakers cause.<p>This parameter is relevant "
    "only for the <value>mathematical algorithm</value>.";
const char kTremoloHelp[] =
    "<name>Tremolo</name> defines the amount of audio level changes.<p>This parameter is relevant only for the "
    "<value>mathematical algorithm</value>.";
const char kFilterHelp[] =
    "<name>Filter</name> controls the amount of additional filtering, which occurs in the virtual cabinet and is "
    "closely associated with the cabinet simulator.<p>This parameter is relevant only for the "
    "<value>mathematical algorithm</value>.";
const char kZipperDepthHelp[] =
    "<name>Anti-zipper depth</name> controls amount of the anti-zipper protection. The higher it is, the fewer "
    "artifacts you can expect when modulating movements of the microphones for example, however the less accurate "
    "the simulation will be. Default value provides enough protection for most cases, even unnatural ones.<p>This "
    "parameter is relevant only for the <value>mathematical algorithm</value>.";
const char kTimeModeHelp[] =
    "<name>Time mode</name> controls the way the Doppler shift occurs in different speeds. The <value>Basic</value> "
    "mode simulates the normal real world situation, where the speed of sound is constant. This is the natural "
    "way, however it isn't necessarily the nicest way, because while at low speeds the Doppler shift may not be "
    "noticeable at all, at higher speed it may become a vibrato typical for most rotary simulators. Therefore 2 "
    "more modes are available. <value>Extreme</value> compensates for the mentioned physical problem trying to "
    "make the Doppler shift similar in both high and low speeds. That avoids the vibrato effect in high speeds and "
    "makes the effects still powerful in low speeds. <value>Enhanced</value> mode is a compromise between these 2, "
    "being more natural, yet diminishing the physical problems.<p>This parameter is relevant only for the "
    "<value>mathematical algorithm</value>.";
const char kZipperModeHelp[] =
    "<name>Anti-zipper mode</name> avoids digital artifacts caused by Doppler shift and movement of the "
    "microphones and other devices in the scenario. The simplest example is when you move a microphone further "
    "away from the box. Although this movement may look perfectly natural on the screen, the actual physical "
    "movement may be impossible in nature and simulating these would end up with various artifacts. Therefore a "
    "precaution in the form of anti-zipper protection is taken. Each mode sounds slightly different, in most cases "
    "you will end up with the defaults.<p>This parameter is relevant only for the <value>mathematical "
    "algorithm</value>.";
const char kFilterReflectionsHelp[] =
    "<name>Filter reflections</name> is enabled by default and causes the reflections inside the cabinet to be "
    "processed by the rotation filters. This is pretty natural, however you may want to disable it for creative "
    "reasons.<p>This parameter is relevant only for the <value>mathematical algorithm</value>.";
const char kLogAccelerationHelp[] =
    "<name>Logarithmic acceleration</name> controls the way in which the rotation speeds up and slows down. By "
    "default this is disabled making the speakers increase their speed linearly, which is natural for physical "
    "objects exposed to some kind of constant force. Logarithmic scale, which is widely used in audio "
    "applications, despite being not natural sounds very good as well. In this case, speeding up from 1Hz to 2Hz "
    "takes the same time as for speeding up from 4Hz to 8Hz, or 8Hz to 16Hz for example. This means that the "
    "faster an object is, the faster it can accelerate. This is not truth in physical world, but it may be "
    "advantageous.";
// The 80000Hz limit is stated to the user here, so the wording has to follow if the rate at which
// the processing starts to downsample changes.
const char kEconomyHelp[] =
    "<name>Economy mode</name> saves CPU power when processing in sample rate 80000Hz and higher by temporary "
    "downsampling. This is done for the main modulation processing only as processing in higher sampling rates "
    "doesn't provide any significant improvement in audio quality and the CPU requirements can get extremely high.";
const char kGeometryHelp[] =
    "<name>Geometry panel</name> contains geometrical properties of the virtual cabinet and the virtual recording "
    "microphones.";
const char kRadiusHelp[] =
    "<name>Radius</name> defines the radius of the speaker cones. Lower value makes the speakers smaller and higher "
    "values make them larger. You can control this value directly from the speaker graph by dragging the speaker "
    "axis.";
const char kRadiusIncHelp[] =
    "<name>Radius increase</name> is a simple method to make each of the speaker cones have a different size. If "
    "the value is positive, higher speakers will be bigger and vice versa. For more natural results, the value "
    "should be lower or equal to zero, because higher frequency speakers are usually smaller in size and can rotate "
    "more quickly, which might otherwise have led to extensive Doppler shift (if the cone would be large and fast "
    "at the same time). This configuration may however be very well used creatively.";
const char kCabinetDepthHelp[] =
    "<name>Cabinet depth</name> controls the inner size of the virtual cabinet. This affects mainly the "
    "intra-cabinet reflections. You can control this value directly from the speaker graph by dragging the top "
    "line.";
const char kDistanceHelp[] =
    "<name>Distance</name> controls the distance of the microphones from the center of the virtual cabinet.";
const char kWidthHelp[] = "<name>Width</name> defines the distance of the microphones from each other.";

// Speaker pages.
const char kBandPanelHelp[] =
    "<name>Band panel</name> controls the specifics of the single speaker. This includes its speed and "
    "acceleration, radius, amount of Doppler shift and much more. You can use this to make each speaker different.";
// The item behind this text stores log2 of the multiplier, not the multiplier: its range of -2 to
// 2 stands for a quarter to four times the global rate, and 0 means the same rate.
const char kBandSlowHelp[] =
    "<name>Slow rate</name> defines the speaker speed in slow mode. The value is specified as multiplier to the "
    "global <reference>Slow rate</reference> parameter.";
const char kBandFastHelp[] =
    "<name>Fast rate</name> defines the speaker speed in fast mode. The value is specified as a multiplier to the "
    "global <reference>Fast rate</reference> parameter.";
const char kBandAccelerationHelp[] =
    "<name>Acceleration time</name> controls how quickly can the speaker speed up and slow down. The value is "
    "specified as a multiplier to the global <reference>Acceleration time</reference> parameter.";
const char kBandAlgorithmHelp[] =
    "<name>Algorithm</name> controls the ratio between the 2 algorithms that the plugin provides. The value is "
    "specified as the difference from the global <reference>Algorithm</reference> parameter.";
// Unlike the rate texts above, this one describes an offset that is added: with the global Time at
// 0.5, a speaker value of 0.2 asks for 0.7.
const char kBandTimeHelp[] =
    "<name>Time</name> controls the amount of time shift for this speaker. The value is specified as the difference "
    "from the global <reference>Time</reference> parameter. This parameter is relevant only for the "
    "<value>mathematical algorithm</value>.";
const char kBandTremoloHelp[] =
    "<name>Tremolo</name> controls the amount of audio level changes for this speaker. The value is specified as the "
    "difference from the global <reference>Tremolo</reference> parameter. This parameter is relevant only for the "
    "<value>mathematical algorithm</value>.";
const char kBandFilterHelp[] =
    "<name>Filter</name> controls the amount of additional filtering for this speaker. The value is specified as "
    "the difference from the global <reference>Filter</reference> parameter. This parameter is relevant only for "
    "the <value>mathematical algorithm</value>.";
const char kBandRadiusHelp[] =
    "<name>Radius</name> controls the radius of this speaker. The value is specified as the difference from the "
    "global <reference>Radius</reference> parameter. For easier handling you may use the global "
    "<reference>Radius increase</reference> parameter.";
const char kBandReflectionsHelp[] =
    "<name>Reflections</name> controls the character of reflections, thus how well the sound reflects from "
    "different parts of the cabinet. It simply affects the sound character. This parameter is relevant only for "
    "the <value>mathematical algorithm</value>.";
const char kBandAbsorptionHelp[] =
    "<name>Absorption</name> controls the amount of the absorption of the cabinet material. The value is specified "
    "as the difference from the global <reference>Absorption</reference> parameter.";
const char kBandDynamicsHelp[] =
    "<name>Dynamics</name> controls the amount of dynamic behaviour. The value is specified as the difference from "
    "the global <reference>Dynamics</reference> parameter. This parameter is relevant only for the "
    "<value>simulator algorithm</value>.";
const char kBandDampeningHelp[] =
    "<name>Dampening</name> simulates filling the cabinet with an absorption material hence shortening the response "
    "The value is specified as the difference from the global <reference>Dampening</reference> parameter. This "
    "parameter is relevant only for the <value>simulator algorithm</value>.";
const char kBandReverseHelp[] =
    "<name>Reverse direction</name> button makes the speaker rotate clockwise instead of anti-clockwise.";

// The position in this table is the value the selector holds, so reordering entries changes what
// an existing index means. The length is passed by hand as 8 in RegisterCrossoverPage, where the
// starting index 3 picks "24dB/oct".
const char* const kCrossoverTypes[8] = {"6dB/oct A", "6dB/oct B", "12dB/oct",  "24dB/oct",
                                        "48dB/oct",  "72dB/oct",  "96dB/oct", "120dB/oct"};
// Index 0, "Vintage 1", is the starting choice. A new entry also needs the count of 3 in the
// Selector call raised, or it will not be offered.
const char* const kAmpTypes[3] = {"Vintage 1", "Vintage 2", "Modern"};
// The selector starts at index 1, "Enhanced", which the help text describes as the compromise
// between the other two.
const char* const kTimeModes[3] = {"Basic", "Enhanced", "Extreme"};
// The selector starts at index 2, "Filtered", so the protection is on unless the user turns it off
// with index 0.
const char* const kZipperModes[3] = {"Disabled", "Interpolated", "Filtered"};

// The speakers' default factors (log2): slow, fast, acceleration.
struct SpeakerDefaults {
  // Each array is indexed by the zero-based speaker number. RegisterSpeakerPages reads them up to
  // kMaxBands, so raising that constant calls for longer arrays and new numbers here. Every factor
  // must also lie within the -2 to 2 range that the speaker items are given.
  double slow[6], fast[6], acceleration[6];
};
const SpeakerDefaults& Defaults() {
  // Speaker 2 is 0.0 in all three rows, a factor of 1, so it runs exactly at the global settings.
  // Speaker 1 has a slow factor of 2^-0.2688, about 0.83, and an acceleration factor of 2^1 = 2,
  // so it turns more slowly and takes twice as long to change speed. From speaker 3 up the rates
  // rise and the times shrink, ending at 1.5 times the slow rate and 0.6 of the time for speaker
  // 6.
  static const SpeakerDefaults defaults = {
      {-0.2688167584278, 0.0, 0.2630344058337938, 0.4329594072761063, 0.5360529002402097, 0.5849625007211562},
      {-0.2009126939259964, 0.0, 0.20163386116965043, 0.32192809488736235, 0.411426245726465, 0.4854268271702417},
      {1.0, 0.0, -0.3219280948873623, -0.5145731728297583, -0.6214883767462701, -0.7369655941662062}};
  return defaults;
}

// The marks the list gives an item after registration: first-flag bits cleared and set,
// the second flag byte's bits set.
void Mark(ZParameterBase& p, std::initializer_list<int> clear, std::initializer_list<int> set, uint8_t second = 0) {
  // Lists hold bit numbers, not masks: {6, 7} clears 0x40 and 0x80. Clearing comes before setting,
  // so a bit named in both lists ends up set.
  for (int bit : clear) p.SetFlag(1u << bit, false);
  for (int bit : set) p.SetFlag(1u << bit, true);
  // The second byte is only added to, never cleared, so leaving out the last argument keeps what
  // is there. That lets an item be marked twice without losing the first call's bits. The cast
  // narrows the int that the bitwise OR yields.
  p.SetSecondFlags(uint8_t(p.GetSecondFlags() | second));
}
// Goes in as Mark's last argument. The rate items, the Advanced and Geometry items and the speaker
// pages carry it, for example, while the main, simulator, cabinet and amp items do not.
constexpr uint8_t kAdvanced = 0x08;  // B+3

// M+0: bit 0 of the modulation option byte.
void MarkModulation(ZValueParameter& p) { p.SetKindOptions(uint8_t(p.GetKindOptions() | 0x1)); }

// Registers a numeric item in two steps: range and starting value go onto the value first, then
// Init ties the item to its owner under a name, an id and a help text. It is a template so that
// parameter classes sharing this form of Init can use it; widening and the band limits have Init
// calls of their own and do the two steps by hand.
template <class P>
void Number(ZRotaryPlugin* owner, P& p, double min, double max, double initial, const char* name, const char* id,
            const char* help) {
  S::PrepareValue(p.Value(), min, max, initial);
  p.Init(owner, ZString(name), ZString(id), ZString(help));
}

// Registers a choice from a fixed table. Here the starting index is handed to Init, after the
// options are in place. The count must be the table's real length and the index must lie below it;
// neither is checked here.
void Selector(ZRotaryPlugin* owner, ZParameterSelector& p, const char* const* options, int32_t count, int32_t index,
              const char* name, const char* id, const char* help) {
  p.Value().SetOptions(options, count);
  p.Init(owner, ZString(name), ZString(id), ZString(help), index);
}

// Joins a label and a number without adding a space, so the caller decides: "Band limit " with 1
// gives the shown name "Band limit 1", and "BandLimit" with 1 gives the id "BandLimit1".
ZString Numbered(const char* text, const ZString& n) {
  ZString s(text);
  s.Append(n);
  return s;
}

} // namespace

// Builds the rotary's parameters in a fixed order: base class first, then the equaliser, the
// speakers and the angle library, and last the items. RegisterGlobalParameters draws in the
// crossover and speaker pages itself, so this is the one entry point for the whole set.
void ZRotaryPlugin::SetupParameters() {
  // A catalogue module makes no multiparameter lists, modulators, controllers or
  // arpeggiator of its own: the counts of the constructor serve a top-level plug-in.
  if (GetPluginFlags() & kHostedModuleFlag) {
    // Both counts are lowered before the base class set-up runs, not after it, so that set-up
    // already works with zero. Any other count to be overridden for a hosted module belongs in
    // this block for the same reason.
    SetMultiparameterCount(0);
    SetModulatorCount(0);
  }
  // Everything below adds to what the base class has set up, so this call stays ahead of the first
  // Append and the first Init.
  ZAudioPlugin::SetupParameters();
  // 2. The equaliser, attached with five bands (its engine, the second saturator), their
  // "EQ n" rows in the module's table. No default band sounds: the middle one is on at
  // 0 dB, which designs no stage.
  equalizer.owner = this;
  // The band count of five is given here and again to Setup on the next line; change the two
  // together. The owner is assigned just before, so it is in place when the equaliser starts its
  // own set-up.
  equalizer.Initialize(this, 5, 0);
  equalizer.Setup(5, false);
  // The band rows reach the parameter table as a provider of their own, not through Init calls in
  // this class. That is why RegisterGlobalParameters creates only the equaliser's mix, shift and
  // pass filter items.
  ParameterProviders(0).Append(&equalizer.BandParameters);
  equalizer.baseWetAmount = 1.0;
  // 3. The editor starts collapsed as the plug-in's start-up option says.
  editorCollapsed = editorCollapsedDefault;
  // 4. Six speakers, whatever "Bands" says.
  while (speakers_.Count() < kMaxBands) speakers_.Add(new ZRotarySpeakerBand());
  // 5. The angle library: a damaged block throws here, before any item is registered.
  if (const void* block = gLibraryBlock.load(std::memory_order_acquire))
    angleLibrary.Open(block, gLibrarySize.load(std::memory_order_acquire));
  else
    angleLibrary.Open();
  // Runs last because it uses the equaliser prepared above and its prefix. If Open throws, control
  // leaves before this call, so none of the items below is initialised.
  RegisterGlobalParameters();
}

// The order of the Init calls is part of the result: a panel is initialised first and its items
// follow, because a group ends where the next top-level panel begins. Moving an item past another
// panel's Init moves it into that panel's group. Marks, colours and styles come after the Init of
// the item they change.
void ZRotaryPlugin::RegisterGlobalParameters() {
  // Main.
  mainPanel.Init(this, ZString("Main"), ZString(), ZString(kMainHelp), false);
  // The options are read back and two bits added, which keeps the ones Init has set. Assigning
  // 0x09 outright would drop them.
  mainPanel.SetPanelOptions(uint8_t(mainPanel.GetPanelOptions() | 0x09));
  Number(this, gain, -24.0, 24.0, 0.0, "Gain", "", kGainHelp);
  gain.SetShortName(ZString("Output"));
  Mark(gain, {6, 7}, {}, 0x20);
  // Done by hand because this item needs InitWideValue, which Number does not call. Its help text
  // is the shared one, so it is not among the strings at the top.
  S::PrepareValue(widening.Value(), -1.0, 4.0, 0.0);
  widening.InitWideValue(this, ZString("Widening"), ZString(), S::SharedText("P_Widening"));
  // The origin matches the place of the starting value 0 within the range: (0 - -1) / (4 - -1) =
  // 0.2. If either limit changes, this fraction has to be worked out again.
  widening.Value().SetOrigin(0.2);
  widening.SetColour(0xFF007F7D);
  Mark(widening, {6}, {});
  Number(this, dryWet, 0.0, 1.0, 1.0, "Dry/Wet", "DryWet", kDryWetHelp);
  Mark(dryWet, {6, 7}, {});
  Number(this, algorithm, 0.0, 1.0, 1.0, "Algorithm", "", kAlgorithmHelp);
  Mark(algorithm, {6}, {0});

  // Speed.
  speedTab.Init(this, ZString("Speed"), ZString("AdvancedTab"), ZString(), 4);
  Mark(speedTab, {}, {}, kAdvanced);
  ratePanel.Init(this, ZString("Speed"), ZString("Rate"), ZString(kSpeedPanelHelp), false);
  Mark(ratePanel, {}, {}, kAdvanced);
  new ZPresetManagerPluginGroup(&ratePanel, ZString("ZRotarySpeed"), nullptr);  // the panel owns it
  // The limits are read from the value and handed straight back, so the rate keeps the range its
  // own type defines and only the starting value is chosen here. The fast rate below does the
  // same.
  Number(this, rateSlow, rateSlow.Value().GetMin(), rateSlow.Value().GetMax(), -0.5145731728297583, "Slow rate",
         "RateSlow", kSlowRateHelp);
  Mark(rateSlow, {6, 7}, {0}, kAdvanced);
  // The three sync selectors share one option table, so an index means the same choice in each of
  // them. The options are set before InitTempoSync, in the same order as in Selector.
  syncSlow.Value().SetOptions(kSyncOptions, kSyncOptionCount);
  S::InitTempoSync(syncSlow, this, ZString("Sync slow"), ZString("SyncSlow"), ZString());
  Number(this, rateFast, rateFast.Value().GetMin(), rateFast.Value().GetMax(), 2.584962500721156, "Fast rate",
         "RateFast", kFastRateHelp);
  Mark(rateFast, {6, 7}, {0}, kAdvanced);
  syncFast.Value().SetOptions(kSyncOptions, kSyncOptionCount);
  S::InitTempoSync(syncFast, this, ZString("Sync fast"), ZString("SyncFast"), ZString());
  Number(this, acceleration, 0.1, 30.0, 2.5, "Acceleration time", "Acceleration", kAccelerationHelp);
  Mark(acceleration, {6, 7}, {}, kAdvanced);
  syncAcceleration.Value().SetOptions(kSyncOptions, kSyncOptionCount);
  S::InitTempoSync(syncAcceleration, this, ZString("Sync accel"), ZString("SyncAcceleration"), ZString());
  // All three selectors have been initialised by this point. Marking them in one loop keeps their
  // flags alike; a fourth sync item would have to be added to this list.
  for (ZParameterSelector* sync : {&syncSlow, &syncFast, &syncAcceleration}) Mark(*sync, {7}, {}, kAdvanced);
  // Starting a panel here ends the Speed group, so the slow/fast switch below is stored apart from
  // the rates and is not part of the speed presets.
  fastPanel.InitWithoutId(this, ZString("Fast"), 0, 0);
  fastPanel.SetDisplayStyle(int16_t(fastPanel.GetDisplayStyle() | 0x8));
  // Starts off, which is slow mode. MIDI can turn it on from inside a processing block; the host
  // and the undo history then hear of it at the next GUI tick and not from the block.
  fast.Init(this, ZString("Slow/fast switch"), ZString("Fast"), ZString(kFastHelp), false, 2, false);
  Mark(fast, {6}, {});

  // Simulator.
  simulatorPanel.Init(this, ZString("Simulator"), ZString(), ZString(kSimulatorHelp), false);
  // The value 1.0 is the 100% of the help text, so the upper half of the range goes beyond what
  // the text calls a close match to the real cabinet.
  Number(this, dynamics, 0.0, 2.0, 1.0, "Dynamics", "", kDynamicsHelp);
  Mark(dynamics, {6}, {0});
  Number(this, dampening, 0.0, 1.0, 0.0, "Dampening", "", kDampeningHelp);
  Mark(dampening, {6}, {1});

  // MIDI slow/fast mapping: not in the drum product.
  if (!IsZDrummer()) {
    // In the drum product none of these Init calls is made, so the four members are not registered
    // and the starting states given below (wheel and pedal on, toggle off) are not applied by
    // them.
    midiPanel.Init(this, ZString("MIDI slow/fast mapping"), ZString("MIDIMapping"), ZString(kMIDIHelp), false);
    Mark(midiPanel, {}, {}, kAdvanced);
    modulationWheel.Init(this, ZString("Modulation wheel"), ZString("MIDIModulationWheel"), ZString(kWheelHelp), true,
                         0, false);
    // The id is written out separately from the shown name and follows no common pattern across
    // these three items. Changing a label therefore does not touch the id, and the id should not
    // be tidied along with it.
    sustainPedal.Init(this, ZString("Sustain pedal"), ZString("PMIDISustainPedal"), ZString(kSustainHelp), true, 0,
                      false);
    sustainToggle.Init(this, ZString("Sustain pedal toggle"), ZString("PMIDISustainPedalToggle"),
                       ZString(kToggleHelp), false, 0, false);
    for (ZParameterSwitch* s : {&modulationWheel, &sustainPedal, &sustainToggle}) Mark(*s, {6}, {}, kAdvanced);
  }

  // Cabinet.
  cabinetPanel.InitWithSwitch(this, ZString("Cabinet"), ZString("CabinetEnabled"), ZString(kCabinetHelp), false, false);
  cabinetPanel.SetColour(0xFF007F1B);
  new ZPresetManagerPluginGroup(&cabinetPanel, ZString("ZRotaryCabinet"), nullptr);  // the panel owns it
  material.Value().SetOptions(kMaterialLabels, kMaterialCount);
  material.Init(this, ZString("CabinetMaterial"), ZString("Material"), ZString(kMaterialHelp), 0);
  // The selector is given the address of a member of this same plug-in, so the contents live as
  // long as the selector that points to them.
  material.contents = &materialContents;
  material.Value().Set(0);
  Number(this, cabinetAir, 0.0, 1.0, 0.5, "Air", "CabinetAir", kAirHelp);
  Mark(cabinetAir, {}, {1});
  Number(this, cabinetAbsorption, 0.0, 1.0, 0.0, "Absorption", "CabinetAbsorption", kAbsorptionHelp);
  Mark(cabinetAbsorption, {}, {1});
  Number(this, cabinetAmbience, 0.0, 1.0, 1.0, "Ambience", "CabinetAmbience", kAmbienceHelp);
  Mark(cabinetAmbience, {}, {1});
  // An integer item, so PrepareValue's work is spelled out: range, default and current value are
  // set one by one before Init. The range 0 to 32767 gives 32768 different seeds.
  cabinetMorph.Value().SetRange(0, 32767);
  cabinetMorph.Value().SetDefault(0);
  cabinetMorph.Value().Set(0);
  cabinetMorph.Init(this, ZString("Morph seed"), ZString("CabinetMorph"), ZString(kMorphHelp));
  // Clears the three lowest option bits (0x07 = 1 + 2 + 4) and leaves the upper five as Init set
  // them.
  cabinetMorph.SetIntOptions(uint8_t(cabinetMorph.GetIntOptions() & ~0x07));
  Mark(cabinetMorph, {}, {1});

  // The call stands between the cabinet and the amp items because registration order decides the
  // grouping: crossoverPanel's Init ends the Cabinet group, and ampPanel's Init below ends the
  // Crossover group.
  RegisterCrossoverPage();

  // Amp.
  ampPanel.InitWithSwitch(this, ZString("Amp"), ZString("AmpEnabled"), ZString(kAmpHelp), true, false);
  ampPanel.SetColour(0xFF7F0000);
  new ZPresetManagerPluginGroup(&ampPanel, ZString("ZRotaryAmp"), nullptr);  // the panel owns it
  Selector(this, ampType, kAmpTypes, 3, 0, "Type", "AmpType", kAmpTypeHelp);
  Mark(ampType, {6}, {});
  Number(this, ampDrive, 0.0, 1.0, 0.2, "Drive", "AmpDrive", kDriveHelp);
  Mark(ampDrive, {6}, {});
  Number(this, ampCharacter, 0.0, 1.0, 0.5, "Character", "AmpCharacter", kCharacterHelp);
  Mark(ampCharacter, {6}, {});
  oversampling.Init(this, ZString("Oversampling"), ZString(), ZString(kOversamplingHelp), false, 0, false);
  Mark(oversampling, {6}, {});

  // The equaliser's panel and items.
  eqPanel.Init(this, ZString("Eq"), ZString(), ZString(), false);
  eqPanel.SetDisplayStyle(int16_t(eqPanel.GetDisplayStyle() | 0x1));
  // The equaliser creates these items itself. The calls follow eqPanel's Init so that the items
  // fall into the Eq group, and they precede the two style changes below, which alter the items
  // made by the first two.
  equalizer.SetupDryWet();
  equalizer.SetupShift();
  equalizer.CreateHighPassParameters(this, equalizer.prefix);
  equalizer.CreateLowPassParameters(this, equalizer.prefix);
  equalizer.dryWet.SetDisplayStyle(int16_t(equalizer.dryWet.GetDisplayStyle() | 0x1));
  equalizer.shift.SetDisplayStyle(int16_t(equalizer.shift.GetDisplayStyle() | 0x1));

  // Advanced.
  advancedTab.InitWithoutId(this, ZString("Advanced"));
  Mark(advancedTab, {}, {}, kAdvanced);
  advancedPanel.Init(this, ZString("Advanced"), ZString(), ZString(kAdvancedHelp), false);
  Mark(advancedPanel, {}, {}, kAdvanced);
  Number(this, time, 0.0, 1.0, 0.5, "Time", "", kTimeHelp);
  Number(this, tremolo, 0.0, 1.0, 0.6, "Tremolo", "", kTremoloHelp);
  Number(this, filter, 0.0, 1.0, 1.0, "Filter", "", kFilterHelp);
  // The list type is written out so that members of different parameter classes can be gathered as
  // pointers to their common base.
  for (ZValueParameter* p : std::initializer_list<ZValueParameter*>{&time, &tremolo, &filter}) {
    Mark(*p, {}, {}, kAdvanced);
    MarkModulation(*p);
  }
  // Kept out of the loop above because it also has bit 6 cleared, which the other three keep as it
  // was.
  Number(this, zipperDepth, 0.0, 1.0, 0.0, "Anti-zipper depth", "ZipperProtectionDepth", kZipperDepthHelp);
  Mark(zipperDepth, {6}, {}, kAdvanced);
  MarkModulation(zipperDepth);
  Selector(this, timeMode, kTimeModes, 3, 1, "Time mode", "TimeMode", kTimeModeHelp);
  Mark(timeMode, {6}, {}, kAdvanced);
  Selector(this, zipperMode, kZipperModes, 3, 2, "Anti-zipper mode", "ZipperProtectionMode", kZipperModeHelp);
  Mark(zipperMode, {6}, {}, kAdvanced);
  filterReflections.Init(this, ZString("Filter reflections"), ZString("FilterReflections"),
                         ZString(kFilterReflectionsHelp), true, 0, false);
  Mark(filterReflections, {6}, {}, kAdvanced);
  logAcceleration.Init(this, ZString("Logarithmic acceleration"), ZString("LogAcceleration"),
                       ZString(kLogAccelerationHelp), false, 0, false);
  Mark(logAcceleration, {6}, {}, kAdvanced);
  economy.Init(this, ZString("Economy mode"), ZString("Economy"), ZString(kEconomyHelp), true, 0, false);
  Mark(economy, {6, 3}, {}, kAdvanced);
  // The immediate event calls the handler on whichever thread makes the change, and that can be
  // the one running a block. OnEconomyChanged therefore tests the thread before it does any
  // set-up.
  economy.ImmediateChangeEvent().Subscribe(this, &ZRotaryPlugin::OnEconomyChanged);

  // Geometry.
  geometryPanel.Init(this, ZString("Geometry"), ZString(), ZString(kGeometryHelp), false);
  Mark(geometryPanel, {}, {}, kAdvanced);
  new ZPresetManagerPluginGroup(&geometryPanel, ZString("ZRotaryGeometry"), nullptr);  // the panel owns it
  Number(this, radius, 0.0, 1.0, 0.6, "Radius", "", kRadiusHelp);
  Number(this, radiusIncrease, -0.25, 0.25, 0.0, "Radius increase", "RadiusInc", kRadiusIncHelp);
  Number(this, cabinetDepth, 0.0, 2.0, 1.0, "Cabinet depth", "CabinetDepth", kCabinetDepthHelp);
  Number(this, distance, 0.0, 4.0, 0.0, "Distance", "", kDistanceHelp);
  Number(this, width, 0.0, 1.0, 0.8, "Width", "", kWidthHelp);
  for (ZValueParameter* p :
       std::initializer_list<ZValueParameter*>{&radius, &radiusIncrease, &cabinetDepth, &distance, &width}) {
    Mark(*p, {}, {}, kAdvanced);
    MarkModulation(*p);
  }
  // A second Mark for width alone, on top of the one in the loop. The second flag byte is only
  // added to, so the kAdvanced bit set there stays.
  Mark(width, {6}, {0});

  // The speaker pages come after all global items. The first speaker's panel closes the Geometry
  // group, and the loops below can rely on each panel having been through its Init.
  RegisterSpeakerPages();
  // Every panel heads a group of its own (group stores and presets end at the next one).
  for (ZParameterPanel* panel :
       {&mainPanel, &ratePanel, &fastPanel, &simulatorPanel, &midiPanel, &cabinetPanel, &crossoverPanel, &ampPanel,
        &eqPanel, &advancedPanel, &geometryPanel})
    panel->SetTopLevel(true);
  // Covers all the speaker panels, not just those in use by the current band count, so that each
  // speaker's settings stay a group of their own when the count is raised later.
  for (ZRotaryBandParameters& b : bands) b.panel.SetTopLevel(true);
}

// Registers the crossover items, connects their change events and then brings up the graph. Focus
// and Band width lead to OnPlacementChanged, while the single limits and gains lead to
// OnGraphValueChanged. The graph part comes last because the first placement needs the limit items
// and the starting focus, width and band count in place.
void ZRotaryPlugin::RegisterCrossoverPage() {
  crossoverTab.InitWithoutId(this, ZString("Crossover"));
  Mark(crossoverTab, {}, {}, kAdvanced);
  crossoverPanel.Init(this, ZString("Crossover"), ZString(), ZString(kCrossoverHelp), false);
  crossoverPanel.SetPanelOptions(uint8_t(crossoverPanel.GetPanelOptions() | 0x2));
  // The lower limit of 1 means there is always at least one speaker. The count only says how many
  // are used: the speaker objects and their pages exist up to kMaxBands whatever is chosen here.
  bandCount.Value().SetRange(1, kMaxBands);
  bandCount.Value().SetDefault(2);
  bandCount.Value().Set(2);
  bandCount.Init(this, ZString("Bands"), ZString(), ZString(kBandsHelp));
  // Replaces the low four option bits with 4 and keeps the high four: 0x37 would become 0x34. A
  // plain OR, as used for the panel options, would leave old low bits standing.
  bandCount.SetIntOptions(uint8_t((bandCount.GetIntOptions() & 0xF0) | 0x4));
  Mark(bandCount, {3}, {}, kAdvanced);
  // Uses the deferred event, in contrast to the economy switch. Moving it to the immediate one
  // would run OnBandsChanged wherever the change is made, and so possibly inside a block.
  bandCount.DeferredChangeEvent().Subscribe(this, &ZRotaryPlugin::OnBandsChanged);
  Selector(this, crossoverType, kCrossoverTypes, 8, 3, "Type", "CrossoverType", kTypeHelp);
  Mark(crossoverType, {}, {}, kAdvanced);
  Number(this, crossoverFocus, 0.0, 1.0, 0.5, "Focus", "CrossoverFocus", kFocusHelp);
  Number(this, crossoverWidth, 0.0, 1.0, 0.5, "Band width", "CrossoverWidth", kBandWidthHelp);
  for (ZValueParameter* p : std::initializer_list<ZValueParameter*>{&crossoverFocus, &crossoverWidth}) {
    Mark(*p, {}, {0}, kAdvanced);
    MarkModulation(*p);
    // Both items share one handler because the limits are placed from the two together. They act
    // by moving the band limit items, which is why the help text warns about automating them
    // alongside those.
    p->ImmediateChangeEvent().Subscribe(this, &ZRotaryPlugin::OnPlacementChanged);
  }
  // The index counts from 0 but names and ids count from 1, so limits[0] is "Band limit 1" with
  // the id "BandLimit1". Adding limits at the end leaves the existing ids alone.
  for (int32_t k = 0; k < ZRotaryBandLimits::kCount; ++k) {
    ZParameterLogFrequency& limit = bandLimits.limits[k];
    // Every limit starts at the same 3.0, which is only a valid value to register with.
    // PlaceBandLimits at the end of this method spreads them out.
    S::PrepareValue(limit.Value(), ZRotaryBandLimits::kMin, ZRotaryBandLimits::kMax, 3.0);
    limit.InitExtendedValue(this, Numbered("Band limit ", ZString::Int(k + 1)),
                            Numbered("BandLimit", ZString::Int(k + 1)), ZString());
    Mark(limit, {7}, {0});
    limit.SetDisplayStyle(int16_t(limit.GetDisplayStyle() | 0x1));
    limit.DeferredChangeEvent().Subscribe(this, &ZRotaryPlugin::OnGraphValueChanged);
  }
  for (int32_t k = 0; k < ZRotaryBandGains::kCount; ++k) {
    ZParameterGain& g = bandGains.gains[k];
    S::PrepareValue(g.Value(), -24.0, 24.0, 0.0);
    g.Init(this, Numbered("Band gain ", ZString::Int(k + 1)), Numbered("BandGain", ZString::Int(k + 1)), ZString());
    Mark(g, {6, 7}, {0});
    g.SetDisplayStyle(int16_t(g.GetDisplayStyle() | 0x1));
    // Limits and gains share this handler, so it is called for a change to any single point of the
    // graph and not told apart by subscription.
    g.DeferredChangeEvent().Subscribe(this, &ZRotaryPlugin::OnGraphValueChanged);
  }
  // The crossover graph: its settings, lists and handlers, and the first placement.
  graphModel.setting = 0.5;
  // Clears the lowest option bit only and leaves the graph's other options as they were.
  graphModel.options = uint8_t(graphModel.options & ~0x1);
  InitProcessing();
  // These five events carry changes from the graph to the plug-in. The other direction, a limit or
  // gain item changed elsewhere, arrives through the deferred subscriptions above, so a new kind
  // of graph point needs both.
  graphModel.LimitMoved.Subscribe(this, &ZRotaryPlugin::OnLimitMoved);
  graphModel.GainMoved.Subscribe(this, &ZRotaryPlugin::OnGainMoved);
  graphModel.ResetGain.Subscribe(this, &ZRotaryPlugin::OnResetGain);
  graphModel.Changed.Subscribe(this, &ZRotaryPlugin::OnGraphChanged);
  graphModel.ResetGainAt.Subscribe(this, &ZRotaryPlugin::OnResetGainAt);
  // Last step, since the items, the graph and its handlers are all ready by now. Calling it
  // earlier would let the PrepareValue calls above put the limits back to 3.0.
  PlaceBandLimits();
}

// Makes one full page per speaker for all kMaxBands speakers, whatever "Bands" says, so changing
// that count adds or removes no items and the numbered ids keep their meaning. Each pass resets
// the speaker's speed shape and position, then registers its tab, panel, numeric items and
// direction switch in that order.
void ZRotaryPlugin::RegisterSpeakerPages() {
  const SpeakerDefaults& defaults = Defaults();
  for (int32_t i = 0; i < kMaxBands; ++i) {
    ZRotaryBandParameters& b = bands[i];
    const ZString n = ZString::Int(i + 1);
    speedShapes.Shapes[i].SetLine(0.0, 1.0);
    speedPositions[i] = 0.0;
    b.tab.InitWithoutId(this, Numbered("Band ", n));
    Mark(b.tab, {}, {}, kAdvanced);
    // The last argument alternates with the speaker: false for speakers 1, 3 and 5, true for 2, 4
    // and 6.
    b.panel.Init(this, Numbered("Band ", n), Numbered("Band", n), ZString(kBandPanelHelp), (i & 1) != 0);
    Mark(b.panel, {}, {}, kAdvanced);
    if (i == 0) b.panel.SetDisplayStyle(int16_t(b.panel.GetDisplayStyle() | 0x40));
    // All speakers pass the same group name here, while the item ids below carry the speaker
    // number, so the name alone does not tell one speaker's group from another's.
    new ZPresetManagerPluginGroup(&b.panel, ZString("ZRotaryBand"), nullptr);  // the panel owns it
    struct Item {
      ZValueParameter* p;
      double min, max, initial;
      const char* name;
      const char* id;
      const char* help;
      // An initializer_list does not own its elements. The arrays behind these two live as long as
      // the items table because the braces there initialise the members directly. Copying an Item
      // out of this loop pass, or giving the struct a constructor that takes the lists, would
      // leave them dangling.
      std::initializer_list<int> clear, set;
    };
    // The first three rows are log2 factors, so 1.0 doubles and -1.0 halves the global value. The
    // others, except Reflections, are offsets with a range as wide as the global item's, which
    // lets a speaker reach either end from any global setting: dynamics at a global 2.0 still gets
    // to 0 with -2. Reflections has no global partner and holds its own value from 0 to 1.
    const Item items[] = {
        {&b.rateSlow, -2, 2, defaults.slow[i], "Slow rate", "RateSlow", kBandSlowHelp, {6}, {0}},
        {&b.rateFast, -2, 2, defaults.fast[i], "Fast rate", "RateFast", kBandFastHelp, {6}, {0}},
        {&b.acceleration, -2, 2, defaults.acceleration[i], "Acceleration time", "Acceleration", kBandAccelerationHelp,
         {6}, {}},
        {&b.algorithm, -1, 1, 0, "Algorithm", "Algorithm", kBandAlgorithmHelp, {}, {0}},
        {&b.time, -1, 1, 0, "Time", "Time", kBandTimeHelp, {6}, {0}},
        {&b.tremolo, -1, 1, 0, "Tremolo", "Tremolo", kBandTremoloHelp, {6}, {0}},
        {&b.filter, -1, 1, 0, "Filter", "Filter", kBandFilterHelp, {6}, {0}},
        {&b.radius, -1, 1, 0, "Radius", "Radius", kBandRadiusHelp, {6}, {0}},
        {&b.reflections, 0, 1, 0.5, "Reflections", "Reflections", kBandReflectionsHelp, {6}, {0}},
        {&b.absorption, -1, 1, 0, "Absorption", "Absorption", kBandAbsorptionHelp, {}, {1}},
        {&b.dynamics, -2, 2, 0, "Dynamics", "Dynamics", kBandDynamicsHelp, {6}, {1}},
        {&b.dampening, -1, 1, 0, "Dampening", "Dampening", kBandDampeningHelp, {6}, {1}},
    };
    for (const Item& item : items) {
      // The cast is not checked at run time, so a row may only name an item whose value really is
      // a ZValue. That is also why switches and selectors cannot join the table.
      ZValue& value = static_cast<ZValue&>(*item.p->GetValue());
      S::PrepareValue(value, item.min, item.max, item.initial);
      // Only the id gets the speaker number: all speakers show "Slow rate", but the ids run from
      // "RateSlow1" upwards and so also stay apart from the global "RateSlow".
      item.p->Init(this, ZString(item.name), Numbered(item.id, n), ZString(item.help));
      Mark(*item.p, item.clear, item.set, kAdvanced);
      // The test compares addresses, so it picks out this speaker's acceleration item, the one row
      // that does not get the modulation bit.
      if (item.p != &b.acceleration) MarkModulation(*item.p);
    }
    // Registered outside the table because it is a switch and has no numeric range. It starts off,
    // which the help text describes as anti-clockwise rotation.
    b.reverse.Init(this, ZString("Reverse direction"), Numbered("Reverse", n), ZString(kBandReverseHelp), false, 0,
                   false);
    Mark(b.reverse, {6}, {}, kAdvanced);
  }
}

// Chooses the angle data for later set-ups, for the whole process and not for one plug-in.
// SetupParameters reads it once, so instances already set up keep what they opened. Passing null
// returns to the embedded library. Only the pointer is stored here, so the caller has to keep the
// block alive while a set-up may still read it.
void ZRotaryPlugin::SetAngleLibraryBlock(const void* data, int32_t size) {
  // The size is stored before the pointer. A set-up that sees the new pointer through its acquire
  // load is then sure to see this store as well; in the opposite order it could open the new block
  // with the previous size.
  gLibrarySize.store(size, std::memory_order_release);
  gLibraryBlock.store(data, std::memory_order_release);
}

// Runs the complete Setup on the calling thread before it returns, so it must not be called from a
// processing block.
void ZRotaryPlugin::RestartProcessing() { Setup(); }

// Applies a switch of the economy mode, which needs a new set-up to take effect. Off the block
// thread the set-up is finished when the change event returns; from a block it is only requested
// and follows later, so the blocks in between still run with the old set-up.
void ZRotaryPlugin::OnEconomyChanged(const ZParameterEvent&) {
  // A change from a block (automation) cannot set up there: the GUI queue runs it.
  if (OnBlockThread()) {
    // Only posts the request and returns, which keeps the set-up work out of the block. The return
    // matters: falling through would run Setup on the block's thread.
    PostLatencyChange();
    return;
  }
  RestartProcessing();
}

