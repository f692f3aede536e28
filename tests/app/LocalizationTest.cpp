/*
 * Checks the translation layer: loading a language file, looking texts up in both directions and
 * merging texts into a translation template. The fixture's tests write small files into the
 * languages folder, load them by name and compare what TranslateText and UntranslateText give
 * back. The loaded language, the dump mode and the change handler of the display language outlive
 * a test, so TearDown puts them back. The last test calls the key and escaping helpers directly
 * and needs no fixture.
 */
#include "QvTestMain.h"
#include "u_Exception.h"
#include "u_Localization.h"
#include "u_Settings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A mark left in front of the first line would spoil its key; the check that the first translation
// of "Open" still leads back to "Open" would then fail.
const QByteArray kBom("\xEF\xBB\xBF");
// Two lines for "Open" (the last wins), a plain "=" separator, an escaped
// line break, a line without separator and one with nothing after it.
const QByteArray kTestLang = "Open\t=\t\xC3\x96"
                             "ffnen\r\n"
                             "Save=Speichern=x\n"
                             "Open\t=\tAuf\r"
                             "Line1\\nLine2\t=\tZeile1\\nZeile2\r\n"
                             "NoSep\r\n"
                             "Empty\t=\t\r\n";

class LocalizationTest : public ::testing::Test
{
protected:
    // The handler goes first: loading English below sets the display language, and a handler left
    // by a test may refer to that test's local variables, which no longer exist here. English
    // needs no file, so the folder can go last.
    void TearDown() override
    {
        SetSettingChangeHandler(siDisplayLanguage, {});
        SetTranslationDumpMode(false);
        LoadLanguageFile(QStringLiteral("English"));
        QDir(LanguagesFolder()).removeRecursively();
    }
    // ASSERT_TRUE needs a function returning void, and a failed open leaves just this helper, not
    // the calling test. The parent folder is created first because opening a file for writing does
    // not create it.
    static void WriteFile(const QString &fileName, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(fileName).path());
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static void WriteLanguage(const QString &fileName, const QByteArray &bytes)
    {
        WriteFile(LanguagesFolder() + QLatin1Char('/') + fileName, bytes);
    }
    // The setting holds UTF-8 bytes, so it is decoded as such and not through a local code page.
    static QString DisplayLanguage() { return QString::fromUtf8(GetSetting(siDisplayLanguage).toByteArray()); }
    // A template that cannot be opened and an empty one both give empty bytes, so compare with
    // content that is not empty.
    static QByteArray Template()
    {
        QFile file(TranslationTemplateFileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(LocalizationTest, WithoutALanguageTextsComeBackTrimmedAndUnescaped)
{
    // Escapes are resolved even in a path: the backslash-n and backslash-t in the fifth case turn
    // into a line break and a tab. CR LF and a lone CR each become one LF, and trimming also
    // removes line breaks at the ends.
    const struct
    {
        const char *text, *result;
    } cases[] = {
        {"  Open \t", "Open"},
        {"a\r\nb", "a\nb"},
        {"a\rb", "a\nb"},
        {"a\nb", "a\nb"},
        {"C:\\new\\table", "C:\new\table"},
        {"line\r\n", "line"},
        {" \r\n ", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TranslateText(QString::fromUtf8(c.text)), QString::fromUtf8(c.result)) << c.text;
    // The reverse direction unifies line breaks as well, but keeps the outer spaces that
    // TranslateText cuts off.
    EXPECT_EQ(UntranslateText(QStringLiteral(" x\r\ny ")), QStringLiteral(" x\ny "));

    // Dump mode answers a text with a fixed word, which makes translated places visible. Blank
    // text stays empty and the reverse lookup is unaffected.
    SetTranslationDumpMode(true);
    EXPECT_EQ(TranslateText(QStringLiteral("Open")), QStringLiteral("foo"));
    EXPECT_EQ(TranslateText(QStringLiteral("  ")), QString());
    EXPECT_EQ(UntranslateText(QStringLiteral("Open")), QStringLiteral("Open"));
}

TEST_F(LocalizationTest, ALanguageFileTranslatesBothWays)
{
    // The same lines in three encodings. In the last one the single byte D6 is followed by "f",
    // which is not valid UTF-8, so the loader has to read the file as Windows-1252 to find the
    // umlaut.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } variants[] = {
        {"with a byte-order mark", kBom + kTestLang},
        {"without one", kTestLang},
        {"in Windows-1252", QByteArray(kTestLang).replace("\xC3\x96", "\xD6")},
    };
    for (const auto &variant : variants) {
        SCOPED_TRACE(variant.name);
        // Going back to English first keeps the checks from passing on translations left by the
        // variant before.
        LoadLanguageFile(QStringLiteral("English"));
        WriteLanguage(QStringLiteral("Test.lang"), variant.bytes);
        LoadLanguageFile(QStringLiteral("Test"));
        EXPECT_EQ(DisplayLanguage(), QStringLiteral("Test"));
        // "Save=Speichern=x" is split at its first "=", so the rest stays in the translation. A
        // line with nothing after the separator, or without one, leaves the text as it is, and the
        // lookup is case-sensitive.
        const struct
        {
            const char *text, *result;
        } cases[] = {
            {"  Open ", "Auf"}, {"Save", "Speichern=x"}, {"Line1\r\nLine2", "Zeile1\nZeile2"},
            {"Empty", "Empty"}, {"NoSep", "NoSep"},      {"open", "open"},
        };
        for (const auto &c : cases)
            EXPECT_EQ(TranslateText(QString::fromUtf8(c.text)), QString::fromUtf8(c.result)) << c.text;
        // Both "Open" lines work backwards: the later one wins for translating, yet the earlier
        // translation still leads to "Open".
        EXPECT_EQ(UntranslateText(QStringLiteral("Auf")), QStringLiteral("Open"));
        EXPECT_EQ(UntranslateText(QString::fromUtf8("\xC3\x96"
                                                    "ffnen")),
                  QStringLiteral("Open"));
        EXPECT_EQ(UntranslateText(QStringLiteral("Zeile1\r\nZeile2")), QStringLiteral("Line1\nLine2"));
        EXPECT_EQ(UntranslateText(QStringLiteral("Speichern=x")), QStringLiteral("Save"));
        EXPECT_EQ(UntranslateText(QString()), QString());
    }

    LoadLanguageFile(QStringLiteral("English"));
    EXPECT_EQ(TranslateText(QStringLiteral("Open")), QStringLiteral("Open"));
    EXPECT_EQ(UntranslateText(QStringLiteral("Auf")), QStringLiteral("Auf"));
}

TEST_F(LocalizationTest, TheExtensionMayBeInAnyCase)
{
    // The file is asked for by its bare name. Where file names are case-sensitive, simply
    // appending ".lang" would not find it.
    WriteLanguage(QStringLiteral("Other.LANG"), "Open=Ouvrir\n");
    LoadLanguageFile(QStringLiteral("Other"));
    EXPECT_EQ(TranslateText(QStringLiteral("Open")), QStringLiteral("Ouvrir"));
}

TEST_F(LocalizationTest, AMissingFileRaisesAndChangesNothing)
{
    WriteLanguage(QStringLiteral("Test.lang"), kTestLang);
    LoadLanguageFile(QStringLiteral("Test"));
    // A try block instead of EXPECT_THROW, because the message is checked too: it has to give the
    // full path that was looked for.
    try {
        LoadLanguageFile(QStringLiteral("Nope"));
        FAIL() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("File not found: ") + test::HomeFolder() + QStringLiteral("/Languages/Nope.lang"));
    }
    EXPECT_EQ(DisplayLanguage(), QStringLiteral("Test"));
    EXPECT_EQ(TranslateText(QStringLiteral("Open")), QStringLiteral("Auf"));
}

TEST_F(LocalizationTest, TheDisplayLanguageHandlerLoadsAndAFailureRestoresAll)
{
    WriteLanguage(QStringLiteral("Test.lang"), kTestLang);
    int calls = 0;
    // The value is already stored when the handler runs, so the LoadLanguageFile inside sets an
    // equal value and does not call the handler again. Without that rule the two would call each
    // other endlessly.
    SetSettingChangeHandler(siDisplayLanguage, [&calls](const QVariant &value) {
        ++calls;
        LoadLanguageFile(QString::fromUtf8(value.toByteArray()));
    });
    SetSetting(siDisplayLanguage, QStringLiteral("Test"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(TranslateText(QStringLiteral("Open")), QStringLiteral("Auf"));

    EXPECT_THROW(SetSetting(siDisplayLanguage, QStringLiteral("Nope")), Exception);
    EXPECT_EQ(DisplayLanguage(), QStringLiteral("Test"));
    EXPECT_EQ(TranslateText(QStringLiteral("Open")), QStringLiteral("Auf"));

    // Loading directly goes through the handler once, which finds nothing
    // left to change.
    LoadLanguageFile(QStringLiteral("English"));
    // One call for Test, one for the refused Nope and one for English make 3; restoring the old
    // value after the refusal adds none.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(TranslateText(QStringLiteral("Open")), QStringLiteral("Open"));
}

TEST_F(LocalizationTest, TemplateMergeKeepsLinesAndIsStable)
{
    // "Alpha" is added although a translated line for it exists, since whole lines are compared
    // and "Alpha\t=\t" is a different line. The blank line is dropped, the repeated "Open" appears
    // once, and sorting ignores case, which puts "a\nb" before "Alpha".
    WriteFile(TranslationTemplateFileName(), "Zulu\t=\t\r\nAlpha\t=\tAlfa\r\n\r\n");
    const QStringList texts = {"Open", "OPEN", "Hello\r\n", "  ", "Tab\there", "a\nb", "Open", "Alpha"};
    MergeTranslationTemplate(texts);
    const QByteArray expected = "a\\nb\t=\t\r\n"
                                "Alpha\t=\t\r\n"
                                "Alpha\t=\tAlfa\r\n"
                                "Hello\t=\t\r\n"
                                "OPEN\t=\t\r\n"
                                "Open\t=\t\r\n"
                                "Tab\\there\t=\t\r\n"
                                "Zulu\t=\t\r\n";
    EXPECT_EQ(Template(), expected);
    MergeTranslationTemplate(texts);
    EXPECT_EQ(Template(), expected);

    // A template made from scratch is a valid language file for its texts.
    QFile::remove(TranslationTemplateFileName());
    MergeTranslationTemplate({"Line1\r\nLine2"});
    EXPECT_EQ(Template(), QByteArray("Line1\\nLine2\t=\t\r\n"));
}

TEST(TranslationKeys, EscapingBothWays)
{
    EXPECT_EQ(EscapeTranslationText(QStringLiteral("a\r\nb\rc\nd\te"), true), QStringLiteral("a\\nb\\nc\\nd\\te"));
    // An unknown escape such as "\x" keeps its backslash.
    EXPECT_EQ(EscapeTranslationText(QStringLiteral("a\\nb\\tc\\x"), false), QStringLiteral("a\nb\tc\\x"));
    EXPECT_EQ(TranslationKey(QStringLiteral(" Hello\r\n")), QStringLiteral("Hello"));
    // The second "Open" equals the first once trimmed and is skipped, "OPEN" differs in case and
    // is added, and a text of white space adds nothing.
    QStringList lines;
    AddTemplateLine(lines, QStringLiteral("Open"));
    AddTemplateLine(lines, QStringLiteral(" Open\r\n"));
    AddTemplateLine(lines, QStringLiteral("OPEN"));
    AddTemplateLine(lines, QStringLiteral("\t"));
    EXPECT_EQ(lines, QStringList({"Open\t=\t", "OPEN\t=\t"}));
}
