// The envelope menu's point commands, options and per-point properties, and the CSV
// export and import.
#include "library/gui/editors/ZEnvelopeGraphMenu.h"

#include "library/core/math/ZRandom.h"
#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZPopupList.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/ZSelector.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/editors/ZEnvelopeCSVImport.h"
#include "library/gui/editors/ZEnvelopeGraph.h"
#include "library/io/stream/ZFileStream.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/modulation/ZPointArray.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

// Applies the menu's commands to the envelope's points and options. A command that edits points
// hands its change to Edit, which runs it under the envelope's lock and then notifies the graph
// and repaints the editor. Changes to target points find them through LiveTargets, so those calls
// belong inside Edit. If a change throws, the lock is released on the way out, but the
// notification and repaint are skipped. Import and the X mirror rebuild the target list
// afterwards, while the step sequencer empties it. Export and import take the lock themselves once
// their file dialog has closed.
void ZEnvelopeGraphMenu::Edit(const char* name, bool sort, bool refresh, const std::function<void()>& change,
                              const std::function<void()>& afterUnlock) {
  ZGuardVoid(name, [&] {
    {
      // Without an envelope the change still runs, with no lock, so a change must cope with a null
      // envelope_ by itself.
      ZScopedLock hold(envelope_ ? envelope_->Lock : nullptr, true, true);
      change();
      if (envelope_ && sort) envelope_->SortPoints();
      if (envelope_ && refresh) envelope_->Refresh();
    }
    // Runs before the notification, so listeners find whatever it updates, such as the rebuilt
    // targets, already in place.
    if (afterUnlock) afterUnlock();
    graph_.NotifyChanged();
    editor_.Invalidate();
  });
}

// Compares addresses only and reads nothing through a pointer in targets_, since a listed point
// may have left the envelope in the meantime. Without an envelope the result is empty, so the
// loops of the commands simply do nothing.
std::vector<ZShapePoint*> ZEnvelopeGraphMenu::LiveTargets() const {
  std::vector<ZShapePoint*> live;
  if (!envelope_) return live;
  std::unordered_set<const ZShapePoint*> present;
  for (int32_t i = 0; i < envelope_->Count(); ++i) present.insert(&(*envelope_)[i]);
  for (ZShapePoint* p : targets_)
    if (present.count(p)) live.push_back(p);
  return live;
}

// Refills the caller's own vector, which targets_ refers to, so the caller sees the new list too.
// The indices count in the envelope's present order, so a sort has to come before this call.
void ZEnvelopeGraphMenu::RebuildTargets() {
  std::vector<int32_t> indices;
  graph_.CollectMenuTargets(indices);
  targets_.clear();
  targets_.shrink_to_fit();
  for (int32_t i : indices) targets_.push_back(&(*envelope_)[i]);
}

void ZEnvelopeGraphMenu::OnGlobalChange() {
  ZGuardVoid("ZEnvelopeGraphMenu::OnGlobalChange", [&] {
    if (envelope_) {
      if (drawingModeCheck) envelope_->DrawingMode = drawingModeCheck->GetState() != 0;
      if (snapXCheck) envelope_->SnapToGridX = snapXCheck->GetState() != 0;
      if (snapYCheck) envelope_->SnapToGridY = snapYCheck->GetState() != 0;
    }
    editor_.Invalidate();
    RebuildTargets();
  });
}

// Stores 0 for no override, otherwise the number of divisions. The reference picks the axis once,
// so the marking of the rows and the final store use the same field.
void ZEnvelopeGraphMenu::OnSnapUnits(int32_t axis) {
  if (!envelope_) return;
  int32_t& units = axis == 1 ? envelope_->OverrideUnitsY : envelope_->OverrideUnitsX;
  ZPopupList popup(this, ZString("SnapUnits"));
  auto* disable = new ZPopupRow(ZString("Disable"));
  disable->SetMarked(units == 0);
  popup.AddRow(disable);
  for (int32_t n = 3; n <= 16; ++n) {
    auto* row = new ZPopupRow(ZString::Int(n, 10, 0, u' '));
    row->command = n;
    row->SetMarked(units == n);
    popup.AddRow(row);
  }
  const int32_t r = ZEnvelopeMenuDialogs::Current().RunPopup(popup);
  // A negative result leaves the setting alone. The numbered rows return 3 to 16, and anything
  // from 0 to 2 counts as "Disable": a result of 8 stores 8, a result of 0 stores 0.
  if (r < 0) return;
  units = r > 2 ? r : 0;
  graph_.UpdateGridScales(editor_);
  editor_.Invalidate();
}

