# Windows builds (mingw-w64): the real program on the Win32 ANSI API.
enable_language(RC)

set(QV_WIN_FLAGS -Os -ffunction-sections -fdata-sections -Wall -Wextra)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0400 WINVER=0x0400 _WIN32_IE=0x0300)

file(GLOB QV_WIN32_BACKEND CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/win32/*.cpp)

add_executable(Quorvane WIN32 app/main.cpp ${QV_CORE_SOURCES} ${QV_WIN32_BACKEND}
  resources/quorvane.rc)
target_include_directories(Quorvane PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/resources)
target_compile_options(Quorvane PRIVATE ${QV_WIN_FLAGS})
target_link_options(Quorvane PRIVATE -static -static-libgcc -static-libstdc++ -s -Wl,--gc-sections)
target_link_libraries(Quorvane PRIVATE comctl32 shell32 advapi32 gdi32 user32 kernel32)

include(${PROJECT_SOURCE_DIR}/resources/resources.cmake OPTIONAL)

# Programs that run beside the product under Wine: the end-to-end test driver
# and the benchmarks.
foreach(dir tests/e2e bench)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endforeach()
