#!/bin/bash
# The guest's side of tests/qemu_machine.sh: a service of the test machine
# that runs the commands the host sends on a virtio-serial port of its own,
# apart from the console, and sends back their output and exit status.
#
# Every line on the port starts with its kind and the request's number, so
# that no line of one answer can be taken for another's:
#
#   host:  ID SECONDS COMMAND        the command as base64 on one line, run by
#                                    bash with that time limit
#   guest: READY BOOT_ID             once, when the service starts
#          OUT ID DATA               the command's output as base64 lines
#          ERR ID DATA               its standard error, the same way
#          END ID STATUS UPTIME CLOCK
#                                    its exit status, and the guest's uptime
#                                    and wall clock when the request came in
#                                    (read before anything else is done
#                                    for it)
#
# A request line that cannot be read is answered END ID 126; a command past
# its time limit ends with timeout's 124.
set -u
port=/dev/virtio-ports/vellipo.agent
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C TZ=UTC

until [ -e "$port" ]; do sleep 0.1; done
exec 3<>"$port"
printf 'READY %s\n' "$(cat /proc/sys/kernel/random/boot_id)" >&3

work=$(mktemp -d /run/vellipo-agent.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
while IFS=' ' read -r id limit request <&3; do
	read -r uptime _ </proc/uptime
	clock=$EPOCHREALTIME
	id=${id%$'\r'} request=${request%$'\r'}
	[[ $id =~ ^[0-9]+$ ]] || continue
	status=126
	: >"$work/out"
	: >"$work/err"
	if [[ $limit =~ ^[0-9]+$ ]] && base64 -d <<<"$request" >"$work/command" 2>/dev/null; then
		timeout -k 5 "$limit" bash "$work/command" </dev/null >"$work/out" 2>"$work/err"
		status=$?
	fi
	{
		base64 -w 76 "$work/out" | sed "s/^/OUT $id /"
		base64 -w 76 "$work/err" | sed "s/^/ERR $id /"
		printf 'END %s %s %s %s\n' "$id" "$status" "$uptime" "$clock"
	} >&3
done
