// Envelope points as CSV: the text written and read, and the menu's export and import
// commands over real files.
#include "library/gui/editors/ZEnvelopeCSVImport.h"

#include "library/core/string/ZException.h"
#include "library/gui/editors/ZEnvelopeGraphMenu.h"
#include "library/gui/editors/testing/ZEnvelopeMenuTestSupport.h"
#include "library/io/stream/ZFileStream.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Runs the menu's commands on real files in a temporary folder. The dialogs object supplies the
// path and the replace choice that a user would give.
class ZEnvelopeCSVTest : public ZEnvelopeMenuTest {
protected:
  std::string File(const char* name, const std::string& bytes) {
    // Binary mode keeps CR, LF and NUL exactly as the test wrote them, on platforms that translate
    // line ends too.
    const std::string path = folder.Path() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // A file that can't be opened also reads as an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Imports the bytes through the menu's command.
  void Import(const std::string& bytes, bool replace = true) {
    // The path and the replace choice must be set before the command runs, since the command gets
    // them from dialogs.
    dialogs.csvPath = ZStringOfUtf8(File("in.csv", bytes));
    dialogs.csvReplace = replace;
    std::vector<ZShapePoint*> targets;
    ZEnvelopeGraphMenu menu(*editor, graph, ZPoint(0, 0), targets, true);
    menu.OnImportCSV();
  }
  ZTempFolder folder;
};

TEST_F(ZEnvelopeCSVTest, ExportWritesSixDecimalsAndCRLFAndNothingForNoPoints) {
  const std::string path = folder.Path() + "/out.csv";
  dialogs.csvPath = ZStringOfUtf8(path);
  std::vector<ZShapePoint*> targets;
  {
    ZEnvelopeGraphMenu menu(*editor, graph, ZPoint(0, 0), targets, true);
    menu.OnExportCSV();
  }
  EXPECT_EQ(Read(path), "");
  AddPoint(0.25, 1.0);
  AddPoint(0.5, -1e-9);  // rounds to zero: no sign
  // Widens the range so that -1e-9 lies inside it and the missing sign comes from the writing, not
  // from a limit at 0.
  graph.Points.MinY = -1;
  ZEnvelopeGraphMenu menu(*editor, graph, ZPoint(0, 0), targets, true);
  menu.OnExportCSV();
  EXPECT_EQ(Read(path), "0.250000;1.000000\r\n0.500000;0.000000\r\n");
  // Exporting only reads the envelope, so no change may be reported.
  EXPECT_TRUE(changes.indexes.empty());
  EXPECT_EQ(dialogs.calls.back(), "Export a CSV file");
}

TEST_F(ZEnvelopeCSVTest, ExportThenImportReproducesThePointsWithNewPointDefaults) {
  AddPoint(0.0, 0.125, ZShapePoint::kFixed, 9);
  AddPoint(0.3333333, 0.6666666, ZShapePoint::kLocked, 3);
  AddPoint(1.0, 0.9);
  // The file has no field for curvature; the loop below finds 0 because Apply builds each point
  // anew.
  graph.Points[1].Curvature = 0.7;
  const std::string path = folder.Path() + "/round.csv";
  dialogs.csvPath = ZStringOfUtf8(path);
  std::vector<ZShapePoint*> targets;
  ZEnvelopeGraphMenu menu(*editor, graph, ZPoint(0, 0), targets, true);
  menu.OnExportCSV();
  // Uses the same path, so it reads back the file just exported.
  menu.OnImportCSV();
  ASSERT_EQ(graph.Points.Count(), 3);
  // The file holds six decimals, so 0.3333333 returns as 0.333333 and 0.6666666 as 0.666667. The
  // tolerance of 1e-12 is far below that rounding and so requires the rounded values.
  EXPECT_NEAR(graph.Points[1].X, 0.333333, 1e-12);
  EXPECT_NEAR(graph.Points[1].Y, 0.666667, 1e-12);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(graph.Points[i].Flags, ZShapePoint::kDefaultFlags);
    EXPECT_EQ(graph.Points[i].Type, 1);
    EXPECT_EQ(graph.Points[i].Curvature, 0.0);
  }
  // One entry for three points: the import reports a single change with index -1, not one for each
  // point.
  EXPECT_EQ(changes.indexes, (std::vector<int32_t>{-1}));
  EXPECT_EQ(handler.information, (std::vector<std::string>{"3 points have been imported."}));
  EXPECT_EQ(handler.captions.back(), "Information");  // an empty caption gets the standard one
}

