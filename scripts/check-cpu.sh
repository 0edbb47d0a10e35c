#!/usr/bin/env bash
# Disassembles 32-bit Windows executables and lists the instructions in their
# code that a 386 with a floating-point unit does not have: those of the 486
# (BSWAP, CMPXCHG, XADD...), the Pentium (CPUID, RDTSC, CMPXCHG8B), the
# Pentium Pro and later (CMOV, FCMOV, FCOMI, long NOPs, SYSENTER...), and any
# use of MMX or SSE registers. A Windows 95 PC may have a 386DX, a Windows 98
# or NT 4 one a 486, and many have a Pentium, K6 or 6x86: there a program stops
# at the first such instruction it meets.
#
# Usage: scripts/check-cpu.sh PROGRAM.exe [--report-only FILE]...
# Fails, naming the instructions, their counts and where the first of each
# is, when PROGRAM.exe holds one. Each --report-only file is listed the same
# way without failing: the installer's stub, which is Debian's build and
# cannot be rebuilt here. --installer-stubs NSI adds the stub that the NSIS
# script NSI makes its installer and uninstaller from.
# The objdump of the i686 mingw-w64 toolchain is used; OBJDUMP overrides it.
set -euo pipefail

usage() {
  echo "usage: $0 PROGRAM.exe [--report-only FILE]... [--installer-stubs SCRIPT.nsi]" >&2
  exit 2
}
[[ $# -ge 1 && $1 != --* ]] || usage
program=$1
shift
report_only=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --report-only) [[ $# -ge 2 ]] || usage; report_only+=("$2"); shift 2 ;;
    --installer-stubs)
      [[ $# -ge 2 ]] || usage
      nsi=$2
      shift 2
      # makensis takes its stub from Stubs/<compressor>[_solid]-x86-<ansi|unicode>,
      # after the script's SetCompressor and Unicode; the uninstaller it
      # writes starts from the same stub.
      compressor=$(sed -n 's/^ *SetCompressor \(.*\)$/\1/Ip' "$nsi" | tail -n 1)
      solid=""
      [[ ${compressor,,} == *"/solid"* ]] && solid=_solid
      compressor=$(awk '{ for (i = 1; i <= NF; i++) if ($i !~ /^\//) { print tolower($i); exit } }' \
        <<<"${compressor:-zlib}")
      charset=ansi
      grep -Eiq '^ *Unicode +true' "$nsi" && charset=unicode
      report_only+=("${NSIS_STUBS:-/usr/share/nsis/Stubs}/${compressor:-zlib}${solid}-x86-$charset")
      ;;
    *) usage ;;
  esac
done
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}

# later_instructions FILE: one line "mnemonic count first-address" for each
# instruction of FILE's code that a 386 lacks, most frequent first.
later_instructions() {
  "$objdump" -d --no-show-raw-insn "$1" | awk -F'\t' '
    NF < 2 || $1 !~ /^ *[0-9a-f]+:$/ { next }
    {
      address = $1; sub(/^ +/, "", address); sub(/:$/, "", address)
      text = $2
      # Prefixes are shown before the mnemonic.
      while (text ~ /^(lock|rep|repz|repnz|repe|repne|data16|data32|addr16|addr32|cs|ds|es|ss|fs|gs|notrack|bnd) +[a-z]/)
        sub(/^[a-z0-9]+ +/, "", text)
      n = split(text, part, / +/)
      mnemonic = part[1]
      later = 0
      if (mnemonic ~ /^(cmov|fcmov)/) later = 1                        # Pentium Pro
      else if (mnemonic ~ /^(fu?comip?|ffreep|fisttp[lsq]?|rdpmc|sysenter|sysexit|syscall|sysret)$/) later = 1
      else if (mnemonic ~ /^nop[lwq]$/ || (mnemonic == "nop" && n > 1)) later = 1   # long NOPs
      else if (mnemonic ~ /^(cpuid|rdtscp?|rdmsr|wrmsr|rsm|cmpxchg8b|cmpxchg16b)$/) later = 1  # Pentium
      else if (mnemonic ~ /^(bswap|cmpxchg[bwlq]?|xadd[bwlq]?|invd|wbinvd|invlpg)$/) later = 1  # 486
      else if (mnemonic ~ /^(emms|femms|ldmxcsr|stmxcsr|fxsave|fxrstor|xsave.*|xrstor.*|xgetbv|movnti[lq]?|[lsm]fence|clflush.*|prefetch.*)$/) later = 1
      else if (mnemonic ~ /^(popcnt|lzcnt|tzcnt|movbe|crc32[bwlq]?|andn|bextr|blsi|blsmsk|blsr|bzhi|pdep|pext|rorx|sarx|shlx|shrx|adcx|adox|rdrand|rdseed)$/) later = 1
      else if (text ~ /%(x|y|z)?mm[0-9]/) later = 1                   # MMX, SSE, AVX
      if (!later) next
      if (!(mnemonic in count)) first[mnemonic] = address
      count[mnemonic]++
    }
    END { for (m in count) print m, count[m], first[m] }
  ' | sort -k2,2nr -k1,1
}

# report FILE: prints what later_instructions finds; returns 1 when it finds any.
report() {
  local found
  found=$(later_instructions "$1")
  if [[ -z $found ]]; then
    echo "$1: only instructions that a 386 with a floating-point unit has."
    return 0
  fi
  local total
  total=$(awk '{ n += $2 } END { print n }' <<<"$found")
  echo "$1: $total instructions that a 386 lacks:"
  awk '{ printf "  %-10s %5d  (first at 0x%s)\n", $1, $2, $3 }' <<<"$found"
  return 1
}

if [[ ! -f $program ]]; then
  echo "check-cpu: no such file: $program" >&2
  exit 2
fi
for file in "${report_only[@]}"; do
  if [[ ! -f $file ]]; then
    echo "check-cpu: no such file: $file (reported only)"
    continue
  fi
  echo "Reported only, not checked:"
  report "$file" | sed 's/^/  /' || true
done
if ! report "$program"; then
  echo "FAILED: $program would stop with an invalid-instruction fault on a 386, 486," \
    "Pentium or K6 at the first of these." >&2
  exit 1
fi
echo "OK: $program runs on a 386 with a floating-point unit and every later x86."
