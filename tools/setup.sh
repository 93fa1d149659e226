# Sourced by ./test and ./run: installs the missing Debian packages, then configures and builds in build/.
# Usage: . tools/setup.sh [cmake --build target...]

tav_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$tav_root"

tav_missing=()
while read -r pkg; do
    case "$pkg" in ''|'#'*) continue ;; esac
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        tav_missing+=("$pkg")
    fi
done < tools/packages.txt

if [ ${#tav_missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${tav_missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq --no-install-recommends "${tav_missing[@]}" >/dev/null \
            || { echo "apt-get failed" >&2; exit 1; }
    else
        echo "These Debian packages are missing. Install them and run this command again:" >&2
        echo "  sudo apt-get install -y ${tav_missing[*]}" >&2
        exit 1
    fi
fi

tav_build=${TAV_BUILD_DIR:-build}
tav_cmake_args=(-G Ninja -S . -B "$tav_build" -DCMAKE_BUILD_TYPE=Release)
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$tav_root"
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    export CCACHE_NOHASHDIR=1
    tav_cmake_args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$tav_build/build.ninja" ]; then
    cmake "${tav_cmake_args[@]}" >/dev/null || { echo "cmake configure failed" >&2; exit 1; }
fi
tav_jobs=${TAV_JOBS:-$(nproc)}
if [ $# -gt 0 ]; then
    cmake --build "$tav_build" -j "$tav_jobs" --target "$@" || exit 1
else
    cmake --build "$tav_build" -j "$tav_jobs" || exit 1
fi
