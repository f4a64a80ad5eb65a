#!/usr/bin/env bash
# Whole runs of the built program on generated reply streams: each run in a
# new empty folder, its replies piped in (or redirected from a file, every
# other run), and what it leaves checked by whole_run_checker. The streams
# are the same on every machine: run N uses seed N.
#
# usage: whole_run.sh PROGRAM GENERATOR CHECKER [RUNS] [FIRST_SEED]
# A failing run's replies are kept in $WHOLE_RUN_FAILURES (default
# ./whole-run-failures) as seed-N.replies.
set -u
program=$(realpath "$1")
generator=$(realpath "$2")
checker=$(realpath "$3")
runs=${4:-300}
first=${5:-1}
failures_dir=${WHOLE_RUN_FAILURES:-$PWD/whole-run-failures}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A outcomes=()
failed=0
for ((seed = first; seed < first + runs; seed++)); do
  dir=$work/run
  rm -rf "$dir"
  mkdir "$dir"
  "$generator" "$seed" >"$work/replies"
  if ((seed % 2 == 0)); then
    (cd "$dir" && timeout 60 "$program" <"$work/replies" >stdout 2>stderr)
    status=$?
  else
    cat "$work/replies" | (cd "$dir" && timeout 60 "$program" >stdout 2>stderr)
    status=${PIPESTATUS[1]}
  fi
  if outcome=$("$checker" "$status" "$dir/stderr" "$dir/soils.txt"); then
    outcomes[$outcome]=$((${outcomes[$outcome]:-0} + 1))
  else
    echo "FAIL seed $seed: $outcome"
    mkdir -p "$failures_dir"
    cp "$work/replies" "$failures_dir/seed-$seed.replies"
    failed=1
  fi
done

summary=""
for outcome in 0 24 59 64; do
  summary+=" status-or-failure $outcome: ${outcomes[$outcome]:-0} runs;"
  # The generator is meant to reach every ending; a change that loses one
  # would quietly weaken the check.
  if [ "${outcomes[$outcome]:-0}" -eq 0 ] && [ "$runs" -ge 100 ]; then
    echo "FAIL: no run ended with $outcome"
    failed=1
  fi
done
echo "whole runs: $runs;$summary"
exit $failed
