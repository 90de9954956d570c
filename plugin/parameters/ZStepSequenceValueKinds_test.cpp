/*
 * Reaches the factory through the installed interface, as the editor would, and drives both knobs
 * by position and by text.
 */
#include "plugin/parameters/ZStepSequenceValueKinds.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/ui/ZValueBase.h"
#include "plugin/parameters/ZGUIValueKinds.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ZStepSequenceValueKinds, TheKnobsCountTwoToThirtyTwoStepsAndQuantizeFromOff) {
  ZGUIValueKinds::Install();
  ZStepSequenceValues* kinds = ZStepSequenceValues::Current();
  ASSERT_EQ(kinds, &ZStepSequenceValueKinds::Get());
  int32_t count = 8;
  // The caller owns the new value. It is declared after the integer it writes to, so it is
  // destroyed first.
  std::unique_ptr<ZValueBase> steps(kinds->MakeCount(&count));
  EXPECT_TRUE(steps->IsDiscrete());
  EXPECT_TRUE(steps->IsDefault());
  steps->SetNormalized(1.0);
  EXPECT_EQ(count, 32);
  steps->SetNormalized(0.0);
  EXPECT_EQ(count, 2);
  // Both ends count: 32 - 2 + 1 = 31.
  EXPECT_EQ(steps->GetItemCount(), 31);
  int32_t levels = 1;
  std::unique_ptr<ZValueBase> q(kinds->MakeQuantization(&levels));
  EXPECT_EQ(q->ToText(), ZString("Off"));
  q->FromText(ZString("5"));
  EXPECT_EQ(levels, 5);
  EXPECT_FALSE(q->IsDiscrete());
}

} // namespace
