/*
 * Builds one control per row, a bevel or otherwise a label, with its parent picked by index into
 * `parents`, and deletes them all together when destroyed.
 */
#include "platform/static_controls.h"

namespace plat {

StaticControls::StaticControls(Control* const* parents, const StaticControl* rows,
                               std::size_t count) {
  for (const StaticControl* row = rows; row != rows + count; ++row) {
    Control& parent = *parents[row->parent];
    if (row->kind == ControlKind::Bevel) {
      made_.push_back(new Bevel(parent, row->place));
    } else {
      made_.push_back(new Label(parent, row->place, row->caption, row->align));
    }
  }
}

StaticControls::~StaticControls() {
  for (Control* made : made_) delete made;
}

}  // namespace plat
