// ZWordValue.h
//
// A value kind that shows a word ("Off", "Peak", "Mono") at one end of its range in
// place of its number: at the bottom, or at the top. The number is the word within
// 1e-10 of that end, and so is a normalised position within 1e-10 of 0 (or 1); the word
// typed (case and surrounding blanks ignored) reads back as that end.
//
//   class ZTimeAutoValue : public ZWordValueT<ZTimeValue> { ... };
//   ZWordValueT<ZFrequencyValue> lowCut(ZValueStorage(20.0), 20.0, 20000.0, "Off", false);
//
// Texts allocate (GUI and storage paths).
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/string/ZTextCompare.h"
#include "plugin/parameters/ZValueStorage.h"

template <class Base>
class ZWordValueT : public Base {
public:
  ZWordValueT(const ZValueStorage& storage, double min, double max, const ZString& word, bool atTop)
      : Base(storage, min, max), word_(word), atTop_(atTop) {}

  ZString NormalizedToText(double n) const override {
    if (atTop_ ? n + 1e-10 >= 1.0 : n <= 1e-10) return word_;
    return Base::FormatNumber(this->FromNormalized(n));
  }
  const ZString& GetWord() const { return word_; }
  bool IsWordAtTop() const { return atTop_; }

protected:
  ZString FormatNumber(double x) const override {
    if (atTop_ ? x >= this->max_ - 1e-10 : x <= this->min_ + 1e-10) return word_;
    return Base::FormatNumber(x);
  }
  bool ParseNumber(const ZString& text, double& x) const override {
    ZString trimmed = text;
    trimmed.TrimLeft();
    trimmed.TrimRight();
    if (CompareTextNoCase(trimmed, word_) != 0) return Base::ParseNumber(text, x);
    x = atTop_ ? this->max_ : this->min_;
    return true;
  }

private:
  ZString word_;
  bool atTop_;
};