// In "1,2,3,4" the first comma splits the line, and the rest, "2,3,4", reads as 2.3 because its
// next comma is a decimal point and the number ends at the one after. Text that isn't a number
// reads as 0, so "x;y" is still a point.
TEST(ZEnvelopeCSVImport, LinesSplitAtTheFirstSemicolonThenCommaThenTab) {
  struct Case {
    const char* line;
    bool point;
    double x, y;
  } cases[] = {
      {"0.275;0.2", true, 0.275, 0.2},   {"0,5;0,75", true, 0.5, 0.75}, {"0.5,0.75", true, 0.5, 0.75},
      {"0.5\t0.75", true, 0.5, 0.75},    {"0.5\t0,75", true, 0.5, 75.0} /* the comma comes first */, {"1,2,3,4", true, 1.0, 2.3},
      {"x;y", true, 0.0, 0.0},           {"  -3e2 ; 4abc", true, -300.0, 4.0},
      {"", false, 0, 0},                 {"12 34", false, 0, 0},
  };
  for (const Case& c : cases) {
    // No case expects -9, so a field that ParseLine failed to set would show up.
    double x = -9, y = -9;
    SCOPED_TRACE(c.line);
    ASSERT_EQ(ZEnvelopeCSVImport::ParseLine(ZStringOfUtf8(c.line), x, y), c.point);
    if (!c.point) continue;
    EXPECT_DOUBLE_EQ(x, c.x);
    EXPECT_DOUBLE_EQ(y, c.y);
  }
}

TEST_F(ZEnvelopeCSVTest, ImportedPointsAreClampedIntoTheRangesAndLineEndsReadAlike) {
  // "2;-1" is clamped to (1, 0) and "x;y" reads as (0, 0). Sorting then puts the points at X 0,
  // 0.5 and 1. The line ends are mixed and the last line has none.
  Import("2;-1\r\nx;y\n0.5;0.5");
  EXPECT_EQ(Xs(), (std::vector<double>{0.0, 0.5, 1.0}));
  EXPECT_EQ(Ys(), (std::vector<double>{0.0, 0.5, 0.0}));
  std::vector<double> first = Xs();
  for (const char* bytes : {"2;-1\nx;y\n0.5;0.5\n", "2;-1\r\nx;y\r\n0.5;0.5\r\n"}) {
    Import(bytes);
    EXPECT_EQ(Xs(), first);
  }
  EXPECT_EQ(handler.information.back(), "3 points have been imported.");
}

TEST_F(ZEnvelopeCSVTest, ANulEndsItsLineAndLongLinesAreReadWhole) {
  // The explicit length of 14 is needed: built from the literal alone, the string would stop at
  // the NUL.
  Import(std::string("0.25;0.5\0;0.9\n", 14));
  // The NUL ends the first line; ";0.9" is a line of its own: X 0, Y 0.9.
  EXPECT_EQ(Xs(), (std::vector<double>{0.0, 0.25}));
  EXPECT_EQ(Ys(), (std::vector<double>{0.9, 0.5}));
  std::string line = "0." + std::string(290, '1') + ";0.75";  // 297 bytes
  Import(line + "\n");
  // More than one point here would mean that the long line had been broken into pieces.
  ASSERT_EQ(graph.Points.Count(), 1);
  EXPECT_NEAR(graph.Points[0].X, 0.1111111111, 1e-9);
  EXPECT_EQ(graph.Points[0].Y, 0.75);  // the part after byte 255 was read too
}

