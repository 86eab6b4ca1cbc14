#!/bin/sh
# stands-alone.sh libraries KIVVO: fails when KIVVO needs a library of Qt, FFmpeg, AT-SPI or
#     the X11 extensions of the screen layer. Only the direct needs count: what Cairo pulls in
#     for itself is allowed.
# stands-alone.sh answers KIVVO VERSION: fails unless KIVVO --version, started with no display
#     at all, exits cleanly after printing VERSION.
set -eu

mode=$1
kivvo=$2

case $mode in
libraries)
    needed=$(readelf -d "$kivvo" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    if [ -z "$needed" ]; then
        echo "readelf found no needed libraries in $kivvo" >&2
        exit 1
    fi
    echo "$kivvo needs:"
    echo "$needed"
    forbidden=$(echo "$needed" | grep -E \
        '^(libQt|libav|libsw|libpostproc|libatspi|libxcb-(shm|randr|composite|xtest|xfixes|dpms)\.|libxkbcommon)' \
        || true)
    if [ -n "$forbidden" ]; then
        echo "kivvo must not need:" >&2
        echo "$forbidden" >&2
        exit 1
    fi
    ;;
answers)
    version=$3
    if ! answer=$(env -u DISPLAY -u WAYLAND_DISPLAY "$kivvo" --version); then
        echo "kivvo failed without a display" >&2
        exit 1
    fi
    echo "$answer"
    if [ "$answer" != "$version" ]; then
        echo "kivvo did not answer with its version $version" >&2
        exit 1
    fi
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
