/*
 * Reads the header of a wizard definition file for display, and runs such a file as a modal
 * window. RunWizard checks the file and its header before it makes the window, then builds all
 * pages, publishes the controls and starts the script, and only then shows the first page. A
 * header marked as a dialog gets a single page and no navigation buttons, while any other gets the
 * pages of a plan that may draw on several files.
 */
#include "u_WizardFiles.h"

#include "DazurButton.h"
#include "FormWizardTemplate.h"
#include "OKDialog.h"
#include "u_Exception.h"
#include "u_IniFiles.h"
#include "u_Localization.h"
#include "u_Modal.h"

#include <QFileInfo>
#include <QStackedWidget>

namespace qv {

TWizardMetaData::TWizardMetaData(const QString &fileName)
{
    const QFileInfo file(fileName);
    if (!file.isFile())
        return;
    // Set before the header is looked for, so a file without the header section still has its
    // FileName here, while Visible stays false.
    FileName = fileName;
    const TIniFile ini(fileName);
    if (!ini.SectionExists(WizardHeaderSection))
        return;
    Name = ini.ReadString(WizardHeaderSection, QStringLiteral("Name"), file.completeBaseName());
    Description = ini.ReadString(WizardHeaderSection, QStringLiteral("Description"), QString());
    Image = ini.ReadString(WizardHeaderSection, QStringLiteral("Image"), QString());
    Author = ini.ReadString(WizardHeaderSection, QStringLiteral("Author"), QString());
    Visible = ini.ReadBool(WizardHeaderSection, QStringLiteral("Visible"), true);
}

bool RunWizard(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile()) {
        ShowWizardMissing(fileName);
        return false;
    }
    TWizardHeader header;
    if (!ReadWizardHeader(fileName, header))
        return false;
    // The window's script engine comes from a plug-in, which the first
    // wizard loads.
    std::unique_ptr<TfrmWizardTemplate> form;
    try {
        form = CreateForm<TfrmWizardTemplate>();
    } catch (const std::exception &error) {
        ShowErrorBox(TranslateText(QStringLiteral("The wizard could not be started.")) + QLatin1String("\n\n") +
                     ExceptionMessage(error));
        return false;
    }
    form->SetClientSize(header.InitialWidth, header.InitialHeight);
    // The size from the header is also the smallest one, so the user can enlarge the window but
    // not shrink it below the designed layout.
    form->setMinimumSize(form->size());
    form->setWindowTitle(TranslateText(header.Name));
    if (header.IsDialog()) {
        form->btnWizardNavPrevious->hide();
        form->btnWizardNavNext->hide();
        form->btnWizardNavOK->setText(TranslateText(QStringLiteral("&OK")));
        AddWizardFile(form->WizardFiles, fileName);
        form->BuildWizardPage(fileName, header.DialogSection, nullptr, false);
    } else {
        const TWizardPlan plan = PlanWizardPages(fileName, header);
        form->WizardFiles = plan.WizardFiles;
        for (const TWizardPage &page : plan.Pages) {
            // A negative FileIndex marks a page that no file defines, and it must not be used to
            // index the plan's file list. Such a page is added empty under the general title.
            if (page.FileIndex < 0)
                form->AddWizardPage(page.Section, TranslateText(QStringLiteral("Quavindrel Report Builder Wizard")),
                                    nullptr);
            else
                form->BuildWizardPage(plan.WizardFiles.at(page.FileIndex), page.Section, nullptr, false);
        }
    }
    // Has to follow the page building, because the controls to publish exist only then.
    if (!form->PublishControlsAndStart())
        return false;
    form->nbWizard->setCurrentIndex(0);
    // Page 0 is showing, so the next one is page 1; a wizard with a single page has an empty name
    // here.
    form->NextPageName = form->nbWizard->count() > 1 ? form->nbWizard->widget(1)->objectName() : QString();
    form->UpdateButtons();
    form->FirstPageShowPending = true;
    return ExecModal(*form, form->windowTitle()) == mrOk;
}

} // namespace qv
