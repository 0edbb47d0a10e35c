// The thirteen settings kept in the registry key, in the order in which they
// are read and written: each value's name, the field it fills and the field's
// width. Loading, saving and the tests' fixtures all walk this one table.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "settings/settings.h"

struct TStoredSetting {
  const char* Name;  // the registry value, named after the field
  // A flag is stored as 0 or 1 and read as on when its low 8 bits are not all
  // zero; the other fields are stored as 32-bit numbers and cut to their
  // width when read.
  bool IsFlag;
  std::uint8_t Width;  // the field's size in bytes
  std::int32_t (*Get)(const TSettings& settings);
  void (*Set)(TSettings& settings, std::int32_t value);

  std::int32_t Default() const { return Get(TSettings()); }
};

template <auto Field>
constexpr TStoredSetting Stored(const char* name) {
  using T = std::remove_reference_t<decltype(std::declval<TSettings&>().*Field)>;
  return {name, std::is_same_v<T, bool>, static_cast<std::uint8_t>(sizeof(T)),
          [](const TSettings& s) { return static_cast<std::int32_t>(s.*Field); },
          [](TSettings& s, std::int32_t value) { s.*Field = static_cast<T>(value); }};
}

inline constexpr TStoredSetting StoredSettings[] = {
    Stored<&TSettings::FreeNowSize>("FreeNowSize"),
    Stored<&TSettings::FreeNowAt>("FreeNowAt"),
    Stored<&TSettings::SplashDelay>("SplashDelay"),
    Stored<&TSettings::DisplayDelay>("DisplayDelay"),
    Stored<&TSettings::SUCleanSize>("SUCleanSize"),
    Stored<&TSettings::SUCleanDelay>("SUCleanDelay"),
    Stored<&TSettings::SUCleanRetries>("SUCleanRetries"),
    Stored<&TSettings::AutoCleaning>("AutoCleaning"),
    Stored<&TSettings::AutoError>("AutoError"),
    Stored<&TSettings::AutoCleanRetries>("AutoCleanRetries"),
    Stored<&TSettings::AutoCleanMax>("AutoCleanMax"),
    Stored<&TSettings::AutoCleanSize>("AutoCleanSize"),
    Stored<&TSettings::AutoCleanDelay>("AutoCleanDelay"),
};
