#pragma once
// The colour button: shows the current colour (or an image) with a
// drop-down arrow and opens the colour pop-up when pressed. A quick click
// leaves the pop-up open; holding the button, dragging onto the pop-up and
// releasing there after more than 300 ms selects the colour under the
// pointer.

#include "u_Color.h"

#include <QIcon>
#include <QList>
#include <QToolButton>

#include <functional>

namespace qv {

class TfrmZQColorPicker;

class TZQColorPicker : public QToolButton
{
    Q_OBJECT

public:
    explicit TZQColorPicker(QWidget *parent = nullptr);

    // clNone means no colour.
    TColor Color() const { return m_color; }
    // Stores, repaints, shows it in the pop-up and fires OnChange.
    void SetColor(TColor color);

    // With images and an index other than -1, the button shows that image
    // instead of a colour swatch.
    const QList<QIcon> &Images() const { return m_images; }
    void SetImages(const QList<QIcon> &images);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);

    bool Pressed() const { return m_pressed; }
    // The pop-up, made when it is first needed: most buttons are never
    // pressed.
    TfrmZQColorPicker &Popup();

    std::function<void()> OnChange;
    // The pop-up's handlers, kept here so that they can be given before the
    // pop-up is made.
    std::function<void(TColor &color)> OnGetDefaultColor;
    std::function<void(TColor &color)> OnGetNoneColor;
    std::function<void(QList<TColor> &colors)> OnGetCustomColors;
    std::function<void(const QList<TColor> &colors)> OnSetCustomColors;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TColor m_color = clBlue;
    QList<QIcon> m_images;
    int m_imageIndex = 0;
    bool m_pressed = false;
    bool m_pressRemembered = false;
    quint64 m_pressTime = 0;
    TfrmZQColorPicker *m_popup = nullptr;
};

} // namespace qv
