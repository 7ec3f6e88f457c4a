#pragma once
// File-name patterns: '*' stands for any run of bytes, '?' for any one byte; every other
// byte matches itself, ASCII letters in either case, as the data was made on Windows.

#include <string_view>

bool WildcardMatch(std::string_view pattern, std::string_view name);
