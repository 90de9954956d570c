/*
 * Checks the registered value kinds through the same route descriptions use: an XML node goes to
 * the element registry, which finds the creator by type and returns a loaded value. The fixture
 * drops the shared registry and installs the kinds before each test, so every test starts from a
 * newly built registry. The tests then cover the set of names, the initial states and the way
 * attributes change them, and the drag divisor that a value control derives from a value.
 */
#include "plugin/parameters/ZGUIValueKinds.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZGUIElementRegistry.h"
#include "library/gui/controls/ZValueControl.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/io/xml/ZXMLNode.h"
#include "plugin/parameters/ZIntValue.h"
#include "plugin/parameters/ZNameListValue.h"
#include "plugin/parameters/ZShapeValue.h"
#include "plugin/parameters/ZValue.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<ZValueBase> Make(const char* xml) {
  ZXMLNode node;
  ZParseXML(node, xml);
  // The caller owns the created value, hence the smart pointer. The node is destroyed on return,
  // so a value must not hold on to it.
  return std::unique_ptr<ZValueBase>(EnsureGUIElementRegistry().CreateValue(node));
}

class ZGUIValueKindsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Clearing the shared registry makes the next EnsureGUIElementRegistry call build a new one.
    ZSharedResources::Instance().SetGUIElementRegistry(nullptr);
    ZGUIValueKinds::Install();
  }
};

TEST_F(ZGUIValueKindsTest, ThirtyKindsFoundInAnyCase) {
  ZGUIElementRegistry& registry = EnsureGUIElementRegistry();
  // The exact counts catch kinds or elements that were added or dropped, so a new kind needs a new
  // number here, a name in the list below and a new number at the end of this test.
  EXPECT_EQ(registry.GetValueCount(), 30);
  EXPECT_EQ(registry.GetElementCount(), 47);
  ZGUIValueCreator* int32 = registry.FindValue(ZString("INT32"));
  ZGUIValueCreator* plain = registry.FindValue(ZString("int"));
  ASSERT_NE(int32, nullptr);
  ASSERT_NE(plain, nullptr);
  // The two names build the same class but have separate creators, so one is not an alias entry of
  // the other.
  EXPECT_NE(int32, plain);
  for (const char* name : {"int", "int32", "int64", "int16", "float", "double", "stepdouble", "percents",
                           "signalgeneratorshape", "frequency", "frequencylog", "frequencylinear", "volume",
                           "panorama", "pitch", "timems", "stdicon", "stdbitmap", "stdcursor", "stdfont", "stdcolor",
                           "horizontalobjectlayout", "verticalobjectlayout", "language", "country", "threadpriority",
                           "controltype", "captiontype", "modalvalue", "checkboxstate"}) {
    ZGUIValueCreator* creator = registry.FindValue(ZString(name));
    ASSERT_NE(creator, nullptr) << name;
    ZXMLNode node("value");
    std::unique_ptr<ZValueBase> value(creator->Create(node));
    ASSERT_NE(value, nullptr) << name;
    // The node carries no attributes, so the expected id is simply its element name.
    EXPECT_EQ(value->GetId(), ZString("value")) << name;
  }
  // A registry built before the kinds were installed gets them when they are.
  ZSharedResources::Instance().SetGUIElementRegistry(nullptr);
  // With no kinds set, a new registry holds none. The Install call that follows must fill this
  // existing registry, not only later ones.
  ZGUIElementRegistry::SetValueKinds(nullptr);
  EXPECT_EQ(EnsureGUIElementRegistry().GetValueCount(), 0);
  ZGUIValueKinds::Install();
  EXPECT_EQ(EnsureGUIElementRegistry().GetValueCount(), 30);
}

