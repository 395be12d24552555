#!/bin/sh
# Runs each benchmark alone with a filter naming only it, and the benchmarks whole once (the
# table on standard output), then compares the user counters of the two: a benchmark that counts
# differently alone than among the others depends on state they left behind. Counters that
# measure time (milliseconds, nanoseconds, rates, real-time factors, shares of a frame) vary
# from run to run and are left out. Needs jq.
#   bench/same-counters.sh [BENCH [FILTER [WORK_DIR]]]
# BENCH defaults to build/bin/quendrax-bench, FILTER to all, WORK_DIR to a new temporary folder.
# SAME_COUNTERS_JOBS=N runs N lone benchmarks at a time (default 1); SAME_COUNTERS_WHOLE=FILE.json
# takes an earlier whole run's JSON output instead of running them all again. A run in the same
# WORK_DIR keeps the lone results already there. Prints one line a benchmark whose counters
# differ (or that fails alone) and a summary; exits 1 when there is one.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build/bin/quendrax-bench}
filter=${2:-.}
work=${3:-$(mktemp -d)}
jobs=${SAME_COUNTERS_JOBS:-1}
command -v jq >/dev/null || { echo "same-counters: jq is needed" >&2; exit 2; }
[ -x "$bench" ] || { echo "same-counters: $bench: no benchmark program" >&2; exit 2; }
mkdir -p "$work/alone"

# One benchmark alone: its name as a regular expression matching only itself.
if [ "${SAME_COUNTERS_ONE:-}" ]; then
    n=$SAME_COUNTERS_ONE
    name=$(sed -n "${n}p" "$work/names.txt")
    [ -s "$work/alone/$n.json" ] && exit 0
    pattern=^$(printf '%s' "$name" | sed 's#[][\.*^$+?(){}|]#\\&#g')\$
    "$bench" --benchmark_filter="$pattern" --benchmark_out="$work/alone/$n.tmp" --benchmark_out_format=json \
        >"$work/alone/$n.txt" 2>&1 && mv "$work/alone/$n.tmp" "$work/alone/$n.json"
    exit 0
fi

# The fields every benchmark reports; what is left are its user counters.
standard='["name","family_index","per_family_instance_index","run_name","run_type","repetitions",
  "repetition_index","threads","iterations","real_time","cpu_time","time_unit","bytes_per_second",
  "items_per_second","label","error_occurred","error_message","aggregate_name","aggregate_unit"]'
# Counter names that hold a time or a rate (updates_per_frame: updates a second, scaled).
timed='(^|_)(ms|ns|us|s|sec|seconds|time|rtf|rt_factor|fps)($|_)|ms$|_per_second|^updates_per_frame$|_vs_|share|speed|ratio|over_[0-9.]+ms'

counters() {  # FILE.json -> one line a benchmark: name TAB its counters as JSON
    jq -r --argjson standard "$standard" --arg timed "$timed" '
        .benchmarks[] | select((.run_type // "iteration") == "iteration") |
        [.name, ((to_entries | map(select((.key as $k | $standard | index($k)) == null) |
                                   select(.key | test($timed) | not))
                  | from_entries) + {error: (.error_occurred // false)} | tojson)] | @tsv' "$1"
}

"$bench" --benchmark_list_tests --benchmark_filter="$filter" >"$work/names.txt" || exit 1
count=$(wc -l <"$work/names.txt")
seq 1 "$count" | xargs -P "$jobs" -I{} env SAME_COUNTERS_ONE={} sh "$0" "$bench" "$filter" "$work"

whole=${SAME_COUNTERS_WHOLE:-}
if [ -z "$whole" ]; then
    whole=$work/whole.json
    "$bench" --benchmark_filter="$filter" --benchmark_out="$whole" --benchmark_out_format=json || exit 1
fi
counters "$whole" >"$work/whole.tsv" || exit 1

differ=0 n=0
while IFS= read -r name; do
    n=$((n + 1))
    expected=$(awk -F '\t' -v n="$name" '$1 == n { print $2 }' "$work/whole.tsv")
    if [ ! -s "$work/alone/$n.json" ]; then
        echo "FAILS ALONE	$name	(see $work/alone/$n.txt)"
        differ=$((differ + 1))
        continue
    fi
    got=$(counters "$work/alone/$n.json" | awk -F '\t' -v n="$name" '$1 == n { print $2 }')
    # Averages over another number of iterations may differ in the last digits.
    if ! jq -n --argjson a "${expected:-null}" --argjson b "${got:-null}" '
        $a != null and $b != null and ($a | keys) == ($b | keys) and
        all($a | keys[]; . as $k | ($a[$k] == $b[$k]) or
            (($a[$k] | type) == "number" and ($b[$k] | type) == "number" and
             (($a[$k] - $b[$k]) | fabs) <= 1e-6 * ([($a[$k] | fabs), ($b[$k] | fabs), 1] | max)))' |
        grep -q true; then
        echo "DIFFERS	$name	whole ${expected:-none}	alone ${got:-none}"
        differ=$((differ + 1))
    fi
done <"$work/names.txt"
echo "same-counters: $n benchmarks, $differ differ alone (work folder $work)"
[ "$differ" -eq 0 ]
