/*
 * Implements the expression builder window, which edits one expression with the help of a
 * catalogue of elements, operator buttons, quick formats and a file dialog.
 * ShowExpressionBuilderEx drives a use: it takes the single form, loads the expression, hooks the
 * editor, sets the mode with PrepareFor and runs the window, then hands back the text if accepted.
 * Elements and operators reach the editor through InsertText or WrapSelection, which count in
 * UTF-16 indexes and leave the conversion to Selection and SetSelection. The form also answers the
 * shared completion services with names and parameters from the catalogue, the registry and the
 * active report.
 */
#include "u_ExpBuilder.h"

#include "Handles.h"
#include "OKDialog.h"
#include "u_Application.h"
#include "u_BetterWideComboBox.h"
#include "u_CodeScanning.h"
#include "u_EditorCompletion.h"
#include "u_EditorControlHooks.h"
#include "u_EditorText.h"
#include "u_FileAccess.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_Paths.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_ReportControls.h"
#include "u_ReportItemUtils.h"
#include "u_ReportTextUtils.h"
#include "u_Scintilla.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_Shortcut.h"
#include "u_TagHelpWindow.h"
#include "u_UndoJournal.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace qv {

namespace {

const QString kFileNameType = QStringLiteral("image.FileName");
const QString kBlobType = QStringLiteral("image.BLOB");
const QString kBlobClass = QStringLiteral("java.io.InputStream");
const QString kStringClass = QStringLiteral("java.lang.String");

// Owns the one builder form. It stays empty until ExpBuilder makes the form, and
// FinaliseExpBuilder empties it again.
std::unique_ptr<TfrmExpBuilder> &BuilderInstance()
{
    static std::unique_ptr<TfrmExpBuilder> instance;
    return instance;
}

// The two column widths of the quick-format rows, measured once.
struct TQuickFormatWidths
{
    int Sample = 0;
    int Function = 0;
};

// The first caller's font settles both widths for good; metrics passed later are ignored. A Sample
// of 0 means not measured yet, and the added 10 pixels keep a measured width from being 0.
TQuickFormatWidths &QuickFormatWidths(const QFontMetrics &metrics)
{
    static TQuickFormatWidths widths;
    if (widths.Sample == 0) {
        widths.Sample = metrics.horizontalAdvance(QStringLiteral("Wed, March 24, 2004")) + 10;
        widths.Function = metrics.horizontalAdvance(QStringLiteral("DateFormat(\"ddd, mmmm dd, yyyy\")")) + 10;
    }
    return widths;
}

// The sample of a quick-format row: the text before its TAB.
QString QuickFormatSample(const QString &row)
{
    const qsizetype tab = row.indexOf(QLatin1Char('\t'));
    return tab < 0 ? row : row.left(tab);
}

// Draws a quick-format row as its sample and, in a second column, its
// function text; every row is as high as the box's text plus 4 pixels.
class TQuickFormatDelegate : public QStyledItemDelegate
{
public:
    TQuickFormatDelegate(int rowHeight, QObject *parent) : QStyledItemDelegate(parent), m_rowHeight(rowHeight) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        const TQuickFormatWidths &widths = QuickFormatWidths(option.fontMetrics);
        // The constructor gives the drop-down list the same sum as its width, so the two have to
        // change together.
        return {widths.Sample + widths.Function + 25, m_rowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QString text = index.data().toString();
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        const QRect rect = option.rect.adjusted(2, 0, 0, 0);
        painter->drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, QuickFormatSample(text));
        // A row without a TAB has no function text and is drawn as its sample alone.
        if (tab >= 0)
            painter->drawText(rect.adjusted(QuickFormatWidths(option.fontMetrics).Sample + 5, 0, 0, 0),
                              Qt::AlignVCenter | Qt::AlignLeft, text.mid(tab + 1));
    }

private:
    int m_rowHeight;
};

// The quick-format box: closed, it shows the chosen row's sample alone and
// is wide enough for the widest one (129 pixels at least).
class TQuickFormatBox : public TBetterWideComboBox
{
public:
    using TBetterWideComboBox::TBetterWideComboBox;

    QSize sizeHint() const override
    {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const QSize text(QuickFormatWidths(fontMetrics()).Sample, fontMetrics().height());
        const QSize box = style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
        return {std::max(box.width(), 129), box.height()};
    }
    // Keeps a layout from squeezing the box below the widest sample.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The style option holds the whole row, TAB and function text included, so it is cut down
        // before the label is drawn.
        option.currentText = QuickFormatSample(option.currentText);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

struct TOperator
{
    const char *Caption;
    const char *Open;
    const char *Close; // empty: Open replaces the selection
};

// A null caption stands for a separator. The caption is also the key by which OperatorClicked
// finds the row, so captions must stay unique. "&&" is shown as a single ampersand, since Qt takes
// one "&" as a mnemonic mark, and inserts " & ".
constexpr TOperator kOperators[] = {
    {"+", " + ", ""},       {"-", " - ", ""},     {"/", " / ", ""},     {"*", " * ", ""},       {nullptr, "", ""},
    {"&&", " & ", ""},      {nullptr, "", ""},    {"=", " IS ", ""},    {">", " GT ", ""},      {"<", " LT ", ""},
    {"<>", " IS NOT ", ""}, {nullptr, "", ""},    {"not", " NOT ", ""}, {"or", " OR ", ""},     {"and", " AND ", ""},
    {"xor", " XOR ", ""},   {nullptr, "", ""},    {"#..#", "#", "#"},   {"\"..\"", "\"", "\""}, {"'..'", "'", "'"},
    {"( .. )", "(", ")"},   {"[ .. ]", "[", "]"},
};

// Decides where a parameter name may begin in FindFirstParam. Spaces, quotes and brackets are not
// in the set, so they are skipped before the name.
bool IsParamChar(QChar c)
{
    return (c.unicode() < 128 && c.isLetterOrNumber()) || QStringView(u"!#$%-?_").contains(c);
}

// Element values may begin with their own caption, which the lists show separately. With caption
// "Left", the value "Left(string)" leaves "(string)"; case does not matter, and a value that
// begins otherwise is returned whole.
QString WithoutCaptionPrefix(QString value, const QString &caption)
{
    if (value.startsWith(caption, Qt::CaseInsensitive))
        value.remove(0, caption.size());
    return value;
}

const TTag *ChildCategory(const TTag &parent, const QString &caption)
{
    for (const TTag *child : parent.GetChildTags(QStringLiteral("CAT"))) {
        if (child->GetAttributes().GetValue(QStringLiteral("CAPTION")) == caption)
            return child;
    }
    return nullptr;
}

// Pairs the marked-up row for the completion list with the bare word, so the column and style
// marks stay out of the text to insert.
TCompletionItem WordItem(const QString &word, const QString &firstColumn = QString())
{
    return {firstColumn + QStringLiteral("\\column{}\\style{+B}") + word + QStringLiteral("\\style{-B}"), word};
}

} // namespace

