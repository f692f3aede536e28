#pragma once
// The expression builder: the modal window in which an author writes one
// expression, in a code editor above a browser over the expression
// catalogue and the active report's fields, variables and parameters, with
// an operator toolbar, a quick-format pick list and, for images and
// subreports, a file browser. One instance, made on first use (also hidden,
// when completion asks the catalogue) and kept until the program ends. It
// answers the code editors' completion and parameter hints.

#include "u_CodeCatalogue.h"
#include "u_HierarchyBrowser.h"

#include <QString>
#include <QStringList>
#include <utility>

class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;
class QToolBar;
class QsciScintilla;

namespace qv {

class TBetterWideComboBox;
class TXMLAttribute;

class TfrmExpBuilder : public TfrmHierarchyBrowser, public TCodeCatalogue
{
public:
    explicit TfrmExpBuilder(QWidget *parent = nullptr);
    ~TfrmExpBuilder() override;

    // Puts the text into the editor and keeps it as the opening expression.
    void SetExpression(const QString &text);
    const QString &GetResult() const { return ResultExpression; }
    // Prepares the window for one property (image type, mode-dependent
    // controls, the expected-type line).
    void PrepareFor(TXMLAttribute *imageClassAttribute, const QString &propertyName, bool isSubreport);

    TCompletionItems FillCompletionList(const QString &scope, const QString &objectPath) override;
    QString GetFunctionParams(const QString &name) override;

    // Replaces the selection by the text. Plain text ends selected; code
    // selects its first parameter (the replaced selection going in its place)
    // and opens the parameter hint.
    void InsertText(const QString &text, bool plain);
    // Puts open and close around the selection.
    void WrapSelection(const QString &open, const QString &close);
    // What an operator toolbar item with that caption does.
    void OperatorClicked(const QString &caption);
    // Inserts the selected element of the list.
    void InsertSelectedElement();
    void Apply();
    void Browse();
    void OkClicked();
    void CancelClicked();
    // Opens help for the word at the caret in the tag help window.
    void HelpForWordAtCaret();
    void ToggleHelp();
    void SelectElementByName(const QString &word);
    // Whether the image type box shows the file-name type.
    bool FileNameTypeShown() const;

    void LoadCatalogue() override;
    void FillElementList(const TTag &category) override;
    void ShowElementHelp(const TTag &element) override;

    QWidget *pnlExpressionBuilder = nullptr;
    QLabel *lblQuickFormat = nullptr;
    QLabel *lblImageType = nullptr;
    QLabel *lblSubreport = nullptr;
    QComboBox *cbImageType = nullptr;
    TBetterWideComboBox *QuickFormatBox = nullptr;
    QPushButton *btnBrowse = nullptr;
    QPushButton *btnApply = nullptr;
    QToolBar *tbButtons = nullptr;
    QsciScintilla *memoExpression = nullptr;
    QSplitter *splExpressionBuilder = nullptr;
    QLabel *lblExpressionResult = nullptr;
    QPushButton *btnInsert = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;

    QString ResultExpression;
    QString OpeningExpression;
    bool QuickFormatChangedFlag = false;

protected:
    void FormCreate() override;
    void FormShow() override;
    bool FormKeyDown(QKeyEvent &event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The top-level category of that caption, or none.
    const TTag *TopCategory(const QString &caption) const;
    // The editor's selection as character indexes.
    std::pair<int, int> Selection() const;
    void SetSelection(int start, int length);
    void ReplaceSelection(const QString &text);

    QString m_imageFilter; // of the open dialog, by the kind of property
};

// The position (0-based) and length of the first parameter of a call in
// the text: the first parameter character after a "(" up to the next ")",
// "," or ";". Length 0 when there is none.
std::pair<int, int> FindFirstParam(const QString &text);

// Appends prefix + name for the names of a report item kind: kinds 6, 7 and
// 8 are the built-in report variables, parameters and query variables;
// any other kind the named report-level elements of the active report.
void AddReportItemNames(QStringList &list, int kind, const QString &prefix);

// Completion items for a catalogue category's elements (sorted, repeated
// captions once): functions insert "Caption()", anything else the caption.
void AddCatalogueItems(TCompletionItems &items, const TTag &category, const QString &word, bool asCall);

// Edits the expression modally, selecting InitialPath ("\"-separated) in
// the browser first. True (with the expression changed) when accepted.
bool ShowExpressionBuilderEx(QString &expression, const QString &initialPath, TXMLAttribute *imageClassAttribute,
                             const QString &propertyName, bool isSubreport);

// The one builder, made hidden when there is none yet.
TfrmExpBuilder &ExpBuilder();
// Whether the builder has been made.
bool ExpBuilderExists();

// Installs the builder as the model's expression editor and as the code
// editors' catalogue; the finaliser removes both and frees the window.
void InitialiseExpBuilder();
void FinaliseExpBuilder();

} // namespace qv
