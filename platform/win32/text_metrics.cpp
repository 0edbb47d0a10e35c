// Text widths measured with the real font on the screen's device context.
#include "platform/text_metrics.h"

#include <cstring>

#include "platform/win32/gdi.h"
#include "platform/win32/win32_internal.h"

namespace plat {

namespace {

// The widths of short texts measured last, in a ring. A shown main window
// lays out its figures on every refresh, and most of them read as they did
// the time before; remembering their widths spares a round of calls to the
// display for each. All zero at first (no face: an empty slot).
struct MeasuredText {
  const char* face;
  int height;
  bool bold;
  bool underline;
  short dpi;
  short line;
  char text[26];  // a longer text is measured every time
  int width;

  bool Holds(const Font& font, int atDpi, int atLine, const std::string& what) const {
    return face && height == font.height && bold == font.bold && underline == font.underline &&
           dpi == atDpi && line == atLine && std::strcmp(text, what.c_str()) == 0 &&
           (face == font.face || std::strcmp(face, font.face) == 0);
  }
};
MeasuredText measured[32];
unsigned nextSlot = 0;

}  // namespace

int TextWidth(const Font& font, const std::string& text, const Label& label) {
  // Measured in the font as the label shows it on its form's screen, and
  // given in pixels of the design, like every place the program works out:
  // the backend scales those back.
  using namespace win32;
  const Control* form = &label;
  while (form->Parent()) form = form->Parent();
  const auto* window = static_cast<const FormWindow*>(static_cast<const Form*>(form)->Peer());
  const int dpi = window ? window->Dpi() : SystemDpi();
  const int line = LabelLine(label, dpi);
  const bool remember = text.size() < sizeof measured[0].text;
  if (remember) {
    for (const MeasuredText& m : measured) {
      if (m.Holds(font, dpi, line, text)) return m.width;
    }
  }
  // The shared font: the controls that show this font hold the same handle,
  // so measuring creates nothing while they exist.
  SharedFont shared(font, dpi, line);
  WindowDC screen(nullptr);
  SelectedObject selected(screen.get(), shared.get());
  SIZE size{0, 0};
  if (!GetTextExtentPoint32A(screen.get(), text.data(), static_cast<int>(text.size()), &size)) {
    return 0;
  }
  size.cx = DesignLength(size.cx, dpi);
  if (remember) {
    // The colour does not change a width: it is not kept.
    MeasuredText& slot = measured[nextSlot++ % (sizeof measured / sizeof measured[0])];
    slot.face = font.face;
    slot.height = font.height;
    slot.bold = font.bold;
    slot.underline = font.underline;
    slot.dpi = static_cast<short>(dpi);
    slot.line = static_cast<short>(line);
    std::memcpy(slot.text, text.c_str(), text.size() + 1);
    slot.width = size.cx;
  }
  return size.cx;
}

}  // namespace plat
