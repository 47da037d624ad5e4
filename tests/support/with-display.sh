#!/bin/sh
# Runs a command with a display: the user's own when there is one, otherwise a private Xvfb, with
# Mesa's software renderer so that results do not depend on the machine's GPU.
export LIBGL_ALWAYS_SOFTWARE=1
# Sanitizer builds: Mesa's GL driver keeps allocations until exit and is unloaded before the leak
# check can name it, so leak reports here would only ever be the driver's. Memory errors still stop.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
if [ -z "$DISPLAY" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
fi
exec "$@"
