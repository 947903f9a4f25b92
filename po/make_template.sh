#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the catalogs' template, po/valvetrain.pot, from the sources: the programs' C++ (their
# calls of Translate and TranslatePlural and their N_() marks), the web page's script and its
# line for a browser without script, the README's table of controls (CONTROLS_POT, which
# valvetrain-controls-table writes from it), the desktop entry and the AppStream metadata. Notes for translators are the comments that start
# with "TRANSLATORS:" just before a message.
#
#   po/make_template.sh SOURCE_DIR CONTROLS_POT VERSION          rewrites po/valvetrain.pot when
#                                                                 its messages have changed
#   po/make_template.sh --check SOURCE_DIR CONTROLS_POT VERSION  fails, showing the difference,
#                                                                 when they have
#
# The header (dates, version) alone is no change: the file stays as it is.
set -eu

check=false
if [ "$1" = --check ]; then
  check=true
  shift
fi
source_dir=$1
controls_pot=$2
version=$3
template=$source_dir/po/valvetrain.pot

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$source_dir"

new=$work/valvetrain.pot
extract() {
  xgettext --from-code=UTF-8 --add-comments=TRANSLATORS --add-location=file --sort-by-file \
    --package-name=valvetrain --package-version="$version" \
    --copyright-holder="the valvetrain developers" -o "$new" "$@"
}
# The programs' and the page's C++, tests left out (they call the interface with messages of
# their own).
find controller input frames diagram words cli view exporter web -name '*.cpp' ! -name '*_test.cpp' |
  LC_ALL=C sort > "$work/sources"
echo main.cpp >> "$work/sources"
extract -L C++ --keyword= --keyword=Translate --keyword=TranslatePlural:1,2 --keyword=N_ \
  --files-from="$work/sources"
extract -j -L JavaScript --keyword= --keyword=N_ web/page_words.js
# The page's line for a browser that runs no script, its <noscript>, which the page's build writes
# in every language (no script can fill it in).
noscript=$(sed -n 's|^<noscript><p>\([^<"\\]*\)</p></noscript>$|\1|p' web/page.html)
if [ -z "$noscript" ]; then
  echo "web/page.html: no line <noscript><p>...</p></noscript> to take the message from" >&2
  exit 1
fi
cat > "$work/noscript.po" <<EOF
#. TRANSLATORS: what the web page shows where the browser runs no script (JavaScript is
#. switched off), in every language at once, each line marked with its language.
#: web/page.html
msgid "$noscript"
msgstr ""
EOF
extract -j -L PO "$work/noscript.po"
extract -j -L PO "$controls_pot"
extract -j -L Desktop packaging/org.valvetrain.Valvetrain.desktop.in
extract -j packaging/org.valvetrain.Valvetrain.metainfo.xml.in

# Everything after the header entry (up to its first empty line).
messages() { sed '1,/^$/d' "$1"; }

messages "$new" > "$work/messages.new"
if [ -f "$template" ] && messages "$template" | cmp -s - "$work/messages.new"; then
  exit 0
fi
if $check; then
  echo "po/valvetrain.pot is out of date: run 'make pot' and msgmerge the catalogs" >&2
  if [ -f "$template" ]; then
    messages "$template" | diff -u - "$work/messages.new" >&2 || true
  fi
  exit 1
fi
cp "$new" "$template"
echo "po/valvetrain.pot written"
