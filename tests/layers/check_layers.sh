#!/usr/bin/env bash
# Checks that includes go downward only. Each rule: a folder (files directly
# in it, or a glob of folders) and the include prefixes it must not use.
#   records    the lowest layer: data, files, settings, export
#   instrument protocol, engine, runs, profiles (uses records)
#   modes/<m>  each mode's run, data, file (uses instrument, records)
#   emulator   the simulated instrument (uses instrument, records)
#   kit        widgets shared by every window (uses the core)
#   instrument/dialogs, modes/*/window  windows and dialogs (use kit, core)
#   shell      the application frame (uses everything above)
#   cli        the command line (core and emulator only)
# usage: check_layers.sh SRC_DIR
set -u
src="${1:?usage: check_layers.sh SRC_DIR}"
cd "$src" || exit 2
failures=0

check() {  # check "FILES..." "FORBIDDEN-REGEX" "why"
    local files="$1" forbidden="$2" why="$3"
    local hits
    # shellcheck disable=SC2086
    hits=$(grep -nE "#include \"($forbidden)" $files 2>/dev/null)
    if [ -n "$hits" ]; then
        echo "$why:"
        echo "$hits"
        failures=$((failures + 1))
    fi
}

windows="modes/[a-z]*/window/|instrument/dialogs/"
check "records/*.h records/*.cpp" "instrument/|modes/|emulator/|kit/|shell/|cli/" "records include upper layers"
check "instrument/*.h instrument/*.cpp" "modes/|emulator/|kit/|shell/|cli/|$windows" "the instrument layer includes upper layers"
check "modes/*/*.h modes/*/*.cpp" "emulator/|kit/|shell/|cli/|$windows" "a mode's core includes the GUI, the emulator or the command line"
check "emulator/*.h emulator/*.cpp" "modes/|kit/|shell/|cli/|$windows" "the emulator includes upper layers"
check "kit/*.h kit/*.cpp kit/*/*.h kit/*/*.cpp" "modes/|emulator/|shell/|cli/|$windows" "the kit includes a mode, the emulator or the frame"
check "modes/*/window/*.h modes/*/window/*.cpp instrument/dialogs/*.h instrument/dialogs/*.cpp" "shell/|cli/|emulator/" "a window or dialog includes the application frame"
check "cli/*.h cli/*.cpp" "kit/|shell/|$windows" "the command line includes GUI code"

# Widget headers belong to the kit, the windows, the dialogs and the frame.
check "records/*.h records/*.cpp instrument/*.h instrument/*.cpp modes/*/*.h modes/*/*.cpp emulator/*.h emulator/*.cpp cli/*.h cli/*.cpp" \
    "qcustomplot|QtWidgets" "widget code outside the GUI layers"
hits=$(grep -lE "#include <Q(Widget|Dialog|Label|Menu|Action|PushButton|TabWidget|MainWindow|MessageBox)>" \
    records/*.h records/*.cpp instrument/*.h instrument/*.cpp modes/*/*.h modes/*/*.cpp emulator/*.h emulator/*.cpp cli/*.h cli/*.cpp 2>/dev/null)
if [ -n "$hits" ]; then
    echo "widget headers outside the GUI layers:"
    echo "$hits"
    failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures layer rule(s) broken"
    exit 1
fi
echo "layers: every include goes downward"
