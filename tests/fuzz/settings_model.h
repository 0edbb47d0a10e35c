// Randomly shaped registries for the settings loader, and the check of what
// loading one must do, worked out from the stored bytes alone (not through the
// program's own reading routines).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace qvfuzz {

// Where a scenario's choices come from: a seeded generator or a fuzzer's bytes.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint8_t Byte() = 0;
  // A number in [0, n); n > 0.
  std::uint32_t Below(std::uint32_t n);
  bool Percent(std::uint32_t chance) { return Below(100) < chance; }
};

struct StoredValue {
  std::string name;  // as stored, in any letter case
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
};

// The thirteen stored settings, in the order the loader reads them.
constexpr int kSettingCount = 13;
extern const char* const kSettingNames[kSettingCount];

struct Scenario {
  bool settingsKey = false;           // the settings key exists
  std::uint32_t settingsRefused = 0;  // access bits refused on it
  std::optional<StoredValue> settings[kSettingCount];
  std::vector<StoredValue> unrelatedSettings;  // other values in the same key

  bool runKey = false;
  std::uint32_t runRefused = 0;
  std::optional<StoredValue> entry;  // the program's own Run entry
  std::vector<StoredValue> otherRunEntries;

  std::string exePath;
  // Other files that exist (another copy, say), and short names of long paths.
  std::vector<std::string> files;
  std::vector<std::pair<std::string, std::string>> shortNames;  // short, long
  // Drive letters that are no fixed disk (network, removable, no disk), and
  // files whose look-up cannot tell (access denied).
  std::string otherDrives;
  std::vector<std::string> unknownFiles;
  TSettings before;  // the settings record as the load finds it
};

Scenario MakeScenario(ByteSource& source);

// What the load did, for the driver's tally.
enum class Outcome { FirstRun, Loaded };
// Kept: an entry to be rewritten that the Run key did not let the load
// rewrite. Another: an entry that is neither this copy's nor stale, left alone.
enum class RunOutcome { Unreadable, Off, Matched, Rewritten, Kept, Another };
struct Result {
  std::string failure;  // empty when every rule held
  Outcome outcome = Outcome::FirstRun;
  RunOutcome runOutcome = RunOutcome::Off;
};

// Puts the scenario in the headless registry, runs LoadSettings and checks
// every rule: fields, AutoRun, boxes, the registry afterwards, open keys.
Result RunAndCheck(const Scenario& scenario);

// A readable dump of the scenario, for a failure report.
std::string Describe(const Scenario& scenario);

}  // namespace qvfuzz
