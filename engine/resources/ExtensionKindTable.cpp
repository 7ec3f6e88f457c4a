/*
 * Turns file extensions into the kind text of their format family and builds resource name texts
 * from them. The text form lower-cases an extension and scans a literal table; the hashed form
 * holds RS hashes of a second literal table, for callers that carry hashes instead of text. In
 * both forms the first matching row wins and an unknown extension comes back as its own kind, so a
 * lookup cannot fail.
 */
#include "engine/resources/ExtensionKindTable.h"

#include "engine/core/EngineFiles.h"
#include "engine/core/EngineText.h"
#include "engine/resources/NameKey.h"

namespace {

struct KindRow {
    const char* extension;
    const char* kind;
};

// The families of the name texts.
constexpr KindRow kNameKinds[] = {
    {".pps", ".imge"},   {".bmp", ".imge"},    {".png", ".imge"},   {".gif", ".imge"},   {".jpg", ".imge"},
    {".jpeg", ".imge"},  {".ico", ".imge"},    {".tga", ".imge"},   {".tif", ".imge"},   {".mng", ".imge"},
    {".pcx", ".imge"},   {".wbmp", ".imge"},   {".wmf", ".imge"},   {".mp3", ".sound"},  {".wav", ".sound"},
    {".mid", ".sound"},  {".ogg", ".sound"},   {".sound", ".sound"}, {".txt", ".text"},  {".doc", ".text"},
    {".ini", ".ini"},    {".zqi", ".ini"},     {".avi", ".vedio"},  {".rm", ".vedio"},   {".rmvb", ".vedio"},
    {".mpeg", ".vedio"}, {".zqs", ".script"},  {".lua", ".script"}, {".swf", ".flash"},  {".flv", ".flash"},
    {".htm", ".http"},   {".html", ".http"},   {".asp", ".http"},   {".aspx", ".http"},  {".jsp", ".http"},
    {".php", ".http"},   {".cgi", ".http"},
};

// The hashed table, row by row; it has no rows for ".txt", ".doc", ".ini", ".zqi" and ".sound".
constexpr KindRow kHashedKinds[ExtensionKindTable::kRows] = {
    {".pps", ".imge"},   {".png", ".imge"},   {".jpg", ".imge"},    {".jpeg", ".imge"},  {".gif", ".imge"},
    {".bmp", ".imge"},   {".mng", ".imge"},   {".ico", ".imge"},    {".tga", ".imge"},   {".tif", ".imge"},
    {".pcx", ".imge"},   {".wbmp", ".imge"},  {".wmf", ".imge"},    {".mp3", ".sound"},  {".wav", ".sound"},
    {".ogg", ".sound"},  {".mid", ".sound"},  {".lua", ".script"},  {".zqs", ".script"}, {".swf", ".flash"},
    {".flv", ".flash"},  {".avi", ".vedio"},  {".rm", ".vedio"},    {".rmvb", ".vedio"}, {".mpeg", ".vedio"},
    {".htm", ".http"},   {".asp", ".http"},   {".html", ".http"},   {".aspx", ".http"},  {".jsp", ".http"},
    {".php", ".http"},   {".cgi", ".http"},
};

}  // namespace

std::string KindExtension(std::string_view extension)
{
    std::string lower(extension);
    LowerCaseAscii(lower);  // both bytes of a two-byte character stay as they are
    for (const KindRow& row : kNameKinds)
        if (lower == row.extension)
            return row.kind;
    // No row matched: ".XYZ" comes back as ".xyz", and an empty extension stays empty.
    return lower;
}

void AppendKindExtension(std::string& name, std::string_view extension)
{
    name += KindExtension(extension);
}

std::string ResourceNameText(std::string_view path, const char* name)
{
    // Only a null name falls back to the path; an empty but non-null name gives a text that is
    // just the kind. Name "Hero" with a path ending in ".PNG" gives "Hero.imge".
    std::string text = name ? std::string(name) : GetFileBaseName(path);
    AppendKindExtension(text, GetExtensionLower(path));
    return text;
}

ExtensionKindTable::ExtensionKindTable()
{
    for (size_t i = 0; i < kRows; ++i)
        rows_[i] = Row{RsHash(kHashedKinds[i].extension), RsHash(kHashedKinds[i].kind)};
}

const ExtensionKindTable& ExtensionKindTable::Get()
{
    // Built on the first call, by one thread even if several arrive together, and const
    // afterwards.
    static const ExtensionKindTable table;
    return table;
}

uint32_t ExtensionKindTable::KindOf(uint32_t extensionHash) const
{
    for (const Row& row : rows_)
        if (row.extensionHash == extensionHash)
            return row.kindHash;
    // An extension without a row keeps its hash: ".txt" yields RsHash(".txt") here, while
    // KindExtension turns the text into ".text".
    return extensionHash;
}
