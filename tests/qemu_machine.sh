# shellcheck shell=bash
# A real machine for the tests: Debian's kernel booted under qemu from the
# disk that debian_machine.sh makes, driven from the host.  Sourced by a test:
#
#   . tests/qemu_machine.sh
#   machine_init                 # $machine_dir, cleaned up at exit
#   bash tests/debian_machine.sh BUILD_DIR "$machine_dir"
#   machine_pick_accel           # KVM or TCG, and why (else machine_start does)
#   machine_start [RTC_BASE]     # a new qemu; RTC_BASE: the battery clock's
#                                # time at power-on (qemu's -rtc base=)
#   machine_wait_booted          # until systemd is up; notes the boot's start
#   machine_run CMD [ARG...]     # a command in the guest: its output, status
#   machine_sh SCRIPT            # a script of bash in the guest, the same way
#   machine_step_clock           # the guest's clock set to the host's (date -s)
#   machine_reboot               # systemctl reboot
#   machine_poweroff             # systemctl poweroff
#   machine_power_button         # the ACPI power button (QMP system_powerdown)
#   machine_panic                # a kernel panic (sysrq c); its dump in pstore
#   machine_reset                # the reset button (QMP system_reset)
#   machine_power_cut            # qemu killed (SIGKILL); machine_start again
#
# The guest has a serial console (the kernel's and systemd's messages, kept
# in $machine_dir/qemu.N/console.log for each qemu started) and, apart from
# it, a virtio-serial port on which its command service (qemu_agent.sh) takes
# the host's commands and answers each with lines tagged with the command's
# number: nothing the console prints can be taken for an answer.  QMP, on a
# pipe of its own, is the machine's power switch and tells, with the host's
# clock, when the guest reset or shut down.
#
# The accelerator: KVM where /dev/kvm can be opened and the machine's kernel
# really runs on it (a probe boots it to its end), TCG otherwise;
# VELLIPO_QEMU_ACCEL=tcg or kvm forces one.  $machine_accel names it and
# machine_pick_accel prints it with the reason.
#
# The truth, by the host's wall clock, in seconds with a fraction:
#   machine_started   the running boot's start: the host's time when a
#                     command was sent, less the guest's uptime when it came
#                     in (so the guest's own clock, which may be wrong, plays
#                     no part)
#   machine_acted     when the last function did what it does
#   machine_ended     when the boot ended by it: the reset or the power-off
#                     as QMP's events time them, the panic and the power cut
#                     when they were done
#   machine_clock_off the guest's clock less the host's when the running
#                     boot was up (machine_wait_booted)
#   machine_event_time  the last event waited for: the reset that began the
#                     next boot in the same qemu, or the power-off
# and $machine_dir/boots has a line for each: "N start TIME", "N HOW ACTED
# ENDED", "N clock-step TIME" ($machine_boot is the running boot's number,
# from 1).  A function called in a subshell, $(...), sets nothing.
#
# Every qemu and reader process and every file the machine makes go away when
# the test's shell exits (machine_init sets an EXIT trap that calls
# machine_cleanup; a test that needs its own trap calls it there), and also
# when it is killed: a watcher outside the test's processes waits for it.
#
# A failure is a message on standard error and a non-zero status; the test
# decides what follows.

machine_boot=0 machine_started="" machine_acted="" machine_ended=""
machine_instance=0 machine_qemu_pid="" machine_ready_seen=0
machine_accel="" machine_dir=""
# The kernel's command line.  The panic restarts the kernel after 3 seconds
# in the same qemu; ramoops keeps its dumps in 1 MiB of RAM at 512 MiB, kept
# from the kernel's own use: with -kernel, qemu copies the initrd to the top
# of RAM at every reset, and the kernel to its start, so the middle is left
# as the crashed kernel wrote it.
machine_memory=1024
machine_cmdline="root=/dev/vda rw console=ttyS0,115200 panic=3 memmap=1M\$512M ramoops.mem_address=0x20000000"
machine_cmdline+=" ramoops.mem_size=0x100000 ramoops.record_size=0x40000 net.ifnames=0"

# machine_now: the host's wall clock, seconds with a fraction.
machine_now() { date +%s.%N; }
# machine_new_id: a number for a request, never the same twice, also when
# asked for in a subshell.
machine_new_id() { date +%s%N; }
# machine_clock TIME: a time of the host's as hours:minutes:seconds.fraction.
machine_clock() { date -u -d "@$1" +%H:%M:%S.%3N; }
machine_say() { echo "machine: $*"; }
machine_error() {
	echo "machine: $*" >&2
	return 1
}

