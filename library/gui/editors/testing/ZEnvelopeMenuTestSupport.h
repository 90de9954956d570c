// ZEnvelopeMenuTestSupport.h
//
// Test support of the envelope menu and its tool windows: scripted menu dialogs that
// record their calls and answer as the test says, a dialog handler that records the error
// and information texts, and a fixture with a 400 x 400 graph editor showing an envelope
// on 0..1 ranges whose change events are counted.
#pragma once

#include "library/gui/editors/ZEnvelopeGraph.h"
#include "library/gui/editors/ZEnvelopeMenuDialogs.h"
#include "library/gui/testing/ZGraphTestSupport.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/ui/ZDialogHandler.h"

#include <functional>
#include <string>
#include <vector>

// Answers come from the public fields, which a test sets before it triggers the menu. With nothing
// set, the file dialogs return false, EditSteps 2, RunWindow and RunMenu 1, and RunPopup -1.
class ZScriptedMenuDialogs : public ZEnvelopeMenuDialogs {
public:
  bool SelectCSVFile(ZControl*, bool save, const ZString& title, ZString& path, bool& replace) override {
    // Recorded before the outcome is decided, so a refused dialog shows up in calls as well.
    calls.push_back(Utf8Of(title));
    // An empty csvPath plays the cancelled dialog and leaves path and replace untouched.
    if (csvPath.IsEmpty()) return false;
    path = csvPath;
    // Set for loading alone; when saving, the caller's replace keeps its value.
    if (!save) replace = csvReplace;
    return true;
  }
  bool LoadAudioFile(ZControl*, const ZString& title, const ZString&, ZSampleBuffer& sample) override {
    calls.push_back(Utf8Of(title));
    if (!audio) return false;
    return audio(sample);
  }
  int32_t EditSteps(ZControl*, int32_t& count, double* values, double minimum, double maximum,
                    double defaultValue) override {
    // Copied before the script runs, so the offered fields keep what the caller passed even if the
    // script changes count or values. The first value is read unconditionally, so the array needs
    // at least one element.
    offeredCount = count;
    offeredValue = values[0];
    offeredRange[0] = minimum;
    offeredRange[1] = maximum;
    offeredDefault = defaultValue;
    if (steps) return steps(count, values);
    return 2;
  }
  int32_t RunWindow(ZControl& window) override { return runWindow ? runWindow(window) : 1; }
  int32_t RunMenu(ZControl& menu) override { return runMenu ? runMenu(menu) : 1; }
  int32_t RunPopup(ZPopupList& popup) override {
    // Just the address is kept; do not follow it once the popup is gone.
    lastPopup = &popup;
    return popupResult;
  }

  std::vector<std::string> calls;
  ZString csvPath;
  bool csvReplace = true;
  std::function<bool(ZSampleBuffer&)> audio;
  std::function<int32_t(int32_t&, double*)> steps;
  std::function<int32_t(ZControl&)> runWindow;
  std::function<int32_t(ZControl&)> runMenu;
  int32_t popupResult = -1;
  ZPopupList* lastPopup = nullptr;
  int32_t offeredCount = -1;
  double offeredValue = -1, offeredRange[2] = {0, 0}, offeredDefault = -1;
};

// Errors and information have their own lists but share captions, which follows the order of the
// calls. After one information and one error, errors[0] belongs to captions[1].
class ZRecordingDialogHandler : public ZDialogHandler {
public:
  void ShowError(ZControl*, const ZString& text, const ZString& caption) override {
    errors.push_back(Utf8Of(text));
    captions.push_back(Utf8Of(caption));
  }
  void ShowInformation(ZControl*, const ZString& markup, const ZString& caption) override {
    information.push_back(Utf8Of(markup));
    captions.push_back(Utf8Of(caption));
  }
  std::vector<std::string> errors, information, captions;
};

class ZEnvelopeMenuTest : public ZGraphTest {
protected:
  void SetUp() override {
    ZGraphTest::SetUp();
    editor = MakeEditor(ZRect(0, 0, 400, 400), 0);
    editor->AddGraph(graph, true);
    graph.Points.PointsChanged.Subscribe(&changes, &Changes::On);
    // Install hands back the handler in force before, which TearDown needs. Both replacements are
    // members of this fixture and must not stay installed after it is destroyed.
    previousDialogs = ZEnvelopeMenuDialogs::Install(&dialogs);
    previousHandler = ZDialogHandler::Install(&handler);
  }
  void TearDown() override {
    // Undoes SetUp in reverse order, with the base class last, while the editor is still there to
    // give up the graph.
    ZDialogHandler::Install(previousHandler);
    ZEnvelopeMenuDialogs::Install(previousDialogs);
    editor->RemoveGraph(graph);
    ZGraphTest::TearDown();
  }
  // Points at (x, y) with the flags.
  void AddPoint(double x, double y, uint8_t flags = ZShapePoint::kDefaultFlags, int32_t type = 1) {
    auto* p = new ZShapePoint(x, y, 0.0);
    // Flags and type are set before Append, so the list receives a finished point.
    p->Flags = flags;
    p->Type = type;
    graph.Points.Append(p);
  }
  // Returns pointers to the graph's own points, not copies, in the order of the indices; a
  // repeated index gives the same pointer twice.
  std::vector<ZShapePoint*> Targets(std::initializer_list<int32_t> indices) {
    std::vector<ZShapePoint*> out;
    for (int32_t i : indices) out.push_back(&graph.Points[i]);
    return out;
  }
  std::vector<ZShapePoint*> All() {
    std::vector<ZShapePoint*> out;
    for (int32_t i = 0; i < graph.Points.Count(); ++i) out.push_back(&graph.Points[i]);
    return out;
  }
  // Copies the coordinates, so a list taken before an edit can be compared with one taken after
  // it.
  std::vector<double> Xs() const {
    std::vector<double> out;
    for (int32_t i = 0; i < graph.Points.Count(); ++i) out.push_back(graph.Points[i].X);
    return out;
  }
  std::vector<double> Ys() const {
    std::vector<double> out;
    for (int32_t i = 0; i < graph.Points.Count(); ++i) out.push_back(graph.Points[i].Y);
    return out;
  }

  // Entry i of both lists comes from the same event. Being declared before graph, this receiver is
  // destroyed after it and so outlives the point list it subscribes to.
  struct Changes : ZEventReceiver {
    void On(const ZPointsChangedInfo& info) {
      indexes.push_back(info.index);
      senders.push_back(info.sender);
    }
    std::vector<int32_t> indexes;
    std::vector<void*> senders;
  } changes;

  ZGraphEditor* editor = nullptr;
  ZEnvelopeGraph graph;
  ZScriptedMenuDialogs dialogs;
  ZRecordingDialogHandler handler;
  ZEnvelopeMenuDialogs* previousDialogs = nullptr;
  ZDialogHandler* previousHandler = nullptr;
};
