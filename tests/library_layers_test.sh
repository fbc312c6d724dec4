#!/usr/bin/env bash
# Checks that the records library's folders are layers, each of whose files
# includes only its own folder's and those below it:
#
#   library_layers_test.sh LIBRARY_DIR
#
# The layers, from the bottom up, are files/, store/ and viewer/; the
# headers at the top of LIBRARY_DIR (the interface) are seen by all.
set -u
dir=$1
layers=(files store viewer)
failed=0
for ((i = 0; i < ${#layers[@]}; i++)); do
	layer=${layers[$i]}
	[ -d "$dir/$layer" ] || {
		echo "FAIL: $dir/$layer is missing"
		failed=1
		continue
	}
	for ((j = i + 1; j < ${#layers[@]}; j++)); do
		above=${layers[$j]}
		found=$(grep -n "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$above/" "$dir/$layer"/*.h "$dir/$layer"/*.cpp)
		if [ -n "$found" ]; then
			echo "FAIL: $layer/ includes $above/, a layer above it:"
			echo "$found"
			failed=1
		fi
	done
done
# A folder that is no layer would escape the check.
for folder in "$dir"/*/; do
	name=$(basename "$folder")
	[[ " ${layers[*]} " == *" $name "* ]] || {
		echo "FAIL: $name/ is no layer of the library"
		failed=1
	}
done
[ "$failed" = 0 ] && echo "each folder of the library includes only those below it"
exit "$failed"
