#pragma once
// Reading a package for the tool's "list" and "extract": the index as a table (key
// words, extension hash, offset, length, and a mark on members outside the package),
// member keys written as AAAAAAAA:BBBBBBBB:CCCCCCCC, and one member's bytes found by
// its key or its name text.

#include "engine/resources/NameKey.h"
#include "engine/resources/ResourcePackage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zqrtool {

// The table "list" prints: a heading line, then one line per index entry.
std::string ListPackage(const ResourcePackage& package);

// A key in its written form: exactly three groups of eight hexadecimal digits joined
// by ':'. False for anything else.
bool ParseMemberKey(std::string_view text, NameKey* key);

// The bytes of the first member named by `name`: a written key, else a name text (UTF-8,
// keyed as GBK). False with `error` set when there is none or it lies outside the package.
bool ExtractMember(ResourcePackage& package, std::string_view name, std::vector<uint8_t>* bytes, std::string* error);

}  // namespace zqrtool
