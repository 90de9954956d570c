// The envelope menu headless: what it offers for a target list, what its commands do to
// the envelope, and how failures are kept inside it.
#include "library/gui/editors/ZEnvelopeGraphMenu.h"

#include "library/core/math/ZRandom.h"
#include "library/core/string/ZException.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZPopupList.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/ZSelector.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/gui/editors/ZEnvelopeCurveIcons.h"
#include "library/gui/editors/testing/ZEnvelopeMenuTestSupport.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

using Menu = ZEnvelopeGraphMenu;

// Checks the envelope menu by building it on an editor, a graph and a list of target points, then
// calling its command handlers directly or letting scripted dialogs answer for the user. Results
// are read from the graph's points and from the recorded change notices, dialog calls and error
// reports. The target list is shared with the menu by reference, and some commands rebuild it, so
// it must outlive the menu. Points are added before the targets are gathered, since the targets
// are pointers to them. The last two tests cover the curve pictures and need no menu.
class ZEnvelopeGraphMenuTest : public ZEnvelopeMenuTest {
protected:
  // Spreads n points evenly over 0 to 1 at half height: five points land at 0, 0.25, 0.5, 0.75 and
  // 1. A single point goes to 0.5, which avoids dividing by n - 1 = 0, and n = 0 adds none.
  void Points(int32_t n) {
    for (int32_t i = 0; i < n; ++i) AddPoint(n > 1 ? double(i) / (n - 1) : 0.5, 0.5);
  }
  // A disabled button still counts as offered, because the lookup finds it all the same.
  bool Offers(Menu& menu, const char* text) { return menu.FindButton(ZString(text)) != nullptr; }
};

// The cases separate two inputs. "Insert points" follows the global argument, while the clearing
// and mirroring commands need at least one target and "Distribute points" needs three. The caption
// compares targets with points: one of three is "Point properties", but one of one is "Properties
// of all points" even with global false.
TEST_F(ZEnvelopeGraphMenuTest, WhatTheMenuOffersFollowsTheTargets) {
  struct Case {
    int32_t points;
    std::vector<int32_t> targets;
    bool global;
    const char* caption;
    std::vector<const char*> offered, absent;
  } cases[] = {
      {0, {}, true, "Properties of all points",
       {"Insert points", "Step sequencer", "Export CSV", "Import CSV", "Expression evaluator", "Analyse audio"},
       {"Clear points", "Distribute points", "Randomize", "Mirror X", "Mirror Y"}},
      {3, {1}, false, "Point properties", {"Clear points", "Randomize", "Mirror X", "Mirror Y"},
       {"Insert points", "Distribute points"}},
      {1, {0}, false, "Properties of all points", {"Clear points"}, {"Insert points", "Distribute points"}},
      {5, {1, 2}, true, "Properties of 2 points", {"Insert points", "Mirror Y"}, {"Distribute points"}},
      {5, {1, 2, 3}, true, "Properties of 3 points", {"Distribute points"}, {}},
  };
  for (const Case& c : cases) {
    // The graph is shared by all cases, so the points of the previous case go first.
    graph.Points.Clear();
    Points(c.points);
    std::vector<ZShapePoint*> targets;
    for (int32_t i : c.targets) targets.push_back(&graph.Points[i]);
    Menu menu(*editor, graph, ZPoint(10, 10), targets, c.global);
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(menu.GetCaption(), ZString(c.caption));
    for (const char* text : c.offered) EXPECT_TRUE(Offers(menu, text)) << text;
    for (const char* text : c.absent) EXPECT_FALSE(Offers(menu, text)) << text;
    // The per-point panels come with targets only.
    EXPECT_EQ(menu.curveTypeSelector != nullptr, !c.targets.empty());
  }
}

// The box is checked when no target is unlocked. That holds for an empty list (0 of 0) and for two
// locked targets of two, but not for one of two.
TEST_F(ZEnvelopeGraphMenuTest, NoTargetsShowLockedCheckedAndEveryTargetLockedToo) {
  std::vector<ZShapePoint*> none;
  Menu empty(*editor, graph, ZPoint(0, 0), none, true);
  EXPECT_EQ(empty.lockedCheck->GetState(), 1);

  AddPoint(0.0, 0.0, ZShapePoint::kDefaultFlags | ZShapePoint::kLocked);
  AddPoint(1.0, 1.0);
  std::vector<ZShapePoint*> some = All();
  Menu mixed(*editor, graph, ZPoint(0, 0), some, true);
  EXPECT_EQ(mixed.lockedCheck->GetState(), 0);
  EXPECT_EQ(mixed.lockedCount, 1);
  // The list holds pointers, so the next menu sees this flag without the targets being gathered
  // again.
  graph.Points[1].Flags |= ZShapePoint::kLocked;
  Menu locked(*editor, graph, ZPoint(0, 0), some, true);
  EXPECT_EQ(locked.lockedCheck->GetState(), 1);
}

