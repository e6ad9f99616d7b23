# Shared by the Windows leg (scripts/windows/emulation.sh) and the early build of its libraries
# (build-windows-prefixes.sh): whether this kernel runs 32-bit x86 programs itself, which decides
# the width of the build the leg's suites run as.

# i386_probe <file>: writes a 32-bit x86 Linux program that only exits. If it runs, a 32-bit Wine
# can run too.
i386_probe() {
  printf '.globl _start\n_start:\n movl $1, %%eax\n xorl %%ebx, %%ebx\n int $0x80\n' >"$1.s"
  as --32 "$1.s" -o "$1.o" && ld -m elf_i386 "$1.o" -o "$1" && rm -f "$1.s" "$1.o"
}

# An enabled i386 rule someone else registered in binfmt_misc: it makes the probe run without the
# kernel's own 32-bit support.
i386_rule_registered() {
  local entry
  for entry in /proc/sys/fs/binfmt_misc/*; do
    grep -qx enabled "$entry" 2>/dev/null &&
      grep -qE '^magic 7f454c460101[0-9a-f]{20}0[23]000300' "$entry" && return 0
  done
  return 1
}

# suite_width <probe>: 32 where the 32-bit Wine is there and the kernel itself runs the probe,
# otherwise 64 (the suites then run as a 64-bit build under the 64-bit Wine).
suite_width() {
  if [ -x /usr/lib/wine/wine ] && "$1" 2>/dev/null && ! i386_rule_registered; then
    echo 32
  else
    echo 64
  fi
}
