#!/bin/bash
# Drives quorvex-cli's bash completion as bash would on Tab: bash-completion's framework and
# the completion file are sourced, COMP_WORDS, COMP_CWORD, COMP_LINE and COMP_POINT are set
# for a command line, the function is called and COMPREPLY is compared.
# usage: check-completion.sh COMPLETION_FILE QUORVEX_CLI
set -u
completion=$(realpath "$1") cli=$(realpath "$2")

# The completion runs the program by the name typed, as it does once installed.
PATH=$(dirname "$cli"):$PATH
source /usr/share/bash-completion/bash_completion || exit 1
source "$completion" || exit 1
# compopt only works while bash itself is completing; record what is asked for instead.
compopt() { options+=" $*"; }

# Bash splits the line at blanks, and makes an '=' a word of its own.
complete_line() { # LINE, completed at its end
    COMP_LINE=$1 COMP_POINT=${#1}
    read -ra COMP_WORDS <<<"${1//=/ = }"
    [[ $1 == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=() options=
    _quorvex_cli quorvex-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
}

fail=0
expect() { # LINE EXPECTED (sorted, blank-separated) [OPTION that must be asked for]
    complete_line "$1"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
    if [[ $got != "$2" ]]; then
        echo "\"$1\": got \"$got\", expected \"$2\"" >&2
        fail=1
    elif [[ -n ${3:-} && $options != *"$3"* ]]; then
        echo "\"$1\": compopt not asked for \"$3\" (got \"$options\")" >&2
        fail=1
    fi
}
sorted() { sort | xargs; }

features=$("$cli" list | cut -f1 | sorted)
popup_fields=$("$cli" fields popup-page | cut -f1,2 | tr '\t' '\n' | sed 's/$/=/' | sorted)
[[ $features == *popup-page* && $popup_fields == *url=* ]] || { echo "$cli lists nothing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/site" && touch "$work/site/index.html" "$work/site/intro.html" "$work/other.txt"
cd "$work"

expect 'quorvex-cli ' 'fields generate list'
expect 'quorvex-cli ge' 'generate'
expect 'quorvex-cli -' '--help --version'
expect 'quorvex-cli generate ' "$features"
expect 'quorvex-cli fields ' "$features"
expect 'quorvex-cli generate pop' 'popup-page'
expect 'quorvex-cli fields logo' 'logo-branding'
expect 'quorvex-cli generate popup-page ' ''
expect 'quorvex-cli generate popup-page --' '--help --output --set'
expect 'quorvex-cli list --' '--browsers --help'
expect 'quorvex-cli list --b' '--browsers'
expect 'quorvex-cli generate popup-page --set ' "$popup_fields" nospace
expect 'quorvex-cli generate logo-branding --set w' 'width=' nospace
expect 'quorvex-cli generate logo-branding --set Spin' 'SpinEdit1= SpinEdit2=' nospace
# Only the fields of the feature given: popup-page has no image, break-frames no fields.
expect 'quorvex-cli generate popup-page --set ima' ''
expect 'quorvex-cli generate break-frames --set ' ''
expect 'quorvex-cli generate --set url=x popup-page --set se' 'seconds=' nospace
expect 'quorvex-cli generate popup-page --set url=http' ''
expect 'quorvex-cli generate popup-page -o site/in' 'site/index.html site/intro.html'
expect 'quorvex-cli generate popup-page --output ' 'other.txt site'
expect 'quorvex-cli generate popup-page --output=o' 'other.txt'
expect 'quorvex-cli generate popup-page -o out.html --set h' 'height=' nospace
exit $fail
