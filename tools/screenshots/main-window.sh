#!/usr/bin/env bash
# Shows the program's windows on virtual X displays of 1600 x 1000 and 1024 x 768 and saves a
# screenshot of each into the folder given (default: ./screenshots), one subfolder per screen size:
# the main window of each edition (test_Shared_Shell), and the main window with the diary docked,
# Crop Setup, the Consumables List, the contacts form, the report previewer and a graph (test_Setup).
# The main window with the Wool System docked comes from test_Livestock_Wool when it is given.
# Usage: main-window.sh <test_Shared_Shell program> [folder] [test_Setup program] [test_Livestock_Wool program]
# Without Xvfb it says so and succeeds, so the test that runs it passes on machines without a display;
# tools/packages.txt lists xvfb, so ./test installs it.
set -uo pipefail
program=${1:?the test_Shared_Shell program}
folder=${2:-screenshots}
setup=${3:-}
wool=${4:-}
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "Xvfb is not installed: no screenshots taken"
    exit 0
fi
mkdir -p "$folder"
status=0
for size in 1600x1000 1024x768; do
    shots=$(cd "$folder" && mkdir -p "$size" && cd "$size" && pwd)
    home=$(mktemp -d)
    run() {
        HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
        TAV_MACHINE_DIR=$home/machine QT_QPA_PLATFORM=xcb TAV_SCREENSHOT_DIR=$shots \
            xvfb-run -a -s "-screen 0 ${size}x24" "$@"
    }
    run "$program" --gtest_filter='Scafold.MainWindowOfEachEditionIsShownAndPictured' || status=1
    if [ -n "$setup" ]; then
        run "$setup" --gtest_filter='Screenshots.*' || status=1
    fi
    if [ -n "$wool" ]; then
        run "$wool" --gtest_filter='WoolScreenshots.*' || status=1
    fi
    rm -rf "$home"
    echo "Screenshots at $size: $shots"
done
exit $status
