#!/usr/bin/env bash
# The manual in both languages: each page names its language and links to the other, the two
# pages carry the same anchors (so a link into one maps onto the other), and every picture,
# page and anchor they link to is there. The link check is first shown to find each kind of
# fault in a small page that has one of each.
# Usage: manual_test.sh PATH/TO/velmora REPOSITORY_ROOT
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

# anchors PAGE: the page's ids, one a line, sorted.
anchors() { grep -oE '\bid="[^"]*"' "$1" | sed -e 's/^id="//' -e 's/"$//' | sort; }

# broken_links PAGE...: one line for every link or picture of the pages that leads nowhere: a
# file that is missing, or an anchor the page it points into lacks. Links off the machine
# (http:, mailto: and the like) are passed over.
broken_links() {
  local page link path fragment target
  for page in "$@"; do
    grep -oE '\b(href|src)="[^"]*"' "$page" | sed -e 's/^[a-z]*="//' -e 's/"$//' |
      while IFS= read -r link; do
        case "$link" in [a-z]*:*) continue ;; esac
        path="${link%%#*}"
        fragment=""
        [ "$path" != "$link" ] && fragment="${link#*#}"
        target="$page"
        [ -n "$path" ] && target="$(dirname "$page")/$path"
        if [ ! -f "$target" ]; then
          echo "$page: $link: no such file"
        elif [ -n "$fragment" ] && ! anchors "$target" | grep -qxF "$fragment"; then
          echo "$page: $link: no such anchor"
        fi
      done
  done
}

# The check itself: a page with a missing picture, a missing page, an anchor missing on the
# page itself and one missing on the page it links to, beside links that are all right.
mkdir -p "$work/fixture/en" "$work/fixture/img"
touch "$work/fixture/img/here.png"
cat >"$work/fixture/en/index.html" <<'EOF'
<h2 id="story">Story</h2>
EOF
cat >"$work/fixture/index.html" <<'EOF'
<a href="#top" id="top">top</a> <a href="https://example.org/#x">off the machine</a>
<img src="img/here.png"> <img src="img/gone.png"> <a href="en/index.html#story">fine</a>
<a href="#nowhere">x</a> <a href="missing.html">x</a> <a href="en/index.html#credits">x</a>
EOF
found="$(broken_links "$work/fixture/index.html" | sed "s|$work/fixture/||")"
expected="index.html: img/gone.png: no such file
index.html: #nowhere: no such anchor
index.html: missing.html: no such file
index.html: en/index.html#credits: no such anchor"
[ "$found" = "$expected" ] || fail "the link check on the faulty page found:
$found"

# The shipped manual.
ja="$root/manual/index.html"
en="$root/manual/en/index.html"
for page in "$ja" "$en"; do
  [ -f "$page" ] || fail "no $page"
done
if [ -f "$ja" ] && [ -f "$en" ]; then
  grep -qF '<html lang="ja">' "$ja" || fail "the Japanese manual does not say it is Japanese"
  grep -qF '<html lang="en">' "$en" || fail "the English manual does not say it is English"
  grep -qF '<a href="en/index.html" hreflang="en" lang="en">English</a>' "$ja" ||
    fail "the Japanese manual does not link to the English one"
  grep -qF '<a href="../index.html" hreflang="ja" lang="ja">日本語</a>' "$en" ||
    fail "the English manual does not link back to the Japanese one"
  only="$(diff <(anchors "$ja") <(anchors "$en") | grep '^[<>]')"
  [ -z "$only" ] || fail "the two manuals' anchors differ (< Japanese only, > English only):
$only"
  [ "$(anchors "$ja" | uniq -d)" = "" ] || fail "an anchor stands twice in the Japanese manual"
  broken="$(broken_links "$ja" "$en")"
  [ -z "$broken" ] || fail "links that lead nowhere:
$broken"
fi

finish "manual_test: all passed"
