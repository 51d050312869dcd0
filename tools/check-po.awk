# The rules of a translation that msgfmt does not check, over one catalogue as msgcat --no-wrap
# writes it. po is the catalogue's name for the messages, same the file of texts that may stay as
# they are. Untranslated and fuzzy entries are msgattrib's to report; they are passed over here.

function flush(   reason) {
    if (msgid != "" && !obsolete && msgstr != "" && !fuzzy) {
        reason = ""
        if (msgstr == msgid && !(unescape(msgid) in keep))
            reason = "the translation is the text itself (add it to " same " if it stays so)"
        else if (accelerators(msgstr) != accelerators(msgid))
            reason = "the translation has " accelerators(msgstr) " \"&\", the text " accelerators(msgid)
        else if (leading(msgstr) != leading(msgid))
            reason = "the blanks before the text differ"
        else if (trailing(msgstr) != trailing(msgid))
            reason = "the blanks after the text differ"
        else if (breaks(msgstr) != breaks(msgid))
            reason = "the line breaks differ"
        else if (placeholders(msgstr) != placeholders(msgid))
            reason = "the placeholders differ"
        if (reason != "") {
            print po ": msgid \"" msgid "\": " reason > "/dev/stderr"
            failed = 1
        }
    }
    msgid = ""; msgstr = ""; fuzzy = 0; obsolete = 0; part = ""
}

function unescape(s) {
    gsub(/\\"/, "\"", s)
    gsub(/\\\\/, "\\", s)
    return s
}

function accelerators(s) {
    gsub(/&&/, "", s)
    return gsub(/&/, "", s)
}

function leading(s) {
    match(s, /^ */)
    return RLENGTH
}

function trailing(s) {
    match(s, / *$/)
    return RLENGTH
}

function breaks(s) {
    return gsub(/\\n/, "", s)
}

# The placeholders in order of their numbers: "%1 %2" and "%2 %1" are the same set.
function placeholders(s,   found, n, i, j, t) {
    n = 0
    while (match(s, /%[0-9]+|%[-0-9.]*[sdiufgcx]/)) {
        found[++n] = substr(s, RSTART, RLENGTH)
        s = substr(s, RSTART + RLENGTH)
    }
    for (i = 2; i <= n; i++)
        for (j = i; j > 1 && found[j - 1] > found[j]; j--) {
            t = found[j]; found[j] = found[j - 1]; found[j - 1] = t
        }
    t = ""
    for (i = 1; i <= n; i++)
        t = t " " found[i]
    return t
}

function text(line) {
    sub(/^[^"]*"/, "", line)
    sub(/"$/, "", line)
    return line
}

BEGIN {
    while ((getline line < same) > 0)
        if (line != "" && line !~ /^#/)
            keep[line] = 1
}

/^#~/ { obsolete = 1; next }
/^#,.*fuzzy/ { fuzzy = 1; next }
/^#/ { next }
/^msgid "/ { part = "id"; msgid = text($0); next }
/^msgid_plural "/ { part = ""; next }
/^msgstr(\[0\])? "/ { part = "str"; msgstr = text($0); next }
/^msgstr\[/ { part = ""; next }
/^"/ {
    if (part == "id") msgid = msgid text($0)
    else if (part == "str") msgstr = msgstr text($0)
    next
}
/^[ \t]*$/ { flush() }
END { flush(); exit failed }
