// ZADSRParameters.h
//
// The envelope section's parameters: one automatable, stored parameter per setting of a
// ZADSR (fourteen stages) and seven placeholders that keep the host's parameter numbers
// when the tremolo is not exposed. Each stage parameter's value is the envelope's setting
// and its processing number the envelope's working value; changes reach the envelope's
// general change event, and changes the envelope makes itself reach host and editor.
//
//   ZADSRParameters block;                    // as a modulator sets its own up:
//   block.Flags = ZADSRParameters::kTremoloExposed;
//   block.Visibility = 1;
//   block.Setup(&plugin, &adsr, nullptr, false);
//   block.GroupText = group;
//   block.Register(plugin);                   // Delay, Attack, ... Tremolo rate
//
// One stage bound by hand:
//   ZADSRParameters block;
//   block.Envelope = &adsr;
//   block.Group = &plugin;
//   block.InitRangedParameter(block.Attack, {&block, ZString("Attack"), ZString(), 0.0, 10.0,
//                                            &adsr.Stored[ZADSRSettings::kAttack],
//                                            &adsr.Active[ZADSRSettings::kAttack],
//                                            &adsr.ChangeEvents[ZADSRSettings::kAttack]});
//
// Set-up runs on the thread that builds the plug-in and allocates; the change handlers
// run on the thread of the change (ForwardChange fires the envelope's event there).
#pragma once

#include "library/core/sync/ZEventReceiver.h"
#include "plugin/core/ZParameterProvider.h"
#include "plugin/modulation/ZEnvelopeParameterKinds.h"

class ZADSRParameters;
class ZAudioPluginBase;
class ZModulationSourceList;
class ZParameterGroup;

// How one parameter is bound by the set-up operations.
struct ZEnvelopeParameterInit {
  ZADSRParameters* Owner = nullptr;
  ZString Name;
  // "~" registers the name only; empty means the name.
  ZString Key;
  // The range is [min(A, B), max(A, B)] (ranged set-up only).
  double BoundA = 0.0;
  double BoundB = 0.0;
  // The envelope's settings and working value of this parameter, and its change event;
  // each may be null.
  double* Settings = nullptr;
  double* Working = nullptr;
  ZEventT<ZADSRChange>* StageEvent = nullptr;
};

class ZADSRParameters : public ZEventReceiver, public ZParameterProvider {
public:
  enum : uint8_t {
    kTremoloExposed = 0x1,
    kPlaceholders = 0x2,  // placeholders keep the host's parameter numbering
  };
  static constexpr int32_t kStageCount = 14;
  static constexpr int32_t kPlaceholderCount = 7;
  // The envelope's change event that stands for every setting.
  static constexpr int32_t kGeneralEvent = ZADSRSettings::kCount;

  ZADSRParameters();
  ~ZADSRParameters() override;
  ZADSRParameters(const ZADSRParameters&) = delete;
  ZADSRParameters& operator=(const ZADSRParameters&) = delete;

  // Binds the set to `envelope` and sets its parameters up in stage order under their
  // names and ids (the tremolo's four only with kTremoloExposed; without it the envelope's
  // changes of those settings still reach its working values), then the placeholders
  // kPlaceholders asks for; every one takes Visibility as its control's visibility. With
  // `modulation` the stages become modulatable, the blocks of the attack, hold, decay,
  // release, sustain and shape stages with an analog drift of 0.1. With `registerBlock`
  // the set joins `owner`'s first provider list (once), so the owner's table build enters
  // it. Parameters register with Group, which may be null (then only the table knows
  // them). Allocates; the thread that builds the plug-in.
  void Setup(ZAudioPluginBase* owner, ZADSR* envelope, ZModulationSourceList* modulation, bool registerBlock);

  // Binds a time, shape or rate: range and steps from the bounds, then as InitParameter.
  void InitRangedParameter(ZEnvelopeBinding& parameter, const ZEnvelopeParameterInit& init);
  // Binds a level or a percentage, keeping its range: the envelope's setting becomes
  // the default and the number, the parameter registers with the owner's group, its
  // value reads the settings value and its processing number the working value (its own
  // numbers where those are null), and the change subscriptions are made.
  void InitParameter(ZEnvelopeBinding& parameter, const ZEnvelopeParameterInit& init);
  // A placeholder: knows the envelope and registers; no binding, no subscription.
  void InitReservedParameter(ZEnvelopeBinding& parameter, ZADSRParameters* owner, const ZString& name,
                             const ZString& key);

  // Changed (report, immediate, post) on a parameter whose setting the envelope changed.
  static void OnStageEvent(ZParameterBase& parameter);
  // A parameter changed: fires the envelope's general change event, deferred to the same
  // queue when the change was deferred, else at once.
  void ForwardChange(const ZParameterEvent& change);
  // Settings the block does not expose changed: working values := settings, changed flag.
  void OnSettingsChanged(const ZADSRChange& change);

  // Enters the parameters into `plugin`'s table under GroupText: Delay, Attack, Hold,
  // Decay, Release, [Tremolo fade-in], Sustain, Smoothing, [Hold level, Tremolo], the
  // three shapes, [Tremolo rate] (bracketed: with kTremoloExposed), with the placeholders
  // kPlaceholders asks for between them (one "Reserved" at the end without the tremolo).
  // Allocates; table-building thread.
  void Register(ZAudioPluginBase& plugin);
  // The table build of a plug-in whose provider list holds the set: Register.
  void AddParameters(ZAudioPluginBase& plugin) override { Register(plugin); }

  // Stage i, bound to the envelope's setting i (ZADSRSettings): Delay, Attack, Hold,
  // Decay, Release, Tremolo fade-in, Sustain, Smoothing, Hold level, Tremolo, the three
  // shapes, Tremolo rate.
  ZEnvelopeBinding& Stage(int32_t i);

  ZADSR* Envelope = nullptr;
  // The group the parameters register with.
  ZParameterGroup* Group = nullptr;
  uint8_t Flags = 0;
  // 0 hides the parameters' controls and clears Shown.
  uint8_t Visibility = 1;
  bool Shown = true;
  // The modulators' list the stages' modulation blocks read, or null.
  ZModulationSourceList* Modulation = nullptr;
  ZString Name;
  ZString GroupText;

  ZParameterEnvelopeTime Delay;
  ZParameterEnvelopeTime Attack;
  ZParameterEnvelopeTime Hold;
  ZParameterEnvelopeTime Decay;
  ZParameterEnvelopeTime Release;
  ZParameterEnvelopeTime TremoloFadeIn;
  ZParameterEnvelopeGain Sustain;
  ZParameterEnvelopeGain HoldLevel;
  ZParameterEnvelopePercent Smoothing;
  ZParameterEnvelopePercent Tremolo;
  ZParameterEnvelopePercent AttackShape;
  ZParameterEnvelopePercent DecayShape;
  ZParameterEnvelopePercent ReleaseShape;
  ZParameterEnvelopeLogFrequency TremoloRate;
  ZParameterEnvelopePercent Placeholders[kPlaceholderCount];

private:
  void Bind(ZEnvelopeBinding& binding, const ZEnvelopeParameterInit& init);
  void Register(ZEnvelopeBinding& binding, ZADSRParameters* owner, const ZString& name, const ZString& key);
};