// Finds the first argument after an opening bracket as start and length. In "Left(string, count)"
// the bracket is at 4, the name starts at 5 and the comma at 11 ends it, giving {5, 6}. A length
// of 0 means there is none, as in "Now()", in text without a bracket, or when no bracket, comma or
// semicolon ends the argument.
std::pair<int, int> FindFirstParam(const QString &text)
{
    int open = -1;
    int start = -1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (start < 0) {
            if (c == QLatin1Char('('))
                open = i;
            else if (open >= 0 && IsParamChar(c))
                start = i;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            return {start, i - start};
        }
    }
    return {0, 0};
}

// Appends without clearing, so callers can join several kinds in one list. Kinds 6, 7 and 8 come
// from the shared registry and work without a report; the other kinds are read from the active
// report and add nothing when there is none. Report elements without a name attribute are skipped.
void AddReportItemNames(QStringList &list, int kind, const QString &prefix)
{
    const TSharedRegistry &registry = SharedRegistry();
    const QStringList *builtins = kind == 6   ? &registry.BuiltinVariables
                                  : kind == 7 ? &registry.ExtraVariableNames
                                  : kind == 8 ? &registry.QueryVariables
                                              : nullptr;
    if (builtins) {
        for (const QString &name : *builtins)
            list.append(prefix + name);
        return;
    }
    const TQVReport *report = ActiveReport();
    if (!report)
        return;
    for (int i = 0; i < report->ReportElementCount(kind); ++i) {
        const TXMLElement *element = report->GetReportElement(kind, i);
        if (const TXMLAttribute *name = element->GetAttribute(element->IndexOfAttribute(QStringLiteral("name"))))
            list.append(prefix + name->Value);
    }
}

// The shown row has `word` in its first column, then the caption and what its value adds to it.
// The text to insert is the caption alone, with "()" after it when asCall is set, as for the
// functions.
void AddCatalogueItems(TCompletionItems &items, const TTag &category, const QString &word, bool asCall)
{
    for (const auto &[caption, tag] : CategoryElementRows(category)) {
        const QString rest = WithoutCaptionPrefix(tag->GetAttributes().GetValue(QStringLiteral("VALUE")), caption);
        items.append({word + QStringLiteral("\\column{}\\style{+B}") + caption + QStringLiteral("\\style{-B} ") + rest,
                      asCall ? caption + QStringLiteral("()") : caption});
    }
}

