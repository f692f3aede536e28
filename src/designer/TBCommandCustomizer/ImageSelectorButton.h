#pragma once
// TImageSelectorButton: a button that shows a command's image and, when
// clicked, a panel with a grid of the image list's images to pick another
// from. The first cell stands for no image; cells past the last image are
// empty and cannot be picked.

#include "u_Exception.h"

#include <QPointer>
#include <QRect>
#include <QToolButton>

#include <functional>
#include <optional>

class QFrame;

namespace qv {

class TImageList;

// Raised when the button is clicked without an image list.
class ENoImagesError : public Exception
{
public:
    using Exception::Exception;
};

enum TPopupDirection { pdUpLeft, pdUpRight, pdBottomLeft, pdBottomRight };

// The arithmetic of the grid: its cells, what each stands for, its panel.
struct TImageGrid
{
    int Columns = 1;
    int Rows = 1;
    int ImageCount = 0;
    QSize Cell;

    // Columns x cell width + 14 by rows x cell height + 14.
    QSize PanelSize() const;
    // The image of a cell: -1 (no image) for column 0 of row 0, none for a
    // cell outside the grid or past the last image.
    std::optional<int> ImageAt(int column, int row) const;
    // The cell (column, row) of an image index, -1 giving the first cell.
    QPoint CellOf(int index) const;
};

// The grid for the list's images in that many columns (at least one); the
// cells are 20 x 20, the list's 16-pixel images with a margin.
TImageGrid MakeImageGrid(const TImageList *images, int columns);

// Where the panel goes in its window, from the button's rectangle there.
QRect ImagePanelRect(const QRect &button, const QSize &panel, TPopupDirection direction, bool over, int leftOffset);

class TImageSelectorButton : public QToolButton
{
    Q_OBJECT

public:
    explicit TImageSelectorButton(QWidget *parent = nullptr);
    ~TImageSelectorButton() override;

    void SetImageSelectionList(const TImageList *images);
    const TImageList *ImageSelectionList() const { return m_images; }
    // The picked image, -1 for none; the button shows it.
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);

    TPopupDirection PopupDirection = pdUpLeft;
    bool PopupOver = false;
    int ColCount = 12;
    int LeftOffset = 0;
    std::function<void(TImageSelectorButton *sender, int imageIndex)> OnSelectImage;

    // Opens the panel on the button's window with the current image selected;
    // raises ENoImagesError without an image list.
    void ShowPopup();
    void ClosePopup();
    // The open panel, or none.
    QFrame *Popup() const { return m_popup; }
    // Takes the image of a grid cell: closes the panel, sets the index and
    // tells OnSelectImage. Cells that stand for no image are ignored.
    void SelectCell(int column, int row);

private:
    const TImageList *m_images = nullptr;
    int m_imageIndex = -1;
    QPointer<QFrame> m_popup;
};

} // namespace qv
