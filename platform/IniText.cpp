/*
 * Holds ini text as a list of lines and reads or edits it by section and key. The constructor
 * splits the bytes into lines without their line ends, edits change that list in place, and Bytes
 * joins it again, so comments and unparsed lines survive an edit. Each lookup scans the lines
 * afresh: FindSection gives the section's range, then KeyOf and ValueOf parse the lines inside it.
 */
#include "platform/IniText.h"

#include "platform/AsciiCase.h"

#include <cstddef>

namespace platform {
namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The section name of a "[name]" line, or nullopt for other lines.
std::optional<std::string_view> SectionOf(std::string_view line)
{
    std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    size_t close = t.find(']');
    // A header without its closing bracket still counts, with the rest of the line as its name;
    // text after a closing bracket is ignored.
    if (close == std::string_view::npos)
        return Trim(t.substr(1));
    return Trim(t.substr(1, close - 1));
}

// The key of a "key=value" line (not a comment), or nullopt.
std::optional<std::string_view> KeyOf(std::string_view line)
{
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return std::nullopt;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return Trim(t.substr(0, eq));
}

// Call only on a line for which KeyOf found a key, since it relies on the '=' being there. Blanks
// outside the quotes go, those inside stay; the size check keeps a lone quote from being taken as
// a pair.
std::string_view ValueOf(std::string_view line)
{
    std::string_view v = Trim(line.substr(line.find('=') + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

IniText::IniText(std::string_view bytes)
{
    if (bytes.empty())
        return;
    // A single CRLF anywhere, or no line break at all, leaves newline_ at its initial value. Bytes
    // then uses that one line end throughout, so mixed endings come out uniform.
    if (bytes.find("\r\n") == std::string_view::npos && bytes.find('\n') != std::string_view::npos)
        newline_ = "\n";
    // Remembered apart because "a" and "a\n" both split into one line.
    finalNewline_ = bytes.back() == '\n';
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string line(bytes.substr(pos, end - pos));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines_.push_back(std::move(line));
        pos = end + 1;
    }
}

std::string IniText::Bytes() const
{
    std::string bytes;
    for (size_t i = 0; i < lines_.size(); ++i) {
        bytes += lines_[i];
        if (i + 1 < lines_.size() || finalNewline_)
            bytes += newline_;
    }
    return bytes;
}

// The range runs from the first matching header up to, not including, the next header of any name.
// Later sections of the same name are therefore not seen. A header of npos means not found.
IniText::Range IniText::FindSection(std::string_view section) const
{
    Range r;
    for (size_t i = 0; i < lines_.size(); ++i) {
        auto name = SectionOf(lines_[i]);
        if (!name)
            continue;
        if (r.header != std::string::npos) {
            r.end = i;
            return r;
        }
        if (EqualsIgnoringAsciiCase(*name, section))
            r.header = i;
    }
    r.end = lines_.size();
    return r;
}

std::optional<std::string> IniText::Get(std::string_view section, std::string_view key) const
{
    const Range r = FindSection(section);
    if (r.header == std::string::npos)
        return std::nullopt;
    for (size_t i = r.header + 1; i < r.end; ++i) {
        auto k = KeyOf(lines_[i]);
        if (k && EqualsIgnoringAsciiCase(*k, key))
            return std::string(ValueOf(lines_[i]));
    }
    return std::nullopt;
}

int IniText::GetInt(std::string_view section, std::string_view key, int defaultValue) const
{
    const std::optional<std::string> v = Get(section, key);
    if (!v || v->empty())
        return defaultValue;
    size_t i = 0;
    bool negative = false;
    if (i < v->size() && ((*v)[i] == '-' || (*v)[i] == '+'))
        negative = (*v)[i++] == '-';
    long long n = 0;
    while (i < v->size() && (*v)[i] >= '0' && (*v)[i] <= '9') {
        n = n * 10 + ((*v)[i++] - '0');
        // Capping at each digit keeps the multiplication from overflowing on long input.
        // "4294967295" and anything larger give -1.
        if (n > 0xFFFFFFFFLL)
            n = 0xFFFFFFFFLL;
    }
    // Values wrap to 32 bits as the classic function's unsigned result does.
    const auto u = static_cast<unsigned int>(negative ? -n : n);
    return static_cast<int>(u);
}

std::vector<std::string> IniText::Keys(std::string_view section) const
{
    std::vector<std::string> keys;
    const Range r = FindSection(section);
    if (r.header == std::string::npos)
        return keys;
    for (size_t i = r.header + 1; i < r.end; ++i)
        if (auto k = KeyOf(lines_[i]))
            keys.emplace_back(*k);
    return keys;
}

bool IniText::Set(std::string_view section, std::string_view key, std::optional<std::string_view> value)
{
    const Range r = FindSection(section);
    std::string line = value ? std::string(key) + "=" + std::string(*value) : std::string();
    if (r.header == std::string::npos) {
        if (!value)
            return false;
        // Sets the new section off with one blank line, unless the text is empty or already ends
        // in one.
        if (!lines_.empty() && !Trim(lines_.back()).empty())
            lines_.emplace_back();
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(line);
        finalNewline_ = true;
        return true;
    }
    for (size_t i = r.header + 1; i < r.end; ++i) {
        auto k = KeyOf(lines_[i]);
        if (k && EqualsIgnoringAsciiCase(*k, key)) {
            if (value)
                lines_[i] = line;
            else
                lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    if (!value)
        return false;
    // After the section's last non-blank line.
    size_t at = r.end;
    // Keeps the blank lines before the next header behind the new key. With "[A]", "x=1", "" and
    // "[B]", end is 3 and the key goes in at 2; an empty section stops right below its header.
    while (at > r.header + 1 && Trim(lines_[at - 1]).empty())
        --at;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), line);
    if (at == lines_.size() - 1)
        finalNewline_ = true;
    return true;
}

bool IniText::DeleteSection(std::string_view section)
{
    const Range r = FindSection(section);
    if (r.header == std::string::npos)
        return false;
    // Comments and blank lines up to the next header go with the section.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(r.header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(r.end));
    return true;
}

}  // namespace platform
