#!/usr/bin/env bash
# The layers' rules, checked on the sources: which of the project's layers
# each one may include, where Qt may appear, and that every signal a window
# connects runs through the command guard.
# Usage: layers_test.sh SRC-DIR QTCORE-INCLUDE-DIR
set -uo pipefail
src=$1
qtcore=$2

failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# The project's includes of LAYER's sources, as "file: include" lines.
project_includes() {
    grep -rHE '^\s*#\s*include\s*"' "$src/$1" --include='*.h' --include='*.cpp' |
        sed -E 's|^([^:]*):\s*#\s*include\s*"([^"]*)".*|\1: \2|'
}

# layer LAYER ALLOWED...: LAYER's quoted includes name only its own files
# (by their own folder or by a plain name next to them), the allowed layers
# and the generated version header.
layer() {
    local name=$1
    shift
    local allowed=("$name" "$@")
    local file include prefix ok
    while IFS= read -r line; do
        file=${line%%: *}
        include=${line#*: }
        [[ $include == */* ]] || continue
        ok=false
        for prefix in "${allowed[@]}"; do
            [[ $include == "$prefix"/* ]] && ok=true
        done
        [[ $include == ../* ]] && ok=false
        $ok || fail "$name may not include \"$include\" (${file#"$src"/})"
    done < <(project_includes "$name")
}

layer model
layer files model
layer editing model
layer cli files model
layer settings files model platform

# No Qt in the layers below the windows.
for name in model files editing cli; do
    while IFS= read -r line; do
        fail "$name may not include Qt: ${line#"$src"/}"
    done < <(grep -rHE '^\s*#\s*include\s*<Q' "$src/$name" --include='*.h' --include='*.cpp')
done

# The settings use QtCore only: every Qt header they name is one of its own.
while IFS= read -r line; do
    header=$(sed -E 's|.*#\s*include\s*<([^>]*)>.*|\1|' <<<"$line")
    header=${header#QtCore/}
    [[ -e $qtcore/$header ]] || fail "settings may use QtCore only: ${line#"$src"/}"
done < <(grep -rHE '^\s*#\s*include\s*<Q' "$src/settings" --include='*.h' --include='*.cpp')

# Every connect( of the windows and the application hands its slot to the
# command guard, so no exception reaches Qt's event dispatch.
while IFS= read -r statement; do
    [[ $statement == *guarded\(* ]] || fail "connect() without guarded(): $statement"
done < <(
    find "$src/ui" "$src/app" -name '*.cpp' -o -name '*.h' | sort | while IFS= read -r f; do
        awk -v file="${f#"$src"/}" '
            /^[[:space:]]*\/\// { next }
            !open && /connect\(/ { open = 1; text = ""; depth = 0; start = FNR
                                   line = substr($0, index($0, "connect(")) }
            open { if (text == "") { l = line } else { l = $0 }
                   text = text " " l
                   n = split(l, chars, "")
                   for (i = 1; i <= n; i++) {
                       if (chars[i] == "(") depth++
                       else if (chars[i] == ")") { depth--; if (depth == 0) break }
                   }
                   if (depth == 0) { gsub(/[[:space:]]+/, " ", text)
                                     print file ":" start ":" text; open = 0 } }
        ' "$f"
    done | grep -v 'command_guard.h'
)

if ((failures > 0)); then
    echo "$failures layer rule(s) broken"
    exit 1
fi
echo "every layer keeps to its rules"
