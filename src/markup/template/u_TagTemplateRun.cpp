/*
 * Hands the context its evaluator, possible only once both members exist, then sets up the
 * processor's tags.
 */
#include "u_TagTemplateRun.h"

namespace qv {

TTagTemplateRun::TTagTemplateRun(bool textOnly)
{
    context.SetExpressionParser(&evaluator);
    processor.RegisterStandardElements(QStringLiteral("WIZ"), textOnly);
    processor.SetSkipBlankText(true);
    processor.SetHandleComments(true);
    processor.SetCommentDashes(4);
}

} // namespace qv
