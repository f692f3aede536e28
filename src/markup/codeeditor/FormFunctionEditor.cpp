/*
 * Edits the user functions of a report in a modal dialog: a list of names beside a code editor for
 * the chosen body. ShowFunctionEditor copies the functions into list rows, runs the dialog and
 * writes the rows back only for a result that keeps the edits. A row holds its name as text and
 * its body under kFunctionBodyRole, but for the open row, CurrentNode, the newest text is in the
 * name edit and the code editor. Both have to be stored before another row is shown, which
 * CurrentRowChanged and ShowNode do between them.
 */
#include "FormFunctionEditor.h"

#include "OKDialog.h"
#include "u_Application.h"
#include "u_EditorControlHooks.h"
#include "u_EditorText.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_QVReport.h"
#include "u_QueryBuilderServices.h"
#include "u_Registry.h"
#include "u_ReportTextUtils.h"
#include "u_Scintilla.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

const QString kFunctionEditorKey = QStringLiteral("FunctionEditor");
const QString kUnnamedFunction = QStringLiteral("UnnamedFunction");
constexpr int kFunctionBodyRole = Qt::UserRole;
constexpr int kFunctionEditorHelpTopic = 1;
constexpr int kFunctionListWidth = 180;

struct TDefaultFunction
{
    const char *Name;
    const char16_t *Body;
};

// The functions AddDefaultFunctions offers, in the order it adds them. The bodies use CRLF, the
// line end the code editor is set to.
const TDefaultFunction kDefaultFunctions[] = {
    {"InitializeReport", u"<!--- Do any initialization code that you need to do here --->\r\n"
                         u"\r\n"},
    {"BeforeExport",
     u"<qvargument name=\"pagecount\">\r\n"
     u"\r\n"
     u"<!--- change this to return the pages you need in an order other than the way they were created --->\r\n"
     u"<!--- by default, the code below returns all pages in their original order                      --->\r\n"
     u"\r\n"
     u"<!--- to insert a blank page, set the page value to -1                                          --->\r\n"
     u"<!---    (for example <qvset pages[13]=\"-1\"> would make page 13 be printed as a blank page)     --->\r\n"
     u"\r\n"
     u"<qvset pages=StructNew()>\r\n"
     u"<qvloop index=\"i\" from=\"1\" to=\"#arguments.pagecount#\">\r\n"
     u"\t<qvset pages[\"#i#\"]=\"#i#\">\r\n"
     u"</qvloop>\r\n"
     u"\r\n"
     u"<qvreturn pages>"},
    {"FinalizeReport", u"<!--- Do any clean-up code that you need to do here.                            --->\r\n"
                       u"<!--- Errors in this section will not show up on the screen, but will be in the --->\r\n"
                       u"<!--- Quavindrel error log                                                      --->\r\n"
                       u"\r\n"},
};

const QString kNewFunctionBody = QStringLiteral("\r\n<qvreturn somevar>");

TDazurBitBtn *FunctionListButton(const char *name, const char *hint, int glyph)
{
    auto *button = Named(new TDazurBitBtn, name);
    button->setToolTip(QLatin1String(hint));
    button->setFixedSize(24, 24);
    SetButtonGlyph(*button, glyph, true);
    return button;
}

