/*
 * Paints one loaded picture in a widget, and keeps such a widget centred on a canvas inside a
 * scroll area. ShowFile checks that the file exists, has the view load it, gives the view the
 * picture's size and then calls Arrange, which derives the canvas size and the position from that
 * view size. Arrange runs again on every resize of the box.
 */
#include "u_Image.h"

#include "u_FileUtils.h"
#include "u_Paths.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixelFormat>

#include <algorithm>

namespace qv {

namespace {

// The existing file a name stands for ("\" read as "/", letter case
// ignored), or empty.
QString ExistingPicture(const QString &fileName)
{
    const QString path = fileName.isEmpty() ? QString() : FindPathIgnoringCase(fileName);
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

} // namespace

TdxImage::TdxImage(QWidget *parent) : QWidget(parent) {}

void TdxImage::SetFilename(const QString &fileName)
{
    const QString path = ExistingPicture(fileName);
    if (path.isEmpty())
        return;
    m_picture = ReadImageFile(path);
    // The name is kept as the caller wrote it, not as the path it was matched to.
    m_fileName = fileName;
    FitToPicture();
}

void TdxImage::SetStretchToFit(bool on)
{
    m_stretchToFit = on;
    update();
}

void TdxImage::SetAutoSize(bool on)
{
    m_autoSize = on;
    FitToPicture();
}

int TdxImage::BitsPerPixel() const
{
    if (m_picture.isNull())
        return 0;
    const QPixelFormat format = m_picture.pixelFormat();
    // A 32-bit picture whose 8 alpha bits are ignored counts as 32 - 8 = 24.
    return m_picture.depth() - (format.alphaUsage() == QPixelFormat::IgnoresAlpha ? format.alphaSize() : 0);
}

bool TdxImage::GetImageSize(int &width, int &height) const
{
    width = m_picture.isNull() ? 0 : m_picture.width();
    height = m_picture.isNull() ? 0 : m_picture.height();
    return !m_picture.isNull();
}

void TdxImage::FitToPicture()
{
    if (m_autoSize && !m_picture.isNull())
        resize(m_picture.size());
    update();
}

void TdxImage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    if (!m_stretchToFit) {
        painter.drawImage(QPoint(0, 0), m_picture);
        return;
    }
    // Smaller pictures are enlarged as well. A 200 x 100 picture in a 100 x 100 view becomes 100 x
    // 50 and is drawn at (0, 25).
    const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
}

// ---------------------------------------------------------------------------

TCanvasScrollBox::TCanvasScrollBox(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Arrange sets the canvas size itself; a resizable widget would be resized by the scroll area
    // instead.
    setWidgetResizable(false);
    m_canvas = new QWidget;
    setWidget(m_canvas);
    m_view = new TdxImage(m_canvas);
    m_view->setCursor(Qt::ArrowCursor);
    m_view->hide();
}

void TCanvasScrollBox::ShowFile(const QString &fileName)
{
    m_fileName = fileName;
    if (m_tiled)
        return;
    if (ExistingPicture(fileName).isEmpty()) {
        m_view->hide();
        return;
    }
    m_view->SetFilename(fileName);
    int width = 0, height = 0;
    m_view->GetImageSize(width, height);
    // Arrange reads the view's size, so this must come first. A picture that could not be read
    // gives 0 x 0.
    m_view->resize(width, height);
    Arrange();
    m_view->show();
}

void TCanvasScrollBox::SetTiled(bool on)
{
    m_tiled = on;
    if (on)
        m_view->hide();
}

void TCanvasScrollBox::SetColor(TColor color)
{
    // The viewport and the canvas on top of it get the same colour; both need the automatic fill,
    // or the palette's window colour would not be painted for them.
    QPalette colored = viewport()->palette();
    colored.setColor(QPalette::Window, ToQColor(color, palette()));
    viewport()->setPalette(colored);
    viewport()->setAutoFillBackground(true);
    m_canvas->setPalette(colored);
    m_canvas->setAutoFillBackground(true);
}

void TCanvasScrollBox::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    Arrange();
}

void TCanvasScrollBox::Arrange()
{
    // The canvas covers the box and the picture; the box's scroll bars
    // follow its size, so the place is worked out in what they leave.
    const QSize picture = m_view->size();
    // This first size assumes no scroll bars, so bars left over from a larger canvas can go before
    // the viewport is measured.
    m_canvas->resize(maximumViewportSize().expandedTo(picture));
    const QSize box = viewport()->size();
    // Cut down to what the bars leave; otherwise the height taken by a horizontal bar would be
    // enough to keep a vertical one.
    m_canvas->resize(box.expandedTo(picture));
    const int left = picture.width() >= box.width() ? 0 : box.width() / 2 - picture.width() / 2;
    const int top = picture.height() >= box.height() ? 0 : box.height() / 2 - picture.height() / 2;
    m_view->move(left, top);
}

} // namespace qv
