/* The program's version, in the one place that everything takes it from: the
   version information in quorvane.rc, scripts/release.sh (the release's file
   names) and, through it, the installer. The text forms are written out
   because the resource compiler cannot build a string from numbers; the
   release script refuses to build when they disagree with the numbers.
   Keep to plain #defines: the resource compiler's preprocessor reads this,
   and the release script reads it line by line. */
#ifndef QUORVANE_VERSION_H
#define QUORVANE_VERSION_H

#define QV_VERSION_MAJOR 1
#define QV_VERSION_MINOR 1
#define QV_VERSION_RELEASE 0
#define QV_VERSION_BUILD 8

/* MAJOR.MINOR.RELEASE.BUILD: the file's version, and the release's. */
#define QV_VERSION_TEXT "1.1.0.8"
/* MAJOR.MINOR: the product's version as the program's properties show it. */
#define QV_PRODUCT_VERSION_TEXT "1.1"

#endif
