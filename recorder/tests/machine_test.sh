#!/usr/bin/env bash
# The installed recorder on a real machine: Debian's kernel booted under qemu
# (tests/qemu_machine.sh) from a Debian 12 disk with this build installed and
# its units enabled (tests/debian_machine.sh), its boots ended in every way a
# machine ends:
#
#   qemu 1  boot 1  systemctl reboot
#           boot 2  the reset button
#           boot 3  a kernel panic (its dump kept in pstore), restarted by
#                   the kernel
#           boot 4  systemctl poweroff
#   qemu 2  boot 5  a battery clock years ahead, stepped to the true time
#                   after boot as a time sync does; the ACPI power button
#   qemu 3  boot 6  a power cut (qemu killed)
#   qemu 4  boot 7  the last: what the recorder kept is read
#
# Each boot is left to the recorder's own units (its run at boot, its run at
# shutdown); the test only waits for the run at boot before ending a boot.
# Then it checks what the recorder does, against the truth that the host saw
# (qemu's events and the host's clock):
#   - one record per boot, at its true start (within 2 seconds);
#   - a clean end's length within a few seconds of the truth, a crashed
#     boot's at most one timer period (5 minutes) short;
#   - the ends file: clean or unclean, as each boot ended;
#   - --status counts those ends;
#   - corvane-record -n -i -f COPY, on a copy of the store, adds no boot: the
#     journal's import knows every boot;
# and, as the test's own footing: the panic's dump in pstore, and the battery
# clock years off in boot 5.  It prints a table of the boots and what the
# guest's files and commands said.
#
# A check that fails on today's recorder for a fault known and being fixed is
# listed in known_faults below: it prints "not ok (known fault)" and does not
# fail the test; once it passes, the test fails until it is taken off the
# list, so the list stays true.
#
#   machine_test.sh BUILD_DIR
#
# Needs root (the disk's files are the root's own) and qemu-system-x86_64,
# mkfs.ext4 and mmdebstrap; skipped without them (status 77, a failure under
# CI).  VELLIPO_QEMU_ACCEL=tcg or kvm forces the accelerator.  Every qemu and
# file it makes goes away when it ends, also when it is killed.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build_dir=$(cd "$1" && pwd)
export LC_ALL=C TZ=UTC
# shellcheck source=tests/skip.sh
. "$source_dir/tests/skip.sh"
[ "$(id -u)" = 0 ] || skip_test "the machine's disk is made of files owned by root: the machine test runs as root only"
for tool in qemu-system-x86_64 mkfs.ext4 mkfifo setsid base64; do
	command -v "$tool" >/dev/null || skip_test "$tool is not installed: the machine test does not run"
done
# shellcheck source=tests/qemu_machine.sh
. "$source_dir/tests/qemu_machine.sh"
test_started=$(date +%s.%N)

# The checks known to fail on today's recorder, by name, each with why.
declare -A known_faults=()

failed=0
check_failed=0
bad() {
	echo "  $*"
	check_failed=1
}
# check NAME TEXT: the outcome of one check: "not ok" when bad was called
# since the last one.
check() {
	local name=$1 text=$2
	if [ "$check_failed" = 0 ] && [ -z "${known_faults[$name]:-}" ]; then
		echo "ok: $text"
	elif [ "$check_failed" = 0 ]; then
		echo "not ok: $text: it passes, but is listed as a known fault: take it off the list"
		failed=1
	elif [ -n "${known_faults[$name]:-}" ]; then
		echo "not ok (known fault): $text: ${known_faults[$name]}"
	else
		echo "not ok: $text"
		failed=1
	fi
	check_failed=0
}
# elapsed SINCE: seconds from SINCE to now, to a tenth.
elapsed() { awk -v a="$(date +%s.%N)" -v b="$1" 'BEGIN { printf "%.1f", a - b }'; }
# difference A B: A - B, to a tenth.
difference() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a - b }'; }
# between D LOW HIGH: whether LOW <= D <= HIGH.
between() { awk -v d="$1" -v l="$2" -v h="$3" 'BEGIN { exit !(d >= l && d <= h) }'; }
# die MESSAGE: the machine could not be driven: nothing more to check.
die() {
	echo "FAIL: $*"
	exit 1
}

# --- the machine ----------------------------------------------------------------
status=0
machine_init || status=$?
[ "$status" = 77 ] && skip_test "qemu-system-x86_64 is not installed: the machine test does not run"
[ "$status" = 0 ] || die "cannot make the machine's folder"
made=$(date +%s.%N)
status=0
bash "$source_dir/tests/debian_machine.sh" "$build_dir" "$machine_dir" >"$machine_dir/make.log" 2>&1 || status=$?
[ "$status" = 77 ] && skip_test "$(cat "$machine_dir/make.log")"
[ "$status" = 0 ] || die "no machine: $(cat "$machine_dir/make.log")"
echo "the machine's disk, kernel $(cat "$machine_dir/version"): made in $(elapsed "$made")s"
machine_pick_accel || die "no accelerator"

