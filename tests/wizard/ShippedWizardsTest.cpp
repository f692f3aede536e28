#include "FormWizardTemplate.h"
#include "QvTestMain.h"
#include "u_Paths.h"
#include "u_Settings.h"
#include "u_WizardDefinition.h"
#include "u_WizardMarkup.h"

#include <QDir>
#include <QJSEngine>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace qv;

namespace {

const QStringList kHeaderEvents{QStringLiteral("ONSTART"), QStringLiteral("ONFINISH"), QStringLiteral("ONOK"),
                                QStringLiteral("ONCANCEL")};
const QStringList kTagEvents{QStringLiteral("ONSHOW"),       QStringLiteral("ONNEXT"),    QStringLiteral("ATTRIBRESET"),
                             QStringLiteral("ONEND"),        QStringLiteral("ONCHANGE"),  QStringLiteral("ONCLICK"),
                             QStringLiteral("ONDBLCLICK"),   QStringLiteral("ONENTER"),   QStringLiteral("ONEXIT"),
                             QStringLiteral("ONSORTCHANGE"), QStringLiteral("ONVALIDATE")};

// The page sections a shipped wizard shows, in the chain's files.
std::vector<TWizardPage> ShippedPages(const QString &file, const TWizardHeader &header, QStringList &chain)
{
    if (header.IsDialog()) {
        chain = QStringList{file};
        return {TWizardPage{header.DialogSection, 0}};
    }
    TWizardPlan plan = PlanWizardPages(file, header);
    chain = plan.WizardFiles;
    return plan.Pages;
}

// A script section failing to compile: its message, empty when it compiles.
QString CompileError(const TWizardScript &script)
{
    QJSEngine engine;
    const QJSValue result = engine.evaluate(QStringLiteral("(function () {\n%1\n})").arg(script.Source));
    return result.isError() ? result.toString() : QString();
}

} // namespace

// Every wizard the program ships reads, builds its pages without a markup
// error, and names only script sections that exist and compile.
TEST(ShippedWizards, ReadBuildAndNameCompilingSections)
{
    test::UseShippedData();
    SetSetting(siUseUnicodeFonts, false);
    const QDir folder(ProgramFolder() + QStringLiteral("/Wizards"));
    const QStringList files = folder.entryList({QStringLiteral("*.crw")}, QDir::Files, QDir::Name);
    ASSERT_TRUE(files.contains(QStringLiteral("SubReports.crw"))) << files.join(' ').toStdString();
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString file = folder.filePath(name);
        TWizardHeader header;
        ASSERT_TRUE(ReadWizardHeader(file, header));
        QStringList chain;
        const std::vector<TWizardPage> pages = ShippedPages(file, header, chain);
        ASSERT_FALSE(pages.empty());

        QStringList shown;
        const test::TScopedResponder responder([&shown](const TModalRequest &request) -> std::optional<int> {
            shown << request.Text;
            return mrOk;
        });
        const std::unique_ptr<TfrmWizardTemplate> form = CreateForm<TfrmWizardTemplate>();
        QStringList events;
        for (const TWizardPage &page : pages) {
            ASSERT_GE(page.FileIndex, 0) << page.Section.toStdString();
            const QString source = chain.at(page.FileIndex);
            form->BuildWizardPage(source, page.Section, nullptr, false);
            bool built = false;
            for (int i = 0; i < form->nbWizard->count(); ++i)
                built =
                    built || form->nbWizard->widget(i)->objectName().compare(page.Section, Qt::CaseInsensitive) == 0;
            EXPECT_TRUE(built) << page.Section.toStdString();
            for (const QString &item : SplitPageMarkup(ReadWizardSection(source, page.Section), source, true)) {
                const TWizardTag tag = ParseWizardTag(item);
                for (const QString &event : kTagEvents)
                    if (const std::optional<QString> section = GetTagAttribute(tag.Attributes, event))
                        events << *section;
            }
        }
        EXPECT_EQ(shown, QStringList());

        std::vector<TWizardScript> scripts;
        for (const QString &key : kHeaderEvents)
            if (TWizardScript script = FindHeaderEvent(chain, key); !script.Section.isEmpty())
                scripts.push_back(std::move(script));
        for (const QString &section : events)
            scripts.push_back(FindScriptSection(chain, section, 0));
        for (const TWizardScript &script : scripts) {
            SCOPED_TRACE(script.Section.toStdString());
            EXPECT_GE(script.FileIndex, 0);
            EXPECT_EQ(CompileError(script), QString());
        }
    }
}
