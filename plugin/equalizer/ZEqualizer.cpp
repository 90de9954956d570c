/*
 * Wires the equaliser's graph, markers and cut parameters together and reserves the storage its
 * filter stages need. Parameter edits, marker drags and a new sample rate all end in setting
 * Changed; no filter is designed on these paths, and whoever reads the flag runs the update.
 * BandCount has to be set before SetSampleRate and PrepareChannelState, because both size their
 * storage from it.
 */
#include "plugin/equalizer/ZEqualizer.h"

#include "library/core/sync/ZLockable.h"
#include "library/dsp/equalizer/ZEqualizerNames.h"
#include "library/gui/controls/ZControl.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <algorithm>
#include <limits>

const char* const* const ZEqualizer::kHighPassTypes = kEqualizerHighPassTypeNames;
const char* const* const ZEqualizer::kLowPassTypes = kEqualizerLowPassTypeNames;

namespace {

// The flag changes the equaliser's filter parameters get beside their registration.
void AdjustFlags(ZParameterBase& p, bool frequency) {
  // With owner notification off, the engine learns of an edit through the deferred change event
  // that the callers subscribe to after this.
  p.SetFlag(ZParameterBase::kNotifyOwner, false);
  p.SetFlag(0x80, false);
  p.SetSecondFlags(uint8_t(p.GetSecondFlags() | 0x1));
  if (frequency) p.SetFlag(0x1, true);
}

// The suffix keeps the ids of several equalisers in one group apart: "HPType" with "1" gives
// "HPType1", and an empty suffix leaves the id as it is.
ZString WithSuffix(const char* id, const ZString& suffix) {
  ZString text(id);
  text.Append(suffix);
  return text;
}

} // namespace

ZEqualizer::ZEqualizer() {
  // The graph works directly on this object's members through these addresses, so the engine must
  // stay where it was constructed; a moved or copied one would leave the graph pointing at the old
  // object.
  BandGraph.ListenedBand = &ListenedBand;
  BandGraph.ListenActive = &ListenActive;
  BandGraph.FiltersChanged = &Changed;
  BandGraph.HandleFlags = 0x7e;
  for (int32_t i = 0; i < 2; ++i) {
    ShapeCurves[i].Equalizer = this;
    ShapeCurves[i].Channel = i;
    ShapeCurves[i].FillOpacity = 0.4f;
  }
  ListenItem.Equalizer = this;
  GainAxis.SetLinearTicks({-24.0, 24.0, 6, ZString("dB")});
  // Both markers share one handler, which tells them apart by the address in event.item.
  HighPassMarker.changeEvent.Subscribe(this, &ZEqualizer::OnMarkerMoved);
  LowPassMarker.changeEvent.Subscribe(this, &ZEqualizer::OnMarkerMoved);
}

ZEqualizer::~ZEqualizer() = default;

ZBandEqualizer::ZBandEqualizer() = default;
ZBandEqualizer::~ZBandEqualizer() = default;

void ZEqualizer::SetSampleRate(double sampleRate, int32_t channels) {
  SampleRate = sampleRate;
  ChannelCount = channels < 0 ? 0 : channels;
  CopyBandPointsToWorking();
  // The filter update on the audio thread must find every record it may design.
  Stages.Reserve(std::clamp(BandCount, 1, kMaxBands) * kMaxStagesPerBand + 1);
  // Set after the rate, the band copies and the stage records, since the update that answers the
  // flag designs from all three.
  Changed = 1;
}

void ZEqualizer::PrepareChannelState(ZEqualizerChannelState& state) {
  // Four bands need room for 4 * 17 + 1 = 69 stages; a count of 0 is raised to 1 and gives 18. The
  // channel's list reserves the full capacity but is sized to the stages in use, so it can grow up
  // to that capacity later without allocating. Clear comes last so that newly added records are
  // covered too.
  Stages.Reserve(std::clamp(BandCount, 1, kMaxBands) * kMaxStagesPerBand + 1);
  state.Stages.reserve(size_t(Stages.Capacity()));
  state.Stages.resize(size_t(StagesInUse));
  state.Clear();
}

void ZEqualizer::Reset(ZEqualizerChannelState& state) { state.Clear(); }

void ZEqualizer::NotifyDisplay() {
  if (!DisplayChanged) return;
  // Cleared before the repaint request, so a change flagged during Invalidate is kept for the next
  // call.
  DisplayChanged = false;
  if (DisplayControl) DisplayControl->Invalidate();
}

void ZEqualizer::PostChange() {
  // Listeners run later from the GUI queue, not inside the caller. The event carries the engine's
  // address as an integer, which a listener has to cast back.
  ChangeEvent.ExecuteLater(&ZEventQueue::GUIQueue(), ZParameterEvent{nullptr, nullptr, intptr_t(this)});
}

