#include "memory/status.h"

namespace {
TStatusLine* connected = nullptr;
}  // namespace

void ConnectStatusLine(TStatusLine* line) {
  connected = line;
}

TStatusLine* StatusLine() {
  return connected;
}

std::string KilobyteText(std::uint64_t bytes) {
  return std::to_string(bytes >> 10);
}

std::string FreeMemoryText(std::uint64_t availBytes) {
  return "[" + KilobyteText(availBytes) + " kb free]";
}

std::string LoadText(std::uint32_t percent) {
  return "(" + std::to_string(percent) + "% load)";
}