results=$machine_dir/results
mkdir "$results"
# The boots: how each ended, its true start and end, its time to come up.
declare -a how start end took clock_off
powered=""
# up: waits for the next boot, notes its start and how long it took to come
# up (from the power-on or the reset), and waits for the recorder's run at
# boot, so that the boot has its record before it ends.
up() {
	machine_wait_booted 300 || die "boot $((machine_boot + 1)) did not come up"
	start[machine_boot]=$machine_started
	clock_off[machine_boot]=$machine_clock_off
	took[machine_boot]=$(elapsed "$powered")
	machine_sh "for n in \$(seq 120); do
		[ \"\$(cut -d' ' -f1 '$store.boot' 2>/dev/null)\" = \"\$(cat /proc/sys/kernel/random/boot_id)\" ] && exit 0
		sleep 0.5
	done
	exit 1" || die "boot $machine_boot: the recorder's run at boot did not record it within a minute"
}
# ended: notes how the running boot ended, and when the next one began.
ended() {
	how[machine_boot]=$1
	end[machine_boot]=$machine_ended
	powered=$machine_event_time
}
started() {
	machine_start "$@" || die "qemu did not start"
	powered=$machine_acted
}

# The store, as the recorder's help names it (the build's setting).
store=$("$build_dir/recorder/corvane-record" --help | sed -n 's/.*the records store (now \(.*\))$/\1/p')
[ -n "$store" ] || die "corvane-record --help names no store"
started
up
machine_reboot || die "boot 1: no reboot"
ended reboot

up
machine_reset || die "boot 2: no reset"
ended reset

up
machine_panic || die "boot 3: no restart after the panic"
ended panic

up
machine_run ls -l /sys/fs/pstore /var/lib/systemd/pstore >"$results/pstore.4" 2>&1
machine_sh 'find /sys/fs/pstore /var/lib/systemd/pstore -type f -exec cat {} +' >"$results/dump" 2>&1
machine_poweroff || die "boot 4: no poweroff"
ended poweroff

# A battery clock five years ahead.
wrong_clock=$(date -u -d '+5 years' +%Y-%m-%dT%H:%M:%S)
started "$wrong_clock"
up
wrong_boot=$machine_boot
machine_step_clock >/dev/null || die "boot 5: the clock was not set"
clock_step=$machine_acted
machine_power_button || die "boot 5: the power button did not power off"
ended power-button

started
up
machine_power_cut || die "boot 6: qemu was not killed"
ended power-cut

started
up
last=$machine_boot
how[last]=running
# What the recorder kept, and what the machine knows of its boots.
machine_sh "cat '$store'" >"$results/store" 2>&1
machine_sh "cat '$store.ends'" >"$results/ends" 2>&1
machine_sh "cat '$store.boot'" >"$results/mark" 2>&1
machine_run corvane-record --export=csv >"$results/export" 2>&1
machine_run corvane-record --status >"$results/status" 2>&1
machine_run journalctl --list-boots --no-pager >"$results/journal-boots" 2>&1
machine_run ls -R /var/lib/systemd/pstore /sys/fs/pstore >"$results/pstore" 2>&1
machine_sh "mkdir -p /root/copy && cp -a '$store' '$store.ends' '$store.boot' /root/copy/ &&
	corvane-record -n -i -f /root/copy/records" >"$results/import" 2>"$results/import.err"
echo "import's exit status $?" >>"$results/import.err"
boots_ran=$(elapsed "$test_started")

# --- the boots ------------------------------------------------------------------
# records FILE: the records of a store, "start uptime", by start.
records() { awk -F: '/^[0-9]+:[0-9]+:/ { print $2, $1 }' "$1" | sort -n; }
# records_at FILE START: the records of FILE that started within 2 seconds
# of START.
records_at() { records "$1" | awk -v s="$2" '$1 - s <= 2 && s - $1 <= 2'; }
# end_of START: what the ends file says of the boot of START.
end_of() { awk -v b="$1" '$1 == b && ($2 == "clean" || $2 == "unclean") { print $2 }' "$results/ends" | tail -1; }

declare -a record
for n in $(seq "$last"); do
	found=$(records_at "$results/store" "${start[n]}")
	[ "$(grep -c . <<<"$found")" = 1 ] && record[n]=$found || record[n]=""
done

echo
# clock_text SECONDS: how far a clock was off: to a tenth, or in days.
clock_text() { awk -v d="$1" 'BEGIN { if (d > 86400 || d < -86400) printf "%+.0fd", d / 86400; else printf "%+.1f", d }'; }
row='%-4s  %-12s  %-12s  %-12s  %-6s  %-11s  %-6s  %-5s  %-5s  %-9s  %s\n'
# shellcheck disable=SC2059 # one format for the head and the rows
printf "$row" boot "ended by" "true start" "true end" length "store start" uptime off short "ends file" clock
for n in $(seq "$last"); do
	rec=${record[n]}
	length="" off="" short="" true_end="" word=""
	if [ -n "${end[n]:-}" ]; then
		true_end=$(printf %.1f "${end[n]}")
		length=$(difference "${end[n]}" "${start[n]}")
	fi
	if [ -n "$rec" ]; then
		off=$(difference "${rec%% *}" "${start[n]}")
		[ -n "$length" ] && short=$(difference "$length" "${rec##* }")
		word=$(end_of "${rec%% *}")
	fi
	# shellcheck disable=SC2059
	printf "$row" "$n" "${how[n]}" "$(printf %.1f "${start[n]}")" "$true_end" "$length" "${rec%% *}" "${rec##* }" \
		"$off" "$short" "$word" "$(clock_text "${clock_off[n]}")"
done
echo "(times: the host's clock, seconds since the epoch; off: the store's start less the true one; short: the"
echo "true length less the stored uptime; clock: the guest's clock less the host's once the boot was up, before"
echo "boot $wrong_boot's was set at $(date -u -d "@$clock_step" +%T))"
echo
echo "the boots took to come up (s): $(for n in $(seq "$last"); do printf '%s ' "${took[n]}"; done)"
echo "all $last boots, with the disk made: ${boots_ran}s under ${machine_accel^^}"
echo

# --- checks ---------------------------------------------------------------------
count=$(records "$results/store" | wc -l)
[ "$count" = "$last" ] || bad "the store holds $count records for $last boots"
for n in $(seq "$last"); do
	count=$(records_at "$results/store" "${start[n]}" | wc -l)
	[ "$count" = 1 ] || bad "boot $n (started $(printf %.1f "${start[n]}")): $count records within 2 seconds of it"
done
check start "one record per boot, at its true start"

for n in $(seq "$((last - 1))"); do
	rec=${record[n]}
	[ -n "$rec" ] || {
		bad "boot $n (${how[n]}): no record of its own"
		continue
	}
	length=$(difference "${end[n]}" "${start[n]}")
	short=$(difference "$length" "${rec##* }")
	case ${how[n]} in
	reboot | poweroff | power-button)
		between "$short" -1.5 5 || bad "boot $n (${how[n]}): recorded ${rec##* }s, it lasted ${length}s"
		;;
	*)
		between "$short" -1.5 300 || bad "boot $n (${how[n]}, a crash): recorded ${rec##* }s, it lasted ${length}s"
		;;
	esac
