#!/usr/bin/env bash
# Puts everything the build and the tests need on a fresh Debian 12 machine.
#
# Run as root. Idempotent: when every package is present and JUCE is installed
# with the current patch set it returns in seconds.
#
# JUCE 8 is not packaged for Debian 12, and Debian 13's binary packages need a
# newer glibc, so we build Debian 13's JUCE *source* package into a prefix. apt
# runs against a private sources file and private list/cache folders, so the
# machine's own apt setup is never touched.
#
# The patches in scripts/juce-patches/ (NNNN-what.patch, applied in name order
# with patch -p1 to the unpacked source) mend JUCE where our plug-ins need it.
# The marker file records a hash of the patch set: changing, adding or
# removing a patch builds and installs JUCE again.
set -euo pipefail

JUCE_VERSION=8.0.6
JUCE_PREFIX=${JUCE_PREFIX:-/opt/juce-${JUCE_VERSION}}
JUCE_MARKER="${JUCE_PREFIX}/.marvane-bootstrap-done"
JUCE_PATCH_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/juce-patches"

PACKAGES=(
    build-essential cmake ninja-build pkgconf dpkg-dev xz-utils patch ccache
    libfreetype-dev libfontconfig-dev libpng-dev libjpeg-dev zlib1g-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libasound2-dev fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
    libflac-dev clang libclang-rt-14-dev lld
)

log() { printf 'bootstrap: %s\n' "$*" >&2; }
die() { printf 'bootstrap: error: %s\n' "$*" >&2; exit 1; }

# The patches, in the order they are applied.
juce_patches=()
if [ -d "$JUCE_PATCH_DIR" ]; then
    while IFS= read -r -d '' p; do juce_patches+=("$p"); done \
        < <(find "$JUCE_PATCH_DIR" -maxdepth 1 -name '*.patch' -print0 | LC_ALL=C sort -z)
fi
# What the installed JUCE must have been built with: version and patch set
# (names and contents).
juce_stamp="juce ${JUCE_VERSION}"
for p in "${juce_patches[@]}"; do
    juce_stamp+=$'\n'"$(basename "$p") $(sha256sum < "$p" | cut -d' ' -f1)"
done
juce_stamp="$(printf '%s\n' "$juce_stamp" | sha256sum | cut -d' ' -f1)"
juce_current() { [ -f "$JUCE_MARKER" ] && [ "$(cat "$JUCE_MARKER")" = "$juce_stamp" ]; }

# --- system packages ---------------------------------------------------------
missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ] || ! juce_current; then
    [ "$(id -u)" -eq 0 ] || die "packages or JUCE are missing; run this script as root"
fi

if [ ${#missing[@]} -gt 0 ]; then
    log "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- JUCE --------------------------------------------------------------------
if juce_current; then
    exit 0
fi

work=$(mktemp -d /tmp/juce-bootstrap.XXXXXX)
trap 'rm -rf "$work"' EXIT

mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Identifier: Packages' 'Codename: bookworm' | head -n 1)
[ -n "$mirror" ] || die "cannot find the Debian mirror this machine uses"
log "using mirror $mirror"

mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/src"
cat > "$work/sources.list" <<SRC
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] ${mirror} trixie main
SRC

apt_private=(
    -o "Dir::Etc::sourcelist=$work/sources.list"
    -o "Dir::Etc::sourceparts=/nonexistent"
    -o "Dir::State::Lists=$work/lists"
    -o "Dir::Cache=$work/cache"
    -o "APT::Sandbox::User=root"
)

apt-get "${apt_private[@]}" update -qq
cd "$work/src"
apt-get "${apt_private[@]}" source --download-only juce/trixie

dsc=$(ls juce_*.dsc 2>/dev/null | head -n 1)
case "$dsc" in
    juce_${JUCE_VERSION}+ds-*.dsc) log "got $dsc" ;;
    *) die "expected juce_${JUCE_VERSION}+ds-*.dsc from trixie, got '${dsc:-nothing}'" ;;
esac

dpkg-source -x "$dsc" juce-src >/dev/null
cd juce-src
# Debian's build hard-codes /usr/share/juce/modules; undo that so the install
# is relocatable into our prefix.
patch -R -p1 < debian/patches/debian_cmake.patch
for p in "${juce_patches[@]}"; do
    log "applying $(basename "$p")"
    patch -p1 --forward --fuzz=0 --no-backup-if-mismatch --quiet < "$p" ||
        die "$(basename "$p") does not apply to JUCE ${JUCE_VERSION}"
done

cmake -S . -B build -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$JUCE_PREFIX" \
    -DJUCE_BUILD_EXAMPLES=OFF -DJUCE_BUILD_EXTRAS=OFF \
    >/dev/null
cmake --build build
# Fresh JUCE folders in the prefix, so that nothing of an install with other
# patches remains; nothing else in the prefix is touched.
for d in include lib/cmake bin; do
    rm -rf "${JUCE_PREFIX:?}/$d/JUCE-${JUCE_VERSION}"
done
cmake --install build >/dev/null

printf '%s\n' "$juce_stamp" > "$JUCE_MARKER"
log "JUCE ${JUCE_VERSION} (${#juce_patches[@]} patches) installed into ${JUCE_PREFIX}"
