#!/usr/bin/env bash
# Builds the x86_64 program and runs it under Wine on $DISPLAY. With no
# DISPLAY it starts a private virtual X server, says which, and saves a
# screenshot after start-up into build/screenshots/.
#
#   scripts/run.sh           the x86_64 program, with wine64
#   scripts/run.sh --win32   the shipped 32-bit program, with the i386 Wine
#                            under QEMU's emulator (scripts/setup-i386-wine.sh
#                            sets that up once); slower to start and to react
#
# The Wine prefix is ~/.local/share/quorvane-wine (QUORVANE_WINEPREFIX to
# change it); --win32 adds its 32-bit half. The build goes to build/win64 or
# build/win32 (or under $QUORVANE_BUILD). When Quorvane exits, or on Ctrl+C,
# the script ends what it started: the program, the prefix's wineserver and
# its own X server.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

preset=win64
case ${1:-} in
  "") ;;
  --win32) preset=win32 ;;
  *) echo "usage: $0 [--win32]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh
bash scripts/build.sh "$preset"

export WINESERVER=/usr/lib/wine/wineserver64
export WINEPREFIX=${QUORVANE_WINEPREFIX:-$HOME/.local/share/quorvane-wine}
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=${WINEDEBUG:--all}
exe=$(realpath "${QUORVANE_BUILD:-build}/$preset/Quorvane.exe")
shot=$root/build/screenshots/run-startup.png
wine=(/usr/lib/wine/wine64)
if [[ $preset == win32 ]]; then
  shot=$root/build/screenshots/run-startup-win32.png
  wine=(bash scripts/wine32.sh)
fi

xvfb_pid=""
program_pid=""
# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() {
  trap - EXIT INT TERM
  if [[ -n $program_pid ]] && kill -0 "$program_pid" 2>/dev/null; then
    kill "$program_pid" 2>/dev/null || true
  fi
  # Wait for the prefix's processes to be gone before their display goes.
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [[ -z ${DISPLAY:-} ]]; then
  # Xvfb picks a free display number itself and writes it to fd 3.
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $number_file ]] && break
    sleep 0.1
  done
  number=$(cat "$number_file")
  rm -f "$number_file"
  [[ -n $number ]] || { echo "run: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$number
  echo "run: no DISPLAY, so Quorvane runs on a private virtual display $DISPLAY" \
    "(Xvfb, pid $xvfb_pid)"
  echo "run: that display shows nowhere; look at it with:" \
    "import -display $DISPLAY -window root shot.png"
  echo "run: to use the program, run this script in a desktop session (with DISPLAY set)"
fi

if [[ $preset == win32 ]]; then
  # Sets up the i386 Wine when it is missing, and creates the prefix too
  # when there is none.
  bash scripts/setup-i386-wine.sh --prefix "$WINEPREFIX"
elif [[ ! -f $WINEPREFIX/system.reg ]]; then
  echo "run: creating the Wine prefix $WINEPREFIX (once, a few seconds)"
  mkdir -p "$WINEPREFIX"
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
fi
# Wine's own fonts (MS Sans Serif and the rest), where the prefix looks for
# them: Debian's Wine does not find them where fonts-wine installs them.
fonts=$WINEPREFIX/drive_c/windows/Fonts
if [[ -d /usr/share/wine/fonts && ! -f $fonts/sserife.fon ]]; then
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/*.fon /usr/share/wine/fonts/*.ttf "$fonts"/ 2>/dev/null || true
fi

echo "run: starting $exe (Ctrl+C ends it)"
"${wine[@]}" "$exe" &
program_pid=$!

if [[ -n $xvfb_pid ]]; then
  # Start-up is over once the splash screen or the first-run box shows.
  for _ in $(seq 150); do
    xdotool search --onlyvisible --name '^(Splash|Information)$' >/dev/null 2>&1 && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.2
  done
  mkdir -p build/screenshots
  if import -display "$DISPLAY" -window root "$shot" 2>/dev/null; then
    echo "run: screenshot after start-up: $shot"
  fi
fi

set +e
wait "$program_pid"
status=$?
set -e
program_pid=""
echo "run: Quorvane exited with status $status"
exit "$status"
