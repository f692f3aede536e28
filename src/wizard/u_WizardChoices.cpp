/*
 * Lists the XML files of one kind, makes a radio button of each one that qualifies, and offers
 * this to wizard scripts. SetupChoiceList builds the buttons and puts the preview label in the
 * panel's Data. Checking a button emits toggled, which runs ChangeStyleLayoutImage; that climbs
 * from the button back to the panel to find the label. The panel's StringValue steers which
 * picture is taken, and SetupExtraInfo composes it from the choices of other lists, so those lists
 * must be set up first. The selection is kept nowhere else: it is read back from the buttons.
 */
#include "u_WizardChoices.h"

#include "u_Application.h"
#include "u_FileSafety.h"
#include "u_FileUtils.h"
#include "u_Localization.h"
#include "u_Paths.h"
#include "u_QVReport.h"
#include "u_ReportHelpers.h"
#include "u_SharedRegistry.h"
#include "u_WizardDefinition.h"
#include "u_WizardScriptHost.h"
#include "u_XMLDocument.h"
#include "u_XmlText.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

// One file of a choice list as SetupChoiceList reads it.
struct TChoiceEntry
{
    QString FileName;
    QString Caption;
    QString Picture;
    bool IsDefault = false;
};

// Searches direct children alone, so a scroll area nested deeper in the panel is not taken for the
// list. A null panel gives null, which lets ChoiceList, CheckedChoice and ChoiceImageKey accept
// one too.
QScrollArea *ChoiceScrollBox(const TDataPanel *container)
{
    return container ? container->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Hands back the box of an earlier call, so refilling a panel adds no second box or layout.
QScrollArea *MakeChoiceScrollBox(TDataPanel *container)
{
    if (QScrollArea *box = ChoiceScrollBox(container))
        return box;
    auto *box = new QScrollArea(container);
    box->setFrameShape(QFrame::NoFrame);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->verticalScrollBar()->setTracking(true);
    // The scroll area owns this surface and does not resize it, so SetupChoiceList has to size it
    // after placing the buttons.
    box->setWidget(new QWidget);
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    // A child added to a panel that is already visible stays hidden until it is shown.
    box->show();
    return box;
}

// The entry of a file: unnamed and without picture when it cannot be read;
// none when it is not of the kind or the layout filter leaves it out.
std::optional<TChoiceEntry> ReadChoiceEntry(const QString &fileName, TChoiceKind kind, bool groupLayouts)
{
    TChoiceEntry entry;
    entry.FileName = fileName;
    TXMLDocument document;
    try {
        LoadChoiceDocument(document, fileName);
    } catch (const std::exception &) {
        // The root could not be looked at, so neither the kind nor the layout filter is applied
        // and the file stays in the list.
        return entry;
    }
    const pugi::xml_node root = document.DocumentElement();
    if (NodeName(root) != ChoiceRootName(kind))
        return std::nullopt;
    if (kind == ckLayout) {
        const pugi::xml_attribute group = root.attribute("isGroupLayout");
        // The two cases are not opposites: one needs the exact value "true", the other needs the
        // attribute to be absent. A layout with isGroupLayout="false" is therefore in neither
        // list.
        if (groupLayouts ? QString::fromUtf8(group.value()) != QLatin1String("true") : bool(group))
            return std::nullopt;
    }
    entry.Caption = TranslateText(NodeAttribute(root, "displayName"));
    entry.Picture = NodeAttribute(root, "displayImage");
    entry.IsDefault = NodeAttribute(root, "isDefault") == QLatin1String("true");
    return entry;
}

void CheckChoice(TSpecialRadio *choice)
{
    if (choice)
        choice->setChecked(true);
}

// The button's direct parent is the scroll box's surface, so the panel is several levels up.
TDataPanel *ChoiceContainer(const TSpecialRadio *choice)
{
    for (QWidget *parent = choice->parentWidget(); parent; parent = parent->parentWidget())
        if (auto *panel = qobject_cast<TDataPanel *>(parent))
            return panel;
    return nullptr;
}

// The path is relative to the XML file's own folder: "Images/Blue.png" in a file of
// "Wizards/Styles" means "Wizards/Styles/Images/Blue.png".
QString ChoicePicture(const TSpecialRadio *choice)
{
    return choice->ExtraText.isEmpty() ? QString() : ResolveWizardPath(choice->FileName, choice->ExtraText);
}

} // namespace

