# What makes the test build (the ci preset: every file under AddressSanitizer
# and UndefinedBehaviorSanitizer) fit a 2-core machine: a faster linker, and,
# with KORVA_PRECOMPILE, precompiled headers and unity builds.
#
# KORVA_PRECOMPILE is on in the ci preset only. A precompiled header or a
# unity file can hide an include a file forgot; the clang and fuzz presets
# still compile every file on its own, with warnings as errors, and catch it.

option(KORVA_PRECOMPILE "Precompiled headers and unity builds (for the test build)" OFF)
option(KORVA_LLD "Link with lld when the compiler accepts it" ON)

if(KORVA_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" KORVA_HAVE_LLD)
  if(KORVA_HAVE_LLD)
    # The sanitized test binaries carry their debug information; GNU ld
    # spends most of a link copying it, lld a fraction of that.
    add_link_options(-fuse-ld=lld)
  endif()
endif()

if(KORVA_PRECOMPILE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # A header that cannot be used is parsed again in silence; say so instead.
  add_compile_options(-Winvalid-pch)
endif()

# The headers each kind of target shares. Each kind's header is compiled
# once, in a small target of its own that uses no more than the kind says
# (Qt modules, GoogleTest); the targets of that kind reuse it (REUSE_FROM).
# The compiler takes a precompiled header only where every macro defined for
# it is defined alike: a user may add macros (QT_NETWORK_LIB, test paths)
# that the headers do not look at, but not lack one, hence the smallest
# target. Kinds: plain (standard library), qt_core, qt_widgets, and the test
# kinds test_plain, test_core and test_widgets, which add GoogleTest.
set(korva_pch_plain <algorithm> <cstdint> <functional> <map> <memory> <optional> <string>
  <string_view> <vector>)
set(korva_pch_qt_core ${korva_pch_plain} <QByteArray> <QCoreApplication> <QDir> <QFile>
  <QObject> <QString> <QStringList> <QTemporaryDir> <QTimer>)
set(korva_pch_qt_widgets ${korva_pch_qt_core} <QApplication> <QComboBox> <QDialog>
  <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QPushButton> <QTableWidget> <QVBoxLayout>
  <QWidget>)
set(korva_pch_test_plain ${korva_pch_plain} <filesystem> <fstream> <gtest/gtest.h>
  <gmock/gmock.h>)
set(korva_pch_test_core ${korva_pch_qt_core} <filesystem> <fstream> <gtest/gtest.h>
  <gmock/gmock.h>)
set(korva_pch_test_widgets ${korva_pch_qt_widgets} <filesystem> <fstream> <gtest/gtest.h>
  <gmock/gmock.h>)

set(korva_pch_libs_plain "")
set(korva_pch_libs_qt_core Qt6::Core)
set(korva_pch_libs_qt_widgets Qt6::Widgets)
set(korva_pch_libs_test_plain GTest::gtest GTest::gmock)
set(korva_pch_libs_test_core Qt6::Core GTest::gtest GTest::gmock)
set(korva_pch_libs_test_widgets Qt6::Widgets GTest::gtest GTest::gmock)

# korva_speed_up(TARGET KIND [ALONE FILE...]): precompiled headers of KIND
# and a unity build for TARGET, when KORVA_PRECOMPILE is on. The files named
# after ALONE are compiled on their own: their file-local names (in an
# unnamed namespace) are also used by another file of the target.
function(korva_speed_up target kind)
  if(NOT KORVA_PRECOMPILE)
    return()
  endif()
  if(NOT DEFINED korva_pch_${kind})
    message(FATAL_ERROR "korva_speed_up: no header kind ${kind}")
  endif()
  cmake_parse_arguments(S "" "" "ALONE" ${ARGN})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
  if(S_ALONE)
    set_source_files_properties(${S_ALONE} TARGET_DIRECTORY ${target} PROPERTIES
      SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  set(donor korva_pch_${kind})
  if(NOT TARGET ${donor})
    set(stub ${CMAKE_BINARY_DIR}/korva_pch_stub.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// Holds a precompiled header that other targets reuse.\n")
    endif()
    add_library(${donor} STATIC ${stub})
    target_link_libraries(${donor} PRIVATE ${korva_pch_libs_${kind}})
    target_precompile_headers(${donor} PRIVATE ${korva_pch_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()