// Builds the window around the panels and buttons that the base class must already have made,
// since they are placed and connected here. Settings that depend on a particular use are left to
// PrepareFor and FormShow.
TfrmExpBuilder::TfrmExpBuilder(QWidget *parent) : TfrmHierarchyBrowser(parent)
{
    DefinitionFile = ProgramFolder() + QStringLiteral("/Extensions/ExpressionElements.vtm");
    CacheKey = QStringLiteral("ExpBuilder");
    RootCaption = QStringLiteral("Expression Elements");
    setObjectName(QStringLiteral("frmExpBuilder"));
    setWindowTitle(QStringLiteral("Expression Builder"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMinimumSize(507, 409);
    resize(750, 546);

    pnlExpressionBuilder = Named(new QWidget, "pnlExpressionBuilder");
    lblQuickFormat = Named(new QLabel(QStringLiteral("&Quick Format:")), "lblQuickFormat");
    lblImageType = Named(new QLabel(QStringLiteral("&Image Type:")), "lblImageType");
    lblSubreport = Named(new QLabel(QStringLiteral("The subreport can be a relative filename.")), "lblSubreport");
    cbImageType = Named(new QComboBox, "cbImageType");
    cbImageType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QuickFormatBox = Named(new TQuickFormatBox, "QuickFormatBox");
    QuickFormatBox->setItemDelegate(
        new TQuickFormatDelegate(QuickFormatBox->fontMetrics().height() + 4, QuickFormatBox));
    btnBrowse = Named(new QPushButton(QStringLiteral("&Browse ...")), "btnBrowse");
    btnApply = Named(new QPushButton(QStringLiteral("&Apply")), "btnApply");
    tbButtons = Named(new QToolBar, "tbButtons");
    memoExpression = Named(new QsciScintilla, "memoExpression");
    memoExpression->setWrapMode(QsciScintilla::WrapWord);
    memoExpression->setTabWidth(4);
    memoExpression->setUtf8(true);
    // The editor works without highlighting when no factory is registered; FormShow then sets the
    // font on the editor itself.
    if (const TLexerFactory &factory = SharedRegistry().JavaScriptHighlighter)
        memoExpression->setLexer(factory(memoExpression));
    lblQuickFormat->setBuddy(QuickFormatBox);
    lblImageType->setBuddy(cbImageType);

    for (const TOperator &item : kOperators) {
        if (!item.Caption) {
            tbButtons->addSeparator();
            continue;
        }
        QAction *action = tbButtons->addAction(QString::fromUtf8(item.Caption));
        const QString caption = QString::fromUtf8(item.Caption);
        // The lambda keeps its own copy of the caption, through which OperatorClicked finds the
        // operator again.
        connect(action, &QAction::triggered, this, Guarded(this, [this, caption] { OperatorClicked(caption); }));
    }

    // The mode's controls, the operators on a row of their own (beside the
    // quick-format row they would not all fit), then the editor.
    auto *top = new QGridLayout(pnlExpressionBuilder);
    top->setContentsMargins(0, 6, 0, 0);
    // The labels share one cell and the two boxes another. PrepareFor decides which of them are
    // visible, so a control added here needs its visibility set there too.
    top->addWidget(lblQuickFormat, 0, 0);
    top->addWidget(lblImageType, 0, 0);
    top->addWidget(lblSubreport, 0, 0, 1, 2);
    top->addWidget(QuickFormatBox, 0, 1);
    top->addWidget(cbImageType, 0, 1);
    top->addWidget(btnApply, 0, 2);
    top->addWidget(btnBrowse, 0, 3);
    top->setColumnStretch(4, 1);
    top->addWidget(tbButtons, 1, 0, 1, 5);
    top->addWidget(memoExpression, 2, 0, 1, 5);
    top->setRowStretch(2, 1);

    splExpressionBuilder = Named(new QSplitter(Qt::Vertical, this), "splExpressionBuilder");
    splExpressionBuilder->addWidget(pnlExpressionBuilder);
    splExpressionBuilder->addWidget(pnlTreeAndHelpBrowser);
    // Extra height goes to the tree and help panel; the expression panel keeps its size until the
    // splitter is moved.
    splExpressionBuilder->setStretchFactor(1, 1);
    splExpressionBuilder->setSizes({160, 400});

    lblExpressionResult = Named(new QLabel, "lblExpressionResult");
    lblExpressionResult->setWordWrap(true);
    btnInsert = Named(new QPushButton(QStringLiteral("&OK")), "btnInsert");
    btnCancel = Named(new QPushButton(QStringLiteral("&Cancel")), "btnCancel");
    btnHelp = Named(new QPushButton(QStringLiteral("&Help")), "btnHelp");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblExpressionResult, 1);
    for (QPushButton *button : {btnInsert, btnCancel, btnHelp}) {
        // Push buttons in a dialog are auto-default unless told otherwise, so Enter pressed
        // elsewhere in the window could click one of these three.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->addWidget(splExpressionBuilder, 1);
    layout->addLayout(buttons);

    connect(btnInsert, &QPushButton::clicked, this, Guarded(this, [this] { OkClicked(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded(this, [this] { CancelClicked(); }));
    connect(btnHelp, &QPushButton::clicked, this, Guarded(this, [] { TApplication::HelpContext(14); }));
    connect(btnApply, &QPushButton::clicked, this, Guarded(this, [this] { Apply(); }));
    connect(btnBrowse, &QPushButton::clicked, this, Guarded(this, [this] { Browse(); }));
    connect(btnToggleHelp, &QToolButton::clicked, this, Guarded(this, [this] { ToggleHelp(); }));
    connect(btnMaximizeHelp, &QToolButton::clicked, this, Guarded(this, [this] {
                TfrmTagHelp &help = TagHelpWindow();
                help.setWindowTitle(QStringLiteral("Expression Builder Help"));
                help.show();
                help.ShowTagHelp(CurrentDescription(), CurrentHelpFile(), QString());
            }));
    // OkClicked reads this flag to ask about a format that was chosen but not applied; Apply and
    // FormShow clear it.
    connect(QuickFormatBox, &QComboBox::currentIndexChanged, this,
            Guarded(this, [this] { QuickFormatChangedFlag = true; }));
    connect(cbImageType, &QComboBox::currentIndexChanged, this,
            Guarded(this, [this] { btnBrowse->setEnabled(FileNameTypeShown()); }));
    connect(lstElements, &QListWidget::itemDoubleClicked, this, Guarded(this, [this] { InsertSelectedElement(); }));
    // Both filters lead to this form's eventFilter, which adds insertion by key to the list and
    // word help to the editor.
    lstElements->installEventFilter(this);
    memoExpression->installEventFilter(this);

    QStringList formats;
    FillDateFormatList(formats);
    FillNumberFormatList(formats);
    QuickFormatBox->addItems(formats);
    const TQuickFormatWidths &widths = QuickFormatWidths(QuickFormatBox->fontMetrics());
    QuickFormatBox->SetDropDownWidth(widths.Sample + widths.Function + 25);
    QuickFormatBox->setCurrentIndex(0);
    // Filling the box has already raised the flag through the connection made above, so it is
    // cleared only now.
    QuickFormatChangedFlag = false;
    // The window starts with the description hidden.
    htmlDescription->hide();
}

TfrmExpBuilder::~TfrmExpBuilder()
{
    SaveWindowPlacement(QStringLiteral("Pos_ExpBuilder"));
}

// Reads back the window placement that the destructor saves; both must use the same key.
void TfrmExpBuilder::FormCreate()
{
    TfrmHierarchyBrowser::FormCreate();
    RestoreWindowPlacement(QStringLiteral("Pos_ExpBuilder"), false);
}

void TfrmExpBuilder::LoadCatalogue()
{
    // Cleared ahead of the base call so that the load already sees it.
    AddRootNode = false;
    TfrmHierarchyBrowser::LoadCatalogue();
}

// Keeps the text as OpeningExpression as well, which CancelClicked gives back as the result.
void TfrmExpBuilder::SetExpression(const QString &text)
{
    memoExpression->setText(text);
    OpeningExpression = text;
}

// Matches the caption exactly, case included. Returns null before a catalogue is loaded or when no
// top category has that caption, and callers have to test for it.
const TTag *TfrmExpBuilder::TopCategory(const QString &caption) const
{
    if (!Catalogue)
        return nullptr;
    for (const TTag *category : CatalogueCategories(*Catalogue)) {
        if (category->GetAttributes().GetValue(QStringLiteral("CAPTION")) == caption)
            return category;
    }
    return nullptr;
}

// The object path, compared without case, picks the list; the scope counts only when no path
// matches. An unknown path outside the editor's own scope gives an empty list. Names from the
// active report are read afresh at each call, so the list follows changes in the report.
TCompletionItems TfrmExpBuilder::FillCompletionList(const QString &scope, const QString &objectPath)
{
    TCompletionItems items;
    const auto is = [&objectPath](const char *path) {
        return objectPath.compare(QLatin1String(path), Qt::CaseInsensitive) == 0;
    };
    // Pairs a kind of report element with the registry kind that belongs to it. FillElementList
    // uses the same pairs, and the two should stay in step so that completion and the element list
    // offer the same names.
    const auto reportItems = [&items](const QString &word, std::initializer_list<int> kinds) {
        QStringList names;
        for (int kind : kinds)
            AddReportItemNames(names, kind, QString());
        for (const QString &name : names)
            items.append(WordItem(name, word));
    };
    const auto words = [&items](std::initializer_list<const char *> list) {
        for (const char *word : list)
            items.append(WordItem(QLatin1String(word)));
    };
    if (is("query")) {
        reportItems(QStringLiteral("query"), {rkField, 8});
    } else if (is("calc")) {
        reportItems(QStringLiteral("calc"), {rkVariable, 6});
    } else if (is("param")) {
        reportItems(QStringLiteral("param"), {rkParameter, 7});
    } else if (is("report")) {
        if (const TQVReport *report = ActiveReport()) {
            for (int i = 0; i < report->UserFunctionCount(); ++i) {
                const QString name = report->UserFunctionName(i);
                items.append({QStringLiteral("\\column{}\\style{+B}") + name + QStringLiteral("\\style{-B}"),
                              name + QStringLiteral("()")});
            }
        }
    } else if (is("server")) {
        words({"Quavindrel", "OS"});
    } else if (is("server.OS")) {
        words({"AdditionalInformation", "BuildNumber", "Name", "Version"});
    } else if (is("server.Quavindrel")) {
        words({"Expiration", "ProductLevel", "ProductName", "ProductVersion", "SerialNumber", "SupportedLocales"});
    } else if (is("session")) {
        words({"QVID", "QVToken", "sessionid", "URLToken"});
    } else if (is("client")) {
        words({"QVID", "QVToken", "HitCount", "LastVisit", "TimeCreated", "URLToken"});
    } else if (is("cgi")) {
        if (const TTag *variables = TopCategory(QStringLiteral("Variables")))
            if (const TTag *cgi = ChildCategory(*variables, QStringLiteral("CGI Variables")))
                AddCatalogueItems(items, *cgi, QString(), false);
    } else if (scope == InternalSelfScope) {
        // With no object before the caret, offers the object names whose members the branches
        // above list, followed by the catalogue's functions as calls.
        words({"calc", "cgi", "client", "query", "param", "server", "session"});
        if (const TTag *functions = TopCategory(QStringLiteral("Functions")))
            AddCatalogueItems(items, *functions, QStringLiteral("func"), true);
    }
    return items;
}

// Gives the parameter text without its brackets: for the name "left" and the value "Left(string,
// count)" it returns "string, count". Empty when the catalogue or the function is not there, or
// when the function takes nothing.
QString TfrmExpBuilder::GetFunctionParams(const QString &name)
{
    const TTag *functions = TopCategory(QStringLiteral("Functions"));
    if (!functions)
        return QString();
    for (const auto &[caption, tag] : GetCategoryElements(*functions)) {
        if (caption.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QString rest = WithoutCaptionPrefix(tag->GetAttributes().GetValue(QStringLiteral("VALUE")), caption).trimmed();
        // A lone bracket is left as it is; from two characters on, one bracket is taken off either
        // end, so "()" becomes empty.
        if (rest.size() > 1) {
            if (rest.startsWith(QLatin1Char('(')))
                rest.remove(0, 1);
            if (rest.endsWith(QLatin1Char(')')))
                rest.chop(1);
        }
        return rest.trimmed();
    }
    return QString();
}

// Returns start and length in UTF-16 units. Scintilla counts UTF-8 bytes, so with the "1" of "é1"
// selected it reports 2 and 3, which become {1, 1}. Both ends are converted against the same
// snapshot of the text.
std::pair<int, int> TfrmExpBuilder::Selection() const
{
    const TEditorText text = TEditorText::Of(*memoExpression);
    const int start = text.CharIndex(int(memoExpression->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART)));
    const int end = text.CharIndex(int(memoExpression->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND)));
    return {start, end - start};
}

// Takes UTF-16 units and measures them against the text as it is now, so it has to be called after
// a replacement, not before. Ends beyond the text are clamped, and the caret lands at the end of
// the selection.
void TfrmExpBuilder::SetSelection(int start, int length)
{
    const TEditorText text = TEditorText::Of(*memoExpression);
    memoExpression->SendScintilla(QsciScintilla::SCI_SETSEL, text.BytePosition(start),
                                  long(text.BytePosition(start + length)));
}

// With nothing selected the text goes in at the caret, which WrapSelection relies on.
void TfrmExpBuilder::ReplaceSelection(const QString &text)
{
    memoExpression->replaceSelectedText(text);
}

// Replaces the selection and prepares the next step. A plain text, such as a field name, is left
// selected. Otherwise the first parameter is selected and takes over what was selected before:
// with "name" selected, inserting "Left(string, count)" gives "Left(name, count)" with "name"
// selected again. Text without a parameter, such as an operator, leaves the caret behind it.
void TfrmExpBuilder::InsertText(const QString &text, bool plain)
{
    // Both are read before the replacement, which would otherwise lose the old selection and its
    // start.
    const QString selected = memoExpression->selectedText();
    const int start = Selection().first;
    ReplaceSelection(text);
    if (plain) {
        SetSelection(start, int(text.size()));
        memoExpression->setFocus();
        return;
    }
    const auto [param, length] = FindFirstParam(text);
    if (length > 0) {
        SetSelection(start + param, length);
        if (!selected.isEmpty()) {
            ReplaceSelection(selected);
            SetSelection(start + param, int(selected.size()));
        }
        memoExpression->setFocus();
        // The shared services act on the editor hooked last, so the parameter hint is asked for
        // only while that is this editor.
        if (TMethodHolderObject *hooks = EditorHooks(); hooks && hooks->CurrentEditor() == memoExpression)
            hooks->Completion().ParamHintExecute();
        return;
    }
    memoExpression->setFocus();
}

// Puts the marks around the selection as one undo step. The closing mark goes in first, because
// inserting the opening one would shift the position where it belongs.
void TfrmExpBuilder::WrapSelection(const QString &open, const QString &close)
{
    const auto [start, length] = Selection();
    memoExpression->beginUndoAction();
    SetSelection(start + length, 0);
    ReplaceSelection(close);
    SetSelection(start, 0);
    ReplaceSelection(open);
    memoExpression->endUndoAction();
    // Counts on both marks being one character long, as in kOperators. With two characters
    // selected at 3, the caret goes to 7, just behind the closing mark; with an empty selection it
    // goes between the marks.
    SetSelection(length < 2 ? start + 1 : start + length + 2, 0);
    memoExpression->setFocus();
}

void TfrmExpBuilder::OperatorClicked(const QString &caption)
{
    for (const TOperator &item : kOperators) {
        if (!item.Caption || caption != QLatin1String(item.Caption))
            continue;
        // A non-empty closing mark means a pair to put around the selection; otherwise the
        // operator replaces it.
        if (*item.Close)
            WrapSelection(QString::fromUtf8(item.Open), QString::fromUtf8(item.Close));
        else
            InsertText(QString::fromUtf8(item.Open), false);
        return;
    }
}

// A row that carries a catalogue tag inserts the element's value and offers its first parameter.
// Rows without a tag are the names FillElementList put in, and the category's caption supplies
// their prefix: "city" under "Query Fields" becomes "query.city". "Report Data" rows already show
// the prefix.
void TfrmExpBuilder::InsertSelectedElement()
{
    const QListWidgetItem *row = lstElements->currentItem();
    if (!row)
        return;
    if (const TTag *element = TagOf(row)) {
        InsertText(element->GetAttributes().GetValue(QStringLiteral("VALUE")), false);
        return;
    }
    const TTag *category = TagOf(SelectedCategoryNode());
    const QString caption = category ? category->GetAttributes().GetValue(QStringLiteral("CAPTION")) : QString();
    QString text;
    if (caption == QLatin1String("Query Fields"))
        text = QStringLiteral("query.") + row->text();
    else if (caption == QLatin1String("Calculated Fields"))
        text = QStringLiteral("calc.") + row->text();
    else if (caption == QLatin1String("Input Parameters"))
        text = QStringLiteral("param.") + row->text();
    else if (caption == QLatin1String("Report Data"))
        text = row->text();
    InsertText(text, true);
}

// Four categories, known by their captions, list names from the report and the registry; the rest
// are left to the base class. The captions must match those tested in InsertSelectedElement, which
// turns the rows back into text.
void TfrmExpBuilder::FillElementList(const TTag &category)
{
    const QString caption = category.GetAttributes().GetValue(QStringLiteral("CAPTION"));
    QStringList names;
    if (caption == QLatin1String("Query Fields")) {
        AddReportItemNames(names, rkField, QString());
        AddReportItemNames(names, 8, QString());
    } else if (caption == QLatin1String("Calculated Fields")) {
        AddReportItemNames(names, rkVariable, QString());
        AddReportItemNames(names, 6, QString());
    } else if (caption == QLatin1String("Input Parameters")) {
        AddReportItemNames(names, rkParameter, QString());
        AddReportItemNames(names, 7, QString());
    } else if (caption == QLatin1String("Report Data")) {
        for (const auto &[prefix, kinds] : {std::pair{QStringLiteral("query."), std::pair{rkField, 8}},
                                            std::pair{QStringLiteral("calc."), std::pair{rkVariable, 6}},
                                            std::pair{QStringLiteral("param."), std::pair{rkParameter, 7}}}) {
            AddReportItemNames(names, kinds.first, prefix);
            AddReportItemNames(names, kinds.second, prefix);
        }
    } else {
        TfrmHierarchyBrowser::FillElementList(category);
        return;
    }
    // Clearing and refilling would otherwise send selection signals for rows that are about to go.
    const QSignalBlocker blocker(lstElements);
    lstElements->clear();
    lstElements->addItems(names);
}

void TfrmExpBuilder::ShowElementHelp(const TTag &element)
{
    const QString value = element.GetAttributes().GetValue(QStringLiteral("VALUE"));
    TCatalogueHelp help = GetHelpText(element, CatalogueFolder());
    // An element without a help file gets its value as a heading. The value is escaped because
    // characters such as "<" would be read as HTML.
    if (help.HelpFile.isEmpty())
        help.Description = QStringLiteral("<B>") + value.toHtmlEscaped() + QStringLiteral("</B><P>") + help.Description;
    ShowDescription(help.Description, help.HelpFile, help.Anchor);
}

// The box holds display names, so the internal type name goes through the same conversion before
// the two are compared.
bool TfrmExpBuilder::FileNameTypeShown() const
{
    return cbImageType->currentText() == DtdNameToDisplayName(kFileNameType);
}

// Chooses what the window offers. A class attribute means an image, with the type box and Browse;
// isSubreport gives Browse and the note on relative names; with neither, the quick formats are
// shown. As the form is reused, both the controls to show and those to hide are set each time.
void TfrmExpBuilder::PrepareFor(TXMLAttribute *imageClassAttribute, const QString &propertyName, bool isSubreport)
{
    const bool image = imageClassAttribute != nullptr;
    if (image) {
        // Keeps the box's change handler quiet during the refill; the state of Browse is set below
        // for the mode as a whole.
        const QSignalBlocker blocker(cbImageType);
        cbImageType->clear();
        cbImageType->addItems({DtdNameToDisplayName(kFileNameType), DtdNameToDisplayName(kBlobType)});
        cbImageType->setCurrentIndex(imageClassAttribute->Value == kBlobClass ? 1 : 0);
    }
    lblImageType->setVisible(image);
    cbImageType->setVisible(image);
    cbImageType->setEnabled(image);
    btnBrowse->setVisible(isSubreport || image);
    btnBrowse->setEnabled(isSubreport || (image && FileNameTypeShown()));
    const bool quickFormat = !isSubreport && !image;
    for (QWidget *control : {static_cast<QWidget *>(lblQuickFormat), static_cast<QWidget *>(QuickFormatBox),
                             static_cast<QWidget *>(btnApply)}) {
        control->setVisible(quickFormat);
        control->setEnabled(quickFormat);
    }
    lblSubreport->setVisible(isSubreport);
    // Despite its name, this filter also serves subreports, where it offers report files.
    m_imageFilter = isSubreport ? QStringLiteral("Quavindrel Report Files (*.qvr)|*.qvr|All Files (*.*)|*.*")
                                : QStringLiteral("All Graphic files (*.png, *.jpg, *.jpeg, *.gif)|*.png;*.jpg;"
                                                 "*.jpeg;*.gif|PNG Files (*.png)|*.png|JPEG Files (*.jpg, "
                                                 "*.jpeg)|*.jpg;*.jpeg|GIF Files (*.gif)|*.gif|All files "
                                                 "(*.*)|*.*");
    const QString display = DtdNameToDisplayName(propertyName);
    lblExpressionResult->setVisible(!display.isEmpty());
    if (!display.isEmpty()) {
        // The sentence is translated with its placeholder still in it, and the property's name is
        // filled in afterwards, so one translation serves every property.
        QString text = TranslateText(propertyName == QLatin1String("printWhenExpression")
                                         ? QStringLiteral("The \"%s\" property expects a Boolean to be returned")
                                         : QStringLiteral("The \"%s\" property expects a String to be returned"));
        lblExpressionResult->setText(text.replace(QLatin1String("%s"), display));
    }
}

// Wraps the selected text, or the whole expression when nothing is selected, in the function of
// the chosen row. A row without function text changes nothing, but the flag is cleared all the
// same.
void TfrmExpBuilder::Apply()
{
    const QString text = QuickFormatBox->currentText();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    const QString function = tab < 0 ? QString() : text.mid(tab + 1);
    if (!function.isEmpty()) {
        if (!memoExpression->hasSelectedText())
            memoExpression->selectAll();
        const QString selected = memoExpression->selectedText();
        const int start = Selection().first;
        ReplaceSelection(InsertFormatArgument(function, selected));
        // Selects the argument again, taking it to stand right after the function's first bracket:
        // in "DateFormat(" that bracket is at 10, so the selection begins 11 past the start.
        SetSelection(start + int(function.indexOf(QLatin1Char('('))) + 1, int(selected.size()));
        memoExpression->setFocus();
    }
    QuickFormatChangedFlag = false;
}

// Starts the file dialog from the path in the expression and writes the choice back in quotes,
// relative to the report where possible. With the report in C:/reports, "img\logo.png" opens
// C:/reports/img and proposes logo.png; choosing that file gives "img/logo.png". Cancelling leaves
// the expression as it was.
void TfrmExpBuilder::Browse()
{
    QString current = memoExpression->hasSelectedText() ? memoExpression->selectedText() : memoExpression->text();
    if (current.size() > 1) {
        if (current.startsWith(QLatin1Char('"')))
            current.remove(0, 1);
        if (current.endsWith(QLatin1Char('"')))
            current.chop(1);
    }
    current.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const TQVReport *report = ActiveReport();
    // A report that has no file name yet falls back to the current directory.
    QString reportDir = report && !report->FileName().isEmpty() ? QFileInfo(report->FileName()).absolutePath()
                                                                : QFileInfo(QStringLiteral(".")).absoluteFilePath();
    // The closing slash lets a folder be appended directly. It also keeps a file in C:/reports2
    // from passing as one inside C:/reports in the prefix test below.
    if (!reportDir.endsWith(QLatin1Char('/')))
        reportDir += QLatin1Char('/');
    const qsizetype slash = current.lastIndexOf(QLatin1Char('/'));
    QString folder = reportDir;
    if (slash >= 0) {
        const QString part = current.left(slash);
        const bool absolute = part.startsWith(QLatin1Char('/')) || part.startsWith(QLatin1String("//")) ||
                              (part.size() > 1 && part.at(1) == QLatin1Char(':'));
        folder = absolute ? part : reportDir + part;
    }
    QStringList files{current.mid(slash + 1)};
    if (!OpenFileDialog(files, folder, m_imageFilter, TranslateText(QStringLiteral("Image File Name")), false) ||
        files.isEmpty())
        return;
    QString chosen = files.first();
    // A file outside the report's folder keeps its full path.
    if (chosen.startsWith(reportDir))
        chosen.remove(0, reportDir.size());
    chosen = QLatin1Char('"') + chosen.replace(QLatin1Char('\\'), QLatin1Char('/')) + QLatin1Char('"');
    if (!memoExpression->hasSelectedText())
        memoExpression->selectAll();
    const int start = Selection().first;
    ReplaceSelection(chosen);
    // ShowExpressionBuilderEx may call this before the window is shown, when there is no point in
    // selecting the text or taking the focus.
    if (isVisible()) {
        SetSelection(start, int(chosen.size()));
        memoExpression->setFocus();
    }
}

// Asks about a format that was chosen but not applied, and only while text is selected for it to
// work on. Answering no still closes the window. The result is stored before done() ends the modal
// run, since the caller reads it straight afterwards.
void TfrmExpBuilder::OkClicked()
{
    if (QuickFormatChangedFlag && memoExpression->hasSelectedText() &&
        MessageDlg(TranslateText(QStringLiteral("The quick format selection changed, do you want to apply it?")),
                   mtConfirmation, {mbYes, mbNo}) == mrYes)
        Apply();
    ResultExpression = memoExpression->text();
    done(mrOk);
}

void TfrmExpBuilder::CancelClicked()
{
    ResultExpression = OpeningExpression;
    done(mrCancel);
}

namespace {

QString WordAtCaret(QsciScintilla &editor)
{
    int line = 0;
    int index = 0;
    editor.getCursorPosition(&line, &index);
    return editor.wordAtLineIndex(line, index);
}

} // namespace

// Looks the word up without regard to case, in the functions first and then in the variables, and
// shows the first match in the separate help window. A word found in neither gives an error box;
// no word at the caret does nothing.
void TfrmExpBuilder::HelpForWordAtCaret()
{
    const QString word = WordAtCaret(*memoExpression);
    if (word.isEmpty())
        return;
    for (const char *caption : {"Functions", "Variables"}) {
        const TTag *category = TopCategory(QLatin1String(caption));
        if (!category)
            continue;
        for (const auto &[name, tag] : GetCategoryElements(*category)) {
            if (name.compare(word, Qt::CaseInsensitive) != 0)
                continue;
            const TCatalogueHelp help = GetHelpText(*tag, CatalogueFolder());
            TfrmTagHelp &window = TagHelpWindow();
            window.setWindowTitle(QStringLiteral("Expression Builder Help"));
            window.show();
            window.ShowTagHelp(help.Description, help.HelpFile, QString());
            return;
        }
    }
    ShowErrorBox(TranslateText(QStringLiteral("Unable to find help for \"%s\".")).replace(QLatin1String("%s"), word));
}

// Walks the category tree for an element with this caption, ignoring case, and selects the first
// one found together with its help. When nothing matches, the selection stays as it is.
void TfrmExpBuilder::SelectElementByName(const QString &word)
{
    for (QTreeWidgetItemIterator it(treeCategories); *it; ++it) {
        const TTag *category = TagOf(*it);
        if (!category)
            continue;
        for (const auto &[caption, tag] : CategoryElementRows(*category)) {
            if (caption.compare(word, Qt::CaseInsensitive) != 0)
                continue;
            // The category is selected first because the rows searched next have to be those of
            // that category.
            treeCategories->setCurrentItem(*it);
            const QList<QListWidgetItem *> rows = lstElements->findItems(caption, Qt::MatchExactly);
            if (!rows.isEmpty())
                lstElements->setCurrentItem(rows.first());
            ShowElementHelp(*tag);
            return;
        }
    }
}

// Shows or hides the description under the tree, with a larger minimum height while it is shown.
// isHidden() asks about the widget's own state, whether or not the window around it is visible.
void TfrmExpBuilder::ToggleHelp()
{
    if (!htmlDescription->isHidden()) {
        setMinimumHeight(409);
        SetDescriptionShown(false);
        return;
    }
    // With no category chosen there would be nothing to describe, so the word at the caret is
    // tried first.
    if (!SelectedCategoryNode())
        SelectElementByName(WordAtCaret(*memoExpression));
    setMinimumHeight(434);
    SetDescriptionShown(true);
}

// Shortcuts and font are read from the settings at each showing, so changed preferences reach a
// form that is kept between uses.
void TfrmExpBuilder::FormShow()
{
    TfrmHierarchyBrowser::FormShow();
    QuickFormatChangedFlag = false;
    SetCompletionShortcuts(ShortcutToKeySequence(GetSetting(siCompletionShortcut).toInt()),
                           ShortcutToKeySequence(GetSetting(siInsightShortcut).toInt()));
    QFont font = memoExpression->font();
    font.setFamily(GetSetting(siFontName).toString());
    font.setPointSize(GetSetting(siFontSize).toInt());
    // With a lexer in place the styles carry the font, and a font set on the editor alone would
    // not show.
    if (QsciLexer *lexer = memoExpression->lexer())
        lexer->setFont(font);
    else
        memoExpression->setFont(font);
    // With everything selected, typing replaces the old expression, and an element inserted next
    // takes it over as its first parameter.
    memoExpression->selectAll();
    memoExpression->setFocus();
    // The editor was hooked while hidden, which leaves its commands off.
    UpdateEditorActionStates();
}

// Ctrl+F1 opens the separate help window and F1 alone toggles the description; other keys go to
// the base class.
bool TfrmExpBuilder::FormKeyDown(QKeyEvent &event)
{
    if (event.key() == Qt::Key_F1 && event.modifiers() == Qt::ControlModifier) {
        btnMaximizeHelp->click();
        return true;
    }
    if (event.key() == Qt::Key_F1 && event.modifiers() == Qt::NoModifier) {
        ToggleHelp();
        return true;
    }
    return TfrmHierarchyBrowser::FormKeyDown(event);
}

bool TfrmExpBuilder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == memoExpression && event->type() == QEvent::KeyRelease) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        // Acts when F1 is let go and ignores the releases that auto-repeat produces while the key
        // is held. The event is not swallowed but goes on to the base class.
        if (key.key() == Qt::Key_F1 && key.modifiers() == Qt::NoModifier && !key.isAutoRepeat())
            HelpForWordAtCaret();
    }
    if (watched == lstElements && event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Space) {
            InsertSelectedElement();
            // Reports the key as handled, so the list does not act on it as well.
            return true;
        }
    }
    return TfrmHierarchyBrowser::eventFilter(watched, event);
}

