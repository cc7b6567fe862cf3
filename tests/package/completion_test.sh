#!/usr/bin/env bash
# The bash completions of qrv500 and qrv500-sim: they parse, they complete a table of
# command lines in a scratch folder, and they offer exactly the commands and options
# that the programs' --help lists.
#   completion_test.sh QRV500 QRV500_SIM COMPLETION_DIR
set -uo pipefail
tool=$1 simulator=$2 completions=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for script in "$completions/qrv500" "$completions/qrv500-sim"; do
  bash -n "$script" || fail "$script does not parse"
done
# shellcheck source=/dev/null
source "$completions/qrv500"
# shellcheck source=/dev/null
source "$completions/qrv500-sim"

# The sorted words that completing the line (its last word being completed) offers.
complete_line() {
  local line=$1 function
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  function=$(complete -p "${COMP_WORDS[0]}" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
  COMPREPLY=()
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//'
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir rigs
touch rig.521 fast.529 gage.531 bridge.534 notes.txt rig.json rig.522
cases=(
  "qrv500 sh|show"
  "qrv500 auto|autozero autozero-reset"
  "qrv500 --port 1 ver|verify"
  "qrv500 --port |0 1 2 3 COM1 COM2 COM3 COM4"
  "qrv500 --port C|COM1 COM2 COM3 COM4"
  "qrv500 show |bridge.534 fast.529 gage.531 rig.521 rigs"
  "qrv500 autozero |bridge.534 gage.531 rigs"
  "qrv500 import |rig.json rigs"
  "qrv500 export rig.521 -o |rig.json rigs"
  "qrv500 read 5|521 523 524 525 526 527 528 529 531 532 533 534"
  "qrv500 new 53|531 532 533 534"
  "qrv500 show --j|--journal --journal-required --json"
  "qrv500 journal |settings verify"
  "qrv500 journal --operation auto|autozero autozero-reset"
  "qrv500 autozero --ch|--channels --chassis"
  "qrv500 --chassis |"
  "qrv500 --chassis 2 i|import"
  "qrv500 --device tcp|tcp://"
  "qrv500-sim --la|--late-at --late-every --late-ms --latency"
  "qrv500-sim --rack |"
  "qrv500-sim --link ri|rig.521 rig.522 rig.json rigs"
  "qrv500 rack |init program read scan verify"
  "qrv500 rack --simulate v|verify"
  "qrv500 rack init --|--address --force --help --jobs --journal --journal-required --json --line --no-journal --output --quiet --sim-option --simulate"
  "qrv500 rack init --line tcp|tcp://"
  "qrv500 rack program --jobs 2 |rig.json rigs"
  "qrv500 rack read cell.json -o |rigs"
  "qrv500 rack init -o |rig.json rigs"
  "qrv500 --simulate rack scan --o|--only"
)
for entry in "${cases[@]}"; do
  line=${entry%%|*} expected=${entry#*|}
  actual=$(complete_line "$line")
  [[ $actual == "$expected" ]] || fail "'$line' completes to '$actual', not '$expected'"
done

# The long options that lines of a --help text start with ("  -o,--output FILE ...",
# "  -h, --help  ..."), sorted.
long_options() {
  grep -oE '^ +(-[[:alnum:]], ?)?--[[:alnum:]-]+' | grep -oE -- '--[[:alnum:]-]+' | sort -u | tr '\n' ' ' | sed 's/ $//'
}
# Only the lines of the options' section: descriptions mention other programs' options.
options_section() { sed -n '/^Options:/,/^$/p' | grep -E '^  +-'; }

commands=$("$tool" --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }' | sort | tr '\n' ' ' | sed 's/ $//')
[[ -n $commands ]] || fail "qrv500 --help lists no commands"
actual=$(complete_line "qrv500 ")
[[ $actual == "$commands" ]] || fail "qrv500 completes the commands '$actual', --help lists '$commands'"

common=$("$tool" --help | options_section | long_options)
for command in $commands; do
  [[ $command == rack ]] && continue
  expected=$( ("$tool" --help | options_section; "$tool" "$command" --help | options_section) | long_options)
  actual=$(complete_line "qrv500 $command --")
  [[ $actual == "$expected" ]] || fail "qrv500 $command completes the options '$actual', --help lists '$expected'"
done
[[ -n $common ]] || fail "qrv500 --help lists no options"

# The rack's own commands, as its --help lists them (the hidden one not), each with its
# options and the common options that a rack command takes.
rack_commands=$("$tool" rack --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }' | sort | tr '\n' ' ' | sed 's/ $//')
[[ -n $rack_commands ]] || fail "qrv500 rack --help lists no commands"
actual=$(complete_line "qrv500 rack ")
[[ $actual == "$rack_commands" ]] || fail "qrv500 rack completes the commands '$actual', --help lists '$rack_commands'"
rack_common="--help --journal --journal-required --no-journal --quiet --sim-option --simulate"
for command in "" $rack_commands; do
  expected=$( ("$tool" rack $command --help | options_section; printf '  %s\n' $rack_common) | long_options)
  actual=$(complete_line "qrv500 rack ${command:+$command }--")
  [[ $actual == "$expected" ]] || fail "qrv500 rack $command completes the options '$actual', --help lists '$expected'"
done

expected=$("$simulator" --help | sed -n '/^Options:/,/^$/p' | long_options)
actual=$(complete_line "qrv500-sim --")
[[ $actual == "$expected" ]] || fail "qrv500-sim completes '$actual', --help lists '$expected'"

[[ $failures -eq 0 ]] || exit 1
echo "completions agree with the programs"
