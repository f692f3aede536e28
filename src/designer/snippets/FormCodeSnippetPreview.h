#pragma once
// The code snippet window: the QVML code that runs the active report from a
// server page, in the component or the page style and with either query
// syntax, to copy or to save as a page (and a component). It keeps its
// position under "Pos_CodeSnippet" and its two choices under
// "CodeSnippet\".

#include "FormQVReportBase.h"
#include "u_CodeSnippet.h"

#include <QDialog>

class QFileDialog;
class QGroupBox;
class QRadioButton;
class QsciScintilla;

namespace qv {

class TDazurBitBtn;

class TfrmCodeSnippetPreview : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmCodeSnippetPreview(QWidget *parent = nullptr);
    ~TfrmCodeSnippetPreview() override;

    // The report's inputs and the folder and name the save dialog starts
    // from; the text is generated from them.
    void SetInputs(TCodeSnippetInputs inputs, const QString &reportFileName);
    // Generates the text for the checked choices.
    void GenerateText();
    // The whole text to the clipboard as plain text; the selection and the
    // caret stay.
    void btnCopyClick();
    // Asks for the page's name (and whether to overwrite) and writes the
    // page, and in the component style the component beside it.
    void btnSaveClick();

    QsciScintilla *seCopy = nullptr;
    QGroupBox *gbCodeStyle = nullptr;
    QRadioButton *rbQVM = nullptr;
    QRadioButton *rbqvmqvc = nullptr;
    QGroupBox *gbQuerySyntax = nullptr;
    QRadioButton *rbqvQuery = nullptr;
    QRadioButton *rbQueryNew = nullptr;
    TDazurBitBtn *btnCopy = nullptr;
    TDazurBitBtn *btnSave = nullptr;
    TDazurBitBtn *btnClose = nullptr;
    TDazurBitBtn *btnHelp = nullptr;
    QFileDialog *sdSnippet = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // False when the file exists and the author does not want it replaced.
    static bool MayOverwrite(const QString &fileName);

    TCodeSnippetInputs m_inputs;
    bool m_hasInputs = false;
    TCodeSnippet m_snippet;
    // The name the save dialog offers, without folder.
    QString m_saveFileName;
};

// Shows the code snippet window of the report modally.
void ShowCodeSnippet(const TQVReport &report, const QString &outputFormat);

} // namespace qv
