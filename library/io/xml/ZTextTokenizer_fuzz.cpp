// Arbitrary text through the tokenizer's operations in an order chosen by the input: only
// the missing-end ZException may leave it, and it always reaches the end of its input.
#include "library/core/string/ZException.h"
#include "library/io/codec/ZTextReadContext.h"
#include "library/io/codec/ZUtf8Codec.h"
#include "library/io/stream/testing/ZBlockStream.h"
#include "library/io/xml/ZTextTokenizer.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // Four bytes of operation codes, the rest is the text.
  const uint8_t* ops = data;
  ZBlockStream stream(data + 4, size - 4);
  ZTextReadContext reader(stream, ZUtf8Codec::Get(), 16);
  ZTextTokenizer t(&reader);
  for (char c : {'!', '"', '/', '<', '=', '>'}) t.SetClass(uint8_t(c), ZTextTokenizer::kDelimiter);
  // Each round either consumes input or meets a delimiter that NextDelimiter takes.
  for (size_t round = 0; !t.IsEnd(); ++round) {
    if (round > 4 * size + 16) std::abort();
    try {
      switch ((ops[round % 4] >> (2 * (round / 4 % 4))) & 7) {
      case 0: t.NextToken(); break;
      case 1: t.NextDelimiter(); break;
      case 2: t.ReadTextUntil(u'<'); break;
      case 3: t.ReadUntilChar(u'"', false); break;
      case 4: t.ReadUntilChar(u'"', true); break;
      case 5: t.ReadUntilString(ZString("-->")); break;
      default: t.NextNonBlank(); break;
      }
      t.NextDelimiter();
      t.NextNonBlank();
    } catch (const ZException& e) {
      if (e.GetCode() != ZException::kInvalidData) std::abort();
    }
  }
  return 0;
}
