// ZPlatformText.h
//
// Text helpers for the platform layer's own use: UTF-8 <-> UTF-16 (system paths,
// console text; malformed input becomes U+FFFD, nothing throws), environment values and
// path tails.
#pragma once

#include <string>
#include <string_view>

std::string ZPlatformUtf16ToUtf8(std::u16string_view text);
std::u16string ZPlatformUtf8ToUtf16(std::string_view text);

// The environment variable's value, or empty when unset.
std::string ZPlatformGetEnv(const char* name);
// The path without trailing "/" characters (the root "/" stays).
std::string ZPlatformWithoutTrailingSlash(std::string path);
// The strict form for texts handed to the system (paths, program arguments): false, with
// errno EINVAL, when the text holds a zero unit or an unpaired surrogate, which no system
// text can carry unaltered.
bool ZPlatformToSystemText(std::u16string_view text, std::string& out);
