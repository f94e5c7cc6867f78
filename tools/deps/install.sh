#!/usr/bin/env bash
# Installs what is missing: Debian packages, Node.js 20 or newer with npm, then npm packages.
# "run" takes what building and running the dictionary need (the interface's packages only);
# "test" (the default) adds what the tests need and the npm packages of every folder with a
# committed lock file. Safe to run again.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
purpose=${1:-test}
case "$purpose" in
  run | test) ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
# A fresh machine has no package lists yet, so the first install fetches them.
lists_fresh=""
apt_install() {
  if [ -z "$lists_fresh" ]; then
    $sudo apt-get update -qq
    lists_fresh=1
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"
}

lists=("$root/tools/deps/apt-packages.txt")
[ "$purpose" = test ] && lists+=("$root/tools/deps/apt-packages-test.txt")
mapfile -t wanted < <(cat "${lists[@]}" | grep -v -E '^\s*(#|$)')
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "installing Debian packages: ${missing[*]}"
  apt_install "${missing[@]}"
fi

# The end-to-end tests' selenium-webdriver and the page tests' parse5 need Node.js 20, and
# Debian 12 has 18. Its nodejs and npm then serve only to fetch the official Node.js build of the
# version the machine image ships, from the npm registry, into /usr/local.
node_wanted=20.20.2
node_major() { node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0; }
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "installing Debian's nodejs and npm"
  apt_install nodejs npm
  hash -r
fi
if (($(node_major) < 20)); then
  arch=$(node -p process.arch)
  echo "Node.js $(node --version) is too old; installing Node.js $node_wanted (node-linux-$arch)"
  $sudo npm install --global --no-audit --no-fund --loglevel=error "node-linux-$arch@$node_wanted"
  hash -r
  if (($(node_major) < 20)); then
    echo "Node.js $node_wanted is in $($sudo npm prefix --global)/bin, but $(command -v node) comes first in PATH" >&2
    exit 1
  fi
fi

# npm ci only where the installed tree is older than the lock file.
if [ "$purpose" = run ]; then
  locks=("$root/web/package-lock.json")
else
  mapfile -t locks < <(find "$root" -name package-lock.json -not -path '*/node_modules/*' -not -path "$root/build*")
fi
for lock in "${locks[@]}"; do
  dir=$(dirname "$lock")
  stamp="$dir/node_modules/.package-lock.json"
  if [ ! -f "$stamp" ] || [ "$lock" -nt "$stamp" ]; then
    echo "npm ci in ${dir#$root/}"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
done
