#pragma once
// Addresses that text widgets may hand to the desktop's web-page opener.

#include <optional>
#include <string>
#include <string_view>

// The GBK address as plain ASCII, or none when it may not be opened: only http and https
// with a host, no control bytes, blanks or a leading '-'. It is turned into UTF-8 and every
// byte a URL may not carry as it is (non-ASCII, quotes, angle brackets, backslash, caret,
// backquote, braces, bar) is percent-encoded.
std::optional<std::string> SafeWebAddress(std::string_view gbk);
