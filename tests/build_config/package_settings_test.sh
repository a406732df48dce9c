#!/usr/bin/env bash
# scripts/package configure for a real platform: with the demo TEST key it
# stops before anything is written, whatever the environment says; with the
# platform's own key every host and the key reach the build's settings, and
# the launcher is the system install kind built without tests.
#   package_settings_test.sh <source tree> <scratch folder>
set -uo pipefail
source_dir=$1
work=$2
rm -rf "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

export KESTRANE_PACKAGE_BUILD_DIR=$work/refused
out=$(KESTRANE_HOST_INTERFACE=https://interface.example.com "$source_dir/scripts/package" configure 2>&1)
[ $? -ne 0 ] || fail "a remote host with the test key configured"
grep -q -- "-DKESTRANE_UPDATE_PUBLIC_KEY" <<<"$out" || fail "the message names the key setting: $out"
[ ! -e "$work/refused/build.ninja" ] || fail "build files were written"
# The test key cannot be let through from a cache left behind either.
mkdir -p "$work/refused"
printf 'KESTRANE_ALLOW_TEST_UPDATE_KEY:BOOL=ON\n' >"$work/refused/CMakeCache.txt"
out=$("$source_dir/scripts/package" configure --host-game-web https://kt.example.com 2>&1) &&
  fail "an allowed test key in the cache configured a package"
grep -q -- "-DKESTRANE_UPDATE_PUBLIC_KEY" <<<"$out" || fail "refused for another reason: $out"

key=00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff
export KESTRANE_PACKAGE_BUILD_DIR=$work/accepted
hosts=(--host-main-web https://www.example.com --host-account https://pay.example.com
       --host-statistics https://stat.example.com --host-interface https://api.example.com
       --host-client-content https://cdn.example.com)
if KESTRANE_HOST_GAME_WEB=https://kt.example.com KESTRANE_UPDATE_PUBLIC_KEY=$key \
     "$source_dir/scripts/package" configure "${hosts[@]}" >"$work/accepted.log" 2>&1; then
  config=$work/accepted/generated/build_config.h
  for expected in "MAIN_WEB \"https://www.example.com\"" "ACCOUNT \"https://pay.example.com\"" \
      "STATISTICS \"https://stat.example.com\"" "INTERFACE \"https://api.example.com\"" \
      "CLIENT_CONTENT \"https://cdn.example.com\"" "GAME_WEB \"https://kt.example.com\"" \
      "KEY_HEX \"$key\""; do
    grep -q "$expected" "$config" || fail "build_config.h lacks $expected"
  done
  cache=$work/accepted/CMakeCache.txt
  grep -q '^KESTRANE_INSTALL_KIND:STRING=system$' "$cache" || fail "not the system install kind"
  grep -q '^KESTRANE_TESTS:BOOL=OFF$' "$cache" || fail "tests configured"
  grep -q 'fstack-protector-strong' "$cache" || fail "Debian's hardening flags missing"
  grep -Eq '^(GTEST_INCLUDE_DIR|Qt6Test_DIR)' "$cache" && fail "test libraries were looked for"
else
  fail "the platform's own key did not configure: $(tail -5 "$work/accepted.log")"
fi
rm -rf "$work"
[ $failures -eq 0 ] && echo "package settings: all cases hold"
exit $((failures > 0))
