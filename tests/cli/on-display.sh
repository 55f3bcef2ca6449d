#!/usr/bin/env bash
# Runs a Windows test program under wine on a virtual X server of its own: a console that
# a Windows program makes for itself works under wine only with a display.
#
#   on-display.sh WINE_RUN PREFIX PROGRAM [ARGUMENT...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../e2e/xsession.sh
source "$here/../e2e/xsession.sh"
wine_run=$1 prefix=$2
shift 2
"$wine_run" "$prefix" cmd /c exit 0
trap xsession_stop EXIT
xsession_start bare
WINEPREFIX=$prefix WINEDEBUG=-all wine "$@" </dev/null
