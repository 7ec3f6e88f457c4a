/*
 * Lays out on disk the folders, ini files, program link and enciphered host list that a client
 * expects from an installed hall. PrepareStage first settles the folder paths, each ending in a
 * slash so that names can simply be appended, and then fills them. The order matters: directories
 * come before the files in them, and the channel key ini has to exist before the domain list is
 * enciphered with the key read from it. The first failure ends the work with a reason and leaves
 * in place what was already made.
 */
#include "tools/hallstandin/HallStage.h"

#include "framework/net/ChannelKeyTable.h"
#include "framework/net/HallRecordKey.h"
#include "framework/net/KvlAes.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"

#include <filesystem>
#include <system_error>

namespace hallstandin {

namespace {

namespace fs = std::filesystem;

// An empty folder stays empty, because empty means not given. Adding a slash to it would turn it
// into the root folder.
std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

bool MakeTemporaryFolder(const char* name, std::string& out)
{
    const std::string made = platform::MakeTemporaryFolder(name);
    if (made.empty())
        return false;
    out = WithSlash(made);
    return true;
}

// Ini functions take GBK program paths.
std::string Gbk(const std::string& diskPath)
{
    return platform::Utf8ToGbk(diskPath);
}

// 64-byte records, each a zero-padded host name enciphered on its own.
bool WriteDomainList(const StageOptions& options, const std::string& path, std::string& error)
{
    HallRecordKeyBytes key{};
    // Without a client home the bare file name is used, so the key ini is looked up without a
    // folder.
    const std::string keys = options.clientHome.empty() ? std::string(kChannelKeyIniName)
                                                        : WithSlash(options.clientHome) + kChannelKeyIniName;
    if (!LoadDomainListKey(key, error, keys))
        return false;
    std::string bytes;
    for (const std::string& host : options.allowedHosts) {
        // The buffer is zeroed and at most 63 bytes are copied, so a terminating zero remains even
        // when a longer host name is cut.
        uint8_t plain[64] = {};
        host.copy(reinterpret_cast<char*>(plain), sizeof plain - 1);
        uint8_t out[80] = {};
        size_t size = sizeof out;
        if (!CKvlAes().Crypt(key.data(), 128, plain, sizeof plain, out, size, 0x101)) {
            error = "cannot encipher the domain list";
            return false;
        }
        // Just the first 64 bytes of the larger output buffer are kept, so record n starts at byte
        // n * 64. An empty host list gives an empty file.
        bytes.append(reinterpret_cast<const char*>(out), sizeof plain);
    }
    if (!platform::WriteWholeFile(path, bytes)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

bool PrepareStage(const StageOptions& options, HallStage& stage, std::string& error)
{
    stage.hallFolder = WithSlash(options.hallFolder);
    stage.systemFolder = WithSlash(options.systemFolder);
    stage.clientHome = WithSlash(options.clientHome);
    // The new folder's path goes into the stage, which is where the caller learns it. The client
    // home has no such fallback and may stay empty.
    if (stage.hallFolder.empty() && !MakeTemporaryFolder("zabrik-hall", stage.hallFolder)) {
        error = "no temporary hall folder";
        return false;
    }
    if (stage.systemFolder.empty() && !MakeTemporaryFolder("zabrik-system", stage.systemFolder)) {
        error = "no temporary system folder";
        return false;
    }
    // The empty entry makes the hall folder itself. The files written below need users and
    // Share/advert.
    for (const char* sub : {"", "users", "Share/Image/portrait", "Share/Image/Character", "Share/advert"}) {
        if (!platform::CreateDirectories(stage.hallFolder + sub)) {
            error = "cannot make " + stage.hallFolder + sub;
            return false;
        }
    }
    if (!platform::CreateDirectories(stage.systemFolder)) {
        error = "cannot make " + stage.systemFolder;
        return false;
    }

    stage.hallProgram = stage.hallFolder + "ZoduZari.exe";
    if (!options.hallProgram.empty()) {
        std::error_code failed;
        // Creating a link fails if the name is taken, so one left from an earlier run is removed
        // first; this removes the link and not the program behind it. The target is made absolute
        // because a relative one would be resolved from the hall folder. The final test sees the
        // result of create_symlink, so having nothing to remove is no error.
        fs::remove(stage.hallProgram, failed);
        fs::create_symlink(fs::absolute(options.hallProgram, failed), stage.hallProgram, failed);
        if (failed) {
            error = "cannot link the hall program: " + failed.message();
            return false;
        }
    }

    const std::string hallIni = Gbk(stage.hallFolder + "ZoduZari.ini");
    // The && chain through written stops at the first failed write, and later groups are then
    // skipped, so one test below covers all three ini files.
    bool written = platform::IniWriteString(hallIni, "PROXY", "Need", std::to_string(options.proxyNeed)) &&
                   platform::IniWriteString(hallIni, "PROXY", "Port", std::to_string(options.proxyPort)) &&
                   platform::IniWriteString(hallIni, "PROXY", "Sock", std::to_string(options.proxySock)) &&
                   platform::IniWriteString(hallIni, "PROXY", "Host", options.proxyHost) &&
                   platform::IniWriteString(hallIni, "PROXY", "User", options.proxyUser) &&
                   platform::IniWriteString(hallIni, "PROXY", "pwd", options.proxyPassword);
    const std::string userData = Gbk(stage.hallFolder + "users/" + std::to_string(options.userId) + ".dat");
    const int amounts[] = {100, 200, 500, 1000, 10000, 30000};
    // Writes Fix0 = 100 up to Fix5 = 30000 into the file named after the user id.
    for (int i = 0; i < 6; ++i)
        written = written && platform::IniWriteString(userData, "FIXDEPOSIT", "Fix" + std::to_string(i),
                                                      std::to_string(amounts[i]));
    const std::string channelIni = Gbk(stage.systemFolder + "wnhb.ini");
    // ExePath is the path inside the hall folder, even when no program was linked there. It is
    // converted because the value is a path too, not just the ini's own name.
    written = written && platform::IniWriteString(channelIni, "SYSTEM", "ExePath", Gbk(stage.hallProgram)) &&
              platform::IniWriteString(channelIni, "SYSTEM", "UniqueID", options.uniqueId);
    if (!written) {
        error = "cannot write the hall's ini files";
        return false;
    }
    if (!stage.clientHome.empty()) {
        const std::string keys = stage.clientHome + kChannelKeyIniName;
        // An existing key ini is kept. The default content is written only when there is none, and
        // before WriteDomainList reads the key from the same path.
        if (!platform::PathExists(keys, false) && !platform::WriteWholeFile(keys, ChannelKeyIniDefaultContent())) {
            error = "cannot write " + keys;
            return false;
        }
    }
    return WriteDomainList(options, stage.hallFolder + "Share/advert/domain.dat", error);
}

}  // namespace hallstandin
