/*
 * Lets the user pick one image of a list from a grid that opens beside a button. A click runs
 * ShowPopup, which lays out a TImageGrid for the list and puts a TImageGridView in a panel on the
 * button's window. The view turns the pointer and keys into cells and hands the chosen one back to
 * SelectCell, which closes the panel, stores the index and calls OnSelectImage. Painting, keys and
 * selection share ImageAt, so they agree on what a cell stands for. An image list must be set
 * before the panel can open.
 */
#include "ImageSelectorButton.h"

#include "u_Application.h"
#include "u_ImageList.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace qv {

namespace {

constexpr int kGridImageSize = 16;
constexpr int kGridCellMargin = 4;
constexpr int kGridPanelBorder = 4;
constexpr int kGridPanelExtra = 14;

// The grid inside the panel: paints the images, follows the pointer and the
// arrow keys over the cells that stand for an image, and hands a release or
// Enter to the button; leaving it closes the panel.
class TImageGridView : public QWidget
{
public:
    TImageGridView(TImageSelectorButton *button, const TImageGrid &grid, QWidget *parent)
        : QWidget(parent), m_button(button), m_grid(grid), m_current(grid.CellOf(button->ImageIndex()))
    {
        // Without tracking, Qt reports moves only while a mouse button is held, and the highlight
        // would not follow the pointer.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(grid.Columns * grid.Cell.width(), grid.Rows * grid.Cell.height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (int row = 0; row < m_grid.Rows; ++row)
            for (int column = 0; column < m_grid.Columns; ++column) {
                // The test is on the optional, not on the number: the first cell yields -1, so it
                // still gets its highlight, while cells past the last image are skipped.
                const std::optional<int> image = m_grid.ImageAt(column, row);
                if (!image)
                    continue;
                const QRect cell(column * m_grid.Cell.width(), row * m_grid.Cell.height(), m_grid.Cell.width(),
                                 m_grid.Cell.height());
                if (QPoint(column, row) == m_current)
                    painter.fillRect(cell, palette().highlight());
                const QIcon icon = ImageListIcon(m_button->ImageSelectionList(), *image);
                icon.paint(&painter, cell.adjusted(2, 2, -2, -2));
            }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPoint cell = CellAt(event->position().toPoint());
        if (m_grid.ImageAt(cell.x(), cell.y()) && cell != m_current) {
            m_current = cell;
            update();
        }
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const QPoint cell = CellAt(event->position().toPoint());
        m_button->SelectCell(cell.x(), cell.y());
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        QPoint step;
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_button->SelectCell(m_current.x(), m_current.y());
            return;
        case Qt::Key_Left:
            step = {-1, 0};
            break;
        case Qt::Key_Right:
            step = {1, 0};
            break;
        case Qt::Key_Up:
            step = {0, -1};
            break;
        case Qt::Key_Down:
            step = {0, 1};
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
        }
        // Steps do not wrap: with 12 columns, Right from column 11 gives column 12, for which
        // ImageAt has nothing, so the highlight stays.
        const QPoint next = m_current + step;
        if (m_grid.ImageAt(next.x(), next.y())) {
            m_current = next;
            update();
        }
    }

    void leaveEvent(QEvent *) override { m_button->ClosePopup(); }

private:
    QPoint CellAt(const QPoint &point) const
    {
        return {point.x() / m_grid.Cell.width(), point.y() / m_grid.Cell.height()};
    }

    TImageSelectorButton *m_button;
    TImageGrid m_grid;
    QPoint m_current;
};

} // namespace

QSize TImageGrid::PanelSize() const
{
    return {Columns * Cell.width() + kGridPanelExtra, Rows * Cell.height() + kGridPanelExtra};
}

std::optional<int> TImageGrid::ImageAt(int column, int row) const
{
    if (column < 0 || column >= Columns || row < 0 || row >= Rows)
        return std::nullopt;
    // The first cell is taken by "no image", which shifts the images by one: with 12 columns,
    // column 0 of row 1 is 12 + 0 - 1 = image 11.
    const int image = row * Columns + column - 1;
    if (image >= ImageCount)
        return std::nullopt;
    return image;
}

