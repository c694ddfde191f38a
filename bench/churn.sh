#!/usr/bin/env bash
# Corvane under process churn, measured side by side in one run under Xvfb with a tray host:
#  1. Cost: the program hidden in the tray (Auto Set on, one favorite) beside a minimal Qt
#     program that only redraws a tray icon every 500 ms, while 0, 5 and 20 short processes
#     start a second (SECONDS each, 60 unless given). Printed for each rate: both programs'
#     CPU time, their ratio, and Corvane's CPU time per process start.
#     Targets: ratio at most 1.2 at 0, 1.5 at 5 and 3 at 20 starts a second.
#  2. Latency: the favorite started 20 times under 20 starts a second, timed from its start to
#     every one of its threads on the favorite's CPUs. Target: worst at most 400 ms.
# Needs the xvfb and trayer packages (scripts/test installs them) and a build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
trayer --edge top --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &

# The favorite: a program of its own name, pinned to the highest CPU this shell may use.
allowed=$((16#$(taskset -p $$ | awk '{ print $NF }')))
highest=0
for cpu in $(seq 0 31); do (( allowed >> cpu & 1 )) && highest=$cpu; done
mask=$((1 << highest))
cp build/tests/corvane_testchild "$work/corvane-pin-probe"

# Corvane from a folder of its own, started hidden in the tray with Auto Set on.
mkdir -p "$work/app" "$work/config" "$work/run" && chmod 700 "$work/run"
cp build/corvane "$work/app/"
printf '%-34s%s\r\n' "Corvane-pin-probe" "$highest" >"$work/app/MyFav.Affinity"
printf '[Tallowmere]\nMiniMe=1\nAutoSet=1\n' >"$work/config/Ostrevin.ini"
sleep 1 # the tray host takes its selection

XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" "$work/app/corvane" &
corvane=$!
XDG_RUNTIME_DIR="$work/run" build/bench/minimal_tray 2>/dev/null &
minimal=$!
sleep 5

# CPU time of a process in nanoseconds: the run time of all its threads, from schedstat
# (clock ticks would be too coarse for programs this quiet).
cputime() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d", sum }'; }
ms() { awk -v t="$1" 'BEGIN { printf "%.0f", t / 1e6 }'; }

printf 'cost over %s s per rate, side by side: CPU time in ms\n' "$seconds"
printf '%-18s %10s %10s %8s %12s %22s\n' "starts a second" "corvane" "minimal" "ratio" "target" "corvane per start (ms)"
for rate in 0 5 20; do
  build/bench/churn_generator "$rate" &
  churn=$!
  sleep 2
  c0=$(cputime $corvane) m0=$(cputime $minimal)
  sleep "$seconds"
  c1=$(cputime $corvane) m1=$(cputime $minimal)
  kill $churn; wait $churn 2>/dev/null || true
  target=$(case $rate in 0) echo "<= 1.2";; 5) echo "<= 1.5";; *) echo "<= 3";; esac)
  awk -v r="$rate" -v c=$((c1 - c0)) -v m=$((m1 - m0)) -v s="$seconds" -v t="$target" 'BEGIN {
    per = r > 0 ? sprintf("%.3f", (c - m) / 1e6 / (r * s)) : "-"
    printf "%-18s %10.0f %10.0f %8.2f %12s %22s\n", r, c / 1e6, m / 1e6, (m ? c / m : 0), t, per }'
done
echo "(per start: Corvane's CPU time beyond the minimal program's, over the processes started)"

build/bench/churn_generator 20 &
churn=$!
sleep 2
echo "favorite started under 20 starts a second (target: worst <= 400 ms)"
build/bench/pin_latency "$work/corvane-pin-probe" "$mask" 20 | tail -1
kill $churn
kill -TERM $corvane $minimal
wait $corvane $minimal 2>/dev/null || true
