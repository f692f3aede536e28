#pragma once
// The tabbed "Properties" dialog: edits the formatting of one report style
// or of the selected elements in one place (colours and line style, font,
// alignment, margins, borders, print control, the style's name and flags).
// Only what the user changed is written back, inside one undo group.

#include "FormQVDialogBase.h"
#include "u_Color.h"
#include "u_PaintPanel.h"

#include <QMap>
#include <QPointer>
#include <QStyledItemDelegate>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace qv {

class TQVReport;
class TReportComponent;
class TVTPropertyMeasurement;
class TXMLElement;
class TZQColorPicker;

// The line style list's items: the text in the left 60 %, the line form in
// the rest. `color` gives the colour the lines are drawn in.
void PaintLineStyleItem(QPainter &painter, const QRect &rect, int index, const QString &text, TColor color,
                        bool selectedUnfocused, const QPalette &palette);

class TfrmElementPropertiesDialog : public TfrmQVDialogBase
{
    Q_OBJECT

public:
    explicit TfrmElementPropertiesDialog(QWidget *parent = nullptr);

    QTabWidget *pcProperties = nullptr;
    QWidget *tsOther = nullptr;
    QWidget *tsColors = nullptr;
    QWidget *tsFont = nullptr;
    QWidget *tsFormatting = nullptr;
    QWidget *tsBorder = nullptr;
    QWidget *tsPrintControl = nullptr;

    QGroupBox *grpMisc = nullptr;
    QLineEdit *edtStyle = nullptr;
    QLabel *lblStyleName = nullptr;
    QCheckBox *chkIsDefault = nullptr;
    QCheckBox *chkisBlankWhenNull = nullptr;

    QGroupBox *gbColors = nullptr;
    QListWidget *lbSecondLineStyle = nullptr;
    QGroupBox *gbBackground = nullptr;
    QComboBox *cbTransparency = nullptr;
    QGroupBox *gbLayoutSample = nullptr;
    QGroupBox *gbTextStyles = nullptr;
    QComboBox *cbTextStyle = nullptr;
    QGroupBox *gbRectangleProperties = nullptr;

    QGroupBox *gbFont = nullptr;
    QComboBox *edFontName = nullptr;
    QComboBox *edFontSize = nullptr;
    QCheckBox *cbBold = nullptr;
    QCheckBox *cbItalic = nullptr;
    QCheckBox *cbUnderline = nullptr;
    QCheckBox *cbStrikethrough = nullptr;
    QCheckBox *chkIsPdfEmbedded = nullptr;
    QGroupBox *gbFontPreview = nullptr;

    QGroupBox *gbMargins = nullptr;
    QGroupBox *gbTextAlignment = nullptr;
    QComboBox *cbHorizontal = nullptr;
    QComboBox *cbVertical = nullptr;
    QGroupBox *gbFormattingPreview = nullptr;
    QGroupBox *gbTextProperties = nullptr;
    QComboBox *cbTextRotation = nullptr;
    QComboBox *cbLineSpacing = nullptr;
    QCheckBox *chkIsStyledText = nullptr;
    QGroupBox *gbImageProperties = nullptr;
    QLabel *lblScaleImage = nullptr;
    QComboBox *cbScaleImage = nullptr;

    QGroupBox *gbPresets = nullptr;
    QPushButton *btnNone = nullptr;
    QPushButton *btnOutline = nullptr;
    QGroupBox *gbBorder = nullptr;
    std::array<QToolButton *, 4> btnBorder{}; // top, bottom, left, right
    QGroupBox *gbLine = nullptr;
    QListWidget *lbLineStyle = nullptr;
    QGroupBox *gbBorderBackground = nullptr;

    QGroupBox *gbPrintingOptions = nullptr;
    QCheckBox *cbRepeatedValues = nullptr;
    QCheckBox *cbFirstWholeBand = nullptr;
    QCheckBox *cbWhenDetailOverflows = nullptr;
    QCheckBox *cbRemoveLine = nullptr;
    QComboBox *cbPrintWhenGroupChanges = nullptr;
    QLineEdit *edPrintWhen = nullptr;
    QPushButton *btnPrintWhen = nullptr;
    QGroupBox *gbFlowControl = nullptr;
    QComboBox *cbPositionType = nullptr;
    QComboBox *cbStretchType = nullptr;

