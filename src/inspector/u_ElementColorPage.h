#pragma once
// The "Color and Style" page of the element properties dialog: the line
// colour and size, the background, the colour preview, the report style the
// elements use and a rectangle's corner radius.

#include <QWidget>

class QComboBox;
class QGroupBox;
class QListWidget;

namespace qv {

class TPaintPanel;
class TVTPropertyMeasurement;
class TZQColorPicker;
struct TElementDialogTask;

class TElementColorPage : public QWidget
{
public:
    TElementColorPage(QWidget *parent, const TElementDialogTask &task);

    QGroupBox *gbColors = nullptr;
    TZQColorPicker *LineColor = nullptr;
    QListWidget *lbSecondLineStyle = nullptr;
    QGroupBox *gbBackground = nullptr;
    TZQColorPicker *BackgroundColor = nullptr;
    QComboBox *cbTransparency = nullptr;
    QGroupBox *gbLayoutSample = nullptr;
    TPaintPanel *ColorPreview = nullptr;
    QGroupBox *gbTextStyles = nullptr;
    QComboBox *cbTextStyle = nullptr;
    QGroupBox *gbRectangleProperties = nullptr;
    TVTPropertyMeasurement *edRadius = nullptr;
};

} // namespace qv
