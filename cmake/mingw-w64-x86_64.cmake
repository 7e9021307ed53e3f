# Cross-builds the Windows program tav.exe on Debian with g++-mingw-w64-x86-64
# (the preset `windows`).  The -posix compilers: only they have std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(tav_mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${tav_mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${tav_mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${tav_mingw_triplet}-windres)

# Libraries and headers come from the mingw-w64 tree only; programs run at
# build time come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${tav_mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static: tav.exe runs alone, without the compiler's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Stripped: the static runtime brings its debug sections along.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -s")

# Release at -O2, as the Linux build: GCC 12 at -O3 warns falsely
# (-Wrestrict) about a string concatenation.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of the Release build")
