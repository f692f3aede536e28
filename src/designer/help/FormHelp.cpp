/*
 * Finds the help page for a context number and shows it in a single reusable window. ShowHelpTopic
 * checks that the folder has a start page, makes the window or takes the one in HelpWindowSlot,
 * places it, and loads the address HelpTopicUrl works out. Folders must end in "/", as file names
 * are joined straight on.
 */
#include "FormHelp.h"

#include "OKDialog.h"
#include "u_IniFiles.h"
#include "u_Localization.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace qv {

namespace {

const QString kHelpIndex = QStringLiteral("index.htm");
const QString kHelpProduct = QStringLiteral("QVReportBuilder");

QPointer<TfrmHelp> &HelpWindowSlot()
{
    // The pointer turns null when the window is deleted, also when a modal dialog that owns it is
    // destroyed, so the next request makes a new one.
    static QPointer<TfrmHelp> window;
    return window;
}

// The window's place: the open modal dialog's window child, so that Qt does
// not block it, else a window of its own.
void PlaceHelpWindow(TfrmHelp &window)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == &window || window.parentWidget() == modal)
        return;
    // Changing the parent hides a widget, so ShowHelpTopic must call show() after this step, even
    // for a window that was already open.
    window.setParent(modal, window.windowFlags() | Qt::Window);
}

} // namespace

QString HelpFolderForLanguage(const QString &programFolder, const QString &language)
{
    const QString help = programFolder + QStringLiteral("/Help/");
    if (!language.isEmpty() && language != QLatin1String("English")) {
        const QString own = help + language + QLatin1Char('/') + kHelpProduct + QLatin1Char('/');
        if (QFileInfo(own + kHelpIndex).isFile())
            return own;
    }
    return help + kHelpProduct + QLatin1Char('/');
}

QUrl HelpTopicUrl(const QString &folder, int context)
{
    const QString entry = TIniFile(folder + QStringLiteral("HelpContexts.ini"))
                              .ReadString(QStringLiteral("Contexts"), QString::number(context), QString())
                              .trimmed();
    // For "index.htm#previewurl" the mark is at 9: the page is "index.htm" and the fragment
    // "previewurl".
    const qsizetype hash = entry.indexOf(QLatin1Char('#'));
    const QString page = hash < 0 ? entry : entry.left(hash);
    // Both paths are compared with links and ".." resolved. The final "/" keeps a sibling folder
    // whose name merely begins the same from matching.
    const QString root = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    const QFileInfo file(folder + page);
    if (page.isEmpty() || !file.isFile() || !file.canonicalFilePath().startsWith(root))
        return QUrl::fromLocalFile(folder + kHelpIndex);
    QUrl url = QUrl::fromLocalFile(file.canonicalFilePath());
    if (hash >= 0)
        url.setFragment(entry.mid(hash + 1));
    return url;
}

TfrmHelp::TfrmHelp(QWidget *parent) : TQVForm<QWidget>(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Quavindrel Report Builder Help"));
    resize(720, 560);
    SetPosition(poMainFormCenter);
    tbHelp = Named(new QTextBrowser(this), "tbHelp");
    tbHelp->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbHelp);
}

TfrmHelp *HelpWindow()
{
    return HelpWindowSlot().data();
}

void ShowHelpTopic(const QString &folder, int context)
{
    if (!QFileInfo(folder + kHelpIndex).isFile()) {
        MessageDlg(TranslateText(QStringLiteral("No help was found in the folder \"%s\"."))
                       .replace(QLatin1String("%s"), QDir::toNativeSeparators(folder)),
                   mtError, {mbOK});
        return;
    }
    QPointer<TfrmHelp> &window = HelpWindowSlot();
    if (!window)
        window = CreateForm<TfrmHelp>().release();
    PlaceHelpWindow(*window);
    window->tbHelp->setSource(HelpTopicUrl(folder, context));
    window->show();
    window->raise();
    window->activateWindow();
}

void CloseHelpWindow()
{
    delete HelpWindowSlot().data();
}

} // namespace qv
