#pragma once
// Writes ".zqr" packages: the 176-byte header with both entry counts, the index of
// 32-byte entries and the members' bytes in the order they were added.

#include "engine/resources/NameKey.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zqrtool {

class PackageWriter {
public:
    struct Member {
        std::string nameText;    // GBK name with its kind extension, as it is keyed
        uint32_t extensionHash;  // RsHash of the source file's lower-cased extension
        std::vector<uint8_t> bytes;
    };

    // Adds a member under an explicit name text and the extension (with its dot) of its
    // source file; false when the key is already taken.
    bool AddMember(std::string_view nameText, std::string_view extension, std::vector<uint8_t> bytes);
    // Adds a file's bytes under the name text of its GBK path (base name + kind).
    bool AddBytesAs(std::string_view gbkPath, std::vector<uint8_t> bytes);
    // Reads a file from disk (UTF-8 path) and adds it under its name; false when it
    // cannot be read or its key is taken. `error` says why.
    bool AddFile(const std::string& diskPath, std::string* error = nullptr);

    const std::vector<Member>& Members() const { return members_; }
    // The whole package. False (out empty) when it would pass 4 GiB.
    bool Build(std::vector<uint8_t>* out) const;
    // Builds and writes it to a disk path.
    bool WriteTo(const std::string& diskPath) const;

private:
    std::vector<Member> members_;
    std::vector<NameKey> keys_;
};

}  // namespace zqrtool
