#pragma once
// The reader and writer of the system's HTML-like tag markup. The reader is
// lenient: only tag names the caller recognises become tags, tags need no
// end tag, and an end tag closes the nearest open tag of its name, whose
// content everything in between becomes. Reading errors raise
// TTagParseException unless their kind is switched off.

#include "u_Stack.h"
#include "u_Tag.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace qv {

class TTagParser
{
public:
    TTagParser() = default;
    virtual ~TTagParser() = default;
    TTagParser(const TTagParser &) = default;
    TTagParser &operator=(const TTagParser &) = default;

    // "<!" and CommentDashes dashes open a comment, which is dropped; it ends
    // at a ">" after at least as many dashes. On by default, 2 dashes.
    void SetHandleComments(bool on) { m_handleComments = on; }
    void SetCommentDashes(int dashes) { m_commentDashes = dashes; }
    // Text between tags is dropped (on by default); off: it is returned as
    // TStringObj items, trimmed when TrimText is on (the default).
    void SetSkipText(bool on) { m_skipText = on; }
    void SetTrimText(bool on) { m_trimText = on; }
    // Once a list is given, only these names (any letter case) are read as
    // tags, so an empty list accepts none; without one every name is.
    void SetRecognizedTags(const QStringList &names);
    // Tags of these names keep their text up to ">" raw.
    void SetTextOnlyTags(const QStringList &names);
    void SetIgnoreErrors(bool on);
    // Errors inside a tag: the token is skipped.
    void SetIgnoreInvalidTagFormat(bool on) { m_ignoreInvalidTagFormat = on; }
    // An end tag without an open tag is dropped.
    void SetIgnoreUnmatchedEndTag(bool on) { m_ignoreUnmatchedEndTag = on; }
    // The end of the text inside a tag, a comment or a text-only tag is accepted.
    void SetIgnoreUnexpectedEnd(bool on) { m_ignoreUnexpectedEnd = on; }

    TTagList ParseText(const QString &text) const;
    // Reads the file (the encoding by its byte-order mark, else UTF-8 when
    // valid, else Windows-1252; line breaks become CR LF), puts the files its
    // VTINCLUDE tags name in their place, and reads the result. A "\" in a
    // name reads as "/" and names are found without regard to letter case.
    // Includes have the bounds of a template run (u_TemplateLimits): their
    // depth, their number and the size of the text they make.
    TTagList ParseFile(const QString &fileName) const;

    // A backslash escapes the next character in quoted values (the default).
    // Off, values are read as they stand.
    void SetBackslashEscapes(bool on) { m_backslashEscapes = on; }

    // The list as text, from an indent level (three blanks a level; indents
    // stop growing at 64 levels). Attribute values escape backslash, CR and
    // LF for a reader with backslash escapes on; without escapeValues they
    // are written as given.
    static QString TagsToText(const TTagList &list, int level = 0, bool escapeValues = true);

    // Whether an upper-cased name is read as a tag.
    virtual bool AcceptTag(const QString &upperName) const;

private:
    friend class TTagReader;

    // `includes` counts the files included so far in the whole read.
    void ExpandIncludes(QString &text, const QString &fileName, TStringStack &includeStack, int &includes) const;

    bool m_handleComments = true;
    int m_commentDashes = 2;
    bool m_skipText = true;
    bool m_trimText = true;
    QSet<QString> m_recognizedTags;
    bool m_hasRecognizedTags = false;
    QSet<QString> m_textOnlyTags;
    bool m_ignoreInvalidTagFormat = false;
    bool m_ignoreUnmatchedEndTag = false;
    bool m_ignoreUnexpectedEnd = false;
    // Off while include tags are read, so that "\" in their paths stays.
    bool m_backslashEscapes = true;
};

// The include tag's name.
inline constexpr const char *kIncludeTagName = "VTINCLUDE";

// The text of an existing markup file: the encoding by its byte-order mark,
// else UTF-8 when valid, else Windows-1252; every line break (CR LF, CR or
// LF) becomes CR LF. False, with the reason, when it cannot be read.
bool ReadMarkupFile(const QString &path, QString &text, QString &error);
// The existing file a name stands for ("\" read as "/", letter case
// ignored), or empty.
QString FindMarkupFile(const QString &name);

} // namespace qv
