// Modal message boxes. Each runs a nested message loop: timers, paints and the
// notification icon keep working while it is open.
#pragma once

#include <string>

namespace plat {

enum class BoxKind { Confirm, Information, Warning, Error };
enum class BoxResult { Ok, Yes, No };

// The standard title of each kind: "Confirm", "Information", "Warning", "Error".
const char* BoxTitle(BoxKind kind);

// The box is titled with its kind's standard title. Confirm has Yes and No;
// the others have OK.
BoxResult ShowBox(BoxKind kind, const std::string& text);

// The application-wide error box: error icon, one OK, titled with `title`.
void ShowErrorBox(const std::string& title, const std::string& text);

}  // namespace plat
