# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (POSIX threads).
# ARMSCORE_WINDOWS_PREFIX (or the environment's) is where scripts/build-windows
# installed the Qt modules and the C libraries built for Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ARMSCORE_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ARMSCORE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ARMSCORE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ARMSCORE_MINGW}-windres)
set(CMAKE_AR ${ARMSCORE_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ARMSCORE_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT ARMSCORE_WINDOWS_PREFIX AND DEFINED ENV{ARMSCORE_WINDOWS_PREFIX})
  set(ARMSCORE_WINDOWS_PREFIX "$ENV{ARMSCORE_WINDOWS_PREFIX}")
endif()
# try_compile projects get the prefix too
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARMSCORE_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${ARMSCORE_MINGW} ${ARMSCORE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config looks only at the libraries built for Windows
set(ENV{PKG_CONFIG_LIBDIR} "${ARMSCORE_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_EXECUTABLE /usr/bin/pkg-config CACHE FILEPATH "")

# The Qt host tools (moc, rcc, uic) are Debian's own Qt 6.4.2.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
