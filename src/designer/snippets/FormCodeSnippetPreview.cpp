/*
 * Shows the generated QVML text of one report in a read-only editor and lets the user copy it or
 * save it as one or two files. ShowCodeSnippet collects the inputs, makes the window and hands
 * them to SetInputs, which produces the first text; after that a newly checked radio button has
 * GenerateText build it anew. The last result stays in m_snippet, so that saving splits the same
 * lines that the editor shows. The two choices and the window's placement are read in FormCreate
 * and written back in the destructor.
 */
#include "FormCodeSnippetPreview.h"

#include "DazurButton.h"
#include "OKDialog.h"
#include "u_Application.h"
#include "u_Exception.h"
#include "u_FileUtils.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_QVReport.h"
#include "u_Registry.h"
#include "u_ReportClipboard.h"
#include "u_ReportContainer.h"
#include "u_Scintilla.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_Text.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace qv {

namespace {

const QString kCodeSnippetPlacement = QStringLiteral("Pos_CodeSnippet");
constexpr int kCodeSnippetHelpContext = 90;
// Both values are stored as Booleans: true under "CodeStyle" means the page style (rbQVM), true
// under "QuerySyntax" means QueryNew(). FormCreate and the destructor have to agree on this.
constexpr QLatin1StringView kCodeStyleValue("CodeStyle");
constexpr QLatin1StringView kQuerySyntaxValue("QuerySyntax");

QString CodeSnippetKey()
{
    return SettingsRegistryKey() + QStringLiteral("CodeSnippet\\");
}

} // namespace

TfrmCodeSnippetPreview::TfrmCodeSnippetPreview(QWidget *parent) : TQVForm<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmCodeSnippetPreview"));
    setWindowTitle(QStringLiteral("Code Snippet Preview"));
    SetPosition(poMainFormCenter);

    seCopy = Named(new QsciScintilla(this), "seCopy");
    seCopy->setReadOnly(true);
    seCopy->setUtf8(true);
    seCopy->setEolMode(QsciScintilla::EolUnix);
    seCopy->setWrapMode(QsciScintilla::WrapWord);
    const QFont font = CodeEditorFont();
    seCopy->setFont(font);
    if (HasSharedRegistry() && SharedRegistry().QVMLHighlighter) {
        // A lexer serves one editor: this window has its own.
        QsciLexer *lexer = SharedRegistry().QVMLHighlighter(seCopy);
        // With a lexer set, the editor draws its text in the lexer's fonts, so the font given to
        // seCopy above would not show without these two calls.
        lexer->setDefaultFont(font);
        lexer->setFont(font);
        seCopy->setLexer(lexer);
    }
    seCopy->setMarginType(0, QsciScintilla::NumberMargin);
    seCopy->setMarginLineNumbers(0, true);
    seCopy->setMarginsFont(font);
    // The margin is made as wide as this text, which leaves room for line numbers of up to five
    // digits.
    seCopy->setMarginWidth(0, QStringLiteral("00000"));
    seCopy->installEventFilter(this);

    gbCodeStyle = Named(new QGroupBox(QStringLiteral("C&ode Style:"), this), "gbCodeStyle");
    rbQVM = Named(new QRadioButton(QStringLiteral("QVM"), gbCodeStyle), "rbQVM");
    // The doubled ampersand shows as a single one; alone it would mark a shortcut key.
    rbqvmqvc = Named(new QRadioButton(QStringLiteral("QVC && QVM"), gbCodeStyle), "rbqvmqvc");
    rbqvmqvc->setChecked(true);
    gbQuerySyntax = Named(new QGroupBox(QStringLiteral("&Query Syntax:"), this), "gbQuerySyntax");
    rbqvQuery = Named(new QRadioButton(QStringLiteral("<qvquery>"), gbQuerySyntax), "rbqvQuery");
    rbQueryNew = Named(new QRadioButton(QStringLiteral("QueryNew()"), gbQuerySyntax), "rbQueryNew");
    // The defaults are checked before the signals are connected below, so building the window does
    // not call GenerateText. They stand when the registry holds no choice.
    rbqvQuery->setChecked(true);
    for (QGroupBox *group : {gbCodeStyle, gbQuerySyntax}) {
        auto *layout = new QVBoxLayout(group);
        for (QRadioButton *button : group->findChildren<QRadioButton *>()) {
            layout->addWidget(button);
            connect(button, &QRadioButton::toggled, this, Guarded(this, [this](bool checked) {
                        // One change of choice emits toggled twice, with false from the button
                        // that goes off and true from the one that comes on. Acting on true alone
                        // generates the text once.
                        if (checked)
                            GenerateText();
                    }));
        }
    }

    btnCopy = Named(new TDazurBitBtn(QStringLiteral("&Copy"), this), "btnCopy");
    btnCopy->setDefault(true);
    btnSave = Named(new TDazurBitBtn(QStringLiteral("&Save"), this), "btnSave");
    btnClose = Named(new TDazurBitBtn(QStringLiteral("E&xit"), this), "btnClose");
    btnClose->SetModalResult(mrCancel);
    btnHelp = Named(new TDazurBitBtn(QStringLiteral("&Help"), this), "btnHelp");
    connect(btnCopy, &QPushButton::clicked, this, Guarded(this, [this] { btnCopyClick(); }));
    connect(btnSave, &QPushButton::clicked, this, Guarded(this, [this] { btnSaveClick(); }));
    connect(btnHelp, &QPushButton::clicked, this,
            Guarded(this, [] { TApplication::HelpContext(kCodeSnippetHelpContext); }));

    // The editor above; under it the two groups on the left and the buttons,
    // centred on them, on the right.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(seCopy, 1);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    bottom->addWidget(gbCodeStyle);
    bottom->addWidget(gbQuerySyntax);
    bottom->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    for (TDazurBitBtn *button : {btnCopy, btnSave, btnClose, btnHelp}) {
        button->setFixedSize(75, 25);
        buttons->addWidget(button);
    }
    bottom->addLayout(buttons);
    bottom->setAlignment(buttons, Qt::AlignVCenter);
    layout->addLayout(bottom);
    resize(846, 595);

    sdSnippet = new QFileDialog(this);
    sdSnippet->setOption(QFileDialog::DontUseNativeDialog);
    sdSnippet->setAcceptMode(QFileDialog::AcceptSave);
    sdSnippet->setFileMode(QFileDialog::AnyFile);
    // The window asks about overwriting itself, for both files.
    sdSnippet->setOption(QFileDialog::DontConfirmOverwrite);
    sdSnippet->setWindowTitle(TranslateText(QStringLiteral("Save Code Snippet")));
    sdSnippet->setNameFilters({TranslateText(QStringLiteral("QVML documents (*.qvm *.qvml)")),
                               TranslateText(QStringLiteral("All Files (*)"))});
}

