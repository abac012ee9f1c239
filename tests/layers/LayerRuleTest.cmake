# cmake -DGECKO_ROOT=<repository> -DWORK=<scratch folder> -P LayerRuleTest.cmake
#
# Configures a small tree (sources and test suites) that uses the real layer rule, once clean and
# once per bad include, and expects each bad one refused with its file and line; then shows that
# an edit after configuring is refused by the build step without CMake running again.
foreach(v GECKO_ROOT WORK)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "-D${v}=... is missing")
  endif()
endforeach()

set(failures 0)

# A tree with one header per layer and a clean source in each.
function(make_tree dir)
  file(REMOVE_RECURSE "${dir}")
  file(WRITE "${dir}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.20)
project(layer_rule_tree NONE)
include(\"${GECKO_ROOT}/cmake/GeckoLayers.cmake\")
gecko_check_platform_library()
gecko_check_board_library()
gecko_check_server_library()
foreach(s IN LISTS GECKO_SUBSYSTEMS)
  gecko_check_layer(\${s})
endforeach()
foreach(s platform \${GECKO_SUBSYSTEMS})
  gecko_check_test_layer(\${CMAKE_CURRENT_SOURCE_DIR}/tests \${s})
endforeach()
gecko_check_test_support(\${CMAKE_CURRENT_SOURCE_DIR}/tests)
")
  file(WRITE "${dir}/src/platform/core/Engine.h" "#pragma once\n#include <vector>\n")
  file(WRITE "${dir}/src/platform/core/Engine.cpp" "#include \"platform/core/Engine.h\"\n#include \"Engine.h\"\n")
  file(WRITE "${dir}/src/platform/render/sdl/SdlRenderDevice.cpp" "#include <SDL.h>\n#include <SDL_image.h>\n")
  file(WRITE "${dir}/src/platform/leaderboard/Embedded.cpp" "#include \"board/BoardStore.h\"\n")
  file(WRITE "${dir}/src/board/BoardStore.h" "#pragma once\n#include <string>\n#include \"board/BoardTypes.h\"\n")
  file(WRITE "${dir}/src/board/BoardTypes.h" "#pragma once\n")
  file(WRITE "${dir}/src/server/GameServer.cpp" "#include \"server/GameServer.h\"\n#include \"board/BoardStore.h\"\n#include <httplib.h>\n")
  file(WRITE "${dir}/src/server/GameServer.h" "#pragma once\n")
  file(WRITE "${dir}/src/foundation/GameEvents.h" "#pragma once\n#include \"platform/core/Engine.h\"\n")
  file(WRITE "${dir}/src/story/NodeController.cpp"
    "#include \"foundation/GameEvents.h\"\n#include <foundation/GameEvents.h>\n#include \"../foundation/GameEvents.h\"\n#include <nlohmann/json.hpp>\n")
  file(WRITE "${dir}/src/screens/UIController.h" "#pragma once\n#include \"story/NodeController.h\"\n")
  file(WRITE "${dir}/src/story/NodeController.h" "#pragma once\n")
  file(WRITE "${dir}/src/app/GameApp.h" "#pragma once\n")
  # Test suites: a layer's own tests, helpers of its suite and of the suites below, the shared
  # support, and a game/ folder that runs on the whole game.
  file(WRITE "${dir}/tests/support/TestEnv.h" "#pragma once\n#include <filesystem>\n")
  file(WRITE "${dir}/tests/support/game/GameTestEnv.h" "#pragma once\n#include \"app/GameApp.h\"\n")
  file(WRITE "${dir}/tests/world/WorldHelper.h" "#pragma once\n")
  file(WRITE "${dir}/tests/story/StoryHelper.h" "#pragma once\n#include \"world/WorldHelper.h\"\n")
  file(WRITE "${dir}/tests/story/game/RunHelper.h" "#pragma once\n#include \"support/game/GameTestEnv.h\"\n")
  file(WRITE "${dir}/tests/screens/ScreensHelper.h" "#pragma once\n")
  file(WRITE "${dir}/tests/story/LevelTest.cpp"
    "#include \"support/TestEnv.h\"\n#include \"story/StoryHelper.h\"\n#include \"StoryHelper.h\"\n#include \"story/NodeController.h\"\n#include <gtest/gtest.h>\n")
  file(WRITE "${dir}/tests/story/game/RunTest.cpp"
    "#include \"story/game/RunHelper.h\"\n#include \"screens/UIController.h\"\n#include \"screens/ScreensHelper.h\"\n")
  file(WRITE "${dir}/tests/platform/render/SdlTest.cpp" "#include <SDL.h>\n#include \"support/TestEnv.h\"\n")
endfunction()

function(expect_configure dir want line)
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${dir}" -B "${dir}/build"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(all "${out}${err}")
  if(want STREQUAL "pass")
    if(NOT rc EQUAL 0)
      message(SEND_ERROR "clean tree refused:\n${all}")
      math(EXPR n "${failures} + 1")
      set(failures ${n} PARENT_SCOPE)
    endif()
    return()
  endif()
  string(FIND "${all}" "${want}: ${line}" at)
  if(rc EQUAL 0 OR at LESS 0)
    message(SEND_ERROR "'${line}' in ${want} was not refused by name (exit ${rc}):\n${all}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  endif()
endfunction()

# Under a folder named game/, which only a game/ folder inside tests/ may stand for.
set(tree "${WORK}/game/tree")
make_tree("${tree}")
expect_configure("${tree}" pass "")

# file in the tree | the bad line
set(cases
  "src/story/NodeController.cpp|#include \"screens/UIController.h\""
  "src/story/NodeController.cpp|#include <screens/UIController.h>"
  "src/story/NodeController.cpp|#include \"../screens/UIController.h\""
  "src/story/NodeController.cpp|#include \"app/GameApp.h\""
  "src/story/NodeController.cpp|#include <SDL.h>"
  "src/foundation/GameEvents.h|#include \"story/NodeController.h\""
  "src/platform/core/Engine.cpp|#include \"screens/UIController.h\""
  "src/platform/core/Engine.cpp|#include \"../../story/NodeController.h\""
  "src/platform/core/Engine.cpp|#include <foundation/GameEvents.h>"
  "src/platform/core/Engine.cpp|#include \"server/GameServer.h\""
  "src/board/BoardStore.h|#include \"platform/core/Engine.h\""
  "src/board/BoardStore.h|#include \"../foundation/GameEvents.h\""
  "src/board/BoardStore.h|#include <server/GameServer.h>"
  "src/server/GameServer.cpp|#include \"platform/core/Engine.h\""
  "src/server/GameServer.cpp|#include \"../story/NodeController.h\""
  # A low suite's tests: a higher layer, the whole game's environment, a higher suite's helper,
  # its own game/ helpers, SDL outside the platform's tests; the shared support itself.
  "tests/story/LevelTest.cpp|#include \"screens/UIController.h\""
  "tests/story/LevelTest.cpp|#include <app/GameApp.h>"
  "tests/story/LevelTest.cpp|#include \"support/game/GameTestEnv.h\""
  "tests/story/LevelTest.cpp|#include \"screens/ScreensHelper.h\""
  "tests/story/LevelTest.cpp|#include \"game/RunHelper.h\""
  "tests/story/LevelTest.cpp|#include <SDL.h>"
  "tests/story/StoryHelper.h|#include \"../screens/ScreensHelper.h\""
  "tests/platform/render/SdlTest.cpp|#include \"foundation/GameEvents.h\""
  "tests/support/TestEnv.h|#include \"story/NodeController.h\"")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  make_tree("${tree}")
  file(APPEND "${tree}/${file}" "${line}\n")
  expect_configure("${tree}" "${file}" "${line}")
endforeach()

# An edit after configuring, to a source and to a low suite's test: the build refuses it, and
# CMake does not run again for it.
set(edits
  "src/story/NodeController.cpp|#include <screens/UIController.h>"
  "tests/story/LevelTest.cpp|#include \"support/game/GameTestEnv.h\"")
foreach(c IN LISTS edits)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  make_tree("${tree}")
  expect_configure("${tree}" pass "")
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${tree}/build" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  file(APPEND "${tree}/${file}" "${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${tree}/build"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(all "${out}${err}")
  string(FIND "${all}" "${file}: ${line}" at)
  string(FIND "${all}" "Re-running CMake" rerun)
  if(rc EQUAL 0 OR at LESS 0 OR rerun GREATER -1)
    message(SEND_ERROR "an edit of ${file} after configuring was not refused by the build step alone (exit ${rc}):\n${all}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

file(REMOVE_RECURSE "${tree}")
list(LENGTH cases n)
list(LENGTH edits e)
math(EXPR total "${n} + ${e} + 1")
if(failures GREATER 0)
  message(FATAL_ERROR "layer rule: ${failures} of ${total} cases wrong")
endif()
message(STATUS "layer rule: ${total} cases as expected")