QString ChoiceFolder(TChoiceKind kind)
{
    // Indexed by the enum value, so the order must follow TChoiceKind: ckStyle is 1 and gives
    // "Styles".
    static const char *const folders[] = {"Layouts", "Styles", "Themes"};
    return ProgramFolder() + QStringLiteral("/Wizards/") + QLatin1String(folders[kind]);
}

QString ChoiceRootName(TChoiceKind kind)
{
    // Indexed by the enum value as well; a new kind needs an entry here and in ChoiceFolder.
    static const char *const roots[] = {"QVReportLayout", "QVReportStyle", "QVReportTheme"};
    return QLatin1String(roots[kind]);
}

void LoadChoiceDocument(TXMLDocument &document, const QString &fileName)
{
    QByteArray bytes;
    QString error;
    if (ReadWholeFile(fileName, bytes, error) != TFileReadResult::Read)
        throw Exception(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, error));
    try {
        document.LoadFromBytes(bytes);
        document.SetFileName(fileName);
        document.Activate();
    } catch (const Exception &failure) {
        // Raised again with the path in front, so the message tells which of the folder's files
        // failed.
        throw Exception(QStringLiteral("%1: %2").arg(fileName, failure.Message()));
    }
}

QList<TSpecialRadio *> ChoiceList(const TDataPanel *container)
{
    const QScrollArea *box = ChoiceScrollBox(container);
    if (!box || !box->widget())
        return {};
    QList<TSpecialRadio *> choices =
        box->widget()->findChildren<TSpecialRadio *>(QString(), Qt::FindDirectChildrenOnly);
    // The positions are relative to the surface, which moves as a whole when scrolled, so the
    // order does not depend on the scroll position.
    std::stable_sort(choices.begin(), choices.end(),
                     [](const TSpecialRadio *a, const TSpecialRadio *b) { return a->y() < b->y(); });
    return choices;
}

TSpecialRadio *CheckedChoice(const TDataPanel *container)
{
    for (TSpecialRadio *choice : ChoiceList(container))
        if (choice->isChecked())
            return choice;
    return nullptr;
}

QString ChosenChoiceFile(const TDataPanel *container)
{
    if (TSpecialRadio *choice = CheckedChoice(container))
        return choice->FileName;
    const QList<TSpecialRadio *> choices = ChoiceList(container);
    return choices.isEmpty() ? QString() : choices.first()->FileName;
}

