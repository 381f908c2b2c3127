#!/usr/bin/env bash
# Runs a program that shows windows on a virtual X display, with the
# embedded browser's software rendering. The browser's sandbox cannot start
# as root; only then it is switched off, and only for this run.
set -euo pipefail
export QT_QPA_PLATFORM=xcb
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
