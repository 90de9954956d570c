#include "library/modulation/ZLinkExpression.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"

ZLinkExpression::ZLinkExpression() = default;

ZLinkExpression::~ZLinkExpression() = default;

void ZLinkExpression::Reset() {
  tree_.reset();
  identity_ = true;
  variables_.Clear();
  references_.clear();
}

bool ZLinkExpression::CompileIfChanged(const ZString& text) {
  if (CompareTextNoCase(source_, text) == 0) return false;
  Compile(text);
  return true;
}

void ZLinkExpression::Compile(const ZString& text) {
  ZString prepared(text);
  prepared.TrimLeft();
  prepared.TrimRight();
  prepared.MakeUnique();
  if (prepared.Length() == 1 && prepared.At(0) == u'x') {
    Reset();
    source_ = text;
    return;
  }

  tree_.reset();
  variables_.Clear();
  references_.clear();
  x_ = 0;

  // References: every p, with the number in at most the next four characters (an
  // optional minus sign, then digits); an m before the p makes it a multiparameter's.
  const int32_t length = prepared.Length();
  for (int32_t p = 0; p < length; ++p) {
    if (prepared.At(p) != u'p') continue;
    int32_t read = 0;
    bool negative = false;
    int32_t number = 0;
    if (p + 1 < length && prepared.At(p + 1) == u'-') {
      negative = true;
      read = 1;
    }
    while (read < 4 && p + 1 + read < length) {
      const char16_t c = prepared.At(p + 1 + read);
      if (c < u'0' || c > u'9') break;
      number = number * 10 + (c - u'0');
      ++read;
    }
    Reference r;
    r.multiparameter = p > 0 && prepared.At(p - 1) == u'm' ? 1 : 0;
    r.index = read > 0 ? (negative ? -number : number) - 1 : -1;
    r.start = p - r.multiparameter;
    r.length = 1 + read + r.multiparameter;
    bool known = false;
    for (const Reference& k : references_) known = known || (k.index == r.index && k.multiparameter == r.multiparameter);
    if (!known) references_.push_back(r);
    p += read;
  }

  // The references are complete, so their values stay where the bindings point.
  variables_.Reserve(int32_t(references_.size()) + 1);
  variables_.Add(ZString("x")).pointer = &x_;
  for (Reference& r : references_) variables_.Add(prepared.Mid(r.start, r.length)).pointer = &r.value;

  try {
    tree_ = ZExpression::Compile(prepared, variables_);
    identity_ = false;
  } catch (const ZException&) {
    // A text the evaluator rejects passes values unchanged until it changes.
    Reset();
  }
  source_ = text;
}
