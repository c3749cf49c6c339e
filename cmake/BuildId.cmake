# The build's identity: the SHA-256 of every file the game's logic and content come from (src/, resources/, and the
# build's own CMake files with their compiler settings), by path and contents, cut to 16 hex digits. One source
# tree gives the same identity to its g++, clang and browser builds; a run's record names it, and only a build of
# the same identity replays the record.
#
# Run as a script (cmake -DROOT=... -DOUT=... -P BuildId.cmake) it writes OUT, a header defining QUOBBLE_BUILD_ID,
# and touches OUT.stamp; OUT is rewritten only when the identity changes, so nothing is rebuilt for nothing.
if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/src/*" "${ROOT}/resources/*" "${ROOT}/cmake/*")
  list(APPEND files CMakeLists.txt)
  list(SORT files)
  set(all "")
  foreach(f IN LISTS files)
    file(SHA256 "${ROOT}/${f}" hash)
    string(APPEND all "${f} ${hash}\n")
  endforeach()
  string(SHA256 id "${all}")
  string(SUBSTRING "${id}" 0 16 id)
  set(text "#pragma once\n// Written by cmake/BuildId.cmake.\n#define QUOBBLE_BUILD_ID \"${id}\"\n")
  set(old "")
  if(EXISTS "${OUT}")
    file(READ "${OUT}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${OUT}" "${text}")
  endif()
  file(TOUCH "${OUT}.stamp")
  return()
endif()

# Gives `target` the generated header GeneratedBuildId.h on its include path, kept up to date with the files it hashes.
function(qb_build_id target)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*" "${CMAKE_SOURCE_DIR}/resources/*"
       "${CMAKE_SOURCE_DIR}/cmake/*")
  set(dir "${CMAKE_BINARY_DIR}/generated")
  set(out "${dir}/GeneratedBuildId.h")
  add_custom_command(
    OUTPUT "${out}.stamp"
    BYPRODUCTS "${out}"
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DOUT=${out} -P ${CMAKE_SOURCE_DIR}/cmake/BuildId.cmake
    DEPENDS ${inputs} "${CMAKE_SOURCE_DIR}/CMakeLists.txt"
    COMMENT "The build's identity"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}.stamp")
  target_include_directories(${target} PRIVATE "${dir}")
endfunction()
