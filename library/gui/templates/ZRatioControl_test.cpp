/*
 * Checks which value a left press writes and which attributes the template must have. Set builds a
 * control on the shared parameter, Send hands an event straight to its ProcessEvent, and the
 * parameter records the calls it gets. The records add up over all controls of one test, so the
 * expected lists follow the order of the presses.
 */
#include "library/gui/templates/ZRatioControl.h"

#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/templates/testing/ZTemplateTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Reads its texts as numbers times 0.01, as a percent parameter does.
class ZRecordingParameter : public ZControlParameter {
public:
  ZString GetText() const override { return ZString(); }
  double ValueFromText(const ZString& text) const override { return text.ToDouble() * 0.01; }
  void SetFromValue(double v) override { values.push_back(v); }
  void ApplyValue() override { ++applied; }
  void Changed(bool update, bool edit, bool deferred) override {
    // Packs the three flags into decimal digits: true, false, true gives 101.
    changes.push_back(int(update) * 100 + int(edit) * 10 + int(deferred));
  }
  std::vector<double> values;
  std::vector<int> changes;
  int applied = 0;
};

class ZRatioControlTest : public ZTemplateTest {
protected:
  ZRatioControl* Set(const char* xml) {
    auto* r = Make<ZRatioControl>(&parameter);
    r->LoadTemplate(*Element(xml), &pictures);
    return r;
  }
  int32_t Send(ZControl* c, int32_t kind) {
    ZInputEvent e;
    e.control = c;
    e.kind = kind;
    e.x = c->windowPos.x + 2;
    e.y = c->windowPos.y + 2;
    return c->ProcessEvent(e);
  }
  ZRecordingParameter parameter;
};

TEST_F(ZRatioControlTest, TheRatioOrTheValueTextOnEveryLeftPress) {
  // A ratio of 0 wins over the text, so 0.0 is written and not 0.5.
  ZRatioControl* zero = Set("<set value='50' ratio='0' size='20,10'/>");
  EXPECT_EQ(zero->size, ZPoint(20, 10));
  EXPECT_EQ(Send(zero, ZInputEventKind::MouseLeftDown), 1);
  // A negative ratio counts as none: 50 * 0.01 gives 0.5.
  ZRatioControl* negative = Set("<set value='50' ratio='-0.5' size='20,10'/>");
  Send(negative, ZInputEventKind::MouseLeftDown);
  ZRatioControl* none = Set("<set value='25' size='20,10'/>");
  Send(none, ZInputEventKind::MouseLeftDown);
  // The second press writes 0.25 again, although nothing has changed.
  Send(none, ZInputEventKind::MouseLeftDown);
  EXPECT_EQ(parameter.values, (std::vector<double>{0.0, 0.5, 0.25, 0.25}));
  EXPECT_EQ(parameter.applied, 4);
  EXPECT_EQ(parameter.changes, (std::vector<int>{101, 101, 101, 101}));
  Send(none, ZInputEventKind::MouseRightUp); // the base handler's, not a set
  EXPECT_EQ(parameter.values.size(), 4u);
}

TEST_F(ZRatioControlTest, ValueAndSizeAreRequired) {
  auto* r = Make<ZRatioControl>(&parameter);
  // Each template lacks one required attribute, so the message names that one.
  EXPECT_EQ(ZThrownMessage([&] { r->LoadTemplate(*Element("<set size='1,1'/>"), &pictures); }),
            "Could not find required attribute (value).");
  EXPECT_EQ(ZThrownMessage([&] { r->LoadTemplate(*Element("<set value='1'/>"), &pictures); }),
            "Could not find required attribute (size).");
}

} // namespace
