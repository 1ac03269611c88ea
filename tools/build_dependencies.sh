#!/bin/bash
# Cross-builds the static Windows libraries from Debian's source packages, with Debian's patches.
# Usage: build_dependencies.sh <prefix>
set -euo pipefail
prefix=$1
toolchain=$(realpath "$(dirname "$0")/../cmake/mingw-w64.cmake")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The machine's own apt sources, turned into source entries in a private folder, leave the system's lists untouched.
mkdir -p sources lists/partial cache
apt_options=(-o Dir::Etc::sourcelist=/dev/null -o "Dir::Etc::sourceparts=$work/sources"
    -o "Dir::State::lists=$work/lists" -o "Dir::Cache=$work/cache" -o "APT::Sandbox::User=$(id -un)")
shopt -s nullglob
for file in /etc/apt/sources.lis[t] /etc/apt/sources.list.d/*.list; do
    sed -n 's/^deb /deb-src /p' "$file" >"sources/$(basename "$file")"
done
for file in /etc/apt/sources.list.d/*.sources; do
    sed 's/^Types:.*/Types: deb-src/' "$file" >"sources/$(basename "$file")"
done
apt-get "${apt_options[@]}" -qq update || true # Not every configured source offers source packages.

# Unpacks the newest version of a source package that can be had. This does by hand what dpkg-source does, because
# a mirror may lack the upstream signature file, without which dpkg-source refuses.
fetch() {
    local package=$1 version archive component
    for version in $(apt-cache "${apt_options[@]}" showsrc --only-source "$package" | sed -n 's/^Version: //p' | sort -urV); do
        rm -rf download && mkdir download
        (cd download && apt-get "${apt_options[@]}" -qq source --only-source --download-only "$package=$version") &>/dev/null || true
        local upstream=(download/*.orig.tar.*[z2]) debian=(download/*.debian.tar.*)
        ((${#upstream[@]} == 1 && ${#debian[@]} == 1)) || continue
        unpack "${upstream[0]}" "$package"
        unpack "${debian[0]}" "$package/debian"
        for archive in download/*.orig-*.tar.*[z2]; do
            component=${archive#*.orig-}
            unpack "$archive" "$package/${component%.tar.*}"
        done
        apply_patches "$package"
        install -D -m 644 "$package/debian/copyright" "$prefix/licences/$package.txt"
        echo "$package $version"
        return
    done
    echo "No source of $package could be fetched." >&2
    return 1
}

unpack() { mkdir -p "$2" && tar -xf "$1" -C "$2" --strip-components=1; }

apply_patches() {
    local series=$1/debian/patches/series name
    [[ -f $series ]] || return 0
    sed 's/#.*//' "$series" | while read -r name _; do
        [[ -z $name ]] || patch -d "$1" -p1 -s -t -i "debian/patches/$name"
    done
}

build() {
    local source=$1 folder
    shift
    folder=$(mktemp -d -p "$work")
    {
        SYNCOR_WINDOWS_PREFIX=$prefix cmake -S "$source" -B "$folder" -G Ninja --toolchain "$toolchain" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" &&
            cmake --build "$folder" --target install
    } >"$folder.log" 2>&1 || {
        cat "$folder.log" >&2
        return 1
    }
}

for package in libpng1.6 freetype flac mpg123; do fetch $package; done

build libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
build freetype -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_{BZIP2,PNG,HARFBUZZ,BROTLI}=ON
build flac -DWITH_OGG=OFF -DINSTALL_MANPAGES=OFF -DBUILD_{CXXLIBS,PROGRAMS,EXAMPLES,TESTING,DOCS}=OFF
build mpg123/ports/cmake -DBUILD_LIBOUT123=OFF -DBUILD_PROGRAMS=OFF
build /usr/src/googletest -DBUILD_GMOCK=OFF
touch "$prefix/complete"
