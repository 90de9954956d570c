#include "plugin/core/ZIndexedStore.h"

#include "library/core/string/ZKey.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "plugin/parameters/ZParameterInt.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>

namespace {

enum : uint8_t { kMode, kModeAgain, kGain, kName, kMissing, kCount };
// "MODE" is "Mode" without regard to case: both keys find the same attribute.
constexpr ZHashedString kNames[] = {ZKey("Mode"), ZKey("MODE"), ZKey("Gain"), ZKey("Name"), ZKey("Missing")};

const ZStoreKeys<kCount>& Keys() {
  static const ZStoreKeys<kCount> keys(kNames);
  return keys;
}

// Attribute names an element may carry: the keys in other letter cases, accented, twice
// over, and names that are no key.
const char16_t* const kPool[] = {u"Mode", u"mode", u"MODE", u"Gain", u"GAIN", u"Name", u"N\u00e1me", u"Other", u"Gains",
                                 u"Nam"};

ZVariant ValueOf(int kind, std::mt19937& random) {
  ZVariant v;
  switch (kind) {
    case 0:
      v.SetInt32(int32_t(random() % 7) - 3);
      break;
    case 1:
      v.SetDouble(double(random() % 1000) / 8.0 - 20.0);
      break;
    case 2:
      v.SetBool(random() % 2 != 0);
      break;
    case 3:
      v = ZVariant::FromString(ZString("0.75"));
      break;
    default:
      v = ZVariant::FromString(ZString("text"));
      break;
  }
  return v;
}

// Every load through the index reads what the context's own store reads, on elements
// with duplicate names, names differing in case or accents, unknown names and missing
// keys; saving writes the same attributes.
TEST(ZIndexedStore, LoadsWhatTheContextsSearchLoads) {
  std::mt19937 random(17);
  for (int round = 0; round < 300; ++round) {
    ZXMLNode element(ZString("E"));
    const int count = int(random() % 9);
    for (int a = 0; a < count; ++a) {
      const ZString name(kPool[random() % std::size(kPool)]);
      // SetAttribute replaces an equal name: appended records keep true duplicates.
      element.GetAttributes().Append(ZXMLAttribute::New(ZHashedString(name), ValueOf(int(random() % 5), random)));
    }
    const ZXMLStoreContext loading{0, &element};
    const ZIndexedStore<kCount> store(loading, Keys());
    for (size_t k = 0; k < kCount; ++k) {
      const ZHashedString& key = kNames[k];
      SCOPED_TRACE(testing::Message() << "round " << round << ", key " << k);
      const bool present = element.HasAttribute(key);
      ASSERT_EQ(store.Find(k) != nullptr, present);
      if (present) {
        EXPECT_EQ(store.Find(k), &element.GetCachedAttribute());
      }
      bool flag = true, expectedFlag = true;
      int32_t number = 5, expectedNumber = 5;
      double real = 1.5, expectedReal = 1.5;
      ZString text, expectedText;
      store.Store(k, flag, true);
      loading.Store(key, expectedFlag, true);
      store.Store(k, number, 9);
      loading.Store(key, expectedNumber, 9);
      store.Store(k, real, -2.0);
      loading.Store(key, expectedReal, -2.0);
      store.Store(k, text, ZString("none"));
      loading.Store(key, expectedText, ZString("none"));
      EXPECT_EQ(flag, expectedFlag);
      EXPECT_EQ(number, expectedNumber);
      EXPECT_TRUE(real == expectedReal || (std::isnan(real) && std::isnan(expectedReal))) << real;
      EXPECT_EQ(Utf8Of(text), Utf8Of(expectedText));

      // The parameters' loads: numbers out of range, texts and booleans as StoreValue
      // reads them.
      ZParameterNumber value, expectedValue;
      ZParameterSwitch on, expectedOn;
      ZParameterInt steps, expectedSteps;
      store.StoreParameter(k, value, 0.5);
      expectedValue.StoreValue(loading, key, 0.5);
      store.StoreParameter(k, on, true);
      expectedOn.StoreValue(loading, key, true);
      store.StoreParameter(k, steps, 4);
      expectedSteps.StoreValue(loading, key, 4);
      EXPECT_EQ(value.Value().Get(), expectedValue.Value().Get());
      EXPECT_EQ(value.GetProcessing(), expectedValue.GetProcessing());
      EXPECT_EQ(on.IsOn(), expectedOn.IsOn());
      EXPECT_EQ(steps.Value().Get(), expectedSteps.Value().Get());
    }
  }

  ZXMLNode saved(ZString("E")), expected(ZString("E"));
  const ZXMLStoreContext saving{ZXMLStoreContext::kSave, &saved}, reference{ZXMLStoreContext::kSave, &expected};
  const ZIndexedStore<kCount> store(saving, Keys());
  EXPECT_EQ(store.Find(kMode), nullptr);
  bool on = true;
  int32_t number = 3;
  double real = 0.25;
  ZString text("abc");
  store.Store(kMode, on);
  store.Store(kGain, number, 0);
  store.Store(kName, real, 0.0);
  store.Store(kMissing, text, ZString());
  reference.Store(kNames[kMode], on);
  reference.Store(kNames[kGain], number, 0);
  reference.Store(kNames[kName], real, 0.0);
  reference.Store(kNames[kMissing], text, ZString());
  ZParameterNumber value;
  value.Value().Set(0.75);
  store.StoreParameter(kModeAgain, value, 0.5);
  value.StoreValue(reference, kNames[kModeAgain], 0.5);
  EXPECT_EQ(saved.Compare(expected), 0);
  EXPECT_EQ(saved.GetAttributeCount(), 4) << "MODE replaces Mode";
}

} // namespace