void ZEnvelopeGraphMenu::OnLockChange() {
  const bool on = lockedCheck && lockedCheck->GetState() != 0;
  Edit("ZEnvelopeGraphMenu::OnLockChange", false, false, [&] {
    for (ZShapePoint* p : LiveTargets()) p->Flags = uint8_t(on ? p->Flags | ZShapePoint::kLocked : p->Flags & ~ZShapePoint::kLocked);
  });
}

void ZEnvelopeGraphMenu::OnStepSequencer() {
  ZGuardVoid("ZEnvelopeGraphMenu::OnStepSequencer", [&] {
    if (!envelope_) return;
    // A negative count means the steps were never set up. They start as 8 steps at the reference
    // level and live in the graph, so the next call begins with the values left there.
    if (graph_.StepCount < 0) {
      graph_.StepCount = 8;
      for (double& v : graph_.StepValues) v = double(float(envelope_->ReferenceY));
    }
    const int32_t result = ZEnvelopeMenuDialogs::Current().EditSteps(
        this, graph_.StepCount, graph_.StepValues, envelope_->MinY, envelope_->MaxY, envelope_->ReferenceY);
    if (result != 1) return;
    const int32_t n = std::clamp(graph_.StepCount, 1, 32);
    Edit("ZEnvelopeGraphMenu::OnStepSequencer", false, false, [&] {
      const int32_t count = envelope_->Count();
      // The end points' fixed bits are read before Clear and given to the new end points. A single
      // point counts as the first one only, so the new last point then gets no fixed bits.
      const uint8_t firstFixed = count > 0 ? (*envelope_)[0].Flags & ZShapePoint::kFixed : 0;
      const uint8_t lastFixed = count > 1 ? (*envelope_)[count - 1].Flags & ZShapePoint::kFixed : 0;
      envelope_->Clear();
      envelope_->StepStamp();
      // The old targets are no longer points of the envelope, so the caller's list is emptied
      // along with it.
      targets_.clear();
      // n steps need n + 1 points, and the last repeats the final step's value. With n = 4 over 0
      // to 1 the points lie at 0, 0.25, 0.5, 0.75 and 1, the last two both using StepValues[3].
      for (int32_t i = 0; i <= n; ++i) {
        auto* p = new ZShapePoint(envelope_->MinX + i * (envelope_->MaxX - envelope_->MinX) / n,
                                  graph_.StepValues[std::min(i, n - 1)], 0.0);
        p->Type = 8;
        if (i == 0) p->Flags |= firstFixed;
        if (i == n) p->Flags |= lastFixed;
        envelope_->Append(p);
      }
    });
    EndModal(1);
  });
}

// Spaces the inner targets evenly between the first and last, which stay put. Targets at 0, 0.1,
// 0.2 and 1 give k = 4 and a step of 1/3, so the inner two move to about 0.333 and 0.667. The sort
// follows because a moved point may pass one that is not a target.
void ZEnvelopeGraphMenu::OnDistribute() {
  Edit("ZEnvelopeGraphMenu::OnDistribute", true, false, [&] {
    const std::vector<ZShapePoint*> t = LiveTargets();
    const size_t k = t.size();
    if (k <= 2) return;
    const double x0 = t.front()->X, xN = t.back()->X;
    for (size_t i = 1; i + 1 < k; ++i) t[i]->X = x0 + double(i) * (xN - x0) * (1.0 / double(k - 1));
  });
}

