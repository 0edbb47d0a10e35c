/*
 * Opens a target through the shell, in the target's folder part.
 */
#include "ui/link_opener.h"

#include "platform/shell_os.h"

std::string TargetDirectory(const std::string& target) {
  const std::size_t last = target.find_last_of("\\:");
  return last == std::string::npos ? std::string() : target.substr(0, last + 1);
}

void ShellOpen(const std::string& target) {
  plat::ShellOpenTarget(target, TargetDirectory(target));
}
