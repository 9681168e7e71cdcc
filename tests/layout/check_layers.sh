#!/usr/bin/env bash
# The layers of the tree hold: below src/gui nothing draws a window, and the programs that run on a
# server (kivo-verifica, kivo-service) do not load Qt Widgets.
#   check_layers.sh SOURCE_DIR QT_INCLUDE_DIR PROGRAM...
set -uo pipefail
source_dir=$1 qt_include=$2
shift 2
failed=0

# Every header of Qt's widget modules, by the names a source may include (<QTreeWidget>,
# <QtWidgets/QTreeWidget>, <QtWidgets>).
widget_headers=$(mktemp)
trap 'rm -f "$widget_headers"' EXIT
for module in QtWidgets QtPdfWidgets QtPrintSupport QtOpenGLWidgets; do
  [ -d "$qt_include/$module" ] || continue
  echo "$module"
  for header in "$qt_include/$module"/*; do
    name=$(basename "$header")
    case $name in *.h) continue ;; esac
    echo "$name"
    echo "$module/$name"
  done
done | sort -u > "$widget_headers"
if [ ! -s "$widget_headers" ]; then
  echo "no Qt widget headers under $qt_include" >&2
  exit 1
fi

# Sources outside the windows (src/gui) and the programs that put them together (src/app).
offending=$(find "$source_dir/src" "$source_dir/service" \( -path "$source_dir/src/gui" -o -path "$source_dir/src/app" -o -path "$source_dir/src/pdf/tools" \) -prune -o \
              -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
  xargs -0 grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' |
  sed -E 's/^([^:]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1 \2/' |
  awk -v headers="$widget_headers" 'BEGIN { while ((getline h < headers) > 0) widget[h] = 1 }
       ($2 ~ /^gui\//) || ($2 in widget) { print }')
if [ -n "$offending" ]; then
  while read -r file header; do
    echo "${file#"$source_dir"/} includes $header: windows belong in src/gui" >&2
  done <<<"$offending"
  failed=1
fi

for program in "$@"; do
  if [ ! -x "$program" ]; then
    echo "$program: not built" >&2
    failed=1
    continue
  fi
  if ldd "$program" | grep -E 'libQt6(Widgets|PdfWidgets|PrintSupport|OpenGLWidgets)' >&2; then
    echo "$(basename "$program") loads Qt's widget libraries (above)" >&2
    failed=1
  fi
done
exit $failed
