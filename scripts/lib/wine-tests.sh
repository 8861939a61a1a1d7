#!/usr/bin/env bash
# Cross-builds the core and platform layers for 64-bit Windows (the windows-mingw preset) and runs their
# tests under Wine: in a fresh prefix in a temporary folder, with the Chinese locale, so the prefix's ANSI code
# page is 936 as on the learners' systems. Bounded in time; ends its own wineserver and removes the prefix on
# every exit. QVL_WINE_SECONDS bounds the test run (600 by default).
set -euo pipefail
cd "$(dirname "$0")/../.."

wine_dir=/usr/lib/wine
jobs=$(nproc)
cmake --preset windows-mingw >/dev/null
cmake --build --preset windows-mingw -j "$jobs"

scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEARCH=win64
cleanup() {
  "$wine_dir/wineserver64" -k 2>/dev/null || true
  "$wine_dir/wineserver64" -w 2>/dev/null || true
  # A killed server may still be writing its registry into the prefix for a moment.
  local tries
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$scratch" 2>/dev/null && return
    sleep 1
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The Chinese locale, made here so the machine's own list of locales stays as it is.
localedef -i zh_CN -f UTF-8 "$scratch/zh_CN.UTF-8"
# No .NET or HTML engine to install: the tests need neither.
in_prefix=(env LOCPATH="$scratch" LC_ALL=zh_CN.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml=")

timeout -k 10 300 "${in_prefix[@]}" "$wine_dir/wine64" wineboot --init 2>/dev/null
# There is no display: windows (the copy-data channel's) live on Wine's null graphics driver.
timeout -k 10 60 "${in_prefix[@]}" "$wine_dir/wine64" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
# The prefix is ready once the set-up's server has ended: tests that start while it runs find neither the
# Run keys nor a working data protection.
timeout -k 10 60 "$wine_dir/wineserver64" -w
timeout -k 10 "${QVL_WINE_SECONDS:-600}" "${in_prefix[@]}" ctest --test-dir build-windows --output-on-failure -j "$jobs"
