#pragma once
// Kind extensions: every file extension of a family of formats stands for one kind
// (".imge" for images, ".sound" for sounds ...), and a resource's name text is its
// file's base name followed by that kind.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The kind extension of an extension (".PNG" -> ".imge"); any other extension, also
// none, is its own kind. The extension is lower-cased first and keeps its dot.
std::string KindExtension(std::string_view extension);
// Appends KindExtension(extension) to name.
void AppendKindExtension(std::string& name, std::string_view extension);

// The name text of a file: `name` when given (else the path's base name, case kept),
// followed by the kind of the path's lower-cased extension. GBK in, GBK out.
std::string ResourceNameText(std::string_view path, const char* name = nullptr);

// {RS hash of an extension, RS hash of its kind}: the hashed form of the kinds, as
// the package entries and resource records carry extension hashes.
class ExtensionKindTable {
public:
    struct Row {
        uint32_t extensionHash;
        uint32_t kindHash;
    };
    static constexpr size_t kRows = 32;

    static const ExtensionKindTable& Get();
    const std::array<Row, kRows>& Rows() const { return rows_; }
    // The kind hash of the first row whose extension hash matches, else the hash itself.
    uint32_t KindOf(uint32_t extensionHash) const;

private:
    ExtensionKindTable();
    std::array<Row, kRows> rows_{};
};

inline uint32_t KindOfExtension(uint32_t extensionHash)
{
    return ExtensionKindTable::Get().KindOf(extensionHash);
}
