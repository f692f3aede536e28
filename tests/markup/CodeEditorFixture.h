#pragma once
// What the tests of the shared code-editor services share: shown editors
// with the JavaScript lexer, the services freed after each test, the
// preferences back at their defaults, and a fake expression catalogue.

#include "u_CodeCatalogue.h"
#include "u_CodeScanning.h"
#include "u_EditorControlHooks.h"
#include "u_Scintilla.h"
#include "u_Settings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qv::test {

// Runs the event loop until the condition holds (timers fire meanwhile),
// at most two seconds.
inline bool WaitUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(2000);
    while (!condition() && !deadline.hasExpired())
        QTest::qWait(10);
    return condition();
}

// The catalogue's answers for a few scopes and functions.
class TFakeCatalogue : public TCodeCatalogue
{
public:
    TCompletionItems FillCompletionList(const QString &scope, const QString &objectPath) override
    {
        Requests.append(scope + u'|' + objectPath);
        TCompletionItems items;
        const auto add = [&items](const QString &word, const QString &name, const QString &insert) {
            items.append(
                {word + QStringLiteral("\\column{}\\style{+B}") + name + QStringLiteral("\\style{-B}"), insert});
        };
        if (objectPath.compare(u"query", Qt::CaseInsensitive) == 0) {
            for (const char *name : {"Amount", "AmountDue", "Name", "CurrentRow"})
                add(QStringLiteral("query"), QLatin1String(name), QLatin1String(name));
        } else if (objectPath.compare(u"server", Qt::CaseInsensitive) == 0) {
            for (const char *name : {"Quavindrel", "OS"})
                add(QString(), QLatin1String(name), QLatin1String(name));
        } else if (scope == InternalSelfScope) {
            for (const char *word : {"calc", "query"})
                add(QString(), QLatin1String(word), QLatin1String(word));
            for (const char *name : {"Left", "Mid"})
                add(QStringLiteral("func"), QLatin1String(name), QLatin1String(name) + QStringLiteral("()"));
        }
        return items;
    }

    QString GetFunctionParams(const QString &name) override
    {
        static const QHash<QString, QString> params = {
            {QStringLiteral("LEFT"), QStringLiteral("string, count")},
            {QStringLiteral("MID"), QStringLiteral("string, start [, count ]")},
        };
        return params.value(name.toUpper());
    }

    QStringList Requests;
};

class CodeEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsToDefaults();
        m_previousCatalogue = SetCodeCatalogueProvider([this] { return &Catalogue; });
    }

    void TearDown() override
    {
        FreeEditorHookObjects();
        SetCodeCatalogueProvider(std::move(m_previousCatalogue));
        ResetSettingsToDefaults();
    }

    // A shown editor holding the text, with the JavaScript lexer unless
    // asked otherwise; not hooked.
    static std::unique_ptr<QsciScintilla> MakeEditor(const QString &text = QString(), bool withLexer = true)
    {
        auto editor = std::make_unique<QsciScintilla>();
        if (withLexer)
            editor->setLexer(new QsciLexerJavaScript(editor.get()));
        editor->setText(text);
        editor->resize(400, 200);
        editor->show();
        QApplication::processEvents();
        return editor;
    }

    static std::unique_ptr<QsciScintilla> MakeHookedEditor(const QString &text = QString(), bool extras = true)
    {
        std::unique_ptr<QsciScintilla> editor = MakeEditor(text);
        HookCodeEditor(editor.get(), nullptr, extras);
        return editor;
    }

    static TMethodHolderObject &Hooks() { return *EditorHooks(); }

    // Puts the caret at the byte position with nothing selected.
    static void PlaceCaret(QsciScintilla &editor, long position)
    {
        editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(position));
    }

    static long Caret(const QsciScintilla &editor)
    {
        return editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    }

    static std::pair<long, long> Selection(const QsciScintilla &editor)
    {
        return {editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART),
                editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)};
    }

    TFakeCatalogue Catalogue;

private:
    TCodeCatalogueProvider m_previousCatalogue;
};

} // namespace qv::test