QPoint TImageGrid::CellOf(int index) const
{
    // The inverse of ImageAt. An index past the end gives the last image's cell, one below -1 the
    // first cell; with 12 columns, image 11 is cell 12, thus column 0 of row 1.
    const int cell = std::clamp(index, -1, ImageCount - 1) + 1;
    return {cell % Columns, cell / Columns};
}

TImageGrid MakeImageGrid(const TImageList *images, int columns)
{
    TImageGrid grid;
    grid.Columns = std::max(columns, 1);
    grid.ImageCount = images ? images->Count() : 0;
    // There is one cell more than images: in 12 columns, 11 images fill one row exactly and 12
    // images need a second.
    grid.Rows = grid.ImageCount / grid.Columns + 1;
    grid.Cell = QSize(kGridImageSize + kGridCellMargin, kGridImageSize + kGridCellMargin);
    return grid;
}

QRect ImagePanelRect(const QRect &button, const QSize &panel, TPopupDirection direction, bool over, int leftOffset)
{
    const bool leftwards = direction == pdUpLeft || direction == pdBottomLeft;
    const bool upwards = direction == pdUpLeft || direction == pdUpRight;
    const int x = leftwards ? button.right() + 1 - panel.width() : button.left();
    int y = upwards ? button.top() - panel.height() : button.top();
    // For a button at y 100, 24 high, and a panel 54 high: upwards gives 46, or 70 when over the
    // button; downwards gives 124, or 100 when over.
    if (upwards == over)
        y += button.height();
    return QRect(QPoint(x + leftOffset, y), panel);
}

TImageSelectorButton::TImageSelectorButton(QWidget *parent) : QToolButton(parent)
{
    connect(this, &QToolButton::clicked, this, Guarded(this, &TImageSelectorButton::ShowPopup));
}

TImageSelectorButton::~TImageSelectorButton()
{
    // The panel is a child of the window, not of the button, so it would outlive the button its
    // view points to.
    delete m_popup.data();
}

void TImageSelectorButton::SetImageSelectionList(const TImageList *images)
{
    m_images = images;
    // Sets the same index again so that the icon comes from the new list.
    SetImageIndex(m_imageIndex);
}

void TImageSelectorButton::SetImageIndex(int index)
{
    m_imageIndex = index;
    setIcon(ImageListIcon(m_images, index));
}

void TImageSelectorButton::ShowPopup()
{
    if (!m_images)
        throw ENoImagesError(QStringLiteral("No Images were available to select"));
    ClosePopup();
    const TImageGrid grid = MakeImageGrid(m_images, ColCount);
    QWidget *form = window();
    auto *panel = new QFrame(form);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(kGridPanelBorder / 2);
    auto *view = new TImageGridView(this, grid, panel);
    const int inset = kGridPanelExtra / 2;
    view->move(inset, inset);
    panel->setGeometry(ImagePanelRect(QRect(mapTo(form, QPoint(0, 0)), size()), grid.PanelSize(), PopupDirection,
                                      PopupOver, LeftOffset));
    panel->show();
    panel->raise();
    view->setFocus();
    m_popup = panel;
}

void TImageSelectorButton::ClosePopup()
{
    // The call may come from the view's own event handler, so the panel must live until control is
    // back in the event loop.
    if (m_popup)
        m_popup->deleteLater();
    m_popup.clear();
}

void TImageSelectorButton::SelectCell(int column, int row)
{
    const std::optional<int> image = MakeImageGrid(m_images, ColCount).ImageAt(column, row);
    if (!image)
        return;
    // The panel is given up and the index set before the callback, so a handler already finds the
    // new state.
    ClosePopup();
    SetImageIndex(*image);
    if (OnSelectImage)
        OnSelectImage(this, *image);
}

} // namespace qv
