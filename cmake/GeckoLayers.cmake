# The game's subsystems form one stack: each may include and link only the ones
# below it. gecko_add_subsystem() builds a subsystem's library on top of the one
# below and refuses, at configure time and again as a build step, a source that
# includes a higher or unknown-to-it folder, so a new cycle never reaches the compiler.

# Lowest first. Keep docs/ARCHITECTURE.md in step with this list.
set(GECKO_SUBSYSTEMS foundation world hazards story endless progression services engagement screens editor)

# Everything else under src/ (app, server) is above the stack and may not be included by it.
# The board library (src/board/) is the lowest layer, below the platform: the platform's
# embedded leaderboard and gecko-server both link it, and it includes nothing but itself.

include(${CMAKE_CURRENT_LIST_DIR}/GeckoLayerCheck.cmake)
set(GECKO_LAYER_CHECK_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/GeckoLayerCheck.cmake")

# gecko_layer_rule(<name> <folder under src/> <allowed top folders...>): checks the folder now,
# and again as a build step whenever one of its files changes (the target
# gecko_layer_check_<name>), so an edit never needs CMake to run again.
function(gecko_layer_rule name folder)
  gecko_layer_rule_in("${CMAKE_SOURCE_DIR}/src/${folder}" "" ${name} ${ARGN})
endfunction()

# gecko_layer_rule_in(<folder> <tests root or ""> <name> <allowed...>): the same for any folder;
# with a tests root, the folder is a test suite's (see GeckoLayerCheck.cmake).
function(gecko_layer_rule_in dir testsRoot name)
  set(src "${CMAKE_SOURCE_DIR}/src")
  set(GECKO_LAYER_TESTS "${testsRoot}")
  gecko_layer_scan("${src}" "${dir}" "${name}" ${ARGN})
  # Re-globbed on every build, so a new file re-configures (and is checked) too.
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${dir}/*.h" "${dir}/*.hpp" "${dir}/*.cpp")
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/layer-checks")
  set(stamp "${CMAKE_BINARY_DIR}/layer-checks/${name}.stamp")
  file(RELATIVE_PATH shown "${CMAKE_SOURCE_DIR}" "${dir}")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} "-DGECKO_SRC=${src}" "-DGECKO_LAYER_DIR=${dir}"
      "-DGECKO_LAYER_NAME=${name}" "-DGECKO_LAYER_ALLOWED=${ARGN}" "-DGECKO_LAYER_STAMP=${stamp}"
      "-DGECKO_LAYER_TESTS=${testsRoot}"
      -P "${GECKO_LAYER_CHECK_SCRIPT}"
    DEPENDS ${files} "${GECKO_LAYER_CHECK_SCRIPT}"
    COMMENT "Checking the includes of ${shown}"
    VERBATIM)
  add_custom_target(gecko_layer_check_${name} ALL DEPENDS "${stamp}")
endfunction()

# What a layer may include: itself, the layers below it, the platform and its board library.
function(gecko_layer_allowed name out)
  if(name STREQUAL "platform")
    set(${out} platform board PARENT_SCOPE)
    return()
  endif()
  list(FIND GECKO_SUBSYSTEMS ${name} level)
  if(level LESS 0)
    message(FATAL_ERROR "gecko_layer_allowed: '${name}' is not in GECKO_SUBSYSTEMS")
  endif()
  set(allowed platform board ${name})
  if(level GREATER 0)
    math(EXPR last "${level} - 1")
    foreach(i RANGE 0 ${last})
      list(GET GECKO_SUBSYSTEMS ${i} below)
      list(APPEND allowed ${below})
    endforeach()
  endif()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

# What a subsystem may include: the platform, its board library, itself and the subsystems below.
function(gecko_check_layer name)
  gecko_layer_allowed(${name} allowed)
  gecko_layer_rule(${name} ${name} ${allowed})
endfunction()

# The tests of a layer (tests/<name>/, platform or a subsystem) include what the layer itself may,
# the shared tests/support/ and the helpers of the suites below; those under a game/ folder run on
# the whole game and are left out. The target is gecko_layer_check_tests_<name>.
function(gecko_check_test_layer testsRoot name)
  gecko_layer_allowed(${name} allowed)
  gecko_layer_rule_in("${testsRoot}/${name}" "${testsRoot}" tests_${name} ${allowed})
endfunction()

# gecko_add_subsystem(<name> <sources>...): the library gecko_<name>, linked on
# the subsystem just below it (and so on every lower one).
function(gecko_add_subsystem name)
  gecko_check_layer(${name})
  add_library(gecko_${name} STATIC ${ARGN})
  add_dependencies(gecko_${name} gecko_layer_check_${name})
  list(FIND GECKO_SUBSYSTEMS ${name} level)
  if(level EQUAL 0)
    target_link_libraries(gecko_${name} PUBLIC gecko_platform)
  else()
    math(EXPR belowLevel "${level} - 1")
    list(GET GECKO_SUBSYSTEMS ${belowLevel} below)
    target_link_libraries(gecko_${name} PUBLIC gecko_${below})
  endif()
endfunction()

# The board library stays free of the game and the platform, so both the server and the
# game can link it.
function(gecko_check_board_library)
  gecko_layer_rule(board board board)
endfunction()

# The engine layer includes nothing of the game (only the board library below it, which the
# embedded leaderboard links).
function(gecko_check_platform_library)
  gecko_layer_rule(platform platform platform board)
endfunction()

# gecko-server stands beside the game, not on it: itself and the board library only.
function(gecko_check_server_library)
  gecko_layer_rule(server server server board)
endfunction()

# The support every suite shares (tests/support/) is on the platform's level; its game/ part is
# not scanned. The target is gecko_layer_check_tests_support.
function(gecko_check_test_support testsRoot)
  gecko_layer_rule_in("${testsRoot}/support" "${testsRoot}" tests_support platform board)
endfunction()
