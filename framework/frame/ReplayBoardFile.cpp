// The replay board's recording, saving, saving path and checked loading.

#include "framework/frame/ReplayBoard.h"

#include "engine/core/Compression.h"
#include "engine/core/EngineFiles.h"
#include "engine/core/EngineLog.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/HallSettings.h"
#include "framework/frame/ReplayRecords.h"
#include "framework/util/BoundedBytes.h"
#include "framework/util/GbkText.h"
#include "framework/util/KvlLog.h"
#include "framework/net/FtpUpload.h"
#include "platform/IniFile.h"

#include <cstring>
#include <exception>

namespace {

constexpr const char* kWrongGameText = "游戏类型不符，请选择本游戏的Replay";
constexpr const char* kVersionText = "当前游戏版本:%d,%d，录像版本:%d,%d,可能出现无法预料的观看错误!";
constexpr const char* kDamagedText = "录像文件已损坏，无法播放。";
constexpr const char* kFileNameFormat = "%s_%d年%d月%d日%d时%d分%d秒";

// Works on one single-byte character. The range test also catches the zero byte, which strchr
// would otherwise match at the end of its list.
bool IsNameSeparatorOrReserved(unsigned char c)
{
    return c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c) != nullptr;
}

}  // namespace

// Packs the date into decimal digits: 7 March 2024 gives (2024 * 100 + 3) * 100 + 7 = 20240307, so
// later dates compare greater.
int32_t ReplayDate(const platform::LocalTime& t)
{
    return (t.year * 100 + t.month) * 100 + t.day;
}

// Packs like ReplayDate. 09:05:30 gives 90530, without the leading zero, so take it apart by
// division and not by digit position.
int32_t ReplayTime(const platform::LocalTime& t)
{
    return (t.hour * 100 + t.minute) * 100 + t.second;
}

// Makes text usable as one part of a path: "..a:b" becomes "a_b". The result can be empty.
std::string ReplayFileNamePart(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        // A two-byte GBK character is copied whole, because its second byte can equal an ASCII
        // character such as the backslash. A lead byte at the very end has no partner and is
        // handled as a single byte.
        if (IsGbkLeadByte(c) && k + 1 < text.size()) {
            out += text[k];
            out += text[++k];
        } else {
            out += IsNameSeparatorOrReserved(c) ? '_' : static_cast<char>(c);
        }
    }
    // Drops leading dots. Text made of dots alone is erased completely.
    out.erase(0, out.find_first_not_of('.') == std::string::npos ? out.size() : out.find_first_not_of('.'));
    return out;
}

// Without a header the answer is 0, so an empty board reports no records and playback has nothing
// to step through.
int32_t ReplayBoard::HeaderI32(size_t offset) const
{
    return HasHeader() ? BoundedBytes(buffer_.GetData(), layout_.headerSize).I32(offset) : 0;
}

// Patches the header in place and does nothing before one has been appended. The offset must leave
// four bytes inside the header.
void ReplayBoard::SetHeaderI32(size_t offset, int32_t value)
{
    if (HasHeader())
        std::memcpy(buffer_.GetData() + offset, &value, sizeof value);
}

int32_t ReplayBoard::GetRecordCount() const
{
    return HeaderI32(layout_.recordCountOffset);
}

uint32_t ReplayBoard::GetLastRecordTime() const
{
    return static_cast<uint32_t>(HeaderI32(layout_.lastRecordTimeOffset));
}

// Has its own fallback because the 0 that HeaderI32 gives without a header would pass for a real
// offset.
int32_t ReplayBoard::GetMarkedOffset() const
{
    return HasHeader() ? HeaderI32(layout_.markedOffsetOffset) : kReplayNoMark;
}

// Drops whatever the buffer held and starts a new image with a zeroed header. The header must be
// appended before the SetHeaderI32 calls, which would otherwise have no effect.
void ReplayBoard::BeginRecording()
{
    recording_ = 1;
    // Record times are counted from this tick.
    startTick_ = clock_->TickCount();
    buffer_.Clear();
    seatCount_ = 0;
    std::vector<uint8_t> header(layout_.headerSize, 0);
    std::memcpy(header.data(), "QvRep", 5);
    CopyToField(reinterpret_cast<char*>(header.data() + layout_.keyOffset), layout_.keySize, app_.GetGameName());
    buffer_.Append(header.data(), static_cast<int32_t>(header.size()));
    SetHeaderI32(layout_.versionMajorOffset, app_.GetVersionMajor());
    SetHeaderI32(layout_.versionMinorOffset, app_.GetVersionMinor());
    // Needs an explicit value, since the zero fill would read as a mark at offset 0.
    SetHeaderI32(layout_.markedOffsetOffset, kReplayNoMark);
    SetHeaderI32(layout_.userIdOffset, app_.GetUserId());
    SetHeaderI32(layout_.seatOffset, app_.GetSeat());
    const platform::LocalTime now = LocalNow();
    // The start date and time lie just before the save date and time in both formats.
    SetHeaderI32(layout_.saveDateOffset - 8, ReplayDate(now));
    SetHeaderI32(layout_.saveTimeOffset - 8, ReplayTime(now));
}

