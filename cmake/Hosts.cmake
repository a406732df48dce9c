# Build-time defaults of the platform's six host kinds. Each can be overridden
# at run time by the environment variable of the same name. The defaults point
# at the demo platform so that a fresh checkout runs end to end.
set(KESTRANE_DEMO_PLATFORM "http://127.0.0.1:18790" CACHE STRING "Demo platform address")
set(KESTRANE_HOST_MAIN_WEB        "${KESTRANE_DEMO_PLATFORM}" CACHE STRING "Platform main web host")
set(KESTRANE_HOST_ACCOUNT         "${KESTRANE_DEMO_PLATFORM}" CACHE STRING "Platform account and payment host")
set(KESTRANE_HOST_STATISTICS      "${KESTRANE_DEMO_PLATFORM}" CACHE STRING "Platform statistics host")
set(KESTRANE_HOST_INTERFACE       "${KESTRANE_DEMO_PLATFORM}" CACHE STRING "Platform interface service host")
set(KESTRANE_HOST_CLIENT_CONTENT  "${KESTRANE_DEMO_PLATFORM}" CACHE STRING "Platform client-content host")
set(KESTRANE_HOST_GAME_WEB        "${KESTRANE_DEMO_PLATFORM}" CACHE STRING "The game's own web host")
# Ed25519 public key (hex) that update downloads must be signed with.
# The default is the demo platform's TEST key (demo-platform/test-keys/).
file(READ "${CMAKE_SOURCE_DIR}/demo-platform/test-keys/update-test.pub.hex" _kestrane_test_pub)
string(STRIP "${_kestrane_test_pub}" _kestrane_test_pub)
set(KESTRANE_UPDATE_PUBLIC_KEY "${_kestrane_test_pub}" CACHE STRING "Ed25519 public key (hex) of update signatures")

option(KESTRANE_ALLOW_TEST_UPDATE_KEY
       "Let a build for a platform other than the loopback demo one trust the test update key" OFF)
include(${CMAKE_CURRENT_LIST_DIR}/UpdateKeyCheck.cmake)
kestrane_update_key_problem("${_kestrane_test_pub}" _kestrane_key_problem)
if(_kestrane_key_problem)
  message(FATAL_ERROR "${_kestrane_key_problem}")
endif()
