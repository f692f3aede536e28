/*
 * One frameless window of fixed size serves as the splash and as the About box, and whether it is
 * modal decides how it behaves. ShowSplashWindow shows it without blocking and SplashSlot tracks
 * it until CloseSplashWindow deletes it, while ShowAboutBox fills in the build number and runs it
 * modally under a local owner. Esc and mouse releases lead to CloseAboutBox, which acts on the
 * modal window alone.
 */
#include "FormSplashAboutScreen.h"

#include "OKDialog.h"
#include "u_Modal.h"
#include "u_VersionInfo.h"

#include <QApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include <memory>

// The picture's resource, which a static library's user registers.
static void InitialiseSplashResource()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside qv.
    Q_INIT_RESOURCE(splash);
}

namespace qv {

namespace {

constexpr int kSplashSize = 340;
constexpr QColor kBuildColor(118, 118, 118);

// Tracks the splash without owning it: the QPointer turns null once the window is deleted, so
// SplashWindow never returns a dangling pointer.
QPointer<TfrmSplashAbout> &SplashSlot()
{
    static QPointer<TfrmSplashAbout> splash;
    return splash;
}

} // namespace

QPixmap SplashPicture(qreal devicePixelRatio)
{
    InitialiseSplashResource();
    // Read by Qt's own PNG reader, named: a reader left to find its format
    // first loads every picture-format plug-in and the libraries behind
    // them, which the start would wait for and keep in memory.
    QImageReader reader(
        devicePixelRatio > 1 ? QStringLiteral(":/splash/splash@2x.png") : QStringLiteral(":/splash/splash.png"), "png");
    reader.setAutoDetectImageFormat(false);
    QPixmap picture = QPixmap::fromImage(reader.read());
    // A ratio of 1.5 takes the double-size picture marked 2, which still lays out as 340 by 340
    // and is scaled down when painted.
    picture.setDevicePixelRatio(devicePixelRatio > 1 ? 2 : 1);
    return picture;
}

TfrmSplashAbout::TfrmSplashAbout(QWidget *parent) : TQVForm<QDialog>(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplashAbout"));
    setWindowTitle(ApplicationTitle());
    SetTranslateSelf(false);
    SetPosition(poScreenCenter);
    setFixedSize(kSplashSize, kSplashSize);

    imgSplash = Named(new QLabel(this), "imgSplash");
    imgSplash->setGeometry(0, 0, kSplashSize, kSplashSize);
    imgSplash->setPixmap(SplashPicture(devicePixelRatio()));

    lblBuild = Named(new QLabel(QStringLiteral("Build: "), this), "lblBuild");
    lblBuild->move(22, 227);
    lblBuild->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("MS Shell Dlg 2"));
    font.setPixelSize(11);
    lblBuild->setFont(font);
    QPalette palette = lblBuild->palette();
    palette.setColor(QPalette::WindowText, kBuildColor);
    lblBuild->setPalette(palette);
    lblBuild->hide();
}

void TfrmSplashAbout::ShowBuildNumber(const QString &buildNumber)
{
    if (buildNumber.isEmpty()) {
        lblBuild->hide();
        return;
    }
    // The caption "Build: " comes back trimmed from its translation; its
    // blank and the one before the number follow it.
    lblBuild->setText(lblBuild->text().trimmed() + QStringLiteral("  ") + buildNumber);
    lblBuild->adjustSize();
    lblBuild->show();
}

bool TfrmSplashAbout::FormKeyDown(QKeyEvent &event)
{
    // QDialog by itself closes on the press of Esc, so the press is claimed here and
    // keyReleaseEvent decides.
    return event.key() == Qt::Key_Escape;
}

void TfrmSplashAbout::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat())
        CloseAboutBox();
    else
        TQVForm<QDialog>::keyReleaseEvent(event);
}

void TfrmSplashAbout::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void TfrmSplashAbout::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that got the press, even outside its area, so dragging
    // off the picture before letting go cancels the click.
    if (rect().contains(event->position().toPoint()))
        CloseAboutBox();
}

void TfrmSplashAbout::CloseAboutBox()
{
    if (isModal())
        done(mrCancel);
}

void ShowAboutBox()
{
    const std::unique_ptr<TfrmSplashAbout> about = CreateForm<TfrmSplashAbout>();
    about->ShowBuildNumber(TVersion(QCoreApplication::applicationFilePath()).GetString(vsBuildNumber));
    ExecModal(*about, QStringLiteral("About"));
}

void ShowSplashWindow()
{
    CloseSplashWindow();
    SplashSlot() = CreateForm<TfrmSplashAbout>().release();
    SplashSlot()->show();
    // Paints the splash now, since RunDesigner enters the event loop only after the main window is
    // made.
    QCoreApplication::processEvents();
}

TfrmSplashAbout *SplashWindow()
{
    return SplashSlot();
}

void CloseSplashWindow()
{
    // Deleting null does nothing, so a call without a splash has no effect.
    delete SplashSlot().data();
}

} // namespace qv
