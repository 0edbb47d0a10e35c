// Names of files as the system reads them.
#include "platform/files_os.h"
#include "platform/win32/win32_internal.h"

namespace plat {

bool IsFixedDrive(char letter) {
  const char root[] = {letter, ':', '\\', '\0'};
  return GetDriveTypeA(root) == DRIVE_FIXED;
}

FileLookup LookUpFile(const std::string& path) {
  if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return FileLookup::Present;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileLookup::Missing
                                                                         : FileLookup::Unknown;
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

bool ExpandEnvironment(const std::string& text, std::string* expanded) {
  // The answer is the size needed, its zero included; the ANSI call on NT may
  // ask for more than it then writes, so the text ends at its first zero.
  std::string buffer(text.size() + MAX_PATH, '\0');
  for (int tries = 0; tries < 2; ++tries) {
    const DWORD needed =
        ExpandEnvironmentStringsA(text.c_str(), &buffer[0], static_cast<DWORD>(buffer.size()));
    if (needed == 0) return false;
    if (needed <= buffer.size()) {
      expanded->assign(buffer.c_str());
      return true;
    }
    buffer.assign(needed + 1, '\0');
  }
  return false;
}

}  // namespace plat
