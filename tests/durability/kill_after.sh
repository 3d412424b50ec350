#!/bin/bash
# Runs a command and kills it with SIGKILL a given time after the nth line of its output that
# starts with a given text: a kill placed just behind a moment the run announces, which a
# timeout counted from the start cannot hit when the machine's speed varies.
#   kill_after.sh PREFIX NTH DELAY_MS COMMAND [ARG...]     (DELAY_MS below 1000)
# Prints the command's output (standard output and error) and then one last line:
# "kill_after: killed" or "kill_after: exited STATUS".
set -u
prefix=$1 nth=$2 delay_ms=$3
shift 3

fifo=$(mktemp -u "${TMPDIR:-/tmp}/kill_after.XXXXXX")
mkfifo "$fifo"
"$@" >"$fifo" 2>&1 &
pid=$!
exec 3<"$fifo"
rm -f "$fifo"

seen=0
while IFS= read -r line <&3 || [[ -n $line ]]; do
    printf '%s\n' "$line"
    [[ $line == "$prefix"* ]] && seen=$((seen + 1))
    if ((seen == nth)); then
        ((delay_ms > 0)) && sleep "$(printf '0.%03d' "$delay_ms")"
        kill -KILL "$pid" 2>/dev/null
        # Braced so the shell's own "Killed" notice goes nowhere.
        { wait "$pid"; } 2>/dev/null
        status=$?
        # What it printed between the line and the kill.
        cat <&3
        # 137 is the signal's own status; any other means the run ended before the kill.
        if ((status == 137)); then echo "kill_after: killed"; else echo "kill_after: exited $status"; fi
        exit 0
    fi
done
wait "$pid"
echo "kill_after: exited $?"
