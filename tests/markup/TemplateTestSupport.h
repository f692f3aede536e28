#pragma once
// A template run as the tag editor sets it up, and the failures of a run as
// texts.

#include "u_TagTemplateRun.h"
#include "u_TemplateException.h"

#include <QString>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace qv::test {

struct TTemplateRun : TTagTemplateRun
{
    using TTagTemplateRun::TTagTemplateRun;

    QString Run(const QString &text)
    {
        TTemplateOutput output;
        processor.ProcessText(text, output);
        return output.GetText();
    }
};

// What a failure says: the title and the message lines joined by "|", or
// the message of any other exception; "no error" when nothing was raised.
inline QString ErrorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const TTemplateException &error) {
        return (QStringList{error.GetTitle()} + error.GetMessages()).join(QLatin1Char('|'));
    } catch (const std::exception &error) {
        return ExceptionMessage(error);
    }
    return QStringLiteral("no error");
}

// The text an action gives, or its failure as ErrorOf shows it.
inline std::string ResultOf(const std::function<QString()> &action)
{
    QString result;
    const QString error = ErrorOf([&] { result = action(); });
    return (error == QLatin1String("no error") ? result : error).toStdString();
}

// One row of a table test: an input and the result or failure it gives.
struct TTextCase
{
    const char *input;
    const char *expected;
};

// Evaluates each input with the run's evaluator, one after the other.
inline void ExpectEvaluations(TTemplateRun &run, std::initializer_list<TTextCase> cases)
{
    for (const TTextCase &c : cases)
        EXPECT_EQ(ResultOf([&] { return run.evaluator.Evaluate(QString::fromUtf8(c.input)); }), c.expected) << c.input;
}

} // namespace qv::test