void ZEqualizer::CreateEditor(ZParameterGroup* owner, int32_t kind, int32_t rows) {
  editorOwner_ = owner;
  editorKind_ = kind;
  editorRows_ = rows;
}

// Setting a flag makes repeated edits cheap: several before the next read lead to one filter
// update.
void ZEqualizer::OnFilterParameterChanged(const ZParameterEvent&) { Changed = 1; }

void ZEqualizer::OnMarkerMoved(const ZGraphItemEvent& event) {
  // The marker wrote its parameter's value: the parameter follows as after an edit.
  ZValueParameter* parameter = nullptr;
  if (event.item == &HighPassMarker) parameter = HighPassParameter.get();
  else if (event.item == &LowPassMarker) parameter = LowPassParameter.get();
  // The parameter is null when the event comes from another item or the cut has not been created;
  // the filters are still marked as changed.
  if (parameter) {
    parameter->SyncProcessing();
    parameter->Changed(true, false, true);
  }
  Changed = 1;
}

void ZEqualizer::CopyBandPointsToWorking() {
  ZEqualizerBandList& bands = Bands();
  // Runs over the bands actually in the list, which need not match BandCount before the bands are
  // laid out.
  for (int32_t i = 0; i < bands.Count(); ++i) bands[i].CopyToProcessing();
}

void ZEqualizer::CreateHighPassParameters(ZParameterGroup* owner, const ZString& suffix) {
  // Replacing an earlier parameter destroys the value that HighPassMarker.value and
  // HighPassFrequency point at, so neither may be read until both are bound again below.
  HighPassParameter = std::make_unique<ZParameterLogFrequencyLowOff>();
  HighPassTypeParameter = std::make_unique<ZParameterSelector>();
  ZParameterLogFrequencyLowOff& f = *HighPassParameter;
  f.InitWideValue(owner, ZString("High-pass"), WithSuffix("High-pass", suffix),
                  ZString("<name>High-pass</name> controls the high-pass filter frequency. Specify 20Hz to disable it."));
  AdjustFlags(f, true);
  f.DeferredChangeEvent().Subscribe(this, &ZEqualizer::OnFilterParameterChanged);
  ZParameterSelector& type = *HighPassTypeParameter;
  type.Value().SetOptions(kHighPassTypes, 12);
  // Indices count from 0 at "Off", so the default of 2 is "HP 12".
  type.Init(owner, ZString("High-pass type"), WithSuffix("HPType", suffix),
            ZString("<name>High-pass type</name> controls the slope of the high-pass filter."), 2);
  AdjustFlags(type, false);
  type.SetFlag(ZParameterBase::kStored, false);  // the equaliser stores its filters itself
  type.DeferredChangeEvent().Subscribe(this, &ZEqualizer::OnFilterParameterChanged);
  // The marker writes straight into the parameter's storage, and HighPassFrequency reads the same
  // number.
  HighPassMarker.value = f.Value().GetStorage().Pointer();
  HighPassFrequency = HighPassMarker.value;
  HighPassPoint = FilterPoint{-std::numeric_limits<float>::infinity(), ZString("HP"), 0, 1, 1};
}

void ZEqualizer::CreateLowPassParameters(ZParameterGroup* owner, const ZString& suffix) {
  LowPassParameter = std::make_unique<ZParameterLogFrequencyHighOff>();
  LowPassTypeParameter = std::make_unique<ZParameterSelector>();
  ZParameterLogFrequencyHighOff& f = *LowPassParameter;
  f.InitWideValue(owner, ZString("Low-pass"), WithSuffix("Low-pass", suffix),
                  ZString("<name>Low-pass</name> controls the low-pass filter frequency. Specify 20kHz to disable it."));
  AdjustFlags(f, true);
  f.DeferredChangeEvent().Subscribe(this, &ZEqualizer::OnFilterParameterChanged);
  ZParameterSelector& type = *LowPassTypeParameter;
  type.Value().SetOptions(kLowPassTypes, 12);
  type.Init(owner, ZString("Low-pass type"), WithSuffix("LPType", suffix),
            ZString("<name>Low-pass type</name> controls the slope of the low-pass filter."), 2);
  AdjustFlags(type, false);
  type.SetFlag(ZParameterBase::kStored, false);
  type.DeferredChangeEvent().Subscribe(this, &ZEqualizer::OnFilterParameterChanged);
  // Must follow the creation of the new parameter, for the same reason as in the high-pass case.
  LowPassMarker.value = f.Value().GetStorage().Pointer();
  LowPassFrequency = LowPassMarker.value;
  // The direction is -1 here and 1 for the high-pass; the level starts at minus infinity in both.
  LowPassPoint = FilterPoint{-std::numeric_limits<float>::infinity(), ZString("LP"), 0, -1, 1};
}
