#!/bin/sh
# Checks that a documentation folder holds each document as the source tree has it, either
# as it is or compressed (Debian compresses the larger ones), and that what a Markdown
# document links to or shows (a relative link, a picture) is there beside it.
# usage: check-documents.sh DOC_DIR SOURCE_DIR DOCUMENT...   (DOCUMENTs relative to SOURCE_DIR)
set -u
doc_dir=$1 source=$2
shift 2

fail=0
for document in "$@"; do
  name=$(basename "$document")
  if [ -f "$doc_dir/$name" ]; then
    cmp -s "$doc_dir/$name" "$source/$document"
  elif [ -f "$doc_dir/$name.gz" ]; then
    gzip -dc "$doc_dir/$name.gz" | cmp -s - "$source/$document"
  else
    echo "$doc_dir holds no $name" >&2
    fail=1
    continue
  fi || { echo "$doc_dir/$name is not $document as the source has it" >&2; fail=1; }
  case $name in *.md) ;; *) continue ;; esac
  for target in $(grep -o ']([^)]*)' "$source/$document" | sed 's/^](\([^ )]*\).*/\1/'); do
    case $target in http://* | https://* | mailto:* | '#'*) continue ;; esac
    target=${target%%#*}
    [ -f "$doc_dir/$target" ] || { echo "$doc_dir/$name links to $target, which is not there" >&2; fail=1; }
  done
done
exit $fail
