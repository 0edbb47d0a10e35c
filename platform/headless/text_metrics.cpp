// Text widths for host tests: the test's own measure, or a fixed pitch.
#include "platform/text_metrics.h"

#include "platform/headless/headless.h"

namespace plat {

int TextWidth(const Font& font, const std::string& text, const Label&) {
  const auto& measure = headless::W().textWidth;
  if (measure) return measure(font, text);
  const int pitch = font.bold ? headless::kBoldCharWidth : headless::kCharWidth;
  return static_cast<int>(text.size()) * pitch;
}

}  // namespace plat
