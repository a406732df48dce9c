# Shared helpers of the benchmarks: source it from a bench/<name>/run script.
#
#   . "$(dirname "$0")/../lib/bench.sh"
#   bench_init [FACTOR]           # build tree, rounds, a private temp folder, clean-up on exit;
#                                 # a quick benchmark runs FACTOR times the rounds
#   bench_start_display [--wm]    # Xvfb (and openbox) of its own; exports DISPLAY
#   bench_start_session           # D-Bus session and an unlocked gnome-keyring
#   bench_start_platform          # demo platform on a free port; exports KESTRANE_HOST_*
#   bench_fresh_home              # a new empty HOME (and XDG folders) for the next program
#   bench_pixel_wait ARGS...      # the pixel-wait tool: milliseconds in $BENCH_MS, the
#                                 # measured command's process group in $BENCH_PGID
#   bench_wait_shown ARGS...      # waits until the colours show (already showing is fine)
#   bench_end_group PGID          # ends a process group that a benchmark started
#   bench_launcher_to_game        # starts the launcher in a fresh HOME, types the demo login
#                                 # as a player does, waits for the game page; group in $BENCH_GAME_PGID
#   bench_window_geometry ID      # "X Y W H" of a window
#   bench_login_cookie            # the demo player's session cookie, logged in over HTTP
#   bench_shot NAME               # with KESTRANE_BENCH_SHOTS=<folder>: saves the screen there
#   bench_median VALUES...        # prints the median
#   bench_figure NAME LAUNCHER PEER OP TARGET UNIT
#                                 # prints one figure line, remembers a MISS
#                                 # (OP "~": shown without a target, verdict INFO)
#   bench_figure_of NAME OP TARGET UNIT LAUNCHER_ARRAY PEER_ARRAY
#                                 # the same from per-round values, with their spread
#   bench_finish                  # exits 1 when a figure missed its target
#
# KESTRANE_BENCH_KEEP=1 keeps the run's temporary folder (the demo platform's
# request log, the measured programs' output); KESTRANE_BENCH_SHOTS=<folder>
# saves screenshots of what was measured; KESTRANE_BENCH_ENGINE_FLAGS adds
# Chromium switches to every QtWebEngine program (for looking into a figure).
#
# The run contract: every bench/<name>/run takes the built tree from
# KESTRANE_BUILD_DIR (configured with -DKESTRANE_BENCH=ON), runs its contenders
# paired round-robin ($KESTRANE_BENCH_ROUNDS rounds) under one display, prints
# its figure lines
#   name  launcher-median  peer-median  ratio  target  [min-max]  [min-max]  PASS|MISS|INFO
# and exits 1 when one of them is a MISS (other failures: any other non-zero).

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

bench_log() { echo "[$(date +%H:%M:%S)] $*" >&2; }
bench_fail() { echo "bench: $*" >&2; exit 2; }

