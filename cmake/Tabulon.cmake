# Shared build settings for every target of the project.

# The compiler cache, when ccache is installed: it hashes the paths below the
# source folder as relative paths and leaves the working folder out, so that
# a clone in another folder (CI's, a second work tree) finds what this one
# compiled. Files whose command line holds an absolute path of their own (a
# build folder compiled in as a define) still miss, as they must.
option(TAB_CCACHE "Compile through ccache when it is installed" ON)
find_program(TAB_CCACHE_PROGRAM ccache)
if(TAB_CCACHE AND TAB_CCACHE_PROGRAM)
  set(tab_launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true ${TAB_CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${tab_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${tab_launcher})
endif()

# lld links the programs and tests several times faster than the default
# linker, and linking is most of a build whose compiles come from the cache.
option(TAB_LLD "Link with lld when it is installed" ON)
find_program(TAB_LLD_PROGRAM ld.lld)
if(TAB_LLD AND TAB_LLD_PROGRAM)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" TAB_LINKER_LLD)
  if(TAB_LINKER_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Qt's Test package compiles each test's absolute build and source folders in
# (QT_TESTCASE_BUILDDIR and QT_TESTCASE_SOURCEDIR, for QFINDTESTDATA, which no
# test here uses). They would make every test source miss the cache in a clone
# in another folder; without them QTest falls back to the source file's path.
if(TARGET Qt6::Test)
  get_target_property(tab_test_defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
  if(tab_test_defs)
    list(FILTER tab_test_defs EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
    set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${tab_test_defs}")
  endif()
endif()

add_library(tab_options INTERFACE)
target_compile_options(tab_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(TAB_WERROR)
  target_compile_options(tab_options INTERFACE -Werror)
endif()
if(TAB_SANITIZE)
  # The sanitizers' reports need the line tables for their stacks, not the
  # whole debug information of a build to step through (the dev preset has
  # that): -g1 compiles about a quarter faster and links smaller.
  target_compile_options(tab_options INTERFACE -g1)
  target_compile_options(tab_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tab_options INTERFACE -fsanitize=address,undefined)
endif()


# tab_library(name SOURCES ... LIBS ...): a static library of the project.
function(tab_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC tab_options ${A_LIBS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# tab_program(target OUTPUT name SOURCES ... LIBS ... [DESTINATION dir]):
# a program with the system's executable name, installed into the install folder
# (or into DESTINATION below it).
function(tab_program target)
  cmake_parse_arguments(A "" "OUTPUT;DESTINATION" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE tab_options ${A_LIBS})
  if(A_OUTPUT)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME "${A_OUTPUT}")
  endif()
  if(NOT A_DESTINATION)
    set(A_DESTINATION ".")
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION "${A_DESTINATION}")
  if(A_OUTPUT)
    set(file "${A_OUTPUT}")
  else()
    set(file "${target}")
  endif()
  set_property(GLOBAL APPEND PROPERTY TAB_INSTALLED_PROGRAMS "${A_DESTINATION}/${file}")
  # The system's programs show their own icon on every window and use the
  # classic design font where a window names no font of its own.
  set(icon_programs ZAV Tabplain Vuduzor "Tabulon Constructor JQ-01s" RESTORE Pictavo Skinmend Skinpick Skinzip)
  if(file IN_LIST icon_programs)
    set(src "${CMAKE_CURRENT_BINARY_DIR}/${target}_icon.cpp")
    file(CONFIGURE OUTPUT "${src}" CONTENT [=[
// Made by the build: gives the program the classic design font as the font
// of every window that names none, and its icon once the application runs.
#include "platform/units.h"
#include "common/art/builtinart.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
static void tabProgramLook()
{
    QGuiApplication::setFont(plat::makeFont(QStringLiteral("MS Sans Serif"), 8.25, false, false));
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { art::useProgramIcon(QStringLiteral("@file@")); },
                              Qt::QueuedConnection);
}
Q_COREAPP_STARTUP_FUNCTION(tabProgramLook)
]=] @ONLY)
    target_sources(${target} PRIVATE "${src}")
    target_link_libraries(${target} PRIVATE tab_builtinart tab_platform)
  endif()
endfunction()

# A program that lies in both database templates (resource/ and resource2/);
# takes the arguments of tab_program but its DESTINATION.
function(tab_template_program target)
  cmake_parse_arguments(A "" "OUTPUT" "" ${ARGN})
  tab_program(${target} DESTINATION ${TAB_INSTALL_TEMPLATE} ${ARGN})
  install(TARGETS ${target} RUNTIME DESTINATION ${TAB_INSTALL_TEMPLATE_PLAIN})
  set_property(GLOBAL APPEND PROPERTY TAB_INSTALLED_PROGRAMS "${TAB_INSTALL_TEMPLATE_PLAIN}/${A_OUTPUT}")
endfunction()

# tab_test(name SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s] [ONDISPLAY [WM wm]]):
# one QtTest executable, registered with CTest. Every test runs with its own
# HOME, XDG folders and the offscreen platform, so no test touches the user's
# files or needs a screen; ONDISPLAY gives it an X display of its own instead
# (tests/e2e/ondisplay.sh), for what only a real X server shows, with openbox
# or the window manager WM names (none: the test plays one itself).
function(tab_test name)
  cmake_parse_arguments(A "ONDISPLAY" "TIMEOUT;WM" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE tab_options tab_testsupport Qt6::Test ${A_LIBS})
  if(A_ONDISPLAY)
    # A test of what only a real X server shows: an Xvfb of its own.
    if(NOT A_WM)
      set(A_WM openbox)
    endif()
    add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/ondisplay.sh ${A_WM} $<TARGET_FILE:${name}>)
    # Where no such display can be had (Xvfb or the window manager is not
    # installed), ondisplay.sh ends with CTest's skip code.
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600) # a hang, not a slow run on a busy machine
  endif()
  set(labels unit)
  if(A_LABELS)
    set(labels ${A_LABELS})
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${labels}"
    TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAB_BUILD_DIR=${PROJECT_BINARY_DIR};TAB_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# tab_fuzz_target(name SOURCES ... LIBS ... CORPUS dir): a parser fuzz target
# (a file defining LLVMFuzzerTestOneInput). Every build makes <name>_replay,
# which feeds each file of the corpus to the target once and is registered
# with CTest, so the corpus runs under the sanitizers of the test build. With
# TAB_FUZZ and clang, <name> is also built as a libFuzzer program.
function(tab_fuzz_target name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_replay ${A_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/fuzzreplay.cpp)
  target_link_libraries(${name}_replay PRIVATE tab_options ${A_LIBS})
  if(TAB_BUILD_TESTS)
    add_test(NAME ${name}_corpus COMMAND ${name}_replay ${A_CORPUS})
    set_tests_properties(${name}_corpus PROPERTIES LABELS "fuzz" TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(TAB_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${name} ${A_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE tab_options ${A_LIBS})
  endif()
endfunction()
