# Run with cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<scratch folder> -P this file.
# Configures the real tree for a remote platform with the default key and
# expects the configuration to stop, naming the option that fixes it; then
# checks the decision itself for a table of configurations.
cmake_minimum_required(VERSION 3.25)

set(_failures "")
macro(fail what)
  list(APPEND _failures "${what}")
endmacro()

# 1. The real configuration stops before anything is built.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G Ninja
          -DKESTRANE_HOST_INTERFACE=https://interface.example.com
  RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
string(REPLACE "\n" " " _err "${_err}")
if(_result EQUAL 0)
  fail("a remote host with the test key configured")
endif()
string(FIND "${_err}" "-DKESTRANE_UPDATE_PUBLIC_KEY" _at)
if(_at EQUAL -1)
  fail("the message names -DKESTRANE_UPDATE_PUBLIC_KEY: ${_err}")
endif()
string(FIND "${_err}" "KESTRANE_HOST_INTERFACE=https://interface.example.com" _at)
if(_at EQUAL -1)
  fail("the message names the host: ${_err}")
endif()
if(EXISTS "${WORK_DIR}/build.ninja")
  fail("build files were written")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")

# 2. The decision, case by case: hosts, key, opt-out -> whether it refuses.
include("${SOURCE_DIR}/cmake/UpdateKeyCheck.cmake")
set(_test_key "AABBccdd")
set(_demo "http://127.0.0.1:18790")
#            host of every kind                   key       opt-out  refused
set(_cases
  "${_demo}|aabbccdd|OFF|NO"
  "http://localhost:8080|aabbccdd|OFF|NO"
  "http://[::1]:18790|aabbccdd|OFF|NO"
  "http://127.0.0.2|aabbccdd|OFF|NO"
  "https://kt.example.com|aabbccdd|OFF|YES"
  "http://127.0.0.1.example.com|aabbccdd|OFF|YES"
  "http://localhost.example.com|aabbccdd|OFF|YES"
  "https://kt.example.com|AABBCCDD|OFF|YES"
  "https://kt.example.com|0011223344|OFF|NO"
  "https://kt.example.com|aabbccdd|ON|NO")
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _fields "${_case}")
  list(GET _fields 0 _host)
  list(GET _fields 1 KESTRANE_UPDATE_PUBLIC_KEY)
  list(GET _fields 2 KESTRANE_ALLOW_TEST_UPDATE_KEY)
  list(GET _fields 3 _refused)
  foreach(_kind MAIN_WEB ACCOUNT STATISTICS INTERFACE CLIENT_CONTENT GAME_WEB)
    set(KESTRANE_HOST_${_kind} "${_demo}")
  endforeach()
  set(KESTRANE_HOST_GAME_WEB "${_host}")
  kestrane_update_key_problem("${_test_key}" _problem)
  if(_refused AND _problem STREQUAL "")
    fail("not refused: ${_case}")
  elseif(NOT _refused AND NOT _problem STREQUAL "")
    fail("refused: ${_case}")
  endif()
endforeach()

if(_failures)
  list(JOIN _failures "\n  " _text)
  message(FATAL_ERROR "update key check:\n  ${_text}")
endif()
message(STATUS "update key check: all cases hold")
