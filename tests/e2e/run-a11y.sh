#!/usr/bin/env bash
# The real window program read through the accessibility bus, as a screen reader reads it:
# on a virtual X server with a window manager and a private D-Bus session bus, on which
# at-spi-bus-launcher and at-spi2-registryd start when first asked for.
#
#   run-a11y.sh QUORVEX QUORVEX_CLI
#
# The checks themselves are in accessibility.py (python3-pyatspi, Debian's own python3).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

# A bus of our own: the desktop's (if any) must neither see the program nor answer for it.
# dbus-run-session ends the bus, and with it the accessibility bus, when the checks end.
if [ "${1:-}" != --in-session ]; then
  for tool in dbus-run-session Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool (see scripts/install-deps)" >&2; exit 1; }
  done
  [ -x /usr/libexec/at-spi-bus-launcher ] || { echo "missing at-spi2-core (see scripts/install-deps)" >&2; exit 1; }
  /usr/bin/python3 -c 'import pyatspi' ||
    { echo "missing python3-pyatspi (see scripts/install-deps)" >&2; exit 1; }
  # The buses' own chatter (services started, resource limits) is left out of the log.
  exec dbus-run-session -- "$0" --in-session "$@" \
    2> >(grep -Ev 'Failed to set fd limit|Activating service|Successfully activated|SpiRegistry daemon' >&2)
fi
shift

# shellcheck source=SCRIPTDIR/xsession.sh
source "$here/xsession.sh"
trap xsession_stop EXIT
trap 'exit 143' TERM INT HUP
xsession_start wm

# Debian's interpreter: python3-pyatspi is installed for it alone.
/usr/bin/python3 -W ignore::DeprecationWarning "$here/accessibility.py" "$@"
