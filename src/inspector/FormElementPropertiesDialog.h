#pragma once
// The tabbed "Properties" dialog: edits the formatting of one report style
// or of the selected elements in one place. Each tab is a page of its own
// (u_Element*Page); the dialog links their previews, shows the pages and
// groups the task needs, and reads and writes the attributes. Only what the
// user changed is written back, inside one undo group.

#include "FormQVDialogBase.h"
#include "u_ElementPageParts.h"

#include <QMap>

#include <array>
#include <optional>
#include <vector>

class QComboBox;
class QPushButton;
class QTabWidget;

namespace qv {

class TElementBorderPage;
class TElementColorPage;
class TElementFontPage;
class TElementFormattingPage;
class TElementPrintPage;
class TElementStylePage;
class TReportComponent;
class TXMLElement;

class TfrmElementPropertiesDialog : public TfrmQVDialogBase
{
    Q_OBJECT

public:
    explicit TfrmElementPropertiesDialog(QWidget *parent = nullptr);

    QTabWidget *pcProperties = nullptr;
    TElementStylePage *tsOther = nullptr;
    TElementColorPage *tsColors = nullptr;
    TElementFontPage *tsFont = nullptr;
    TElementFormattingPage *tsFormatting = nullptr;
    TElementBorderPage *tsBorder = nullptr;
    TElementPrintPage *tsPrintControl = nullptr;
    QPushButton *btnHelp = nullptr;

    bool IsPageShown(QWidget *page) const;
    void SetPageShown(QWidget *page, bool shown);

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

private:
    void BuildPages();
    // The four previews follow the font, colour, background and alignment
    // controls of every page.
    void LinkPreviews();
    std::array<TPaintPanel *, 4> Previews() const;
    void SetPreviewsFont();
    void ApplyVisibilityForElement(TReportComponent *element);
    void FillComboFromAttribute(QComboBox *combo, const QString &attribute);

    // Reading and writing the attributes.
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

    TXMLElement *SourceElement() const;

    TElementDialogTask m_task;
    std::vector<TReportComponent *> m_selection;
    int m_styleIndex = -1;
    int m_editFlag = 1;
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
