// ZEnvelopeGraphMenu.h
//
// The popup window a right-button release over an envelope graph opens: the envelope's
// presets, its global options (drawing mode, grid snapping per axis with the number of
// divisions), the point commands (insert, step sequencer, clear, distribute, randomize,
// mirror, CSV export and import, expression, audio level) and the properties of its
// target points (locked, curve type with a picture per type, integral curvature and the
// smoothing switches). Every command acts at once while the menu stays open; "Insert
// points" and "Clear points" close it with a result that ExecuteMenu carries out.
//
//   std::vector<ZShapePoint*> targets = ...;            // the caller's, in envelope order
//   ZEnvelopeGraphMenu menu(editor, graph, {x, y}, targets, true);
//   menu.ExecuteMenu();
//
// GUI thread, modal. Point changes take the envelope's lock exclusively and fire the
// envelope's change event after releasing it. The file, audio and step dialogs go through
// ZEnvelopeMenuDialogs (tests install a scripted one).
#pragma once

#include "library/gui/controls/ZEditorWindow.h"
#include "library/gui/editors/ZEnvelopeMenuDialogs.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/modulation/ZEnvelopePoint.h"
#include "library/gui/editors/ZEnvelopePresetHost.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ZButton;
class ZCheckBox;
class ZEnvelopeGraph;
class ZGraphEditor;
class ZPointArray;
class ZPopupList;
class ZSampleBuffer;
class ZSelector;
class ZStream;

class ZSubControl;
struct ZClickEventInfo;
struct ZControlEventInfo;
struct ZSubControlEventInfo;

class ZEnvelopeGraphMenu : public ZEditorWindow {
public:
  enum : int32_t { kResultClose = 1, kResultInsert = 10, kResultClear = 12 };
  static constexpr int32_t kCurveTypes = 13;

  // Never throws: a ZException stops the building silently, anything else is reported.
  ZEnvelopeGraphMenu(ZGraphEditor& editor, ZEnvelopeGraph& graph, ZPoint position, std::vector<ZShapePoint*>& targets,
                     bool global);
  ~ZEnvelopeGraphMenu() override;

  // Shows the menu at the mouse cursor until it closes and carries out its result.
  void ExecuteMenu();
  // What ExecuteMenu does with a result: 12 removes the targets that are not X- or
  // Y-fixed (never below the item's minimum point count), 10 inserts a point at the
  // menu's position; others nothing.
  void CarryOut(int32_t result);

  // ---- Commands (each catches ZException; see the .cpp files) ------------------------------
  void OnGlobalChange();
  void OnSnapUnits(int32_t axis);
  void OnLockChange();
  void OnStepSequencer();
  void OnDistribute();
  void OnRandomize();
  void OnInvertX();
  void OnInvertY();
  void OnCurvatureChange();
  void OnClearCurvature();
  void OnIntegralCurvature();
  void OnLockSidesChange();
  void OnProportionalChange();
  void OnSmoothnessCheckChange();
  void OnClearSmoothing();
  void OnExportCSV();
  void OnImportCSV();
  void OnExpressionEvaluator();
  void OnAnalyseAudio();

  // ---- What the menu holds -----------------------------------------------------------------
  ZGraphEditor& GetEditor() const { return editor_; }
  ZEnvelopeGraph& GetGraphItem() const { return graph_; }
  ZPointArray* GetEnvelope() const { return envelope_; }
  std::vector<ZShapePoint*>& GetTargets() const { return targets_; }
  ZPoint GetPosition() const { return position_; }
  // The first button showing the text, or null.
  ZButton* FindButton(const ZString& text) const;
  const ZAlphaMask& GetCurveTypePicture(int32_t type) const { return pictures_[type]; }
  // The preset bar (null without a preset host).
  ZEnvelopePresetAttachment* GetPresets() const { return presets_.get(); }

  ZCheckBox* drawingModeCheck = nullptr;
  ZCheckBox* snapXCheck = nullptr;
  ZCheckBox* snapYCheck = nullptr;
  ZCheckBox* lockedCheck = nullptr;
  ZButton* snapXButton = nullptr;
  ZButton* snapYButton = nullptr;
  ZSelector* curveTypeSelector = nullptr;
  ZSubControl* integralItem = nullptr;
  ZSubControl* proportionalItem = nullptr;
  ZSubControl* lockSidesItem = nullptr;
  ZSubControl* fasterSmoothingItem = nullptr;
  int32_t lockedCount = 0;

protected:
  // The file of the CSV commands (a ZFileStream; tests replace it).
  virtual std::unique_ptr<ZStream> OpenFile(const ZString& path, uint8_t flags);

private:
  void Build(bool global);
  ZCheckBox* AddCheck(class ZLayout* row, const char* title, const char* description, const char* id, bool state,
                      const char* help);
  ZButton* AddButton(class ZLayout* row, const char* text, const char* id, const ZString& help, bool large);
  void AddPanels();
  ZSubControl* AddItem(ZControl* panel, const char* caption, const char* id, bool state, const char* help);

  // Event adapters.
  void OnGlobalEvent(const ZControlEventInfo&) { OnGlobalChange(); }
  void OnLockEvent(const ZControlEventInfo&) { OnLockChange(); }
  void OnSnapClick(const ZClickEventInfo& click);
  void OnCommandClick(const ZClickEventInfo& click);
  void OnCurvatureEvent(const ZControlEventInfo&) { OnCurvatureChange(); }
  void OnItemEvent(const ZSubControlEventInfo& item);
  // A command window's change also posts the menu's own change event.
  void OnToolChanged(const ZControlEventInfo&) { PostOnChange(); }

  // The edit frame of the commands, guarded with `name`: the envelope's lock taken
  // exclusively, the change, the optional sort and refresh, the lock released, then
  // `afterUnlock`, the change notification and the repaint.
  void Edit(const char* name, bool sort, bool refresh, const std::function<void()>& change,
            const std::function<void()>& afterUnlock = {});
  // The targets that are still points of the envelope, in list order (the lock held).
  std::vector<ZShapePoint*> LiveTargets() const;
  void RebuildTargets();

  ZGraphEditor& editor_;
  ZEnvelopeGraph& graph_;
  ZPointArray* envelope_;
  std::vector<ZShapePoint*>& targets_;
  ZPoint position_;
  ZAlphaMask pictures_[kCurveTypes];
  std::unique_ptr<ZEnvelopePresetAttachment> presets_;
};
