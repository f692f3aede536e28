// A Qt input plug-in that drives the built program from inside, as an author
// would, through its widgets alone: once a report is open it changes the
// report (Report > page break after the title), runs File > Preview, answers
// No to the save question, waits until the preview's browser has shown the
// page of $QV_DRIVER_URL, closes the preview and ends the program with No to
// the close question. It writes one line to $QV_DRIVER_LOG for each step:
// "modified", "preview", "page <url>", "closed", "running modified" or
// "running unmodified", and "message <text>" for any other message box.
// Loaded by naming it in QT_QPA_GENERIC_PLUGINS with its folder's parent in
// QT_PLUGIN_PATH.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGenericPlugin>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPointer>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

namespace {

void WriteDriverLine(const QString &line)
{
    QFile log(qEnvironmentVariable("QV_DRIVER_LOG"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write((line + QLatin1Char('\n')).toUtf8());
}

QWidget *MainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("frmQVReportBuilder"))
            return widget;
    return nullptr;
}

void Trigger(QWidget *window, const char *action)
{
    if (auto *found = window->findChild<QAction *>(QLatin1String(action)))
        QMetaObject::invokeMethod(found, &QAction::trigger, Qt::QueuedConnection);
}

// Clicks the button of the message box whose caption, without its "&", is
// the text.
bool ClickButton(QWidget *box, const QString &text)
{
    for (QAbstractButton *button : box->findChildren<QAbstractButton *>())
        if (QString(button->text()).remove(QLatin1Char('&')) == text) {
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
            return true;
        }
    return false;
}

bool ActiveReportModified(QWidget *window)
{
    const auto *tabs = window->findChild<QTabBar *>(QStringLiteral("tsMDITabs"));
    if (!tabs || tabs->currentIndex() < 0)
        return false;
    const auto *document = qobject_cast<QMdiSubWindow *>(tabs->tabData(tabs->currentIndex()).value<QObject *>());
    return document && document->windowTitle().endsWith(QLatin1String(" *"));
}

class TPreviewDriver : public QObject
{
    Q_OBJECT

public:
    TPreviewDriver()
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, &TPreviewDriver::Step);
        m_timer.start();
    }

public Q_SLOTS:
    void BrowserLoaded()
    {
        const QUrl shown = m_browser ? m_browser->property("url").toUrl() : QUrl();
        if (m_stage != TStage::Preview || shown != m_target)
            return;
        WriteDriverLine(QStringLiteral("page ") + shown.toString());
        m_stage = TStage::ClosePreview;
    }

private:
    enum class TStage { Open, Modify, Preview, ClosePreview, Closed, Exit };

    void Step()
    {
        QWidget *window = MainWindow();
        if (!window)
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() != QLatin1String("frmPreviewReport")) {
            AnswerQuestion(modal);
            return;
        }
        switch (m_stage) {
        case TStage::Open: {
            const auto *tabs = window->findChild<QTabBar *>(QStringLiteral("tsMDITabs"));
            if (modal || !tabs || tabs->count() == 0)
                return;
            Trigger(window, "acPageBreakHeader");
            m_stage = TStage::Modify;
            return;
        }
        case TStage::Modify:
            if (modal || !ActiveReportModified(window))
                return;
            WriteDriverLine(QStringLiteral("modified"));
            Trigger(window, "acPreview");
            m_stage = TStage::Preview;
            return;
        case TStage::Preview:
            if (modal && modal->objectName() == QLatin1String("frmPreviewReport") && !m_browser) {
                m_browser = modal->findChild<QWidget *>(QStringLiteral("wbPreview"));
                if (!m_browser)
                    return;
                WriteDriverLine(QStringLiteral("preview"));
                const QMetaObject *meta = m_browser->metaObject();
                connect(m_browser, meta->method(meta->indexOfSignal("loadFinished(bool)")), this,
                        metaObject()->method(metaObject()->indexOfSlot("BrowserLoaded()")));
            }
            return;
        case TStage::ClosePreview:
            if (modal && modal->objectName() == QLatin1String("frmPreviewReport")) {
                QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
                m_stage = TStage::Closed;
            }
            return;
        case TStage::Closed:
            if (modal)
                return;
            WriteDriverLine(QStringLiteral("closed"));
            WriteDriverLine(ActiveReportModified(window) ? QStringLiteral("running modified")
                                                         : QStringLiteral("running unmodified"));
            Trigger(window, "acExit");
            m_stage = TStage::Exit;
            return;
        case TStage::Exit:
            return;
        }
    }

    // The save questions are answered No; any other message is written down
    // and confirmed.
    void AnswerQuestion(QWidget *dialog)
    {
        if (m_answered == dialog)
            return;
        m_answered = dialog;
        QString text;
        if (const auto *box = qobject_cast<QMessageBox *>(dialog))
            text = box->text();
        for (const QTextEdit *memo : dialog->findChildren<QTextEdit *>())
            text += memo->toPlainText();
        if (text.contains(QLatin1String("was modified")) && ClickButton(dialog, QStringLiteral("No")))
            return;
        WriteDriverLine(QStringLiteral("message ") + text.simplified());
        if (!ClickButton(dialog, QStringLiteral("OK")))
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    }

    QTimer m_timer;
    TStage m_stage = TStage::Open;
    QPointer<QWidget> m_browser;
    QPointer<QWidget> m_answered;
    const QUrl m_target = QUrl(qEnvironmentVariable("QV_DRIVER_URL"));
};

class TPreviewDriverPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "PreviewDriver.json")

public:
    QObject *create(const QString &, const QString &) override { return new TPreviewDriver; }
};

} // namespace

#include "PreviewDriver.moc"
