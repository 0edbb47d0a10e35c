#include "settings/reg.h"

#include <vector>

namespace reg = plat::reg;

void RegWriteInt(reg::Key key, const std::string& name, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  const std::uint8_t data[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                static_cast<std::uint8_t>(v >> 16),
                                static_cast<std::uint8_t>(v >> 24)};
  reg::SetValue(key, name, reg::kTypeDword, data, sizeof data);
}

std::int32_t RegReadInt(reg::Key key, const std::string& name) {
  std::uint8_t data[4] = {0, 0, 0, 0};
  std::uint32_t size = sizeof data;
  // A failed query (missing value, data over four bytes) must read 0, whatever
  // the call may have left in the buffer.
  if (reg::QueryValue(key, name, nullptr, data, &size) != 0) return 0;
  const std::uint32_t v =
      data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
  return static_cast<std::int32_t>(v);
}

void RegWriteBool(reg::Key key, const std::string& name, bool value) {
  RegWriteInt(key, name, value ? 1 : 0);
}

bool RegReadBool(reg::Key key, const std::string& name) {
  return (RegReadInt(key, name) & 0xFF) != 0;
}

void RegWriteStr(reg::Key key, const std::string& name, const std::string& text) {
  reg::SetValue(key, name, reg::kTypeSz, reinterpret_cast<const std::uint8_t*>(text.c_str()),
                static_cast<std::uint32_t>(text.size() + 1));
}

std::string RegReadStr(reg::Key key, const std::string& name) {
  std::uint32_t size = 0;
  // The size is the value's own say: a value that claims more than any text
  // of ours can be is not read, rather than taking memory at its word.
  if (reg::QueryValue(key, name, nullptr, nullptr, &size) != 0 || size == 0 ||
      size > kLongestRegText) {
    return {};
  }
  std::vector<std::uint8_t> buffer(size, 0);
  if (reg::QueryValue(key, name, nullptr, buffer.data(), &size) != 0) return {};
  std::string text;
  for (std::uint32_t i = 0; i < size && i < buffer.size() && buffer[i] != 0; ++i) {
    text += static_cast<char>(buffer[i]);
  }
  return text;
}

bool RegKeyOwner::Open(const std::string& path, std::uint32_t access) {
  Close();
  return reg::OpenKey(reg::Root::LocalMachine, path, access, &key_) == 0 || (key_ = 0, false);
}

bool RegKeyOwner::Create(const std::string& path, std::uint32_t access) {
  Close();
  return reg::CreateKey(reg::Root::LocalMachine, path, access, &key_) == 0 || (key_ = 0, false);
}

void RegKeyOwner::Close() {
  if (key_ != 0) reg::CloseKey(key_);
  key_ = 0;
}
