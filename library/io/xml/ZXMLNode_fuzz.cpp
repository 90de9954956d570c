// Arbitrary bytes loaded as a tree in any form (binary, compressed binary, text XML,
// "$" base64). Damaged input may only end in a ZException, and a failed load leaves the
// node as it was. A tree that loads must write and load again; texts that do not survive
// the binary form (names beyond Latin-1, unpaired surrogates) change on the first pass
// only, so the second pass must give the same tree.
#include "library/core/string/ZException.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"

#include <cmath>
#include <cstdint>

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Values compare equal, or are both a NaN of one floating type (which compares as
// unequal even to itself, and keeps its bits through the binary form).
bool SameValue(const ZVariant& a, const ZVariant& b) {
  if (a.Compare(b) == 0) return true;
  const bool floating = a.GetType() == ZVariant::kFloat || a.GetType() == ZVariant::kDouble;
  return floating && a.GetType() == b.GetType() && std::isnan(a.GetDouble()) && std::isnan(b.GetDouble());
}

// Equal names, values, attributes in order and children in order. (ZXMLNode::Compare
// ignores attribute order, which a tree with a repeated attribute name defeats.)
bool Same(const ZXMLNode& a, const ZXMLNode& b) {
  if (!(a.GetName() == b.GetName()) || !SameValue(a.GetValue(), b.GetValue())) return false;
  if (a.GetAttributeCount() != b.GetAttributeCount() || a.GetChildCount() != b.GetChildCount()) return false;
  for (const ZXMLAttribute *x = a.GetAttributes().First(), *y = b.GetAttributes().First(); x; x = x->next, y = y->next) {
    if (!(x->name.GetKey() == y->name.GetKey()) || !SameValue(x->value, y->value)) return false;
  }
  for (const ZXMLNode *x = a.GetFirstChild(), *y = b.GetFirstChild(); x; x = x->GetNext(), y = y->GetNext()) {
    if (!Same(*x, *y)) return false;
  }
  return true;
}

void PassThrough(const ZXMLNode& from, ZXMLNode& to, bool compress) {
  ZMemoryStream out;
  from.WriteZBX(out, compress);
  out.Seek(0, ZStream::kBegin);
  to.Load(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Seekable, as the fallbacks between the forms need.
  ZMemoryStream in;
  in.Attach(data, int32_t(size));
  ZXMLNode node("untouched");
  try {
    node.Load(in);
  } catch (const ZException&) {
    Check(node.GetChildCount() == 0 && node.GetAttributeCount() == 0 && node.GetName() == "untouched");
    return 0;
  }
  // Any failure from here on is a fault: the tree came from a successful load.
  for (bool compress : {false, true}) {
    ZXMLNode once, twice;
    PassThrough(node, once, compress);
    PassThrough(once, twice, compress);
    Check(Same(twice, once));
  }
  return 0;
}
