// Names of files as the system reads them.
#include "platform/files_os.h"
#include "platform/win32/win32_internal.h"

namespace plat {

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string LongPathName(const std::string& path) {
  // GetLongPathNameA came with Windows 98 and 2000. On Windows 95 and NT 4
  // the names are compared as they stand.
  using GetLongPathNameFn = DWORD(WINAPI*)(LPCSTR, LPSTR, DWORD);
  const auto getLong = reinterpret_cast<GetLongPathNameFn>(
      win32::FindSystemFunction("kernel32", "GetLongPathNameA"));
  if (!getLong) return path;
  std::string longPath(MAX_PATH, '\0');
  DWORD length = getLong(path.c_str(), &longPath[0], static_cast<DWORD>(longPath.size()));
  if (length >= longPath.size()) {  // too small: the size needed, with its zero
    longPath.resize(length);
    length = getLong(path.c_str(), &longPath[0], static_cast<DWORD>(longPath.size()));
  }
  if (length == 0 || length >= longPath.size()) return path;
  longPath.resize(length);
  return longPath;
}

std::string PathInOneCase(const std::string& path) {
  // Upper case by the system's own table for its ANSI code page, which is how
  // the file systems of Windows fold the case of a name.
  std::string folded = path;
  if (!folded.empty()) CharUpperBuffA(&folded[0], static_cast<DWORD>(folded.size()));
  return folded;
}

}  // namespace plat
