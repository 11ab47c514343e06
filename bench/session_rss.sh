#!/usr/bin/env bash
# Peak resident memory of `app` (from /usr/bin/time -v) over sessions of each kind of line, short
# and long, so that memory that grows with a session's length shows as the difference.
#
# usage: bench/session_rss.sh [path/to/app] [long]   (defaults: build/default/app/app, 1000000)
set -euo pipefail

app=${1:-build/default/app/app}
long=${2:-1000000}
[[ -x $app ]] || { echo "no app at $app (build the default preset first)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is needed (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%%PDF-1.4\n%% a receipt of a hundred bytes or so, read anew for every call\n%%%%EOF\n' >"$work/beleg.pdf"
long_url="file://$work/$(head -c 100000 /dev/zero | tr '\0' 'a').pdf"

# Writes $2 lines of kind $1 to standard output.
lines() {
  local kind=$1 count=$2
  case $kind in
    system)
      awk -v n="$count" 'BEGIN { for (i = 0; i < n; i++)
        print (i % 2 ? "{\"system\": {\"continueUserActivity\": \"weiter\"}}" : "{\"system\": {\"openURL\": \"myapp://beleg/" i "\"}}") }' ;;
    calendar)
      awk -v n="$count" 'BEGIN { for (i = 0; i < n; i += 2) {
        print "{\"id\": " i ", \"plugin\": \"KalenderTermin\", \"method\": \"terminAnlegen\", \"args\": {\"titel\": \"Termin\", \"isoTag\": \"2025-03-07\"}}"
        print (i % 4 ? "{\"user\": {\"editor\": \"save\"}}" : "{\"user\": {\"editor\": \"cancel\"}}") } }' ;;
    pasteboard)
      awk -v n="$count" -v f="$work/beleg.pdf" 'BEGIN { for (i = 0; i < n; i += 2) {
        print "{\"pasteboard\": {\"urls\": [\"file://" f "\"]}}"
        print "{\"id\": " i ", \"plugin\": \"BelegZwischenablage\", \"method\": \"pdfHolen\"}" } }' ;;
    long-url)
      awk -v n="$count" -v u="$long_url" 'BEGIN { print "{\"pasteboard\": {\"urls\": [\"" u "\"]}}"
        for (i = 1; i < n; i++) print "{\"id\": " i ", \"plugin\": \"BelegZwischenablage\", \"method\": \"pdfHolen\"}" }' ;;
  esac
}

peak_kib() {
  /usr/bin/time -v -o "$work/time.txt" "$app" --web-app "$1" >/dev/null 2>"$work/stderr.txt"
  awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt"
}

printf '%-11s %12s %12s %10s\n' kind lines peak_KiB seconds
for kind in system calendar pasteboard long-url; do
  counts=(1000 "$long")
  [[ $kind == long-url ]] && counts=(1000 2000 20000)  # the URL alone is 100 KB a copy
  for count in "${counts[@]}"; do
    lines "$kind" "$count" >"$work/session.jsonl"
    start=$(date +%s%N)
    kib=$(peak_kib "$work/session.jsonl")
    end=$(date +%s%N)
    awk -v k="$kind" -v n="$count" -v r="$kib" -v ns=$((end - start)) 'BEGIN { printf "%-11s %12d %12d %10.1f\n", k, n, r, ns / 1e9 }'
  done
done