    QPushButton *btnHelp = nullptr;

    // top, bottom, left, right
    std::array<TVTPropertyMeasurement *, 4> edMargin{};
    std::array<QLabel *, 4> lblMargin{};
    TVTPropertyMeasurement *edRadius = nullptr;
    TZQColorPicker *BorderLineColor = nullptr;
    TZQColorPicker *FontColor = nullptr;
    TZQColorPicker *LineColor = nullptr;
    TZQColorPicker *BackgroundColor = nullptr;
    TZQColorPicker *BorderBackgroundColor = nullptr;
    TPaintPanel *BorderPreview = nullptr;
    TPaintPanel *ColorPreview = nullptr;
    TPaintPanel *FontPreview = nullptr;
    TPaintPanel *FormattingPreview = nullptr;

    bool IsPageShown(QWidget *page) const;
    void SetPageShown(QWidget *page, bool shown);

    // Border editing.
    bool ApplyBorderToSide(TPreviewSide side, bool on, bool setDown);
    bool IsBorderChange(TPreviewSide side) const;
    void BorderButtonClick(TPreviewSide side);
    void btnNoneClick();
    void btnOutlineClick();
    void CheckBorderMouseDown(const QPoint &position);

    // The modes.
    // Style mode for the report's style at styleIndex without a selection,
    // else element mode for the selection.
    void PrepareElementDialog(TQVReport *report, int styleIndex, const std::vector<TReportComponent *> &selection);
    void LoadStyleIntoDialog(int editFlag);
    void PrepareForSelection();
    void cbTextStyleChange();
    // Writes, records and accepts; false keeps the dialog open.
    bool btnOKClick();
    // Saves the page, the border line colour and style.
    void SaveSettings();
    int HelpTopic() const;

    bool SavePage = true;

protected:
    bool FormKeyDown(QKeyEvent &event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildPages();
    // The controls a group places itself rather than through a layout.
    void PlaceInGroups();
    void UpdatePresetButtons();
    void SetPreviewsFont();
    void ApplyVisibilityForElement(TReportComponent *element);
    void FillComboFromAttribute(QComboBox *combo, const QString &attribute);
    void LoadAttributeIntoDialog(const QString &name, const QString &value, const QString &defaultValue,
                                 TReportComponent *control);
    void LoadElementIntoDialog(const TXMLElement *element, TReportComponent *control);
    // The value the dialog writes for an attribute now, or none when the
    // attribute is not written in the present mode and pages.
    std::optional<QString> DialogValue(const QString &name) const;
    void TakeBaseline(const TXMLElement *element);
    // The values of the controls that differ from what they showed after
    // loading, by attribute name: what OK writes.
    QMap<QString, QString> ChangedValues() const;
    bool WriteDialogIntoElement(TXMLElement *element, TReportComponent *control, int styleIndex,
                                const QMap<QString, QString> &changed, bool &recorded);
    void SetDialogAttribute(TXMLElement *element, const QString &name, const QString &value, TReportComponent *control,
                            int styleIndex, bool &recorded);
    void StyleNameExit();

    TXMLElement *SourceElement() const;

    TQVReport *m_report = nullptr;
    std::vector<TReportComponent *> m_selection;
    int m_styleIndex = -1;
    int m_editFlag = 1;
    bool m_styleMode = false;
    bool m_loading = false;
    QMap<QString, QString> m_baseline;
    QString m_baselineStyle;
};

// The entry points: each makes the dialog, prepares and loads it, shows it
// through the modal seam and frees it; true on OK. False, showing nothing,
// without a report, style or selection.
bool EditReportStyle(int styleIndex, int editFlag);
bool EditSelectedElements();
bool EditSelectedElementsOnPage(int page);

// The dialog while one is open.
TfrmElementPropertiesDialog *ElementPropertiesDialog();

} // namespace qv
