# A measured program's process tree, for the memory benchmarks; sourced after
# bench.sh:
#   tree_members PGID          # the group's processes and every descendant
#   tree_pss PGID              # the tree's total Pss, in KiB
#   tree_private PGID          # the tree's private memory (no shared page), in KiB
#   tree_pss_detail PGID       # each process's Pss and command line
#   tree_other_engine_mappers PGID
#                              # processes outside the tree mapping QtWebEngine

tree_members() {
  ps -e -o pid= -o ppid= -o pgid= | awk -v group="$1" '
    { parent[$1] = $2; if ($3 == group) take[$1] = 1 }
    END {
      do {
        grew = 0
        for (p in parent) if (!(p in take) && (parent[p] in take)) { take[p] = 1; grew = 1 }
      } while (grew)
      for (p in take) print p
    }'
}

# KiB of the smaps_rollup fields matching PATTERN (an awk regular
# expression) in process PID; fails when the process is gone.
process_kib() {
  awk -v field="$2" '$0 ~ field { k += $2 } END { print k + 0 }' "/proc/$1/smaps_rollup" 2>/dev/null
}

# The same summed over the tree of group PGID.
tree_kib() {
  local pid kib total=0
  for pid in $(tree_members "$1"); do
    kib=$(process_kib "$pid" "$2") || continue
    total=$((total + kib))
  done
  echo "$total"
}

# Pss shares each resident page among the processes that map it, so the sum
# is what the tree costs.
tree_pss() { tree_kib "$1" '^Pss:'; }

# Private_Clean + Private_Dirty: what the tree alone holds, whatever other
# programs map the same libraries; its growth is the tree's own.
tree_private() { tree_kib "$1" '^Private_(Clean|Dirty):'; }

tree_pss_detail() {
  local pid
  for pid in $(tree_members "$1"); do
    echo "  $(process_kib "$pid" '^Pss:') KiB  $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c1-110)"
  done | sort -n -r
}

# Every other QtWebEngine program on the machine (a test run, another
# launcher) shares the engine library's pages and lowers the launcher's
# figure, while chromium's, a library of its own, stays.
tree_other_engine_mappers() {
  local group=$1 pid n=0 ours
  ours=" $(tree_members "$group" | tr '\n' ' ') "
  for pid in $(pgrep -f 'QtWebEngineProcess|kestrane|_test' || true); do
    case $ours in *" $pid "*) continue ;; esac
    grep -q libQt6WebEngineCore "/proc/$pid/maps" 2>/dev/null && n=$((n + 1))
  done
  echo "$n"
}
