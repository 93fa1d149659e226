#!/usr/bin/env bash
# Shows the main window of each edition (standard, viticulture, crop diary, enterprise) on a virtual X
# display and saves a screenshot of each into the folder given (default: ./screenshots).
# Usage: main-window.sh <test_Shared_Shell program> [folder]
# Without Xvfb it says so and succeeds, so the test that runs it passes on machines without a display.
set -uo pipefail
program=${1:?the test_Shared_Shell program}
folder=${2:-screenshots}
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "Xvfb is not installed: no screenshots taken"
    exit 0
fi
mkdir -p "$folder"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
TAV_MACHINE_DIR=$home/machine QT_QPA_PLATFORM=xcb TAV_SCREENSHOT_DIR=$(cd "$folder" && pwd) \
    xvfb-run -a -s "-screen 0 1280x800x24" "$program" --gtest_filter='Scafold.MainWindowOfEachEditionIsShownAndPictured'
