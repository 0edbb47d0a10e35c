#!/usr/bin/env bash
# Guards the direction of calls between the program's folders:
#
#   app/ -> ui/ -> memory/ -> settings/ -> platform/
#
# A file may include headers of its own folder and of the folders below it,
# never of one above. Only platform/win32/ talks to Windows itself: nothing
# else includes windows.h or another system header of the Win32 API, and the
# toolkit's own headers and its common rules include no backend.
# resources/resource_names.h is data that every layer may name.
# Prints each breach as file:line and exits non-zero when there is one.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1

# Sets `rank` to the folder's place in the layers, -1 for a folder outside
# them. Builtins only: the check reads every include of the program.
set_rank() {
  case $1 in
    app) rank=4 ;;
    ui) rank=3 ;;
    memory) rank=2 ;;
    settings) rank=1 ;;
    platform) rank=0 ;;
    *) rank=-1 ;;
  esac
}

win32_headers='windows\.h|commctrl\.h|shellapi\.h|winuser\.h|winbase\.h|winreg\.h|wingdi\.h|windef\.h|winnt\.h'
include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"]'
breaches=0
breach() {
  echo "check-layers: $1"
  breaches=$((breaches + 1))
}

while IFS= read -r file; do
  folder=${file%%/*}
  set_rank "$folder"
  own=$rank
  line=0
  while IFS= read -r text || [[ -n $text ]]; do
    line=$((line + 1))
    [[ $text =~ $include_line ]] || continue
    target=${BASH_REMATCH[1]}
    if [[ $target =~ ^($win32_headers)$ ]] && [[ $file != platform/win32/* ]]; then
      breach "$file:$line: includes <$target>, which only platform/win32/ may use"
      continue
    fi
    top=${target%%/*}
    [[ $target == */* ]] || continue
    [[ $top == resources ]] && continue
    set_rank "$top"
    ((rank < 0)) && continue
    if ((rank > own)); then
      breach "$file:$line: $folder/ includes $target, a layer above it"
    fi
    if [[ $target == platform/win32/* && $file != platform/win32/* ]] ||
      [[ $target == platform/headless/* && $file != platform/headless/* ]]; then
      breach "$file:$line: only the backend itself includes $target"
    fi
  done <"$file"
done < <(git ls-files --cached --others --exclude-standard -- app ui memory settings platform |
  grep -E '\.(h|cpp)$')

if ((breaches)); then
  echo "check-layers: $breaches include(s) against the layers"
  exit 1
fi
echo "check-layers: every include goes down the layers"
