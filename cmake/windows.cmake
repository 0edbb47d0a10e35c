# Windows builds (mingw-w64): the real program on the Win32 ANSI API.
enable_language(RC)

# Sized for the shipped program (bench/size_report.py shows where the bytes go):
#   -fno-exceptions         the program carries its errors as values (platform/
#   -fno-asynchronous-      status.h): no unwinder, personality routine or
#    unwind-tables          exception objects from the runtime libraries, no
#                           unwind tables and no landing pads in every function.
#                           scripts/check-no-exceptions.sh keeps throw, try and
#                           catch out of the sources.
#   -fno-rtti               no type names and type_info for every class with a
#                           virtual function; nothing uses typeid or dynamic_cast.
#   -fno-threadsafe-statics the program has one thread, so local statics need no
#                           lock around their first initialisation.
#   no -fdata-sections      with it, GCC for Windows puts zero-initialised
#                           variables into .data$ sections that take room in the
#                           file (1.5 KB here); without it they go to .bss. The
#                           unity build with -fwhole-program leaves out unused
#                           data anyway, which the option was there for.
#   no -ffunction-sections  the assembler aligns a section of its own to 4 bytes,
#                           so with a section for each function every function would
#                           start on 4 bytes (measured: 260 bytes more code, even
#                           with the unused helpers below kept); in one section
#                           functions follow each other on the 2 bytes
#                           that C++ needs. The unity build with -fwhole-program
#                           leaves out unused functions itself; only the few
#                           small ones that the runtime libraries may call stay
#                           (platform/win32/c_runtime.cpp, cxx_runtime.cpp), and
#                           the link still drops unused library members.
#   -malign-data=abi        data aligned as the ABI asks, not arrays to 32 bytes
#                           for the processor's cache lines: no padding between
#                           the program's tables and strings.
#   implicit_templates.h    the program's own copies of the standard templates
#                           it uses instead of the runtime library's complete ones.
#   -mno-stack-arg-probe    Windows commits a thread's stack a page at a time as
#   -Werror=frame-larger-than=4000  it is touched; a function whose frame is
#                           larger than a page could step over that page, so
#                           the compiler calls a probe first in every function
#                           with a frame above 4000 bytes. No function here has
#                           one, and the build refuses any that would. Without
#                           probes the compiler may also push a call's arguments
#                           instead of storing them (-mno-accumulate-outgoing-args),
#                           which is about 4 KB smaller.
#   -mpreferred-stack-boundary=2   (32-bit only) the stack is kept aligned to
#                           4 bytes, all that the 32-bit Windows ABI promises
#                           and all the program's data needs (it uses no SSE):
#                           no code to realign 16 bytes around every call.
#   -fomit-frame-pointer    (32-bit only; the 64-bit default already) EBP is a
#                           free register, and no frame set-up in every function.
#   -Oz -fno-optimize-sibling-calls -fno-caller-saves   optimise for size
#                           before speed wherever the two differ (the program
#                           waits on the user and the memory, not on its own
#                           code). A tail call turned into a jump and values kept
#                           in call-clobbered registers around calls both cost
#                           bytes here (measured: about 860 less code with the
#                           two switched off). Kept apart from the CPU flags.
#                           The engine's one busy loop, the fill, is the string
#                           instruction of platform/win32/string_ops.h either way.
set(QV_WIN_SIZE_FLAGS -Oz -fno-optimize-sibling-calls -fno-caller-saves -malign-data=abi)
set(QV_WIN_FLAGS ${QV_WIN_SIZE_FLAGS} -Wall -Wextra -fno-exceptions
  -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-rtti
  -fno-threadsafe-statics -mno-stack-arg-probe -Werror=frame-larger-than=4000
  -mno-accumulate-outgoing-args
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/implicit_templates.h>")
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  list(APPEND QV_WIN_FLAGS -mpreferred-stack-boundary=2 -fomit-frame-pointer)
endif()
# The processor (32-bit only). The compiler's default for i686 is the Pentium
# Pro, whose conditional moves (CMOV, FCMOV) and FCOMI a Pentium, K6, 6x86 or
# 486 does not have: there the program would stop at its first one. Windows 95
# runs on a 386DX (Windows 98 and NT 4 on a 486), so the program is built for a
# 386 with its floating-point unit: -march=i386 leaves out every later
# instruction (BSWAP, CMPXCHG, XADD, CPUID, RDTSC, MMX, SSE...) and, on its
# own, tunes for the 386 as well; -mtune=generic keeps the code as it is
# scheduled for the processors most users have. scripts/check-cpu.sh checks
# the shipped program's disassembly, what the runtime libraries bring included.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  list(APPEND QV_WIN_FLAGS -march=i386 -mtune=generic)
endif()
# The same sources give the same bytes in any folder (scripts/check-reproducible.sh
# checks the release): wherever the compiler records a path (__FILE__, debugging
# information), the source folder is written as "." and the build folder as "build".
list(APPEND QV_WIN_FLAGS "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>")
list(APPEND QV_WIN_FLAGS "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>")
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0400 WINVER=0x0400 _WIN32_IE=0x0300)

