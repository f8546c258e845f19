# Doxygen's input filter for the framework's headers, whose comments are plain // lines: the
# opening comment becomes the file's description, a comment block right above a declaration
# becomes its documentation, a comment after a member on its line documents that member (a
# comment line under it continues that comment), and section rules (// --- Name ---) and blocks
# followed by a blank line stay plain comments. A block that opens with "Internal:" hides its
# declaration from the reference: it is there for the framework's own modules and tests. A
# comment documents each declaration of the run under it (up to a blank line, a comment, a
# record or a function body), as a reader takes it, and each name of a declaration of several
# (a, b, c).
# Each line in gives one line out, but for the \file line added after the opening comment.

function flush(nextLine,    i, documented) {
    if (count == 0) return
    documented = nextLine !~ /^[ \t]*$/ && nextLine !~ /^[ \t]*#/
    hiding = documented && block[1] ~ /^[ \t]*\/\/ Internal:/
    hiddenAt = braces
    runText = ""
    for (i = 1; i <= count; i++) {
        line = block[i]
        if (documented && !hiding && line !~ /^[ \t]*\/\/ ---/) {
            text = line
            sub(/^[ \t]*\/\/ ?/, "", text)
            runText = runText (runText == "" ? "" : " ") text
        }
        if (hiding && i == 1) sub(/\/\/.*/, "/// \\cond internal", line)
        else if (documented && line !~ /^[ \t]*\/\/ ---/) sub(/\/\//, "///", line)
        print line
    }
    count = 0
    gsub(/\*\//, "* /", runText)
    firstOfRun = 1
}

# A declaration that can go on a run: no record, body, deleted member, directive or blank.
function plain(line) {
    return line !~ /[{}]/ && line !~ /= *delete/ && line !~ /^[ \t]*(#.*)?$/
}

# The code before a line's own comment, and that comment's text ("" when there is none).
function splitComment(line) {
    code = line
    comment = ""
    rest = ""
    if (match(line, /[ \t]*\/\/ /)) {
        code = substr(line, 1, RSTART - 1)
        rest = substr(line, RSTART)
        comment = substr(line, RSTART + RLENGTH)
        commentColumn = index(line, "//")
        gsub(/\*\//, "* /", comment)
        # A comment that opens with a lone - or . would start or end a Markdown list.
        sub(/^- /, "\\&minus; ", comment)
        sub(/^\. /, "\\. ", comment)
        # Only a comment after a member's end is that member's.
        if (code !~ /[;{,][ \t]*$/) comment = ""
    }
}

function countOf(text, character,    copy) {
    copy = text
    return gsub(character, "", copy)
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

# A comment line right under a member's own comment goes on with it.
afterMember && /^[ \t]*\/\/ / && index($0, "//") == commentColumn {
    sub(/\/\/ /, "///< ")
    print
    next
}

/^[ \t]*\/\// {
    if (!inStatement) runText = ""
    block[++count] = $0
    afterMember = 0
    next
}

{
    flush($0)
    splitComment($0)
    statementStart = depth == 0 && !inStatement
    if (statementStart && !plain(code)) runText = ""
    # The run's later declarations get its comment, copied on their line, unless they have one.
    copied = statementStart && runText != "" && !firstOfRun && comment == ""
    if (statementStart) firstOfRun = 0
    depth += countOf(code, "\\(") - countOf(code, "\\)")
    braces += countOf(code, "{") - countOf(code, "}")
    if (code ~ /^[ \t]*enum[ \t]/) inEnum = 1
    # A declaration of several names: a member group, which hands the comment to every name.
    if (statementStart && !inEnum && code ~ /,/ && code !~ /[({]/ && code !~ /^[ \t]*#/) {
        sub(/[^ \t]/, "/**@{*/ &", code)
        inGroup = 1
    }
    ends = depth == 0 && code ~ /[;{}][ \t]*$/
    inStatement = !ends && code !~ /^[ \t]*(#.*)?$/
    line = code
    if (copied) sub(/[^ \t]/, "/** " runText " */ &", line)
    if (comment != "") line = line (inGroup ? " /**< " comment " */" : " ///< " comment)
    else line = line rest
    if (inGroup && ends) line = line " /**@}*/"
    if (ends) inGroup = 0
    # A hidden declaration ends with its statement, or a record's with its closing brace.
    if (hiding && depth == 0 && braces == hiddenAt && code ~ /[;}][ \t]*$/) {
        line = line " /** \\endcond */"
        hiding = 0
    }
    if (code ~ /^[ \t]*}/) inEnum = 0
    afterMember = comment != "" && code ~ /[;{,]/
    print line
}

END { flush("") }

BEGIN { opening = 1; count = 0; depth = 0; braces = 0 }
