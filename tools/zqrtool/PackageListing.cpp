/*
 * Shows a package index as text and pulls single members out of it. Both directions share one
 * written key form, so what the table prints in its first column can be passed back as a member
 * name. Extraction tries that form first, otherwise keys the text as a name, and then walks the
 * index for a match.
 */
#include "tools/zqrtool/PackageListing.h"

#include "platform/TextCodec.h"

#include <cinttypes>
#include <cstdio>

namespace zqrtool {

namespace {

// The value of eight hexadecimal digits; false when any is not one.
bool ParseWord(std::string_view digits, uint32_t* word)
{
    uint32_t value = 0;
    for (const char c : digits) {
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else
            return false;
        // Each digit moves the earlier ones up four bits: "1A" gives 1, then 1 << 4 | 10 = 26.
        // Eight digits fill the word exactly; a ninth would push the first one out.
        value = value << 4 | digit;
    }
    *word = value;
    return true;
}

}  // namespace

std::string ListPackage(const ResourcePackage& package)
{
    char line[128];
    std::snprintf(line, sizeof line, "%-26s  %-8s  %10s  %10s\n", "key", "ext", "offset", "length");
    std::string table = line;
    for (uint32_t i = 0; i < package.GetEntryCount(); ++i) {
        const PackageIndexEntry& e = *package.GetEntry(i);
        std::snprintf(line, sizeof line,
                      "%08" PRIx32 ":%08" PRIx32 ":%08" PRIx32 "  %08" PRIx32 "  %10" PRIu32 "  %10" PRIu32 "%s\n",
                      e.keyA, e.keyB, e.keyC, e.extensionHash, e.offset, e.length,
                      package.MemberFits(e) ? "" : "  (outside the package)");
        table += line;
    }
    return table;
}

bool ParseMemberKey(std::string_view text, NameKey* key)
{
    // Three groups of 8 digits and two colons make 26 characters. The size is tested first so that
    // positions 8 and 17 exist.
    if (text.size() != 26 || text[8] != ':' || text[17] != ':')
        return false;
    uint32_t a = 0, b = 0, c = 0;
    if (!ParseWord(text.substr(0, 8), &a) || !ParseWord(text.substr(9, 8), &b) || !ParseWord(text.substr(18, 8), &c))
        return false;
    *key = NameKey(a, b, c);
    return true;
}

bool ExtractMember(ResourcePackage& package, std::string_view name, std::vector<uint8_t>* bytes, std::string* error)
{
    NameKey key;
    if (!ParseMemberKey(name, &key))
        key = NameKey(platform::Utf8ToGbk(name));
    for (uint32_t i = 0; i < package.GetEntryCount(); ++i) {
        if (package.GetEntry(i)->Key() != key)
            continue;
        auto member = package.ReadNew(i);
        if (!member) {
            *error = "the member lies outside the package";
            return false;
        }
        *bytes = std::move(*member);
        return true;
    }
    *error = "no member " + std::string(name);
    return false;
}

}  // namespace zqrtool
