# Sourced by the desktop tests: appstreamcli with the remarks that are no failure for this project.
# The id is the program's plain name, as the entry's and the file's names are: the project has
# no domain of its own to build a reverse-DNS id from. Nor has it a homepage yet (see the
# README's "Reporting a bug"); AppStream 1.0 (Debian 13) warns of that, 0.16 (Debian 12) knows
# no such remark and refuses to be told of it.
#   appstream validate|validate-tree PATH
appstream() {
    # One --override with the tags apart by commas: AppStream 1.0 heeds only the last of several.
    local overrides=cid-desktopapp-is-not-rdns=info
    local probe
    probe=$(appstreamcli validate --no-net --override url-homepage-missing=info /dev/null 2>&1 || true)
    if [[ $probe != *"not recognized"* ]]; then
        overrides+=,url-homepage-missing=info
    fi
    appstreamcli "$1" --no-net --override "$overrides" "$2"
}
