// ZTinyString.h
//
// The string with 3 units inline: parameter and value ids, names and display formats.
// Same rules as ZString.
#pragma once

#include "library/core/string/ZStringT.h"

class ZTinyString : public ZStringT<4> {
public:
  using ZStringT<4>::ZStringT;
  using ZStringT<4>::operator=;
  // User-provided: a value-initialised string is not cleared whole first.
  constexpr ZTinyString() noexcept : ZStringT<4>() {}
  ZTinyString(const ZStringT<4>& other) : ZStringT<4>(other) {}
  ZTinyString(const ZTinyString&) = default;
  ZTinyString(ZTinyString&&) noexcept = default;
  ZTinyString& operator=(const ZTinyString&) = default;
  ZTinyString& operator=(ZTinyString&&) noexcept = default;
};
