#!/usr/bin/env bash
# The window program where there is no display: --help and --version answer on standard
# output with status 0; anything else ends with status 1 and one line on standard error that
# says why and points to quorvex-cli.
#
#   no-display.sh QUORVEX VERSION
set -euo pipefail

program=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# CASE WHAT-IS-SET STATUS STDOUT-PATTERN STDERR-PATTERN ARGUMENTS...
check() {
  local name=$1 set=$2 want_status=$3 want_out=$4 want_err=$5
  shift 5
  local status=0 variables
  read -ra variables <<<"$set"
  # A clean environment: no display of the caller's may leak in.
  env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work" "${variables[@]}" \
    "$program" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  local problems=()
  ((status == want_status)) || problems+=("status $status, not $want_status")
  [[ $(cat "$work/out") =~ $want_out ]] || problems+=("standard output: $(head -c 300 "$work/out")")
  if [ -z "$want_err" ]; then
    [ ! -s "$work/err" ] || problems+=("standard error: $(head -c 300 "$work/err")")
  else
    [ "$(wc -l <"$work/err")" -eq 1 ] && [[ $(cat "$work/err") =~ $want_err ]] ||
      problems+=("standard error, not one line matching [$want_err]: $(head -c 600 "$work/err")")
  fi
  if ((${#problems[@]})); then
    printf 'FAILED %s:\n' "$name" >&2
    printf '  %s\n' "${problems[@]}" >&2
    failed=1
  else
    echo "passed: $name"
  fi
}

cli_hint='quorvex-cli makes the same snippets without one$'

check "--version" "" 0 "^quorvex \\(Quorvex\\) ${version//./\\.}$" "" --version
check "--help" "" 0 "^Usage: quorvex .*--version.*quorvex-cli" "" --help
check "no display" "" 1 '^$' "^quorvex: no display .*; $cli_hint" 
check "X server gone" "DISPLAY=:97" 1 '^$' "^quorvex: cannot open the display \\(DISPLAY=:97\\); $cli_hint"
check "Wayland compositor gone" "WAYLAND_DISPLAY=wayland-97 QT_QPA_PLATFORM=wayland" 1 '^$' \
  "^quorvex: cannot open the display \\(WAYLAND_DISPLAY=wayland-97\\); $cli_hint"
exit "$failed"
