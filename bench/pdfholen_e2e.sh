#!/usr/bin/env bash
# Runs pdfHolen end to end through `app` on a 64 MiB and a 256 MiB file,
# beside `base64 -w0` on the same file in the same run, and reports wall time
# and peak resident memory (from /usr/bin/time -v) of each.
#
# usage: bench/pdfholen_e2e.sh [path/to/app]   (default: build/default/app/app)
set -euo pipefail

app=${1:-build/default/app/app}
[[ -x $app ]] || { echo "no app at $app (build the default preset first)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is needed (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs a command with its standard output to /dev/null; prints "seconds kib".
measure() {
  local report=$work/time.txt start end kib
  start=$(date +%s%N)
  /usr/bin/time -v -o "$report" "$@" >/dev/null
  end=$(date +%s%N)
  kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$report")
  awk -v ns=$((end - start)) -v k="$kib" 'BEGIN { printf "%.3f %d\n", ns / 1e9, k }'
}

session() {  # $1: file to offer as a file URL
  printf '{"pasteboard": {"urls": ["file://%s"]}}\n' "$1"
  printf '{"id": 1, "plugin": "BelegZwischenablage", "method": "pdfHolen"}\n'
}

printf '{"pasteboard": {}}\n{"id": 1, "plugin": "BelegZwischenablage", "method": "pdfHolen"}\n' >"$work/idle.jsonl"
read -r _ idle_kib < <(measure "$app" --web-app "$work/idle.jsonl")
echo "app idle peak RSS: $((idle_kib / 1024)) MiB"
printf '%-8s %10s %10s %7s %12s %12s %14s\n' size app_s b64_s ratio app_peak_MiB b64_peak_MiB above_idle/size

for mib in 64 256; do
  file=$work/beleg-$mib.pdf
  head -c $((mib * 1024 * 1024)) /dev/urandom >"$file"
  session "$file" >"$work/run.jsonl"
  # Warm the page cache for both.
  cat "$file" >/dev/null
  best_app=999999 best_b64=999999 app_kib=0 b64_kib=0
  for _ in 1 2 3; do
    read -r t k < <(measure "$app" --web-app "$work/run.jsonl")
    best_app=$(awk -v a="$best_app" -v b="$t" 'BEGIN { print (b < a ? b : a) }'); app_kib=$k
    read -r t k < <(measure base64 -w0 "$file")
    best_b64=$(awk -v a="$best_b64" -v b="$t" 'BEGIN { print (b < a ? b : a) }'); b64_kib=$k
  done
  awk -v m="$mib" -v a="$best_app" -v b="$best_b64" -v ak="$app_kib" -v bk="$b64_kib" -v ik="$idle_kib" 'BEGIN {
    printf "%-8s %10.3f %10.3f %7.2f %12d %12d %14.2f\n", m " MiB", a, b, a / b, ak / 1024, bk / 1024, (ak - ik) / (m * 1024) }'
done
