# Every dependency is a Debian 12 package (scripts/packages.txt); nothing is downloaded.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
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
