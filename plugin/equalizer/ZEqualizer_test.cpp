/*
 * Checks the equaliser in its bare state, before any band is set up. One test creates the
 * parameters of both cuts and follows them into the owning group, their texts and the numbers the
 * engine reads. The other runs a block and a filter update on an engine without bands.
 */
#include "plugin/equalizer/ZEqualizer.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ZEqualizerTest, FilterParametersAreCreatedAndRegistered) {
  // Declared before the equaliser so that it is destroyed after it.
  ZParameterGroup owner;
  ZEqualizer eq;
  // The text given here is appended to the parameter ids: "2" gives "High-pass2" and "HPType2",
  // while the empty one below leaves "Low-pass" and "LPType" bare.
  eq.CreateHighPassParameters(&owner, ZString("2"));
  eq.CreateLowPassParameters(&owner, ZString());
  ASSERT_EQ(owner.GetParameterCount(), 4);
  struct Case {
    ZParameterBase* p;
    const char* id;
    const char* help;
  } cases[] = {
      {eq.HighPassParameter.get(), "High-pass2",
       "<name>High-pass</name> controls the high-pass filter frequency. Specify 20Hz to disable it."},
      {eq.HighPassTypeParameter.get(), "HPType2",
       "<name>High-pass type</name> controls the slope of the high-pass filter."},
      {eq.LowPassParameter.get(), "Low-pass",
       "<name>Low-pass</name> controls the low-pass filter frequency. Specify 20kHz to disable it."},
      {eq.LowPassTypeParameter.get(), "LPType",
       "<name>Low-pass type</name> controls the slope of the low-pass filter."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8Of(ZString(c.p->GetId())), c.id);
    EXPECT_EQ(Utf8Of(c.p->GetHelpText()), c.help);
    EXPECT_FALSE(c.p->HasFlag(ZParameterBase::kNotifyOwner)) << c.id;
  }
  EXPECT_EQ(eq.HighPassTypeParameter->Value().Get(), 2);
  EXPECT_EQ(Utf8Of(eq.HighPassTypeParameter->Value().ToText()), "HP 12");
  EXPECT_EQ(Utf8Of(eq.LowPassTypeParameter->Value().ToText()), "LP 12");
  // The type does not carry the stored flag; ZEqualizer::Store writes it itself, by name.
  EXPECT_FALSE(eq.HighPassTypeParameter->HasFlag(ZParameterBase::kStored));
  // The equaliser reads the frequencies from the parameters' own numbers: "Off" at first.
  EXPECT_EQ(*eq.HighPassFrequency, 1.3010299956639813);
  EXPECT_EQ(*eq.LowPassFrequency, 4.301029995663981);
  EXPECT_EQ(Utf8Of(eq.HighPassParameter->Value().ToText()), "Off");
  EXPECT_EQ(Utf8Of(eq.HighPassPoint.Name), "HP");
  EXPECT_EQ(eq.HighPassPoint.Direction, 1);
  EXPECT_EQ(eq.LowPassPoint.Direction, -1);
  EXPECT_TRUE(std::isinf(eq.LowPassPoint.Level));
}

TEST(ZEqualizerTest, WithoutBandsProcessingCopies) {
  ZEqualizer eq;
  const float in[5] = {0.1f, -0.2f, 0.3f, 0.0f, 1.0f};
  float out[5] = {};
  // With no bands the call accepts a null channel state. The samples are compared for exact
  // equality because they must be copied, not recomputed.
  eq.Process(0, nullptr, in, out, 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(out[i], in[i]);
  // An update counts even when there is nothing to design.
  const int32_t before = eq.UpdateCounter;
  eq.UpdateFilters();
  EXPECT_EQ(eq.UpdateCounter, before + 1);
}

} // namespace
