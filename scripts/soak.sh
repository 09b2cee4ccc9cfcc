#!/usr/bin/env bash
# Runs the soak of the desktop program (tests/soak) built with the sanitizers:
#   scripts/soak.sh BUILD_DIR ROUNDS ACTIONS_PER_SCREEN [SEED]
# Offscreen, with no printer reachable, any sanitizer report ending the run
# with a failure; leaks are reported when the program ends.
set -euo pipefail
build="$1"; rounds="$2"; actions="$3"; seed="${4:-$(date +%s)}"
here="$(cd "$(dirname "$0")/.." && pwd)"

export QT_QPA_PLATFORM=offscreen
export CUPS_SERVER=/nonexistent
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1
export LSAN_OPTIONS="suppressions=$here/tests/soak/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Qt's font and style messages about the offscreen platform are noise here.
export QT_LOGGING_RULES='qt.qpa.*=false;qt.text.font.*=false'

echo "soak: $rounds rounds of $actions actions per screen, seed $seed"
"$build/bin/quillmere-soak" --rounds "$rounds" --actions-per-screen "$actions" --seed "$seed"