TEST_F(ZGUIValueKindsTest, KindsStartFromTheirInitialState) {
  auto integer = Make("<value type=\"int\"/>");
  auto* i = dynamic_cast<ZIntValue*>(integer.get());
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->Get(), 0);
  EXPECT_EQ(i->GetMin(), 0);
  EXPECT_EQ(i->GetMax(), 1);
  // The default span of 1 gives 0.00025, which truncates to 0 and is raised to the smallest step,
  // 1. The maximum step is ten times that.
  EXPECT_EQ(i->GetStep(), 1);
  EXPECT_EQ(i->GetMaxStep(), 10);
  EXPECT_NE(dynamic_cast<ZIntValue*>(Make("<value type=\"Int32\" min=\"3\" max=\"9\"/>").get()), nullptr);

  auto linear = Make("<value type=\"frequencylinear\"/>");
  auto* f = dynamic_cast<ZValue*>(linear.get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Get(), 1000.0);
  EXPECT_EQ(f->GetMin(), 20.0);
  EXPECT_EQ(f->GetMax(), 20000.0);
  EXPECT_EQ(f->ToText(), ZString("1000 Hz"));

  // The origin is the middle for panorama and the lower end for a plain double.
  EXPECT_DOUBLE_EQ(Make("<value type=\"panorama\"/>")->GetOriginNormalized(), 0.5);
  EXPECT_DOUBLE_EQ(Make("<value type=\"double\"/>")->GetOriginNormalized(), 0.0);

  auto language = Make("<value type=\"language\"/>");
  auto* l = dynamic_cast<ZNameListValue*>(language.get());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Get(), 0);
  // The default index is independent of the current one, which starts at 0.
  EXPECT_EQ(l->GetDefault(), 31);

  auto step = Make("<value type=\"stepdouble\" value=\"0.376\"/>");
  // The number is rounded to a multiple of the step, so 0.376 becomes 0.38. The tolerance allows
  // for hundredths having no exact binary form.
  EXPECT_NEAR(dynamic_cast<ZValue*>(step.get())->Get(), 0.38, 1e-12);
  // The step is read after the number, which keeps it until the next clamp.
  auto coarse = Make("<value type=\"stepdouble\" step=\"0.25\" value=\"0.37\"/>");
  EXPECT_DOUBLE_EQ(dynamic_cast<ZValue*>(coarse.get())->Get(), 0.37);
  // Setting the same number again applies the step: 0.37 / 0.25 is 1.48, which rounds to one step,
  // 0.25.
  dynamic_cast<ZValue*>(coarse.get())->Set(0.37);
  EXPECT_DOUBLE_EQ(dynamic_cast<ZValue*>(coarse.get())->Get(), 0.25);
  auto broken = Make("<value type=\"stepdouble\" step=\"0\" value=\"0.37\"/>");
  // A step of 0 must leave the number as it is rather than divide by it.
  EXPECT_DOUBLE_EQ(dynamic_cast<ZValue*>(broken.get())->Get(), 0.37);
  auto shape = Make("<value type=\"signalgeneratorshape\" value=\"5.4\"/>");
  ASSERT_NE(dynamic_cast<ZShapeValue*>(shape.get()), nullptr);
  // Shape 5.4 lies four tenths of the way from shape 5 to shape 6, so the text gives 60% to the
  // first and 40% to the second.
  EXPECT_EQ(dynamic_cast<ZShapeValue*>(shape.get())->ToText(), ZString("60% Sine, 40% Harmonics"));

  // An unknown type gives a null pointer, not a substitute value.
  EXPECT_EQ(Make("<value type=\"nothing\"/>"), nullptr);
}

TEST_F(ZGUIValueKindsTest, ADragValueControlDividesByTheValuesOptions) {
  auto value = Make("<value type=\"int\" min=\"0\" max=\"3\"/>");
  // The range 0 to 3 has four options and gives 250, while the continuous double below gives 1.
  EXPECT_EQ(ZValueControl::DivisorFor(value.get()), 250);
  auto doubles = Make("<value type=\"double\"/>");
  EXPECT_EQ(ZValueControl::DivisorFor(doubles.get()), 1);
}

} // namespace
