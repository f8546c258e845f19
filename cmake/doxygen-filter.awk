# Doxygen's input filter for the framework's headers, whose comments are plain // lines: the
# opening comment becomes the file's description, a comment block right above a declaration
# becomes its documentation, a comment after a member on its line documents that member, and
# section rules (// --- Name ---) and blocks followed by a blank line stay plain comments.
# Each line in gives one line out, but for the \file line added after the opening comment.

function flush(nextLine,    i, documented) {
    documented = nextLine !~ /^[ \t]*$/ && nextLine !~ /^[ \t]*#/
    for (i = 1; i <= count; i++) {
        line = block[i]
        if (documented && line !~ /^[ \t]*\/\/ ---/) sub(/\/\//, "///", line)
        print line
    }
    count = 0
}

# The opening comment, up to the first line that is not a comment.
opening && /^[ \t]*\/\// {
    sub(/\/\//, "///")
    print
    next
}
opening {
    opening = 0
    print "/// \\file"
}

/^[ \t]*\/\// {
    block[++count] = $0
    next
}

{
    flush($0)
    # A member's own comment after it: "int x; // meaning".
    if ($0 ~ /[;{,][ \t]*\/\/ /) sub(/[ \t]*\/\/ /, " ///< ")
    print
}

END { flush("") }

BEGIN { opening = 1; count = 0 }
