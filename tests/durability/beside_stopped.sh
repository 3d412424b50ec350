#!/bin/bash
# Runs a first command, stops it (SIGSTOP) at the first line of its output that starts with a
# given text, runs a second command to its end while the first stands still, then lets the
# first go on to its own end: a second copy started while the first is alive at a known point.
#   beside_stopped.sh PREFIX FIRST [ARG...] -- SECOND [ARG...]
# Prints the first command's output, a line "beside_stopped: second exited STATUS", the second
# command's output with each line behind "second| ", and last "beside_stopped: first exited
# STATUS" (or "beside_stopped: first never printed PREFIX").
set -u
prefix=$1
shift
first=()
while (($# > 0)) && [[ $1 != -- ]]; do
    first+=("$1")
    shift
done
shift
second=("$@")

fifo=$(mktemp -u "${TMPDIR:-/tmp}/beside_stopped.XXXXXX")
mkfifo "$fifo"
"${first[@]}" >"$fifo" 2>&1 &
pid=$!
exec 3<"$fifo"
rm -f "$fifo"

while IFS= read -r line <&3 || [[ -n $line ]]; do
    printf '%s\n' "$line"
    if [[ $line == "$prefix"* ]]; then
        kill -STOP "$pid"
        "${second[@]}" >"${fifo}.second" 2>&1
        status=$?
        echo "beside_stopped: second exited $status"
        sed 's/^/second| /' "${fifo}.second"
        rm -f "${fifo}.second"
        kill -CONT "$pid"
        cat <&3
        wait "$pid"
        echo "beside_stopped: first exited $?"
        exit 0
    fi
done
wait "$pid"
echo "beside_stopped: first never printed $prefix"
