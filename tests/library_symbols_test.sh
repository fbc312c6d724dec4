#!/usr/bin/env bash
# Checks what a program imports from the records library: nothing that the
# library defines beyond urec_list and the calls of records/corvane.h, and
# none of them under a symbol version, so that the program runs on any
# records library that gives those, a daemon's own included.  With
# --declared, also checks what our library exports.
#
#   library_symbols_test.sh [--declared HEADER[@VERSION]]... [--hooks "NAME..."]
#                           LIBRARY [PROGRAM...]
#
# The program's undefined dynamic symbols (nm -D --undefined-only) that the
# library defines (nm -D --defined-only) must all be in the list below.
# Run it on our own library's build, and on any other's.
#
# With --declared, the library's defined dynamic symbols must be exactly
# the calls and variables that the headers declare (u_current aside, which
# the program defines), each under the VERSION given with its header (none
# without one), and the hooks that --hooks names, without a version: a
# declared call that the library lacks, or a symbol that no header declares,
# fails.
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/skip.sh
. "$here/skip.sh"
command -v nm >/dev/null || skip_test "nm (binutils) is not installed"

headers=()
hooks=""
while [ $# -gt 0 ]; do
	case $1 in
	--declared)
		headers+=("$2")
		shift 2
		;;
	--hooks)
		hooks=$2
		shift 2
		;;
	*) break ;;
	esac
done
library=$1
shift
allowed="urec_list read_uptime readbootid read_sysinfo add_urec read_records sort_urec moveup
time2uptime scantime add_milestone find_next_milestone cat"

# Names alone, without a version suffix (name@VERSION) where there is one;
# not the names of the versions themselves.
symbols() { nm -D "$@" | awk '$2 != "A" { print $NF }' | sed 's/@.*//' | sort -u; }
# The C library's own names (time, sleep), which a test library may define
# too, to stand in for the C library's clock: the program asks them of the
# C library, not of the records library.
c_library_names() {
	local libc
	libc=$(ldd "$1" | awk '$1 ~ /^libc\.so/ { print $3 }')
	[ -n "$libc" ] && symbols --defined-only "$libc"
}
# The functions and variables that a C header declares, one a line:
# comments, preprocessor lines and the bodies of structures taken away, the
# name before the first parenthesis of each declaration, or the last name of
# an extern one.
declared_names() {
	"${CC:-cc}" -fpreprocessed -dD -E -P -x c "$1" |
		grep -v '^[[:space:]]*#' |
		tr '\n' ' ' |
		sed -e 's/extern "C" {//g' -e 's/{[^{}]*}//g' |
		tr ';' '\n' |
		sed -n -e 's/^[^(]*\b\([A-Za-z_][A-Za-z0-9_]*\)[[:space:]]*(.*/\1/p' \
			-e 's/^[[:space:]]*extern[^(]*\b\([A-Za-z_][A-Za-z0-9_]*\)[[:space:]]*$/\1/p' |
		sort -u
}

defined=$(symbols --defined-only "$library") || exit 1
[ -n "$defined" ] || {
	echo "FAIL: $library defines no symbol"
	exit 1
}
failed=0

if [ ${#headers[@]} -gt 0 ]; then
	# Each defined symbol with its version, "name@VERSION" or "name".
	versioned=$(nm -D --defined-only "$library" | awk '$2 != "A" { print $NF }' |
		sed 's/@@*/@/' | sort -u)
	wanted=""
	for spec in "${headers[@]}"; do
		header=${spec%@*}
		version=""
		[ "$header" != "$spec" ] && version=@${spec##*@}
		names=$(declared_names "$header") || exit 1
		[ -n "$names" ] || {
			echo "FAIL: $header declares nothing"
			exit 1
		}
		# The program defines u_current; the library only reads it.
		wanted+=$(grep -vx u_current <<<"$names" | sed "s/\$/$version/")$'\n'
	done
	for hook in $hooks; do
		wanted+=$hook$'\n'
	done
	wanted=$(grep . <<<"$wanted" | sort -u)
	missing=$(comm -23 <(echo "$wanted") <(echo "$versioned"))
	extra=$(comm -13 <(echo "$wanted") <(echo "$versioned"))
	if [ -n "$missing" ]; then
		echo "FAIL: $(basename "$library") lacks, or gives under another version, what its headers declare:"
		echo "$missing"
		failed=1
	fi
	if [ -n "$extra" ]; then
		echo "FAIL: $(basename "$library") exports what no header declares, or under another version:"
		echo "$extra"
		failed=1
	fi
fi

for program in "$@"; do
	imported=$(symbols --undefined-only "$program") || exit 1
	c_names=$(c_library_names "$program")
	extra=$(comm -12 <(echo "$defined") <(echo "$imported") |
		comm -23 - <(tr -s ' \n' '\n' <<<"$allowed" | sort -u) |
		comm -23 - <(echo "$c_names"))
	if [ -n "$extra" ]; then
		echo "FAIL: $(basename "$program") imports from $(basename "$library") what a records library need not give:"
		echo "$extra"
		failed=1
	fi
	# A version on an import would tie the program to our library.
	pinned=$(nm -D --undefined-only "$program" | awk '{ print $NF }' | grep '@' |
		sed 's/@.*//' | sort -u | comm -12 - <(tr -s ' \n' '\n' <<<"$allowed" | sort -u))
	if [ -n "$pinned" ]; then
		echo "FAIL: $(basename "$program") imports under a symbol version what any records library gives:"
		echo "$pinned"
		failed=1
	fi
	# The program itself gives u_current, which the library reads.
	if ! nm -D --defined-only "$program" | awk '{ print $NF }' | grep -qx u_current; then
		echo "FAIL: $(basename "$program") does not export u_current"
		failed=1
	fi
done
if [ "$failed" = 0 ]; then
	[ ${#headers[@]} -gt 0 ] && echo "$(basename "$library") exports what its headers declare, and no more"
	[ $# -gt 0 ] && echo "every import from the library is one of its stated calls"
fi
exit "$failed"