done
check length "each clean end's length within 5 seconds, each crash's at most 5 minutes short"

for n in $(seq "$((last - 1))"); do
	want=unclean
	case ${how[n]} in reboot | poweroff | power-button) want=clean ;; esac
	rec=${record[n]}
	got=""
	[ -n "$rec" ] && got=$(end_of "${rec%% *}")
	[ "$got" = "$want" ] || bad "boot $n (${how[n]}): the ends file says '${got:-nothing}', it ended $want"
done
check ends "the ends file names each boot's end"

grep -q '^ends  *3 clean, 3 unclean, 0 unknown, 1 running$' "$results/status" ||
	bad "--status: '$(grep '^ends' "$results/status")'"
check status "--status counts 3 clean, 3 unclean, 1 running"

if ! cmp -s <(records "$results/store" | cut -d' ' -f1) <(records "$results/import" | cut -d' ' -f1); then
	bad "the boots (by start) that the import drops (<) or adds (>): $(diff <(records "$results/store" | cut -d' ' -f1) \
		<(records "$results/import" | cut -d' ' -f1) | grep '^[<>]' | tr '\n' ' ')"
	sed 's/^/  /' "$results/import.err"
fi
check import "corvane-record -n -i -f COPY on a copy of the store adds no boot"

# The test's own footing: what it did happened.
grep -q 'sysrq triggered crash' "$results/dump" || bad "no dump of the panic in /sys/fs/pstore or /var/lib/systemd/pstore"
between "${clock_off[wrong_boot]}" $((4 * 365 * 86400)) $((6 * 365 * 86400)) ||
	bad "boot $wrong_boot's clock was $(clock_text "${clock_off[wrong_boot]}") off after boot"
check footing "the panic's dump in pstore after the restart; boot $wrong_boot's battery clock five years ahead"

echo
for file in store ends mark export status journal-boots pstore pstore.4 import import.err; do
	echo "--- $file:"
	cat "$results/$file"
done
echo "--- the panic's dump, its first lines:"
grep -m1 -B2 -A3 'sysrq triggered crash' "$results/dump"
echo
echo "the whole test: $(elapsed "$test_started")s"
exit "$failed"