// An open completion list would be left behind at its old place. The services may not exist yet,
// since the form can be made before the first hook.
void TfrmExpBuilder::moveEvent(QMoveEvent *event)
{
    TfrmHierarchyBrowser::moveEvent(event);
    if (TMethodHolderObject *hooks = EditorHooks())
        hooks->Completion().Close();
}

void TfrmExpBuilder::resizeEvent(QResizeEvent *event)
{
    TfrmHierarchyBrowser::resizeEvent(event);
    if (TMethodHolderObject *hooks = EditorHooks())
        hooks->Completion().Close();
}

// Makes the form at the first call and returns the same one afterwards. Use ExpBuilderExists to
// ask without making it.
TfrmExpBuilder &ExpBuilder()
{
    std::unique_ptr<TfrmExpBuilder> &instance = BuilderInstance();
    if (!instance)
        instance = CreateForm<TfrmExpBuilder>();
    return *instance;
}

bool ExpBuilderExists()
{
    return BuilderInstance() != nullptr;
}

namespace {

// Sets the image's class and records it in one undo group on the selected
// image the class belongs to; another selected image keeps its own class, so
// undo leaves it alone. With no active report the class changes unrecorded.
void UpdateImageClass(TXMLAttribute &attribute, bool blob)
{
    const QString oldValue = attribute.Value;
    TQVReport *report = ActiveReport();
    if (!report) {
        attribute.Value = blob ? kBlobClass : kStringClass;
        return;
    }
    report->BeginUndoGroup(QStringLiteral("Update Property"));
    try {
        attribute.Value = blob ? kBlobClass : kStringClass;
        if (attribute.Value != oldValue && report->StretchHandle) {
            TStretchHandle &handle = *report->StretchHandle;
            for (int i = 0; i < handle.GetChildCount(); ++i) {
                auto *image = dynamic_cast<TReportImage *>(handle.GetChild(i));
                TXMLElement *expression =
                    image ? FindElementByName(QStringLiteral("imageExpression"), image->Element()) : nullptr;
                const TXMLAttribute *imageClass =
                    expression ? expression->GetAttribute(expression->IndexOfAttribute(QStringLiteral("class")))
                               : nullptr;
                // Compares addresses, not values: another selected image may have an equal class,
                // but only the one that owns this attribute gets the undo record.
                if (imageClass == &attribute)
                    WriteModifyRecord(image, attribute.Name(), oldValue, imageClass->Value, false, true, true, report);
            }
        }
    } catch (...) {
        // The undo group has to be closed on this path too, or later changes would fall into it;
        // the exception then goes on to the caller.
        report->EndUndoGroup();
        if (QWidget *tree = SharedRegistry().PropertyTree)
            tree->update();
        throw;
    }
    report->EndUndoGroup();
    if (QWidget *tree = SharedRegistry().PropertyTree)
        tree->update();
}

} // namespace

