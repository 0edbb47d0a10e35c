// Modal message boxes. Each runs a nested message loop: timers, paints and the
// notification icon keep working while it is open.
#pragma once

#include <string>

namespace plat {

enum class BoxKind { Confirm, Information, Warning, Error };
enum class BoxResult { Ok, Yes, No };

// The box's title is its kind's standard title ("Confirm", "Information",
// "Warning", "Error"). Confirm has Yes and No; the others have OK.
BoxResult ShowBox(BoxKind kind, const std::string& text);

// The application-wide error box: error icon, one OK, titled with `title`.
void ShowErrorBox(const std::string& title, const std::string& text);

}  // namespace plat