TEST_F(ZEnvelopeCSVTest, AnEmptyFileWithReplaceLeavesNoPointsAndWithoutReplaceAdds) {
  AddPoint(0.5, 0.5);
  Import("", true);
  EXPECT_EQ(graph.Points.Count(), 0);
  EXPECT_EQ(handler.information.back(), "0 points have been imported.");
  AddPoint(0.5, 0.5);
  // The new points lie on both sides of the old one and arrive in falling order, so the result
  // shows that old and new are sorted together.
  Import("0.9;0.1\n0.1;0.9\n", false);
  EXPECT_EQ(Xs(), (std::vector<double>{0.1, 0.5, 0.9}));
}

TEST_F(ZEnvelopeCSVTest, PointsBeyondTheMaximumCountAreNotAdded) {
  // One point is present and the maximum is 3, so only two of the four lines find room, and the
  // message counts those added.
  graph.MaximumPointCount = 3;
  AddPoint(0.5, 0.5);
  Import("0.1;0\n0.2;0\n0.3;0\n0.4;0\n", false);
  EXPECT_EQ(graph.Points.Count(), 3);
  EXPECT_EQ(handler.information.back(), "2 points have been imported.");
}

// A file whose fourth line read fails.
class ZFailingStream : public ZMemoryStream {
public:
  int32_t ReadLine(char* buffer, int32_t capacity) override {
    // Three lines succeed first, so the failure comes when points have already been parsed.
    if (++lines > 3) throw ZException(ZString("Read error."));
    return ZMemoryStream::ReadLine(buffer, capacity);
  }
  int32_t lines = 0;
};

class ZFailingMenu : public ZEnvelopeGraphMenu {
public:
  using ZEnvelopeGraphMenu::ZEnvelopeGraphMenu;
  // Supplies the failing stream instead of a file, so the path given to the menu doesn't matter.
  std::unique_ptr<ZStream> OpenFile(const ZString&, uint8_t) override {
    auto stream = std::make_unique<ZFailingStream>();
    const char text[] = "0.1;0.1\n0.2;0.2\n0.3;0.3\n0.4;0.4\n";
    // Leaves out the literal's terminating NUL, which would otherwise count as a line end.
    stream->Write(text, int32_t(sizeof(text) - 1));
    // Writing left the position at the end; reading has to start from the beginning.
    stream->Seek(0, 0);
    return stream;
  }
};

TEST_F(ZEnvelopeCSVTest, AReadFailureLeavesTheOldPointsFiresNothingAndShowsTheError) {
  AddPoint(0.0, 1.0);
  AddPoint(1.0, 0.0);
  dialogs.csvPath = ZString("any.csv");
  std::vector<ZShapePoint*> targets;
  ZFailingMenu menu(*editor, graph, ZPoint(0, 0), targets, true);
  menu.OnImportCSV();
  EXPECT_EQ(Xs(), (std::vector<double>{0.0, 1.0}));
  // No change event may fire, because the points parsed before the failure were never applied.
  EXPECT_TRUE(changes.indexes.empty());
  EXPECT_EQ(handler.errors, (std::vector<std::string>{"Read error."}));
  EXPECT_TRUE(handler.information.empty());
}

TEST_F(ZEnvelopeCSVTest, AFileThatCannotBeOpenedShowsTheError) {
  AddPoint(0.5, 0.5);
  dialogs.csvPath = ZStringOfUtf8(folder.Path() + "/missing/none.csv");
  std::vector<ZShapePoint*> targets;
  ZEnvelopeGraphMenu menu(*editor, graph, ZPoint(0, 0), targets, true);
  menu.OnImportCSV();
  // ASSERT guards the access to errors[0] on the next line.
  ASSERT_EQ(handler.errors.size(), 1u);
  EXPECT_NE(handler.errors[0].find("none.csv"), std::string::npos);
  EXPECT_EQ(graph.Points.Count(), 1);
}

} // namespace
