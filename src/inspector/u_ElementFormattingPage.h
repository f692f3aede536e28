#pragma once
// The "Formatting" page of the element properties dialog: the four margins,
// the text alignment, the text's rotation, line spacing and markup, an
// image's scaling and the formatting preview, whose padding follows a
// margin field when the field is left or Enter is released in it.

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

namespace qv {

class TPaintPanel;
class TVTPropertyMeasurement;

class TElementFormattingPage : public QWidget
{
public:
    explicit TElementFormattingPage(QWidget *parent);

    QGroupBox *gbMargins = nullptr;
    // top, bottom, left, right
    std::array<TVTPropertyMeasurement *, 4> edMargin{};
    std::array<QLabel *, 4> lblMargin{};
    QGroupBox *gbTextAlignment = nullptr;
    QComboBox *cbHorizontal = nullptr;
    QComboBox *cbVertical = nullptr;
    QGroupBox *gbFormattingPreview = nullptr;
    TPaintPanel *FormattingPreview = nullptr;
    QGroupBox *gbTextProperties = nullptr;
    QComboBox *cbTextRotation = nullptr;
    QComboBox *cbLineSpacing = nullptr;
    QCheckBox *chkIsStyledText = nullptr;
    QGroupBox *gbImageProperties = nullptr;
    QLabel *lblScaleImage = nullptr;
    QComboBox *cbScaleImage = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Each margin field sits under its label and ends 10 pixels short of the
    // group's right edge.
    void PlaceMarginFields();
};

} // namespace qv