// Works in a fixed order: note the checked file, delete the old buttons, read the files, build the
// new buttons, then check one. The panel must not be null, but the picture may be.
void SetupChoiceList(TDataPanel *container, bool groupLayouts, TChoiceKind kind, QLabel *picture)
{
    const QDir folder(ChoiceFolder(kind));
    QStringList files = folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase);

    // Taken before the buttons are deleted, because the file name is a field of the button.
    QString remembered;
    if (TSpecialRadio *checked = CheckedChoice(container))
        remembered = checked->FileName;
    // The loop runs over a separate list of pointers, so deleting the children does not disturb
    // it. They are deleted at once, so that a later ChoiceList finds just the new ones.
    for (TSpecialRadio *choice : ChoiceList(container))
        delete choice;

    std::vector<TChoiceEntry> entries;
    for (const QString &file : files)
        if (std::optional<TChoiceEntry> entry = ReadChoiceEntry(folder.filePath(file), kind, groupLayouts))
            entries.push_back(*entry);
    // Forgets a file that is no longer listed; an empty name makes the last loop go by the
    // defaults instead.
    if (std::none_of(entries.begin(), entries.end(),
                     [&](const TChoiceEntry &entry) { return entry.FileName == remembered; }))
        remembered.clear();

    QScrollArea *box = MakeChoiceScrollBox(container);
    // Must be set before a button is checked, since the first check already looks up the label
    // here.
    container->Data = picture;
    std::stable_sort(entries.begin(), entries.end(), [](const TChoiceEntry &a, const TChoiceEntry &b) {
        const int byCaption = QString::localeAwareCompare(a.Caption, b.Caption);
        return byCaption != 0 ? byCaption < 0 : a.FileName < b.FileName;
    });

    QWidget *surface = box->widget();
    // Leaves room for the vertical scroll bar. With a panel 300 wide and a bar of 16, the buttons
    // get 267 and the surface 283, which still fits beside the bar.
    const int width = container->width() - container->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 17;
    QFont font = surface->font();
    font.setFamily(container->font().family());
    font.setPointSizeF(container->font().pointSizeF());
    std::vector<TSpecialRadio *> made;
    int bottom = 0;
    for (const TChoiceEntry &entry : entries) {
        auto *choice = new TSpecialRadio(surface);
        choice->setFont(font);
        choice->setText(entry.Caption);
        choice->ExtraText = entry.Picture;
        choice->FileName = entry.FileName;
        choice->setToolTip(entry.FileName);
        const int height = choice->sizeHint().height();
        // The count of buttons made so far is the row number: at a height of 20 the rows start at
        // 8, 36 and 64. A very narrow panel still gives a width of 1.
        choice->setGeometry(8, (height + 8) * int(made.size()) + 8, std::max(width, 1), height);
        bottom = choice->geometry().bottom() + 8;
        // Connected before any button is checked, so the initial choice shows its picture too. A
        // change of choice emits toggled for both buttons, and the one switched off is ignored.
        // With the button as context, the connection ends when the button is deleted.
        QObject::connect(choice, &QRadioButton::toggled, choice, Guarded(choice, [choice](bool on) {
                             if (on)
                                 ChangeStyleLayoutImage(choice);
                         }));
        choice->show();
        made.push_back(choice);
    }
    surface->resize(std::max(width, 1) + 16, bottom);

    if (made.empty())
        return;
    // The first choice is the fallback. In the loop each match unchecks the one before, so with
    // defaults at 1 and 3 the choice at 3 stays checked. Both vectors are in sorted order, so one
    // index serves for both.
    CheckChoice(made.front());
    for (size_t i = 0; i < made.size(); ++i) {
        if (remembered.isEmpty() ? entries[i].IsDefault : entries[i].FileName == remembered)
            CheckChoice(made[i]);
    }
}

void ChangeStyleLayoutImage(TSpecialRadio *choice)
{
    TDataPanel *container = ChoiceContainer(choice);
    auto *picture = container ? qobject_cast<QLabel *>(container->Data.data()) : nullptr;
    if (!picture)
        return;
    const QString pictureFile = ChoicePicture(choice);
    QString shown;
    if (!pictureFile.isEmpty() && !container->StringValue.isEmpty()) {
        const QFileInfo info(pictureFile);
        // The key starts with "/" and so names a path below a folder called like the picture:
        // "Images/Blue.png" with the key "/Wide/Red" gives "Images/Blue/Wide/Red.png".
        const QString keyed = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                              container->StringValue + QLatin1Char('.') + info.suffix();
        if (QFileInfo(keyed).isFile())
            shown = keyed;
    }
    if (shown.isEmpty() && !pictureFile.isEmpty() && QFileInfo(pictureFile).isFile())
        shown = pictureFile;
    if (shown.isEmpty()) {
        // Hidden, so that the picture of the previous choice does not stay on show.
        picture->hide();
        return;
    }
    picture->setPixmap(QPixmap::fromImage(ReadImageFile(shown)));
    picture->show();
}

// Compares with regard to case; without a match the present choice stays.
void SelectChoiceByFileName(TDataPanel *container, const QString &name)
{
    for (TSpecialRadio *choice : ChoiceList(container))
        if (QFileInfo(choice->FileName).fileName() == name) {
            choice->setChecked(true);
            return;
        }
}

