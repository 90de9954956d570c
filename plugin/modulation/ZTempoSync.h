// ZTempoSync.h
//
// The block that ties a periodic process to the host tempo: a Synchronization panel with
// the on/off switch, a note length, a note type and, by the owner's option bits, a phase
// offset, a count of units and a Modify factor. From these it keeps `RateFactor`, cycles
// per whole note, and answers how long a cycle lasts and which phase and per-sample phase
// increment follow from the host's transport.
//
//   ZTempoSync sync;
//   sync.Flags = ZTempoSync::kCount | ZTempoSync::kModifyDivisor | ZTempoSync::kListB;
//   sync.Suffix = ZString("1");
//   sync.Setup(&plugin);                     // "sync1", "synclength__1", ...
//   sync.Update();
//   int32_t samples = sync.GetSamplesPerCycle(&tempo, sampleRate);
//
// Owners set Flags and Suffix between construction and Setup. Setup and Store allocate and
// run on the thread that builds, loads or saves the owner; Update runs on the thread that
// changes the parameters. The queries read the switch and RateFactor without a lock and
// never allocate, so owners call them from their audio processing.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventReceiver.h"
#include "plugin/parameters/ZParameterInt.h"
#include "plugin/parameters/ZParameterPanel.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterPhase.h"
#include "plugin/parameters/ZParameterSelector.h"

#include <cstdint>

class ZParameterGroup;
struct ZPlaybackInfo;
struct ZXMLStoreContext;

class ZTempoSync : public ZEventReceiver {
public:
  // Option bits of Flags.
  enum : uint8_t {
    kPhase = 0x01,          // Phase and Modify are registered; GetPhaseOffset reads Phase
    kCount = 0x02,          // Count is registered and divides the factor (editor code 110300)
    kCountAlt = 0x04,       // as kCount (editor code 160900 without kCount)
    kModifyDivisor = 0x08,  // Update divides the factor by Modify; Store keeps "Modify"
    kListB = 0x10,          // Length offers list B ("64" .. "1 / 256")
    kDefaultFlags = kPhase | kCountAlt,
  };
  static constexpr int32_t kLengthCount = 15;
  static constexpr int32_t kTypeCount = 4;
  // Length option 9 (list A "1 / 4", list B "1 / 8"), factor 4.
  static constexpr int32_t kDefaultLength = 9;

  // All parameters exist whatever the flags: Length and Type at 0, Phase 0 (0..1), Count 1
  // (1..64) and Modify 1.0 (0.5..1.5), Flags kDefaultFlags, RateFactor -1.
  ZTempoSync();
  ~ZTempoSync() override;
  ZTempoSync(const ZTempoSync&) = delete;
  ZTempoSync& operator=(const ZTempoSync&) = delete;

  // Recomputes RateFactor: the Length option's factor 2^(i - 7), times the Type factor,
  // divided by Count (kCount or kCountAlt) and by Modify's processing number
  // (kModifyDivisor).
  virtual void Update();
  // Phase's processing number with kPhase set, else 0.
  virtual double GetPhaseOffset() const;

  // Registers the panel and the parameters the flags select in `owner` (may be null).
  // Allocates.
  void Setup(ZParameterGroup* owner);
  // The panel alone: "sync" + suffix, "Synchronization" (+ " " + suffix), its help, the
  // switch off and not collapsed, short name "Sync", colour kPanelColour. Setup runs it
  // first.
  void SetupPanel(ZParameterGroup* owner);
  static constexpr uint32_t kPanelColour = 0xFF4F6C7F;

  bool IsOn() const { return Panel.IsOn(); }
  // Samples per cycle: x * 240 / (tempo * RateFactor) truncated toward zero while the
  // switch is on and the tempo is above 0; else 0. Callers pass the sample rate as x.
  int32_t GetSamplesPerCycle(const double* tempo, double x) const;
  // While the switch is on and the tempo is not negative: increment = tempo * RateFactor /
  // (sampleRate * 240), and while playing at a song position of 0 or more, phase =
  // position * 0.25 * RateFactor + GetPhaseOffset() (not wrapped). Otherwise the outputs
  // stay as they are.
  void GetPhaseAndRate(const ZPlaybackInfo& info, double& phase, double& increment, double sampleRate) const;

  // Saves or loads "Enabled", "Length" (index - 7), "Type" and, by the flags, "Phase",
  // "Count" and "Modify"; each written only when it differs from its default, read as the
  // default when absent, out-of-range numbers limited. A load ends with Update.
  void Store(const ZXMLStoreContext& context);

  // The length and type texts and factors.
  static const char* const kLengthListA[kLengthCount];
  static const char* const kLengthListB[kLengthCount];
  static const char* const kTypeNames[kTypeCount];
  static double LengthFactor(int32_t index);
  static double TypeFactor(int32_t index);

  // Event of the block's owner; nothing fires it here.
  ZEventT<ZParameterEvent> Changed;
  // The Synchronization item; its on/off state is the sync switch.
  ZParameterPanel Panel;
  // Appended to every id (the delay gives the 1-based tap number); empty by default.
  ZString Suffix;
  double RateFactor = -1.0;
  ZParameterSelector Length;
  ZParameterSelector Type;
  ZParameterPhase Phase;
  ZParameterInt Count;
  ZParameterPercent Modify;
  uint8_t Flags = kDefaultFlags;

  // Editor hints the set-up leaves: the panel's layout (2 or 3) and the editor codes of
  // Count and Modify.
  uint8_t PanelLayout = 0;
  int32_t CountEditorCode = 0;
  int32_t ModifyEditorCode = 0;
};
