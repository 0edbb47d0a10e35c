// The registry calls of the settings store, under HKEY_LOCAL_MACHINE. Results
// are the Win32 error codes, passed on unchanged.
#include "platform/registry_os.h"
#include "platform/win32/win32_internal.h"

namespace plat::reg {

namespace {

// Whatever root is asked for, every key opened or created here lies under HKEY_LOCAL_MACHINE.
HKEY RootKey(Root) {
  return HKEY_LOCAL_MACHINE;
}
HKEY ToHkey(Key key) {
  return reinterpret_cast<HKEY>(key);
}

}  // namespace

long OpenKey(Root root, const std::string& path, std::uint32_t access, Key* out) {
  HKEY opened = nullptr;
  const LONG result = RegOpenKeyExA(RootKey(root), path.c_str(), 0, access, &opened);
  // The caller's Key is written only on success; after a failure it keeps whatever it held before.
  if (result == ERROR_SUCCESS) *out = reinterpret_cast<Key>(opened);
  return result;
}

long CreateKey(Root root, const std::string& path, std::uint32_t access, Key* out) {
  HKEY opened = nullptr;
  DWORD disposition = 0;
  // RegCreateKeyExA takes a non-const class string, so the empty class lives in a writable array.
  char noClass[] = "";
  const LONG result =
      RegCreateKeyExA(RootKey(root), path.c_str(), 0, noClass, REG_OPTION_NON_VOLATILE, access,
                      nullptr, &opened, &disposition);
  if (result == ERROR_SUCCESS) *out = reinterpret_cast<Key>(opened);
  return result;
}

long QueryValue(Key key, const std::string& name, std::uint32_t* type, std::uint8_t* data,
                std::uint32_t* size) {
  // DWORD and std::uint32_t are distinct types of the same width here.
  DWORD valueType = 0;
  // The size goes both ways: the buffer's capacity in, then the bytes written, or the bytes needed
  // when the answer is ERROR_MORE_DATA.
  DWORD valueSize = size ? *size : 0;
  const LONG result =
      RegQueryValueExA(ToHkey(key), name.c_str(), nullptr, type ? &valueType : nullptr, data,
                       size ? &valueSize : nullptr);
  // Only success and ERROR_MORE_DATA report a type, so on other errors the caller's type is left
  // untouched.
  if (type && (result == ERROR_SUCCESS || result == ERROR_MORE_DATA)) *type = valueType;
  if (size) *size = valueSize;
  return result;
}

long SetValue(Key key, const std::string& name, std::uint32_t type, const std::uint8_t* data,
              std::uint32_t size) {
  return RegSetValueExA(ToHkey(key), name.c_str(), 0, type, data, size);
}

long DeleteValue(Key key, const std::string& name) {
  return RegDeleteValueA(ToHkey(key), name.c_str());
}

// Takes a handle that OpenKey or CreateKey handed out.
long CloseKey(Key key) {
  return RegCloseKey(ToHkey(key));
}

}  // namespace plat::reg
