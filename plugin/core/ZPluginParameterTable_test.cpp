#include "plugin/core/ZPluginParameterTable.h"

#include "library/core/string/ZHashedString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The name hash is the one-at-a-time hash with bytes widened as signed: against the
// plain per-unit hash over the widened units, for the 8-bit name and for the same name
// held as UTF-16.
TEST(ZPluginParameterTable, NameHashIsTheOneAtATimeHashOfTheSignedBytes) {
  const char* names[] = {"", "Gain", "GAIN", "Delay - Feedback - Gain 1234 with a longer tail",
                         "R\xe9verb \xff\x80", "@[`{ AZaz"};
  for (const char* name : names) {
    std::u16string widened;
    for (const char* p = name; *p; ++p) widened.push_back(char16_t(uint16_t(int16_t(int8_t(*p)))));
    const uint32_t expected = ZHashUnits(widened.data(), int32_t(widened.size()));
    EXPECT_EQ(ZPluginParameterTable::NameKey::Hash(name), expected) << name;
    std::u16string latin1;
    for (const char* p = name; *p; ++p) latin1.push_back(char16_t(uint8_t(*p)));
    const ZString wide(latin1.c_str());
    EXPECT_TRUE(!wide.IsAnsi() || !*name) << name;
    EXPECT_EQ(ZPluginParameterTable::NameKey::Hash(wide), expected) << name;
  }
}

} // namespace
