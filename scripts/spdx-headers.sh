#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# Gives every file of the source tree that takes comments the two-line licence header of the
# REUSE form, at the very top (after a shebang or an XML declaration); a file whose first lines
# already name a licence is left alone. Files that cannot carry a comment (pictures, hash lists,
# the Debian changelog and copyright, CREDITS.txt) are covered by .reuse/dep5 instead.
# Run it after adding files, then `reuse lint`:
#   scripts/spdx-headers.sh
# It stops with a list of the files whose kind it does not know.
set -euo pipefail
cd "$(dirname "$0")/.."

# The tags below are this script's data, not its own licence, which reuse must not read.
# REUSE-IgnoreStart

copyright="SPDX-FileCopyrightText: The Gubbleton developers"
licence="SPDX-License-Identifier: Zlib"
unknown=()
added=0
while IFS= read -r -d '' file; do
    [ -f "$file" ] && [ ! -L "$file" ] || continue
    head -n 5 "$file" | grep -q 'SPDX-License-Identifier:' && continue
    case $file in
        LICENSE | LICENSES/* | .reuse/* | *.png | tests/frames/hashes/*.txt | CREDITS.txt | \
            packaging/changelog | packaging/copyright)
            continue
            ;;
        *.cpp | *.h | *.c) open='// ' close='' ;;
        *.sh | *.bash | *.cmake | *.in | *.py | *.desktop | *.yml | *.yaml | Makefile | \
            CMakeLists.txt | .gitignore | .clang-format | .ci/*)
            open='# ' close=''
            ;;
        *.md | *.xml | *.svg | *.html) open='<!-- ' close=' -->' ;;
        *.[1-9]) open='.\" ' close='' ;;
        *)
            unknown+=("$file")
            continue
            ;;
    esac
    first=$(head -n 1 "$file")
    {
        if [[ $first == '#!'* || $first == '<?xml'* ]]; then
            printf '%s\n' "$first"
        fi
        printf '%s%s%s\n' "$open" "$copyright" "$close" "$open" "$licence" "$close"
        if [[ $first == '#!'* || $first == '<?xml'* ]]; then
            tail -n +2 "$file"
        else
            cat "$file"
        fi
    } >"$file.spdx"
    chmod --reference="$file" "$file.spdx"
    mv "$file.spdx" "$file"
    added=$((added + 1))
done < <(git ls-files -z --cached --others --exclude-standard)

echo "headers added to $added files"
if [ ${#unknown[@]} -gt 0 ]; then
    echo "files of a kind this script does not know (add a header by hand or a .reuse/dep5 entry):"
    printf '  %s\n' "${unknown[@]}"
    exit 1
fi
# REUSE-IgnoreEnd
