# Shared by the script tests: a scratch tree with a copy of one script, stand-ins on PATH, and a
# tally of the cases that went wrong.
set -u
src=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/scripttest.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/bin"
export PATH="$work/bin:$PATH"
falhas=0

# stand_in <path> <shell body>: an executable that runs the body.
stand_in() {
    mkdir -p "$(dirname "$1")"
    printf '#!/usr/bin/env bash\n%s\n' "$2" > "$1"
    chmod +x "$1"
}
stand_in "$work/bin/cmake" 'exit 0'

# expect <case> <wanted exit code> <text the output must hold, or ""> <command...>
expect() {
    local caso=$1 quer=$2 texto=$3
    shift 3
    local saida rc
    saida=$("$@" 2>&1)
    rc=$?
    if [ "$rc" -ne "$quer" ]; then
        echo "FAIL $caso: exit code $rc, expected $quer; output:"
        echo "$saida" | sed 's/^/    /'
        falhas=$((falhas + 1))
    elif [ -n "$texto" ] && ! grep -qF -- "$texto" <<<"$saida"; then
        echo "FAIL $caso: output lacks \"$texto\"; output:"
        echo "$saida" | sed 's/^/    /'
        falhas=$((falhas + 1))
    else
        echo "PASS $caso"
    fi
}
