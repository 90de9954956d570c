// ZNoteToFrequencyEditor.h
//
// The type-in dialog's panel for times: a "Sync" selector of 39 note lengths ("1/128 T" to
// "32 D"), which writes the length in milliseconds at the current tempo, and a "Tap"
// button, which writes the average of the taps since the first one ("500 ms"). A pause of
// more than 2000 ms starts the measurement again; taps closer than 10 ms are bounces.
//
//   auto* panel = new ZNoteToFrequencyEditor(&dialog, &MakeSyncValue, &CurrentTempo);
//
// GUI thread. Taps read the platform's millisecond clock (ZClock, replaceable in tests).
#pragma once

#include "library/gui/controls/ZControl.h"

#include <memory>

class ZButton;
class ZEditDialog;
class ZSelector;
class ZValueBase;
struct ZClickEventInfo;

class ZNoteToFrequencyEditor : public ZControl {
public:
  static constexpr int32_t kLengths = 39;
  static constexpr int32_t kQuarter = 16;
  // Makes the selector's enumeration value over SyncNames bound to the entry; null: no
  // selector.
  using SyncValue = ZValueBase* (*)(int32_t* entry);
  // The current tempo in beats per minute.
  using Tempo = double (*)();

  ZNoteToFrequencyEditor(ZEditDialog* dialog, SyncValue makeSync, Tempo tempo);
  ~ZNoteToFrequencyEditor() override;

  static const char* const* SyncNames();
  // Notes per whole note of an entry, the triplet (x 1.5) and dotted (x 2/3) included.
  static double NotesPerWhole(int32_t entry);
  // The chosen length at the tempo as the dialog's text (nothing for a negative tempo or
  // no entry).
  void OnSync(const ZControlEventInfo&);
  void OnTap(const ZClickEventInfo&);
  // One tap at a clock reading.
  void Tap(int64_t now);

  ZEditDialog* opener;
  ZSelector* selector = nullptr;
  ZButton* tapButton = nullptr;
  int32_t entry = kQuarter;
  int64_t lastTap = 0;
  int64_t firstTap = 0;
  int32_t tapCount = 0;

private:
  Tempo tempo_;
  std::unique_ptr<ZValueBase> syncValue_;
};
