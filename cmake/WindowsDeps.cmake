# The Windows build's dependencies, built once by scripts/build-windows.sh into
# a cache: static ICU, Boost's headers and GoogleTest for MinGW.
#
# Static ICU needs U_STATIC_IMPLEMENTATION in every user (else the headers
# declare dllimport symbols) and its data library last on the link line; the
# imported targets below carry both, so the rest of the project links ICU::uc,
# ICU::i18n and ICU::data as on Linux.
set(DZ_WIN_ICU_ROOT "" CACHE PATH "Static ICU for MinGW")
set(DZ_WIN_BOOST_ROOT "" CACHE PATH "Boost headers (1.81 or later: Boost.Regex header-only)")
set(DZ_WIN_GTEST_ROOT "" CACHE PATH "GoogleTest for MinGW")

function(dz_icu_static name file)
  add_library(ICU::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(ICU::${name} PROPERTIES
    IMPORTED_LOCATION "${DZ_WIN_ICU_ROOT}/lib/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${DZ_WIN_ICU_ROOT}/include"
    # The parts left out of the library (scripts/build-windows.sh) are left
    # out of its headers too.
    INTERFACE_COMPILE_DEFINITIONS
      "U_STATIC_IMPLEMENTATION;UCONFIG_NO_FORMATTING=1;UCONFIG_NO_TRANSLITERATION=1;UCONFIG_NO_REGULAR_EXPRESSIONS=1")
endfunction()
foreach(lib libsicudt-lean.a libsicuuc.a libsicuin.a)
  if(NOT EXISTS "${DZ_WIN_ICU_ROOT}/lib/${lib}")
    message(FATAL_ERROR "${DZ_WIN_ICU_ROOT}/lib/${lib} is missing: run scripts/build-windows.sh")
  endif()
endforeach()
# The data cut to what the programs use (scripts/build-windows.sh).
dz_icu_static(data libsicudt-lean.a)
dz_icu_static(uc libsicuuc.a)
dz_icu_static(i18n libsicuin.a)
set_property(TARGET ICU::uc PROPERTY INTERFACE_LINK_LIBRARIES ICU::data)
set_property(TARGET ICU::i18n PROPERTY INTERFACE_LINK_LIBRARIES ICU::uc)

# Boost.Regex is header-only from 1.81 on: the Windows build links no Boost
# library at all, only the headers.
if(NOT EXISTS "${DZ_WIN_BOOST_ROOT}/include/boost/regex/icu.hpp")
  message(FATAL_ERROR "no Boost headers in ${DZ_WIN_BOOST_ROOT}: run scripts/build-windows.sh")
endif()
add_library(Boost::regex INTERFACE IMPORTED GLOBAL)
set_target_properties(Boost::regex PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${DZ_WIN_BOOST_ROOT}/include")

# An explicit config folder, because the toolchain confines package searches
# to the MinGW root.
set(GTest_DIR "${DZ_WIN_GTEST_ROOT}/lib/cmake/GTest" CACHE PATH "" FORCE)
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)  # the tests run under Wine, not at build time

# The window: a static Qt built by scripts/build-windows.sh --with-window, with
# Debian's own Qt of the same version running moc, rcc and uic. The toolchain
# confines package searches to the MinGW root, so the Qt folder becomes a root
# too.
set(DZ_WIN_QT_ROOT "" CACHE PATH "Static Qt for MinGW (the window)")
if(DADEZURA_BUILD_GUI)
  if(NOT EXISTS "${DZ_WIN_QT_ROOT}/lib/cmake/Qt6/Qt6Config.cmake")
    message(FATAL_ERROR "no static Qt in '${DZ_WIN_QT_ROOT}': run scripts/build-windows.sh --with-window")
  endif()
  list(PREPEND CMAKE_FIND_ROOT_PATH "${DZ_WIN_QT_ROOT}")
  list(PREPEND CMAKE_PREFIX_PATH "${DZ_WIN_QT_ROOT}")
  # QT_HOST_PATH and QT_HOST_PATH_CMAKE_DIR come from the script: the host
  # Qt and its CMake files.
  if(NOT QT_HOST_PATH OR NOT QT_HOST_PATH_CMAKE_DIR)
    message(FATAL_ERROR "QT_HOST_PATH and QT_HOST_PATH_CMAKE_DIR must name the host Qt")
  endif()
endif()
