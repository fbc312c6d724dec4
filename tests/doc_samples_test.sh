#!/usr/bin/env bash
# The samples of the documents are the programs' own output: each sample of
# a manual page (an .EX block) or of a Markdown document (an indented
# block) whose first line is a command of ours, "$ corvane-history ..." or
# "$ corvane-record ... --status" and the like, is run and its output
# compared whole with the lines after it, up to the next command or the
# block's end.  The commands run in a copy of examples/history, whose
# records are the store at /var/lib/corvane/records (a mount namespace of
# the test's own), with the test double of the records library: the
# running boot booted 2026-11-10 09:30:00 UTC and up 14 days, in UTC.
# A command that prints nothing in its sample (it writes a file) is not run;
# a terminal shows CSV's CR LF line ends as line ends.
#
#   doc_samples_test.sh SOURCE_DIR BUILD_DIR DOCUMENT...
#
# Root only (the mount namespace); skipped (status 77, a failure under CI)
# without root or unshare.
set -u
source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
shift 2
# shellcheck source=tests/skip.sh
. "$source_dir/tests/skip.sh"
export LC_ALL=C
[ "$(id -u)" = 0 ] || skip_test "the samples run in a mount namespace: root only"
command -v unshare >/dev/null || skip_test "unshare is not installed"
command -v jq >/dev/null || skip_test "jq is not installed"

work=$(mktemp -d "${TMPDIR:-/tmp}/vellipo-samples.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/examples/history" "$work/history"
mkdir "$work/bin"
for program in corvane-history corvane-record; do
	ln -s "$build_dir/recorder/$program" "$work/bin/$program"
done

failed=0
checked=0

# run COMMAND: the command's output, as a user would see it, in the
# namespace where the sample store is the machine's.
run() {
	unshare --mount --propagation private bash -c '
		mount -t tmpfs tmpfs /var/lib && mkdir /var/lib/corvane &&
			cp "$1/history/records" "$1/history/records.ends" /var/lib/corvane/ || exit 99
		cd "$1/history" && eval "$2"
	' bash "$work" "$1" 2>&1 | tr -d '\r'
}

# check DOCUMENT COMMAND EXPECTED: one sample.
check() {
	local got
	got=$(run "$2")
	if [ "$got" != "$3" ]; then
		echo "FAIL: $1: \$ $2"
		diff <(printf '%s\n' "$3") <(printf '%s\n' "$got") | sed 's/^/    /'
		failed=1
	fi
	checked=$((checked + 1))
}

export PATH="$work/bin:$PATH" LD_LIBRARY_PATH="$build_dir/tests/double" TZ=UTC
export CORVANE_TEST_BOOT=1794303000 CORVANE_TEST_UPTIME=1209600 CORVANE_TEST_SUSPENDED=0
export CORVANE_TEST_BOOT_ID=5b4c3273-82fc-49bf-ac1d-566b6b43b36a CORVANE_TEST_SYSINFO="Linux 6.1.0-28-amd64"
unset CORVANE_RECORDS CORVANE_TEST_CONTAINER

for document in "$@"; do
	# The samples as "COMMAND<TAB>line" records, a command's continued
	# lines joined: groff's escapes undone in a manual page, the indent
	# taken off in Markdown.
	samples=$(awk -v man="$([[ $document == *.[0-9] ]] && echo 1)" '
		function text(line) {
			if (man) {
				gsub(/\\-/, "-", line); gsub(/\\e/, "\\", line)
			} else {
				sub(/^    /, "", line)
			}
			return line
		}
		man && /^\.EX$/ { inside = 1; command = ""; next }
		man && /^\.EE$/ { inside = 0; next }
		!man && /^    / { if (!inside) command = ""; inside = 1 }
		!man && !/^    / { inside = 0; next }
		!inside { next }
		{
			line = text($0)
			if (continued) {
				command = command "\001" line
				continued = line ~ /\|$/
				if (!continued) print "C\t" command
				next
			}
			if (line ~ /^\$ (corvane-history|corvane-record)/) {
				command = substr(line, 3); continued = line ~ /\|$/
				if (!continued) print "C\t" command
				next
			}
			if (line ~ /^[$#] /) { command = ""; next }
			if (command != "") print "O\t" line
		}
	' "$source_dir/$document")
	command=""
	expected=""
	have=0
	while IFS= read -r record; do
		kind=${record%%$'\t'*}
		line=${record#*$'\t'}
		if [ "$kind" = C ]; then
			[ -n "$command" ] && [ "$have" = 1 ] && check "$document" "$command" "$expected"
			command=${line//$'\001'/$'\n'} expected="" have=0
		elif [ -n "$command" ]; then
			[ "$have" = 1 ] && expected+=$'\n'
			expected+=$line
			have=1
		fi
	done <<<"$samples"
	[ -n "$command" ] && [ "$have" = 1 ] && check "$document" "$command" "$expected"
done
echo "$checked samples checked"
[ "$checked" -gt 0 ] || { echo "FAIL: no sample found"; failed=1; }
exit "$failed"