QLabel *FunctionLineLabel(const QString &text, const char *name)
{
    auto *label = Named(new QLabel(text), name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

std::pair<int, int> FunctionBodySelection(const QString &body, int line, int column, int length)
{
    const auto lineEnd = [&body](qsizetype from) {
        while (from < body.size() && body.at(from) != QLatin1Char('\r') && body.at(from) != QLatin1Char('\n'))
            ++from;
        return from;
    };
    qsizetype lineStart = 0;
    for (int current = 1; current < line; ++current) {
        const qsizetype end = lineEnd(lineStart);
        if (end >= body.size())
            break;
        // CRLF is one line break, and so is a lone CR or LF.
        lineStart = end + (body.mid(end, 2) == QLatin1String("\r\n") ? 2 : 1);
    }
    // The column is held within its line, while the length may run across line breaks up to the
    // end of the body. A negative length selects nothing.
    const qsizetype start = std::clamp<qsizetype>(lineStart + column - 1, lineStart, lineEnd(lineStart));
    const qsizetype end = std::clamp<qsizetype>(start + std::max(length, 0), start, body.size());
    return {int(start), int(end - start)};
}

// Builds the widgets, connects them and then reads the stored settings. No function is open at the
// end: LoadFunctions fills the list, and FormShow applies the splitter width and picks the row to
// start on.
TfrmFunctionEditor::TfrmFunctionEditor(QWidget *parent) : TfrmQVDialogBase(parent)
{
    setObjectName(QStringLiteral("frmFunctionEditor"));
    setWindowTitle(QStringLiteral("Report Function Editor"));
    // Sizeable, with the system menu and maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(806, 563);

    pnlFunctionList = Named(new QWidget, "pnlFunctionList");
    auto *listLabel = Named(new QLabel(QStringLiteral("&Functions:")), "lblFunctions");
    btnAddDefaults = FunctionListButton("btnAddDefaults", "Add Default Functions", 12);
    btnAddFunction = FunctionListButton("btnAddFunction", "Add Function Name", 2);
    btnDeleteFunction = FunctionListButton("btnDeleteFunction", "Delete Function Name", 1);
    vstFunctionList = Named(new QListWidget, "vstFunctionList");
    vstFunctionList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The chosen function stays marked while the body has the focus.
    QPalette listColours = vstFunctionList->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        listColours.setColor(QPalette::Inactive, role, listColours.color(QPalette::Active, role));
    vstFunctionList->setPalette(listColours);
    listLabel->setBuddy(vstFunctionList);
    auto *listHeader = new QHBoxLayout;
    listHeader->addWidget(listLabel, 1);
    for (TDazurBitBtn *button : {btnAddDefaults, btnAddFunction, btnDeleteFunction})
        listHeader->addWidget(button);
    auto *listLayout = new QVBoxLayout(pnlFunctionList);
    listLayout->setContentsMargins(5, 5, 5, 5);
    listLayout->addLayout(listHeader);
    listLayout->addWidget(vstFunctionList, 1);

    auto *editorPanel = Named(new QWidget, "pnlFunctionEditor");
    tbFunctions = Named(new QToolBar(QStringLiteral("Function Editor Toolbar")), "tbFunctions");
    pnlFunctionName = Named(new QWidget, "pnlFunctionName");
    lblFunctionOpen = FunctionLineLabel(QStringLiteral("<qvfunction name=\""), "lblFunctionOpen");
    edFunctionName = Named(new QLineEdit(kUnnamedFunction), "edFunctionName");
    // The name goes into an attribute of the saved report: letters, digits
    // and "_" only, typed or pasted alike.
    edFunctionName->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9_]*")), edFunctionName));
    lblFunctionNameClose = FunctionLineLabel(QStringLiteral("\">"), "lblFunctionNameClose");
    auto *nameLine = new QHBoxLayout(pnlFunctionName);
    nameLine->setContentsMargins(0, 0, 0, 0);
    nameLine->setSpacing(1);
    nameLine->addWidget(lblFunctionOpen);
    nameLine->addWidget(edFunctionName);
    nameLine->addWidget(lblFunctionNameClose);
    nameLine->addStretch(1);
    seFunction = Named(new QsciScintilla, "seFunction");
    // LoadFunctions joins the lines of a body with CRLF, so lines typed here end the same way.
    seFunction->setEolMode(QsciScintilla::EolWindows);
    seFunction->setUtf8(true);
    seFunction->setWrapMode(QsciScintilla::WrapWord);
    seFunction->setMarginType(0, QsciScintilla::NumberMargin);
    seFunction->setMarginWidth(0, QStringLiteral("00000"));
    if (const TLexerFactory &factory = SharedRegistry().QVMLHighlighter)
        seFunction->setLexer(factory(seFunction));
    lblFunctionClose = FunctionLineLabel(QStringLiteral("</qvfunction>"), "lblFunctionClose");
    auto *editorLayout = new QVBoxLayout(editorPanel);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addWidget(tbFunctions);
    editorLayout->addWidget(pnlFunctionName);
    editorLayout->addWidget(seFunction, 1);
    editorLayout->addWidget(lblFunctionClose);

    splFunctions = Named(new QSplitter(Qt::Horizontal, pnlDialog), "splFunctions");
    splFunctions->addWidget(pnlFunctionList);
    splFunctions->addWidget(editorPanel);
    // The list alone can be dragged shut; its width of 0 is what WriteSettings records as
    // collapsed.
    splFunctions->setCollapsible(0, true);
    splFunctions->setCollapsible(1, false);
    splFunctions->setStretchFactor(1, 1);
    auto *panelLayout = new QVBoxLayout(pnlDialog);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(splFunctions);

    // OkClicked ends the dialog itself once the edits are stored. The Cancel button's mrAbort is
    // neither of the two results on which ShowFunctionEditor saves.
    btnOK->SetModalResult(mrNone);
    btnCancel->SetModalResult(mrAbort);
    btnHelp = Named(new TDazurBitBtn(QStringLiteral("&Help"), this), "btnHelp");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (TDazurBitBtn *button : {btnOK.data(), btnCancel.data(), btnHelp}) {
        button->setFixedSize(75, 25);
        // With no default or auto-default button among them, Enter in the name edit presses none
        // of these.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    btnOK->setDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(pnlDialog, 1);
    layout->addLayout(buttons);

    // Stays this way until ShowNode opens a row. Other methods take a hidden seFunction as the
    // sign that no function is open.
    SetEditingVisible(false);
    seFunction->setReadOnly(true);

    connect(btnOK, &QAbstractButton::clicked, this, Guarded(this, [this] { OkClicked(); }));
    connect(btnHelp, &QAbstractButton::clicked, this,
            Guarded(this, [] { TApplication::HelpContext(kFunctionEditorHelpTopic); }));
    connect(btnAddFunction, &QAbstractButton::clicked, this, Guarded(this, [this] { AddFunction(); }));
    connect(btnAddDefaults, &QAbstractButton::clicked, this, Guarded(this, [this] { AddDefaultFunctions(); }));
    connect(btnDeleteFunction, &QAbstractButton::clicked, this, Guarded(this, [this] { DeleteFunction(); }));
    connect(vstFunctionList, &QListWidget::currentItemChanged, this,
            Guarded(this, [this](QListWidgetItem *current, QListWidgetItem *previous) {
                CurrentRowChanged(current, previous);
            }));
    connect(vstFunctionList, &QListWidget::itemClicked, this, Guarded(this, [this](const QListWidgetItem *clicked) {
                // Not when the click's row change was refused: the name edit keeps the focus.
                if (clicked == vstFunctionList->currentItem() && seFunction->isVisible())
                    seFunction->setFocus();
            }));
    // A list dragged shut reports width 0, which is not taken over, so LeftWidth keeps the last
    // open width for WriteSettings.
    connect(splFunctions, &QSplitter::splitterMoved, this, Guarded(this, [this] {
                if (const int width = splFunctions->sizes().value(0); width > 0)
                    LeftWidth = width;
            }));
    // textEdited is sent for the user's typing but not for setText: a name changed by hand gets
    // its own message if it is refused.
    connect(edFunctionName, &QLineEdit::textEdited, this, Guarded(this, [this] { m_refusalShown = false; }));
    edFunctionName->installEventFilter(this);
    vstFunctionList->installEventFilter(this);

    ReadSettings();
    RestoreWindowPlacement(QStringLiteral("Pos_FunctionEditor"), false);
    const QFont font = CodeEditorFont();
    // With a lexer set, QScintilla takes its fonts from the lexer and the editor's own setFont has
    // no effect.
    if (QsciLexer *lexer = seFunction->lexer()) {
        lexer->setDefaultFont(font);
        lexer->setFont(font);
    } else {
        seFunction->setFont(font);
    }
    HookCodeEditor(seFunction, tbFunctions, true);
    vstFunctionList->setFocus();
}

// Runs however the dialog was closed, so placement and settings are stored even when the edits are
// dropped. The child widgets that WriteSettings reads still exist at this point.
TfrmFunctionEditor::~TfrmFunctionEditor()
{
    SaveWindowPlacement(QStringLiteral("Pos_FunctionEditor"));
    WriteSettings();
}

void TfrmFunctionEditor::ReadSettings()
{
    TRegistry registry(HKEY_CURRENT_USER);
    const bool stored = registry.OpenKeyReadOnly(SettingsRegistryKey() + kFunctionEditorKey);
    SetPosition(stored ? poDesigned : poMainFormCenter);
    if (!stored)
        return;
    // The values are read in turn, and one of the wrong type ends the reading: those before it are
    // kept, those after it stay at their defaults.
    try {
        if (registry.ValueExists(QStringLiteral("SplitterMin")))
            LeftCollapsed = registry.ReadBool(QStringLiteral("SplitterMin"));
        // At least 1, so that a stored 0 does not make an open list start with no width.
        if (registry.ValueExists(QStringLiteral("Splitter")))
            LeftWidth = std::max(1, registry.ReadInteger(QStringLiteral("Splitter")));
        if (registry.ValueExists(QStringLiteral("LastUsed")))
            LastUsed = registry.ReadString(QStringLiteral("LastUsed"));
    } catch (const ERegistryException &) {
        // A value of the wrong type keeps its default.
    }
}

void TfrmFunctionEditor::WriteSettings()
{
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(SettingsRegistryKey() + kFunctionEditorKey, true))
        return;
    const QList<int> sizes = splFunctions->sizes();
    // Until FormShow has set the splitter sizes they say nothing about the user's choice, so the
    // values read at the start are written back.
    const bool collapsed = m_shown ? sizes.value(0) == 0 : LeftCollapsed;
    registry.WriteBool(QStringLiteral("SplitterMin"), collapsed);
    const QListWidgetItem *current = vstFunctionList->currentItem();
    registry.WriteString(QStringLiteral("LastUsed"), current ? current->text() : QString());
    // A collapsed list stores the width it had when open: with LeftWidth 200 and sizes of 0 and
    // 600, SplitterMin becomes true and Splitter 200, so opening it again later can restore 200.
    registry.WriteInteger(QStringLiteral("Splitter"), collapsed || !m_shown ? LeftWidth : sizes.value(0));
    registry.CloseKey();
}

void TfrmFunctionEditor::ApplyUIFont()
{
    // The base goes first, so that the families set below are the ones that stay.
    TfrmQVDialogBase::ApplyUIFont();
    for (QWidget *widget : {static_cast<QWidget *>(lblFunctionOpen), static_cast<QWidget *>(lblFunctionNameClose),
                            static_cast<QWidget *>(lblFunctionClose)}) {
        QFont font = widget->font();
        font.setFamily(QStringLiteral("Courier New"));
        widget->setFont(font);
    }
    QFont font = edFunctionName->font();
    font.setFamily(GetSetting(siFontName).toString());
    font.setPointSize(10);
    edFunctionName->setFont(font);
}

// Appends a row, which the list then owns. The list's signals are blocked meanwhile, so adding
// does not run CurrentRowChanged; the callers choose the current row themselves.
QListWidgetItem *TfrmFunctionEditor::AddRow(const QString &name, const QString &body)
{
    auto *row = new QListWidgetItem(name);
    row->setData(kFunctionBodyRole, body);
    const QSignalBlocker blocker(vstFunctionList);
    vstFunctionList->addItem(row);
    return row;
}

void TfrmFunctionEditor::LoadFunctions(const TQVReport &report)
{
    {
        const QSignalBlocker blocker(vstFunctionList);
        vstFunctionList->clear();
    }
    // The row it pointed to went with the clear; ShowNode would otherwise store the editor's text
    // into a deleted item.
    CurrentNode = nullptr;
    for (int i = 0; i < report.UserFunctionCount(); ++i)
        AddRow(report.UserFunctionName(i), report.GetUserFunction(i).join(QStringLiteral("\r\n")));
    // Making the first row current runs CurrentRowChanged, which opens it in the editor.
    if (vstFunctionList->count() > 0)
        vstFunctionList->setCurrentRow(0);
    else
        ShowNode(nullptr);
}

// Rebuilds the report's functions from the rows in list order, which carries additions, renames
// and deletions over together. The open body goes into its row first, or what was typed since that
// row was opened would be lost.
void TfrmFunctionEditor::SaveFunctions(TQVReport &report)
{
    if (CurrentNode)
        CurrentNode->setData(kFunctionBodyRole, seFunction->text());
    report.ClearUserFunctions();
    for (int i = 0; i < vstFunctionList->count(); ++i) {
        const QListWidgetItem *row = vstFunctionList->item(i);
        report.AddUserFunction(row->text(), row->data(kFunctionBodyRole).toString());
    }
}

// Has to be called before the dialog is shown, since FormShow reads these values. The name
// replaces the last used one read from the settings, and line and column count from 1.
void TfrmFunctionEditor::SetStartPosition(const QString &functionName, int column, int line, int selectLength)
{
    LastUsed = functionName;
    StartColumn = column;
    StartLine = line;
    SelectLength = selectLength;
}

void TfrmFunctionEditor::FormShow()
{
    // The buttons sit in the form's layout; the base's placing is not wanted.
    m_shown = true;
    // A dialog 806 wide with a LeftWidth of 180 asks for 180 and 626; QSplitter fits the sizes to
    // the room it really has. The right side is kept at 1 or more when the stored width exceeds
    // the dialog's.
    splFunctions->setSizes({LeftCollapsed ? 0 : LeftWidth, std::max(1, width() - LeftWidth)});
    // The match is exact, case included; a name that no row has leaves the current row as it is.
    // The row must be made current before the selection, because SelectStartPosition works on the
    // text in the editor.
    if (!LastUsed.isEmpty()) {
        const QList<QListWidgetItem *> rows = vstFunctionList->findItems(LastUsed, Qt::MatchExactly);
        if (!rows.isEmpty()) {
            vstFunctionList->setCurrentItem(rows.first());
            if (StartLine >= 0)
                SelectStartPosition();
        }
    }
    // isHidden asks whether the editor itself was hidden, whereas isVisible would depend on its
    // parents being shown too.
    if (!seFunction->isHidden())
        seFunction->setFocus();
    else
        vstFunctionList->setFocus();
    UpdateEditorActionStates();
}

void TfrmFunctionEditor::SelectStartPosition()
{
    const TEditorText text = TEditorText::Of(*seFunction);
    const auto [start, length] = FunctionBodySelection(text.Text(), StartLine, StartColumn, SelectLength);
    // Scintilla counts positions in bytes of its UTF-8 text, the selection here in UTF-16 units:
    // an accented letter such as é before the selection is one unit but two bytes.
    const long from = text.BytePosition(start);
    seFunction->SendScintilla(QsciScintilla::SCI_SETSEL, from, long(text.BytePosition(start + length)));
    const int line = int(seFunction->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, from));
    const int onScreen = int(seFunction->SendScintilla(QsciScintilla::SCI_LINESONSCREEN));
    seFunction->setFirstVisibleLine(std::max(0, line - onScreen / 2));
}

