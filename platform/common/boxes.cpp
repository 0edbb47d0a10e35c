/*
 * Maps each message box kind to its title, and Error, or any value outside the enum, gives
 * "Error".
 */
#include "platform/boxes.h"

namespace plat {

const char* BoxTitle(BoxKind kind) {
  switch (kind) {
    case BoxKind::Confirm:
      return "Confirm";
    case BoxKind::Information:
      return "Information";
    case BoxKind::Warning:
      return "Warning";
    case BoxKind::Error:
      break;
  }
  return "Error";
}

}  // namespace plat