// Appends a head and then the body. Input that is too long, or null with a length, is dropped
// without a trace, as is any call before BeginRecording. Whether recording is on is for the caller
// to check.
void ReplayBoard::RecordMessage(int32_t id, const uint8_t* data, size_t length)
{
    if (!HasHeader() || length > static_cast<size_t>(kReplayBodyLimit) || (data == nullptr && length != 0))
        return;
    ReplayRecordHead head{clock_->TickCount() - startTick_, id, static_cast<int32_t>(length)};
    SetHeaderI32(layout_.recordCountOffset, GetRecordCount() + 1);
    // Ends up holding the time of the last record, which playback uses as the full length of the
    // slider.
    SetHeaderI32(layout_.lastRecordTimeOffset, static_cast<int32_t>(head.time));
    buffer_.Append(&head, sizeof head);
    if (length != 0)
        buffer_.Append(data, static_cast<int32_t>(length));
}

// Appends data without adding a head or raising the record count. Playback reads a
// ReplayRecordHead at the marked offset, so data has to begin with one. A later call replaces the
// mark.
void ReplayBoard::MarkRecord(const uint8_t* data, size_t length)
{
    if (!HasHeader() || length > static_cast<size_t>(kReplayBodyLimit) || (data == nullptr && length != 0))
        return;
    // Taken before the append, so that it points at the first byte of data.
    SetHeaderI32(layout_.markedOffsetOffset, buffer_.GetSize());
    if (length != 0)
        buffer_.Append(data, static_cast<int32_t>(length));
}

// Ends the recording and empties the buffer whether or not a file is written. The path is returned
// in every case, so callers must look at written to know that the file exists.
std::string ReplayBoard::SaveReplay(int write, bool& written)
{
    written = false;
    recording_ = 0;
    // Runs even when write is 0, so the folders, the name file and the icon are still created.
    const std::string path = BuildReplayPath();
    if (HasHeader()) {
        const platform::LocalTime now = LocalNow();
        SetHeaderI32(layout_.saveDateOffset, ReplayDate(now));
        SetHeaderI32(layout_.saveTimeOffset, ReplayTime(now));
        // The length before compression: a 1000-byte image with a 108-byte header stores 892.
        const size_t bodyLength = static_cast<size_t>(buffer_.GetSize()) - layout_.headerSize;
        SetHeaderI32(layout_.bodyLengthOffset, static_cast<int32_t>(bodyLength));
        if (write) {
            std::optional<std::vector<uint8_t>> packed =
                CompressBuffer(buffer_.GetData() + layout_.headerSize, bodyLength);
            if (packed) {
                // The header goes in uncompressed, with only the body packed behind it. The
                // explicit length is needed because the header contains zero bytes.
                std::string file(reinterpret_cast<const char*>(buffer_.GetData()), layout_.headerSize);
                file.append(reinterpret_cast<const char*>(packed->data()), packed->size());
                written = WriteWholeFile(path, file);
            }
            // Reached both when compression failed and when the file could not be written.
            if (!written)
                KvlLogWrite("replay: the file %s was not written", path.c_str());
        }
    }
    buffer_.Clear();
    return path;
}

std::string ReplayBoard::ReplayNamePrefix()
{
    return app_.IsMatch() ? app_.GetMatchName() : app_.GetGameTitle();
}

std::string ReplayBoard::BuildReplayPath()
{
    const std::string name = app_.GetPlayerName(app_.GetUserId());
    const platform::LocalTime now = LocalNow();
    const std::string fileName = FormatText(kFileNameFormat, ReplayFileNamePart(ReplayNamePrefix()).c_str(), now.year,
                                            now.month, now.day, now.hour, now.minute, now.second);
    const std::string title = ReplayFileNamePart(app_.GetGameTitle());
    const std::string replays = GetHallDir() + "replays\\";
    const std::string userFolder = replays + std::to_string(app_.GetUserId()) + "\\";
    const std::string folder = userFolder + title + "\\";
    // Creates userFolder on the way, so it must come before user.text is written there.
    MakeDirectoryChain(folder, true);
    WriteWholeFile(userFolder + "user.text", name);
    const std::string skins = replays + "skins\\";
    MakeDirectoryChain(skins, true);
    const std::string icon = skins + "ico_" + title + ".pps";
    // The icon is shared by all users of a title and is written only while it is absent.
    if (!FileExists(icon)) {
        try {
            SaveImage(kIconImage, icon.c_str());
        } catch (const std::exception&) {
            // The icon is a nicety of the file manager; the replay is saved without it.
        }
    }
    return folder + fileName + ".qvrep";
}

