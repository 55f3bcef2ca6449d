#!/bin/sh
# Runs a command as an unprivileged user: as it is when tests run as root (nobody, with a
# scratch HOME), unchanged otherwise. Whatever it reads must be readable by that user.
# usage: as-user.sh COMMAND [ARG...]
set -eu
[ "$(id -u)" -eq 0 ] || exec "$@"
home=$(mktemp -d)
chown nobody "$home"
trap 'rm -rf "$home"' EXIT
setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env HOME="$home" TMPDIR="$home" USER=nobody LOGNAME=nobody "$@"