# machine_cleanup: every qemu and reader of this machine killed, its folder
# removed.  Run by the watcher too, so it reads only $machine_dir.
machine_cleanup() {
	[ -n "$machine_dir" ] && [ -d "$machine_dir" ] || return 0
	local file pid
	for file in "$machine_dir"/qemu.*/*.pid; do
		[ -f "$file" ] || continue
		read -r pid <"$file" || continue
		# Only a process that still names this machine's folder: a number that
		# was given to another process since is left alone.
		[[ $pid =~ ^[0-9]+$ ]] && { tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | grep -qF "$machine_dir/" &&
			kill -KILL "$pid" 2>/dev/null
	done
	# The test's own qemu is waited for, so that its shell says nothing of
	# its end.
	if [ -n "$machine_qemu_pid" ]; then
		kill -KILL "$machine_qemu_pid" 2>/dev/null
		wait "$machine_qemu_pid" 2>/dev/null
	fi
	rm -rf "$machine_dir"
}

# The watcher: waits for the test's shell to end, however it ends, then
# cleans up after it.
if [ "${BASH_SOURCE[0]}" = "$0" ] && [ "${1:-}" = --clean-after ]; then
	test_pid=$2 machine_dir=$3
	while kill -0 "$test_pid" 2>/dev/null; do sleep 1; done
	machine_cleanup
	exit 0
fi

# machine_init: makes $machine_dir and starts the watcher.  Status 77 with a
# message when qemu is missing.
machine_init() {
	command -v qemu-system-x86_64 >/dev/null || {
		echo "qemu-system-x86_64 is not installed (qemu-system-x86)"
		return 77
	}
	machine_dir=$(mktemp -d "${TMPDIR:-/tmp}/vellipo-machine.XXXXXX") || return 1
	setsid -f bash "${BASH_SOURCE[0]}" --clean-after "$$" "$machine_dir" </dev/null >/dev/null 2>&1
	trap machine_cleanup EXIT
	: >"$machine_dir/boots"
}

# machine_pick_accel: picks the accelerator (machine_start does when none is
# picked yet) and says which, and why.  KVM only when the machine's own
# kernel runs on it: a guest of some hosts gets a /dev/kvm whose guests run
# their firmware and then hang in the kernel's first steps.
machine_pick_accel() {
	local why
	case ${VELLIPO_QEMU_ACCEL:-} in
	tcg | kvm)
		machine_accel=$VELLIPO_QEMU_ACCEL
		why="VELLIPO_QEMU_ACCEL=$VELLIPO_QEMU_ACCEL"
		;;
	"")
		if [ ! -e /dev/kvm ]; then
			machine_accel=tcg why="no /dev/kvm"
		elif [ ! -r /dev/kvm ] || [ ! -w /dev/kvm ]; then
			machine_accel=tcg why="/dev/kvm cannot be opened"
		elif machine_kvm_runs; then
			machine_accel=kvm why="the kernel runs on /dev/kvm"
		else
			machine_accel=tcg why="/dev/kvm is there, but the kernel did not run to its end on it within 15 seconds"
		fi
		;;
	*) machine_error "VELLIPO_QEMU_ACCEL=$VELLIPO_QEMU_ACCEL: tcg or kvm" || return ;;
	esac
	machine_say "accelerator: ${machine_accel^^} ($why)"
}

# machine_kvm_runs: whether the machine's kernel runs under KVM: booted
# without a root file system, it panics at the end of its start and, told to
# restart at once, makes qemu (-no-reboot) exit.  A second or two where KVM
# works.
machine_kvm_runs() {
	local probe=$machine_dir/qemu.probe
	mkdir -p "$probe"
	qemu-system-x86_64 -accel kvm -m 256 -nodefaults -no-user-config -display none -no-reboot \
		-kernel "$machine_dir/vmlinuz" -append "console=ttyS0 panic=-1 root=/dev/null" \
		-serial "file:$probe/console.log" -pidfile "$probe/qemu.pid" </dev/null >"$probe/qemu.log" 2>&1 &
	local pid=$! _
	for _ in $(seq 150); do
		kill -0 "$pid" 2>/dev/null || break
		sleep 0.1
	done
	kill -KILL "$pid" 2>/dev/null
	wait "$pid" 2>/dev/null
	local ran=1
	grep -q 'Kernel panic' "$probe/console.log" 2>/dev/null && ran=0
	rm -rf "$probe"
	return "$ran"
}

# machine_start [RTC_BASE]: starts a new qemu on $machine_dir's disk, kernel
# and initrd; the battery clock reads RTC_BASE at power-on (qemu's -rtc
# base=, such as 2031-06-01T12:00:00), else the host's time.
machine_start() {
	local rtc=${1:-utc}
	[ -z "$machine_qemu_pid" ] || machine_error "a qemu runs already" || return
	[ -n "$machine_accel" ] || machine_pick_accel || return
	machine_instance=$((machine_instance + 1))
	local run=$machine_dir/qemu.$machine_instance
	mkdir "$run" && mkfifo "$run/qmp.in" "$run/qmp.out" "$run/agent.in" "$run/agent.out" || return
	: >"$run/qmp.log"
	: >"$run/agent.log"
	# The battery clock counts whole seconds from qemu's start, with the
	# host's second as it then reads: qemu starts just after a second of the
	# host's clock begins, so that the guest's clock, which the kernel sets
	# from it to within half a second, is as right as a battery clock gets.
	sleep "$(awk -v t="$(machine_now)" 'BEGIN { printf "%.3f", 1.01 - (t - int(t)) }')"
	qemu-system-x86_64 -name vellipo-machine -machine "pc,accel=$machine_accel" -smp 1 \
		-m "$machine_memory" -nodefaults -no-user-config -display none \
		-kernel "$machine_dir/vmlinuz" -initrd "$machine_dir/initrd.img" -append "$machine_cmdline" \
		-drive "file=$machine_dir/disk.img,format=raw,if=virtio" \
		-chardev "file,id=console,path=$run/console.log" -serial chardev:console \
		-device virtio-serial -chardev "pipe,id=agent,path=$run/agent" \
		-device virtserialport,chardev=agent,name=vellipo.agent \
		-chardev "pipe,id=qmp,path=$run/qmp" -mon chardev=qmp,mode=control \
		-rtc "base=$rtc" -pidfile "$run/qemu.pid" </dev/null >"$run/qemu.log" 2>&1 &
	machine_qemu_pid=$!
	# The readers end when qemu does (the last writer of their pipes goes),
	# or with the cleanup, which finds them by their pid files.
	local pipe
	for pipe in qmp agent; do
		(exec cat "$run/$pipe.out" >>"$run/$pipe.log") &
		echo "$!" >"$run/$pipe-reader.pid"
		disown "$!"
	done
	machine_ready_seen=0
	machine_acted=$(machine_now)
	machine_say "qemu $machine_instance started at $(machine_clock "$machine_acted")${1:+, battery clock $rtc}"
	# What is written into a pipe that no process holds open is lost: QMP's
	# greeting tells that qemu holds its pipes.
	local _
	for _ in $(seq 300); do
		grep -q '^{"QMP"' "$run/qmp.log" && break
		machine_running || break
		sleep 0.1
	done
	grep -q '^{"QMP"' "$run/qmp.log" || {
		machine_error "qemu did not start:"
		cat "$run/qemu.log" >&2
		return 1
	}
	machine_qmp qmp_capabilities >/dev/null
}

# machine_running: whether the qemu started last still runs: it has a state
# and is no zombie (the shell may reap it at any moment, and its /proc
# entry go, between two looks).
machine_running() {
	local state
	[ -n "$machine_qemu_pid" ] || return 1
	state=$(awk '{ print $3 }' "/proc/$machine_qemu_pid/stat" 2>/dev/null)
	[ -n "$state" ] && [ "$state" != Z ]
}

# machine_exited SECONDS: waits that long at most for qemu to exit; sets
# machine_exit_status.
machine_exited() {
	local deadline
	deadline=$(($(date +%s) + $1))
	while machine_running && [ "$(date +%s)" -lt "$deadline" ]; do sleep 0.1; done
	machine_running && return 1
	machine_exit_status=0
	wait "$machine_qemu_pid" 2>/dev/null || machine_exit_status=$?
	machine_qemu_pid=""
}

# machine_qmp COMMAND [ARGUMENTS_JSON]: a QMP command; prints its answer.
machine_qmp() {
	local run=$machine_dir/qemu.$machine_instance id deadline
	id=$(machine_new_id)
	printf '{"execute": "%s"%s, "id": "%s"}\n' "$1" "${2:+, \"arguments\": $2}" "$id" 1<>"$run/qmp.in"
	deadline=$(($(date +%s) + 30))
	while [ "$(date +%s)" -lt "$deadline" ]; do
		if grep -F "\"id\": \"$id\"" "$run/qmp.log"; then
			return 0
		fi
		machine_running || break
		sleep 0.05
	done
	machine_error "QMP $1: no answer"
}

# machine_qmp_mark: the number of QMP lines so far, from which
# machine_event looks.
machine_qmp_mark() { wc -l <"$machine_dir/qemu.$machine_instance/qmp.log"; }

# machine_event MARK NAME SECONDS: waits that long at most for QMP's event
# NAME after line MARK; prints its time (the host's clock) and its data.
machine_event() {
	local log=$machine_dir/qemu.$machine_instance/qmp.log deadline line last=""
	deadline=$(($(date +%s) + $3))
	while :; do
		line=$(tail -n "+$(($1 + 1))" "$log" | grep -m1 -F "\"event\": \"$2\"")
		if [ -n "$line" ]; then
			sed -E 's/.*"timestamp": \{"seconds": ([0-9]+), "microseconds": ([0-9]+)\}.*/\1 \2/' <<<"$line" |
				awk '{ printf "%d.%06d", $1, $2 }'
			sed -E 's/.*"data": (\{[^}]*\}).*/ \1/;t;d' <<<"$line"
			return 0
		fi
		# A qemu that exited has said all it will, once its reader has read it.
		[ -n "$last" ] && break
		if [ "$(date +%s)" -ge "$deadline" ] || ! machine_running; then
			last=yes
			sleep 0.2
			continue
		fi
		sleep 0.1
	done
	machine_error "no $2 event from qemu within $3 seconds"
}