// The limits are inclusive: with three points, a maximum of 3 forbids inserting and a minimum of 3
// forbids clearing. The buttons are still there but disabled. One step of room on either side, 4
// and 2, enables both.
TEST_F(ZEnvelopeGraphMenuTest, InsertAndClearAreDisabledAtTheCountLimits) {
  Points(3);
  std::vector<ZShapePoint*> targets = All();
  graph.MaximumPointCount = 3;
  graph.MinimumPointCount = 3;
  Menu atLimits(*editor, graph, ZPoint(0, 0), targets, true);
  EXPECT_FALSE(atLimits.FindButton(ZString("Insert points"))->IsReallyEnabled());
  EXPECT_FALSE(atLimits.FindButton(ZString("Clear points"))->IsReallyEnabled());
  graph.MaximumPointCount = 4;
  graph.MinimumPointCount = 2;
  Menu inside(*editor, graph, ZPoint(0, 0), targets, true);
  EXPECT_TRUE(inside.FindButton(ZString("Insert points"))->IsReallyEnabled());
  EXPECT_TRUE(inside.FindButton(ZString("Clear points"))->IsReallyEnabled());
  // The button's modal value is what the menu run returns, and it is the code that CarryOut acts
  // on.
  EXPECT_EQ(inside.FindButton(ZString("Insert points"))->modalValue, Menu::kResultInsert);
  EXPECT_EQ(inside.FindButton(ZString("Clear points"))->modalValue, Menu::kResultClear);
}

// The two targets differ in type and flags, so a value taken from the second one would show up
// here.
TEST_F(ZEnvelopeGraphMenuTest, MixedTargetsShowTheFirstTargetsTypeAndSwitches) {
  AddPoint(0.0, 0.0, ZShapePoint::kLockSides, 9);  // no integral curvature, no proportional
  AddPoint(0.5, 0.5, ZShapePoint::kDefaultFlags, 2);
  graph.Points[0].SmoothingType = 1;
  std::vector<ZShapePoint*> targets = All();
  Menu menu(*editor, graph, ZPoint(0, 0), targets, true);
  ASSERT_NE(menu.curveTypeSelector, nullptr);
  // Thirteen entries, matching the types 0 to 12 that the picture test draws.
  EXPECT_EQ(menu.curveTypeSelector->GetItemCount(), 13);
  EXPECT_EQ(menu.curveTypeSelector->GetSelected(), 9);
  EXPECT_EQ(menu.integralItem->GetState(), 0);
  EXPECT_EQ(menu.lockSidesItem->GetState(), 1);
  EXPECT_EQ(menu.proportionalItem->GetState(), 0);
  EXPECT_EQ(menu.fasterSmoothingItem->GetState(), 1);
}

TEST_F(ZEnvelopeGraphMenuTest, SnapHelpTextsAreTheirOwn) {
  std::vector<ZShapePoint*> none;
  Menu menu(*editor, graph, ZPoint(0, 0), none, true);
  EXPECT_NE(Utf8Of(menu.snapYCheck->helpText).find("<name>Snap to grid Y</name>"), std::string::npos);
  EXPECT_NE(Utf8Of(menu.snapYButton->helpText).find("<name>Snap</name> button"), std::string::npos);
  EXPECT_TRUE(menu.snapXButton->helpText.IsEmpty());
}

TEST_F(ZEnvelopeGraphMenuTest, InsertPointsCreatesThePointAtTheRightClickAndLeavesSlotZeroIdle) {
  AddPoint(0.0, 0.0);
  AddPoint(1.0, 1.0);
  std::vector<ZShapePoint*> targets = All();
  // Answers for the user at once, so ExecuteMenu goes straight on to carry out the insertion
  // without opening a window.
  dialogs.runMenu = [](ZControl&) { return int32_t(Menu::kResultInsert); };
  Menu menu(*editor, graph, ZPoint(100, 300), targets, true);  // x 0.25, y 0.25
  menu.ExecuteMenu();
  ASSERT_EQ(graph.Points.Count(), 3);
  // The tolerance leaves room for rounding between pixels and envelope units.
  EXPECT_NEAR(graph.Points[1].X, 0.25, 0.005);
  EXPECT_NEAR(graph.Points[1].Y, 0.25, 0.005);
  // The slot must not be left holding the new point: index -1 means no point, and the other fields
  // are back at their idle values.
  const ZEnvelopeGraph::PointerSlot& slot = graph.GetSlot(0);
  EXPECT_EQ(slot.index, -1);
  EXPECT_EQ(slot.kind, ZEnvelopeGraph::kDragPoint);
  EXPECT_FALSE(slot.changed);
  EXPECT_EQ(slot.last, ZPoint(0, 0));
}

