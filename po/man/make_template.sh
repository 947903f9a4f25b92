#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the manual pages' template, po/man/valvetrain-man.pot, with po4a from the pages as
# built (MAN_DIR: valvetrain.1 and valvetrain-frames.1, roff written by scdoc): one message a
# paragraph, heading, table cell or line of the title. The messages keep po4a's markup of the
# page's fonts (B<bold>, I<italic>) and its roff escapes (\&).
#
#   po/man/make_template.sh SOURCE_DIR MAN_DIR          rewrites po/man/valvetrain-man.pot
#                                                        when its messages have changed
#   po/man/make_template.sh --check SOURCE_DIR MAN_DIR  fails, showing the difference, when
#                                                        they have
#
# The header (its date) alone is no change: the file stays as it is. The pages are read as
# build/man/PAGE.1 whatever the build folder is called, so that the template's references do
# not depend on it.
set -eu

check=false
if [ "$1" = --check ]; then
  check=true
  shift
fi
source_dir=$1
man_dir=$2
template=$source_dir/po/man/valvetrain-man.pot

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/man"
for page in valvetrain.1 valvetrain-frames.1; do
  cp "$man_dir/$page" "$work/build/man/$page"
done

new=$work/valvetrain-man.pot
# po4a says that scdoc wrote the pages (they are its output, and meant to be translated so).
if ! (cd "$work" && po4a-updatepo -f man -o groff_code=verbatim -m build/man/valvetrain.1 \
        -m build/man/valvetrain-frames.1 -M UTF-8 -p "$new") > "$work/log" 2>&1; then
  cat "$work/log" >&2
  exit 1
fi

# Everything after the header entry (up to its first empty line).
messages() { sed '1,/^$/d' "$1"; }

messages "$new" > "$work/messages.new"
if [ -f "$template" ] && messages "$template" | cmp -s - "$work/messages.new"; then
  exit 0
fi
if $check; then
  echo "po/man/valvetrain-man.pot is out of date: run 'make pot' and msgmerge the manual" \
       "pages' catalogs ('make update-po')" >&2
  if [ -f "$template" ]; then
    messages "$template" | diff -u - "$work/messages.new" >&2 || true
  fi
  exit 1
fi
cp "$new" "$template"
echo "po/man/valvetrain-man.pot written"
