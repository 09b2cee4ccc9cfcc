#!/bin/sh
# Compiles the locales the tests read or switch to into DIR, for LOCPATH:
# the real locale data of this system, whatever locales are generated.
#
#   compile_locales.sh DIR LOCALE...     (LOCALE like nl_NL; UTF-8 is added)
set -eu
dir=$1
shift
mkdir -p "$dir"
for l in "$@"; do
  [ -f "$dir/$l.UTF-8/LC_MONETARY" ] || localedef -i "$l" -f UTF-8 "$dir/$l.UTF-8"
done
