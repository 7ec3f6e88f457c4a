/*
 * Decides whether a web address may be given the player's id and sign, by looking up its host in
 * an enciphered list of allowed hosts. MayCarrySign extracts the host first, then reads and
 * deciphers the list file anew on each call, and finally compares the two. Comparison is exact, so
 * it relies on both the list entries and the subject being lower-cased beforehand. An unreadable
 * host, a missing file and an empty list each end in a refusal.
 */
#include "framework/frame/HtmlUrlPolicy.h"

#include "engine/core/EngineText.h"
#include "framework/app/HallSettings.h"
#include "framework/net/KvlAes.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstring>

namespace {

// Only `text` is folded to lower case, so the prefix must be passed in lower case or it cannot
// match.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

size_t SchemeLength(std::string_view url)
{
    if (StartsWithNoCase(url, "http://"))
        return 7;
    if (StartsWithNoCase(url, "https://"))
        return 8;
    return 0;
}

bool IsHostByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

bool IsWebUrl(std::string_view url)
{
    return SchemeLength(url) != 0;
}

std::optional<std::string> ReadWebHost(std::string_view url)
{
    const size_t scheme = SchemeLength(url);
    if (scheme == 0)
        return std::nullopt;
    std::string_view rest = url.substr(scheme);
    rest = rest.substr(0, rest.find_first_of("/\\?#"));
    const size_t at = rest.rfind('@');
    if (at != std::string_view::npos)
        rest = rest.substr(at + 1);
    rest = rest.substr(0, rest.find(':'));
    std::string host(rest);
    LowerCaseAscii(host);
    // An address in brackets such as "[::1]" is cut at its first colon to "[" and is rejected
    // here.
    if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostByte))
        return std::nullopt;
    return host;
}

std::string FilterSubject(std::string_view url)
{
    if (IsWebUrl(url))
        return ReadWebHost(url).value_or(std::string());
    return std::string(url.substr(0, url.find('/')));
}

// For "a.b.example.com" the names tried are the whole subject, "b.example.com" and "example.com".
// A subject without a dot is compared only whole.
bool IsHostListed(std::string subject, const std::vector<std::string>& list)
{
    LowerCaseAscii(subject);
    auto listed = [&list](std::string_view name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    if (listed(subject))
        return true;
    const size_t first = subject.find('.');
    if (first == std::string::npos)
        return false;
    if (listed(std::string_view(subject).substr(first + 1)))
        return true;
    const size_t last = subject.rfind('.');
    // With the only dot at the front, `last - 1` would wrap around to the largest size_t and the
    // next search would cover the whole string.
    if (last == 0)
        return false;
    const size_t before = subject.rfind('.', last - 1);
    if (before == std::string::npos)
        return false;
    return listed(std::string_view(subject).substr(before + 1));
}

int ParseDomainList(std::string_view bytes, std::vector<std::string>& list, const HallRecordKeyBytes& key)
{
    const CKvlAes aes;
    // 130 bytes give two records, at 0 and 64; the last two bytes are left out.
    for (size_t at = 0; at + kDomainRecordSize <= bytes.size(); at += kDomainRecordSize) {
        uint8_t plain[kDomainRecordSize] = {};
        size_t size = sizeof plain;
        // A record that fails to decipher is skipped and the ones after it are still read.
        if (!aes.Crypt(key.data(), 128, reinterpret_cast<const uint8_t*>(bytes.data() + at), kDomainRecordSize,
                       plain, size, 0x102))
            continue;
        const auto* text = reinterpret_cast<const char*>(plain);
        std::string host(text, strnlen(text, sizeof plain));
        LowerCaseAscii(host);
        list.push_back(std::move(host));
    }
    return static_cast<int>(list.size());
}

int ReadDomainListFile(std::string_view gbkPath, std::vector<std::string>& list, const HallRecordKeyBytes& key)
{
    std::string bytes;
    if (gbkPath.empty() || !platform::ReadWholeFile(platform::ResolvePath(gbkPath), bytes))
        return 0;
    return ParseDomainList(bytes, list, key);
}

bool MayCarrySign(std::string_view url)
{
    return MayCarrySign(url, GetAdvertDomainFile(), ProcessDomainListKey());
}

bool MayCarrySign(std::string_view url, std::string_view domainFile, const HallRecordKeyBytes& key)
{
    const std::optional<std::string> host = ReadWebHost(url);
    if (!host)
        return false;
    std::vector<std::string> list;
    return ReadDomainListFile(domainFile, list, key) > 0 && IsHostListed(*host, list);
}
