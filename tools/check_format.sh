#!/usr/bin/env bash
# Checks .clang-format on the C++ lines changed since a base commit and nowhere else, so that touching
# a file never asks for a reformat of the code around the change.
#
# Base: $FORMAT_BASE (its merge-base with HEAD) if set, else HEAD~1. CI runs on a fresh clone, where
# that checks the last commit; in a working copy it also checks everything not yet committed,
# untracked files included. With --fix it rewrites those lines in place instead of failing.
set -euo pipefail
fix=()
[ "${1:-}" = "--fix" ] && fix=(-i)
cd "$(dirname "$0")/.."

if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "format: not a git repository, nothing to compare with; skipped"
    exit 0
fi
if ! git rev-parse -q --verify 'HEAD^{commit}' >/dev/null; then
    echo "format: no commit yet, nothing to compare with; skipped"
    exit 0
fi
if [ -n "${FORMAT_BASE:-}" ]; then
    if ! base=$(git merge-base "$FORMAT_BASE" HEAD); then
        echo "format: FORMAT_BASE=$FORMAT_BASE has no history in common with HEAD" >&2
        exit 2
    fi
    what="since $FORMAT_BASE"
elif base=$(git rev-parse -q --verify 'HEAD~1^{commit}'); then
    what="in the last commit and the working tree"
else
    # A single commit or a shallow clone: only uncommitted edits have something to compare with.
    echo "format: no previous commit; checking only uncommitted changes"
    base=HEAD
    what="in the working tree"
fi

format_bin=$(command -v clang-format || command -v clang-format-14 || true)
diff_tool=$(command -v clang-format-diff || command -v clang-format-diff-14 ||
            ls /usr/share/clang/clang-format-*/clang-format-diff.py 2>/dev/null | tail -n 1 || true)
if [ -z "$format_bin" ] || [ -z "$diff_tool" ]; then
    echo "format: clang-format and clang-format-diff are needed (tools/install-deps.sh all installs them)" >&2
    exit 2
fi

# Compare the base with a snapshot of the whole working tree taken in a private index: new files count
# although nobody ran git add, and files moved by hand are still seen as moves, so a moved file is
# checked only where its lines changed. The real index is left alone.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
real_index=$(git rev-parse --git-path index)
[ -f "$real_index" ] && cp "$real_index" "$tmp/index"
export GIT_INDEX_FILE="$tmp/index"
dirs=()
for d in src tests bench fuzz; do [ -d "$d" ] && dirs+=("$d"); done
[ ${#dirs[@]} -gt 0 ] && git add -A -- "${dirs[@]}"

# The enemy health table is written by tools/gen_enemy_health.py; its layout is the tool's business.
paths=()
for d in src tests bench fuzz; do paths+=("$d/*.h" "$d/*.cpp" "$d/*.inc"); done
paths+=(':(exclude)*/EnemyHealthTable.inc')
diff_args=(--cached -M --diff-filter=ACMR --no-color --no-ext-diff --src-prefix=a/ --dst-prefix=b/ "$base" --)

mapfile -t changed < <(git diff --name-only "${diff_args[@]}" "${paths[@]}")
if [ ${#changed[@]} -eq 0 ]; then
    echo "format: no C++ file changed $what"
    exit 0
fi

# Hunks that only delete lines ("+N,0") are dropped: clang-format-diff would otherwise check the
# untouched line next to the deletion.
report=$(git diff -U0 "${diff_args[@]}" "${paths[@]}" |
         grep -Ev '^@@ -[0-9,]+ \+[0-9]+,0 @@' |
         "$diff_tool" -p1 -style file -binary "$format_bin" "${fix[@]}")
if [ ${#fix[@]} -gt 0 ]; then
    echo "format: formatted the changed lines of ${#changed[@]} C++ files $what"
    exit 0
fi
if [ -n "$report" ]; then
    printf '%s\n' "$report"
    echo
    echo "format: the changed lines above do not follow .clang-format. To format just those lines:"
    echo "        tools/check_format.sh --fix    (same base; or git clang-format, or clang-format -i FILE)"
    exit 1
fi
echo "format: ${#changed[@]} changed C++ files $what, their changed lines are formatted"
