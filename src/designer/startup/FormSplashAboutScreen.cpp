#include "FormSplashAboutScreen.h"

#include "OKDialog.h"
#include "u_Modal.h"
#include "u_VersionInfo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace qv {

namespace {

constexpr int kSplashSize = 340;
constexpr QColor kBuildColor(118, 118, 118);

QPointer<TfrmSplashAbout> &SplashSlot()
{
    static QPointer<TfrmSplashAbout> splash;
    return splash;
}

// A report sheet with its bands, as the program's emblem.
void PaintReportSheet(QPainter &painter, const QRectF &sheet)
{
    constexpr qreal kFold = 18;
    QPainterPath outline;
    outline.moveTo(sheet.topLeft());
    outline.lineTo(sheet.right() - kFold, sheet.top());
    outline.lineTo(sheet.right(), sheet.top() + kFold);
    outline.lineTo(sheet.bottomRight());
    outline.lineTo(sheet.bottomLeft());
    outline.closeSubpath();
    painter.setPen(QPen(QColor(20, 50, 80), 1.5));
    painter.setBrush(Qt::white);
    painter.drawPath(outline);
    painter.setBrush(QColor(200, 215, 230));
    painter.drawPolygon(
        QPolygonF({QPointF(sheet.right() - kFold, sheet.top()), QPointF(sheet.right() - kFold, sheet.top() + kFold),
                   QPointF(sheet.right(), sheet.top() + kFold)}));

    const qreal left = sheet.left() + 10;
    const qreal width = sheet.width() - 20;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 140, 40)); // title band
    painter.drawRect(QRectF(left, sheet.top() + 24, width - 14, 12));
    painter.setBrush(QColor(60, 130, 190)); // column header
    painter.drawRect(QRectF(left, sheet.top() + 44, width, 7));
    painter.setBrush(QColor(170, 185, 200)); // detail rows
    for (int row = 0; row < 5; ++row)
        painter.drawRect(QRectF(left, sheet.top() + 58 + row * 9, width * (row % 2 ? 0.8 : 1.0), 4));
    painter.setBrush(QColor(60, 130, 190)); // summary
    painter.drawRect(QRectF(left + width / 2, sheet.bottom() - 14, width / 2, 5));
}

QImage DrawSplashPicture()
{
    QImage picture(kSplashSize, kSplashSize, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    constexpr int kSkyHeight = 160;
    QLinearGradient sky(0, 0, 0, kSkyHeight);
    sky.setColorAt(0, QColor(13, 59, 102));
    sky.setColorAt(1, QColor(29, 111, 165));
    painter.fillRect(0, 0, kSplashSize, kSkyHeight, sky);
    painter.fillRect(0, kSkyHeight, kSplashSize, kSplashSize - kSkyHeight, QColor(246, 247, 249));
    painter.fillRect(0, kSkyHeight, kSplashSize, 3, QColor(230, 140, 40));

    PaintReportSheet(painter, QRectF(125, 22, 90, 118));

    QFont name(QStringLiteral("Arial"));
    name.setPixelSize(28);
    name.setBold(true);
    painter.setFont(name);
    painter.setPen(QColor(13, 59, 102));
    painter.drawText(QRect(22, 172, 300, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quavindrel 10"));
    QFont product(QStringLiteral("Arial"));
    product.setPixelSize(17);
    painter.setFont(product);
    painter.setPen(QColor(29, 111, 165));
    painter.drawText(QRect(22, 204, 300, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Report Builder"));

    painter.setPen(QColor(200, 205, 212));
    painter.drawLine(22, 300, kSplashSize - 22, 300);
    QFont maker(QStringLiteral("Arial"));
    maker.setPixelSize(11);
    painter.setFont(maker);
    painter.setPen(kBuildColor);
    painter.drawText(QRect(22, 308, 300, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Varnholt"));
    painter.end();
    return picture;
}

} // namespace

const QImage &SplashPicture()
{
    static const QImage picture = DrawSplashPicture();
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
    imgSplash->setPixmap(QPixmap::fromImage(SplashPicture()));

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
    QCoreApplication::processEvents();
}

TfrmSplashAbout *SplashWindow()
{
    return SplashSlot();
}

void CloseSplashWindow()
{
    delete SplashSlot().data();
}

} // namespace qv
