# Warnings on for our own targets; third-party headers come in as SYSTEM. They are fatal
# in the project's own presets and CI (FPS_WARNINGS_AS_ERRORS=ON there), not in a plain
# build a user or packager makes with another compiler or optimisation level.
option(FPS_WARNINGS_AS_ERRORS "Treat compiler warnings of the project's targets as errors" OFF)

function(fps_target_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wimplicit-fallthrough)
  if(FPS_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A static library of the project: warnings, C++20, include root at the repository top.
function(fps_library target)
  add_library(${target} STATIC ${ARGN})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  fps_target_warnings(${target})
endfunction()

# A GoogleTest binary registered with CTest.
function(fps_test target)
  add_executable(${target} ${ARGN})
  fps_target_warnings(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "FPS_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content;FPS_FIXTURES_DIR=${CMAKE_SOURCE_DIR}/tests/fixtures")
endfunction()

# A library that fpsgame links (modules and game subsystems call this for themselves).
function(fps_app_library target)
  set_property(GLOBAL APPEND PROPERTY FPS_APP_LIBRARIES ${target})
endfunction()
