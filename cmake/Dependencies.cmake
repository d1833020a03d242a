# Every dependency is a Debian 12 package (scripts/packages.txt); nothing is downloaded.
# An Android build finds them in FPS_ANDROID_DEPS/<abi> instead: the same libraries built
# with the NDK (see docs/ANDROID.md).
if(ANDROID)
  set(FPS_ANDROID_DEPS "" CACHE PATH "Native dependencies built for Android: DIR/<abi>/{include,lib}")
  if(NOT IS_DIRECTORY "${FPS_ANDROID_DEPS}/${ANDROID_ABI}")
    message(FATAL_ERROR "FPS_ANDROID_DEPS/${ANDROID_ABI} is not a folder: '${FPS_ANDROID_DEPS}'")
  endif()
  list(APPEND CMAKE_FIND_ROOT_PATH "${FPS_ANDROID_DEPS}/${ANDROID_ABI}")
  set(ENV{PKG_CONFIG_LIBDIR} "${FPS_ANDROID_DEPS}/${ANDROID_ABI}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
# A cross build's sysroot headers are searched by the compiler itself and must never come
# back as -isystem flags (those go before the C++ library's own headers and break its
# #include_next). CMake learns them from the compiler, but a compiler cache with a base
# folder (CCACHE_BASEDIR) rewrites the sysroot to a relative path, so they are named here.
if(CMAKE_SYSROOT)
  foreach(lang C CXX)
    foreach(dir ${FPS_SYSROOT_INCLUDE_DIRS})
      list(APPEND CMAKE_${lang}_IMPLICIT_INCLUDE_DIRECTORIES "${dir}")
    endforeach()
  endforeach()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
if(NOT ANDROID)
  find_package(GTest REQUIRED)  # the tests only
endif()
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(benchmark QUIET)

# glm's config target differs between versions; provide one name.
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
  target_include_directories(glm::glm SYSTEM INTERFACE /usr/include)
endif()

# Single-precision Bullet only: the double-precision variant is ABI-incompatible.
pkg_check_modules(BULLET QUIET IMPORTED_TARGET bullet)
pkg_check_modules(SDL2 QUIET IMPORTED_TARGET sdl2)
pkg_check_modules(OPENAL QUIET IMPORTED_TARGET openal)
pkg_check_modules(FREETYPE QUIET IMPORTED_TARGET freetype2)

# Debian's Recast/Detour 1.5.1 ships no pkg-config file; headers live in recastnavigation/.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation)
find_library(RECAST_LIBRARY Recast)
find_library(DETOUR_LIBRARY Detour)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd)
if(RECAST_INCLUDE_DIR AND RECAST_LIBRARY AND DETOUR_LIBRARY AND DETOUR_CROWD_LIBRARY)
  add_library(recast::recast INTERFACE IMPORTED)
  target_include_directories(recast::recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
  target_link_libraries(recast::recast INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})
endif()
