#!/bin/sh
# Reads the built manual pages as man shows them: groff has nothing to warn about,
# quorvex-cli's page names every feature, with what it does in current browsers, and every
# field with its alias, role and initial value as the program lists them, and the window program's page names every feature.
# usage: check-man.sh QUORVEX_CLI CLI_PAGE [WINDOW_PAGE]
set -u
cli=$1 cli_page=$2
shift 2

fail=0
shown=$(mktemp)
trap 'rm -f "$shown" "$shown.list" "$shown.fields"' EXIT
for page in "$cli_page" "$@"; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$page: $warnings" >&2; fail=1; }
done

# One line, blanks squeezed: where man wraps a line does not matter, a word broken by
# hyphenation does.
LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$cli_page" | tr -s ' \n' '  ' >"$shown"
has() { # TEXT WHAT
  grep -qF -- "$1" "$shown" || { echo "$cli_page does not show $2 \"$1\"" >&2; fail=1; }
}
tab=$(printf '\t')
"$cli" list --browsers >"$shown.list" && "$cli" fields >"$shown.fields" || exit 1
while IFS=$tab read -r key name browsers; do
  has "$key $name." "the feature"
  has "$browsers" "what $key does in current browsers"
done <"$shown.list"
while IFS=$tab read -r field alias feature kind initial role; do
  has "$field, $alias ($kind)" "the field of $feature"
  has "Initially \"$initial\"" "the initial value of $feature's $field"
  has "$(echo "$role" | cut -c2-)" "the role of $feature's $field"
done <"$shown.fields"

if [ $# -gt 0 ]; then
  LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$1" | tr -s ' \n' '  ' >"$shown"
  while IFS=$tab read -r key name _; do
    grep -qF -- "$name" "$shown" || { echo "$1 does not name the feature \"$name\"" >&2; fail=1; }
  done <"$shown.list"
fi
exit $fail