// A preset host whose attachment throws: the menu keeps what it built before.
struct ThrowingPresets : ZEnvelopePresetHost {
  // Throws either the library's own exception or a foreign one, because the menu's constructor
  // treats the two differently.
  std::unique_ptr<ZEnvelopePresetAttachment> Attach(ZControl&, ZEnvelopeGraph&, const ZEnvelopePresetBar&,
                                                    std::function<void()>) override {
    if (plain) throw ZException(ZString("No presets."));
    throw std::runtime_error("broken");
  }
  bool plain = true;
};

// The "SYSTEM EXCEPTION!" reports among what the sink received.
std::vector<std::u16string> SystemReports(const ZReportRecorder& reports) {
  std::vector<std::u16string> out;
  for (const std::u16string& r : reports.Reports())
    if (r.rfind(u"SYSTEM EXCEPTION!", 0) == 0) out.push_back(r);
  return out;
}

// The constructor catches the failure itself, so the object is complete and usable: members set
// before the presets keep their values and later ones stay null. The library's own exception
// leaves no system report, while a foreign one is reported under the constructor's name.
TEST_F(ZEnvelopeGraphMenuTest, AFailureWhileBuildingShowsWhatWasBuilt) {
  ThrowingPresets presets;
  // Declared after the throwing host and therefore destroyed before it, so the previous host is
  // back before this one goes away.
  struct Restore {
    ZEnvelopePresetHost* previous;
    ~Restore() { ZEnvelopePresetHost::Install(previous); }
  } restore{ZEnvelopePresetHost::Install(&presets)};
  std::vector<ZShapePoint*> none;
  {
    // Each half has its own recorder, so the second comparison sees only its own report.
    ZReportRecorder reports;
    Menu menu(*editor, graph, ZPoint(0, 0), none, true);
    EXPECT_FALSE(menu.helpText.IsEmpty());       // built before the presets
    EXPECT_EQ(menu.drawingModeCheck, nullptr);  // not reached
    EXPECT_TRUE(SystemReports(reports).empty());
  }
  presets.plain = false;
  {
    ZReportRecorder reports;
    Menu menu(*editor, graph, ZPoint(0, 0), none, true);
    EXPECT_EQ(SystemReports(reports), (std::vector<std::u16string>{u"SYSTEM EXCEPTION! ZEnvelopeGraphMenu::ZEnvelopeGraphMenu"}));
  }
}

// A graph item without an envelope gets the menu of an empty envelope, and none of its
// commands makes, changes or tells of points (nor reaches the other graph beside it), asks
// for a file or writes one.
TEST_F(ZEnvelopeGraphMenuTest, AGraphWithoutAnEnvelopeGetsAMenuThatChangesNothing) {
  ZEnvelopeGraph bare;
  bare.SetEnvelope(nullptr, false);
  editor->AddGraph(bare);
  // This point belongs to the neighbouring graph and must come through every command below
  // unchanged.
  AddPoint(0.2, 0.3);
  ZTempFolder folder;
  const std::string path = folder.Path() + "/bare.csv";
  {
    // The file holds a valid row, so both mistakes would be visible: an import would add a point,
    // and an export would replace the text. Binary mode keeps the line ending as written.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("0.1;0.9\r\n", f);
    std::fclose(f);
  }
  dialogs.csvPath = ZString(path.c_str());
  std::vector<ZShapePoint*> none;
  {
    Menu menu(*editor, bare, ZPoint(5, 5), none, true);
    EXPECT_EQ(menu.GetCaption(), ZString("Properties of all points"));
    EXPECT_EQ(menu.lockedCheck->GetState(), 1);
    EXPECT_EQ(menu.curveTypeSelector, nullptr);
    EXPECT_FALSE(Offers(menu, "Clear points"));
    ZButton* insert = menu.FindButton(ZString("Insert points"));
    ASSERT_NE(insert, nullptr);
    // The button is enabled here, so it is the command itself that has to cope with the lack of an
    // envelope.
    EXPECT_TRUE(insert->HasFlag(kFlagEnabled));
    // The checks are set first so that OnGlobalChange has values that differ from the defaults to
    // store.
    menu.drawingModeCheck->SetState(ZCheckBox::Binding::Value(1));
    menu.snapXCheck->SetState(ZCheckBox::Binding::Value(1));
    menu.OnGlobalChange();
    menu.OnSnapUnits(0);
    menu.OnLockChange();
    menu.OnStepSequencer();
    menu.OnRandomize();
    menu.OnInvertX();
    menu.OnInvertY();
    menu.OnImportCSV();
    menu.OnExportCSV();
    menu.CarryOut(Menu::kResultInsert);
    menu.CarryOut(Menu::kResultClear);
  }
  EXPECT_EQ(bare.GetEnvelope(), nullptr);
  EXPECT_TRUE(dialogs.calls.empty()) << "a file dialog was opened";
  // A count of -1 means the step editor was never offered any steps.
  EXPECT_EQ(dialogs.offeredCount, -1) << "the step editor was opened";
  EXPECT_TRUE(handler.errors.empty());
  EXPECT_EQ(Xs(), std::vector<double>{0.2});
  EXPECT_TRUE(changes.indexes.empty());
  EXPECT_FALSE(graph.Points.DrawingMode);
  // The buffer is larger than the nine bytes written, so text added behind them would be noticed
  // too. The string is then cut to what was read.
  std::string kept(64, '\0');
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  kept.resize(std::fread(kept.data(), 1, kept.size(), f));
  std::fclose(f);
  EXPECT_EQ(kept, "0.1;0.9\r\n");
  // The bare graph is a local, so it must leave the editor before it is destroyed.
  editor->RemoveGraph(bare);
}

