#!/bin/sh
# dbtdump on recordings it makes: the chain after a wrap, after a larger and a smaller limit,
# a chunk starting exactly at the limit, and a file cut short (its missing frames cannot be
# extracted), a newest chunk without frames. Usage: dbtdump_test.sh DBTDUMP
set -eu
dump=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
expect() { # file, text the dump must hold
    "$dump" "$1" > "$dir/out" || fail "$1: dbtdump failed"
    grep -qF -- "$2" "$dir/out" || { cat "$dir/out" | head -12; fail "$1: no line '$2'"; }
}

"$dump" --make "$dir/w.dbt" 1500 50 130000
expect "$dir/w.dbt" "ring: start 49264  size limit 130000  file size 130000"
expect "$dir/w.dbt" "chain: 2 chunks, 900 frames"
expect "$dir/w.dbt" "  chunk 1 at 98504  count 300"

# Larger: every frame stays; the stretch up to the old limit now ends at the new one.
"$dump" --append "$dir/w.dbt" 0 50 260000
expect "$dir/w.dbt" "ring: start 179264  size limit 260000  file size 260000"
expect "$dir/w.dbt" "chain: 2 chunks, 900 frames"
"$dump" "$dir/w.dbt" --extract 899 "$dir/f" || fail "newest frame not extracted"
[ "$(wc -c < "$dir/f")" -eq 50 ] || fail "newest frame length"

# Smaller: the newest chunk that fits.
"$dump" --append "$dir/w.dbt" 0 50 60000
expect "$dir/w.dbt" "ring: start 28504  size limit 60000  file size 60000"
expect "$dir/w.dbt" "chain: 1 chunks, 300 frames"

# Three chunks fill the data area exactly: the fourth header lands on the oldest chunk, and the
# chunk after one that ends at the limit starts at the limit.
"$dump" --make "$dir/e.dbt" 3001 10 75744
expect "$dir/e.dbt" "ring: start 75744  size limit 75744"
expect "$dir/e.dbt" "chain: 3 chunks, 1201 frames"
expect "$dir/e.dbt" "  chunk 0 at 75744  count 600"

# Cut 100 bytes into the newest chunk's frames: three 30-byte frames are there, the fourth not.
"$dump" --make "$dir/c.dbt" 1300 30 200000
head -c 93844 "$dir/c.dbt" > "$dir/cut.dbt"
expect "$dir/cut.dbt" "chain: 3 chunks, 1300 frames"
"$dump" "$dir/cut.dbt" --extract 1202 "$dir/f" || fail "stored frame not extracted"
if "$dump" "$dir/cut.dbt" --extract 1203 "$dir/f" 2>/dev/null; then fail "frame past the end extracted"; fi
# A kill soon after the 601st frame leaves the second chunk's header as it was started: sound,
# with count 0. It is listed as an empty chunk, not as unreadable.
"$dump" --make "$dir/k.dbt" 610 10 100000
printf '\000\000\000\000' | dd of="$dir/k.dbt" bs=1 seek=25296 conv=notrunc 2>/dev/null
expect "$dir/k.dbt" "chain: 2 chunks, 600 frames"
expect "$dir/k.dbt" "  chunk 1 at 25264  count 0"
expect "$dir/k.dbt" "frame 599  position 25254  length 10"
if grep -qF "unreadable" "$dir/out"; then fail "k.dbt: a sound chunk called unreadable"; fi
# A recording created and closed before its first frame: header and its one empty chunk.
"$dump" --make "$dir/z.dbt" 0 10 100000
expect "$dir/z.dbt" "ring: start 24  size limit 100000  file size 19264"
expect "$dir/z.dbt" "chain: 1 chunks, 0 frames"
expect "$dir/z.dbt" "  chunk 0 at 24  count 0"
echo "dbtdump chains as expected"
