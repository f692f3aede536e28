#include "QvTestMain.h"
#include "TemplateTestSupport.h"
#include "u_TagParseException.h"

#include <QFile>
#include <gtest/gtest.h>
#include <string>

using namespace qv;
using qv::test::ErrorOf;
using qv::test::TTemplateRun;

namespace {

std::string Result(const char *text, TTemplateRun &run)
{
    return test::ResultOf([&] { return run.Run(QString::fromUtf8(text)); });
}

// Each case in a fresh run.
void ExpectResults(std::initializer_list<test::TTextCase> cases)
{
    for (const test::TTextCase &c : cases) {
        TTemplateRun run;
        EXPECT_EQ(Result(c.input, run), c.expected) << c.input;
    }
}

TEST(TemplateParser, RunsTheStandardElements)
{
    ExpectResults({
        {"<WIZSET x = 1 + 2>$$x", "3"},
        {"<WIZSET x = 2><WIZIF x EQ 1>a<WIZELSEIF x EQ 2>b<WIZELSE>c</WIZIF>", "b"},
        {"<WIZSET x = 3><WIZIF x EQ 1>a<WIZELSEIF x EQ 2>b<WIZELSE>c</WIZIF>", "c"},
        {"<WIZSET x = 1><WIZIF x EQ 1>a<WIZELSEIF x EQ 1>b<WIZELSE>c</WIZIF>", "a"},
        {"<WIZIF 0>a<WIZELSEIF 1>b<WIZELSEIF 1>c</WIZIF>", "b"},
        {"<WIZIF 0>a<WIZELSEIF 0>b</WIZIF>", ""},
        // A nested IF is an ordinary child, its ELSE its own.
        {"<WIZIF 1>a<WIZIF 0>b<WIZELSE>c</WIZIF>d<WIZELSE>e</WIZIF>", "acd"},
        // Without an end tag, IF has no children: what follows always runs.
        {"<WIZIF 0>a<WIZELSE>b", "ab"},
        {"<WIZIF 'abc'>yes</WIZIF>", "yes"},
        {"<WIZIF 'false'>yes</WIZIF>", "yes"},
        {"<WIZIF ''>yes</WIZIF>", ""},
        {"<WIZIF 0>yes</WIZIF>", ""},
        {"<WIZSET e = ''><WIZIF e>yes</WIZIF>", ""},
        {"<WIZLOOP INDEX=i FROM=1 TO=3>$$i,</WIZLOOP>", "1,2,3,"},
        {"<WIZLOOP INDEX=i FROM=3 TO=1>$$i</WIZLOOP>", ""},
        {"<WIZLOOP INDEX=i FROM=1 TO=6 STEP=2>$$i</WIZLOOP>", "135"},
        {"<WIZLOOP INDEX=i FROM=3 TO=1 STEP=0>$$i</WIZLOOP>", ""},
        {"<WIZSET n = 3><WIZLOOP INDEX=i FROM=\"$$n\" TO=\"$${n + 1}\">$$i</WIZLOOP>", "34"},
        {"<WIZLOOP INDEX=c LIST=\"red, green,blue\">[$$c]</WIZLOOP>", "[red][green][blue]"},
        {"<WIZLOOP INDEX=c LIST='a b,\"c,d\",'>[$$c]</WIZLOOP>", "[a][b][c,d][]"},
        {"<WIZSET n = 0><WIZLOOP CONDITION=\"n LT 3\"><WIZSET n = n + 1>$$n</WIZLOOP>", "123"},
        {"<WIZLOOP INDEX=i FROM=1 TO=5><WIZIF i EQ 3><WIZBREAK></WIZIF>$$i</WIZLOOP>", "12"},
        {"<WIZLOOP INDEX=i FROM=1 TO=4><WIZIF i EQ 2><WIZCONTINUE></WIZIF>$$i</WIZLOOP>", "134"},
        // BREAK ends only the innermost loop.
        {"<WIZLOOP INDEX=i FROM=1 TO=2><WIZLOOP INDEX=j FROM=1 TO=3><WIZIF j EQ 2><WIZBREAK></WIZIF>$$i$$j "
         "</WIZLOOP></WIZLOOP>",
         "11 21"},
        {"<WIZLOOP INDEX=i LIST=\"a,b\">\r\n[$$i]\r\n</WIZLOOP>", "[a]\r[b]"},
        {"<b>$${1+1}</b>", "<b>2</b>"},
        {"a<!---- c ---->b", "ab"},
        {"a<!-- c -->b", "a<!-- c -->b"},
        {"</b>text", "</b>text"},
        // Blank text between element tags goes; other text stays.
        {"<WIZSET a = 1>\r\n<WIZSET b = 2>\r\n$$a $$b", "1 2"},
        {"  <WIZSET a = 1>  ", ""},
        {"x<WIZSET a = 1> y", "x y"},
    });
}

TEST(TemplateParser, KeepsBlankTextAloneInsideAnElementAndTrimsOnlyWhenAsked)
{
    TTemplateRun run;
    run.processor.SetTrimOutput(false);
    EXPECT_EQ(Result("<WIZIF 1> </WIZIF>", run), " ");
    EXPECT_EQ(Result("<WIZIF 1>\r\n</WIZIF>", run), "\r\n");
    // Loop bodies lose a first or last line only when it holds a line feed.
    EXPECT_EQ(Result("<WIZLOOP INDEX=i LIST=\"a,b\"> $$i </WIZLOOP>", run), " a  b ");
    EXPECT_EQ(Result("<WIZLOOP INDEX=i LIST=\"a\">  \n x\n  </WIZLOOP>", run), " x");
    EXPECT_EQ(Result("<WIZLOOP INDEX=i LIST=\"a\">x\n y</WIZLOOP>", run), "x\n y");
}

TEST(TemplateParser, SetsVariablesFromAttributesWithoutTextOnlyTags)
{
    TTemplateRun run(false);
    EXPECT_EQ(Result("<WIZSET PARAM=\"v\" VALUE=\"$${2*3}\">$$v", run), "6");
    // VALUE is expanded, not evaluated.
    EXPECT_EQ(Result("<WIZSET PARAM=v VALUE=\"1+1\">$$v", run), "1+1");
    EXPECT_EQ(Result("<WIZIF CONDITION=\"v EQ '1+1'\">same</WIZIF>", run), "same");
    EXPECT_EQ(Result("<WIZSET VALUE=1>", run),
              "Missing attribute|The required attribute (PARAM) was not specified for the tag named (WIZSET) .");
}

TEST(TemplateParser, LeavesLoopVariablesSetAfterTheRun)
{
    TTemplateRun run;
    EXPECT_EQ(Result("<WIZLOOP INDEX=i FROM=1 TO=3></WIZLOOP><WIZLOOP INDEX=c LIST=\"x,y\"></WIZLOOP>", run), "");
    EXPECT_EQ(run.symbols.GetValue(QStringLiteral("i")), QStringLiteral("3"));
    EXPECT_EQ(run.symbols.GetValue(QStringLiteral("C")), QStringLiteral("y"));
}

TEST(TemplateParser, ReportsErrorsOfElements)
{
    ExpectResults({
        {"<WIZINCLUDE TEMPLATE=\"x.tpl\">",
         "Invalid relative URL reference attempted|A relative reference to a URL was attempted when no base URL has "
         "been established for parsing (this error will occur when attempting to INCLUDE a template from within "
         "another template which not originate from a URL location)."},
        {"<WIZLOOP INDEX=i FROM=abc TO=3></WIZLOOP>",
         "Non-numeric index used in loop tag|'abc' is not a valid integer value"},
        {"<WIZLOOP INDEX=i FROM=1 TO=\"99999999999\"></WIZLOOP>",
         "Non-numeric index used in loop tag|'99999999999' is not a valid integer value"},
        {"<WIZLOOP INDEX=i FROM=1 TO=3 STEP=0>x</WIZLOOP>",
         "Loop limit exceeded|The loop ran more than 1000000 passes."},
        {"<WIZLOOP INDEX=i FROM=1 TO=3 STEP=-1>x</WIZLOOP>",
         "Loop limit exceeded|The loop ran more than 1000000 passes."},
        {"<WIZLOOP INDEX=i FROM=1 TO=1000001>x</WIZLOOP>",
         "Loop limit exceeded|The loop ran more than 1000000 passes."},
        {"<WIZLOOP FROM=1 TO=2>x</WIZLOOP>",
         "Missing attribute|The required attribute (INDEX) was not specified for the tag named (WIZLOOP) ."},
        {"<WIZLOOP INDEX=i STRINGLIST=names>x</WIZLOOP>",
         "Invalid STRINGLIST attribute|The TStringList references from the attribute (names) could not be found. "
         "Please be sure that any TStringList referenced from within a template is first set using the "
         "SetObjectParameter method."},
        {"<WIZSET x>", "Invalid syntax for setting variable|Invalid syntax for set tag (= sign required): \"x\""},
        {"<WIZIF y EQ 1>a</WIZIF>", "Symbol does not exist|Variable y not found.|Expression: y EQ 1"},
    });
}

TEST(TemplateParser, CountedLoopRefusesTooManyPassesBeforeTheFirst)
{
    TTemplateRun run;
    EXPECT_EQ(Result("<WIZLOOP INDEX=i FROM=\"-2147483648\" TO=\"2147483647\"><WIZSET seen = 1></WIZLOOP>", run),
              "Loop limit exceeded|The loop ran more than 1000000 passes.");
    EXPECT_FALSE(run.symbols.ValueExists(QStringLiteral("seen")));
    // The largest allowed loop runs.
    EXPECT_EQ(Result("<WIZLOOP INDEX=i FROM=1 TO=1000000></WIZLOOP>", run), "");
    EXPECT_EQ(run.symbols.GetValue(QStringLiteral("i")), QStringLiteral("1000000"));
}

TEST(TemplateParser, BoundsWhatOneRunMayDo)
{
    const std::string tooLarge = "Template output too large|The template produced more than 67108864 characters.";
    const std::string valueTooLarge =
        "Value too large|An expression would make a text of more than 16777216 characters.";
    const QString deepest =
        QStringLiteral("<WIZIF 1>").repeated(1000) + QStringLiteral("x") + QStringLiteral("</WIZIF>").repeated(1000);
    const QString tooDeep =
        QStringLiteral("<WIZIF 1>").repeated(60000) + QStringLiteral("x") + QStringLiteral("</WIZIF>").repeated(60000);
    struct TCase
    {
        const char *Name;
        QString Text;
        std::string Expected; // the result, or the start of the failure
    };
    const TCase cases[] = {
        {"nested loops",
         QStringLiteral("<WIZLOOP INDEX=i FROM=1 TO=1000><WIZLOOP INDEX=j FROM=1 TO=10000>"
                        "</WIZLOOP></WIZLOOP>"),
         "Loop limit exceeded|The loops of the template ran more than 10000000 passes in all."},
        {"output",
         QStringLiteral("<WIZSET x = RepeatString('a', 1000000)>"
                        "<WIZLOOP INDEX=i FROM=1 TO=100>$$x</WIZLOOP>"),
         tooLarge},
        {"one text's expressions",
         QStringLiteral("<WIZSET x = RepeatString('a', 10000000)>") + QStringLiteral("$$x ").repeated(7), tooLarge},
        {"a string function", QStringLiteral("$${RepeatString('abcd', 400000000)}"), valueTooLarge},
        {"joining", QStringLiteral("<WIZSET x = 'ab'><WIZLOOP INDEX=i FROM=1 TO=40><WIZSET x = x & x></WIZLOOP>"),
         valueTooLarge},
        {"an expression evaluating itself", QStringLiteral("<WIZSET x = 'Evaluate(x)'>$${Evaluate(x)}"),
         "Invalid expression passed to Evaluate function"},
        {"element tags nested 1000 deep", deepest, "x"},
        {"element tags nested deeper", tooDeep,
         "Template nesting too deep|Element tags are nested more than 1000 deep."},
        {"a bound too large for a loop", QStringLiteral("<WIZLOOP INDEX=i FROM=1 TO=2147483647>x</WIZLOOP>"),
         "Loop limit exceeded|The loop ran more than 1000000 passes."},
        {"a bound that is no integer, as written", QStringLiteral("<WIZLOOP INDEX=i FROM=1 TO=99999999999></WIZLOOP>"),
         "Non-numeric index used in loop tag|'99999999999' is not a valid integer value"},
        // The arithmetic writes 1E8 and more in exponent form.
        {"a bound the arithmetic wrote",
         QStringLiteral("<WIZSET n = 10000 * 10000><WIZLOOP INDEX=i FROM=1 TO=\"$$n\">x</WIZLOOP>"),
         "Loop limit exceeded|The loop ran more than 1000000 passes."},
        {"a whole bound in exponent form", QStringLiteral("<WIZLOOP INDEX=i FROM=1 TO=\"2.5E2\"></WIZLOOP>$$i"), "250"},
        {"a bound that is not whole", QStringLiteral("<WIZLOOP INDEX=i FROM=1 TO=2.5></WIZLOOP>"),
         "Non-numeric index used in loop tag|'2.5' is not a valid integer value"},
    };
    for (const TCase &c : cases) {
        TTemplateRun run;
        const std::string result = test::ResultOf([&] { return run.Run(c.Text); });
        EXPECT_EQ(result.substr(0, c.Expected.size()), c.Expected) << c.Name << ": " << result.substr(0, 300);
        // The bounds are those of one run: the next starts afresh.
        EXPECT_EQ(test::ResultOf([&] { return run.Run(QStringLiteral("<WIZLOOP INDEX=k FROM=1 TO=3>$$k</WIZLOOP>")); }),
                  "123")
            << c.Name;
    }
}

TEST(TemplateParser, RunsListsOfADerivedSymbolTable)
{
    struct TListTable : TSymbolTable
    {
        const QStringList *GetObjectParameter(const QString &name) const override
        {
            return name.compare(QLatin1String("names"), Qt::CaseInsensitive) == 0 ? &names : nullptr;
        }
        QStringList names{QStringLiteral("a b"), QStringLiteral("c")};
    };
    TListTable symbols;
    TTemplateRuntimeContext context(symbols);
    TExpressionParser evaluator(context);
    context.SetExpressionParser(&evaluator);
    TDollarExpressionFilter filter;
    TTemplateParser processor(context, evaluator, filter);
    processor.RegisterStandardElements(QStringLiteral("WIZ"), true);
    TTemplateOutput output;
    processor.ProcessText(QStringLiteral("<WIZLOOP INDEX=n STRINGLIST=Names>[$$n]</WIZLOOP>"), output);
    EXPECT_EQ(output.GetText(), QStringLiteral("[a b][c]"));
}

class NamedTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override { QFile::remove(TagParserLogFileName()); }