// The first and last targets stay and the ones between are spaced evenly: targets at 0, 0.1 and
// 1.2 move the middle one to 1.2 / 2 = 0.6. The point at 0.8 is no target and keeps its place.
TEST_F(ZEnvelopeGraphMenuTest, DistributeSpacesTheMiddleTargetsSortsAndDoesNotClamp) {
  AddPoint(0.0, 0.2);
  AddPoint(0.1, 0.3);
  AddPoint(0.8, 0.9);  // not a target
  AddPoint(1.2, 0.4);  // beyond MaxX, never validated here
  std::vector<ZShapePoint*> targets = Targets({0, 1, 3});
  Menu menu(*editor, graph, ZPoint(0, 0), targets, false);
  menu.OnDistribute();
  EXPECT_EQ(Xs(), (std::vector<double>{0.0, 0.6, 0.8, 1.2}));
  EXPECT_EQ(graph.Points[1].Y, 0.3);  // Y untouched, sorted with its point
  // One notice for the whole command, with -1 because it concerns no single point.
  EXPECT_EQ(changes.indexes, (std::vector<int32_t>{-1}));
  EXPECT_EQ(changes.senders[0], &graph);

  // Two targets: nothing moves, yet the change is told.
  std::vector<ZShapePoint*> two = Targets({0, 1});
  // With two targets there is nothing between the ends to space out.
  Menu small(*editor, graph, ZPoint(0, 0), two, false);
  small.OnDistribute();
  EXPECT_EQ(Xs(), (std::vector<double>{0.0, 0.6, 0.8, 1.2}));
  EXPECT_EQ(changes.indexes.size(), 2u);
}

TEST_F(ZEnvelopeGraphMenuTest, RandomizeMovesEveryFreePointByTheSharedDrawAndClampsAtTheBorder) {
  AddPoint(0.0, 0.5);
  AddPoint(0.5, 0.98);
  AddPoint(1.0, 0.3, ZShapePoint::kDefaultFlags | ZShapePoint::kPermanent);
  std::vector<ZShapePoint*> targets = Targets({0});  // the selection does not matter
  Menu menu(*editor, graph, ZPoint(0, 0), targets, false);
  const uint64_t seed = 0x123456789ABCull;
  // Set after the menu is built and just before the command, so the draws can be worked out in
  // advance.
  ZRandom::SetState(seed);
  const uint64_t s1 = ZRandom::Advance(seed), s2 = ZRandom::Advance(s1);
  // Takes bits 16 to 47 of the state as a number from 0 to just under 2^32. Scaling by 2^-31 and
  // subtracting 1 gives a value from -1 to just under 1, and the command moves a point by a tenth
  // of that.
  auto u = [](uint64_t s) { return double(uint32_t(s >> 16)) * 0x1p-31 - 1.0; };
  menu.OnRandomize();
  EXPECT_DOUBLE_EQ(graph.Points[0].Y, 0.5 + u(s1) * 0.1);
  // Only a point this close to the border can reach the clamp: 0.98 plus a draw above 0.2 times
  // 0.1 would pass 1.
  EXPECT_DOUBLE_EQ(graph.Points[1].Y, std::min(1.0, 0.98 + u(s2) * 0.1));
  EXPECT_EQ(graph.Points[2].Y, 0.3);
  // The state has advanced twice for three points. A draw spent on the fixed one would shift the
  // sequence for the points after it.
  EXPECT_EQ(ZRandom::GetState(), s2);  // the fixed point draws nothing
  for (double y : Ys()) EXPECT_LE(std::abs(y - 0.5), 0.5);
}

