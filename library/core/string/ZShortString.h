// ZShortString.h
//
// The string with 23 units inline: variant texts and lookup keys. Same rules as ZString.
#pragma once

#include "library/core/string/ZStringT.h"

class ZShortString : public ZStringT<24> {
public:
  using ZStringT<24>::ZStringT;
  using ZStringT<24>::operator=;
  // User-provided: a value-initialised string is not cleared whole first.
  constexpr ZShortString() noexcept : ZStringT<24>() {}
  ZShortString(const ZStringT<24>& other) : ZStringT<24>(other) {}
  ZShortString(const ZShortString&) = default;
  ZShortString(ZShortString&&) noexcept = default;
  ZShortString& operator=(const ZShortString&) = default;
  ZShortString& operator=(ZShortString&&) noexcept = default;
};
