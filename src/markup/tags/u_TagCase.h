#pragma once
// Brings generated tag and attribute names into the configured letter case
// while quoted values keep theirs. Tags are written in lower case.

#include <QString>

namespace qv {

// Whether tags are written in upper case; fixed for the program's life.
inline constexpr bool TagCaseUpper = false;

// The text in the tag case, its quoted parts unchanged.
QString ApplyTagCase(const QString &text);
// ApplyTagCase, unless the character after the name's leading run of "a".."z"
// is a lower-case letter (then the name is returned as it is).
QString ApplyTagCaseToName(const QString &text);
// A copy of `text` whose characters outside quoted stretches are taken from
// `changed` at the same positions; a double or single quote opens a stretch
// that only the same quote closes.
QString KeepQuotedParts(const QString &text, const QString &changed);

} // namespace qv
