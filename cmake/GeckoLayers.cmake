# The game's subsystems form one stack: each may include and link only the ones
# below it. gecko_add_subsystem() builds a subsystem's library on top of the one
# below and refuses, at configure time, a source that includes a higher or
# unknown-to-it subsystem, so a new cycle never reaches the compiler.

# Lowest first. Keep docs/ARCHITECTURE.md in step with this list.
set(GECKO_SUBSYSTEMS foundation world hazards story endless progression services engagement screens editor)

# Top-level folders under src/ that are not subsystems but may not be included either.
# The game server sits on top of its own; the game may use only its board library
# (src/server/board/), which itself includes nothing of the game.
set(GECKO_ABOVE_SUBSYSTEMS app server)

function(gecko_check_layer name)
  list(FIND GECKO_SUBSYSTEMS ${name} level)
  if(level LESS 0)
    message(FATAL_ERROR "gecko_check_layer: '${name}' is not in GECKO_SUBSYSTEMS")
  endif()
  set(allowed platform ${name})
  if(level GREATER 0)
    math(EXPR last "${level} - 1")
    foreach(i RANGE 0 ${last})
      list(GET GECKO_SUBSYSTEMS ${i} below)
      list(APPEND allowed ${below})
    endforeach()
  endif()
  set(forbidden ${GECKO_SUBSYSTEMS} ${GECKO_ABOVE_SUBSYSTEMS})
  list(REMOVE_ITEM forbidden ${allowed})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/src/${name}/*.h" "${CMAKE_SOURCE_DIR}/src/${name}/*.cpp")
  foreach(f IN LISTS files)
    file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z_]+/")
    foreach(line IN LISTS includes)
      if(line MATCHES "\"server/board/")
        continue()
      endif()
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z_]+)/.*$" "\\1" top "${line}")
      if(top IN_LIST forbidden)
        file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${f}")
        string(STRIP "${line}" line)
        string(REPLACE ";" ", " allowedText "${allowed}")
        message(FATAL_ERROR "${rel}: ${line}\n  '${name}' may include only: ${allowedText}. "
          "Reach a higher subsystem through a channel or a registered link (docs/ARCHITECTURE.md).")
      endif()
    endforeach()
    # Editing a file re-runs this check.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${f}")
  endforeach()
endfunction()

# gecko_add_subsystem(<name> <sources>...): the library gecko_<name>, linked on
# the subsystem just below it (and so on every lower one).
function(gecko_add_subsystem name)
  gecko_check_layer(${name})
  add_library(gecko_${name} STATIC ${ARGN})
  list(FIND GECKO_SUBSYSTEMS ${name} level)
  if(level EQUAL 0)
    target_link_libraries(gecko_${name} PUBLIC gecko_platform)
  else()
    math(EXPR belowLevel "${level} - 1")
    list(GET GECKO_SUBSYSTEMS ${belowLevel} below)
    target_link_libraries(gecko_${name} PUBLIC gecko_${below})
  endif()
endfunction()

# The board library stays free of the game, so both the server and the game can link it.
function(gecko_check_board_library)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/src/server/board/*.h" "${CMAKE_SOURCE_DIR}/src/server/board/*.cpp")
  foreach(f IN LISTS files)
    file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z_]+/")
    foreach(line IN LISTS includes)
      if(NOT line MATCHES "\"server/board/")
        file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${f}")
        string(STRIP "${line}" line)
        message(FATAL_ERROR "${rel}: ${line}\n  the board library may include only server/board/.")
      endif()
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${f}")
  endforeach()
endfunction()
