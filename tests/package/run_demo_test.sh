#!/usr/bin/env bash
# scripts/run-demo with no display to show a window on: none named, or one named where
# no server answers. It says so and hands its arguments to the command-line demo, which
# refuses one it does not take before it builds anything, so nothing is built here.
#   run_demo_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# display environment|what run-demo says of it
cases=(
  "--unset=DISPLAY --unset=WAYLAND_DISPLAY|neither DISPLAY nor WAYLAND_DISPLAY is set"
  "DISPLAY=:4091 --unset=WAYLAND_DISPLAY|no display answers at DISPLAY=:4091"
  "--unset=DISPLAY WAYLAND_DISPLAY=kelvo-none XDG_RUNTIME_DIR=$scratch|no display answers at WAYLAND_DISPLAY=kelvo-none"
)
for entry in "${cases[@]}"; do
  read -ra environment <<<"${entry%%|*}"
  expected=${entry#*|}
  errors=$(env "${environment[@]}" "$source_dir/scripts/run-demo" --rack 0:0=521 --open rig.521 2>&1 >/dev/null)
  status=$?
  [[ $status -eq 2 ]] || fail "${entry%%|*}: run-demo ended with $status, not 2: $errors"
  [[ $errors == *"run-demo: no display ($expected)"* ]] || fail "${entry%%|*}: run-demo did not say '$expected': $errors"
  # The arguments reach the command-line demo, which names the one it does not take.
  [[ $errors == *"scripts/run-cli-demo --rack 0:0=521 --open rig.521"* ]] || fail "${entry%%|*}: arguments not handed on: $errors"
  [[ $errors == *"run-cli-demo: the command-line demo takes only --rack PLACES, not --open"* ]] ||
    fail "${entry%%|*}: run-cli-demo did not get the arguments: $errors"
  [[ $errors != *"Reinstalling the application"* ]] || fail "${entry%%|*}: Qt aborted: $errors"
done
[[ $failures -eq 0 ]] || exit 1
echo "run-demo without a display runs the command-line demo with its arguments"
