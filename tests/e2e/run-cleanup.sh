# shellcheck shell=bash
# The way out of an end-to-end run, shared by run-e2e.sh (Linux), run-wine.sh (wine) and the
# package's install-wine.sh, and taken however the run ends: a failure, success, a timeout's
# or the user's signal. Sourced after xsession.sh, once the run's folder exists.
#
#   run_cleanup_on_exit     installs the traps
#
# It reads the run's variables: work (the run's folder, removed), pid (the program, when it
# runs), run_failure_shot (where a picture of the screen goes when the run fails; empty for
# none), run_wine_prefix (a wine prefix whose server, and every program on it, is ended; empty
# for none). A run whose program leaves more running sets run_end_program to a function of its
# own that ends it all; by default the program alone is ended. When the run fails, its status
# and step (step) are said, and the logs it kept in its folder (*.log) are shown, the long
# ones by their last lines.

# shellcheck disable=SC2154 # work and pid are the run's own
run_failure_shot=
run_wine_prefix=
run_end_program=run_end_the_program

run_end_the_program() {
  kill "$pid" 2>/dev/null || true
}

# A run that could not check all it meant to ends with 77, which CTest reports as skipped: no
# failure to picture or explain.
run_cleanup() {
  local status=$?
  local failed=$((status != 0 && status != 77))
  if ((failed)) && [ -n "$run_failure_shot" ] && [ -n "${DISPLAY:-}" ]; then
    mkdir -p "$(dirname "$run_failure_shot")"
    import -window root "$run_failure_shot" 2>/dev/null &&
      echo "screen at failure: $run_failure_shot" >&2
  fi
  if [ -n "${pid:-}" ]; then
    "$run_end_program"
    wait "$pid" 2>/dev/null || true
  fi
  if [ -n "$run_wine_prefix" ]; then
    WINEPREFIX=$run_wine_prefix wineserver -k 2>/dev/null || true
  fi
  if ((failed)); then
    # Said also where a command failed on its own, with no word of the run's.
    echo "--- the run ended with status $status while ${step:-starting}" >&2
    local log
    for log in "$work"/*.log; do
      [ -s "$log" ] || continue
      if (($(wc -l <"$log") > 60)); then
        echo "--- $(basename "$log") (the last 60 lines)" >&2
        tail -n 60 "$log" >&2
      else
        echo "--- $(basename "$log")" >&2
        cat "$log" >&2
      fi
    done
  fi
  xsession_stop
  rm -rf "$work"
  exit "$status"
}

run_cleanup_on_exit() {
  trap run_cleanup EXIT
  # Interrupted or stopped by a timeout: still clean up.
  trap 'exit 143' TERM INT HUP
}
