/* The names of the program's resources, for the resource script and the
   program alike: the script names each resource by one of these macros, and
   the program asks for the same macro turned into text. Keep to what the
   resource compiler's preprocessor understands: macros only, and C++ inside
   the RC_INVOKED guard. */
#ifndef QUORVANE_RESOURCE_NAMES_H
#define QUORVANE_RESOURCE_NAMES_H

/* Icons. The first one in the file is the one Explorer shows for the program. */
#define QV_RES_MAIN_ICON MAINICON
#define QV_RES_TRAY_DEFAULT_ICON TRAYDEFAULT
#define QV_RES_TRAY_DISABLED_ICON TRAYDISABLED
#define QV_RES_TRAY_WORKING_ICON TRAYWORKING

/* 256-colour bitmaps. */
#define QV_RES_SPLASH_BITMAP SPLASH
#define QV_RES_ABOUT_BITMAP ABOUTPIC

/* Button pictures: two states side by side, normal and disabled. */
#define QV_RES_OPTIONS_GLYPH OPTIONSGLYPH
#define QV_RES_ABOUT_GLYPH ABOUTGLYPH
#define QV_RES_MINIMIZE_GLYPH MINIMIZEGLYPH
#define QV_RES_EXIT_GLYPH EXITGLYPH
#define QV_RES_OK_GLYPH OKGLYPH
#define QV_RES_CANCEL_GLYPH CANCELGLYPH

#ifndef RC_INVOKED
#define QV_RES_TEXT_(name) #name
#define QV_RES_TEXT(name) QV_RES_TEXT_(name)
namespace res {
inline constexpr char kMainIcon[] = QV_RES_TEXT(QV_RES_MAIN_ICON);
inline constexpr char kTrayDefaultIcon[] = QV_RES_TEXT(QV_RES_TRAY_DEFAULT_ICON);
inline constexpr char kTrayDisabledIcon[] = QV_RES_TEXT(QV_RES_TRAY_DISABLED_ICON);
inline constexpr char kTrayWorkingIcon[] = QV_RES_TEXT(QV_RES_TRAY_WORKING_ICON);
inline constexpr char kSplashBitmap[] = QV_RES_TEXT(QV_RES_SPLASH_BITMAP);
inline constexpr char kAboutBitmap[] = QV_RES_TEXT(QV_RES_ABOUT_BITMAP);
inline constexpr char kOptionsGlyph[] = QV_RES_TEXT(QV_RES_OPTIONS_GLYPH);
inline constexpr char kAboutGlyph[] = QV_RES_TEXT(QV_RES_ABOUT_GLYPH);
inline constexpr char kMinimizeGlyph[] = QV_RES_TEXT(QV_RES_MINIMIZE_GLYPH);
inline constexpr char kExitGlyph[] = QV_RES_TEXT(QV_RES_EXIT_GLYPH);
inline constexpr char kOkGlyph[] = QV_RES_TEXT(QV_RES_OK_GLYPH);
inline constexpr char kCancelGlyph[] = QV_RES_TEXT(QV_RES_CANCEL_GLYPH);
}  // namespace res
#endif

#endif