void TfrmFunctionEditor::SetEditingVisible(bool visible)
{
    pnlFunctionName->setVisible(visible);
    lblFunctionClose->setVisible(visible);
    seFunction->setVisible(visible);
}

// Stores the editor's text in the open row, then loads the given one. The storing has to come
// first, while the editor still holds the old row's body. Given the row already open, it stores
// and reloads the same body and refreshes the name edit, which AddFunction relies on. A null row
// leaves the controls as they are and only ends the link to the old row.
void TfrmFunctionEditor::ShowNode(QListWidgetItem *row)
{
    if (CurrentNode)
        CurrentNode->setData(kFunctionBodyRole, seFunction->text());
    if (row) {
        seFunction->setText(row->data(kFunctionBodyRole).toString());
        edFunctionName->setText(row->text());
        seFunction->setReadOnly(false);
        SetEditingVisible(true);
        if (isVisible())
            seFunction->setFocus();
    }
    UpdateEditorActionStates();
    CurrentNode = row;
}

// Leaving a row commits its name here and its body in ShowNode. A name that another row has keeps
// the user on the row left.
void TfrmFunctionEditor::CurrentRowChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    if (m_restoringRow)
        return;
    if (previous && !seFunction->isHidden()) {
        if (RefusePendingName(previous)) {
            // The list cannot refuse the change; go back to the row left.
            m_restoringRow = true;
            // This runs the method again, and the flag makes that inner call return at once.
            // Without it the pending name would be checked for, and could be given to, the row the
            // user was just kept from.
            vstFunctionList->setCurrentItem(previous);
            m_restoringRow = false;
            return;
        }
        // Has to come before ShowNode, which overwrites the name edit with the next row's name.
        previous->setText(edFunctionName->text());
    }
    ShowNode(current);
}