// Runs one edit and returns whether it was accepted; `expression` changes only in that case. A
// null class attribute means the property is not an image, and an empty initial path leaves the
// tree's selection alone.
bool ShowExpressionBuilderEx(QString &expression, const QString &initialPath, TXMLAttribute *imageClassAttribute,
                             const QString &propertyName, bool isSubreport)
{
    // Has to be asked before ExpBuilder(), which makes the form if there is none.
    const bool existed = ExpBuilderExists();
    TfrmExpBuilder &builder = ExpBuilder();
    // A form kept from an earlier use may still list the names of another report or an older
    // state, so its current category is filled again.
    if (existed)
        builder.CategorySelected(builder.SelectedCategoryNode());
    builder.SetExpression(expression);
    // Hooked at each use because the shared services follow the editor hooked last. There is no
    // toolbar, and the extras are off since this window is the expression builder itself.
    HookCodeEditor(builder.memoExpression, nullptr, false);
    if (!initialPath.isEmpty())
        builder.SetInitialPath(initialPath);
    builder.PrepareFor(imageClassAttribute, propertyName, isSubreport);

    bool accepted = false;
    // For an empty file-name expression the file dialog comes first, and a chosen file is accepted
    // without showing the builder. If none is chosen, the builder opens as usual. isHidden() is
    // used because the form is not on screen yet, so isVisible() would be false.
    if (!builder.btnBrowse->isHidden() && expression.isEmpty() && builder.FileNameTypeShown()) {
        builder.Browse();
        if (!builder.memoExpression->text().isEmpty()) {
            builder.ResultExpression = builder.memoExpression->text();
            accepted = true;
        }
    }
    if (!accepted)
        accepted = ExecModal(builder) == mrOk;
    if (accepted && imageClassAttribute)
        UpdateImageClass(*imageClassAttribute, !builder.FileNameTypeShown());
    if (accepted)
        expression = builder.GetResult();
    return accepted;
}

// Lets other code reach the builder through callbacks. The catalogue provider makes the form when
// it is first asked, even if the window is never shown.
void InitialiseExpBuilder()
{
    SetShowExpressionBuilder(
        [](QString &expression, TXMLAttribute *imageClassAttribute, const QString &propertyName, bool isSubreport) {
            return ShowExpressionBuilderEx(expression, QString(), imageClassAttribute, propertyName, isSubreport);
        });
    SetCodeCatalogueProvider([]() -> TCodeCatalogue * { return &ExpBuilder(); });
}

// The callbacks go first: a late request to the catalogue provider would otherwise make the form
// anew after it was freed. Freeing the form also saves its window placement.
void FinaliseExpBuilder()
{
    SetCodeCatalogueProvider({});
    SetShowExpressionBuilder({});
    BuilderInstance().reset();
    FreeTagHelpWindow();
}

} // namespace qv