    QString RunNamed(const QString &text)
    {
        TTemplateOutput output;
        try {
            m_run.processor.ProcessNamedText(text, output, QStringLiteral("T"));
        } catch (const TTemplateException &error) {
            EXPECT_EQ(error.GetTitle(), QStringLiteral("Error occurred while attempting to process template."));
            EXPECT_EQ(error.GetMessages().size(), 1);
            return error.GetMessages().value(0);
        }
        return QStringLiteral("no error: ") + output.GetText();
    }

    static QString Wrapped(const QString &inner)
    {
        return QStringLiteral("An unexpected error occurred while attempting to process the template \"T\" \r\n\r\n") +
               inner + QLatin1Char('.');
    }

    TTemplateRun m_run;
};

TEST_F(NamedTemplateTest, WrapsEveryFailureInOneError)
{
    EXPECT_EQ(RunNamed(QStringLiteral("<WIZSET x>")),
              Wrapped(QStringLiteral("Invalid syntax for setting variable\r\n\r\nInvalid syntax for set tag (= sign "
                                     "required): \"x\"\r\n\r\n")));
    // BREAK and CONTINUE outside every loop end the run with an empty error.
    EXPECT_EQ(RunNamed(QStringLiteral("a<WIZBREAK>b")), Wrapped(QStringLiteral("\r\n\r\n\r\n\r\n")));
    EXPECT_EQ(RunNamed(QStringLiteral("<WIZCONTINUE>")), Wrapped(QStringLiteral("\r\n\r\n\r\n\r\n")));
    // A whole number out of range inside an expression is a plain error.
    EXPECT_EQ(RunNamed(QStringLiteral("$${Chr(10000000000)}")),
              Wrapped(QStringLiteral("'10000000000' is not a valid integer value")));
    EXPECT_EQ(RunNamed(QStringLiteral("ok $${1}")), QStringLiteral("no error: ok 1"));
}

