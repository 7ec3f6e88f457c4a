#pragma once
// The program folder and file access. Paths inside the program are GBK and may use
// '\' or '/'; ResolvePath turns them into on-disk paths (UTF-8, '/'), matching
// existing components without regard to ASCII case, as the data was made on a
// case-insensitive file system. Every other function here takes on-disk paths.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The program folder: ZABRIK_HOME when set, else the executable's folder; on-disk
// form, always ending in '/'.
std::string ProgramFolder();
// Replaces the program folder for the rest of the run (start-up code and tests).
void SetProgramFolder(std::string_view diskFolder);

// The system folder, where the hall keeps its channel ini: ZABRIK_SYSTEM_DIR when set,
// else $XDG_CONFIG_HOME/zabrik/, else ~/.config/zabrik/; on-disk form, ending in '/'.
std::string SystemFolder();
// Replaces the system folder for the rest of the run (tests); empty restores the default.
void SetSystemFolder(std::string_view diskFolder);

// The user's data folder of the desktop: $XDG_DATA_HOME, else ~/.local/share/; on-disk
// form, ending in '/'; empty when neither is known.
std::string UserDataFolder();

// A GBK path, relative to the program folder or absolute, as an on-disk path.
std::string ResolvePath(std::string_view gbkPath);

bool PathExists(const std::string& diskPath, bool wantDirectory);
// The absolute path of an existing file or folder with every link, "." and ".."
// resolved; empty when it does not exist.
std::string CanonicalPath(const std::string& diskPath);
bool CreateDirectories(const std::string& diskPath);
// Names (not paths) of the entries of a folder; empty when it cannot be read.
std::vector<std::string> ListDirectory(const std::string& diskPath);

bool ReadWholeFile(const std::string& diskPath, std::string& out);
// Writes through a temporary file and a rename, so a failed write keeps the old file.
bool WriteWholeFile(const std::string& diskPath, std::string_view bytes);
bool AppendToFile(const std::string& diskPath, std::string_view bytes);
bool RemoveFile(const std::string& diskPath);

}  // namespace platform
