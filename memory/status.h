// The memory figures as the user reads them, and the status line through
// which the memory work reports what it does. The status line itself (the
// window caption, the title and the notification icon) belongs to the user
// interface, which hands it over with ConnectStatusLine.
#pragma once

#include <cstdint>
#include <string>

enum TStatusIcon : std::uint8_t { siIdle = 0, siWorking = 1 };

class TStatusLine {
 public:
  virtual ~TStatusLine() = default;
  // Shows one status text, with the idle or the working picture.
  virtual void ShowStatus(const std::string& text, TStatusIcon kind) = 0;
  // Measures the memory and shows the idle status and the summary.
  virtual void RefreshMemoryInfo() = 0;
};

// The status line that the memory work reports to from now on (null: none).
void ConnectStatusLine(TStatusLine* line);
TStatusLine* StatusLine();

// Number forms: a byte count as whole kilobytes in plain decimal, and the
// texts made from the figures.
std::string KilobyteText(std::uint64_t bytes);
std::string FreeMemoryText(std::uint64_t availBytes);  // "[N kb free]"
std::string LoadText(std::uint32_t percent);           // "(N% load)"
