# A launcher built for a real platform must not accept updates signed with the
# test key, whose secret half is in this repository. Builds for the loopback
# demo platform may; so may any build given -DKESTRANE_ALLOW_TEST_UPDATE_KEY=ON
# (local experiments only).

# Sets `out` to TRUE when `url` (scheme://host[:port][/...]) names this machine.
function(kestrane_is_loopback_url url out)
  set(_loopback FALSE)
  if(url MATCHES "^[A-Za-z][A-Za-z0-9+.-]*://(\\[[^]]*\\]|[^/:?#]*)")
    string(TOLOWER "${CMAKE_MATCH_1}" _host)
    if(_host STREQUAL "localhost" OR _host STREQUAL "[::1]"
       OR _host MATCHES "^127\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
      set(_loopback TRUE)
    endif()
  endif()
  set(${out} ${_loopback} PARENT_SCOPE)
endfunction()

# Sets `out` to the reason this configuration must fail, or to "" when it may
# go on. `test_key` is the test key's hex text; the rest is read from the
# KESTRANE_HOST_* variables, KESTRANE_UPDATE_PUBLIC_KEY and
# KESTRANE_ALLOW_TEST_UPDATE_KEY.
function(kestrane_update_key_problem test_key out)
  set(${out} "" PARENT_SCOPE)
  string(TOLOWER "${KESTRANE_UPDATE_PUBLIC_KEY}" _key)
  string(TOLOWER "${test_key}" _test)
  if(KESTRANE_ALLOW_TEST_UPDATE_KEY OR NOT _key STREQUAL _test)
    return()
  endif()
  set(_remote "")
  foreach(_kind MAIN_WEB ACCOUNT STATISTICS INTERFACE CLIENT_CONTENT GAME_WEB)
    kestrane_is_loopback_url("${KESTRANE_HOST_${_kind}}" _loopback)
    if(NOT _loopback)
      list(APPEND _remote "KESTRANE_HOST_${_kind}=${KESTRANE_HOST_${_kind}}")
    endif()
  endforeach()
  if(_remote)
    list(JOIN _remote ", " _remote)
    string(CONCAT _message
        "This build talks to a platform other than the loopback demo platform (${_remote}) "
        "but would trust update files signed with the demo TEST key, whose secret half is "
        "public. Give the platform's own key with -DKESTRANE_UPDATE_PUBLIC_KEY=<64 hex digits> "
        "(see docs/updates.md), or, for a local experiment only, "
        "-DKESTRANE_ALLOW_TEST_UPDATE_KEY=ON.")
    set(${out} "${_message}" PARENT_SCOPE)
  endif()
endfunction()
