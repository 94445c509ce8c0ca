# Sourced by the cross-host scripts: runs the build host's quelb and another host's
# quelb on the same inputs, each in a fresh directory with no console, and checks
# that both leave the same TEMP.TXT, console bytes and exit status. The inputs are
# the bundled examples, a few that exercise the line rules, the full-capacity grid,
# and a handful that end in run-time errors.

# The 38 x 38 grid: 76 lines that overhang at both ends, cut into 2964 pieces, close
# to the table's capacity.
full_grid() {
  printf 'hd\r\nlc1\r\n'
  for i in $(seq 1 38); do printf ' 0 %d 39 %d\r\n' "$i" "$i"; done
  for i in $(seq 1 38); do printf ' %d 0 %d 39\r\n' "$i" "$i"; done
  printf 'lc2\r\n'
}

# The same grid with every line overhanging by one on both ends, from -1 to 38:
# negative numbers, and crossings at the origin.
overhanging_grid() {
  printf 'hd\r\nlc1\r\n'
  for k in $(seq 0 37); do printf ' -1 %d 38 %d\r\n' "$k" "$k"; done
  for k in $(seq 0 37); do printf ' %d -1 %d 38\r\n' "$k" "$k"; done
  printf 'lc2\r\n'
}

# One line more each way than the full grid: 78 lines whose cut needs 3120 pieces.
too_many_pieces() {
  for k in $(seq 0 38); do printf ' -1 %d 39 %d\r\n' "$k" "$k"; done
  for k in $(seq 0 38); do printf ' %d -1 %d 39\r\n' "$k" "$k"; done
}

# Writes one directory per case under $1, each holding its VKT_TEMP.TXT (none for
# the missing input).
make_cases() {
  local cases=$1 input count=0
  while IFS= read -r -d '' input; do
    count=$((count + 1))
    mkdir -p "$cases/example-$count"
    cp "$input" "$cases/example-$count/VKT_TEMP.TXT"
  done < <(find examples -name 'VKT_TEMP*.TXT' -print0 | sort -z)
  if ((count == 0)); then
    echo "no bundled examples found" >&2
    return 1
  fi
  mkdir -p "$cases"/{grid,overhanging-grid,empty,end-mark,bare-line-feeds,overflow,short-line} \
    "$cases"/{type-mark,too-many,too-many-pieces,overlap,overlap-slopes,missing}
  full_grid >"$cases/grid/VKT_TEMP.TXT"
  overhanging_grid >"$cases/overhanging-grid/VKT_TEMP.TXT"
  : >"$cases/empty/VKT_TEMP.TXT"
  printf 'hd\r\n 0 0 4 4\r\n\x1a 0 4 4 0\r\n' >"$cases/end-mark/VKT_TEMP.TXT"
  printf ' 0 0 4 4\n 0 4 4 0\n' >"$cases/bare-line-feeds/VKT_TEMP.TXT"
  # Error 6: beyond the largest single.
  printf 'hd\r\nlc1\r\n 1E39 0 4 4\r\n' >"$cases/overflow/VKT_TEMP.TXT"
  # Error 5: a coordinate line with three fields.
  printf 'hd\r\nlc1\r\n 0 0 4\r\n' >"$cases/short-line/VKT_TEMP.TXT"
  # Error 13: a whole-number mark on a fraction.
  printf 'hd\r\n 1.5%% 0 4 4\r\n' >"$cases/type-mark/VKT_TEMP.TXT"
  # Error 6 in cutting: two segments overlapping on a sloping line.
  printf 'hd\r\n 0 0 4 4\r\n 2 2 6 6\r\n' >"$cases/overlap/VKT_TEMP.TXT"
  # Error 11 in cutting: overlapping, their slopes equal and their intercepts not.
  printf ' 4.7 .77 7.2 1.02\r\n 5.95 .895 9.7 1.27\r\n' >"$cases/overlap-slopes/VKT_TEMP.TXT"
  # Error 9: one segment more than the table holds.
  for i in $(seq 1 3001); do printf ' %d 0 %d 1\r\n' "$i" "$i"; done >"$cases/too-many/VKT_TEMP.TXT"
  # Error 9 in cutting: a cut that needs more segments than the table holds.
  too_many_pieces >"$cases/too-many-pieces/VKT_TEMP.TXT"
  # Error 53: missing/ holds no input.
}

# Runs a program (the command after the directory) in a copy of a case directory;
# leaves status, console and TEMP.TXT there.
run_case() {
  local from=$1 dir=$2
  shift 2
  mkdir -p "$dir"
  cp -r "$from/." "$dir/"
  (cd "$dir" && { "$@" >console </dev/null; echo "$?" >status; } || true)
}

# same_bytes NAME NATIVE_QUELB COMMAND...: the build host's quelb (hardware and
# software arithmetic) against COMMAND, which runs the other host's quelb, on every
# case. Reports each difference and fails when there is one.
same_bytes() {
  local name=$1 native=$2
  shift 2
  local scratch failed=0 case variant file count=0
  scratch=$(mktemp -d)
  make_cases "$scratch/cases" || return 1
  for case in "$scratch"/cases/*; do
    count=$((count + 1))
    local here="$scratch/runs/${case##*/}"
    run_case "$case" "$here/host" env -u NO87 "$native"
    run_case "$case" "$here/host-software" env NO87= "$native"
    run_case "$case" "$here/$name" env -u NO87 "$@"
    for variant in host-software "$name"; do
      for file in status console TEMP.TXT; do
        if [[ -e "$here/host/$file" || -e "$here/$variant/$file" ]] &&
           ! cmp -s "$here/host/$file" "$here/$variant/$file"; then
          echo "DIFFERENT: ${case##*/}: $file of $variant" >&2
          failed=1
        fi
      done
    done
  done
  rm -rf "$scratch"
  if ((failed)); then return 1; fi
  echo "$name: same bytes as this host on $count inputs"
}
