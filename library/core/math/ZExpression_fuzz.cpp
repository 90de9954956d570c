// Arbitrary texts compiled against a small variable table and evaluated: only ZException
// may come out of Compile, and a compiled tree evaluates without failing.
#include "library/core/math/ZExpression.h"
#include "library/core/string/ZException.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text) {
    if (c == 0) c = ' ';
  }
  ZExpressionVariables variables;
  variables.Add(ZString("x")).value = 0.5;
  variables.Add(ZString("p1")).value = -2;
  variables.Add(ZString("mp1")).value = 1e300;
  try {
    auto tree = ZExpression::Compile(ZString(text.c_str()), variables);
    (void)tree->Evaluate(variables);
  } catch (const ZException&) {
  }
  return 0;
}
