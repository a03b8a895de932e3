#!/usr/bin/env bash
# Scripted runs of the RNC ProPack codec's command-line tool (the native build's rnc_tool):
# packing, unpacking, searching and extracting, keys, the history size, and the command lines
# and inputs it refuses. Each case checks the exit code, the lines printed and the files.
# $1: the repository root.
set -euo pipefail
root=${1:?repository root}
tool=$root/build-asan/rnc_tool
[ -x "$tool" ] || tool=$root/build-rel/rnc_tool
[ -x "$tool" ] || { echo "rnc_tool is not built" >&2; exit 1; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run WANT_RC ARGS...: runs the tool, keeping its output in out.txt.
run() {
  local want=$1 rc=0
  shift
  "$tool" "$@" >out.txt 2>&1 || rc=$?
  [ "$rc" -eq "$want" ] || fail "rnc_tool $* gave exit code $rc, not $want: $(tr '\n' '|' <out.txt)"
}
has() { grep -Fxq -- "$1" out.txt || fail "no line '$1' after: $(tr '\n' '|' <out.txt)"; }
hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }

head -c 100 /dev/zero >in.bin
head -c 10 /dev/zero >ten.bin
printf 'RNC' >rnc.bin; head -c 100 /dev/zero >>rnc.bin
head -c 17 /dev/zero >short.bin
head -c 1500 /dev/urandom >half.bin
cat half.bin half.bin >twice.bin

# No arguments: the banner, the usage block, then the refusal.
run 1
has "Compression type: Huffman + LZ77"
has "Pack          : <p> <infile.bin> [outfile.bin] <-m=1|2> [-k=hex_key_to_protect]"
has "Seach&Extract : <e> <infile.bin>"
has "Wrong command line specified!"
[ "$(sed -n '2p' out.txt)" = "-----------------------------" ] || fail "no separator under the banner"
# A mode alone: the same block, then no input file.
run 255 u
has "Cannot open input file!"
for bad in x "" "-m=2"; do
  run 1 "$bad" in.bin
  has "Wrong command line specified!"
done
for bad in "-k=0" "-m=3" "-k="; do
  run 1 p in.bin "$bad"
  has "Wrong command line specified!"
done

# Packing 100 zero bytes gives the known block under the default name; an option in the
# place of the output name leaves the default name.
run 0 pack in.bin -m=2 out.bin
has "File successfully packed!"
has "Original/new size: 100/24 bytes"
[ "$(hex in.bin.000000.bin)" = "524e4302000000640000000600009a5402011e005b00f000" ] || fail "method-2 block: $(hex in.bin.000000.bin)"
[ ! -e out.bin ] || fail "out.bin written though it stood after an option"
run 0 p in.bin m1.bin
[ "$(hex m1.bin)" = "524e4301000000640000000c00008bbf0001888810080000004200200021" ] || fail "method-1 block: $(hex m1.bin)"
run 0 u m1.bin back.bin
has "File successfully unpacked!"
has "Original/new size: 30/100 bytes"
cmp -s back.bin in.bin || fail "unpacked bytes differ"

# Refused inputs of pack and unpack.
run 2 p ten.bin
has "Cannot process file. Error code: 2"
run 3 p rnc.bin
has "Cannot process file. Error code: 3"
run 6 u short.bin
has "Wrong RNC header."
# -i= reads from that offset, and names the output after it.
cat short.bin in.bin.000000.bin >shifted.bin
run 0 u shifted.bin -i=11
[ -f shifted.bin.000011.bin ] && cmp -s shifted.bin.000011.bin in.bin || fail "-i=11 did not unpack the shifted block"
# An offset past the end leaves nothing to read.
run 6 u in.bin -i=1000
has "Wrong RNC header."
run 2 p in.bin -i=1000
has "Cannot process file. Error code: 2"

# Keys.
run 0 p half.bin keyed.bin -m=1 -k=1234
run 10 u keyed.bin
has "Decryption key required."
run 0 u keyed.bin keyed.out -k=1234
cmp -s keyed.out half.bin || fail "keyed block did not unpack"
# A damaged stream.
cp m1.bin broken.bin
printf '\xff' | dd of=broken.bin bs=1 seek=20 conv=notrunc status=none
run 4 u broken.bin
has "Corrupted input data."

# -d= limits how far back matches reach: a repeat 1500 bytes back is found only with the
# default history.
run 0 p twice.bin near.bin -m=1 -d=100
run 0 p twice.bin far.bin -m=1
[ "$(stat -c %s far.bin)" -lt 2000 ] || fail "the repeat was not found with the default history"
[ "$(stat -c %s near.bin)" -gt 2900 ] || fail "-d=100 still reached 1500 bytes back"
run 0 u near.bin near.out
cmp -s near.out twice.bin || fail "-d=100 block did not unpack"

# Search and extract: two blocks, at 0x10 and right behind it.
{ head -c 16 half.bin; cat in.bin.000000.bin m1.bin; head -c 7 half.bin; } >two.bin
run 0 s two.bin
has "RNC archive found: 0x000010 (000024/000100 bytes)"
has "RNC archive found: 0x000028 (000030/000100 bytes)"
run 0 e two.bin
cmp -s extracted/data_000010.bin in.bin && cmp -s extracted/data_000028.bin in.bin || fail "extracted files"
[ "$(ls extracted | wc -l)" -eq 2 ] || fail "extracted: $(ls extracted)"
run 11 s half.bin
has "No RNC archives were found."
# A block with a wrong packed CRC is reported by position; the search goes on.
{ head -c 16 half.bin; cat broken.bin in.bin.000000.bin; } >mixed.bin
run 0 s mixed.bin
has "Position 0x000010: Packed CRC is wrong!"
has "RNC archive found: 0x00002e (000024/000100 bytes)"

if [ "$failures" -ne 0 ]; then
  echo "rnc_tool runs: $failures failed" >&2
  exit 1
fi
echo "rnc_tool runs passed"
