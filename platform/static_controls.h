// The parts of a form that the program never touches once they are made:
// captions and sunken frames, described as rows of a constant table beside
// the form's other controls and made by one routine. A form keeps named
// members only for the controls that its code reads, changes or handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/controls.h"

namespace plat {

// One row of a form's table: a label (its caption and alignment) or a bevel.
// `parent` is the place of the control's parent in the list of parents that
// the table is made with.
struct StaticControl {
  ControlKind kind;
  std::uint8_t parent;
  Align align;
  Place place;
  const char* caption;
};

// A label with the form's font, fitted to its text as any label.
constexpr StaticControl StaticLabel(std::uint8_t parent, Place place, const char* caption,
                                    Align align = Align::Left) {
  return StaticControl{ControlKind::Label, parent, align, place, caption};
}

constexpr StaticControl StaticBevel(std::uint8_t parent, Place place) {
  return StaticControl{ControlKind::Bevel, parent, Align::Left, place, nullptr};
}

// Makes the controls of a table, in its order, and owns them: they go when
// it goes. Declared after the parents it names, it goes before them.
class StaticControls {
 public:
  template <std::size_t N>
  StaticControls(std::initializer_list<Control*> parents, const StaticControl (&rows)[N])
      : StaticControls(parents.begin(), rows, N) {}
  ~StaticControls();
  StaticControls(const StaticControls&) = delete;
  StaticControls& operator=(const StaticControls&) = delete;

 private:
  StaticControls(Control* const* parents, const StaticControl* rows, std::size_t count);
  std::vector<Control*> made_;
};

}  // namespace plat