TEST_F(NamedTemplateTest, ReadingErrorsAreWrappedAndLoggedOnce)
{
    EXPECT_EQ(RunNamed(QStringLiteral("</WIZIF>")),
              Wrapped(QStringLiteral("Unmatched end tag\r\n\r\nParsed end tag </WIZIF> without matching begin "
                                     "tag.\r\n\r\n")));
    QFile log(TagParserLogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    EXPECT_EQ(text.toStdString(), "Parsed end tag </WIZIF> without matching begin tag. \r\n");
}

int g_messageRounds = 0;

TEST_F(NamedTemplateTest, ProcessesPendingMessagesAfterEachSuccessfulRun)
{
    g_messageRounds = 0;
    const TProcessMessagesHook previous = SetProcessMessagesHook([] { ++g_messageRounds; });
    RunNamed(QStringLiteral("a"));
    RunNamed(QStringLiteral("<WIZSET x>"));
    SetProcessMessagesHook(previous);
    EXPECT_EQ(g_messageRounds, 1);
}

class TemplateFileTest : public ::testing::Test
{
protected:
    static QString Fixture(const char *name)
    {
        return test::FixturesFolder() + QStringLiteral("/templates/") + QString::fromLatin1(name);
    }

    QString RunFile(const char *name)
    {
        TTemplateOutput output;
        m_run.processor.ProcessFile(Fixture(name), output);
        return output.GetText();
    }

    TTemplateRun m_run;
};

TEST_F(TemplateFileTest, IncludesTemplatesNamedInAnotherLetterCase)
{
    EXPECT_EQ(RunFile("main.tpl"), QStringLiteral("Head [42] Tail"));
}

TEST_F(TemplateFileTest, StopsATemplateThatIncludesItself)
{
    try {
        RunFile("self.tpl");
        FAIL() << "no error";
    } catch (const TTemplateException &error) {
        EXPECT_EQ(error.GetTitle(), QStringLiteral("Include nesting too deep"));
        EXPECT_EQ(error.GetMessages().value(0).toStdString(),
                  QStringLiteral("The template \"%1\" is nested more than 32 includes deep.")
                      .arg(Fixture("self.tpl").replace(QLatin1String("self.tpl"), QLatin1String("\\self.tpl")))
                      .toStdString());
        // The outermost file names the failure.
        EXPECT_EQ(error.GetTemplateName(), Fixture("self.tpl"));
    }
    // Nothing is left on the path stack: a named run can include again.
    EXPECT_EQ(ErrorOf([&] { RunFile("main.tpl"); }), QStringLiteral("no error"));
}

TEST_F(TemplateFileTest, StopsTemplatesThatIncludeTooManyInAll)
{
    // Each level includes the next twice, 20 levels deep.
    m_run.symbols.SetValue(QStringLiteral("d"), QStringLiteral("0"));
    const QString error = ErrorOf([&] { RunFile("twice.tpl"); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Too many includes|The template included more than 10000 templates "
                                                "in all.")))
        << error.toStdString();
}

