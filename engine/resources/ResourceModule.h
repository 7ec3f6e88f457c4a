#pragma once
// Module 1001: the table from NameKey to resource. Loose files, the files of a folder,
// members of packages (from a file or from memory) and blocks already in memory; a
// resource's bytes are read on first use and kept until it is freed.
//
// Files are opened only while they are read. The module keeps the list of files it
// registered (loose files and package files); Release closes them all, and resources
// whose bytes were not read by then have nothing left to read.

#include "engine/core/EngineModule.h"
#include "engine/resources/NameKey.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t CORVANE_MSG_RES_ADD_FILE = 1038;
constexpr uint32_t CORVANE_MSG_RES_ADD_FOLDER = 1039;
constexpr uint32_t CORVANE_MSG_RES_ADD_PACKAGE = 1040;
// data: the package image; extra: its size in bytes.
constexpr uint32_t CORVANE_MSG_RES_ADD_PACKAGE_MEMORY = 1041;

constexpr uint32_t RESOURCE_FLAG_REGISTERED = 0x1;
constexpr uint32_t RESOURCE_FLAG_OWNS_FILE = 0x10;       // a loose file or a block from memory
constexpr uint32_t RESOURCE_FLAG_PACKAGE_MEMBER = 0x20;

// A file the module registered: the on-disk path it opens when it reads.
struct ResourceFile {
    std::string diskPath;
    bool closed = false;  // set by Release: nothing is read from it any more
};

struct ResourceRecord {
    NameKey key;
    uint32_t extensionHash = 0;  // RsHash of the lower-cased extension with its dot
    uint32_t kindHash = 0;       // KindOfExtension of the extension hash
    std::shared_ptr<ResourceFile> file;  // null for blocks from memory
    uint32_t flags = 0;
    uint32_t offset = 0;
    uint32_t length = 0;  // 0 for a loose file until its first read
    // The bytes once read: length + 1 bytes ending in NUL. A caller may take them over
    // (std::move); a later read reads them again from the file.
    std::unique_ptr<uint8_t[]> data;
};

class ResourcePackage;

class ResourceModule : public EngineModule {
public:
    ResourceModule() = default;
    ~ResourceModule() override = default;

    int Init() override { return 1; }
    void Release() override;
    void Update() override {}
    uint32_t GetId() const override { return CORVANE_MODULE_RESOURCE; }
    const char* GetName() const override { return "ResourceModule"; }
    int32_t OnMessage(uint32_t type, uintptr_t data, uint32_t extra) override;

    // Registers a loose file (GBK path) under `name` (or its base name) with its kind;
    // the key, or the zero key when the file does not open.
    virtual void AddFile(NameKey* outKey, std::string_view path, const char* name = nullptr);
    // Registers a block already in memory under the path's name text; the module takes the block.
    virtual void AddData(NameKey* outKey, std::string_view path, std::unique_ptr<uint8_t[]> data,
                         uint32_t length);
    // Registers every file of the folder (not its sub-folders); the number registered.
    virtual int AddFolder(std::string_view folder);
    // The number of index entries visited; 0 when the package does not open.
    virtual int AddPackageFile(std::string_view path);
    // The same for a package image of `size` bytes; the image may be freed afterwards.
    virtual int AddPackageMemory(const uint8_t* image, size_t size);
    virtual int HasResource(const NameKey& key) const;
    // The bytes (NUL-terminated), read on first use; null when the key is not
    // registered or its bytes cannot be read.
    virtual const uint8_t* GetResourceData(const NameKey& key);
    // The record with its bytes read; null when the key is not registered or the bytes
    // cannot be read (no file, a closed file, a file shorter than the record says).
    virtual ResourceRecord* LoadResource(const NameKey& key);
    virtual void FreeResourceByPath(std::string_view path);
    // Frees the bytes and forgets the resource.
    virtual void FreeResource(const NameKey& key);

    // The key a path is registered under (its name text with the kind extension).
    static NameKey KeyOfPath(std::string_view path, const char* name = nullptr);
    size_t GetResourceCount() const { return resources_.size(); }
    size_t GetOpenFileCount() const { return openFiles_.size(); }
    // The files registered so far, in the order they were registered.
    const std::vector<std::shared_ptr<ResourceFile>>& GetOpenFiles() const { return openFiles_; }

private:
    void AddFileAt(NameKey* outKey, const std::string& diskPath, const std::string& nameText,
                   std::string_view extension);
    void Insert(ResourceRecord record);
    void ReportPackageFailure(const std::string& text);
    // Registers the members of an open package; with `image` their bytes are copied from it.
    int RegisterMembers(ResourcePackage& package, const std::shared_ptr<ResourceFile>& file, const uint8_t* image);

    std::map<NameKey, ResourceRecord> resources_;
    std::vector<std::shared_ptr<ResourceFile>> openFiles_;
    // Texts of posted failure notices: they stay valid while the module lives.
    std::list<std::string> noticeTexts_;
};
