#pragma once
// Comparing names as the classic file system and ini functions do: ASCII letters match
// in either case, every other byte (GBK included) only itself.

#include <string_view>

namespace platform {

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace platform
