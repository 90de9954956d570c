/*
 * Checks what an exception carries and how the guards treat each outcome: a ZException is
 * swallowed, anything else is reported, a normal result passes through. A ZReportRecorder in each
 * guard test captures what reaches the report sink.
 */
#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ZException, CarriesContextMessageAndCode) {
  try {
    throw ZException("ZStream::Read", "Service \"read from stream\" is not implemented.", ZException::kNotImplemented);
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetContext(), "ZStream::Read");
    EXPECT_EQ(e.GetMessage(), "Service \"read from stream\" is not implemented.");
    EXPECT_EQ(e.GetCode(), 1);
  }
  ZException plain("Index out of range.");
  EXPECT_TRUE(plain.GetContext().IsEmpty());
  EXPECT_EQ(plain.GetCode(), 0);
  ZException copy(plain);
  EXPECT_EQ(copy.GetMessage(), "Index out of range.");
}

TEST(ZException, GuardDropsZExceptionWithoutReport) {
  ZReportRecorder recorder;
  // The lambda names its return type because a body that only throws would be deduced as void,
  // which ZGuard could not return as an int.
  int result = ZGuard("VST Plugin main", -1, []() -> int { throw ZException("Could not acquire lock."); });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(recorder.Count(), 0u);
}

TEST(ZException, GuardReportsOtherExceptionsOnce) {
  ZReportRecorder recorder;
  bool ok = ZGuardVoid("ZDrawerOpenGL::BitBlt", [] { throw std::runtime_error("boom"); });
  EXPECT_FALSE(ok);
  ASSERT_EQ(recorder.Count(), 1u);
  // The report carries the guard's label; the exception's own text "boom" does not appear.
  EXPECT_EQ(recorder.Reports()[0], u"SYSTEM EXCEPTION! ZDrawerOpenGL::BitBlt");
  // A thrown int is not derived from any exception class and must still be caught. Its report is
  // the second in the same recorder.
  ZGuardVoid("Load font cache", [] { throw 42; });
  EXPECT_EQ(recorder.Reports()[1], u"SYSTEM EXCEPTION! Load font cache");
}

TEST(ZException, GuardPassesResultThrough) {
  ZReportRecorder recorder;
  EXPECT_EQ(ZGuard("label", 0, [] { return 7; }), 7);
  EXPECT_TRUE(ZGuardVoid("label", [] {}));
  EXPECT_EQ(recorder.Count(), 0u);
}

TEST(ZException, ReportWidensEightBitText) {
  ZReportRecorder recorder;
  ZReport(ZString("caf\xe9"));
  EXPECT_EQ(recorder.Reports()[0], u"caf\u00e9");
}

} // namespace