// Returns true when another row already has the name in the edit; the caller must then give up its
// step, as the focus goes back to the edit. A raised m_refusalShown suppresses one message and is
// used up here, so a later refusal speaks again.
bool TfrmFunctionEditor::RefusePendingName(const QListWidgetItem *row)
{
    if (!row || seFunction->isHidden() || IsNameUniqueBesides(edFunctionName->text(), row))
        return false;
    // Leaving the edit has just said so when the same click led here.
    if (!m_refusalShown)
        ShowDuplicateNameMessage();
    m_refusalShown = false;
    edFunctionName->setFocus();
    edFunctionName->selectAll();
    return true;
}

// Ignores case, so BeforeExport and beforeexport clash. The given row is left out, which lets a
// function keep its own name; a null row leaves none out.
bool TfrmFunctionEditor::IsNameUniqueBesides(const QString &name, const QListWidgetItem *row) const
{
    const QString lower = name.toLower();
    for (int i = 0; i < vstFunctionList->count(); ++i) {
        const QListWidgetItem *other = vstFunctionList->item(i);
        if (other != row && other->text().toLower() == lower)
            return false;
    }
    return true;
}

bool TfrmFunctionEditor::IsFunctionNameUnique(const QString &name) const
{
    return IsNameUniqueBesides(name, vstFunctionList->currentItem());
}

