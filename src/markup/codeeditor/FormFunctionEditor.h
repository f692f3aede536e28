#pragma once
// The report function editor: the modal dialog in which the author lists,
// adds, renames, deletes and edits the report's own functions. Each list row
// holds a function's name and its body (CR LF line breaks); the editor shows
// the selected body between the fixed opening line, with the editable name,
// and the fixed closing line. The report's function list changes only when
// the dialog closes with OK or its close box.

#include "FormQVDialogBase.h"

#include <QString>
#include <utility>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSplitter;
class QToolBar;
class QsciScintilla;

namespace qv {

class TQVReport;

class TfrmFunctionEditor : public TfrmQVDialogBase
{
    Q_OBJECT

public:
    explicit TfrmFunctionEditor(QWidget *parent = nullptr);
    ~TfrmFunctionEditor() override;

    void LoadFunctions(const TQVReport &report);
    // Replaces the report's functions by the list, the shown body included.
    void SaveFunctions(TQVReport &report);
    // Opens with that function shown and, for a line of at least 1, the
    // given characters of its body selected (line and column count from 1).
    void SetStartPosition(const QString &functionName, int column, int line, int selectLength);

    // No row but the current one has this name, ignoring case.
    bool IsFunctionNameUnique(const QString &name) const;
    // Gives the current row the name in the edit when no other row has it;
    // else says so and keeps the focus in the edit. False when refused.
    bool ApplyFunctionName();
    void AddFunction();
    void AddDefaultFunctions();
    void DeleteFunction();
    void OkClicked();

    QSplitter *splFunctions = nullptr;
    QWidget *pnlFunctionList = nullptr;
    QListWidget *vstFunctionList = nullptr;
    TDazurBitBtn *btnAddDefaults = nullptr;
    TDazurBitBtn *btnAddFunction = nullptr;
    TDazurBitBtn *btnDeleteFunction = nullptr;
    QToolBar *tbFunctions = nullptr;
    QWidget *pnlFunctionName = nullptr;
    QLabel *lblFunctionOpen = nullptr;
    QLineEdit *edFunctionName = nullptr;
    QLabel *lblFunctionNameClose = nullptr;
    QsciScintilla *seFunction = nullptr;
    QLabel *lblFunctionClose = nullptr;
    TDazurBitBtn *btnHelp = nullptr;

protected:
    void FormShow() override;
    void ApplyUIFont() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The close box: the edits are kept, as with OK.
    void reject() override;

private:
    bool IsNameUniqueBesides(const QString &name, const QListWidgetItem *row) const;
    void ShowDuplicateNameMessage();
    // When the edit holds a name another row than this one has: says so
    // (once per click), keeps the focus in the edit and gives true.
    bool RefusePendingName(const QListWidgetItem *row);
    void ShowNode(QListWidgetItem *row);
    void CurrentRowChanged(QListWidgetItem *current, QListWidgetItem *previous);
    QListWidgetItem *AddRow(const QString &name, const QString &body);
    void SetEditingVisible(bool visible);
    void SelectStartPosition();
    void ReadSettings();
    void WriteSettings();

    QListWidgetItem *CurrentNode = nullptr;
    int LeftWidth = 180;
    bool LeftCollapsed = false;
    QString LastUsed;
    int StartColumn = -1;
    int StartLine = -1;
    int SelectLength = -1;
    bool m_restoringRow = false;
    bool m_shown = false;
    // A refusal was just shown while leaving the name edit; the row change
    // that follows the same click refuses silently.
    bool m_refusalShown = false;
};

// The character range (start, length) of a body that line and column (both
// from 1) and a length select: the line clamped to the body's lines, the
// column to its line, the length to the body's end.
std::pair<int, int> FunctionBodySelection(const QString &body, int line, int column, int length);

// Edits the report's functions modally. True, with the report's function
// list replaced, when closed with OK or the close box; false for Cancel.
bool ShowFunctionEditor(TQVReport &report, const QString &functionName, int column, int line, int selectionLength);

// Installs the dialog as the model's function editor; the finaliser removes it.
void InitialiseFunctionEditor();
void FinaliseFunctionEditor();

} // namespace qv
