# The browser build, configured by scripts/web through emcmake: the engine core, the game and the web backends
# compiled to WebAssembly into one module, quobble.js + quobble.wasm, with the resources packed into quobble.data.
# SQLite comes as its amalgamation (QUOBBLE_SQLITE_DIR) and nlohmann/json from a folder that holds only its headers
# (QUOBBLE_JSON_INCLUDE), both prepared by scripts/web. The WAV files stay out of the packed resources: the page plays
# compressed copies of them, listed with their lengths in QUOBBLE_WEB_CLIPS (Audio/clips.json in the package).
enable_language(C)

foreach(var QUOBBLE_SQLITE_DIR QUOBBLE_JSON_INCLUDE QUOBBLE_WEB_CLIPS)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set; build the browser module with scripts/web")
  endif()
endforeach()

# Warnings are set by CMakeLists.txt before it comes here (emscripten's compiler is a clang). Its libc++ has only
# the experimental coroutine types (scene/Coroutine.h), which clang 14 calls deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# A scene or record that does not load is reported with the file and field, as on the desktop, so exceptions are
# caught (emscripten leaves them out by default).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
set(FORBIDDEN_BACKENDS "${CMAKE_SOURCE_DIR}/cmake/forbidden/backends")
set(FORBIDDEN_STORE "${CMAKE_SOURCE_DIR}/cmake/forbidden/store")

# SQLite for one thread, without extensions or the WAL (whose shared memory a browser does not have): the store then
# keeps a rollback journal, and each set is still its own commit.
add_library(qb_sqlite STATIC ${QUOBBLE_SQLITE_DIR}/sqlite3.c)
target_include_directories(qb_sqlite SYSTEM PUBLIC ${QUOBBLE_SQLITE_DIR})
target_compile_options(qb_sqlite PRIVATE -w)
target_compile_definitions(qb_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION SQLITE_OMIT_WAL
                                             SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_DQS=0)

add_library(qb_json INTERFACE)
target_include_directories(qb_json SYSTEM INTERFACE ${QUOBBLE_JSON_INCLUDE})

# The same layers and include roots as the desktop build; the web backends replace SDL and libcurl.
include(cmake/IncludeRoots.cmake)
file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
add_library(qb_engine OBJECT ${ENGINE_SOURCES})
target_include_directories(qb_engine BEFORE PRIVATE ${FORBIDDEN_BACKENDS})
target_include_directories(qb_engine PUBLIC src/platform)
target_link_libraries(qb_engine PUBLIC qb_json PRIVATE qb_sqlite)

foreach(backend headless local web)
  qb_backend(${backend})
  target_include_directories(qb_${backend} BEFORE PRIVATE ${FORBIDDEN_BACKENDS} ${FORBIDDEN_STORE})
endforeach()

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS src/core/*.cpp src/world/*.cpp src/economy/*.cpp src/ui/*.cpp
     src/services/*.cpp)
add_library(quobble_game OBJECT ${GAME_SOURCES})
target_include_directories(quobble_game BEFORE PRIVATE ${FORBIDDEN_BACKENDS} ${FORBIDDEN_STORE})
qb_include_root(quobble_game core world economy ui services)
target_link_libraries(quobble_game PUBLIC qb_engine)

file(GLOB WEB_APP_SOURCES CONFIGURE_DEPENDS src/app/web/*.cpp)
# The page side of the backends and of the entry point, one JavaScript library beside each class that calls it.
file(GLOB WEB_JS CONFIGURE_DEPENDS src/backends/web/*.js src/app/web/*.js)
list(REMOVE_ITEM WEB_JS ${CMAKE_SOURCE_DIR}/src/app/web/pre.js)
set(WEB_JS_LIBRARIES)
foreach(js ${WEB_JS})
  list(APPEND WEB_JS_LIBRARIES "SHELL:--js-library ${js}")
endforeach()
# The web entry point and host with the desktop app's runner, command line, script and configuration check.
add_executable(quobble ${WEB_APP_SOURCES} src/app/Runner.cpp src/app/FrameTimes.cpp src/app/LocalAds.cpp
                       src/app/CommandLine.cpp src/app/Script.cpp src/app/ScriptRunner.cpp src/app/GameConfig.cpp
                       src/app/StoreJournal.cpp src/app/DemoTrack.cpp src/app/RoadPilot.cpp src/app/BuildId.cpp
                       src/app/Replay.cpp src/cli/OptionReader.cpp)
target_include_directories(quobble BEFORE PRIVATE ${FORBIDDEN_BACKENDS} ${FORBIDDEN_STORE})
target_include_directories(quobble PRIVATE ${CMAKE_SOURCE_DIR}/src/cli)
qb_include_root(quobble app)
include(cmake/BuildId.cmake)
qb_build_id(quobble)
target_link_libraries(quobble PRIVATE quobble_game qb_engine qb_headless qb_local qb_web qb_sqlite)
target_link_options(
  quobble PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sFETCH=1
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,addRunDependency,removeRunDependency,UTF8ToString,stringToUTF8,ccall
  -sEXPORTED_FUNCTIONS=_main,_qb_web_resume,_qb_web_yield,_qb_web_state,_qb_web_box,_qb_web_advice
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/app/web/pre.js"
  ${WEB_JS_LIBRARIES}
  "--preload-file=${CMAKE_SOURCE_DIR}/resources@/resources"
  "--exclude-file=*.wav"
  "--preload-file=${QUOBBLE_WEB_CLIPS}@/resources/Audio/clips.json")
# The packed resources are made at the link: a changed scene or sprite links again.
file(GLOB_RECURSE WEB_RESOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
set_target_properties(
  quobble PROPERTIES SUFFIX ".js" LINK_DEPENDS
                                  "${CMAKE_SOURCE_DIR}/src/app/web/pre.js;${WEB_JS};${QUOBBLE_WEB_CLIPS};${WEB_RESOURCES}")

# The web backends' own checks in the browser (tests/web/WebBackendsTest.cpp), run by the browser test.
add_executable(web_backend_tests tests/web/WebBackendsTest.cpp)
target_include_directories(web_backend_tests BEFORE PRIVATE ${FORBIDDEN_BACKENDS} ${FORBIDDEN_STORE})
target_link_libraries(web_backend_tests PRIVATE qb_engine qb_web qb_sqlite)
target_link_options(web_backend_tests PRIVATE -sALLOW_MEMORY_GROWTH=1 -sFETCH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
                                              ${WEB_JS_LIBRARIES})
set_target_properties(web_backend_tests PROPERTIES SUFFIX ".js" LINK_DEPENDS "${WEB_JS}")