TfrmCodeSnippetPreview::~TfrmCodeSnippetPreview()
{
    // The radio buttons can still be read here, since child widgets are deleted by the base class
    // after this body. The choices are stored however the window was closed.
    SaveWindowPlacement(kCodeSnippetPlacement);
    TRegistry registry(HKEY_CURRENT_USER);
    if (registry.OpenKey(CodeSnippetKey(), true)) {
        registry.WriteBool(kCodeStyleValue, rbQVM->isChecked());
        registry.WriteBool(kQuerySyntaxValue, rbQueryNew->isChecked());
        registry.CloseKey();
    }
}

void TfrmCodeSnippetPreview::FormCreate()
{
    RestoreWindowPlacement(kCodeSnippetPlacement, false);
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(CodeSnippetKey()))
        return;
    // A value of another kind is left as if it were missing.
    const auto stored = [&registry](const QString &name) -> std::optional<bool> {
        if (!registry.ValueExists(name) || registry.GetDataType(name) != TRegDataType::rdInteger)
            return std::nullopt;
        return registry.ReadBool(name);
    };
    // The condition asks whether a value was found, not whether it is true: a stored false checks
    // rbqvmqvc, and a missing value leaves the constructor's default.
    if (const std::optional<bool> pageStyle = stored(kCodeStyleValue))
        (*pageStyle ? rbQVM : rbqvmqvc)->setChecked(true);
    if (const std::optional<bool> queryNew = stored(kQuerySyntaxValue))
        (*queryNew ? rbQueryNew : rbqvQuery)->setChecked(true);
    registry.CloseKey();
}

void TfrmCodeSnippetPreview::FormShow()
{
    // Escape pressed in the editor closes the window by way of eventFilter.
    seCopy->setFocus();
}

void TfrmCodeSnippetPreview::SetInputs(TCodeSnippetInputs inputs, const QString &reportFileName)
{
    m_inputs = std::move(inputs);
    // Set before GenerateText is called, which returns at once without it; a radio button toggled
    // earlier therefore has no effect on the text.
    m_hasInputs = true;
    // An untitled report has no folder of its own.
    const QFileInfo report(reportFileName);
    sdSnippet->setDirectory(report.isAbsolute() ? report.absolutePath() : QDir::homePath());
    m_saveFileName = ExtractFileBaseName(reportFileName) + QStringLiteral(".qvm");
    GenerateText();
}

