#!/usr/bin/env bash
# Installs what building, running and testing need and is not there yet: Debian packages, then
# the npm packages of every folder with a committed lock file. Safe to run again.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$root/tools/deps/apt-packages.txt")
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  echo "installing Debian packages: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "Node.js 20 and npm are needed; installing Debian's" >&2
  DEBIAN_FRONTEND=noninteractive ${sudo:-} apt-get install -y -qq nodejs npm
fi

# npm ci only where the installed tree is older than the lock file.
while IFS= read -r lock; do
  dir=$(dirname "$lock")
  stamp="$dir/node_modules/.package-lock.json"
  if [ ! -f "$stamp" ] || [ "$lock" -nt "$stamp" ]; then
    echo "npm ci in ${dir#$root/}"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
done < <(find "$root" -name package-lock.json -not -path '*/node_modules/*' -not -path "$root/build*")