# machine_request LIMIT SCRIPT: runs SCRIPT with bash in the guest, for LIMIT
# seconds at most; its output on standard output, its standard error on
# standard error, its exit status as the status (124 past the limit, 125
# when no answer came).  Sets machine_sent (the host's time when it was sent),
# machine_uptime and machine_guest_clock (the guest's uptime and wall clock
# when it came in).
machine_request() {
	local limit=$1 script=$2 run=$machine_dir/qemu.$machine_instance id deadline end
	id=$(machine_new_id)
	machine_sent=$(machine_now)
	printf '%s %s %s\n' "$id" "$limit" "$(printf '%s\n' "$script" | base64 -w 0)" 1<>"$run/agent.in"
	deadline=$(($(date +%s) + limit + 15))
	while :; do
		end=$(grep -m1 "^END $id " "$run/agent.log")
		[ -n "$end" ] && break
		if [ "$(date +%s)" -ge "$deadline" ] || ! machine_running; then
			machine_error "no answer to: $script"
			return 125
		fi
		sleep 0.05
	done
	grep "^OUT $id " "$run/agent.log" | cut -d' ' -f3 | base64 -d
	grep "^ERR $id " "$run/agent.log" | cut -d' ' -f3 | base64 -d >&2
	local status
	read -r _ _ status machine_uptime machine_guest_clock <<<"$end"
	return "$status"
}