file(GLOB QV_WIN32_BACKEND CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/win32/*.cpp)

# The program's objects, compiled once and linked twice: into the shipped,
# stripped Quorvane.exe, and into Quorvane.unstripped.exe, the same program
# with its symbols, which the size report (bench/size_report.py) reads.
#
# The C++ sources are compiled as one unit (a unity build), and with
# -fwhole-program the compiler knows that nothing outside calls them: it
# inlines across files and leaves out what is unused. That matters more here
# than elsewhere: the mingw linker keeps every function that has unwind
# information, used or not. Two files may not therefore both define the same
# name in an anonymous namespace. Functions that the runtime library calls
# must be marked __attribute__((externally_visible)) (main is already).
add_library(quorvane_objects OBJECT app/main.cpp ${QV_CORE_SOURCES} ${QV_WIN32_BACKEND}
  resources/quorvane.rc)
set_target_properties(quorvane_objects PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
add_dependencies(quorvane_objects check_no_exceptions)
target_include_directories(quorvane_objects PRIVATE ${PROJECT_SOURCE_DIR}
  ${PROJECT_BINARY_DIR}/resources)
target_compile_options(quorvane_objects PRIVATE ${QV_WIN_FLAGS}
  $<$<COMPILE_LANGUAGE:CXX>:-fwhole-program>)
# mingw's headers declare some C functions (the character classes) as imported
# from the C runtime DLL; the program defines them itself (below, at the link).
set(QV_PROGRAM_DEFINITIONS _CRTIMP=)
target_compile_definitions(quorvane_objects PRIVATE ${QV_PROGRAM_DEFINITIONS})

# Base relocations, with the flags that let Windows place the program at any
# address (DYNAMIC_BASE; HIGH_ENTROPY_VA, any 64-bit address, for x86_64) and
# keep its data from being run (NX_COMPAT): Windows with mandatory address
# randomisation (an exploit-protection setting of hardened PCs) refuses an
# executable that it cannot move. Windows 9x and NT 4 ignore the flags and
# load the program at its preferred address, as before.
#
# The program's own entry point (platform/win32/entry.cpp) replaces the C
# runtime's start-up objects (-nostartfiles), which parse arguments the
# program does not take and install handlers it does not use.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(QV_ENTRY _QuorvaneEntry@0)
else()
  set(QV_ENTRY QuorvaneEntry)
endif()
set(QV_WIN_LINK_OPTIONS -static -static-libgcc -static-libstdc++ -Wl,--gc-sections
  -Wl,--enable-reloc-section,--dynamicbase,--nxcompat)
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  list(APPEND QV_WIN_LINK_OPTIONS -Wl,--high-entropy-va)
endif()
# No link time in the PE header (the field stays 0; Windows reads it only as
# information): the same commit links to the same bytes at any time.
list(APPEND QV_WIN_LINK_OPTIONS -Wl,--no-insert-timestamp)
#
# No C runtime DLL either (-nodefaultlibs): the C functions the program and the
# compiler call are its own (platform/win32/c_runtime.cpp, c_heap.cpp), and the
# link names only the libraries below. libmingw32 and libgcc give two empty
# lists (of imported-data references and of constructors) that entry.cpp reads;
# libstdc++ is named for its members that may yet be needed. Any C function
# the program does not define is an undefined reference here.
set(QV_PROGRAM_LINK_OPTIONS ${QV_WIN_LINK_OPTIONS} -nostartfiles -nodefaultlibs
  -Wl,-e,${QV_ENTRY})
# No comctl32: it is loaded from the system folder at run time
# (platform/win32/late_bound.cpp), never from beside the program.
set(QV_WIN_LIBS stdc++ mingw32 gcc shell32 advapi32 gdi32 user32 kernel32)

add_executable(Quorvane WIN32 $<TARGET_OBJECTS:quorvane_objects>)
# The link map (Quorvane.map) says which object or library member brought in
# each piece of the program, and why.
target_link_options(Quorvane PRIVATE ${QV_PROGRAM_LINK_OPTIONS} -s
  -Wl,-Map=${PROJECT_BINARY_DIR}/Quorvane.map)
target_link_libraries(Quorvane PRIVATE ${QV_WIN_LIBS})

add_executable(Quorvane_unstripped WIN32 $<TARGET_OBJECTS:quorvane_objects>)
set_target_properties(Quorvane_unstripped PROPERTIES OUTPUT_NAME Quorvane.unstripped)
target_link_options(Quorvane_unstripped PRIVATE ${QV_PROGRAM_LINK_OPTIONS})
target_link_libraries(Quorvane_unstripped PRIVATE ${QV_WIN_LIBS})

include(${PROJECT_SOURCE_DIR}/resources/resources.cmake OPTIONAL)

# Programs that run beside the product under Wine: the end-to-end test driver
# and the benchmarks.
foreach(dir tests/e2e bench)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endforeach()
