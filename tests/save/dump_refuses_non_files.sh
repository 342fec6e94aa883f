#!/usr/bin/env bash
# --dump-prefs reads only a regular file: a folder, a FIFO and a link loop are each refused at once
# with exit 1 and a message. Usage: dump_refuses_non_files.sh KESTREL... (an emulator may come first).
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder"
mkfifo "$work/fifo"
ln -s "$work/loop-b" "$work/loop-a"
ln -s "$work/loop-a" "$work/loop-b"
failed=0
for name in folder fifo loop-a; do
  out=$(timeout 20 "$@" --dump-prefs "$work/$name" 2>&1)
  status=$?
  case "$name:$status:$out" in
    folder:1:*"not a regular file"*|fifo:1:*"not a regular file"*|loop-a:1:*"cannot be read"*) echo "$name: refused: $out" ;;
    *) echo "$name: exit $status, said: $out"; failed=1 ;;
  esac
done
exit "$failed"
