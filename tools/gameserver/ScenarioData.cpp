/*
 * Builds the byte block that a data line of a scenario describes, one piece after another.
 * ParseData resets the result and hands the cursor to TakePiece until the line ends; TakePiece
 * reads the leading word and then appends the bytes itself or calls the helper for that piece. The
 * pieces share one growing buffer, so their order on the line is the order of the bytes, and pad
 * and cut act on what has been built so far. A failing piece sets error and ends the parse, with
 * the earlier bytes left in the result.
 */
#include "tools/gameserver/ScenarioLine.h"

#include "framework/app/PlayerRecord.h"
#include "framework/util/GbkText.h"
#include "framework/util/KvlUtil.h"
#include "platform/ByteOrder.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"

namespace gameserver {

namespace {

// 16 << 20 is 16777216, the figure spelled out in TakeSize's message, so the two change together.
// It bounds a single size argument and, in ParseData, the running total.
constexpr size_t kMaxDataBytes = 16u << 20;

void AppendI32(Bytes& out, int32_t v)
{
    uint8_t word[4];
    PutI32(word, v);
    out.insert(out.end(), word, word + 4);
}

// Low half first: 0x100000002 is appended as the word 2 and then the word 1, and -1 as two words
// of -1.
void AppendI64(Bytes& out, int64_t v)
{
    AppendI32(out, static_cast<int32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu));
    AppendI32(out, static_cast<int32_t>(static_cast<uint64_t>(v) >> 32));
}

bool TakeSize(LineCursor& cursor, const char* piece, size_t& out, std::string& error)
{
    int32_t n = 0;
    // The sign is tested before the cast, because -1 as a size_t would be a huge number. TakeInt
    // turns 0xFFFFFFFF into -1, so that spelling is refused here too.
    if (!cursor.TakeInt(n) || n < 0 || static_cast<size_t>(n) > kMaxDataBytes) {
        error = std::string(piece) + " needs a byte count from 0 to 16777216";
        return false;
    }
    out = static_cast<size_t>(n);
    return true;
}

bool TakeHex(LineCursor& cursor, Bytes& out, std::string& error)
{
    std::string digits;
    // TakeAnyWord looks only at the quoting, so a run of plain digits such as 0102 is accepted as
    // a word; quoted digits are not.
    if (!cursor.TakeAnyWord(digits) || !HexToBytes(digits, out)) {
        error = "hex needs an even number of hexadecimal digits";
        return false;
    }
    return true;
}

bool TakeFile(LineCursor& cursor, const std::string& baseFolder, Bytes& out, std::string& error)
{
    std::string path;
    if (!cursor.TakeText(path) || path.empty()) {
        error = "file needs a path";
        return false;
    }
    // Only a path without a leading slash goes under baseFolder: "a.bin" with the folder "cases"
    // becomes "cases/a.bin". With an empty baseFolder the path stays as written.
    if (path[0] != '/' && !baseFolder.empty())
        path = baseFolder + (baseFolder.back() == '/' ? "" : "/") + path;
    std::string content;
    if (!platform::ReadWholeFile(path, content)) {
        error = "cannot read " + path;
        return false;
    }
    // No size limit applies at this point; ParseData checks the total after the piece has been
    // appended.
    out.insert(out.end(), content.begin(), content.end());
    return true;
}

bool TakeText(LineCursor& cursor, Bytes& out, std::string& error)
{
    size_t field = 0;
    if (!TakeSize(cursor, "text", field, error))
        return false;
    std::string utf8;
    if (!cursor.TakeQuoted(utf8)) {
        error = "text needs a field size and a quoted text";
        return false;
    }
    // The field size counts GBK bytes, so the conversion has to come before the comparison. Two
    // common Chinese characters take six bytes in UTF-8 but four in GBK, and so fit a field of 4.
    std::string gbk = platform::Utf8ToGbk(utf8);
    if (gbk.size() > field) {
        error = "text of " + std::to_string(gbk.size()) + " bytes does not fit its field of " +
                std::to_string(field);
        return false;
    }
    out.insert(out.end(), gbk.begin(), gbk.end());
    // Fills the field to its full width, so that what follows starts at a fixed offset: a 3-byte
    // text in a field of 8 gets five zeros. A text that fills its field exactly gets no
    // terminating zero.
    out.insert(out.end(), field - gbk.size(), 0);
    return true;
}

// A player entry: user id, seat and name (the rest zero).
bool TakePlayer(LineCursor& cursor, bool net, Bytes& out, std::string& error)
{
    int32_t user = 0, seat = 0;
    std::string name;
    if (!cursor.TakeInt(user) || !cursor.TakeInt(seat) || !cursor.TakeQuoted(name)) {
        error = std::string(net ? "net-player" : "player") + " needs a user id, a seat and a quoted name";
        return false;
    }
    std::string gbk = platform::Utf8ToGbk(name);
    const uint8_t* bytes;
    size_t size;
    // Both records are declared outside the branches because bytes still points into the chosen
    // one at the insert below.
    NetPlayerRecord netRecord{};
    PlayerRecord record{};
    if (net) {
        netRecord.userId = user;
        netRecord.seat = seat;
        CopyToField(netRecord.name, gbk);
        bytes = reinterpret_cast<const uint8_t*>(&netRecord);
        size = sizeof netRecord;
    } else {
        record.userId = user;
        record.seat = seat;
        CopyToField(record.name, gbk);
        bytes = reinterpret_cast<const uint8_t*>(&record);
        size = sizeof record;
    }
    out.insert(out.end(), bytes, bytes + size);
    return true;
}

bool TakePiece(LineCursor& cursor, const std::string& baseFolder, DataSpec& spec, std::string& error)
{
    Bytes& out = spec.bytes;
    std::string word;
    if (!cursor.TakeAnyWord(word)) {
        error = "a data piece must start with a word, not a text";
        return false;
    }
    if (word == "words" || word == "int64") {
        if (!cursor.NextIsInt()) {
            error = word + " needs at least one number";
            return false;
        }
        // The run ends at the first token that is not a number, which then starts the next piece:
        // "words 1 2 zero 4" gives two words followed by four zero bytes.
        while (cursor.NextIsInt()) {
            if (word == "words") {
                int32_t v = 0;
                // NextIsInt accepts the whole 64-bit range, so 0x100000000 gets into the loop and
                // is refused only here.
                if (!cursor.TakeInt(v)) {
                    error = "words takes 32-bit numbers";
                    return false;
                }
                AppendI32(out, v);
            } else {
                int64_t v = 0;
                // The result needs no check, since NextIsInt has just parsed this same token by
                // the same rules.
                cursor.TakeInt64(v);
                AppendI64(out, v);
            }
        }
        return true;
    }
    if (word == "text")
        return TakeText(cursor, out, error);
    if (word == "zero") {
        size_t n = 0;
        if (!TakeSize(cursor, "zero", n, error))
            return false;
        out.insert(out.end(), n, 0);
        return true;
    }
    if (word == "hex")
        return TakeHex(cursor, out, error);
    if (word == "file")
        return TakeFile(cursor, baseFolder, out, error);
    // The size is a total length for the block so far, not for the last piece. After 10 bytes,
    // "pad 16" adds six zeros and "cut 4" keeps the first four; pad does not shorten and cut does
    // not lengthen.
    if (word == "pad" || word == "cut") {
        size_t n = 0;
        if (!TakeSize(cursor, word.c_str(), n, error))
            return false;
        if (word == "pad" && out.size() < n)
            out.resize(n, 0);
        if (word == "cut" && out.size() > n)
            out.resize(n);
        return true;
    }
    if (word == "echo") {
        // echo sets a flag and adds no bytes, so a second echo would still find the buffer empty;
        // the flag test is what refuses it.
        if (!out.empty() || spec.echo) {
            error = "echo must be the first data piece";
            return false;
        }
        spec.echo = true;
        return true;
    }
    if (word == "net-player" || word == "player")
        return TakePlayer(cursor, word == "net-player", out, error);
    Bytes record;
    if (word == "table-info")
        record = BuildTableInfo();
    else if (word == "table-snapshot")
        record = BuildTableSnapshot();
    else if (word == "deal-start")
        record = BuildDealStart();
    else if (word == "deal-result")
        record = BuildDealResult();
    else if (word == "play-record")
        record = BuildPlayRecord();
    else if (word == "look-on") {
        int32_t n = 0;
        // The count decides the size of the block: 1000 entries of 136 bytes make 136000 bytes,
        // well below the data limit.
        if (!cursor.TakeInt(n) || n < 0 || n > 1000) {
            error = "look-on needs a player count from 0 to 1000";
            return false;
        }
        record = BuildLookOnData(n);
    } else {
        error = "unknown data piece '" + word + "'";
        return false;
    }
    out.insert(out.end(), record.begin(), record.end());
    return true;
}

}  // namespace

bool ParseData(LineCursor& cursor, const std::string& baseFolder, DataSpec& out, std::string& error)
{
    // A fresh DataSpec drops the bytes and the echo flag of an earlier parse, which the echo test,
    // pad and cut would otherwise see. A line with no pieces succeeds and leaves it in this state.
    out = DataSpec();
    while (!cursor.AtEnd()) {
        if (!TakePiece(cursor, baseFolder, out, error))
            return false;
        // Sizes are bounded one by one but add up: two pieces "zero 16777216" both pass TakeSize,
        // and the second is stopped here.
        if (out.bytes.size() > kMaxDataBytes) {
            error = "data above 16 MiB";
            return false;
        }
    }
    return true;
}

}  // namespace gameserver
