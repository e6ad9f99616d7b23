#!/usr/bin/env bash
# Gives the uninstaller, which makensis writes with the installer's version resource, a
# description of its own: "<product> <version> installer  " becomes "<product> <version>
# uninstaller", a text of the same length in UTF-16, so that no length in the resource changes.
# The uninstaller checks its own bytes at start (a CRC-32 of everything after the first 512 bytes
# up to the last 4 of its data, which hold it), so the sum is written anew. Run by makensis
# (!uninstfinalize) before the uninstaller is signed.
#   uninstaller-description.sh <uninstall.exe>
set -euo pipefail
perl -0777 -Mstrict -MCompress::Zlib -e '
  my $file = $ARGV[0];
  open(my $in, "<:raw", $file) or die "uninstaller-description.sh: $file: $!\n";
  my $bytes = <$in>;
  close($in);
  my $from = join("\0", split(//, "installer  ")) . "\0\0\0";
  my $to = join("\0", split(//, "uninstaller")) . "\0\0\0";
  my $count = () = $bytes =~ /\Q$from\E/g;
  die "uninstaller-description.sh: the description is there $count times, not once\n"
    unless $count == 1;
  $bytes =~ s/\Q$from\E/$to/;
  # The data begins with a header at a multiple of 512 bytes: flags, 0xDEADBEEF, "NullsoftInst",
  # the header'\''s length and the length of everything from there on, the CRC last.
  my $start = -1;
  for (my $at = 0; $at < length($bytes); $at += 512) {
    if (substr($bytes, $at + 4, 16) eq "\xef\xbe\xad\xdeNullsoftInst") { $start = $at; last; }
  }
  die "uninstaller-description.sh: $file has no installer data\n" if $start < 0;
  my $end = $start + unpack("V", substr($bytes, $start + 24, 4)) - 4;
  substr($bytes, $end, 4) = pack("V", crc32(substr($bytes, 512, $end - 512)));
  open(my $out, ">:raw", $file) or die "uninstaller-description.sh: $file: $!\n";
  print $out $bytes;
  close($out) or die "uninstaller-description.sh: $file: $!\n";
' "$1"
