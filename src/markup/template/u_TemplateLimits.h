#pragma once
// What one template run may make the processor do, and one tag file's
// includes the tag reader. A template is a program its author may not have
// written, so every way it can grow has a ceiling, each generous for real
// work; passing one raises a TTemplateException.

#include <QString>
#include <QtGlobal>

namespace qv {

// Passes of one loop, and of all the loops of one run together.
inline constexpr long long kMaxLoopPasses = 1000000;
inline constexpr long long kMaxRunPasses = 10000000;
// Templates (or tag files) one run includes in all, and names deeper than
// this on the path stack ("Include nesting too deep").
inline constexpr int kMaxRunIncludes = 10000;
inline constexpr int kMaxIncludeDepth = 32;
// Element tags open inside one another, included templates counted through.
inline constexpr int kMaxElementNesting = 1000;
// Parentheses, signs and function calls nested in one expression.
inline constexpr int kMaxExpressionDepth = 256;
// Characters of one text a run produces, and of one value an expression or
// a function gives.
inline constexpr qsizetype kMaxOutputLength = 64 * 1024 * 1024;
inline constexpr qsizetype kMaxValueLength = 16 * 1024 * 1024;

// Raise unless a text of that length may be made.
void CheckOutputLength(qint64 length);
void CheckValueLength(qint64 length);
// Raise unless the named file may be included below `depth` others, and
// unless a run may include one more after `included` files.
void CheckIncludeDepth(const QString &name, qsizetype depth);
void CheckIncludeCount(int included);

} // namespace qv