// Hands the checked choices to GenerateCodeSnippet and then fits the window to what came back, as
// the result may be in another style than the one asked for.
void TfrmCodeSnippetPreview::GenerateText()
{
    if (!m_hasInputs)
        return;
    m_snippet = GenerateCodeSnippet(m_inputs, rbqvmqvc->isChecked(), rbQueryNew->isChecked());
    if (!m_snippet.ComponentStylePossible) {
        // Generated in the page style already.
        const QSignalBlocker pageStyle(rbQVM);
        const QSignalBlocker componentStyle(rbqvmqvc);
        rbqvmqvc->setEnabled(false);
        rbQVM->setChecked(true);
    }
    gbQuerySyntax->setVisible(m_snippet.QuerySyntaxShown);
    seCopy->setReadOnly(false);
    // The line feed matches the Unix line ends set for the editor in the constructor.
    seCopy->setText(m_snippet.Lines.join(QLatin1Char('\n')));
    seCopy->setReadOnly(true);
}

void TfrmCodeSnippetPreview::btnCopyClick()
{
    // The text is taken from the editor by selecting all of it, which moves the selection, so both
    // of its ends are noted first.
    const long anchor = seCopy->SendScintilla(QsciScintilla::SCI_GETANCHOR);
    const long caret = seCopy->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    seCopy->selectAll();
    PutClipboardText(PlainTextFormat, seCopy->selectedText(), true);
    seCopy->setFocus();
    // Anchor and caret go back in their own roles, so a selection made backwards, say from 40 to
    // 10, keeps its caret at 10.
    seCopy->SendScintilla(QsciScintilla::SCI_SETSEL, anchor, caret);
}

// Asks nothing when the file does not exist. An answer other than Yes counts as a refusal.
bool TfrmCodeSnippetPreview::MayOverwrite(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return true;
    const QString question = TranslateText(
        QStringLiteral("The file name \"%s\" already exists.\\n\\nAre you are sure you want to overwrite it?"));
    return MessageDlg(FormatText(question, {fileName}), mtConfirmation, {mbYes, mbNo}) == mrYes;
}

// Settles the file names and both overwrite questions before anything is written, so a No to
// either leaves both files as they were.
void TfrmCodeSnippetPreview::btnSaveClick()
{
    sdSnippet->selectFile(m_saveFileName);
    if (ExecModal(*sdSnippet, sdSnippet->windowTitle()) != mrOk)
        return;
    // value(0) yields an empty string when nothing is selected, which the next test catches
    // together with a path that ends in a slash.
    QString pageFile = sdSnippet->selectedFiles().value(0).trimmed();
    if (pageFile.isEmpty() || QFileInfo(pageFile).fileName().isEmpty())
        return;
    // "/srv/sales" becomes "/srv/sales.qvm", while "/srv/sales.txt" keeps its ending.
    if (QFileInfo(pageFile).suffix().isEmpty())
        pageFile += QStringLiteral(".qvm");
    const QFileInfo page(pageFile);
    // Remembered before the overwrite question, so that the next save offers this name again even
    // after a No.
    m_saveFileName = page.fileName();
    if (!MayOverwrite(pageFile))
        return;
    // The base name serves twice, as the component's file name and as the component named in the
    // page's invocation; the two must match. For "/srv/sales.qvm" they are "/srv/sales.qvc" and
    // "sales".
    const QString baseName = ExtractFileBaseName(pageFile);
    const QString componentFile = page.absolutePath() + QLatin1Char('/') + baseName + QStringLiteral(".qvc");
    TSnippetFiles files;
    // Goes by the style that was generated, not by the radio button, since the lines contain the
    // invocation to split at in that style alone.
    if (m_snippet.ComponentStyle) {
        if (!MayOverwrite(componentFile))
            return;
        files = SplitCodeSnippet(m_snippet.Lines, baseName);
    } else {
        files.PageLines = m_snippet.Lines;
    }
    try {
        // The component comes first: if writing it raises, the page that would invoke it is not
        // written. In the page style ComponentLines is empty and this step is skipped.
        if (!files.ComponentLines.isEmpty())
            WriteFileBytes(componentFile, ComponentTextBytes(files.ComponentLines));
        WriteFileBytes(pageFile, ComponentTextBytes(files.PageLines));
    } catch (const Exception &error) {
        MessageDlg(error.Message(), mtError, {mbOK});
    }
}

bool TfrmCodeSnippetPreview::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the key before the editor, which has a use of its own for Escape; without it
    // the dialog would not close while the text has the focus. Returning true keeps the key from
    // the editor.
    if (watched == seCopy && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return TQVForm<QDialog>::eventFilter(watched, event);
}

void ShowCodeSnippet(const TQVReport &report, const QString &outputFormat)
{
    // Collected before the window exists, so a stored query that cannot be read raises without a
    // window having been made.
    TCodeSnippetInputs inputs = CodeSnippetInputs(report, outputFormat);
    const std::unique_ptr<TfrmCodeSnippetPreview> form = CreateForm<TfrmCodeSnippetPreview>(MainWindow());
    form->SetInputs(std::move(inputs), report.FileName());
    ExecModal(*form, form->windowTitle());
}

} // namespace qv