// By the plain formula an all-ones draw would come out just below +1 and move the point to about
// 0.6. The command counts it as -1, so the point goes to 0.5 - 0.1 = 0.4.
TEST_F(ZEnvelopeGraphMenuTest, RandomizeCountsTheAllOnesDrawAsMinusOne) {
  AddPoint(0.5, 0.5);
  std::vector<ZShapePoint*> targets = All();
  Menu menu(*editor, graph, ZPoint(0, 0), targets, false);
  // The state whose successor has bits 16..47 all set.
  const uint64_t wanted = (uint64_t(0xFFFFFFFFu) << 16) | 0x1234;
  uint64_t inverse = 0xDFE05BCB1365ull;  // multiplier's inverse modulo 2^48
  // Runs the generator one step backwards: subtract the increment, then multiply by the inverse.
  // Wrapping in 64 bits does no harm, since the mask reduces the result modulo 2^48. The assertion
  // below confirms the state before it is used.
  ZRandom::SetState(((wanted - ZRandom::kIncrement) * inverse) & ZRandom::kMask);
  ASSERT_EQ(ZRandom::Advance(ZRandom::GetState()), wanted);
  menu.OnRandomize();
  EXPECT_DOUBLE_EQ(graph.Points[0].Y, 0.4);
}

// Free points go from x to 1 - x, so the middle one moves from 0.2 to 0.8. With both ends fixed,
// neither moves and their levels 0.1 and 0.9 change places. With only the first fixed, it keeps
// position and level, and the free last point lands on X = 0 beside it.
TEST_F(ZEnvelopeGraphMenuTest, MirrorXSwapsTheLevelsOfFixedEndsOnlyWhenBothAreFixed) {
  struct Case {
    uint8_t firstFlags, lastFlags;
    std::vector<double> x, y;
  } cases[] = {
      {ZShapePoint::kFixed, ZShapePoint::kFixed, {0.0, 0.8, 1.0}, {0.9, 0.5, 0.1}},
      // Validation keeps the mirrored end 1e-10 right of the fixed point at the same X.
      {ZShapePoint::kFixed, 0, {0.0, 1e-10, 0.8}, {0.1, 0.9, 0.5}},
  };
  for (const Case& c : cases) {
    graph.Points.Clear();
    AddPoint(0.0, 0.1, c.firstFlags);
    AddPoint(0.2, 0.5, 0);
    AddPoint(1.0, 0.9, c.lastFlags);
    std::vector<ZShapePoint*> targets = All();
    Menu menu(*editor, graph, ZPoint(0, 0), targets, true);
    menu.OnInvertX();
    EXPECT_EQ(Xs(), c.x);
    EXPECT_EQ(Ys(), c.y);
    // The menu refills the caller's list, so its first entry must be the point that is now first
    // in the envelope.
    EXPECT_EQ(targets.size(), 3u);  // rebuilt in the new order
    EXPECT_EQ(targets[0], &graph.Points[0]);
  }
}

// A sort would bring the point at 0.3 to the front, so the unchanged X order shows that none took
// place. The permanent point keeps 0.4 where mirroring would give 0.6.
TEST_F(ZEnvelopeGraphMenuTest, MirrorYKeepsYFixedPointsAndDoesNotSort) {
  AddPoint(0.6, 0.2);
  AddPoint(0.3, 0.4, ZShapePoint::kPermanent);  // out of order on purpose
  AddPoint(0.9, 0.7);
  std::vector<ZShapePoint*> targets = All();
  Menu menu(*editor, graph, ZPoint(0, 0), targets, true);
  menu.OnInvertY();
  EXPECT_EQ(Xs(), (std::vector<double>{0.6, 0.3, 0.9}));
  EXPECT_DOUBLE_EQ(graph.Points[0].Y, 0.8);
  EXPECT_EQ(graph.Points[1].Y, 0.4);
  EXPECT_DOUBLE_EQ(graph.Points[2].Y, 1.0 - 0.7);
}

// Once the last point is deleted, five remain and the minimum is 3. The fixed point at 0 stays,
// the locked one at 0.2 goes, the permanent one at 0.4 stays and the one at 0.6 goes. That leaves
// three, so the one at 0.8 is kept although it is free.
TEST_F(ZEnvelopeGraphMenuTest, ClearPointsRemovesLockedKeepsFixedStopsAtTheMinimumAndSkipsGoneTargets) {
  AddPoint(0.0, 0.0, ZShapePoint::kFixed);
  AddPoint(0.2, 0.0, ZShapePoint::kLocked);
  AddPoint(0.4, 0.0, ZShapePoint::kPermanent);
  AddPoint(0.6, 0.0);
  AddPoint(0.8, 0.0);
  AddPoint(1.0, 0.0);
  std::vector<ZShapePoint*> targets = All();
  graph.MinimumPointCount = 3;
  Menu menu(*editor, graph, ZPoint(0, 0), targets, true);
  // A target that left the envelope while the menu was open is never read.
  graph.Points.DeletePoint(5);
  menu.CarryOut(Menu::kResultClear);
  EXPECT_EQ(Xs(), (std::vector<double>{0.0, 0.4, 0.8}));
  EXPECT_EQ(changes.indexes, (std::vector<int32_t>{-1}));

  // Every target fixed: nothing goes, the change is still told.
  graph.MinimumPointCount = 0;
  std::vector<ZShapePoint*> fixed = Targets({0, 1});
  Menu again(*editor, graph, ZPoint(0, 0), fixed, true);
  again.CarryOut(Menu::kResultClear);
  EXPECT_EQ(Xs(), (std::vector<double>{0.0, 0.4, 0.8}));
  EXPECT_EQ(changes.indexes.size(), 2u);
}

