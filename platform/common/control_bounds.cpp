// Moving and resizing a control after its creation.
#include "platform/controls.h"

namespace plat {

void Control::SetBounds(const Bounds& bounds) {
  if (bounds.left == bounds_.left && bounds.top == bounds_.top && bounds.width == bounds_.width &&
      bounds.height == bounds_.height) {
    return;
  }
  bounds_ = bounds;
  Notify(Property::Position);
}

}  // namespace plat
