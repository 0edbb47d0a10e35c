/* The names of the program's resources, for the resource script and the
   program alike: the script names each resource by one of these macros, and
   the program asks for the same macro, turned into text for a named resource
   (the icons, which tests also load by name) or as a number. Keep to what the
   resource compiler's preprocessor understands: macros only, and C++ inside
   the RC_INVOKED guard. */
#ifndef QUORVANE_RESOURCE_NAMES_H
#define QUORVANE_RESOURCE_NAMES_H

/* Icons. The first one in the file is the one Explorer shows for the program. */
#define QV_RES_MAIN_ICON MAINICON
#define QV_RES_TRAY_DEFAULT_ICON TRAYDEFAULT
#define QV_RES_TRAY_DISABLED_ICON TRAYDISABLED
#define QV_RES_TRAY_WORKING_ICON TRAYWORKING

/* The bitmaps are numbered rather than named: a number takes no room in the
   program or in the resources' directory. */

/* 256-colour bitmaps. */
#define QV_RES_SPLASH_BITMAP 101
#define QV_RES_ABOUT_BITMAP 102

/* Button pictures: two states side by side, normal and disabled. */
#define QV_RES_OPTIONS_GLYPH 111
#define QV_RES_ABOUT_GLYPH 112
#define QV_RES_MINIMIZE_GLYPH 113
#define QV_RES_EXIT_GLYPH 114
#define QV_RES_OK_GLYPH 115
#define QV_RES_CANCEL_GLYPH 116

#ifndef RC_INVOKED
#define QV_RES_TEXT_(name) #name
#define QV_RES_TEXT(name) QV_RES_TEXT_(name)
#include <cstdint>
namespace res {
inline constexpr char kMainIcon[] = QV_RES_TEXT(QV_RES_MAIN_ICON);
inline constexpr char kTrayDefaultIcon[] = QV_RES_TEXT(QV_RES_TRAY_DEFAULT_ICON);
inline constexpr char kTrayDisabledIcon[] = QV_RES_TEXT(QV_RES_TRAY_DISABLED_ICON);
inline constexpr char kTrayWorkingIcon[] = QV_RES_TEXT(QV_RES_TRAY_WORKING_ICON);
// A numbered resource is asked for by its number in the low 16 bits of the
// name's pointer, the rest zero (the system's functions that load resources
// take either form); such a name is never read as text.
#define QV_RES_NUMBER(id) reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id))
inline const char* const kSplashBitmap = QV_RES_NUMBER(QV_RES_SPLASH_BITMAP);
inline const char* const kAboutBitmap = QV_RES_NUMBER(QV_RES_ABOUT_BITMAP);
inline const char* const kOptionsGlyph = QV_RES_NUMBER(QV_RES_OPTIONS_GLYPH);
inline const char* const kAboutGlyph = QV_RES_NUMBER(QV_RES_ABOUT_GLYPH);
inline const char* const kMinimizeGlyph = QV_RES_NUMBER(QV_RES_MINIMIZE_GLYPH);
inline const char* const kExitGlyph = QV_RES_NUMBER(QV_RES_EXIT_GLYPH);
inline const char* const kOkGlyph = QV_RES_NUMBER(QV_RES_OK_GLYPH);
inline const char* const kCancelGlyph = QV_RES_NUMBER(QV_RES_CANCEL_GLYPH);
}  // namespace res
#endif

#endif