# machine_run CMD [ARG...]: a command in the guest (60 seconds at most).
machine_run() { machine_request 60 "$(printf '%q ' "$@")"; }
# machine_sh SCRIPT: a bash script in the guest (60 seconds at most).
machine_sh() { machine_request 60 "$1"; }
# machine_send SCRIPT: sends a script that ends the boot, not waiting for
# an answer, which may never come.
machine_send() {
	local run=$machine_dir/qemu.$machine_instance
	printf '%s %s %s\n' "$(machine_new_id)" 60 "$(printf '%s\n' "$1" | base64 -w 0)" 1<>"$run/agent.in"
}

# machine_wait_booted [SECONDS]: waits (300 seconds by default) for the
# guest's command service, then for systemd to finish starting up (running,
# or degraded: the failed units are named); notes the boot's true start.
machine_wait_booted() {
	local limit=${1:-300} run=$machine_dir/qemu.$machine_instance deadline ready
	deadline=$(($(date +%s) + limit))
	while :; do
		ready=$(grep -c '^READY ' "$run/agent.log")
		[ "$ready" -gt "$machine_ready_seen" ] && break
		if [ "$(date +%s)" -ge "$deadline" ] || ! machine_running; then
			machine_error "the guest did not come up within $limit seconds; its console's last lines:"
			tail -n 30 "$run/console.log" >&2
			return 1
		fi
		sleep 0.1
	done
	machine_ready_seen=$ready
	machine_boot=$((machine_boot + 1))
	local state
	state=$(machine_request "$((deadline - $(date +%s) + 1))" 'systemctl is-system-running --wait')
	case $state in
	running) ;;
	degraded) machine_say "boot $machine_boot is degraded: failed: $(machine_sh 'systemctl --failed --no-legend --plain' |
		awk '{ print $1 }' | tr '\n' ' ')" ;;
	*)
		machine_error "boot $machine_boot did not start: systemctl is-system-running says '$state'"
		return 1
		;;
	esac
	machine_request 10 true || return
	machine_started=$(awk -v s="$machine_sent" -v u="$machine_uptime" 'BEGIN { printf "%.3f", s - u }')
	machine_clock_off=$(awk -v s="$machine_sent" -v c="$machine_guest_clock" 'BEGIN { printf "%.3f", c - s }')
	echo "$machine_boot start $machine_started" >>"$machine_dir/boots"
	machine_say "boot $machine_boot up at $(machine_clock "$(machine_now)"): started $(machine_clock "$machine_started")," \
		"${machine_uptime}s ago by its uptime; its clock is ${machine_clock_off}s off"
}

