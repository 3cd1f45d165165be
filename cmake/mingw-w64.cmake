# Cross-building for 64-bit Windows with Debian's mingw-w64. The posix-thread
# compilers: the win32-thread ones have no std::mutex.
# The static libraries come from GOBBLE_WINDOWS_PREFIX (tools/windows/build_deps.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GOBBLE_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GOBBLE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GOBBLE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${GOBBLE_MINGW}-windres)

# try_compile projects re-read this file without the cache: pass the prefix on
# through the environment.
if(GOBBLE_WINDOWS_PREFIX)
  set(ENV{GOBBLE_WINDOWS_PREFIX} "${GOBBLE_WINDOWS_PREFIX}")
elseif(DEFINED ENV{GOBBLE_WINDOWS_PREFIX})
  set(GOBBLE_WINDOWS_PREFIX "$ENV{GOBBLE_WINDOWS_PREFIX}")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${GOBBLE_MINGW} ${GOBBLE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${GOBBLE_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Test discovery, the tests and try_run start the Windows programs under Wine,
# through a wrapper that retries only a start Wine itself dropped.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/windows/wine_run.sh)