// Works on the whole envelope, not just the targets, and skips permanent points.
void ZEnvelopeGraphMenu::OnRandomize() {
  Edit("ZEnvelopeGraphMenu::OnRandomize", true, true, [&] {
    if (!envelope_) return;
    const double span = envelope_->MaxY - envelope_->MinY;
    for (int32_t i = 0; i < envelope_->Count(); ++i) {
      ZShapePoint& p = (*envelope_)[i];
      if (p.Flags & ZShapePoint::kPermanent) continue;
      const uint32_t r = ZRandom::Next32();
      // Maps the 32-bit number to -1 up to just below 1: 0 gives -1, 0x80000000 gives 0 and
      // 0xC0000000 gives 0.5. Y thus moves by at most a tenth of the range; 0.5 with a span of 2
      // adds 0.1.
      const double u = r == 0xFFFFFFFFu ? -1.0 : double(r) * 0x1p-31 - 1.0;
      p.Y += u * span * 0.1;
    }
  });
}

// Mirrors X within the range, so 0.25 in 0 to 1 becomes 0.75. Fixed points keep their X; if both
// outer targets are fixed, they trade Y values instead, so the curve's ends are mirrored too. The
// order of the points reverses, hence the sort and, through OnGlobalChange, the rebuilt target
// list.
void ZEnvelopeGraphMenu::OnInvertX() {
  Edit(
      "ZEnvelopeGraphMenu::OnInvertX", true, true,
      [&] {
        const std::vector<ZShapePoint*> t = LiveTargets();
        for (ZShapePoint* p : t)
          if (!(p->Flags & ZShapePoint::kFixed)) p->X = envelope_->MaxX - p->X + envelope_->MinX;
        if (t.size() >= 2 && (t.front()->Flags & ZShapePoint::kFixed) && (t.back()->Flags & ZShapePoint::kFixed))
          std::swap(t.front()->Y, t.back()->Y);
      },
      [&] { OnGlobalChange(); });
}

// Mirrors Y within the range, so 0.25 in -1 to 1 becomes -0.25. X stays as it is, so no sort is
// needed.
void ZEnvelopeGraphMenu::OnInvertY() {
  Edit("ZEnvelopeGraphMenu::OnInvertY", false, false, [&] {
    for (ZShapePoint* p : LiveTargets())
      if (!(p->Flags & ZShapePoint::kPermanent)) p->Y = envelope_->MaxY - p->Y + envelope_->MinY;
  });
}

void ZEnvelopeGraphMenu::OnCurvatureChange() {
  // The selector's index is stored directly as the point type. The clamp turns a selection of -1
  // into type 0, and without a selector type 1 is used.
  const int32_t type = curveTypeSelector ? std::clamp(curveTypeSelector->GetSelected(), 0, kCurveTypes - 1) : 1;
  Edit("ZEnvelopeGraphMenu::OnCurvatureChange", false, false, [&] {
    for (ZShapePoint* p : LiveTargets()) p->Type = type;
  });
}

// Resets only the two curvature amounts; the curve type and the integral flag stay.
void ZEnvelopeGraphMenu::OnClearCurvature() {
  Edit("ZEnvelopeGraphMenu::OnClearCurvature", false, false, [&] {
    for (ZShapePoint* p : LiveTargets()) p->CurvatureX = p->Curvature = 0.0;
  });
}

namespace {

// Changes one bit and keeps the others. The cast is there because the bit operators widen to int.
void SetPointFlag(ZShapePoint& p, uint8_t bit, bool on) { p.Flags = uint8_t(on ? p.Flags | bit : p.Flags & ~bit); }

// A missing item reads as off, so its command then clears the setting on the targets.
bool StateOf(const ZSubControl* item) { return item && item->GetState() != 0; }

} // namespace

void ZEnvelopeGraphMenu::OnIntegralCurvature() {
  const bool on = StateOf(integralItem);
  Edit("ZEnvelopeGraphMenu::OnIntegralCurvature", false, false, [&] {
    for (ZShapePoint* p : LiveTargets()) SetPointFlag(*p, ZShapePoint::kIntegralCurvature, on);
  });
}

