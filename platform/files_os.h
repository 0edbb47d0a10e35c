// A seam: each backend (platform/win32/, platform/headless/) implements it,
// and the program calls it.
//
// Names of files as the system reads them, so that two spellings of one file
// can be told to be the same: whether a file exists, its long name, and the
// one letter case that file names compare in.
#pragma once

#include <string>

namespace plat {

// True when the full path names a file that exists (not a folder).
bool FileExists(const std::string& path);

// The path with its short (8.3) parts in their long form, where the system can
// say; the path as it stands when it names nothing that exists.
std::string LongPathName(const std::string& path);

// The path in one letter case: file names that differ only in case name the
// same file.
std::string PathInOneCase(const std::string& path);

}  // namespace plat
