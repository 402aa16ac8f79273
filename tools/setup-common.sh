# Shared by ./play and ./check: installs the Debian packages the project needs and
# configures and builds one preset. Sourced, not run.

stage() { printf '==> %s\n' "$*"; }

missing_packages() {
  local list="$1" pkg
  while IFS= read -r pkg; do
    pkg="${pkg%%#*}"
    pkg="${pkg//[[:space:]]/}"
    [ -n "$pkg" ] || continue
    if ! dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$'; then
      printf '%s\n' "$pkg"
    fi
  done <"$list"
}

ensure_packages() {
  local list="$1"
  stage "checking Debian packages"
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "dpkg-query not found: this project builds on Debian 12; install the packages of $list by hand." >&2
    return 1
  fi
  local missing
  missing=$(missing_packages "$list" | tr '\n' ' ')
  missing="${missing% }"
  [ -n "$missing" ] || return 0
  stage "installing: $missing"
  local run=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      run=(sudo)
    else
      echo "Missing packages and no root rights. Run this, then try again:" >&2
      echo "  apt-get update && apt-get install -y $missing" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${run[@]}" apt-get update -qq || return 1
  # shellcheck disable=SC2086
  "${run[@]}" apt-get install -y -qq --no-install-recommends $missing || return 1
}

build_preset() {
  local preset="$1"
  stage "configuring ($preset)"
  cmake --preset "$preset" >/dev/null || return 1
  stage "building ($preset)"
  cmake --build --preset "$preset" -- -j"$(nproc)" || return 1
}
