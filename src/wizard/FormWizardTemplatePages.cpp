// The wizard window's pages: each built from its section's tag markup, the
// page tag first, then the controls it holds.

#include "FormWizardTemplate.h"

#include "DazurButton.h"
#include "FormWizardTemplateParts.h"
#include "OKDialog.h"
#include "u_Exception.h"
#include "u_Localization.h"
#include "u_Text.h"
#include "u_TextUtils.h"
#include "u_WizardDefinition.h"
#include "u_WizardMarkup.h"

#include <QStackedWidget>

#include <algorithm>

namespace qv {

namespace {

// Builds a wizard page out of its section's markup and answers questions about the finished pages.
// BuildWizardPage walks the tags in order, has the PAGE tag create or reuse a page in nbWizard,
// and hands each later opening tag to CreateWizardControl with the innermost open container. The
// page must exist and have its size before controls are placed, since they measure by it.
// m_pageControls links each page to its controls, and the lookups below read it through guarded
// pointers, so deleted controls drop out.
const char *const kHelpContextProperty = "qvHelpContext";

const QLatin1String kDefaultPageCaption("Quavindrel Report Builder Wizard");

} // namespace

// Reads the section, makes the page at the first PAGE tag and fills it with controls up to the
// next PAGE tag, opening or closing. Items ahead of the first PAGE tag are skipped.
QWidget *TfrmWizardTemplate::BuildWizardPage(const QString &wizardFile, const QString &sectionName,
                                             QWidget *existingPage, bool inherits)
{
    const QStringList lines = ReadWizardSection(wizardFile, sectionName);
    // A blank section of an inheriting wizard still gets a page, with the default caption and help
    // context 0.
    if (inherits && Trim(lines.join(QLatin1Char(' '))).isEmpty())
        return CreatePageFromTag({}, sectionName, existingPage);

    // Must be set before controls are built, because IMAGE tags resolve their file names against
    // it.
    m_supplyingFile = wizardFile;
    QStringList items;
    try {
        // Markup is split in full before a page is touched, so an error here leaves the notebook
        // as it was.
        items = SplitPageMarkup(lines, wizardFile, true);
    } catch (const Exception &error) {
        ShowErrorBox(error.Message());
        return nullptr;
    }
    QWidget *page = nullptr;
    // Stack of open containers, the page at the bottom; its last entry is the parent of the next
    // control.
    std::vector<std::pair<QString, QWidget *>> containers;
    QWidget *itemsTarget = nullptr;
    for (const QString &item : std::as_const(items)) {
        const TWizardTag tag = ParseWizardTag(item);
        if (!page) {
            if (!tag.IsEndTag && tag.Name == QLatin1String("PAGE")) {
                page = CreatePageFromTag(tag.Attributes, sectionName, existingPage);
                page->setProperty(kTagProperty, AddTagText(item));
                containers.emplace_back(tag.Name, page);
            }
            continue;
        }
        if (tag.Name == QLatin1String("PAGE"))
            break;
        // Text between tags is skipped.
        if (!item.startsWith(QLatin1Char('<')))
            continue;
        const bool opensContainer = tag.Name == QLatin1String("TABCONTROL") || tag.Name == QLatin1String("TABSHEET") ||
                                    tag.Name == QLatin1String("GROUPBOX");
        const bool opensList = tag.Name == QLatin1String("COMBOBOX") || tag.Name == QLatin1String("LISTBOX");
        if (tag.IsEndTag) {
            if (opensList)
                itemsTarget = nullptr;
            if (opensContainer) {
                // Searches from the innermost container outwards and closes everything opened
                // inside the match. With PAGE, TABCONTROL, TABSHEET, GROUPBOX open, an end tag for
                // TABSHEET leaves PAGE and TABCONTROL. An end tag without a partner changes
                // nothing, and begin() + 1 keeps the page itself.
                auto open = std::find_if(containers.rbegin(), containers.rend(),
                                         [&](const auto &entry) { return entry.first == tag.Name; });
                if (open != containers.rend())
                    containers.erase(std::max(open.base() - 1, containers.begin() + 1), containers.end());
            }
            continue;
        }
        QWidget *control = nullptr;
        try {
            control = CreateWizardControl(page, containers.back().second, itemsTarget, tag.Attributes, tag.Name);
        } catch (const std::exception &error) {
            // Only the program's own Exception carries a Message; other errors are shown by their
            // what() text. The loop then stops, and controls already built stay on the page.
            const auto *own = dynamic_cast<const Exception *>(&error);
            ShowErrorBox(TranslateText(QStringLiteral("There was an error parsing this tag:")) +
                         QStringLiteral("\n\n") + item + QStringLiteral("\n\n") +
                         (own ? own->Message() : QString::fromLocal8Bit(error.what())));
            break;
        }
        if (!control)
            continue;
        control->setProperty(kTagProperty, AddTagText(item));
        // A self-closing list takes no items, as no end tag would follow to clear the target.
        if (!tag.SelfClosing && opensList)
            itemsTarget = control;
        if (!tag.SelfClosing && opensContainer)
            containers.emplace_back(tag.Name, control);
    }
    return nullptr;
}

QWidget *TfrmWizardTemplate::CreatePageFromTag(const QStringList &attributes, const QString &pageName,
                                               QWidget *existingPage)
{
    const std::optional<QString> caption = GetTagAttribute(attributes, QStringLiteral("CAPTION"));
    QWidget *page =
        AddWizardPage(pageName, TranslateText(caption ? *caption : QString(kDefaultPageCaption)), existingPage);
    page->setProperty(kHelpContextProperty,
                      SafeStrToInt(GetTagAttribute(attributes, QStringLiteral("HELPID")).value_or(QString()), 0));
    // AddWizardPage made the page current before its help context was set, and reselecting a page
    // that is already current emits no signal, so the handler is called by hand.
    if (page == nbWizard->currentWidget())
        nbWizardPageChanged();
    return page;
}

// Gives the page its widget in one of three ways: reuse the existing page, take the ready-made
// first page of the notebook once, or append a new one. The window title follows only the first
// page.
QWidget *TfrmWizardTemplate::AddWizardPage(const QString &pageName, const QString &caption, QWidget *existingPage)
{
    LayoutFrame();
    QWidget *page = nullptr;
    if (existingPage && nbWizard->indexOf(existingPage) >= 0) {
        page = existingPage;
        page->setObjectName(pageName);
        if (nbWizard->indexOf(page) == 0)
            setWindowTitle(caption);
    } else if (!m_defaultPageUsed) {
        page = nbWizard->widget(0);
        page->setObjectName(pageName);
        setWindowTitle(caption);
    } else {
        page = new QWidget;
        page->setObjectName(pageName);
        nbWizard->addWidget(page);
    }
    m_defaultPageUsed = true;
    page->setProperty(kCaptionProperty, caption);
    // Sized at once to the notebook, so that controls built next measure by a real area and not by
    // a new widget's default size.
    page->setGeometry(nbWizard->rect());
    nbWizard->setCurrentWidget(page);
    // With Next hidden, both buttons are left alone. Otherwise OK is enabled only while the last
    // page is current.
    if (!btnWizardNavNext->isHidden()) {
        btnWizardNavNext->setEnabled(nbWizard->count() > 1);
        btnWizardNavOK->setEnabled(nbWizard->currentIndex() == nbWizard->count() - 1);
    }
    NextPageName = nbWizard->count() > 1 ? nbWizard->widget(1)->objectName() : QString();
    return page;
}

// Ignores case and searches from the last page back to the first, so for a name used twice the
// later page wins; within one page the control built first wins.
QWidget *TfrmWizardTemplate::FindWizardControl(const QString &name) const
{
    // Needed because controls without a NAME have an empty object name and would otherwise match.
    if (name.isEmpty())
        return nullptr;
    for (int i = nbWizard->count() - 1; i >= 0; --i)
        for (const QPointer<QWidget> &control : m_pageControls.value(nbWizard->widget(i)))
            if (control && control->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return control;
    return nullptr;
}

// Lists the page's living controls in order of creation; a page without entries gives an empty
// list.
QList<QWidget *> TfrmWizardTemplate::PageControls(const QWidget *page) const
{
    QList<QWidget *> controls;
    for (const QPointer<QWidget> &control : m_pageControls.value(page))
        if (control)
            controls << control;
    return controls;
}

int TfrmWizardTemplate::PageHelpContext(const QWidget *page)
{
    // A null page and a page without a stored help context both give 0.
    return page ? page->property(kHelpContextProperty).toInt() : 0;
}

} // namespace qv
