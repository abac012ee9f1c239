# The browser build (Emscripten): the libraries come from scripts/web-deps.sh's prefix
# (GECKO_WEB_PREFIX) and Debian's header-only packages; each is given the target name that
# find_package gives on the desktop, so the rest of the build does not care which it is.
if(NOT GECKO_WEB_PREFIX)
  message(FATAL_ERROR "The browser build needs -DGECKO_WEB_PREFIX=<prefix of scripts/web-deps.sh>")
endif()
set(GECKO_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(GECKO_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(GECKO_BUILD_SERVER OFF CACHE BOOL "" FORCE)

# Debian's header-only libraries, without the rest of /usr/include (which is not for wasm).
set(_hdr "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${_hdr}")
foreach(dir nlohmann spdlog fmt CLI)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: scripts/setup.sh installs it")
  endif()
  if(NOT EXISTS "${_hdr}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${_hdr}/${dir}" SYMBOLIC)
  endif()
endforeach()

function(gecko_web_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE "${_hdr}")
  target_compile_definitions(${name} INTERFACE ${ARGN})
endfunction()
gecko_web_interface(nlohmann_json::nlohmann_json)
gecko_web_interface(fmt::fmt FMT_HEADER_ONLY)
gecko_web_interface(spdlog::spdlog SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
gecko_web_interface(CLI11::CLI11)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

function(gecko_web_library name file)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${GECKO_WEB_PREFIX}/lib/${file}")
  target_include_directories(${name} SYSTEM INTERFACE "${GECKO_WEB_PREFIX}/include"
    "${GECKO_WEB_PREFIX}/include/SDL2")
  if(ARGN)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()
gecko_web_library(SQLite::SQLite3 libsqlite3.a)
gecko_web_library(SDL2::SDL2 libSDL2.a)
gecko_web_library(gecko_web_freetype libfreetype.a)
gecko_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
gecko_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 gecko_web_freetype)
gecko_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)

# The game catches a few exceptions (command line, JSON records, callbacks).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Content is read from the packaged folder, not the source tree.
set(GECKO_WEB_DATA_DIR "/data")
# What this Emscripten's libc++ lacks of C++20, named as the game names it (cmake/web-compat).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)
