// Text widths measured with the real font on the screen's device context.
#include "platform/text_metrics.h"

#include "platform/win32/gdi.h"
#include "platform/win32/win32_internal.h"

namespace plat {

int TextWidth(const Font& font, const std::string& text) {
  using namespace win32;
  // The shared font: the controls that show this font hold the same handle,
  // so measuring creates nothing while they exist.
  SharedFont shared(font);
  WindowDC screen(nullptr);
  SelectedObject selected(screen.get(), shared.get());
  SIZE size{0, 0};
  if (!GetTextExtentPoint32A(screen.get(), text.data(), static_cast<int>(text.size()), &size)) {
    return 0;
  }
  return size.cx;
}

}  // namespace plat
