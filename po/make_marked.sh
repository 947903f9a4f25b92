#!/bin/sh
# SPDX-License-Identifier: MIT
# Writes the marked test language: the template with every message translated as itself
# between "⟦" and "⟧", plural forms too, placeholders kept. A text of the program that shows in
# this language without the marks was never a message of the catalogs.
#
#   po/make_marked.sh TEMPLATE.pot OUT.po
set -eu
template=$1
out=$2
# msginit fills an English catalog's messages with the messages themselves.
msginit --no-translator --no-wrap --locale=en_US.UTF-8 --input="$template" --output-file="$out.en"
# In UTF-8, as the marks are, and named for itself.
sed -i -e 's/charset=ASCII/charset=UTF-8/' -e 's/^"Language: en_US\\n"$/"Language: qaa\\n"/' "$out.en"
msgfilter --keep-header --no-wrap --input="$out.en" --output-file="$out" \
  sed -e '1s/^/⟦/' -e '$s/$/⟧/'
rm -f "$out.en"
