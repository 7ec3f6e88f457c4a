#include "platform/IniFile.h"

#include "platform/Files.h"

#include <cctype>
#include <cstdlib>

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

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x < 0x80)
            x = static_cast<unsigned char>(std::tolower(x));
        if (y < 0x80)
            y = static_cast<unsigned char>(std::tolower(y));
        if (x != y)
            return false;
    }
    return true;
}

// A file as lines without their line ends; remembers which line end it used.
struct IniText {
    std::vector<std::string> lines;
    std::string newline = "\r\n";
    bool finalNewline = true;
};

IniText Load(const std::string& diskPath)
{
    IniText text;
    std::string bytes;
    if (!ReadWholeFile(diskPath, bytes) || bytes.empty())
        return text;
    if (bytes.find("\r\n") == std::string::npos && bytes.find('\n') != std::string::npos)
        text.newline = "\n";
    text.finalNewline = bytes.back() == '\n';
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        text.lines.push_back(std::move(line));
        pos = end + 1;
    }
    return text;
}

bool Save(const std::string& diskPath, const IniText& text)
{
    std::string bytes;
    for (size_t i = 0; i < text.lines.size(); ++i) {
        bytes += text.lines[i];
        if (i + 1 < text.lines.size() || text.finalNewline)
            bytes += text.newline;
    }
    return WriteWholeFile(diskPath, bytes);
}

// The section name of a "[name]" line, or nullopt for other lines.
std::optional<std::string_view> SectionOf(std::string_view line)
{
    std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    size_t close = t.find(']');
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

std::string_view ValueOf(std::string_view line)
{
    std::string_view v = Trim(line.substr(line.find('=') + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

// [begin, end) of the section's lines after its header; begin == npos when missing.
struct Range {
    size_t header = std::string::npos;
    size_t end = 0;
};

Range FindSection(const IniText& text, std::string_view section)
{
    Range r;
    for (size_t i = 0; i < text.lines.size(); ++i) {
        auto name = SectionOf(text.lines[i]);
        if (!name)
            continue;
        if (r.header != std::string::npos) {
            r.end = i;
            return r;
        }
        if (SameName(*name, section))
            r.header = i;
    }
    r.end = text.lines.size();
    return r;
}

}  // namespace

std::string IniGetString(std::string_view path, std::string_view section, std::string_view key,
                         std::string_view defaultValue)
{
    IniText text = Load(ResolvePath(path));
    Range r = FindSection(text, section);
    if (r.header == std::string::npos)
        return std::string(defaultValue);
    for (size_t i = r.header + 1; i < r.end; ++i) {
        auto k = KeyOf(text.lines[i]);
        if (k && SameName(*k, key))
            return std::string(ValueOf(text.lines[i]));
    }
    return std::string(defaultValue);
}

int IniGetInt(std::string_view path, std::string_view section, std::string_view key, int defaultValue)
{
    const std::string missing = "\x01";
    std::string v = IniGetString(path, section, key, missing);
    if (v == missing || v.empty())
        return defaultValue;
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+'))
        negative = v[i++] == '-';
    long long n = 0;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') {
        n = n * 10 + (v[i++] - '0');
        if (n > 0xFFFFFFFFLL)
            n = 0xFFFFFFFFLL;
    }
    // Values wrap to 32 bits as the classic function's unsigned result does.
    unsigned int u = static_cast<unsigned int>(negative ? -n : n);
    return static_cast<int>(u);
}

std::vector<std::string> IniGetKeys(std::string_view path, std::string_view section)
{
    std::vector<std::string> keys;
    IniText text = Load(ResolvePath(path));
    Range r = FindSection(text, section);
    if (r.header == std::string::npos)
        return keys;
    for (size_t i = r.header + 1; i < r.end; ++i)
        if (auto k = KeyOf(text.lines[i]))
            keys.emplace_back(*k);
    return keys;
}

bool IniWriteString(std::string_view path, std::string_view section, std::string_view key,
                    std::optional<std::string_view> value)
{
    const std::string disk = ResolvePath(path);
    IniText text = Load(disk);
    Range r = FindSection(text, section);
    std::string line = value ? std::string(key) + "=" + std::string(*value) : std::string();
    if (r.header == std::string::npos) {
        if (!value)
            return true;
        if (!text.lines.empty() && !Trim(text.lines.back()).empty())
            text.lines.emplace_back();
        text.lines.push_back("[" + std::string(section) + "]");
        text.lines.push_back(line);
        text.finalNewline = true;
        return Save(disk, text);
    }
    for (size_t i = r.header + 1; i < r.end; ++i) {
        auto k = KeyOf(text.lines[i]);
        if (k && SameName(*k, key)) {
            if (value)
                text.lines[i] = line;
            else
                text.lines.erase(text.lines.begin() + static_cast<std::ptrdiff_t>(i));
            return Save(disk, text);
        }
    }
    if (!value)
        return true;
    // After the section's last non-blank line.
    size_t at = r.end;
    while (at > r.header + 1 && Trim(text.lines[at - 1]).empty())
        --at;
    text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    if (at == text.lines.size() - 1)
        text.finalNewline = true;
    return Save(disk, text);
}

bool IniDeleteSection(std::string_view path, std::string_view section)
{
    const std::string disk = ResolvePath(path);
    IniText text = Load(disk);
    Range r = FindSection(text, section);
    if (r.header == std::string::npos)
        return true;
    text.lines.erase(text.lines.begin() + static_cast<std::ptrdiff_t>(r.header),
                     text.lines.begin() + static_cast<std::ptrdiff_t>(r.end));
    return Save(disk, text);
}

}  // namespace platform
