# Cross build for 64-bit ARM Linux (the phone's processor) with Debian 12's cross compilers
# against the sysroot that scripts/make-arm64-sysroot lays out. Tests run under qemu-aarch64
# (user-mode emulation) through CMAKE_CROSSCOMPILING_EMULATOR; docs/ANDROID.md tells why.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(DEFINED ENV{FPS_ARM64_SYSROOT})
  set(FPS_ARM64_SYSROOT "$ENV{FPS_ARM64_SYSROOT}")
else()
  get_filename_component(FPS_ARM64_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build/arm64-sysroot" ABSOLUTE)
endif()
if(NOT EXISTS "${FPS_ARM64_SYSROOT}/.fpsgame-sysroot")
  message(FATAL_ERROR "No arm64 sysroot in ${FPS_ARM64_SYSROOT}: run scripts/install-deps --arm64")
endif()
set(CMAKE_SYSROOT "${FPS_ARM64_SYSROOT}")
set(FPS_SYSROOT_INCLUDE_DIRS "${FPS_ARM64_SYSROOT}/usr/include/aarch64-linux-gnu" "${FPS_ARM64_SYSROOT}/usr/include")

# Libraries, headers and package configurations come from the sysroot only; programs that
# run during the build (javac, python3, pkg-config) are this machine's.
set(CMAKE_FIND_ROOT_PATH "${FPS_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR}
    "${FPS_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${FPS_ARM64_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${FPS_ARM64_SYSROOT}")
set(ENV{PKG_CONFIG_PATH} "")

# Every test program (and gtest's discovery at build time) runs under emulation, its
# dynamic loader and libraries taken from the sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${FPS_ARM64_SYSROOT}")

# The arm64 JDK of the sysroot for jni.h. libjvm is opened at run time by its path on the
# target system, which qemu-aarch64 (-L) finds in the sysroot.
set(FPS_ARM64_JDK "/usr/lib/jvm/java-17-openjdk-arm64")
set(JAVA_INCLUDE_PATH "${FPS_ARM64_SYSROOT}${FPS_ARM64_JDK}/include" CACHE PATH "jni.h of the arm64 JDK")
set(JAVA_INCLUDE_PATH2 "${FPS_ARM64_SYSROOT}${FPS_ARM64_JDK}/include/linux" CACHE PATH "jni_md.h of the arm64 JDK")
set(JAVA_JVM_LIBRARY "${FPS_ARM64_JDK}/lib/server/libjvm.so" CACHE FILEPATH "libjvm of the arm64 JDK, on the target")
