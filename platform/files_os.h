// A seam: each backend (platform/win32/, platform/headless/) implements it,
// and the program calls it.
//
// Names of files as the system reads them, so that two spellings of one file
// can be told to be the same and a file that is gone can be told from one the
// system cannot see now: the kind of a drive, what a look-up of a file found,
// a path's long name, the one letter case that file names compare in, and the
// expansion of environment variables in a text.
#pragma once

#include <string>

namespace plat {

// True when the drive of that letter ('C') is a fixed local disk. Any other
// kind (a network drive, a removable or CD drive, a RAM disk, a letter with
// no drive behind it now) is false: a file there may be missing only until a
// disk is put in or the network is back.
bool IsFixedDrive(char letter);

// What a look-up of a full path found: something is there, the system says
// that the file or a folder on its path does not exist, or it cannot tell
// (access denied, not ready, a name too long or not valid).
enum class FileLookup { Present, Missing, Unknown };
FileLookup LookUpFile(const std::string& path);

// The path with its short (8.3) parts in their long form, where the system can
// say; the path as it stands when it names nothing that exists.
std::string LongPathName(const std::string& path);

// The path in one letter case: file names that differ only in case name the
// same file.
std::string PathInOneCase(const std::string& path);

// The text with each %NAME% of an environment variable replaced by its value,
// as the system expands a REG_EXPAND_SZ value for this process; a name it does
// not know stays as it is. False when it cannot be expanded.
bool ExpandEnvironment(const std::string& text, std::string* expanded);

}  // namespace plat
