#pragma once
// The generic dialog that edits the attributes and text children of one
// report-level XML element (report properties, parameters, fields,
// calculated fields, styles, groups, sub-report parameters). Its rows are
// built from the element's schema, or from the element's "Element:<name>"
// section of the program's initialisation file; OK checks the name, then
// writes the values into the element inside one undo group and renames
// every reference when the name changed.

#include "FormQVReportBase.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;

namespace qv {

class TDazurBitBtn;
class TQVReport;
class TXMLAttribute;
class TXMLElement;

// Edit modes: adding a new element, editing one of the report (recorded for
// undo), editing without undo.
enum TElementEditMode { emAdd = 0, emEdit = 1, emEditWithoutUndo = 2 };

// Why the edits were not applied.
enum TApplyOutcome { aoApplied, aoNoName, aoDuplicateName };

class TfrmXMLElementEditor : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmXMLElementEditor(QWidget *parent = nullptr);

    // Builds the rows for the element (none: the caption says so and OK is
    // disabled).
    void Setup(int kind, int index, TXMLElement *element, const void *focusItem, TQVReport *report, int editMode,
               const QString &captionSuffix);

    // The name lists OK checks the "name" row against before anything is
    // written: a name of secondNames, or of firstNames at a position other
    // than the edited index, is refused.
    void SetNameLists(const QStringList *firstNames, const QStringList *secondNames);

    // Writes the controls into the element; false with the offending edit
    // when the name is empty or another element of the kind has it.
    TApplyOutcome ApplyElementEdits(QWidget **offending = nullptr);

    // The item a generated control edits: an attribute for the controls
    // named "Attribute"+n, a child element for "Element"+n.
    static TXMLAttribute *EditedAttribute(const QWidget *control);
    static TXMLElement *EditedElement(const QWidget *control);
    // The generated control editing the attribute or child of that name.
    QWidget *ControlFor(const QString &itemName) const;

    // The help topic of the edited element.
    int HelpTopic() const;

    QFrame *pnlItems = nullptr;
    TDazurBitBtn *btnOK = nullptr;
    TDazurBitBtn *btnCancel = nullptr;
    TDazurBitBtn *btnHelp = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildLayout();
    void AddRow(QWidget *panel, const QString &name, const QString &hint, TXMLAttribute *attribute, TXMLElement *child);
    void btnOKClick();
    void ValidateOnExit(QLineEdit *edit);
    void DoComboChange();
    void EditExpressionButtonClick(QWidget *control, const QString &itemName);
    void SwapPageSizes();
    bool NameListsRefuse(const QString &name) const;
    QString ControlValue(QWidget *control, const TXMLAttribute *attribute) const;

    TXMLElement *m_element = nullptr;
    TQVReport *m_report = nullptr;
    int m_kind = 0;
    int m_index = -1;
    int m_editMode = emAdd;
    const void *m_focusItem = nullptr;
    int m_owned = 0;
    const QStringList *m_firstNames = nullptr;
    const QStringList *m_secondNames = nullptr;
    QComboBox *m_orientation = nullptr;
    QLineEdit *m_pageWidth = nullptr;
    QLineEdit *m_pageHeight = nullptr;
    QString m_openingOrientation;
    QString m_currentOrientation;
    QLineEdit *m_checkingExit = nullptr;
};

// Opens the editor on the element, or on the report's element of that kind
// and index; without report and element the active report's unless
// noDefaultReport. The control editing focusItem (an attribute or child
// element of the edited element) takes the focus, the first control without
// one. True when the user confirmed with OK.
bool ShowXMLElementEditor(int kind, int index, TXMLElement *element, const void *focusItem,
                          const QString &captionSuffix, const QStringList *secondNames, const QStringList *firstNames,
                          bool noDefaultReport, TQVReport *report, int editMode);
bool EditReportElement(int kind, int index, TXMLElement *element, const void *focusItem, TQVReport *report,
                       int editMode);

// The text as a string literal in double quotes; a text already quoted in
// single or double quotes stays as it is.
QString QuoteStringExpression(const QString &text);

// Whether a key typed into a name edit is kept: letters, digits, "_" and the
// editing control characters.
bool NameCharacterAllowed(QChar c);

} // namespace qv
