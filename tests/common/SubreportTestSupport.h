#pragma once
// A subreport's parameters as the tests compare them; for the test programs
// that link the report model.

#include "u_DTDParser.h"
#include "u_PropertySync.h"
#include "u_ReportControls.h"

#include <QStringList>

namespace qv::test {

// Each parameter the subreport passes as "name=value expression", in order.
inline QStringList SubreportParameterTexts(const TReportSubReport &subreport)
{
    QStringList texts;
    for (const auto &parameter : subreport.Parameters) {
        const TXMLElement *expression =
            FindElementByName(QStringLiteral("subreportParameterExpression"), parameter.get());
        texts << OwnAttributeValue(parameter.get(), QStringLiteral("name")) + QLatin1Char('=') +
                     (expression ? expression->Text : QString());
    }
    return texts;
}

} // namespace qv::test