// Returns 1 when the replay was taken. The old image goes first, so a refused file leaves the
// board empty. Nothing from the file reaches the application before CheckReplayFile has accepted
// it.
int ReplayBoard::LoadReplay(const uint8_t* data, size_t length)
{
    buffer_.Clear();
    seatCount_ = 0;
    const EngineMessage none{};
    CheckedReplay checked = CheckReplayFile(layout_.format, app_.GetGameName(), data, length);
    if (checked.result == ReplayCheck::WrongGame) {
        app_.ShowMessageBox(kWrongGameText, none, none, kBoxSeconds, 0, "");
        return 0;
    }
    if (checked.result == ReplayCheck::Damaged) {
        KvlLogWrite("replay: a damaged file was refused (%s)", checked.problem);
        app_.ShowMessageBox(kDamagedText, none, none, kBoxSeconds, 0, "");
        return 0;
    }
    // A shortened recording is still loaded, and so is one from another version; both are only
    // reported.
    if (checked.recordsCut || checked.markDropped)
        KvlLogWrite("replay: the file plays up to its last whole record (%d records%s)", checked.recordCount,
                    checked.markDropped ? ", its marked record dropped" : "");
    if (checked.versionMajor != app_.GetVersionMajor() || checked.versionMinor != app_.GetVersionMinor())
        app_.ShowMessageBox(FormatText(kVersionText, app_.GetVersionMajor(), app_.GetVersionMinor(),
                                       checked.versionMajor, checked.versionMinor),
                            none, none, kBoxSeconds, 0, "");
    app_.SetOwnUser(checked.userId, checked.seat);
    buffer_.Append(checked.image.data(), static_cast<int32_t>(checked.image.size()));
    // Must be set before RebuildTable, which uses it to find the player blocks and the first
    // record.
    seatCount_ = checked.seatCount;
    RebuildTable();
    return 1;
}

// Returns a pointer into buffer_, not a copy, or null when the image is too short for the whole
// block.
const uint8_t* ReplayBoard::GetTableBlock()
{
    if (static_cast<size_t>(buffer_.GetSize()) < layout_.headerSize + layout_.tableBlockSize)
        return nullptr;
    return buffer_.GetData() + layout_.headerSize;
}

// The size test covers the blocks of all seats, so either every seat has a block or none has.
// Block n lies n block sizes past the table block.
const uint8_t* ReplayBoard::GetPlayerBlock(int n)
{
    if (n < 0 || n >= seatCount_ || static_cast<size_t>(GetFirstRecordOffset()) > static_cast<size_t>(GetSize()))
        return nullptr;
    return buffer_.GetData() + layout_.headerSize + layout_.tableBlockSize +
           layout_.playerBlockSize * static_cast<size_t>(n);
}

int32_t ReplayBoard::GetFirstRecordOffset()
{
    return static_cast<int32_t>(layout_.FirstRecordOffset(seatCount_));
}

// Only the head is sure to fit; StepReplay checks the body length itself.
const uint8_t* ReplayBoard::GetMarkedRecord()
{
    const int32_t marked = GetMarkedOffset();
    if (marked < 0 || static_cast<size_t>(marked) + sizeof(ReplayRecordHead) > static_cast<size_t>(GetSize()))
        return nullptr;
    return buffer_.GetData() + marked;
}

// Leaves out the backslash: "a\b\c.qvrep" gives "a\b". A path without one gives an empty string.
std::string ReplayBoard::FolderOf(const std::string& path)
{
    const size_t cut = path.rfind('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Puts the configured port into a copy of the request, because StartUpload hands the job no port
// of its own.
bool ReplayBoard::PortFtpClient::PutFile(const platform::FtpPutRequest& request, std::string& error)
{
    platform::FtpPutRequest toPort = request;
    toPort.port = port;
    return inner->PutFile(toPort, error);
}

// Uploads only if the settings name a host; a host of blanks counts as empty. Each refusal is
// logged and leaves the saved file alone.
void ReplayBoard::StartUpload(const std::string& path)
{
    const std::string settings = GetProgramFilePath(kSettingsFile);
    const std::string host = std::string(TrimBlanks(platform::IniGetString(settings, "Replay", "UploadHost", "")));
    if (host.empty()) {
        KvlLogWrite("replay: no upload, the setting UploadHost of [Replay] in %s is empty", kSettingsFile);
        return;
    }
    const int port = platform::IniGetInt(settings, "Replay", "UploadPort", 21);
    if (port <= 0 || port > 65535) {
        KvlLogWrite("replay: no upload, the setting UploadPort of [Replay] is not a port");
        return;
    }
    // Set before the job starts, since the job works through a pointer to this client. The client
    // therefore has to outlive the jobs kept in uploads_.
    uploadClient_.port = port;
    std::unique_ptr<FtpUploadJob> job = StartFtpUpload(path.c_str(), host.c_str(), "", GetFileNameWithExt(path).c_str(),
                                                       "", "", nullptr, 0, &uploadClient_);
    if (job)
        uploads_.push_back(std::move(job));
    else
        KvlLogWrite("replay: the upload of %s could not start", path.c_str());
}