TEST_F(ZEnvelopeGraphMenuTest, TheStepSequencerStartsWithEightBaseStepsAndBuildsStairs) {
  AddPoint(0.0, 0.1, ZShapePoint::kDefaultFlags | ZShapePoint::kFixed);
  AddPoint(0.5, 0.2);
  AddPoint(1.0, 0.3, ZShapePoint::kDefaultFlags);
  graph.Points.ReferenceY = 0.3;
  std::vector<ZShapePoint*> targets = All();
  Menu menu(*editor, graph, ZPoint(0, 0), targets, true);

  // A result other than 1 discards the steps: no point changes and no notice is sent.
  dialogs.steps = [](int32_t&, double*) { return 2; };  // cancelled
  menu.OnStepSequencer();
  EXPECT_EQ(dialogs.offeredCount, 8);
  // The offered step values have passed through single precision, so the expected number is
  // rounded the same way. The default is handed over in full precision.
  EXPECT_EQ(dialogs.offeredValue, double(float(0.3)));
  EXPECT_EQ(dialogs.offeredDefault, 0.3);
  EXPECT_EQ(graph.Points.Count(), 3);
  EXPECT_TRUE(changes.indexes.empty());

  // The count is passed by reference: it arrives with the offered number of steps and leaves with
  // the chosen one.
  dialogs.steps = [](int32_t& count, double* values) {
    count = 4;
    values[0] = 0.1, values[1] = 0.9, values[2] = 0.4, values[3] = 0.6;
    return 1;
  };
  menu.OnStepSequencer();
  // Four steps need five points, at i / 4, because the last step needs an end. The end point
  // repeats the level of the last step, 0.6.
  ASSERT_EQ(graph.Points.Count(), 5);
  EXPECT_EQ(Xs(), (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
  EXPECT_EQ(Ys(), (std::vector<double>{0.1, 0.9, 0.4, 0.6, 0.6}));
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(graph.Points[i].Type, 8);
  // The existing end points lend their flags to the new ends, so a fixed start stays fixed.
  EXPECT_EQ(graph.Points[0].Flags, ZShapePoint::kDefaultFlags | ZShapePoint::kFixed);
  EXPECT_EQ(graph.Points[4].Flags, ZShapePoint::kDefaultFlags);
  EXPECT_EQ(changes.indexes.size(), 1u);
  EXPECT_EQ(graph.StepCount, 4);  // kept for the next opening
}

TEST_F(ZEnvelopeGraphMenuTest, LockedChangesTheTargetsOnly) {
  AddPoint(0.0, 0.0);
  AddPoint(0.5, 0.0);
  AddPoint(1.0, 0.0, ZShapePoint::kLocked);
  std::vector<ZShapePoint*> targets = Targets({0, 1});
  Menu menu(*editor, graph, ZPoint(0, 0), targets, false);
  menu.lockedCheck->SetState(ZCheckBox::Binding::Value(1));
  menu.OnLockChange();
  EXPECT_TRUE(graph.Points[0].Flags & ZShapePoint::kLocked);
  EXPECT_TRUE(graph.Points[1].Flags & ZShapePoint::kLocked);
  menu.lockedCheck->SetState(ZCheckBox::Binding::Value(0));
  menu.OnLockChange();
  EXPECT_FALSE(graph.Points[0].Flags & ZShapePoint::kLocked);
  EXPECT_FALSE(graph.Points[1].Flags & ZShapePoint::kLocked);
  // This point was locked from the beginning and is no target, so unlocking the targets must leave
  // it alone.
  EXPECT_TRUE(graph.Points[2].Flags & ZShapePoint::kLocked);
  // Two notices for two handler calls: setting a check's state from code does not run its handler,
  // unlike the user's toggle in the next test.
  EXPECT_EQ(changes.indexes.size(), 2u);
}

TEST_F(ZEnvelopeGraphMenuTest, TheChecksAndItemsRunTheirHandlersWhenTheUserChangesThem) {
  AddPoint(0.0, 0.0);
  AddPoint(1.0, 1.0);
  std::vector<ZShapePoint*> targets = All();
  Menu menu(*editor, graph, ZPoint(0, 0), targets, true);
  EXPECT_TRUE(changes.indexes.empty());  // building ran no handler
  menu.lockedCheck->Toggle();
  EXPECT_TRUE(graph.Points[0].Flags & ZShapePoint::kLocked);
  menu.snapXCheck->Toggle();
  EXPECT_TRUE(graph.Points.SnapToGridX);
  menu.integralItem->ButtonClicked(nullptr, 0);
  EXPECT_FALSE(graph.Points[1].Flags & ZShapePoint::kIntegralCurvature);
  // Three controls were used but only two notices came, because the snap option is stored without
  // telling of a change to the points.
  EXPECT_EQ(changes.indexes.size(), 2u);
}

TEST_F(ZEnvelopeGraphMenuTest, PointPropertiesSetTheirFieldOnEveryTarget) {
  AddPoint(0.0, 0.0);
  AddPoint(1.0, 1.0);
  // One point gets curvature and the other smoothing, so each clearing command has something to
  // remove.
  graph.Points[0].CurvatureX = graph.Points[0].Curvature = 0.5;
  graph.Points[1].SmoothX1 = graph.Points[1].SmoothX2 = 0.2;
  std::vector<ZShapePoint*> targets = All();
  Menu menu(*editor, graph, ZPoint(0, 0), targets, true);
  menu.curveTypeSelector->Select(11, false);
  menu.OnCurvatureChange();
  menu.OnClearCurvature();
  menu.OnClearSmoothing();
  menu.integralItem->SetState(0);
  menu.OnIntegralCurvature();
  menu.fasterSmoothingItem->SetState(1);
  menu.OnSmoothnessCheckChange();
  for (int32_t i = 0; i < 2; ++i) {
    const ZShapePoint& p = graph.Points[i];
    EXPECT_EQ(p.Type, 11);
    EXPECT_EQ(p.Curvature, 0.0);
    EXPECT_EQ(p.CurvatureX, 0.0);
    EXPECT_EQ(p.SmoothX1 + p.SmoothX2, 0.0);
    EXPECT_FALSE(p.Flags & ZShapePoint::kIntegralCurvature);
    EXPECT_EQ(p.SmoothingType, 1);
  }
  // One notice for each of the five handlers, not one per target.
  EXPECT_EQ(changes.indexes.size(), 5u);
}

// The argument picks the axis, 0 for X and 1 for Y. A result of 0 is a real choice that switches
// the override off, whereas -1 means nothing was chosen and must leave the stored value alone.
TEST_F(ZEnvelopeGraphMenuTest, TheGridPopupMarksTheCurrentDivisionsAndStoresTheChoice) {
  std::vector<ZShapePoint*> none;
  Menu menu(*editor, graph, ZPoint(0, 0), none, true);
  graph.Points.OverrideUnitsX = 5;
  dialogs.popupResult = 8;
  menu.OnSnapUnits(0);
  ASSERT_NE(dialogs.lastPopup, nullptr);
  EXPECT_EQ(graph.Points.OverrideUnitsX, 8);
  dialogs.popupResult = 0;  // "Disable"
  menu.OnSnapUnits(0);
  EXPECT_EQ(graph.Points.OverrideUnitsX, 0);
  dialogs.popupResult = -1;  // closed without a choice
  graph.Points.OverrideUnitsY = 4;
  menu.OnSnapUnits(1);
  EXPECT_EQ(graph.Points.OverrideUnitsY, 4);

  // The rows: "Disable" then 3 to 16, the current one marked.
  struct Recorder : ZScriptedMenuDialogs {
    // Reads the rows while the popup exists and then answers -1, so the stored division stays at
    // 4.
    int32_t RunPopup(ZPopupList& popup) override {
      rows = popup.RowCount();
      for (int32_t i = 0; i < rows; ++i)
        if (popup.GetRow(i)->IsMarked()) marked = popup.GetRow(i)->command;
      first = popup.GetRow(0)->GetMarkup();
      return -1;
    }
    int32_t rows = 0, marked = -1;
    ZString first;
  } recorder;
  ZEnvelopeMenuDialogs::Install(&recorder);
  menu.OnSnapUnits(1);
  // One row for "Disable" and fourteen for the divisions 3 to 16.
  EXPECT_EQ(recorder.rows, 15);
  EXPECT_EQ(recorder.marked, 4);
  EXPECT_NE(Utf8Of(recorder.first).find("Disable"), std::string::npos);
  // The recorder is a local, so the fixture's dialogs must be back in place before it is
  // destroyed.
  ZEnvelopeMenuDialogs::Install(&dialogs);
}

// The handler catches both kinds of exception, so neither reaches the caller. The library's own
// passes without a system report, and a foreign one is reported under the handler's name. The
// steps fail before any point is touched, so no change may be told.
TEST_F(ZEnvelopeGraphMenuTest, AFailingCommandTellsNothingAndReportsOnlyForeignExceptions) {
  AddPoint(0.0, 0.0);
  std::vector<ZShapePoint*> targets = All();
  Menu menu(*editor, graph, ZPoint(0, 0), targets, true);
  ZReportRecorder reports;
  dialogs.steps = [](int32_t&, double*) -> int32_t { throw ZException(ZString("No steps.")); };
  menu.OnStepSequencer();
  EXPECT_TRUE(SystemReports(reports).empty());
  dialogs.steps = [](int32_t&, double*) -> int32_t { throw std::runtime_error("broken"); };
  menu.OnStepSequencer();
  EXPECT_EQ(SystemReports(reports), (std::vector<std::u16string>{u"SYSTEM EXCEPTION! ZEnvelopeGraphMenu::OnStepSequencer"}));
  EXPECT_TRUE(changes.indexes.empty());
  EXPECT_TRUE(handler.errors.empty());
}

// The handler writes all three options from their checks at once, so the untouched X check stores
// false. It also refills the target list with the selected points, which cuts it from two entries
// to one.
TEST_F(ZEnvelopeGraphMenuTest, GlobalOptionsFollowTheChecksAndRebuildTheTargets) {
  AddPoint(0.0, 0.0);
  AddPoint(1.0, 1.0, ZShapePoint::kDefaultFlags | ZShapePoint::kSelected);
  std::vector<ZShapePoint*> targets = All();
  Menu menu(*editor, graph, ZPoint(0, 0), targets, true);
  menu.drawingModeCheck->SetState(ZCheckBox::Binding::Value(1));
  menu.snapYCheck->SetState(ZCheckBox::Binding::Value(1));
  menu.OnGlobalChange();
  EXPECT_TRUE(graph.Points.DrawingMode);
  EXPECT_FALSE(graph.Points.SnapToGridX);
  EXPECT_TRUE(graph.Points.SnapToGridY);
  EXPECT_EQ(targets, Targets({1}));  // the selection
  EXPECT_TRUE(changes.indexes.empty());
}

TEST(ZEnvelopeCurveIcons, PicturesStayInsideTheirSquareWithTheHandleDiscs) {
  // One mask serves every type, so each drawing must also clear what the previous one left.
  ZAlphaMask picture;
  for (int32_t type = 0; type < 13; ++type) {
    ZEnvelopeCurveIcons::Draw(type, picture);
    SCOPED_TRACE(type);
    ASSERT_EQ(picture.Width, 48);
    ASSERT_EQ(picture.Height, 48);
    int32_t set = 0;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 48; ++x) set += *picture.MaskAt(x, y) > 0;
    // A low bound that only rules out an empty or nearly empty picture.
    EXPECT_GT(set, 30);
    for (int32_t i = 0; i < 48; ++i) {
      EXPECT_EQ(*picture.MaskAt(i, 0), 0);
      EXPECT_EQ(*picture.MaskAt(0, i), 0);
      EXPECT_EQ(*picture.MaskAt(i, 47), 0);
    }
  }
  // "Mode 1": t^2, the handle disc at (24, trunc(45 - 42 / 4)) filled at its centre.
  ZEnvelopeCurveIcons::Draw(0, picture);
  // Halfway along, t = 0.5 gives a level of 0.25, which is 10.5 of the 42 pixels of height: 45 -
  // 10.5 = 34.5, cut to 34.
  EXPECT_EQ(*picture.MaskAt(24, 34), 255);
  EXPECT_GT(*picture.MaskAt(22, 34), 0);
  // "Stairs" runs along the bottom row first.
  ZEnvelopeCurveIcons::Draw(8, picture);
  EXPECT_GT(*picture.MaskAt(8, 45), 200);
  // Five rows above the line must be empty, so the first step is flat and low at this column.
  EXPECT_EQ(*picture.MaskAt(8, 40), 0);
}

TEST(ZEnvelopeCurveIcons, ADiscAddsSaturatingAndStaysInTheClip) {
  ZAlphaMask mask;
  mask.SetSize(ZPoint(8, 8));
  mask.Fill(200);
  // The centre is on the mask's corner, so most of the disc lies outside and has to be clipped. At
  // the corner 200 + 255 must stop at 255, since wrapping in a byte would give 199.
  ZEnvelopeCurveIcons::AddDisc(mask, 0, 0, 2, 255);
  EXPECT_EQ(*mask.MaskAt(0, 0), 255);  // saturated
  EXPECT_EQ(*mask.MaskAt(4, 4), 200);  // outside the disc
  ZEnvelopeCurveIcons::AddDisc(mask, -10, -10, 2, 255);  // wholly outside: nothing
  EXPECT_EQ(*mask.MaskAt(3, 3), 200);
}

} // namespace