void ZEnvelopeGraphMenu::OnLockSidesChange() {
  const bool on = StateOf(lockSidesItem);
  Edit("ZEnvelopeGraphMenu::OnLockSidesChange", false, false, [&] {
    for (ZShapePoint* p : LiveTargets()) SetPointFlag(*p, ZShapePoint::kLockSides, on);
  });
}

void ZEnvelopeGraphMenu::OnProportionalChange() {
  const bool on = StateOf(proportionalItem);
  Edit("ZEnvelopeGraphMenu::OnProportionalChange", false, false, [&] {
    for (ZShapePoint* p : LiveTargets()) SetPointFlag(*p, ZShapePoint::kSymmetricSmoothing, on);
  });
}

// This switch lives in SmoothingType as 1 or 0, not in Flags like its neighbours.
void ZEnvelopeGraphMenu::OnSmoothnessCheckChange() {
  const bool on = StateOf(fasterSmoothingItem);
  Edit("ZEnvelopeGraphMenu::OnSmoothnessCheckChange", false, false, [&] {
    for (ZShapePoint* p : LiveTargets()) p->SmoothingType = on ? 1 : 0;
  });
}

void ZEnvelopeGraphMenu::OnClearSmoothing() {
  Edit("ZEnvelopeGraphMenu::OnClearSmoothing", false, false, [&] {
    for (ZShapePoint* p : LiveTargets()) p->SmoothX1 = p->SmoothX2 = 0.0;
  });
}

// ---- CSV ------------------------------------------------------------------------------------

std::unique_ptr<ZStream> ZEnvelopeGraphMenu::OpenFile(const ZString& path, uint8_t flags) {
  return std::make_unique<ZFileStream>(path, flags);
}

namespace {

// Runs a file command: a ZException shows its message in the error dialog; anything else
// is reported with the handler's name.
template <class Body>
void FileCommand(ZControl* owner, const char* name, Body&& body) {
  // The inner catch must see a ZException first, so that the user gets its message before the
  // guard can swallow it.
  ZGuardVoid(name, [&] {
    try {
      body();
    } catch (const ZException& e) {
      ShowErrorDialog(owner, e.GetMessage(), ZString());
    }
  });
}

} // namespace

void ZEnvelopeGraphMenu::OnExportCSV() {
  FileCommand(this, "ZEnvelopeGraphMenu::OnExportCSV", [&] {
    // Without an envelope there is nothing to write: no file is asked for or emptied.
    if (!envelope_) return;
    ZString path;
    bool replace = true;
    if (!ZEnvelopeMenuDialogs::Current().SelectCSVFile(this, true, ZString("Export a CSV file"), path, replace)) return;
    std::unique_ptr<ZStream> stream = OpenFile(path, 6);
    // Taken only now, so the lock is not held while the user chooses a file.
    ZScopedLock hold(envelope_->Lock, true, false);
    ZEnvelopeCSVImport::Write(*envelope_, *stream);
  });
}

void ZEnvelopeGraphMenu::OnImportCSV() {
  FileCommand(this, "ZEnvelopeGraphMenu::OnImportCSV", [&] {
    if (!envelope_) return;
    ZString path;
    bool replace = true;
    if (!ZEnvelopeMenuDialogs::Current().SelectCSVFile(this, false, ZString("Import a CSV file"), path, replace)) return;
    // The whole file is read first: a failing read leaves the envelope as it was.
    ZEnvelopeCSVImport csv;
    {
      // The stream is closed at the end of this block, before the envelope is locked.
      std::unique_ptr<ZStream> stream = OpenFile(path, 1);
      csv.Read(*stream, graph_.MaximumPointCount);
    }
    int32_t added = 0;
    {
      ZScopedLock hold(envelope_->Lock, true, true);
      added = csv.Apply(*envelope_, replace, graph_.MaximumPointCount);
    }
    // The import may have replaced the points, so the old target pointers are exchanged before
    // listeners are told.
    RebuildTargets();
    graph_.NotifyChanged();
    editor_.Invalidate();
    ShowInformationDialog(this, Format(ZString("{0} points have been imported.")).Arg(added).GetResult(), ZString());
  });
}