QString ChoiceImageKey(const TDataPanel *container)
{
    const TSpecialRadio *choice = CheckedChoice(container);
    if (!choice)
        return QString();
    // "Images/Wide.png" gives "/Wide"; a checked choice without a picture gives a bare "/".
    return QLatin1Char('/') + QFileInfo(ChoicePicture(choice)).completeBaseName();
}

void AddChoiceFunctions(TScriptLibrary &library)
{
    using K = TScriptResultKind;
    using A = TScriptArgument;
    const A container = A::Required(TScriptArgKind::Control, &TDataPanel::staticMetaObject);
    const A picture = A::Optional(TScriptArgKind::Control, QVariant::fromValue<QObject *>(nullptr));
    const A otherContainer = A::Optional(TScriptArgKind::Control, QVariant::fromValue<QObject *>(nullptr));
    library.AddFunction({QStringLiteral("SetupLayouts"),
                         {container, A::Optional(TScriptArgKind::Boolean, false), picture},
                         K::None,
                         [](const TScriptCall &call) {
                             auto *panel = call.Object<TDataPanel>(0);
                             SetupChoiceList(panel, call.Boolean(1), ckLayout, call.Object<QLabel>(2));
                             const TQVReport *rerun = SharedRegistry().WizardRerunReport;
                             // Done after the setup, because the buttons must exist, and so that
                             // the layout of the earlier run replaces the default.
                             if (rerun && rerun->WizardSettings.Generated)
                                 SelectChoiceByFileName(panel, rerun->WizardSettings.LayoutFile);
                             return QVariant();
                         }});
    for (const auto &setup : {std::pair{"SetupStyles", ckStyle}, std::pair{"SetupThemes", ckTheme}}) {
        // Copied into the lambda, which is called after the loop has ended.
        const auto kind = setup.second;
        library.AddFunction(
            {QLatin1String(setup.first), {container, picture}, K::None, [kind](const TScriptCall &call) {
                 SetupChoiceList(call.Object<TDataPanel>(0), false, kind, call.Object<QLabel>(1));
                 return QVariant();
             }});
    }
    library.AddFunction({QStringLiteral("SetupExtraInfo"),
                         {container, otherContainer, otherContainer, otherContainer},
                         K::None,
                         [](const TScriptCall &call) {
                             auto *panel = call.Object<TDataPanel>(0);
                             // The keys are joined in argument order, so "/Wide" and "/Red" give
                             // "/Wide/Red", and the picture folders must be nested in that same
                             // order. Left-out panels add nothing.
                             panel->StringValue = ChoiceImageKey(call.Object<TDataPanel>(1)) +
                                                  ChoiceImageKey(call.Object<TDataPanel>(2)) +
                                                  ChoiceImageKey(call.Object<TDataPanel>(3));
                             // A changed key toggles no button, so the picture has to be refreshed
                             // here.
                             if (TSpecialRadio *checked = CheckedChoice(panel))
                                 ChangeStyleLayoutImage(checked);
                             return QVariant();
                         }});
    library.AddFunction({QStringLiteral("GetDefaultReportTheme"), {}, K::Text, [](const TScriptCall &) {
                             const TQVReport *report = ActiveReport();
                             return QVariant(report ? report->Theme : QString());
                         }});
    // Without an active report, a stored theme or a matching file, the choice made by the setup
    // stays.
    library.AddFunction({QStringLiteral("SetWizardReportTheme"), {container}, K::None, [](const TScriptCall &call) {
                             const TQVReport *report = ActiveReport();
                             if (!report || report->Theme.isEmpty())
                                 return QVariant();
                             // The stored name is the theme file's base name.
                             for (TSpecialRadio *choice : ChoiceList(call.Object<TDataPanel>(0)))
                                 if (QFileInfo(choice->FileName).completeBaseName() == report->Theme) {
                                     choice->setChecked(true);
                                     break;
                                 }
                             return QVariant();
                         }});
}

} // namespace qv
