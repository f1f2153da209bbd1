#!/usr/bin/env bash
# Kill -9 trials of the saved progress: the headless autopilot plays, and the moment it prints a
# level line of the wanted result the process is killed (SIGKILL, as a player's phone or a crash
# would). Then the store must already hold what that line reports:
#   result=won   "CurrentLevel" is the next level
#   result=lost  "BestScore" is at least the line's score
# bench/kill_trials.sh [--build DIR] [--trials N] [--result won|lost] [--level L]
# Needs the sqlite3 tool to read the store. Prints one line per failed trial and the counts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
trials=50
result=lost
level=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --trials) trials="$2"; shift 2 ;;
    --result) result="$2"; shift 2 ;;
    --level) level="$2"; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
command -v sqlite3 >/dev/null || { echo "kill_trials: the sqlite3 tool is needed" >&2; exit 2; }

kept=0
lostOnes=0
none=0
for ((i = 1; i <= trials; ++i)); do
  data="$(mktemp -d)"
  # --level starts where losses are frequent; each trial has its own seed.
  coproc GAME { exec env SDL_AUDIODRIVER=dummy "$build/ringfall" --headless --autoplay --levels 400 \
    --level "$level" --seed "$i" --data-dir "$data" 2>/dev/null; }
  pid=$GAME_PID
  line=""
  while IFS= read -r got <&"${GAME[0]}"; do
    if [[ "$got" == *"result=$result "* ]]; then
      kill -9 "$pid" 2>/dev/null || true
      line="$got"
      break
    fi
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -z "$line" ]; then
    none=$((none + 1))
    rm -rf "$data"
    continue
  fi
  lineLevel="$(sed -n 's/^level=\([0-9]*\) .*/\1/p' <<<"$line")"
  score="$(sed -n 's/.* score=\([0-9]*\) .*/\1/p' <<<"$line")"
  read_key() { sqlite3 "$data/prefs.sqlite3" "SELECT value FROM kv WHERE key = '$1'" 2>/dev/null || true; }
  if [ "$result" = won ]; then
    stored="$(read_key CurrentLevel)"
    want=$((lineLevel + 1))
    ok=$([ "${stored:-0}" -ge "$want" ] && echo 1 || echo 0)
    what="CurrentLevel=${stored:-none}, want $want"
  else
    stored="$(read_key BestScore)"
    ok=$([ "${stored:-0}" -ge "$score" ] && echo 1 || echo 0)
    what="BestScore=${stored:-none}, want at least $score"
  fi
  if [ "$ok" = 1 ]; then
    kept=$((kept + 1))
  else
    lostOnes=$((lostOnes + 1))
    echo "trial $i: killed after '$line': $what"
  fi
  rm -rf "$data"
done
echo "kill trials after result=$result: $kept kept, $lostOnes lost, $none without such a line (of $trials)"
