#pragma once
// The whole program driven as a user drives it: started through its own
// start function on an emptied store, a step at a time from its event loop
// once a report is open, its dialogs answered through the modal seam (a
// please-wait box runs for real), and
// the keys, clicks and menu items the steps use.

#include "DesignerTest.h"
#include "FormMain.h"
#include "FormNew.h"
#include "FormWizardTemplate.h"
#include "PleaseWaitDialog.h"
#include "QvTestMain.h"
#include "u_Application.h"
#include "u_DTDParser.h"
#include "u_DocumentWindows.h"
#include "u_Modal.h"
#include "u_QVReport.h"
#include "u_Settings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

namespace qv::test {

// One start of the program: the gallery's answer, the names the dialogs are
// given, and the steps the user takes once a report is open.
struct TRun
{
    std::function<void(TfrmNew &gallery)> Gallery;
    // The names the file dialogs take in turn; an empty one, or none left,
    // cancels the dialog.
    QStringList Files;
    // The name each file dialog offered before it was answered, in turn.
    QStringList Offered;
    std::deque<std::function<void(TfrmQVReportBuilder &window)>> Steps;
    // Answers the other dialogs; without it they are confirmed as they stand.
    std::function<int(const TModalRequest &request)> Answer;
    QStringList Shown;
};

class TProgramRunTest : public TDesignerTest
{
protected:
    void SetUp() override
    {
        TDesignerTest::SetUp();
        // Each start opens only what it is told to.
        SetSetting(siRestoreFiles, false);
        Folder = TempFolder();
    }

    // Starts the program with the arguments and runs until it ends.
    int Start(const QStringList &arguments, TRun &run)
    {
        SetProgramArguments(arguments);
        QPointer<TfrmQVReportBuilder> window;
        int answering = 0;
        const TScopedResponder responder([&run, &answering](const TModalRequest &request) -> std::optional<int> {
            ++answering;
            const auto answered = qScopeGuard([&answering] { --answering; });
            if (auto *gallery = qobject_cast<TfrmNew *>(request.Dialog)) {
                run.Shown << QStringLiteral("[gallery]");
                if (!run.Gallery)
                    return mrCancel;
                run.Gallery(*gallery);
                return gallery->result() == mrOk ? mrOk : mrCancel;
            }
            if (auto *dialog = qobject_cast<QFileDialog *>(request.Dialog)) {
                run.Shown << QStringLiteral("[file]");
                run.Offered << dialog->selectedFiles().value(0);
                const QString file = run.Files.isEmpty() ? QString() : run.Files.takeFirst();
                if (file.isEmpty())
                    return mrCancel;
                dialog->selectFile(file);
                return mrOk;
            }
            run.Shown << request.Text;
            // A please-wait box runs for real: the server's answer comes
            // while it shows.
            if (qobject_cast<TfrmPleaseWaitDialog *>(request.Dialog))
                return std::nullopt;
            return run.Answer ? run.Answer(request) : int(mrOk);
        });
        // The user acts once the first-up work has opened a report, one
        // step at a time from the event loop.
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            // A step waits while a dialog is answered or runs, as the user
            // would: the program's work inside it is not done yet.
            if (!window || answering > 0 || QApplication::activeModalWidget())
                return;
            if (!StepsStarted && window->Areas().Documents->tsMDITabs->count() == 0)
                return;
            StepsStarted = true;
            if (run.Steps.empty()) {
                driver.stop();
                return;
            }
            const auto step = std::move(run.Steps.front());
            run.Steps.pop_front();
            window->activateWindow();
            QApplication::setActiveWindow(window);
            step(*window);
        });
        driver.start();
        StepsStarted = false;
        return RunProgram(window);
    }

    QString Folder;
    bool StepsStarted = false;
};

// The wizard window the request is for, shown as the user sees it open and
// its title recorded as the run's latest dialog; null for other dialogs.
inline TfrmWizardTemplate *OpenedWizard(TRun &run, const TModalRequest &request)
{
    auto *wizard = qobject_cast<TfrmWizardTemplate *>(request.Dialog);
    if (!wizard)
        return nullptr;
    run.Shown.last() = wizard->windowTitle();
    wizard->show();
    return wizard;
}

// The wizard's control of that name and class; null when it has none.
template <class T> T *WizardControl(const TfrmWizardTemplate &wizard, const char *name)
{
    return qobject_cast<T *>(wizard.FindWizardControl(QLatin1String(name)));
}

// The texts of a list's items, top to bottom.
inline QStringList ItemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

inline void Keys(TfrmQVReportBuilder &window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(&window, key, modifiers);
}

inline void Exit(TfrmQVReportBuilder &window)
{
    window.Action(QStringLiteral("acExit"))->trigger();
}

inline void Click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, button->height() / 2));
}

// Clicks an item of a menu, opening the menu first when it is not yet open;
// an item that holds a submenu opens it.
inline void ClickMenuItem(QMenu *menu, QAction *item)
{
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(item, nullptr);
    if (!menu->isVisible())
        menu->popup(QPoint(0, 0));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
}

// What a run showed, without its please-wait boxes.
inline QStringList WithoutWaits(const QStringList &shown)
{
    QStringList kept;
    for (const QString &text : shown)
        if (!text.contains(QLatin1String("Please wait.")))
            kept << text;
    return kept;
}

// The names of a report's elements of a kind.
inline QStringList ElementNames(const TQVReport &report, int kind)
{
    QStringList names;
    for (int i = 0; i < report.ReportElementCount(kind); ++i)
        names << OwnAttributeValue(report.GetReportElement(kind, i), QStringLiteral("name"));
    return names;
}

} // namespace qv::test
