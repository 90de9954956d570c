// ZPlatformText.h
//
// UTF-8 <-> UTF-16 for the platform layer's own use (system paths, console text). Both
// replace malformed input with U+FFFD and never throw.
#pragma once

#include <string>
#include <string_view>

std::string ZPlatformUtf16ToUtf8(std::u16string_view text);
std::u16string ZPlatformUtf8ToUtf16(std::string_view text);
