// ZPlatformText.h
//
// UTF-8 <-> UTF-16 for the platform layer's own use (system paths, console text). Both
// replace malformed input with U+FFFD and never throw.
#pragma once

#include <string>
#include <string_view>

std::string ZPlatformUtf16ToUtf8(std::u16string_view text);
std::u16string ZPlatformUtf8ToUtf16(std::string_view text);
// The strict form for texts handed to the system (paths, program arguments): false, with
// errno EINVAL, when the text holds a zero unit or an unpaired surrogate, which no system
// text can carry unaltered.
bool ZPlatformToSystemText(std::u16string_view text, std::string& out);
