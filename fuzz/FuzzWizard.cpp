// Wizard files: the input is a wizard definition file among the shipped
// wizards, so that its base wizards, included markup and scripts are found.
// Its header and page plan are read, each page's markup is split, every tag
// read and its control placed, and the scripts its header and its controls'
// events name are found with their includes joined and comments removed, as
// a wizard window does before it runs anything.

#include "FuzzSupport.h"
#include "u_Exception.h"
#include "u_ModelUnits.h"
#include "u_WizardDefinition.h"
#include "u_WizardMarkup.h"

#include <QCoreApplication>

using namespace qv;

namespace {

QString WizardFile()
{
    return fuzz::ScratchFolder() + QStringLiteral("/Wizards/fuzz.crw");
}

// Places the controls of the markup's tags; gives the script sections their
// events name.
QStringList PlaceControls(const QStringList &items)
{
    const TPlacementContext context{QSize(450, 300), QSize(450, 300),
                                    [](const QString &) -> std::optional<QRect> { return QRect(10, 10, 80, 20); }};
    std::vector<std::pair<TWizardAlign, QRect>> aligned;
    QStringList scripts;
    for (const QString &item : items) {
        if (!item.startsWith(QLatin1Char('<')))
            continue;
        const TWizardTag tag = ParseWizardTag(item);
        (void)IsValidComponentName(GetTagAttribute(tag.Attributes, QStringLiteral("NAME")).value_or(QString()));
        const QRect placed = PlaceWizardControl(QRect(0, 0, 100, 20), tag.Attributes, context);
        aligned.emplace_back(WizardAlignOf(tag.Attributes), placed);
        for (const QString &attribute : tag.Attributes)
            if (attribute.startsWith(QLatin1String("ON")) && attribute.contains(QLatin1Char('=')))
                scripts << attribute.section(QLatin1Char('='), 1);
    }
    (void)AlignWizardControls(QRect(0, 0, 450, 300), aligned);
    return scripts;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::StartFuzzing({ModelUnits()});
    fuzz::LinkFolderEntries(QCoreApplication::applicationDirPath() + QStringLiteral("/Wizards"),
                            fuzz::ScratchFolder() + QStringLiteral("/Wizards"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = fuzz::WriteInputFile(WizardFile(), data, size);
    try {
        TWizardHeader header;
        if (!ReadWizardHeader(file, header))
            return 0;
        const TWizardPlan plan = PlanWizardPages(file, header);
        QStringList scripts;
        for (const TWizardPage &page : plan.Pages) {
            if (page.FileIndex < 0)
                continue;
            const QString supplier = plan.WizardFiles.at(page.FileIndex);
            scripts += PlaceControls(SplitPageMarkup(ReadWizardSection(supplier, page.Section), supplier, true));
        }
        if (header.IsDialog())
            scripts += PlaceControls(SplitPageMarkup(ReadWizardSection(file, header.DialogSection), file, false));
        scripts.removeDuplicates();
        for (const QString &section : std::as_const(scripts))
            (void)FindScriptSection(plan.WizardFiles, section, 0);
        for (const char *event : {"ONSTART", "ONFINISH", "ONOK", "ONCANCEL"})
            (void)FindHeaderEvent(plan.WizardFiles, QLatin1String(event));
    } catch (const Exception &) {
    }
    return 0;
}
