/*
 * Holds the status line the memory work reports to, null until connected, and makes the figures'
 * texts.
 */
#include "memory/status.h"

#include "platform/application.h"

namespace {
TStatusLine* connected = nullptr;
}  // namespace

void ConnectStatusLine(TStatusLine* line) {
  connected = line;
}

TStatusLine* StatusLine() {
  return connected;
}

// Rounds down: 2047 bytes shift to 1, so "1".
std::string KilobyteText(std::uint64_t bytes) {
  return plat::IntToStr(static_cast<std::int64_t>(bytes >> 10));
}

std::string FreeMemoryText(std::uint64_t availBytes) {
  return "[" + KilobyteText(availBytes) + " kb free]";
}

std::string LoadText(std::uint32_t percent) {
  return "(" + plat::IntToStr(percent) + "% load)";
}
