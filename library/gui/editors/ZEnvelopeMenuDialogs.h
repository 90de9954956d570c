// ZEnvelopeMenuDialogs.h
//
// The modal questions of the envelope menu's commands that the dialog handler does not
// ask itself: the CSV file with its "Replace existing points" choice, an audio file, the
// step sequencer, and running the commands' own windows and popups. The default builds
// the toolkit's windows (the file window "File_ImportCSV", the audio file window, the
// step-sequence editor) and runs them through the dialog handler; tests install a
// scripted double.
//
//   ZEnvelopeMenuDialogs* previous = ZEnvelopeMenuDialogs::Install(&scripted);
//   ...
//   ZEnvelopeMenuDialogs::Install(previous);
//
// GUI thread.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZControl;
class ZPopupList;
class ZSampleBuffer;

// The modal questions the envelope commands ask besides the dialog handler's own. The
// default runs the toolkit's windows through the dialog handler (ZDialogHandler::RunDialog),
// so without an installed handler every question is refused.
class ZEnvelopeMenuDialogs {
public:
  virtual ~ZEnvelopeMenuDialogs() = default;
  // A CSV file to write or read: true with the path. For an import `replace` holds the
  // "Replace existing points" choice (on at the start).
  virtual bool SelectCSVFile(ZControl* owner, bool save, const ZString& title, ZString& path, bool& replace);
  // Asks for an audio file and loads it into `sample`: true when one was loaded. The
  // default reports a file that does not load in the error dialog and answers false.
  virtual bool LoadAudioFile(ZControl* owner, const ZString& title, const ZString& settingsId, ZSampleBuffer& sample);
  // Edits `count` steps of `values` (32 entries) between minimum and maximum; the modal
  // result (1 accepted).
  virtual int32_t EditSteps(ZControl* owner, int32_t& count, double* values, double minimum, double maximum,
                            double defaultValue);
  // Runs a window of the commands (expression, audio level) modally; its result.
  virtual int32_t RunWindow(ZControl& window);
  // Runs the envelope menu itself at the mouse cursor; its result.
  virtual int32_t RunMenu(ZControl& menu);
  // Runs the grid popup; the chosen row's command value, negative without a choice.
  virtual int32_t RunPopup(ZPopupList& popup);

  // The current dialogs (a default instance until one is installed); Install returns the
  // previous one, null restores the default.
  static ZEnvelopeMenuDialogs& Current();
  static ZEnvelopeMenuDialogs* Install(ZEnvelopeMenuDialogs* dialogs);
};

// Loads an audio file into `sample` after checking that the path names an existing
// regular file (no device, FIFO or folder, which could block or read without end); throws
// ZException otherwise and when the readers refuse the file.
void LoadRegularAudioFile(const ZString& path, ZSampleBuffer& sample);

