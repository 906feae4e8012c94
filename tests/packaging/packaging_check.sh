#!/usr/bin/env bash
# What the program brings to a Linux desktop, checked as its tools check it: the manual
# page renders without warnings and tells every option --help lists, the completion
# offers them and the file kinds, the desktop entry and the AppStream metainfo validate
# without a remark, `cmake --install` puts everything into a prefix, and `cpack -G DEB`
# makes a package whose dependencies a Debian 12 system with nothing installed resolves
# and whose program, taken out with dpkg-deb into a throwaway root, tells its version
# and converts a diagram.
#   packaging_check.sh SOURCE_DIR BUILD_DIR DIAGRAM
# Exit 77 (skipped) when a tool is missing.
set -euo pipefail
SRC=$1
BUILD=$2
DIAGRAM=$3
for tool in man desktop-file-validate appstreamcli dpkg-deb dpkg-shlibdeps cpack file; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
# A sanitizer build's statistics at exit are not the program's words.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

PROGRAM="$BUILD/app/tessaly"
VERSION=$("$PROGRAM" --version | sed 's/^tessaly //')
OPTIONS=$("$PROGRAM" --help | grep -o -- ' --*[a-z][a-z-]*' | sort -u)
[ -n "$OPTIONS" ] || fail "--help lists no options"

# The manual page: no warnings, every option, the program's version.
MAN_PAGE="$SRC/resources/man/tessaly.1"
warnings=$(cd "$(dirname "$MAN_PAGE")" && MANWIDTH=80 man --warnings -l -Tutf8 ./tessaly.1 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
rendered=$(cd "$(dirname "$MAN_PAGE")" && MANWIDTH=80 man ./tessaly.1 2>/dev/null | col -b)
for option in $OPTIONS; do
  grep -q -- "$option" <<<"$rendered" || fail "the manual page does not tell $option"
done
grep -q "Tessaly $VERSION" <<<"$rendered" || fail "the manual page is not of version $VERSION"
echo "manual page: renders, tells $(echo $OPTIONS)"

# The completion, as bash calls it.
complete_words() {
  bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _tessaly; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$SRC/resources/completion/tessaly" "$@"
}
offered=$(complete_words tessaly -)
for option in $OPTIONS; do
  grep -qx -- "$option" <<<"$offered" || fail "the completion does not offer $option"
done
[ "$(complete_words tessaly --format '' | tr '\n' ' ')" = "tsy tsv png svg pdf drawio graphml " ] ||
  fail "--format completes other values"
[ "$(complete_words tessaly --show 'name,edge-' | tr '\n' ' ')" = "name,edge-key name,edge-name " ] ||
  fail "--show does not complete the next name of its list"
mkdir -p "$WORK/files/folder"
touch "$WORK/files/plan.tsy" "$WORK/files/OLD.TSY" "$WORK/files/plan.png" "$WORK/files/notes.txt"
[ "$(cd "$WORK/files" && complete_words tessaly '' | sort | tr '\n' ' ')" = "OLD.TSY folder plan.tsy " ] ||
  fail "the editor's file is not completed among folders and diagrams"
[ "$(cd "$WORK/files" && complete_words tessaly --export = '' | sort | tr '\n' ' ')" = "OLD.TSY folder plan.png plan.tsy " ] ||
  fail "--export= does not complete the kinds it writes"
touch "$WORK/files/list.csv"
[ "$(cd "$WORK/files" && complete_words tessaly --import out.tsy '' | sort | tr '\n' ' ')" = "folder list.csv notes.txt " ] ||
  fail "--import does not complete the lists it reads"
echo "completion: options, formats, texts, file kinds"

# The desktop entry and the metainfo, without a remark.
said=$(desktop-file-validate "$SRC/resources/desktop/tessaly.desktop" 2>&1) || fail "desktop entry: $said"
[ -z "$said" ] || fail "the desktop entry draws remarks: $said"
METAINFO="$SRC/resources/desktop/org.tessaly.tessaly.metainfo.xml"
said=$(appstreamcli validate --no-net --pedantic "$METAINFO" 2>&1) || fail "metainfo: $said"
[ "$said" = "✔ Validation was successful." ] || fail "the metainfo draws remarks: $said"
grep -q "<release version=\"$VERSION\"" "$METAINFO" || fail "the metainfo's release is not $VERSION"
echo "desktop entry and metainfo: valid"

# Installing into a prefix.
cmake --install "$BUILD" --prefix "$WORK/prefix" >"$WORK/install.log" || fail "cmake --install failed: $(cat "$WORK/install.log")"
for f in bin/tessaly share/applications/tessaly.desktop share/metainfo/org.tessaly.tessaly.metainfo.xml \
  share/mime/packages/tessaly.xml share/icons/hicolor/scalable/apps/tessaly.svg \
  share/icons/hicolor/scalable/mimetypes/application-x-tessaly-diagram.svg share/man/man1/tessaly.1.gz \
  share/bash-completion/completions/tessaly share/doc/tessaly/tessaly.html; do
  [ -f "$WORK/prefix/$f" ] || fail "cmake --install did not install $f"
done
said=$(appstreamcli validate-tree --no-net --pedantic "$WORK/prefix" 2>&1) || fail "installed tree: $said"
echo "cmake --install: program, desktop entry, metainfo, file type, icons, manual page, completion, help"

# The Debian package.
cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/deb" >"$WORK/cpack.log" 2>&1 || fail "cpack failed: $(cat "$WORK/cpack.log")"
DEB=$(ls "$WORK"/deb/tessaly_*.deb)
depends=$(dpkg-deb -f "$DEB" Depends)
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqt6printsupport6 fonts-liberation2; do
  grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done
if compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null; then
  # A system with nothing installed: apt finds every dependency in the archive.
  : >"$WORK/nothing-installed"
  apt-get install -s -o Dir::State::status="$WORK/nothing-installed" "$DEB" >"$WORK/apt.log" 2>&1 ||
    fail "apt cannot install the package on an empty system: $(tail -5 "$WORK/apt.log")"
  grep -q '^Inst libqt6widgets6 ' "$WORK/apt.log" || fail "apt would not bring the Qt libraries: $(tail -5 "$WORK/apt.log")"
else
  echo "no package lists: the dependencies are not resolved against the archive"
fi
dpkg-deb -x "$DEB" "$WORK/root"
ROOT_PROGRAM="$WORK/root/usr/bin/tessaly"
[ "$("$ROOT_PROGRAM" --version)" = "tessaly $VERSION" ] || fail "the packaged program does not tell version $VERSION"
"$ROOT_PROGRAM" --export "$WORK/out.png" "$DIAGRAM" --size 400 || fail "the packaged program does not convert"
file "$WORK/out.png" | grep -q 'PNG image data, 400 x' || fail "the packaged program's PNG is $(file "$WORK/out.png")"
"$ROOT_PROGRAM" --export - --format tsv - <"$DIAGRAM" | grep -q '^Blob (1)' || fail "the packaged program does not convert a stream"
for f in usr/share/man/man1/tessaly.1.gz usr/share/bash-completion/completions/tessaly usr/share/applications/tessaly.desktop \
  usr/share/metainfo/org.tessaly.tessaly.metainfo.xml usr/share/mime/packages/tessaly.xml; do
  [ -f "$WORK/root/$f" ] || fail "the package lacks /$f"
done
MANWIDTH=80 man -l "$WORK/root/usr/share/man/man1/tessaly.1.gz" 2>/dev/null | grep -q -- '--export' || fail "the packaged manual page does not render"
echo "cpack -G DEB: $(basename "$DEB"), Depends: $depends"
echo "PASS"
