#pragma once
// The host reading of the HTML views and of every place that signs a link: which host an
// address names, whether that host is one of the allowed hosts of the domain list, and
// the domain list itself (64-byte records, each an enciphered, zero-terminated host name).

#include "framework/net/HallRecordKey.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kDomainRecordSize = 64;

// True for an address that starts with "http://" or "https://" (any case).
bool IsWebUrl(std::string_view url);

// The host of an http or https address: after the scheme up to the first '/', '\', '?'
// or '#', without user information (up to the last '@') and port, lower-cased. Nullopt
// for any other address, an empty host or one with bytes other than letters, digits, '-'
// and '.'.
std::optional<std::string> ReadWebHost(std::string_view url);

// What the filter compares: the host of an http or https address (empty when it cannot
// be read); any other address up to its first '/', unchanged.
std::string FilterSubject(std::string_view url);

// True when the list holds the lower-cased subject, the subject without its first label,
// or its last two labels.
bool IsHostListed(std::string subject, const std::vector<std::string>& list);

// Appends the host names of the records in `bytes` (each deciphered, up to its first zero
// byte or all 64 bytes, lower-cased); a trailing part shorter than a record is ignored.
// Returns the number of entries in the list.
int ParseDomainList(std::string_view bytes, std::vector<std::string>& list, const HallRecordKeyBytes& key);

// The same over a file (a GBK program path); 0 and no entries when it cannot be read.
int ReadDomainListFile(std::string_view gbkPath, std::vector<std::string>& list, const HallRecordKeyBytes& key);

// True when an address may carry the player's id and sign: an http or https address
// whose host passes the filter against the domain list of the hall folder.
bool MayCarrySign(std::string_view url);
bool MayCarrySign(std::string_view url, std::string_view domainFile, const HallRecordKeyBytes& key);
