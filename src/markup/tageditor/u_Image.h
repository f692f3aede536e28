#pragma once
// The picture views of the tag editor: TdxImage shows one picture file
// (any format Qt's image plug-ins read, GIF and TIFF among them), and
// TCanvasScrollBox shows one file in such a view, centred in the box.

#include "u_Color.h"

#include <QImage>
#include <QScrollArea>
#include <QString>
#include <QWidget>

namespace qv {

class TdxImage : public QWidget
{
    Q_OBJECT

public:
    explicit TdxImage(QWidget *parent = nullptr);

    // Writing loads the picture of an existing file (a picture that cannot
    // be read shows nothing) and remembers the name; a missing file changes
    // nothing.
    QString Filename() const { return m_fileName; }
    void SetFilename(const QString &fileName);
    // The picture is scaled to fit the view, keeping its proportions (on by
    // default); off, it is drawn at its own size from the top-left corner.
    bool StretchToFit() const { return m_stretchToFit; }
    void SetStretchToFit(bool on);
    // The view takes the picture's size whenever one is loaded.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    // Bits per pixel of the loaded picture as it is held (alpha bits that
    // carry nothing not counted); 0 without a picture.
    int BitsPerPixel() const;

    // The picture's width and height; false, with both 0, without one.
    bool GetImageSize(int &width, int &height) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void FitToPicture();

    QString m_fileName;
    QImage m_picture;
    bool m_stretchToFit = true;
    bool m_autoSize = false;
};

class TCanvasScrollBox : public QScrollArea
{
    Q_OBJECT

public:
    explicit TCanvasScrollBox(QWidget *parent = nullptr);

    // Shows the file centred in the box, or at its left (top) edge when it
    // is wider (higher) than the box. A missing file hides the view.
    void ShowFile(const QString &fileName);
    // The file shown last.
    QString FileName() const { return m_fileName; }
    // The tiled display hides the view; ShowFile then only remembers the
    // name.
    void SetTiled(bool on);
    bool Tiled() const { return m_tiled; }
    // The box's background colour.
    void SetColor(TColor color);

    TdxImage *ImageView() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Arrange();

    QWidget *m_canvas = nullptr;
    TdxImage *m_view = nullptr;
    QString m_fileName;
    bool m_tiled = false;
};

} // namespace qv