void TfrmFunctionEditor::ShowDuplicateNameMessage()
{
    MessageDlg(TranslateText(QStringLiteral("A function with this name already exists.")), mtError, {mbOK});
}

// Moves the name from the edit into the current row. Returns true also when no function is open,
// and false once the user has been told that the name is taken; the row then keeps its former
// name.
bool TfrmFunctionEditor::ApplyFunctionName()
{
    QListWidgetItem *current = vstFunctionList->currentItem();
    if (seFunction->isHidden() || !current)
        return true;
    if (IsFunctionNameUnique(edFunctionName->text())) {
        current->setText(edFunctionName->text());
        return true;
    }
    // Tells RefusePendingName that the message has been shown, in case the action that took the
    // focus away ends there.
    m_refusalShown = true;
    ShowDuplicateNameMessage();
    edFunctionName->selectAll();
    edFunctionName->setFocus();
    return false;
}

// The row is added without a name and made current before a name is sought. That change first
// stores the pending name of the row left, so the search sees it, and IsFunctionNameUnique passes
// over the current row, which is now the new one.
void TfrmFunctionEditor::AddFunction()
{
    if (RefusePendingName(vstFunctionList->currentItem()))
        return;
    QListWidgetItem *row = AddRow(QString(), kNewFunctionBody);
    vstFunctionList->setCurrentItem(row);
    QString name = kUnnamedFunction;
    // With UnnamedFunction and UnnamedFunction1 taken, the loop stops at UnnamedFunction2.
    for (int number = 1; !IsFunctionNameUnique(name); ++number)
        name = kUnnamedFunction + QString::number(number);
    row->setText(name);
    // The change of row opened it while its name was still empty; showing it again brings the name
    // into the edit.
    ShowNode(row);
    edFunctionName->setFocus();
}

