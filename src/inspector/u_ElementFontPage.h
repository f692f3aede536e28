#pragma once
// The "Font" page of the element properties dialog: the font's name, size,
// style and colour, whether it is embedded in PDF files, and its preview.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;

namespace qv {

class TPaintPanel;
class TZQColorPicker;

class TElementFontPage : public QWidget
{
public:
    explicit TElementFontPage(QWidget *parent);

    QGroupBox *gbFont = nullptr;
    QComboBox *edFontName = nullptr;
    QComboBox *edFontSize = nullptr;
    QCheckBox *cbBold = nullptr;
    QCheckBox *cbItalic = nullptr;
    QCheckBox *cbUnderline = nullptr;
    QCheckBox *cbStrikethrough = nullptr;
    TZQColorPicker *FontColor = nullptr;
    QCheckBox *chkIsPdfEmbedded = nullptr;
    QGroupBox *gbFontPreview = nullptr;
    TPaintPanel *FontPreview = nullptr;
};

} // namespace qv
