# The program's pictures: drawn as text in resources/art and turned into .ico and
# .bmp files at build time, into ${PROJECT_BINARY_DIR}/resources where
# quorvane.rc finds them (that folder is on the Quorvane target's include path).
find_program(QV_PYTHON NAMES python3 python REQUIRED)

set(QV_ART_DIR ${CMAKE_CURRENT_LIST_DIR}/art)
set(QV_PICTURES_DIR ${PROJECT_BINARY_DIR}/resources)

# pictures.txt names every output; read it here so the build knows them.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QV_ART_DIR}/pictures.txt)
file(STRINGS ${QV_ART_DIR}/pictures.txt QV_PICTURE_LINES REGEX "^[ \t]*[^# \t]")
set(QV_PICTURES)
foreach(line IN LISTS QV_PICTURE_LINES)
  string(REGEX MATCH "[^ \t]+" output "${line}")
  list(APPEND QV_PICTURES ${QV_PICTURES_DIR}/${output})
endforeach()

file(GLOB QV_ART_SOURCES CONFIGURE_DEPENDS ${QV_ART_DIR}/*)
add_custom_command(
  OUTPUT ${QV_PICTURES}
  COMMAND ${QV_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/make_pictures.py ${QV_ART_DIR} ${QV_PICTURES_DIR}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_pictures.py ${QV_ART_SOURCES}
  COMMENT "Drawing the icons and bitmaps"
  VERBATIM)

# The resource compiler does not track the files that the script includes, so
# the .rc is rebuilt whenever a picture, the version or a resource's name changes.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/quorvane.rc PROPERTIES
  OBJECT_DEPENDS
  "${QV_PICTURES};${CMAKE_CURRENT_LIST_DIR}/version.h;${CMAKE_CURRENT_LIST_DIR}/resource_names.h")
