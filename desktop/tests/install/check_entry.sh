#!/usr/bin/env bash
# The staged desktop entry: valid by the freedesktop rules with nothing to
# remark on, its command and icon among the installed files, its window class
# given.
# Usage: check_entry.sh <staging folder> <entry's file name>
set -euo pipefail
stage=$1
entry=$stage/usr/share/applications/$2
fail=0
complain() {
  echo "$*" >&2
  fail=1
}

[[ -f $entry ]] || { echo "no entry at $entry" >&2; exit 1; }
remarks=$(desktop-file-validate "$entry" 2>&1) || complain "desktop-file-validate refused $entry"
[[ -z $remarks ]] || complain "desktop-file-validate: $remarks"

# The entry has one group, so a key is found by its line.
value() { sed -n "s/^$1=//p" "$entry"; }
command=$(value Exec)
[[ -x $stage/usr/bin/${command%% *} ]] || complain "Exec=$command is not an installed command"
icon=$(value Icon)
compgen -G "$stage/usr/share/icons/hicolor/*/apps/$icon.*" >/dev/null ||
  complain "Icon=$icon is not an installed icon"
for key in Name Comment Categories StartupWMClass; do
  [[ -n $(value "$key") ]] || complain "the entry has no $key"
done
exit "$fail"
