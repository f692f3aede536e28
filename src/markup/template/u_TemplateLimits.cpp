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
    if (length > kMaxValueLength)
        throw TExpressionException(TranslateText(QStringLiteral("Value too large")),
                                   MarkupMessage("An expression would make a text of more than %s characters.",
                                                 {QString::number(kMaxValueLength)}));
}

} // namespace qv
