# Sourced by the lint tests: copy_tree <source tree> <destination> copies the tree as git has
# it, outside any checkout, so that a check run on the copy reads the copy's files.
copy_tree() {
    local src=$1 dest=$2 f
    (cd "$src" && git ls-files -co --exclude-standard) | while IFS= read -r f; do
        [[ -f "$src/$f" ]] || continue
        mkdir -p "$dest/$(dirname "$f")"
        cp "$src/$f" "$dest/$f"
    done
}
