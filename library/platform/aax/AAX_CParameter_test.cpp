#include "library/platform/aax/AAX_CParameterManager.h"

#include "library/platform/aax/testing/ZFakeAAXHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

AAX_CParameter<float>* FloatParameter(const char* id, float value = 0.5f, bool automatable = true) {
  return new AAX_CParameter<float>(id, AAX_CString("Gain"), value, AAX_CLinearTaperDelegate(0.0, 1.0),
                                   AAX_CNumberDisplayDelegate(3), automatable);
}

TEST(AAXParameter, KindsHaveTheirStepsAndTypes) {
  std::unique_ptr<AAX_CParameter<float>> continuous(FloatParameter("0"));
  EXPECT_EQ(continuous->GetNumberOfSteps(), 128u);
  EXPECT_EQ(continuous->GetType(), AAX_eParameterType_Continuous);
  EXPECT_FALSE(continuous->IsBoolean());
  continuous->SetNumberOfSteps(5);
  continuous->SetType(AAX_eParameterType_Discrete);
  EXPECT_EQ(continuous->GetNumberOfSteps(), 5u);

  AAX_CParameter<bool> bypass("MasterBypassID", AAX_CString("Master Bypass"), false, AAX_CLinearTaperDelegate(),
                              AAX_CBinaryDisplayDelegate("bypass", "on"), true);
  EXPECT_EQ(bypass.GetNumberOfSteps(), 2u);
  EXPECT_EQ(bypass.GetType(), AAX_eParameterType_Discrete);
  EXPECT_TRUE(bypass.IsBoolean());
  AAX_CString text;
  bypass.GetValueString(32, &text);
  EXPECT_STREQ(text.Get(), "bypass");
  bypass.SetValueWithBool(true);
  bypass.GetValueString(32, &text);
  EXPECT_STREQ(text.Get(), "on");
  bypass.GetValueString(1, &text);
  EXPECT_STREQ(text.Get(), "o");
}

TEST(AAXParameter, ManagerRefusesLongEmptyAndTakenIdentifiers) {
  AAX_CParameterManager manager;
  const std::string longest(31, 'x'), tooLong(32, 'x');
  EXPECT_EQ(manager.AddParameter(FloatParameter(longest.c_str())), AAX_SUCCESS);
  EXPECT_EQ(manager.AddParameter(FloatParameter(tooLong.c_str())), AAX_ERROR_INVALID_PARAMETER_ID);
  EXPECT_EQ(manager.AddParameter(FloatParameter("")), AAX_ERROR_INVALID_PARAMETER_ID);
  EXPECT_EQ(manager.AddParameter(FloatParameter(longest.c_str())), AAX_ERROR_INVALID_PARAMETER_ID);
  EXPECT_EQ(manager.AddParameter(nullptr), AAX_ERROR_INVALID_PARAMETER_ID);
  EXPECT_EQ(manager.AddParameter(FloatParameter("7")), AAX_SUCCESS);
  EXPECT_EQ(manager.NumParameters(), 2);
  EXPECT_EQ(manager.GetParameterIndex("7"), 1);
  EXPECT_EQ(manager.GetParameterByID(tooLong.c_str()), nullptr);
  EXPECT_EQ(manager.GetParameter(2), nullptr);
  EXPECT_EQ(manager.GetParameterIndex(nullptr), -1);
}

TEST(AAXParameter, ChangesGoToTheHostAndComeBackAsUpdates) {
  ZFakeAAXController host;
  AAX_CParameterManager manager;
  manager.AddParameter(FloatParameter("0", 0.5f, true));
  manager.AddParameter(FloatParameter("1", 0.5f, false)); // not automatable: stored at once
  manager.Initialize(&host);
  AAX_IParameter* automatable = manager.GetParameterByID("0");
  AAX_IParameter* local = manager.GetParameterByID("1");

  automatable->SetValueWithFloat(0.75f);
  ASSERT_EQ(host.requests.size(), 1u);
  EXPECT_EQ(host.requests[0].kind, ZFakeAAXController::Request::kSetValue);
  EXPECT_EQ(host.requests[0].id, "0");
  EXPECT_EQ(host.requests[0].value, 0.75);
  EXPECT_EQ(automatable->GetNormalizedValue(), 0.5); // until the host answers
  automatable->UpdateNormalizedValue(0.75);
  EXPECT_EQ(automatable->GetNormalizedValue(), 0.75);

  local->SetValueWithFloat(1.7f); // the layer does not clamp: the adapter decides
  float value = 0;
  local->GetValueAsFloat(&value);
  EXPECT_FLOAT_EQ(value, 1.7f);
  EXPECT_EQ(host.requests.size(), 1u);

  automatable->Touch();
  automatable->Release();
  ASSERT_EQ(host.requests.size(), 3u);
  EXPECT_EQ(host.requests[1].kind, ZFakeAAXController::Request::kTouch);
  EXPECT_EQ(host.requests[2].kind, ZFakeAAXController::Request::kRelease);
}

TEST(AAXDisplay, NumberTextsCutAndParse) {
  AAX_CNumberDisplayDelegate number(3);
  struct Case {
    double value;
    int32_t maxChars;
    const char* text;
  } cases[] = {
      {0.5, 32, "0.500"}, {0.5, 4, "0.50"}, {0.5, 2, "0"}, {0.5, 1, "0"},   {0.5, 0, ""},
      {0.5, -3, ""},      {12.25, 3, "12"}, {-1.0, 5, "-1.00"}, {1234.5678, 9, "1234.568"},
  };
  for (const Case& c : cases) {
    AAX_CString text;
    EXPECT_TRUE(number.ValueToString(c.value, c.maxChars, &text));
    EXPECT_STREQ(text.Get(), c.text) << c.value << " / " << c.maxChars;
  }
  double value = -1;
  EXPECT_TRUE(number.StringToValue(AAX_CString(" 0.25"), &value));
  EXPECT_EQ(value, 0.25);
  EXPECT_FALSE(number.StringToValue(AAX_CString("loud"), &value));
  EXPECT_EQ(value, 0.0);
  std::unique_ptr<AAX_IDisplayDelegate> clone(number.Clone());
  AAX_CString text;
  clone->ValueToString(1.0, &text);
  EXPECT_STREQ(text.Get(), "1.000");
}

} // namespace