void TfrmFunctionEditor::AddDefaultFunctions()
{
    QListWidgetItem *first = nullptr;
    for (const TDefaultFunction &function : kDefaultFunctions) {
        const QString name = QLatin1String(function.Name);
        // MatchFixedString ignores case, as the uniqueness test does, so a default differing from
        // a row only in case is passed over.
        if (!vstFunctionList->findItems(name, Qt::MatchFixedString).isEmpty())
            continue;
        AddFunction();
        edFunctionName->setText(name);
        ApplyFunctionName();
        // Changes the editor alone; the row receives this body when the editor's text is next
        // stored.
        seFunction->setText(QString::fromUtf16(function.Body));
        if (!first)
            first = vstFunctionList->currentItem();
    }
    // Goes back to the first function added; if every default was there already, the current row
    // stays.
    if (first)
        vstFunctionList->setCurrentItem(first);
}

// Moves to a neighbouring row before deleting, because the change of row still writes a name and a
// body into the row being left. Without a current row, or with No as the answer, only the action
// states are refreshed.
void TfrmFunctionEditor::DeleteFunction()
{
    QListWidgetItem *asked = vstFunctionList->currentItem();
    if (asked && MessageDlg(QStringLiteral("Are you sure you want to delete the function \"%1\"?").arg(asked->text()),
                            mtConfirmation, {mbYes, mbNo}) == mrYes) {
        const int row = vstFunctionList->row(asked);
        // Of the rows A, B and C, deleting B moves on to C, and deleting C moves back to B. For a
        // sole row both lookups give null.
        QListWidgetItem *next = vstFunctionList->item(row + 1);
        if (!next)
            next = vstFunctionList->item(row - 1);
        // The name being edited goes with its row.
        edFunctionName->setText(asked->text());
        // With the stored name back in the edit, CurrentRowChanged has no duplicate to refuse and
        // opens the neighbour.
        if (next) {
            vstFunctionList->setCurrentItem(next);
        } else {
            // Clearing the pointer keeps ShowNode and SaveFunctions from storing into the deleted
            // row; the editor returns to the state the constructor gave it.
            CurrentNode = nullptr;
            SetEditingVisible(false);
            seFunction->setReadOnly(true);
        }
        {
            // Deleting an item also takes it out of the list. The blocked signals keep
            // CurrentRowChanged from being handed a row that is being destroyed.
            const QSignalBlocker blocker(vstFunctionList);
            delete asked;
        }
        CurrentNode = vstFunctionList->currentItem();
    }
    UpdateEditorActionStates();
}

