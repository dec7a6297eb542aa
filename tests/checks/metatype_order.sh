#!/usr/bin/env bash
# Q_DECLARE_METATYPE comes before the first use of its type in a test table (QTest::addColumn,
# QFETCH) or a QVariant/QMetaType call in the same file. Declared after it, it specialises a
# template already instantiated: the Debug build lets that pass, the release build does not, and
# CI builds Debug only. Prints each offender.
set -euo pipefail
uses='(addColumn|fromValue|value|qvariant_cast|fromType|qRegisterMetaType|qMetaTypeId|canConvert)[[:space:]]*<|QFETCH[[:space:]]*\('
failed=0
while IFS= read -r file; do
  while IFS=: read -r line declaration; do
    type=$(sed -E 's/.*Q_DECLARE_METATYPE\((.*)\).*/\1/' <<<"$declaration")
    # A use names the type with or without its namespaces (a qualified declaration, an unqualified use).
    name=${type##*::}
    [[ $type == *"<"* ]] && name=$type
    escaped=$(sed -E 's/[][\.*^$+?(){}|]/\\&/g' <<<"$name")
    if use=$(head -n $((line - 1)) "$file" |
             grep -nE "($uses)[[:space:]]*(const[[:space:]]+)?([A-Za-z_][A-Za-z0-9_]*::)*${escaped}([^A-Za-z0-9_]|$)" | head -n 1); then
      echo "$file:$line: Q_DECLARE_METATYPE($type) after its use at line ${use%%:*}" >&2
      failed=1
    fi
  done < <(grep -nE '^[[:space:]]*Q_DECLARE_METATYPE\(' "$file")
done < <(grep -rlE --include='*.cpp' --include='*.h' '^[[:space:]]*Q_DECLARE_METATYPE\(' "$@")
[ "$failed" -eq 0 ] && echo "every Q_DECLARE_METATYPE comes before its type's first use"
exit "$failed"