bench_init() {
  set -euo pipefail
  BENCH_BUILD=${KESTRANE_BUILD_DIR:-$bench_root/build}
  case "$BENCH_BUILD" in /*) ;; *) BENCH_BUILD=$PWD/$BENCH_BUILD ;; esac
  # A round of a quick benchmark takes seconds, and its median moves from
  # run to run unless it has more of them.
  BENCH_ROUNDS=$((${KESTRANE_BENCH_ROUNDS:-7} * ${1:-1}))
  BENCH_KESTRANE=$BENCH_BUILD/src/kestrane
  BENCH_PLATFORM_BIN=$BENCH_BUILD/demo-platform/kestrane-demo-platform
  BENCH_PIXEL_WAIT=$BENCH_BUILD/bench/kestrane-bench-pixel-wait
  BENCH_BARE_VIEW=$BENCH_BUILD/bench/kestrane-bench-bare-view
  for f in "$BENCH_KESTRANE" "$BENCH_PLATFORM_BIN" "$BENCH_PIXEL_WAIT" "$BENCH_BARE_VIEW"; do
    [ -x "$f" ] || bench_fail "$f is missing: build with scripts/bench (or -DKESTRANE_BENCH=ON)"
  done
  BENCH_TMP=$(mktemp -d "${TMPDIR:-/tmp}/kestrane-bench.XXXXXX")
  BENCH_GROUPS=()
  BENCH_PIDS=()
  BENCH_MISSED=0
  trap bench_cleanup EXIT
  trap 'exit 130' INT TERM

  # The same engine settings for the launcher and every QtWebEngine yardstick;
  # chromium gets the same switches on its command line (bench_chromium_flags).
  # QtWebEngine and chromium both refuse their sandbox as root.
  if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
  export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-first-run --disable-background-networking ${KESTRANE_BENCH_ENGINE_FLAGS:-}"
  export LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb
  # The launcher's own trace lines say when its windows come up.
  export QT_LOGGING_RULES="${QT_LOGGING_RULES:-kestrane.*=true}"
  # Trace lines with the time, to line them up with the demo platform's request log.
  local pattern='%{time hh:mm:ss.zzz} %{category}: %{message}'
  export QT_MESSAGE_PATTERN=${QT_MESSAGE_PATTERN:-$pattern}
}

# Chromium's switches matching QTWEBENGINE_CHROMIUM_FLAGS, plus a profile folder.
bench_chromium_flags() {
  local profile=$1
  local flags=(--user-data-dir="$profile" --disable-gpu --no-first-run --disable-background-networking
    --no-default-browser-check --password-store=basic --disable-features=Translate
    --disable-component-update --disable-sync)
  [ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
  printf '%s\n' "${flags[@]}"
}

bench_cleanup() {
  local g p
  for g in "${BENCH_GROUPS[@]}"; do bench_end_group "$g"; done
  for ((p = ${#BENCH_PIDS[@]} - 1; p >= 0; p--)); do
    kill "${BENCH_PIDS[p]}" 2>/dev/null || true
    wait "${BENCH_PIDS[p]}" 2>/dev/null || true
  done
  if [ -n "${KESTRANE_BENCH_KEEP:-}" ]; then
    echo "bench: kept $BENCH_TMP (request log platform.log, program output measured.log)" >&2
  elif [ -n "${BENCH_TMP:-}" ]; then
    rm -rf "$BENCH_TMP"
  fi
}

# Waits (bounded) until a command succeeds; 0.05 s between tries.
bench_wait_until() {
  local tries=$1; shift
  local i
  for ((i = 0; i < tries; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  return 1
}

bench_start_display() {
  local fifo=$BENCH_TMP/displayfd display
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${KESTRANE_BENCH_SCREEN:-1280x1024x24}" -nolisten tcp -noreset \
    3>"$fifo" 2>"$BENCH_TMP/xvfb.log" &
  BENCH_PIDS+=($!)
  read -r -t 20 display <"$fifo" || { cat "$BENCH_TMP/xvfb.log" >&2; bench_fail "Xvfb did not start"; }
  export DISPLAY=":$display"
  if [ "${1:-}" = "--wm" ]; then
    openbox >"$BENCH_TMP/openbox.log" 2>&1 &
    BENCH_PIDS+=($!)
    # openbox is up once it owns the screen's window-manager selection.
    bench_wait_until 200 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
      bench_fail "openbox did not start"
  fi
}

bench_start_session() {
  local address pid
  mkdir -p "$BENCH_TMP/session"
  { read -r address; read -r pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  [ -n "$pid" ] || bench_fail "no D-Bus session"
  export DBUS_SESSION_BUS_ADDRESS=$address
  BENCH_PIDS+=("$pid")
  # The keyring keeps its files under the session's own HOME.
  export HOME=$BENCH_TMP/session
  export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache
  export XDG_RUNTIME_DIR=$BENCH_TMP/runtime
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  echo -n kestrane-bench | timeout 20 gnome-keyring-daemon --unlock --components=secrets >/dev/null ||
    bench_fail "gnome-keyring did not start"
  # The daemon claims the secrets service's bus name a moment after --unlock
  # returns; asked before that, D-Bus would start a second, locked keyring
  # whose first store waits for a password prompt that never comes.
  bench_wait_until 400 bash -c 'dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets |
    grep -q "boolean true"' || bench_fail "the keyring did not take its bus name"
  local try
  for try in 1 2 3; do
    echo -n x | timeout 10 secret-tool store --label=probe kestrane-bench-probe 1 && return 0
  done
  bench_fail "the keyring does not answer"
}

bench_start_platform() {
  local out=$BENCH_TMP/platform.out line k
  "$BENCH_PLATFORM_BIN" --port 0 "$@" >"$out" 2>"$BENCH_TMP/platform.log" &
  BENCH_PIDS+=($!)
  bench_wait_until 400 grep -q "listening on" "$out" || bench_fail "the demo platform did not start"
  line=$(grep -m1 "listening on" "$out")
  BENCH_PLATFORM=${line##* }
  for k in MAIN_WEB ACCOUNT STATISTICS INTERFACE CLIENT_CONTENT GAME_WEB; do
    export "KESTRANE_HOST_$k=$BENCH_PLATFORM"
  done
}

# The demo platform's request log (its error output).
bench_platform_log() { cat "$BENCH_TMP/platform.log"; }

bench_fresh_home() {
  export HOME
  HOME=$(mktemp -d "$BENCH_TMP/home.XXXXXX")
  export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache
}

# Runs the pixel-wait tool; its milliseconds go to $BENCH_MS. The measured
# command's process group is remembered (and ended on exit); its id is in
# $BENCH_PGID. Not for a command substitution: the variables would be lost.
bench_pixel_wait() {
  local pidfile=$BENCH_TMP/measured.pid status=0 ms
  rm -f "$pidfile"
  ms=$("$BENCH_PIXEL_WAIT" --pid-file "$pidfile" --log "$BENCH_TMP/measured.log" "$@") || status=$?
  BENCH_PGID=""
  if [ -s "$pidfile" ]; then
    BENCH_PGID=$(cat "$pidfile")
    BENCH_GROUPS+=("$BENCH_PGID")
  fi
  BENCH_MS=$ms
  if [ "$status" -ne 0 ]; then
    bench_shot "not-shown-$(date +%H%M%S)"
    echo "bench: the screen did not show it (pixel wait: $status $ms); the program said:" >&2
    tail -n 20 "$BENCH_TMP/measured.log" >&2
    return 1
  fi
}

# Waits (no command, nothing measured) until the screen shows the colours;
# showing them already is fine.
bench_wait_shown() {
  local status=0
  "$BENCH_PIXEL_WAIT" "$@" >/dev/null 2>&1 || status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 3 ]
}

# Ends a process group: TERM, then KILL after a bounded wait.
bench_end_group() {
  local group=$1 i
  kill -TERM -- "-$group" 2>/dev/null || return 0
  for ((i = 0; i < 100; i++)); do
    kill -0 -- "-$group" 2>/dev/null || return 0
    sleep 0.05
  done
  kill -KILL -- "-$group" 2>/dev/null || true
  for ((i = 0; i < 100; i++)); do
    kill -0 -- "-$group" 2>/dev/null || return 0
    sleep 0.05
  done
}

# The launcher's windows carry the product's name.
bench_launcher_title='Kestrane极速登录器'

bench_window_geometry() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# The login page's colours and the game page's, as bench/startup and the page
# windows see them (counts for the launcher's own window sizes).
bench_login_page=(--expect fffaf0:60000 --expect fdf6e8:60000)
bench_game_page=(--expect 2c2745:8000 --expect 1d1a2f:100000)

bench_launcher_to_game() {
  local window="" i
  bench_fresh_home
  : >"$BENCH_TMP/measured.log"
  bench_pixel_wait --timeout 60000 "${bench_login_page[@]}" -- "$BENCH_KESTRANE" || return 1
  BENCH_GAME_PGID=$BENCH_PGID
  # The player types once the page is ready (the launcher's trace says so)
  # and the login window has the keyboard, as in the tests.
  for ((i = 0; i < 1200; i++)); do
    window=$(xdotool search --onlyvisible --name "^$bench_launcher_title\$" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] &&
      grep -q "login page filled" "$BENCH_TMP/measured.log" && break
    window=""
    sleep 0.05
  done
  [ -n "$window" ] || { echo "bench: the login window was never ready for typing" >&2; return 1; }
  # At a typist's pace: nothing here is timed.
  xdotool key --delay 40 k e s t r a n e Tab k t 1 2 3 4 5 6 Return
  # After the login the page counts three seconds down to the last server.
  bench_wait_shown --timeout 60000 "${bench_game_page[@]}" || {
    bench_shot no-game
    echo "bench: the game page did not show" >&2
    tail -n 20 "$BENCH_TMP/measured.log" >&2
    return 1
  }
}

# Logs the demo player in over HTTP; prints the session cookie "name=value".
bench_login_cookie() {
  curl -sf -c - -o /dev/null -d code=kestrane -d password=kt123456 -d rempwd=0 \
    "$BENCH_PLATFORM/client/version/2/gamecode/kt/login/" | awk '$6 == "kt_session" { print $6 "=" $7 }'
}

bench_shot() {
  [ -n "${KESTRANE_BENCH_SHOTS:-}" ] || return 0
  mkdir -p "$KESTRANE_BENCH_SHOTS"
  import -window root "$KESTRANE_BENCH_SHOTS/$1.png"
}

bench_median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) exit 1
    if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# "[min-max]" of the values.
bench_spread() {
  printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print "[" lo "-" hi "]" }'
}

# bench_figure NAME LAUNCHER PEER OP TARGET UNIT [LAUNCHER_SPREAD PEER_SPREAD]: OP
# is "<=" (lower is better), ">=" (higher is better) or "~" (a comparison
# shown for what it tells, with no target: verdict INFO, never a miss); the
# ratio is LAUNCHER / PEER. The spreads, when given, are printed before the
# verdict.
bench_figure() {
  local name=$1 launcher=$2 peer=$3 op=$4 target=$5 unit=${6:-} lspread=${7:--} pspread=${8:--}
  local verdict
  verdict=$(awk -v l="$launcher" -v p="$peer" -v op="$op" -v t="$target" 'BEGIN {
    r = l / p; ok = (op == "<=") ? (r <= t) : (r >= t)
    printf "%.2f %s\n", r, op == "~" ? "INFO" : ok ? "PASS" : "MISS" }')
  [ "${verdict#* }" = MISS ] && BENCH_MISSED=1
  local shown_target=$op$target
  [ "$op" = "~" ] && shown_target=-
  printf '%-36s %12s %12s %6s %7s  %-19s %-19s %s\n' "$name" "$launcher$unit" "$peer$unit" \
    "${verdict% *}" "$shown_target" "$lspread" "$pspread" "${verdict#* }"
}

# bench_figure_of NAME OP TARGET UNIT LAUNCHER_ARRAY PEER_ARRAY: the figure of
# two arrays of per-round values (named, not expanded): medians, ratio and
# each side's spread.
bench_figure_of() {
  local name=$1 op=$2 target=$3 unit=$4
  local -n bench_l=$5 bench_p=$6
  bench_figure "$name" "$(bench_median "${bench_l[@]}")" "$(bench_median "${bench_p[@]}")" \
    "$op" "$target" "$unit" "$(bench_spread "${bench_l[@]}")" "$(bench_spread "${bench_p[@]}")"
}

bench_finish() {
  [ "$BENCH_MISSED" -eq 0 ] || exit 1
  exit 0
}