# machine_ended_by HOW: notes how the running boot ended.
machine_ended_by() {
	echo "$machine_boot $1 $machine_acted $machine_ended" >>"$machine_dir/boots"
	machine_say "boot $machine_boot ended by $1 at $(machine_clock "$machine_ended")" \
		"(done at $(machine_clock "$machine_acted"))"
}

# machine_wait_reset MARK: waits for the reset that starts the next boot in
# the same qemu; sets machine_event_time to its time.
machine_wait_reset() {
	local event
	event=$(machine_event "$1" RESET 300) || return
	machine_event_time=${event%% *}
}

# machine_wait_off MARK: waits for the guest to power off and qemu to exit;
# sets machine_event_time to the power-off's time.
machine_wait_off() {
	local event
	event=$(machine_event "$1" SHUTDOWN 300) || return
	machine_exited 30 || machine_error "qemu still runs 30 seconds after the guest powered off" || return
	[ "$machine_exit_status" = 0 ] || machine_say "qemu exited with status $machine_exit_status"
	machine_event_time=${event%% *}
}

machine_reboot() {
	local mark
	mark=$(machine_qmp_mark)
	machine_acted=$(machine_now)
	machine_send 'systemctl reboot'
	machine_wait_reset "$mark" || return
	machine_ended=$machine_event_time
	machine_ended_by reboot
}

machine_poweroff() {
	local mark
	mark=$(machine_qmp_mark)
	machine_acted=$(machine_now)
	machine_send 'systemctl poweroff'
	machine_wait_off "$mark" || return
	machine_ended=$machine_event_time
	machine_ended_by poweroff
}

machine_power_button() {
	local mark
	mark=$(machine_qmp_mark)
	machine_acted=$(machine_now)
	machine_qmp system_powerdown >/dev/null || return
	machine_wait_off "$mark" || return
	machine_ended=$machine_event_time
	machine_ended_by power-button
}

# machine_panic: the kernel crashes at once (sysrq c) and, after the panic's
# 3 seconds, restarts in the same qemu; the boot ended when the crash was
# asked for.
machine_panic() {
	local mark
	mark=$(machine_qmp_mark)
	machine_acted=$(machine_now)
	machine_send 'echo c >/proc/sysrq-trigger'
	machine_ended=$machine_acted
	machine_wait_reset "$mark" || return
	machine_ended_by panic
	machine_say "the kernel restarted at $(machine_clock "$machine_event_time")"
}

machine_reset() {
	local mark
	mark=$(machine_qmp_mark)
	machine_acted=$(machine_now)
	machine_qmp system_reset >/dev/null || return
	machine_wait_reset "$mark" || return
	machine_ended=$machine_event_time
	machine_ended_by reset
}

# machine_power_cut: qemu killed with SIGKILL; the disk keeps what the guest
# had written to it, as a disk does when the power goes.
machine_power_cut() {
	machine_acted=$(machine_now)
	kill -KILL "$machine_qemu_pid"
	machine_ended=$machine_acted
	machine_exited 30 || machine_error "qemu did not die" || return
	machine_ended_by power-cut
}

# machine_step_clock: the guest's clock set to the host's, as a time sync
# does; prints how far it was off (the host's time less the guest's).
machine_step_clock() {
	local before
	before=$(machine_request 10 'date +%s.%N') || return
	machine_acted=$(machine_now)
	machine_request 10 "date -s @$machine_acted >/dev/null" || return
	machine_say "boot $machine_boot: the clock stepped at $(machine_clock "$machine_acted")," \
		"$(awk -v a="$machine_acted" -v b="$before" 'BEGIN { printf "%+.0f", a - b }') seconds"
	echo "$machine_boot clock-step $machine_acted" >>"$machine_dir/boots"
}
