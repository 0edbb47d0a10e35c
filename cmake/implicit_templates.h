// Forced into every C++ source of the Windows builds (-include).
//
// libstdc++ declares its standard instantiations (std::string above all) as
// `extern template`, so a program calls the copies compiled into the library.
// Statically linked on mingw, that is costly: the linker keeps every unwind
// table it is given, and with it every function the table describes, so
// taking one std::string member from the library's string-inst.o keeps all
// of them (about 33 KB). With the value 0 here, which the library's own
// --disable-extern-template configuration sets, the compiler instantiates in
// the program just the members it uses.
#pragma once
#include <bits/c++config.h>
#undef _GLIBCXX_EXTERN_TEMPLATE
#define _GLIBCXX_EXTERN_TEMPLATE 0
