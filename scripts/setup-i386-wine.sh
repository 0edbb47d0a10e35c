#!/usr/bin/env bash
# Sets up what running the shipped 32-bit program here takes. This kernel
# cannot execute IA-32 code, so QEMU's i386 user-mode emulator runs Debian's
# i386 Wine loader, which talks to the host's 64-bit wineserver. The i386
# packages are not installed into the system (wine32:i386 would replace host
# packages such as libc6): they are downloaded from Debian's archive and
# unpacked into a private root folder, reused once it is complete.
#
#   scripts/setup-i386-wine.sh               the root folder
#   scripts/setup-i386-wine.sh --prefix DIR  also makes DIR a Wine prefix with
#                                            its 32-bit half (created if missing)
#
# The root is $QUORVANE_I386_ROOT, or ${XDG_CACHE_HOME:-~/.cache}/quorvane/i386-root
# (about 750 MB). Quiet when everything is there already. Run scripts/wine32.sh to
# start a 32-bit program with it. Needs qemu-user-static (scripts/install-deps.sh).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

root=${QUORVANE_I386_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvane/i386-root}
prefix=""
while (($#)); do
  case $1 in
    --prefix) prefix=${2:?--prefix needs a folder}; shift 2 ;;
    *) echo "usage: $0 [--prefix DIR]" >&2; exit 2 ;;
  esac
done

say() { echo "setup-i386-wine: $*" >&2; }

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
  # apt-get download as root otherwise warns that its sandbox user cannot
  # write to the download folder.
  download_opts=(-o APT::Sandbox::User=root)
else
  as_root=(sudo)
  download_opts=()
