# Headers. Each library of src/ shows only its own public headers (the .h files of its folder) and
# those of the libraries it links directly; the headers in its folder's internal/ are its own. The
# headers are staged per library under build/include/<library>/ (links to the source files), so
# that `#include "store/table.h"` keeps its path and an include of a library that is not linked,
# or of another library's internal/ header, fails the build. scripts/check-layers.py checks the
# links themselves against the layer order in CONTRIBUTING.md.

# Links the headers of `folder` (relative to src/, the files of the folder only) into `root`.
function(_norvane_stage_headers root folder)
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header ${headers})
    get_filename_component(file ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${file} SYMBOLIC)
  endforeach()
endfunction()

# norvane_library(NAME SOURCES... [DEPS targets...])
# One static library per source folder; its headers are included as "folder/file.h". A norvane_*
# library in DEPS is linked with its headers visible to this library only (a user of this library
# links it itself where it includes its headers); any other target is linked publicly.
function(norvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  _norvane_stage_headers(${root}/public ${folder})
  _norvane_stage_headers(${root}/internal ${folder}/internal)
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${root}/public>
                                     PRIVATE ${root}/internal)
  set(own "")
  set(outside "")
  foreach(dep ${ARG_DEPS})
    if(dep MATCHES "^norvane_")
      list(APPEND own ${dep})
    else()
      list(APPEND outside ${dep})
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE ${own} PUBLIC ${outside})
  set_target_properties(${name} PROPERTIES NORVANE_LINKS "${own}" NORVANE_INTERNAL ${root}/internal)
endfunction()

# The norvane_* libraries `targets` reach through their links, in `out`.
function(_norvane_reach out)
  set(seen "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo target)
    if(target IN_LIST seen OR NOT target MATCHES "^norvane_" OR NOT TARGET ${target})
      continue()
    endif()
    list(APPEND seen ${target})
    get_target_property(links ${target} NORVANE_LINKS)
    if(links)
      list(APPEND todo ${links})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# norvane_sees_all(TARGET DEPS...)
# Tests and benchmarks look at everything they link: every public header, and the internal/
# headers, of every library their DEPS reach.
function(norvane_sees_all target)
  _norvane_reach(reached ${ARGN})
  foreach(library ${reached})
    get_target_property(internal ${library} NORVANE_INTERNAL)
    target_include_directories(${target} PRIVATE
      $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES> ${internal})
  endforeach()
endfunction()

# norvane_test(NAME [US_ZONE] SOURCES... [DEPS targets...])
# A GoogleTest executable whose cases ctest lists one by one. Tests run in their own build folder and
# find the repository's fixtures through NORVANE_SOURCE_DIR, in UTC. US_ZONE registers every case a
# second time (suffix ".NewYork") under TZ=America/New_York: in UTC local time and UTC agree, so
# suites that check file stamps, dates and ages run in a US zone as well. (gtest_discover_tests
# splits a property's value at every ";", so each property carries one variable.) The cases are
# listed when ctest runs, in its environment: the PostgreSQL cases of the suites that run on both
# engines are there when NORVANE_TEST_PG names a server (scripts/test.sh starts one).
function(norvane_test name)
  cmake_parse_arguments(ARG "US_ZONE" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} norvane_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  norvane_sees_all(${name} ${ARG_DEPS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 120 ENVIRONMENT "NORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               ENVIRONMENT_MODIFICATION "TZ=set:UTC")
  if(ARG_US_ZONE)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST TEST_SUFFIX .NewYork
      PROPERTIES TIMEOUT 120 ENVIRONMENT "NORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                 ENVIRONMENT_MODIFICATION "TZ=set:America/New_York")
  endif()
endfunction()

# norvane_qt_test(NAME SOURCES... [DEPS targets...])
# A Qt Test executable for widgets and screens. ctest runs it on Qt's offscreen platform, so no
# display is needed; it finds the repository's fixtures and resources through NORVANE_SOURCE_DIR.
function(norvane_qt_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} norvane_testsupport Qt6::Test)
  norvane_sees_all(${name} ${ARG_DEPS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "NORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};QT_QPA_PLATFORM=offscreen")
endfunction()
