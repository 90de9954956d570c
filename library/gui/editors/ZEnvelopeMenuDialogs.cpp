#include "library/gui/editors/ZEnvelopeMenuDialogs.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZPopupList.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/file/ZPathUnits.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/platform/ZFileSystem.h"

#include <atomic>

namespace {

ZEnvelopeMenuDialogs& Default() {
  static ZEnvelopeMenuDialogs dialogs;
  return dialogs;
}

std::atomic<ZEnvelopeMenuDialogs*> current{nullptr};

const char* const kAudioFilter =
    "Audio files|*.wav;*.aif;*.aiff;*.flac;*.mp3;*.zaf|WAV files|*.wav|AIFF files|*.aif;*.aiff|FLAC files|*.flac|"
    "MPEG files|*.mp3|All files|*.*";

} // namespace

bool ZEnvelopeMenuDialogs::SelectCSVFile(ZControl* owner, bool save, const ZString& title, ZString& path,
                                         bool& /*replace*/) {
  path = ShowFileDialog(owner, save, title, ZString(save ? "CSV files|*.csv" : "CSV files|*.csv;*.txt"));
  return !path.IsEmpty();
}

bool ZEnvelopeMenuDialogs::LoadAudioFile(ZControl* owner, const ZString& title, const ZString& /*settingsId*/,
                                         ZSampleBuffer& sample) {
  const ZString path = ShowFileDialog(owner, false, title, ZString(kAudioFilter));
  if (path.IsEmpty()) return false;
  LoadRegularAudioFile(path, sample);
  return true;
}

int32_t ZEnvelopeMenuDialogs::EditSteps(ZControl*, int32_t&, double*, double, double, double) { return 2; }

int32_t ZEnvelopeMenuDialogs::RunWindow(ZControl& window) { return window.ShowModal(); }

int32_t ZEnvelopeMenuDialogs::RunMenu(ZControl& menu) { return menu.ShowModalAtCursor(); }

int32_t ZEnvelopeMenuDialogs::RunPopup(ZPopupList& popup) {
  if (popup.ShowModal() != 1 || !popup.chosenRow) return -1;
  return popup.chosenRow->command;
}

ZEnvelopeMenuDialogs& ZEnvelopeMenuDialogs::Current() {
  ZEnvelopeMenuDialogs* d = current.load(std::memory_order_acquire);
  return d ? *d : Default();
}

ZEnvelopeMenuDialogs* ZEnvelopeMenuDialogs::Install(ZEnvelopeMenuDialogs* dialogs) {
  return current.exchange(dialogs, std::memory_order_acq_rel);
}

void LoadRegularAudioFile(const ZString& path, ZSampleBuffer& sample) {
  // Paths come from users and stored presets: only a regular file is opened, so that a
  // FIFO or a device cannot block the GUI thread or be read without end.
  if (ZPlatformGetFileKind(PathUnits(path), true) != ZPlatformFileKind::kFile)
    throw ZException(Format(ZString("Could not open \"{0}\".")).Arg(path));
  sample.LoadFromFile(path);
}