// A name that is taken does not hold the dialog open: the row's former name stands and the dialog
// ends with mrOk.
void TfrmFunctionEditor::OkClicked()
{
    ApplyFunctionName();
    if (CurrentNode)
        CurrentNode->setData(kFunctionBodyRole, seFunction->text());
    done(mrOk);
}

// The name goes into its row here, because SaveFunctions stores the open body but takes the names
// from the rows.
void TfrmFunctionEditor::reject()
{
    ApplyFunctionName();
    TfrmQVDialogBase::reject();
}

void TfrmFunctionEditor::keyPressEvent(QKeyEvent *event)
{
    // Escape closes nothing here: closing keeps the edits.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    TfrmQVDialogBase::keyPressEvent(event);
}

bool TfrmFunctionEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the edit applies the name, but not once the dialog is hidden, so a focus loss at
    // that stage raises no message. The event still goes on to the base.
    if (watched == edFunctionName && event->type() == QEvent::FocusOut && !isHidden())
        ApplyFunctionName();
    if (watched == edFunctionName && event->type() == QEvent::KeyPress &&
        static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Escape puts the row's name back and goes no further.
        if (const QListWidgetItem *current = vstFunctionList->currentItem();
            current && edFunctionName->text() != current->text()) {
            edFunctionName->setText(current->text());
            edFunctionName->selectAll();
        }
        return true;
    }
    if (watched == vstFunctionList && event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        // Qt marks the keypad's Delete with KeypadModifier, so that key does not match here, nor
        // does Delete with Shift or Ctrl.
        if (key.key() == Qt::Key_Delete && key.modifiers() == Qt::NoModifier) {
            DeleteFunction();
            return true;
        }
    }
    return TfrmQVDialogBase::eventFilter(watched, event);
}

// Returns true when the functions were written back, whether or not any of them changed.
bool ShowFunctionEditor(TQVReport &report, const QString &functionName, int column, int line, int selectionLength)
{
    const std::unique_ptr<TfrmFunctionEditor> editor = CreateForm<TfrmFunctionEditor>();
    editor->LoadFunctions(report);
    // Without a name, the last used function from the settings decides the row to start on.
    if (!functionName.isEmpty())
        editor->SetStartPosition(functionName, column, line, selectionLength);
    const int result = ExecModal(*editor);
    // mrCancel saves just as mrOk does. Any other result, such as the Cancel button's mrAbort,
    // leaves the report as it was.
    if (result != mrOk && result != mrCancel)
        return false;
    editor->SaveFunctions(report);
    return true;
}

// Registers ShowFunctionEditor as the editor of report functions, until FinaliseFunctionEditor
// puts an empty function in its place.
void InitialiseFunctionEditor()
{
    SetEditReportFunctions(ShowFunctionEditor);
}

void FinaliseFunctionEditor()
{
    SetEditReportFunctions({});
}

} // namespace qv