TEST_F(TemplateFileTest, EndsEndlessLoopsAtTheLimit)
{
    for (const char *name : {"endless.tpl", "step0.tpl"}) {
        const QString error = ErrorOf([&] { RunFile(name); });
        EXPECT_TRUE(error.startsWith(QStringLiteral("Loop limit exceeded|The loop ran more than 1000000 passes.")))
            << error.toStdString();
    }
    EXPECT_EQ(m_run.symbols.GetValue(QStringLiteral("n")), QStringLiteral("1000000"));
}

TEST_F(TemplateFileTest, WrapsFilesThatCannotBeRead)
{
    const QString absent = Fixture("absent.tpl").replace(QLatin1String("absent.tpl"), QLatin1String("\\absent.tpl"));
    try {
        RunFile("missing.tpl");
        FAIL() << "no error";
    } catch (const TTemplateException &error) {
        EXPECT_EQ(error.GetTitle(), QStringLiteral("Error occurred while attempting to process template."));
        EXPECT_EQ(error.GetMessages().value(0),
                  QStringLiteral("An unexpected error occurred while attempting to process the template \"%1\" "
                                 "\r\n\r\nCannot open file \"%1\".")
                      .arg(absent));
        EXPECT_EQ(error.GetTemplateName(), Fixture("missing.tpl"));
    }
}

} // namespace
