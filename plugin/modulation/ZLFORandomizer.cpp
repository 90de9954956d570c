/*
 * Sets the start values of the randomizer. Each numeric parameter gets its range, default and help
 * text through the shared LFO set-up helpers, and the plain switches are then assigned directly.
 * RandomClock, RandomSeeds and RandomValue are not touched here.
 */
#include "plugin/modulation/ZLFORandomizer.h"

void ZLFORandomizer::SetupParameters() {
  LFOSetupNumber(LFOModulation, 0.0, 1.0, 0.0, "LFO modulation",
                 ZString("<name>LFO modulation</name> defines the amount of LFO modulation applied in addition to "
                         "the random generator. With 0% the modulator uses only the randomizer; with 100% the "
                         "modulator does the same job as if the modulator were in <value>Normal</value> mode. To "
                         "set the LFO parameters switch to normal mode temporarily."));
  LFOSetupNumber(Speed, -10.0, 10.0, 0.0, "Speed",
                 ZString("<name>Speed</name> defines the speed of the random changes proportional to the current "
                         "tempo. 0% means that the speed is the same as your song's tempo."));
  Speed.Value().SetOrigin(0.5);
  LFOSetupNumber(Smoothness, 0.0, 1.0, 1.0, "Smoothness",
                 ZString("<name>Smoothness</name> defines the amount of smoothing of the randomizer curve in order to "
                         "minimize abrupt edges."));
  Mode = 0;
  EachTargetDifferent = false;
  SyncToLFO = false;
  Project = false;
  // Phase and interval matter only while Project is on. The defaults map levels 0..1 to shape
  // positions 0.75..1.25, which on a sine is the rising half from -1 to 1.
  LFOSetupNumber(PhaseShift, 0.0, 1.0, 0.75, "Phase", ZString(ZLFOHelpTexts::kPhase));
  LFOSetModulationOption(PhaseShift);
  LFOSetupNumber(IntervalSize, 0.0, 2.0, 0.5, "Interval size", ZString(ZLFOHelpTexts::kInterval));
  LFOSetModulationOption(IntervalSize);
  TrueRandom = false;
  RandomLastKey = 0;
}
