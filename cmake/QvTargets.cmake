# Helpers that give every target of ours the same flags, precompiled Qt headers
# and source layout: a folder's *.cpp files, with those of its sub-folders,
# form its library; a test folder's form its test program.

option(QV_UNITY_BUILD "Compile each library's and test program's sources in batches" ON)
set(QV_UNITY_BATCH 8 CACHE STRING "Sources per batch of the unity build")

set(QV_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray>
  <QtCore/QVariant> <QtCore/QList> <QtCore/QHash> <QtCore/QMap>
  <vector> <string> <memory> <functional> <algorithm>)
set(QV_PCH_WIDGET_HEADERS ${QV_PCH_HEADERS}
  <QtGui/QPainter> <QtGui/QColor> <QtGui/QFont> <QtWidgets/QWidget>
  <QtWidgets/QDialog>)

function(qv_target_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # Sources compile in batches (unity build): a unit's file-local names names must not clash with another unit's of the same library.
  # A batch includes its units, so gcc would take a test fixture in an
  # anonymous namespace for one declared in a header.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${QV_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(QV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
endfunction()

# qv_add_library(<name> LINKS <libs...> [WIDGETS] [EXCLUDE <files...>])
# EXCLUDE names files of the folder that are not the library's (a program's
# entry point).
function(qv_add_library name)
  cmake_parse_arguments(ARG "WIDGETS" "" "LINKS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
                                              ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                              ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  # Units include each other by bare file name: the folder and every folder
  # below it are on the include path.
  set(include_dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(source IN LISTS sources)
    get_filename_component(dir ${source} DIRECTORY)
    list(APPEND include_dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES include_dirs)
  target_include_directories(${name} PUBLIC ${include_dirs})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  qv_target_flags(${name})
  if(ARG_WIDGETS)
    target_precompile_headers(${name} PRIVATE ${QV_PCH_WIDGET_HEADERS})
  else()
    target_precompile_headers(${name} PRIVATE ${QV_PCH_HEADERS})
  endif()
endfunction()

# qv_add_test(<name> LINKS <libs...> [PROPERTIES <ctest properties...>]): one
# GoogleTest program per subsystem; PROPERTIES go to each of its tests.
function(qv_add_test name)
  cmake_parse_arguments(ARG "" "" "LINKS;PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE qv_testmain ${ARG_LINKS} GTest::gtest GTest::gmock)
  qv_target_flags(${name})
  target_precompile_headers(${name} PRIVATE ${QV_PCH_WIDGET_HEADERS} <gtest/gtest.h>)
  add_dependencies(${name} qv_data)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # The discovered tests' file writes each item of a list on its own, so
    # the environment holds a single item and every property is a name and
    # one value.
    PROPERTIES ${ARG_PROPERTIES} ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 120)
endfunction()
