# SPDX-License-Identifier: MIT
# readme_block README TEXT: the README's indented code block that holds TEXT,
# without its indent, so that the tests run the examples exactly as written.
readme_block() {
    awk -v text="$2" '
        /^    / || (/^$/ && inblock) { block = block substr($0, 5) "\n"; inblock = 1; next }
        { if (inblock && index(block, text)) { printf "%s", block; found = 1; exit }
          block = ""; inblock = 0 }
        END { if (!found && inblock && index(block, text)) printf "%s", block }
    ' "$1"
}
