#!/usr/bin/env bash
# The bash completions of vellipo, corvane-record and corvane-history
# (completion/): each file is sourced into a bash, from the sources and from
# an install into a temporary prefix, with bash-completion's helpers and
# without them, and its completion function is run on a table of command
# lines, completed at their end; the replies (COMPREPLY) are compared whole.
# File names are completed in a folder of the test's own.
#
#   completion_test.sh SOURCE_DIR BUILD_DIR
#
# Without bash-completion, the runs without its helpers are made, then the
# test is skipped (status 77; a failure under CI).
set -u
source_dir=$(cd "$1" && pwd)
build=$2
. "$source_dir/tests/skip.sh"
export LC_ALL=C
programs=(vellipo corvane-record corvane-history)

work=$(mktemp -d "${TMPDIR:-/tmp}/vellipo-completion.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
	echo "FAIL: $*"
	failed=1
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
	fail "cmake --install failed: $(cat "$work/install.log")"
installed="$prefix/share/bash-completion/completions"

mkdir -p "$work/files/old"
touch "$work/files/records" "$work/files/records.ends" "$work/files/some file" "$work/files/old/wtmp"

# complete_line LINE: runs the completion of LINE's program with the line
# split into words as bash splits it: at blanks, and at "=", which is a word
# of its own; a line that ends in a blank has an empty word last, one that
# ends in "=" has that "=" last.  Bash passes the program, the text of the
# word being completed after its last blank or "=", and the word before it.
complete_line() {
	local line=$1 word='' char i spec
	COMP_LINE=$line
	COMP_POINT=${#line}
	COMP_WORDS=()
	for ((i = 0; i < ${#line}; i++)); do
		char=${line:i:1}
		case $char in
		' ' | =)
			[ -n "$word" ] && COMP_WORDS+=("$word")
			[ "$char" = = ] && COMP_WORDS+=("=")
			word=''
			;;
		*) word+=$char ;;
		esac
	done
	if [[ $line == *' ' ]]; then
		COMP_WORDS+=('')
	elif [ -n "$word" ]; then
		COMP_WORDS+=("$word")
	fi
	COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
	COMPREPLY=()
	spec=$(complete -p "${COMP_WORDS[0]}" 2>/dev/null)
	if [[ ! $spec =~ -F\ ([^ ]+) ]]; then
		fail "$label: no completion function for ${COMP_WORDS[0]}: '$spec'"
		return 1
	fi
	# Bash reads the replies whatever the status.
	"${BASH_REMATCH[1]}" "${COMP_WORDS[0]}" "${line##*[ =]}" "${COMP_WORDS[COMP_CWORD - 1]}" || true
}

# check LINE [WORD]...: the completion of LINE offers the WORDs and nothing
# else, each once, in any order (bash sorts them; file names come in the
# order of the folder).
sorted() {
	(($# == 0)) || printf '<%s>\n' "$@" | sort | tr '\n' ' '
}
check() {
	local line=$1 got want
	shift
	want=$(sorted "$@")
	complete_line "$line" || return
	got=$(sorted "${COMPREPLY[@]}")
	[ "$got" = "$want" ] || fail "$label: '$line' offers ${got:-nothing}, not ${want:-nothing}"
}

cases() {
	local all long views
	# vellipo: short options only; -i and -m take a number, also last in
	# a group; no operands.
	check 'vellipo -' -a -b -B -c -d -f -h -i -k -K -m -M -s -v -w
	check 'vellipo --'
	check 'vellipo '
	check 'vellipo -m '
	check 'vellipo -i 5 -m '
	check 'vellipo -am '
	check 'vellipo -m -'
	check 'vellipo -am -'
	check 'vellipo -m 5 -M' -M

	# corvane-record: the long options that take a value end in "=".
	all=(-f --file= -n --dry-run -W --wait= -i --import -w --wtmp= --journal= --wtmpdb= --metrics=
		--svg= --shutdown --status --export= --since= --until= --check -h --help -V --version)
	long=(--file= --dry-run --wait= --import --wtmp= --journal= --wtmpdb= --metrics= --svg= --shutdown
		--status --export= --since= --until= --check --help --version)
	check 'corvane-record -' "${all[@]}"
	check 'corvane-record --' "${long[@]}"
	check 'corvane-record --s' --svg= --shutdown --status --since=
	check 'corvane-record --ex' --export=
	check 'corvane-record --export=' csv json
	check 'corvane-record --export=j' json
	check 'corvane-record --export ' csv json
	check 'corvane-record -f ' old records records.ends 'some file'
	check 'corvane-record -f rec' records records.ends
	check 'corvane-record --file=so' 'some file'
	check 'corvane-record --file so' 'some file'
	check 'corvane-record -nf rec' records records.ends
	check 'corvane-record -w old/' old/wtmp
	check 'corvane-record --wtmp=old/' old/wtmp
	check 'corvane-record --journal=o' old
	check 'corvane-record --wtmpdb=r' records records.ends
	check 'corvane-record --metrics=s' 'some file'
	check 'corvane-record --svg=r' records records.ends
	check 'corvane-record -W '
	check 'corvane-record --wait='
	check 'corvane-record --since='
	check 'corvane-record --until=@'
	check 'corvane-record --since=@1790001500 --st' --status
	check 'corvane-record --status='
	check 'corvane-record -f records '
	check 'corvane-record -- -'

	# corvane-history: a command word, or an option in its stead; after
	# either, the options that go with them.
	all=(-f --file= --since= --until= --status --export= --check --svg= -h --help -V --version)
	views=(-f --file= --since= --until= -h --help -V --version)
	check 'corvane-history ' status export check picture
	check 'corvane-history p' picture
	check 'corvane-history -f records ' status export check picture
	check 'corvane-history --file=records --since=@0 ' status export check picture
	check 'corvane-history --until @0 st' status
	check 'corvane-history export ' csv json
	check 'corvane-history export j' json
	check 'corvane-history export csv '
	check 'corvane-history check '
	check 'corvane-history picture ' old records records.ends 'some file'
	check 'corvane-history picture so' 'some file'
	check 'corvane-history picture out.svg '
	check 'corvane-history -' "${all[@]}"
	check 'corvane-history --s' --since= --status --svg=
	check 'corvane-history export csv -' "${views[@]}"
	check 'corvane-history --check -' "${views[@]}"
	check 'corvane-history --check '
	check 'corvane-history --export json '
	check 'corvane-history --export=' csv json
	check 'corvane-history --export ' csv json
	check 'corvane-history -f ' old records records.ends 'some file'
	check 'corvane-history --file=old/' old/wtmp
	check 'corvane-history --svg=' - old records records.ends 'some file'
	check 'corvane-history --svg=r' records records.ends
	check 'corvane-history --svg=-' -
	check 'corvane-history --since='
	check 'corvane-history --check='
}

# run_cases LABEL FOLDER HELPERS: the cases with the files of FOLDER sourced
# into a bash of their own, after bash-completion's (HELPERS, a file) or
# without; failures are named by LABEL.
run_cases() {
	local label=$1 folder=$2 helpers=$3
	(
		cd "$work/files" || exit 1
		if [ -n "$helpers" ]; then
			# bash-completion's own code is not written for set -u.
			set +u
			# shellcheck source=/dev/null
			. "$helpers" || {
				fail "$label: cannot source $helpers"
				exit 1
			}
			declare -F _init_completion >/dev/null || fail "$label: $helpers has no _init_completion"
			set -u
		fi
		for program in "${programs[@]}"; do
			# shellcheck source=/dev/null
			. "$folder/$program" || {
				fail "$label: cannot source $folder/$program"
				exit 1
			}
		done
		cases
		exit "$failed"
	) || failed=1
}

helpers=
for file in /usr/share/bash-completion/bash_completion /usr/local/share/bash-completion/bash_completion; do
	[ -f "$file" ] && helpers=$file && break
done
for where in sources installed; do
	folder="$source_dir/completion"
	[ "$where" = installed ] && folder=$installed
	run_cases "$where, without bash-completion" "$folder" ""
	[ -n "$helpers" ] && run_cases "$where, with bash-completion" "$folder" "$helpers"
done
[ "$failed" = 0 ] || exit 1
[ -n "$helpers" ] || skip_test "bash-completion is not installed: its helpers are not tried"
echo "every completion offers what it should, with bash-completion's helpers and without"
