# emulation: where the suites run (the 32-bit or a 64-bit build), and how 32-bit programs start.
#
# The suites run as the 32-bit build under the 32-bit Wine where the kernel executes 32-bit code;
# elsewhere as a 64-bit build under the 64-bit Wine, and only the smoke and the installer row run
# 32-bit code, under qemu's user-mode emulator (why the suites never run there: the commit log of
# the leg, `git log -S'trap number' -- scripts/test-windows.sh`). Sets width (32 or 64), tests (the
# suites' build tree), wine (the suites' Wine), where32 (for the leg's last line) and emulated.
set -euo pipefail
. "$root/scripts/suite-width.sh"

# The binfmt_misc rule that hands 32-bit x86 programs to qemu's user-mode emulator (the magic and
# mask of qemu's own i386 rule). F: the kernel opens the emulator once, at registration.
binfmt=/proc/sys/fs/binfmt_misc
i386_magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
i386_mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
i386_rule=":zv-i386-$$:M::$i386_magic:$i386_mask:/usr/bin/qemu-i386-static:F"

runs_32bit() { "$run/probe" 2>/dev/null; }
# Runs a command in a user namespace of its own whose own binfmt_misc (kernels from 6.7) holds the
# i386 rule: no process outside it ever sees the rule, and it ends with the namespace.
in_emulation_namespace() {
  mkdir -p "$run/binfmt"
  # shellcheck disable=SC2016
  unshare --user --map-root-user --mount --fork --kill-child sh -c \
    'mount -t binfmt_misc binfmt_misc "$1" && printf "%s" "$2" >"$1/register" && shift 2 && exec "$@"' \
    sh "$run/binfmt" "$i386_rule" "$@"
}

step_emulation() {
  i386_probe "$run/probe"
  width=$(suite_width "$run/probe")
  # Either way one 64-bit prefix (wineboot by the 64-bit Wine, the 64-bit wineserver) with a
  # 32-bit half, as on a 64-bit Windows: the 32-bit programs see the registry's 32-bit view there,
  # as the shipped program does on the machines of most users.
  if [ "$width" = 32 ]; then
    echo "the suites run as the 32-bit build under the 32-bit Wine"
    tests=$build32 wine=$wine32 emulation=none
    where32="32-bit programs under the 32-bit Wine"
  else
    echo "this kernel runs no 32-bit programs: the suites run as a 64-bit build under the 64-bit Wine"
    tests=$build64 wine=$wine64
    where32="32-bit programs under the 32-bit Wine (emulated)"
    # The 32-bit programs run under qemu: through a rule already there, in a namespace of their
    # own, or (kernels before 6.7) through a rule in the host's binfmt_misc that cleanup removes
    # again, with binfmt_misc unmounted again when this run mounted it.
    if runs_32bit; then
      emulation=registered
    elif in_emulation_namespace "$run/probe" 2>/dev/null; then
      emulation=namespace
    else
      # Each is named for cleanup before it is made: a signal between the two would leave it.
      if [ ! -e "$binfmt/register" ]; then
        binfmt_mount=$binfmt
        mount -t binfmt_misc binfmt_misc "$binfmt"
      fi
      binfmt_entry=$binfmt/zv-i386-$$
      printf '%s' "$i386_rule" >"$binfmt/register"
      emulation=host
      runs_32bit || { echo "qemu-i386-static runs no 32-bit program here" >&2; return 1; }
    fi
    echo "the 32-bit programs run under the 32-bit Wine through qemu ($emulation rule)"
  fi
  export WINELOADER=$wine
  # What starts a program that starts 32-bit ones, where the kernel runs no 32-bit code and only
  # a namespace of its own hands them to qemu.
  emulated=()
  [ "$emulation" != namespace ] || emulated=(in_emulation_namespace)
}
