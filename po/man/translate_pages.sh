#!/bin/sh
# SPDX-License-Identifier: MIT
# Writes one language's manual pages: po4a puts the translations of its catalog (po/man/LANG.po)
# into the English pages as built, and gzip compresses each as Debian keeps them. Only a catalog
# that translates every message of a page makes it (po4a-translate -k 100), and a language gets
# its pages only when it gets all of them: OUT/LANG/PAGE.1 and OUT/LANG/PAGE.1.gz for each.
# Otherwise OUT/LANG is removed, so that nothing of the language is installed, and one line
# says why.
#
# The pages are not hyphenated (no_hyphenation.add): groff's patterns would break the words of
# most of the languages by English rules. A language may bring what groff needs to set it
# (LANG.add beside its catalog: Chinese and Japanese, whose lines break between characters).
#
#   po/man/translate_pages.sh LANG CATALOG OUT PAGE.1...
set -eu
language=$1
catalog=$2
out=$3
shift 3
here=$(dirname "$0")
own=
if [ -f "$here/$language.add" ]; then
  own=$here/$language.add
fi

part=$out/$language.part
rm -rf "$part"
mkdir -p "$part"
trap 'rm -rf "$part"' EXIT
for page in "$@"; do
  name=$(basename "$page")
  if ! po4a-translate -f man -o groff_code=verbatim -m "$page" -M UTF-8 -p "$catalog" \
         -a "$here/no_hyphenation.add" ${own:+-a "$own"} -l "$part/$name" -L UTF-8 -k 100 \
         > "$part/log" 2>&1; then
    cat "$part/log" >&2
    exit 1
  fi
  if [ ! -f "$part/$name" ]; then
    echo "$catalog does not translate all of $name: no manual pages in $language" >&2
    rm -rf "$out/$language"
    exit 0
  fi
  gzip -9 -n -c "$part/$name" > "$part/$name.gz"
done
rm -f "$part/log"
rm -rf "$out/$language"
mv "$part" "$out/$language"
