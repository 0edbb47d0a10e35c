# Host build (Linux): the logic against the headless backend, with the tests,
# the fuzzer and the host-side benchmarks.
add_compile_options(-Wall -Wextra -Wpedantic)

add_library(quorvane_headless STATIC ${QV_CORE_SOURCES} platform/headless/headless.cpp
  platform/headless/text_metrics.cpp platform/headless/os_instance.cpp)
target_include_directories(quorvane_headless PUBLIC ${PROJECT_SOURCE_DIR})
add_dependencies(quorvane_headless check_no_exceptions)

enable_testing()
add_subdirectory(tests/host)

# The picture generator of the Windows builds has Python tests of its own.
find_program(QV_PYTHON NAMES python3)
if(QV_PYTHON)
  add_test(NAME make_pictures
           COMMAND ${QV_PYTHON} ${PROJECT_SOURCE_DIR}/tests/pictures/make_pictures_test.py)
endif()

# The Windows program's stand-ins for parts of the C++ runtime, tested here.
add_subdirectory(tests/runtime)

if(EXISTS ${PROJECT_SOURCE_DIR}/tests/fuzz/CMakeLists.txt)
  add_subdirectory(tests/fuzz)
endif()
