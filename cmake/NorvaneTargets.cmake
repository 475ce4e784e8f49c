# norvane_library(NAME SOURCES... [DEPS targets...])
# One static library per source folder; its headers are included as "folder/file.h" from src/.
function(norvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# norvane_test(NAME [US_ZONE] SOURCES... [DEPS targets...])
# A GoogleTest executable whose cases ctest lists one by one. Tests run in their own build folder and
# find the repository's fixtures through NORVANE_SOURCE_DIR, in UTC. US_ZONE registers every case a
# second time (suffix ".NewYork") under TZ=America/New_York: in UTC local time and UTC agree, so
# suites that check file stamps, dates and ages run in a US zone as well. (gtest_discover_tests
# splits a property's value at every ";", so each property carries one variable.)
function(norvane_test name)
  cmake_parse_arguments(ARG "US_ZONE" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} norvane_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 ENVIRONMENT "NORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               ENVIRONMENT_MODIFICATION "TZ=set:UTC")
  if(ARG_US_ZONE)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_SUFFIX .NewYork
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
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "NORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};QT_QPA_PLATFORM=offscreen")
endfunction()