fi
need_root() {
  if ((${#as_root[@]})) && ! command -v sudo >/dev/null; then
    say "not root and no sudo: run as root once: $*"
    exit 1
  fi
}

qemu=$(command -v qemu-i386-static || true)
if [[ -z $qemu ]]; then
  say "qemu-i386-static is missing: run scripts/install-deps.sh (it installs qemu-user-static)"
  exit 1
fi

# The 32-bit Wine must be the very version of the host's wineserver.
wine_version=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null || true)
if [[ -z $wine_version ]]; then
  say "wine64 is not installed: run scripts/install-deps.sh"
  exit 1
fi
# What the root is made from; a change to any of it makes the root anew. The
# recipe number goes up whenever the steps below change what the root holds.
recipe=3
want_stamp="wine $wine_version; $(sha1sum <"$here/mmap-noreplace.c" | cut -c1-12); recipe $recipe"

# --- the root folder -----------------------------------------------------------

# Lists the packages to unpack: the i386 ones that the 32-bit Wine loader and
# fontconfig need, Wine pinned to the host's version; the architecture-independent
# ones among their dependencies except fonts (the host's serve); and
# fontconfig-config, the configuration every architecture's fontconfig shares.
# The rest are host-architecture packages that the i386 programs never open.
package_list() {
  local all bare
  all=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances wine32:i386 fontconfig:i386 | awk '/^[^ <]/' | sort -u)
  grep ':i386$' <<<"$all" |
    sed -e "s/^wine32:i386\$/wine32:i386=$wine_version/" \
      -e "s/^libwine:i386\$/libwine:i386=$wine_version/"
  mapfile -t bare < <(grep -v ':' <<<"$all" | grep -Ev '^(fonts|ttf|xfonts)-')
  apt-cache show --no-all-versions "${bare[@]}" |
    awk '/^Package:/ { name = $2 } /^Architecture: all$/ { print name }' | sort -u
  echo fontconfig-config
}

# Wine's 32-bit DLLs load zlib1.dll as a builtin DLL. Debian's libwine makes
# that from libz-mingw-w64's DLL in its install script, which an unpacked
# package does not run: the same, done here.
make_builtin_zlib() {
  local source=$1 target=$2
  {
    head -c 64 "$source"
    printf 'Wine builtin DLL'
    head -c 16 /dev/zero
    tail -c +97 "$source"
  } >"$target"
}

# A 64-bit Wine program (wineboot, explorer) that starts a 32-bit one runs it
# with the loader "wine" in the folder of its own executable, found from that
# executable's real path: through a link to the host's wine64 that would be
# the host's folder, which has no 32-bit loader. So the root's wine64 is a copy
# of the host's, and reaches the host's 64-bit Wine libraries from the root
# (its data, the same version's, is the root's own). Applied to a root made
# before this step too, in place: the copy runs exactly as the link did.
host_wine64_in_root() {
  local dir=$1
  mkdir -p "$dir/usr/lib/x86_64-linux-gnu"
  [[ -L $dir/usr/lib/x86_64-linux-gnu/wine ]] ||
    ln -sfn /usr/lib/x86_64-linux-gnu/wine "$dir/usr/lib/x86_64-linux-gnu/wine"
  if [[ -L $dir/usr/lib/wine/wine64 ]] || ! cmp -s /usr/lib/wine/wine64 "$dir/usr/lib/wine/wine64"
  then
    cp /usr/lib/wine/wine64 "$dir/usr/lib/wine/wine64.new"
    mv -f "$dir/usr/lib/wine/wine64.new" "$dir/usr/lib/wine/wine64"
  fi
}

make_root() {
  local new=$root.partial
  rm -rf "$new"
  mkdir -p "$new/debs"
  local began=$SECONDS

  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    say "adding the i386 architecture to dpkg"
    need_root dpkg --add-architecture i386
    "${as_root[@]}" dpkg --add-architecture i386
  fi
  if ! apt-cache show "wine32:i386=$wine_version" >/dev/null 2>&1; then
    say "updating the package lists for i386"
    need_root apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  fi
  local packages
  mapfile -t packages < <(package_list)
  say "downloading ${#packages[@]} Debian packages (about 150 MB) into $new"
  (cd "$new/debs" && apt-get download -qq "${download_opts[@]}" "${packages[@]}" >/dev/null)

  say "unpacking them"
  local deb
  for deb in "$new"/debs/*.deb; do
    dpkg-deb -x "$deb" "$new"
  done
  rm -rf "$new/debs"

  # Wine starts every new process with the loader of its kind in its own
  # loader's folder: <folder>/wine for a 32-bit program, <folder>/wine64 for a
  # 64-bit one (wineboot, explorer). The kernel cannot execute the i386 loader,
  # so <folder>/wine is a script that runs it under QEMU, as wine.i386 with
  # "wine" for its name, which keeps Wine pointing its children at the script.
  mv "$new/usr/lib/wine/wine" "$new/usr/lib/wine/wine.i386"
  cat >"$new/usr/lib/wine/wine" <<'LOADER'
#!/bin/sh
# Written by Quorvane's scripts/setup-i386-wine.sh: Wine's i386 loader
# (wine.i386 beside this file), run by QEMU's user-mode emulator with this
# root as its library root. No re-exec through Wine's preloader, which would
# be an i386 program again; the host's 64-bit wineserver serves it.
root=$(cd "$(dirname "$0")/../../.." && pwd)
export WINELOADERNOEXEC=1
export WINESERVER="${WINESERVER:-/usr/lib/wine/wineserver64}"
exec qemu-i386-static -0 wine -L "$root" "$root/usr/lib/wine/wine.i386" "$@"
LOADER
  chmod +x "$new/usr/lib/wine/wine"
  host_wine64_in_root "$new"
  local zlib=$new/usr/i686-w64-mingw32/lib/zlib1.dll
  [[ -f $zlib ]] || zlib=/usr/i686-w64-mingw32/lib/zlib1.dll
  make_builtin_zlib "$zlib" "$new/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"

  # QEMU looks up every path in the root first. Without the root's own
  # fonts the 32-bit fontconfig sees the host's, and Wine's fonts are those of
  # the host's fonts-wine. Its cache goes into the root; that folder is named
  # by its real path, which does not exist inside the root, so QEMU leaves it be.
  rm -rf "$new/usr/share/fonts" "$new/usr/share/wine/fonts"
  ln -sfn /usr/share/wine/fonts "$new/usr/share/wine/fonts"
  mkdir -p "$new/var/cache/fontconfig" "$new/etc/fonts"
  cat >"$new/etc/fonts/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<!-- Written by Quorvane's scripts/setup-i386-wine.sh: the host's fonts, a cache in this root. -->
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <include ignore_missing="yes">conf.d</include>
  <cachedir>$root/var/cache/fontconfig</cachedir>
</fontconfig>
EOF

  # i386 libraries come from the root's own library cache.
  echo 'include /etc/ld.so.conf.d/*.conf' >"$new/etc/ld.so.conf"
  ldconfig -r "$new"

  mkdir -p "$new/usr/lib/quorvane"
  gcc -m32 -nostdlib -shared -fPIC -O2 -Wall -o "$new/usr/lib/quorvane/mmap-noreplace.so" \
    "$here/mmap-noreplace.c"
  echo /usr/lib/quorvane/mmap-noreplace.so >"$new/etc/ld.so.preload"

  # The root is complete but for its font cache, which names its final place.
  if [[ -e $root ]]; then
    if [[ ! -e $root/.quorvane-root ]]; then
      say "$root exists and was not made by this script; move it away"
      exit 1
    fi
    rm -rf "$root"
  fi
  touch "$new/.quorvane-root"
  mv "$new" "$root"
  "$qemu" -L "$root" "$root/usr/bin/fc-cache" -f >/dev/null 2>&1 ||
    "$qemu" -L "$root" "$root/usr/bin/fc-cache" -f
  echo "$want_stamp" >"$root/.quorvane-ready"
  say "the i386 root is ready: $root ($(du -sh "$root" | cut -f1), $((SECONDS - began)) s)"
}

mkdir -p "$(dirname "$root")"
exec 9>"$root.lock"
flock 9
if [[ ! -f $root/.quorvane-ready || $(cat "$root/.quorvane-ready") != "$want_stamp" ]]; then
  make_root
fi
host_wine64_in_root "$root"
# Closed before any Wine process starts: a wineserver started below would
# keep the lock, and every later run would wait for it.
exec 9>&-
if [[ -z $prefix ]]; then
  exit 0
fi

# --- a prefix with a 32-bit half -----------------------------------------------

export WINEPREFIX=$prefix
export WINESERVER=/usr/lib/wine/wineserver64
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES-mscoree,mshtml=}
export WINEDEBUG=${WINEDEBUG--all}
if [[ ! -f $prefix/system.reg ]]; then
  say "creating the Wine prefix $prefix"
  mkdir -p "$prefix"
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || { say "wineboot failed in $prefix"; exit 1; }
fi
if [[ ! -f $prefix/.quorvane-wow64 ]]; then
  # The 64-bit wineboot cannot start the 32-bit rundll32 that sets up
  # syswow64 and the 32-bit registry view; run it under QEMU.
  say "adding the 32-bit half to $prefix"
  WINEBOOTSTRAPMODE=1 bash "$here/wine32.sh" 'C:\windows\syswow64\rundll32.exe' \
    setupapi,InstallHinfSection Wow64Install 128 'Z:\usr\share\wine\wine.inf' >/dev/null 2>&1 ||
    { say "the 32-bit set-up of $prefix failed"; exit 1; }
  cp "$root/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll" \
    "$prefix/drive_c/windows/syswow64/zlib1.dll"
  touch "$prefix/.quorvane-wow64"
fi
