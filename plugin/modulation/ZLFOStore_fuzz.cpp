// Random "LFOs" trees loaded as the modulator part of a state into a plug-in with four
// modulators and a side-chain input: huge or negative integers, NaN and unknown names,
// kinds and children. A tree that does not load leaves the state exactly as it was; one
// that loads leaves every modulator's numbers within their meaning and saves a state
// that loads into a second plug-in with the same modulators and targets.
#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/ZReportSink.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/testing/ZStateChunkFuzz.h"
#include "plugin/modulation/ZLFO.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <cmath>
#include <cstdint>
#include <vector>

using zstatefuzz::Check;

namespace {

class Modulated : public ZAudioPlugin {
public:
  Modulated() : ZAudioPlugin(ZString("Modulated")) {
    SetInputCount(2);
    SetModulatorCount(4);
    SetFeedbackToModulators(true);
  }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    for (int32_t i = 0; i < 4; ++i) {
      ZString name("T");
      name.Append(ZString::Int(i));
      targets[size_t(i)].Init(this, name, ZString(), ZString());
    }
  }
  std::vector<ZParameterNumber> targets = std::vector<ZParameterNumber>(4);
};

// Two modulators in use (a follower and an envelope), so a failed load has something to
// keep.
Modulated& Make() {
  auto* plugin = new Modulated;
  plugin->PrepareParameters();
  plugin->SetSampleRate(48000.0);
  plugin->Setup();
  ZLFO& follower = *plugin->GetLFO(0);
  follower.Mode = ZLFO::kFollower;
  follower.AddLink(ZString("T1"));
  ZLFO& envelope = *plugin->GetLFO(2);
  envelope.Mode = ZLFO::kEnvelope;
  envelope.Envelope.MIDINoteMax = 90;
  envelope.AddLink(ZString("T3"));
  return *plugin;
}

bool Within(int32_t x, int32_t lo, int32_t hi) { return x >= lo && x <= hi; }

void CheckLimits(Modulated& plugin) {
  for (int32_t i = 0; i < plugin.GetLFOCount(); ++i) {
    const ZLFO& lfo = *plugin.GetLFO(i);
    const double f = lfo.Frequency.Value().Get();
    Check(std::isfinite(f) && f >= 0.001 && f <= 100.0);
    Check(Within(lfo.Mode, ZLFO::kShape, ZLFO::kPitch));
    Check(Within(lfo.PhaseSyncGroup, 0, 4));
    Check(Within(lfo.FeedbackChannel, 0, lfo.GetFeedbackSlots()));
    Check(Within(lfo.Envelope.MIDIChannel, 0, 16));
    Check(Within(lfo.Envelope.MIDINoteMin, 0, 127) && Within(lfo.Envelope.MIDINoteMax, 0, 127));
    Check(Within(lfo.Pitch.FFTSize.Value().Get(), ZLFOPitch::kMinFFTSize, ZLFOPitch::kMaxFFTSize));
    Check(Within(lfo.Pitch.Shift.ShiftOctaves.Value().Get(), -10, 10));
    Check(Within(lfo.Pitch.Shift.ShiftSemitones.Value().Get(), -24, 24));
    for (int32_t s = 0; s < ZADSRSettings::kCount; ++s) Check(std::isfinite(lfo.Envelope.ADSR.Stored[s]));
  }
}

std::vector<int32_t> LinkCounts(Modulated& plugin) {
  std::vector<int32_t> counts;
  for (int32_t i = 0; i < plugin.GetLFOCount(); ++i) counts.push_back(plugin.GetLFO(i)->GetLinkCount());
  return counts;
}

// What a save keeps: only a modulator with an enabled target is written, and one the
// loaded tree lacks is reset, so the links of any other modulator do not come back.
std::vector<int32_t> StoredLinkCounts(Modulated& plugin) {
  std::vector<int32_t> counts;
  for (int32_t i = 0; i < plugin.GetLFOCount(); ++i) {
    const ZLFO& lfo = *plugin.GetLFO(i);
    counts.push_back(lfo.HasEnabledTarget() ? lfo.GetLinkCount() : 0);
  }
  return counts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Modulated& plugin = Make();
  static Modulated& second = Make();
  return FuzzStateSection(plugin, second, "Modulatedsettings", "LFOs", data, size, [](Modulated& p) { CheckLimits(p); },
                          [&](Modulated& s, const std::vector<uint8_t>&) { return LinkCounts(s) == StoredLinkCounts(plugin); });
}
