#!/usr/bin/env bash
# Fails on any include that goes up a layer, and on a layer library that
# links a layer above it: the order is scripts/layers. With --counts, prints
# how many includes go between each pair of folders instead.
set -eu
cd "$(dirname "$0")/.."
mode="${1:-check}"
layers=$(grep -v '^#' scripts/layers | grep -v '^$')

# "from-folder to-folder file included" for every quoted include between
# two listed folders.
includes() {
    local rank=0 folder
    for folder in $layers; do
        rank=$((rank + 1))
        [ -d "$folder" ] || continue
        find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
            xargs -0 -r grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"/]+/' |
            sed -E 's|^([^:]+):[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*|\1 \2|' |
            awk -v from="$folder" '{ split($2, p, "/"); print from, p[1], $1, $2 }'
    done
}

rank_table=$(echo "$layers" | awk '{ print $1, NR }')

if [ "$mode" = "--counts" ]; then
    includes | awk -v table="$rank_table" '
        BEGIN { n = split(table, t, "\n"); for (i = 1; i <= n; i++) { split(t[i], f, " "); r[f[1]] = f[2] } }
        ($2 in r) && $1 != $2 { c[$1 " -> " $2 (r[$2] > r[$1] ? " (up)" : "")]++ }
        END { for (k in c) print c[k], k }' | sort -k2
    exit 0
fi

status=0
upward=$(includes | awk -v table="$rank_table" '
    BEGIN { n = split(table, t, "\n"); for (i = 1; i <= n; i++) { split(t[i], f, " "); r[f[1]] = f[2] } }
    ($2 in r) && r[$2] > r[$1] { print "  " $3 " includes " $4 " (" $2 " is above " $1 ")" }')
if [ -n "$upward" ]; then
    echo "includes that go up a layer ($(echo "$upward" | wc -l)):"
    echo "$upward"
    status=1
fi

# A layer's library (game_library(name DEPS ...) in the folder's
# CMakeLists.txt) names only the layers below it.
links=$(for folder in $layers; do
    [ -f "$folder/CMakeLists.txt" ] || continue
    tr '\n' ' ' < "$folder/CMakeLists.txt" | grep -oE 'game_library\([^)]*\)' |
        sed -E 's/game_library\(([a-z_]+)[[:space:]]+DEPS//; s/\)$//' |
        tr ' ' '\n' | grep -v '^$' | sed "s|^|$folder |"
done | awk -v table="$rank_table" '
    BEGIN { n = split(table, t, "\n"); for (i = 1; i <= n; i++) { split(t[i], f, " "); r[f[1]] = f[2] } }
    ($2 in r) && r[$2] >= r[$1] { print "  " $1 "/CMakeLists.txt links " $2 }')
if [ -n "$links" ]; then
    echo "layer libraries that link their own layer or one above it:"
    echo "$links"
    status=1
fi
[ $status = 0 ] && echo "every include and link goes down the layers in scripts/layers"
exit $status
