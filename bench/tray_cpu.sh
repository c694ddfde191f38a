#!/usr/bin/env bash
# The program hidden in the tray (60 s unless given), under Xvfb with a tray host, beside a
# minimal Qt program that only redraws a tray icon every 500 ms, both in the same run: prints
# each one's CPU use in the steady state (after 5 s of start-up) as a share of one core, and
# their ratio. Target: at most 1.0.
# Needs the xvfb and trayer packages (scripts/test installs them) and a build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
trayer --edge top --align right --widthtype request --height 32 --transparent false >/dev/null 2>&1 &

# Corvane from a folder of its own, with settings that start it hidden in the tray.
mkdir -p "$work/app" "$work/config" "$work/run" && chmod 700 "$work/run"
cp build/corvane "$work/app/"
printf '[Tallowmere]\nMiniMe=1\n' >"$work/config/Ostrevin.ini"
sleep 1 # the tray host takes its selection

XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" "$work/app/corvane" &
corvane=$!
XDG_RUNTIME_DIR="$work/run" build/bench/minimal_tray 2>/dev/null &
minimal=$!

# CPU time of a process in nanoseconds: the run time of all its threads, from schedstat
# (clock ticks would be too coarse for programs this quiet).
ticks() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d", sum }'; }
sleep 5
c0=$(ticks $corvane) m0=$(ticks $minimal)
sleep "$seconds"
c1=$(ticks $corvane) m1=$(ticks $minimal)
kill -TERM $corvane $minimal

share() { awk -v t="$1" -v s="$seconds" 'BEGIN { printf "%.5f", t / 1e9 / s }'; }
printf 'tray programs over %s s after 5 s of start-up, side by side, CPU time as a share of one core\n' "$seconds"
printf '%-56s %10s\n' "corvane hidden in the tray" "$(share $((c1 - c0)))"
printf '%-56s %10s\n' "minimal Qt program redrawing a tray icon every 500 ms" "$(share $((m1 - m0)))"
awk -v a=$((c1 - c0)) -v b=$((m1 - m0)) 'BEGIN { printf "%-56s %10.2f\n", "ratio corvane / minimal  (target <= 1.0)", (b ? a / b : 0) }'
