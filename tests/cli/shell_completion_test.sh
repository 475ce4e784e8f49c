#!/usr/bin/env bash
# The bash completion of norvane-cli, as the build writes it, asked in bash as the shell asks it.
#
#   shell_completion_test.sh COMPLETION_FILE
set -euo pipefail
# shellcheck source=/dev/null
source "$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
mkdir folder
touch calls.csv
failed=0

# complete WORDS... EXPECTED: the reply for the last word, sorted, against EXPECTED.
complete_as() {
  local expected="${*: -1}"
  COMP_WORDS=(norvane-cli "${@:1:$#-1}")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _norvane_cli
  local got
  got="$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')"
  if [ "$got" != "$expected" ]; then
    echo "norvane-cli ${COMP_WORDS[*]:1}<TAB>: got '$got', expected '$expected'" >&2
    failed=1
  fi
}

complete_as "sc" "scrub"                                         # a command
complete_as "im" "import-company import-exemptions import-national import-state import-table"
complete_as "--wo" "--workdir"                                   # the program's own option
complete_as "--workdir" "f" "folder"                             # a folder for DIR
complete_as "--workdir" "folder" "sc" "scrub"                    # a value is no command
complete_as "--yes" "scrub" "--for" "--format"                   # the command's options
complete_as "scrub" "--format" "xl" "xls xlsx"                   # the choices of a value
complete_as "report" "--paper" "" "a4 letter"
complete_as "scrub" "--out" "ca" "calls.csv"                     # a file for FILE
complete_as "scrub" "--type" "" ""                               # a value of the user's own
complete_as "scrub" "--header" "ca" "calls.csv"                  # the call list
complete_as "export-tables" "f" "folder"                         # the positional DIR
complete_as "import-state" "--clear-" "--clear-all --clear-state"
exit "$failed"
