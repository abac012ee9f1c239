# The include scan behind the layer rule, usable two ways:
#  - included, gecko_layer_scan() checks a folder at configure time;
#  - as a script, `cmake -DGECKO_SRC=<src> -DGECKO_LAYER_DIR=<dir> -DGECKO_LAYER_NAME=<name>
#    "-DGECKO_LAYER_ALLOWED=a;b" [-DGECKO_LAYER_STAMP=<file>] -P GeckoLayerCheck.cmake`
#    does the same from a build step, so editing a source re-checks it without re-running CMake.
#
# With GECKO_LAYER_TESTS set to the tests/ folder, the folder scanned is a test suite's: includes
# also resolve under tests/ (as its include path does), a helper there counts for the layer of its
# folder (tests/story/... for story, tests/support/... for the platform), and game/ folders, whose
# tests run on the whole game, count as the app and are not scanned themselves.
#
# Every include form counts: "top/x.h", <top/x.h> and paths climbing with "../". A path is
# resolved the way the compiler does (next to the including file for quoted forms, then under
# src/); its top folder under src/ must be one of the allowed ones. Headers found nowhere under
# src/ are outside the game (the standard library, SDL...) and are left alone, except that SDL
# headers belong to the SDL backends (platform/*/sdl/) only.

# gecko_layer_scan(<src root> <folder to scan> <layer name> <allowed top folders...>)
function(gecko_layer_scan src dir name)
  set(allowed ${ARGN})
  file(GLOB_RECURSE files "${dir}/*.h" "${dir}/*.hpp" "${dir}/*.cpp")
  set(tests "")
  if(DEFINED GECKO_LAYER_TESTS AND NOT GECKO_LAYER_TESTS STREQUAL "")
    get_filename_component(tests "${GECKO_LAYER_TESTS}" ABSOLUTE)
    set(kept "")
    foreach(f IN LISTS files)
      file(RELATIVE_PATH inDir "${dir}" "${f}")
      if(NOT inDir MATCHES "(^|/)game/")
        list(APPEND kept "${f}")
      endif()
    endforeach()
    set(files ${kept})
  endif()
  list(SORT files)
  set(problems "")
  foreach(f IN LISTS files)
    get_filename_component(fdir "${f}" DIRECTORY)
    file(RELATIVE_PATH rel "${src}/.." "${f}")
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(form "${CMAKE_MATCH_1}")
      set(path "${CMAKE_MATCH_2}")
      string(STRIP "${line}" shown)
      # The platform's tests try its SDL backends.
      if(path MATCHES "^SDL" AND NOT rel MATCHES "^src/platform/[A-Za-z_]+/sdl/"
         AND NOT name STREQUAL "tests_platform")
        string(APPEND problems "${rel}: ${shown}\n  SDL headers belong to the SDL backends (src/platform/<facility>/sdl/) only.\n")
        continue()
      endif()
      set(resolved "")
      set(top "")
      if(path MATCHES "^([A-Za-z_]+)/")
        set(top "${CMAKE_MATCH_1}")
      endif()
      if(form STREQUAL "\"" AND EXISTS "${fdir}/${path}")
        get_filename_component(resolved "${fdir}/${path}" ABSOLUTE)
      elseif(NOT tests STREQUAL "" AND EXISTS "${tests}/${path}")
        get_filename_component(resolved "${tests}/${path}" ABSOLUTE)
      elseif(EXISTS "${src}/${path}")
        get_filename_component(resolved "${src}/${path}" ABSOLUTE)
      elseif(NOT top STREQUAL "" AND IS_DIRECTORY "${src}/${top}")
        # A header of a game folder that does not exist (yet) still names its layer.
        set(resolved "${src}/${path}")
      endif()
      if(resolved STREQUAL "")
        continue()
      endif()
      file(RELATIVE_PATH under "${src}" "${resolved}")
      if(NOT tests STREQUAL "")
        file(RELATIVE_PATH helper "${tests}" "${resolved}")
        if(NOT helper MATCHES "^\\.\\./")
          # A test helper stands for the layer of its folder.
          if(helper MATCHES "(^|/)game/")
            set(under "app/${helper}")
          elseif(helper MATCHES "^support/")
            set(under "platform/${helper}")
          else()
            set(under "${helper}")
          endif()
        endif()
      endif()
      if(under MATCHES "^\\.\\./")
        string(APPEND problems "${rel}: ${shown}\n  includes a file outside src/.\n")
        continue()
      endif()
      set(ok FALSE)
      foreach(a IN LISTS allowed)
        if(under MATCHES "^${a}/")
          set(ok TRUE)
          break()
        endif()
      endforeach()
      if(NOT ok)
        string(REPLACE ";" ", " allowedText "${allowed}")
        string(APPEND problems "${rel}: ${shown}\n  '${name}' may include only: ${allowedText}. "
          "Reach a higher layer through a channel or a registered link (docs/ARCHITECTURE.md).\n")
      endif()
    endforeach()
  endforeach()
  if(NOT problems STREQUAL "")
    message(FATAL_ERROR "Layer rule broken:\n${problems}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  foreach(v GECKO_SRC GECKO_LAYER_DIR GECKO_LAYER_NAME GECKO_LAYER_ALLOWED)
    if(NOT DEFINED ${v})
      message(FATAL_ERROR "GeckoLayerCheck.cmake: -D${v}=... is missing")
    endif()
  endforeach()
  gecko_layer_scan("${GECKO_SRC}" "${GECKO_LAYER_DIR}" "${GECKO_LAYER_NAME}" ${GECKO_LAYER_ALLOWED})
  if(DEFINED GECKO_LAYER_STAMP)
    file(TOUCH "${GECKO_LAYER_STAMP}")
  endif()
endif()
