/*
 * Asks the envelope commands' questions by building a window on the stack, running it modally and
 * turning the outcome into a plain answer: a bool, a result code or a row command. Callers reach
 * the object through Current(), which yields the installed pointer or, while that is null, one
 * default built on first use. Because the methods are virtual and EditSteps goes through
 * RunWindow, a subclass can replace just the modal loop and keep the real editor.
 */
#include "library/gui/editors/ZEnvelopeMenuDialogs.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZPopupList.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/editors/ZStepSequence.h"
#include "library/gui/files/ZFileDialog.h"
#include "library/gui/files/ZFileSelector.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/file/ZFileTypeList.h"
#include "library/io/file/ZPathUnits.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/platform/ZFileSystem.h"

#include <atomic>

namespace {

ZEnvelopeMenuDialogs& Default() {
  static ZEnvelopeMenuDialogs dialogs;
  return dialogs;
}

// Not owned: an installed object must outlive its installation. Null selects the default.
std::atomic<ZEnvelopeMenuDialogs*> current{nullptr};



} // namespace

bool ZEnvelopeMenuDialogs::SelectCSVFile(ZControl* owner, bool save, const ZString& title, ZString& path,
                                         bool& replace) {
  ZFileTypeList types;
  types.Add(ZString("CSV files"), ZString(save ? "csv" : "csv;txt"));
  // Export and import share one name, so both open where the user last was.
  ZFileDialog dialog(owner, ZString("ImportCSV"), save, title, &types, ZString(), ZFileSelector::kStandardOptions);
  // The check box is bound to a byte, not a bool, so the choice travels through this local, which
  // has to stay alive while the dialog runs.
  uint8_t replaceByte = replace ? 1 : 0;
  if (!save) {
    auto* box = new ZCheckBox(dialog.custom, ZString("Replace"), ZContentRef(ZString("Replace existing points"), 24),
                              ZCheckBox::Binding::Byte(&replaceByte));
    box->SetHelp(ZString("<name>Replace existing points</name> option makes the import replace the existing points. "
                         "If you switch this off, the new points will be added to the current set of points."));
    (new ZSideLayout(dialog.custom, ZSideLayout::kTop))->Add(box);
  }
  // On any result but 1, `path` and `replace` keep the caller's values.
  if (RunModalDialog(&dialog) != 1) return false;
  path = dialog.GetChosenPath();
  if (!save) replace = replaceByte != 0;
  // Accepting without a path counts as no answer, though `path` and `replace` have been written by
  // then.
  return !path.IsEmpty();
}

bool ZEnvelopeMenuDialogs::LoadAudioFile(ZControl* owner, const ZString& title, const ZString& settingsId,
                                         ZSampleBuffer& sample) {
  return ShowLoadAudioFileDialog(owner, sample, title, settingsId, nullptr, ZString());
}

int32_t ZEnvelopeMenuDialogs::EditSteps(ZControl* owner, int32_t& count, double* values, double minimum,
                                        double maximum, double defaultValue) {
  // The editor gets the caller's own count and array by address, so edits land there directly and
  // nothing is copied back after the run.
  ZStepSequence editor(owner, ZString("EnvelopeStepSequencerEditor"), ZString("Step sequencer"), &count, values,
                       nullptr, nullptr);
  editor.stepItem.minimum = minimum;
  editor.stepItem.maximum = maximum;
  editor.stepItem.defaultValue = defaultValue;
  return RunWindow(editor);
}

int32_t ZEnvelopeMenuDialogs::RunWindow(ZControl& window) { return window.ShowModal(); }

int32_t ZEnvelopeMenuDialogs::RunMenu(ZControl& menu) { return menu.ShowModalAtCursor(); }

int32_t ZEnvelopeMenuDialogs::RunPopup(ZPopupList& popup) {
  // An accepted popup without a chosen row is treated like a cancelled one.
  if (popup.ShowModal() != 1 || !popup.chosenRow) return -1;
  return popup.chosenRow->command;
}

ZEnvelopeMenuDialogs& ZEnvelopeMenuDialogs::Current() {
  ZEnvelopeMenuDialogs* d = current.load(std::memory_order_acquire);
  return d ? *d : Default();
}

ZEnvelopeMenuDialogs* ZEnvelopeMenuDialogs::Install(ZEnvelopeMenuDialogs* dialogs) {
  // The swap is one atomic step, so the returned pointer is exactly the one replaced; passing it
  // back later restores it.
  return current.exchange(dialogs, std::memory_order_acq_rel);
}

void LoadRegularAudioFile(const ZString& path, ZSampleBuffer& sample) {
  // Paths come from users and stored presets: only a regular file is opened, so that a
  // FIFO or a device cannot block the GUI thread or be read without end.
  if (ZPlatformGetFileKind(PathUnits(path), true) != ZPlatformFileKind::kFile)
    throw ZException(Format(ZString("Could not open \"{0}\".")).Arg(path));
  sample.LoadFromFile(path);
}
