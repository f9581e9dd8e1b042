#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole install, as a packager stages it: `cmake --install` into a scratch
# DESTDIR, then one check per call.
#
#   check_install.sh CHECK STAGE PREFIX [ARGS]
#
# STAGE is the scratch DESTDIR, PREFIX the configured install prefix; the files
# are under STAGE/PREFIX. The checks:
#   stage BUILD         installs BUILD into STAGE (every component)
#   layout P1,P2 PATH...  every file where it belongs (the programs P1, P2, ...),
#                       the samples read-only, no cache rebuilt, none of the
#                       PATHs in the programs
#   desktop             the desktop entry: valid, opens a file, names the type
#   metainfo            the AppStream metainfo: valid, launches the entry
#   mime LOOKUP         the type's XML is valid, and a database made from it
#                       maps x.gwo to the type (LOOKUP prints a file's type)
#   man                 each man page renders without a warning
#   python PY DIR       the Python module is in DIR under the prefix, and PY
#                       imports it from there and reads a sample world
#
# Exit status: 0 the check holds, 77 a tool it needs is missing (skipped), 1 it
# fails.
set -euo pipefail

check=$1 stage=$2 prefix=$3
shift 3
root=$stage$prefix
share=$root/share
id=io.github.korvelan.Korvelan
type=application/x-korvelan-world

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

need() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
}

# The value of KEY in the desktop entry's main group.
desktop_value() {
    sed -n "s/^$1=//p" "$share/applications/$id.desktop"
}

case $check in
stage)
    build=$1
    rm -rf "$stage"
    DESTDIR=$stage cmake --install "$build" >/dev/null
    ;;

layout)
    IFS=, read -ra programs <<<"$1"
    shift
    forbidden=("$@")
    expected=(
        share/korvelan/KVLHLPUK.hlp share/korvelan/KVLHlpru.hlp share/korvelan/KVLHlppl.hlp
        "share/applications/$id.desktop"
        "share/metainfo/$id.metainfo.xml"
        share/mime/packages/korvelan.xml
        share/icons/hicolor/scalable/apps/korvelan.svg
    )
    for program in "${programs[@]}"; do
        expected+=("bin/$program")
        # Man pages are made only where help2man is installed.
        command -v help2man >/dev/null && expected+=("share/man/man1/$program.1")
        # The help's screenshots are rendered by the windows, so they come with them.
        if [[ $program == korvelan ]]; then
            for picture in first-look main-window plots-ring view-turned \
                listing-velocities editor pair; do
                for suffix in "" -ru -pl; do
                    expected+=("share/korvelan/help-$picture$suffix.png")
                done
            done
        fi
    done
    for size in 16 32 48 64 128 256; do
        expected+=("share/icons/hicolor/${size}x$size/apps/korvelan.png")
    done
    samples=(easy-square.gwo easy-square.txt ring.gwo ring.txt
        annihilating-pair.gwo annihilating-pair.txt)
    for name in "${samples[@]}"; do
        expected+=("share/korvelan/samples/$name")
    done
    for path in "${expected[@]}"; do
        [[ -f $root/$path ]] || fail "not installed: $path"
    done
    for name in "${samples[@]}"; do
        file=$share/korvelan/samples/$name
        mode=$(stat -c %a "$file")
        [[ $mode == 444 ]] || fail "samples/$name has mode $mode, not 444"
        if [[ $name == *.gwo ]]; then
            size=$(stat -c %s "$file")
            ((size == 3912)) || fail "samples/$name is $size bytes, not 3912"
        fi
    done
    # With DESTDIR the caches are the packager's to rebuild.
    for cache in share/mime/mime.cache share/applications/mimeinfo.cache; do
        [[ ! -e $root/$cache ]] || fail "$cache was made in a staged install"
    done
    # An installed program finds its data relative to itself: no path of the
    # source or the build may be in it (debug information aside).
    for program in "$root"/bin/*; do
        stripped=$stage/stripped
        strip -o "$stripped" "$program"
        for path in "${forbidden[@]}"; do
            if grep -qaF "$path" "$stripped"; then
                fail "$(basename "$program") holds the path $path"
            fi
        done
        rm -f "$stripped"
    done
    ;;

python)
    interpreter=$1 folder=$root/$2
    compgen -G "$folder/korvelan.*.so" >/dev/null || fail "no Python module in $2"
    PYTHONPATH=$folder "$interpreter" -c '
import sys, korvelan
assert korvelan.__file__.startswith(sys.argv[1]), korvelan.__file__
world = korvelan.World.open(sys.argv[2])
world.run(3)
assert world.passes == 3 and world.present.sum() == 7
' "$folder" "$share/korvelan/samples/ring.gwo" || fail "the installed Python module"
    ;;

desktop)
    need desktop-file-validate
    desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate"
    exec_line=$(desktop_value Exec)
    [[ $exec_line == "korvelan %f" ]] || fail "Exec=$exec_line, not 'korvelan %f'"
    [[ $(desktop_value MimeType) == "$type;" ]] || fail "MimeType=$(desktop_value MimeType)"
    # The windows carry the class Mivoret (the application's name); the end-to-end
    # test checks it on a real window.
    [[ $(desktop_value StartupWMClass) == Mivoret ]] ||
        fail "StartupWMClass=$(desktop_value StartupWMClass)"
    ;;

metainfo)
    need appstreamcli
    metainfo=$share/metainfo/$id.metainfo.xml
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
    grep -qF "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
    grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $id.desktop"
    grep -qF "<project_license>MIT</project_license>" "$metainfo" ||
        fail "the metainfo does not name the MIT licence"
    ;;

mime)
    lookup=$1
    need xmllint update-mime-database
    xml=$share/mime/packages/korvelan.xml
    xmllint --noout "$xml" || fail "xmllint"
    scratch=$stage/mime-check
    rm -rf "$scratch"
    mkdir -p "$scratch/share/mime/packages" "$scratch/home"
    cp "$xml" "$scratch/share/mime/packages/"
    export XDG_DATA_HOME=$scratch/home XDG_DATA_DIRS=$scratch/share
    # update-mime-database warns about what it does not understand on stderr.
    warnings=$(update-mime-database "$scratch/share/mime" 2>&1) || fail "update-mime-database"
    [[ -z $warnings ]] || fail "update-mime-database: $warnings"
    found=$("$lookup" x.gwo)
    [[ $found == "$type Korvelan world" ]] || fail "x.gwo is '$found', not $type"
    found=$("$lookup" x.gwox)
    [[ $found != "$type"* ]] || fail "x.gwox is $type too"
    rm -rf "$scratch"
    ;;

man)
    need man
    pages=("$share"/man/man1/*.1)
    [[ -e ${pages[0]} ]] || fail "no man pages installed"
    for page in "${pages[@]}"; do
        name=$(basename "$page" .1)
        text=$(MANWIDTH=80 man --warnings -l "$page" 2>"$stage/man-warnings") ||
            fail "man -l $name.1"
        [[ ! -s $stage/man-warnings ]] || fail "$name.1: $(cat "$stage/man-warnings")"
        grep -q "^SYNOPSIS" <<<"$text" || fail "$name.1 has no SYNOPSIS"
        grep -qF "$name [OPTION]..." <<<"$text" || fail "$name.1 shows no usage"
    done
    rm -f "$stage/man-warnings"
    ;;

*)
    fail "unknown check $check"
    ;;
esac
echo "PASS: $check"
