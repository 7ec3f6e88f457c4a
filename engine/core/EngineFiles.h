#pragma once
// Paths in the program folder, whole-file reading and writing, existence tests, folder
// chains and the parts of a path. Paths are GBK, relative to the program folder or
// absolute, with '\' or '/' as separators; they are never changed in place.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The program folder (GBK) with its trailing separator.
std::string GetProgramFolder();
// The program folder followed by `name`.
std::string GetProgramFilePath(std::string_view name);
bool ProgramFileExists(std::string_view name);
// True when a file or folder matches; '*' and '?' are allowed in the last component.
bool FileExists(std::string_view path);

// The whole file, or nullopt for an empty path or a file that does not open (logged as
// "文件%s 打开失败!"). The text's terminating NUL follows the bytes.
std::optional<std::string> ReadWholeFile(std::string_view path);
// Creates or replaces the file with the bytes. False when it cannot be written, and for
// a length of 0 (the file is then left empty).
bool WriteWholeFile(std::string_view path, const void* data, size_t length);
inline bool WriteWholeFile(std::string_view path, std::string_view bytes)
{
    return WriteWholeFile(path, bytes.data(), bytes.size());
}

// True when every folder of the path exists at the end; the last component is a folder
// too. Missing folders are created when `create` is set, else the answer is false. A
// folder that cannot be created is reported in a message box.
bool MakeDirectoryChain(std::string_view path, bool create);

// ".ext" lower-cased, or empty when the file name has no extension.
std::string GetExtensionLower(std::string_view path);
// The file name without folder and extension.
std::string GetFileBaseName(std::string_view path);
// The file name without folder, with its extension lower-cased.
std::string GetFileNameWithExt(std::string_view path);
