/*
 * Compares a length, depth or count with its ceiling and raises when it is passed. Lengths are
 * those the text would have, while depth and count leave out the file about to be added, hence ">"
 * for the former and ">=" for the latter.
 */
#include "u_TemplateLimits.h"

#include "u_Localization.h"
#include "u_TemplateException.h"

namespace qv {

void CheckOutputLength(qint64 length)
{
    if (length > kMaxOutputLength)
        throw TTemplateException(
            TranslateText(QStringLiteral("Template output too large")),
            MarkupMessage("The template produced more than %s characters.", {QString::number(kMaxOutputLength)}));
}

void CheckValueLength(qint64 length)
{
    // A text of exactly the limit is allowed.
    if (length > kMaxValueLength)
        throw TExpressionException(TranslateText(QStringLiteral("Value too large")),
                                   MarkupMessage("An expression would make a text of more than %s characters.",
                                                 {QString::number(kMaxValueLength)}));
}

void CheckIncludeDepth(const QString &name, qsizetype depth)
{
    // With 31 names on the stack one more may follow; with 32 it is refused.
    if (depth >= kMaxIncludeDepth)
        throw TTemplateException(TranslateText(QStringLiteral("Include nesting too deep")),
                                 MarkupMessage("The template \"%s\" is nested more than %s includes deep.",
                                               {name, QString::number(kMaxIncludeDepth)}));
}

void CheckIncludeCount(int included)
{
    // The 10000th include arrives with 9999 and passes.
    if (included >= kMaxRunIncludes)
        throw TTemplateException(
            TranslateText(QStringLiteral("Too many includes")),
            MarkupMessage("The template included more than %s templates in all.", {QString::number(kMaxRunIncludes)}));
}

} // namespace qv
