# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads,
# which std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DZ_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DZ_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DZ_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${DZ_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DZ_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No DLL of the compiler's runtime beside the programs (nor beside the
# library that holds both of them, winbundle/).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests run under Wine on this machine.
find_program(DZ_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(DZ_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DZ_WINE})
endif()

# -O2 as the Linux build has it (set as the cache entry itself: CMake would
# append its own -O3 to an _INIT value, and the last -O wins). MinGW's GCC 12
# reports a false overlap in every inlined `"literal" + std::basic_string&&`
# (GCC bug 105329); the flood would hide real warnings, and -Werror would
# stop the build.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of the Release build")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG -Wno-restrict" CACHE STRING "Flags of the Release build")
