# Include roots that hold what a layer may use and nothing else, for CMakeLists.txt and cmake/Web.cmake alike.

# Makes a root of links to the named folders of src/ (the game's core ... services, the app's app) and puts it on the
# target's public include path: "core/Game.h" is found there, while src/app and src/backends, beside them in src/,
# are not, so a game file that includes "app/Backends.h" stops the build.
function(qb_include_root target)
  set(root "${CMAKE_BINARY_DIR}/include-roots/${target}")
  file(MAKE_DIRECTORY "${root}")
  foreach(folder ${ARGN})
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${folder}" "${root}/${folder}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# A backend: src/backends/NAME as a target of its own on the engine (and the libraries given), with that folder as its
# include root, so its headers are reached by their names ("SdlVideo.h") from what links it, the app, and from
# nowhere else.
function(qb_backend name)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/backends/${name}/*.cpp")
  add_library(qb_${name} OBJECT ${sources})
  target_include_directories(qb_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src/backends/${name}")
  target_link_libraries(qb_${name} PUBLIC qb_engine ${ARGN})
endfunction()
