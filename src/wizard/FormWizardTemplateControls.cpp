// The wizard window's controls: one of its kind for each tag, with the
// attributes every control shares (place, alignment, name, hint, fonts).

#include "FormWizardTemplate.h"

#include "CorbentServerCombo.h"
#include "DazurButton.h"
#include "FormWizardTemplateParts.h"
#include "FrameDualList.h"
#include "FrameSortList.h"
#include "OKDialog.h"
#include "u_Application.h"
#include "u_ChartSettings.h"
#include "u_ColorBox.h"
#include "u_EditorControlHooks.h"
#include "u_FileUtils.h"
#include "u_FontUtils.h"
#include "u_Localization.h"
#include "u_PropertyEditors.h"
#include "u_ReportHelpers.h"
#include "u_ReportTextUtils.h"
#include "u_Scintilla.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_Text.h"
#include "u_TextUtils.h"
#include "u_WizardAdapters.h"
#include "u_WizardDefinition.h"
#include "u_WizardMarkup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>
#include <climits>
#include <tuple>
#include <utility>

namespace qv {

namespace {

// Turns one parsed wizard tag into a live Qt widget and gives it its font, place, state and name.
// CreateWizardControl picks the widget by tag name, hooks its signals to the window's public
// handlers and records it in m_pageControls. It then runs ApplyFontAttributes before
// ApplyCommonAttributes, since the font decides the size hint used for placing; companion buttons
// come last because they are carved out of the finished rectangle. Fonts and placement can refer
// to other controls through FindWizardControl, which knows just the controls built so far.
// Alignment is kept in a dynamic property on the widget, and AlignChildren reads it back to lay
// out a container.
const char *const kAlignProperty = "qvWizardAlign";

// The glyph of a BUTTONIMAGE value; -1 for none.
int ButtonImageGlyph(const QString &value)
{
    static const std::pair<const char *, int> glyphs[] = {
        {"WBTOK", 8},     {"WBTCANCEL", 3},  {"WBTADDFILE", 2}, {"WBTADD", 2},   {"WBTREMOVEFILE", 1},
        {"WBTREMOVE", 1}, {"WBTEDIT", 0},    {"WBTDELETE", 5},  {"WBTUP", 7},    {"WBTDOWN", 6},
        {"WBTCLOSE", 4},  {"WBTIMPORT", 12}, {"WBTEXPORT", 13}, {"WBTQUERY", 14}};
    // The whole value is compared, case included, so WBTADD and WBTADDFILE cannot be mistaken for
    // each other wherever they stand in the table.
    for (const auto &[name, glyph] : glyphs)
        if (value == QLatin1String(name))
            return glyph;
    // Zero cannot serve as "none" because it is a real glyph, that of WBTEDIT; the caller tests
    // for >= 0.
    return -1;
}

// Looks the shape up by its exact upper-case name. A tag without SHAPE passes an empty string,
// which matches no entry and so gives a box, as does an unknown word.
TBevelShape BevelShapeOf(const QString &value)
{
    static const std::pair<const char *, TBevelShape> shapes[] = {
        {"BSBOX", bsBox},           {"BSFRAME", bsFrame},
        {"BSTOPLINE", bsTopLine},   {"BSBOTTOMLINE", bsBottomLine},
        {"BSLEFTLINE", bsLeftLine}, {"BSRIGHTLINE", bsRightLine},
        {"BSSPACER", bsSpacer}};
    for (const auto &[name, shape] : shapes)
        if (value == QLatin1String(name))
            return shape;
    return bsBox;
}

// "/n" and "/t" of a TEXT attribute as line breaks and tabs.
QString MarkupText(const QString &text)
{
    // Works on a copy and replaces by plain text search: "one/ntwo" becomes two lines.
    QString result = text;
    result.replace(QLatin1String("/n"), QLatin1String("\n"));
    result.replace(QLatin1String("/t"), QLatin1String("\t"));
    return result;
}

// Adds one ITEM to the list control that is open. A target that is neither a combo box nor a list
// widget gets nothing.
void AddListItem(QWidget *target, const QString &text)
{
    if (auto *combo = qobject_cast<QComboBox *>(target)) {
        // A combo box's first item would become its choice: it stays empty.
        const QSignalBlocker blocker(combo);
        // Adding to an empty combo box moves its index from -1 to 0, and restoring the saved -1
        // leaves nothing chosen. Signals are blocked meanwhile, so PublicOnChange does not run for
        // either move.
        const int choice = combo->currentIndex();
        combo->addItem(text);
        combo->setCurrentIndex(choice);
    } else if (auto *list = qobject_cast<QListWidget *>(target))
        list->addItem(text);
}

// Picks the lexer factory from the shared registry by highlighter name; PHP, HTML and QVML share
// one. The new lexer gets the given parent.
QsciLexer *CreateHighlighter(const QString &name, QObject *parent)
{
    const TSharedRegistry &registry = SharedRegistry();
    const TLexerFactory *factory = nullptr;
    if (name == QLatin1String("PHP") || name == QLatin1String("HTML") || name == QLatin1String("QVML"))
        factory = &registry.QVMLHighlighter;
    else if (name == QLatin1String("SQL"))
        factory = &registry.SQLHighlighter;
    else if (name == QLatin1String("JAVA"))
        factory = &registry.JavaScriptHighlighter;
    // Null comes back both for an unknown name and for a registry entry that holds no factory; the
    // caller then leaves the editor without a lexer.
    return factory && *factory ? (*factory)(parent) : nullptr;
}

} // namespace

// Builds the widget for one tag and returns it. Null means there is nothing to tag or to open as a
// container: an ITEM, a TABSHEET outside a tab control, or an unknown tag. The branches only
// create and wire the widget; registering, fonts, placing and naming follow in the shared part
// below, so a new tag needs just its own branch. The page is the key for registration, while the
// container becomes the Qt parent.
QWidget *TfrmWizardTemplate::CreateWizardControl(QWidget *page, QWidget *container, QWidget *itemsTarget,
                                                 const QStringList &attributes, const QString &tagName)
{
    // Keeps a missing attribute apart from an empty one. The text and isTrue helpers drop that
    // difference, so branches that care whether the attribute was written at all call this one.
    auto attribute = [&](const char *name) { return GetTagAttribute(attributes, QLatin1String(name)); };
    auto text = [&](const char *name) { return attribute(name).value_or(QString()); };
    auto isTrue = [&](const char *name) { return IsTrueValue(text(name)); };
    // The fallback is used just when the attribute is missing, and it is not translated.
    auto translated = [&](const char *name, const QString &otherwise) {
        const std::optional<QString> value = attribute(name);
        return value ? TranslateText(*value) : otherwise;
    };
    // Passes the control itself to the handler as the sender and drops the signal's own arguments.
    // The static_cast goes to the class that declares the signal, so the control must really be of
    // that class.
    auto connectEvent = [this](QWidget *control, auto signal, void (TfrmWizardTemplate::*handler)(QWidget *)) {
        connect(static_cast<typename QtPrivate::FunctionPointer<decltype(signal)>::Object *>(control), signal, this,
                Guarded(this, [this, control, handler] { (this->*handler)(control); }));
    };

    QWidget *control = nullptr;
    // Set to false by the bevel, image and code editor branches, which must not take the font
    // attributes.
    bool carriesText = true;
    if (tagName == QLatin1String("ITEM")) {
        // An ITEM outside an open list is dropped.
        if (itemsTarget) {
            // Caption and value share one string: CAPTION "Red" with VALUE "1" is stored as
            // "Red=1", and without VALUE as plain "Red". An empty VALUE still adds the "=".
            QString item = translated("CAPTION", QString());
            if (const std::optional<QString> value = attribute("VALUE"))
                item += QLatin1Char('=') + *value;
            AddListItem(itemsTarget, item);
        }
        return nullptr;
    } else if (tagName == QLatin1String("TABCONTROL")) {
        auto *tabs = new QTabWidget(container);
        // Connected before there are sheets, so adding the first one, which moves the current
        // index from -1 to 0, already reaches PublicOnChange.
        connectEvent(tabs, &QTabWidget::currentChanged, &TfrmWizardTemplate::PublicOnChange);
        control = tabs;
    } else if (tagName == QLatin1String("TABSHEET")) {
        // A sheet can live only in a tab control. With null returned, the page builder does not
        // open it as a container, and the controls that follow go to the enclosing one.
        auto *tabs = qobject_cast<QTabWidget *>(container);
        if (!tabs)
            return nullptr;
        // Made without a parent because addTab takes the sheet over; ApplyCommonAttributes later
        // recognises it by its index in the tab widget.
        auto *sheet = new QWidget;
        tabs->addTab(sheet, translated("CAPTION", QStringLiteral("TabSheet")));
        // A sheet not laid out yet has no size: its controls measure by the
        // notebook.
        sheet->resize(0, 0);
        control = sheet;
    } else if (tagName == QLatin1String("GROUPBOX")) {
        auto *panel = new TDataPanel(container);
        // The border is the default: a raised inner and a lowered outer bevel, unless NOBORDER is
        // true.
        const bool border = !isTrue("NOBORDER");
        panel->SetBevelInner(border ? bvRaised : bvNone);
        panel->SetBevelOuter(border ? bvLowered : bvNone);
        control = panel;
    } else if (tagName == QLatin1String("BEVEL")) {
        auto *bevel = new TReportBevel(nullptr);
        bevel->setParent(container);
        bevel->SetRaised(text("STYLE") == QLatin1String("BSRAISED"));
        bevel->SetShape(BevelShapeOf(text("SHAPE")));
        control = bevel;
        carriesText = false;
    } else if (tagName == QLatin1String("BUTTON")) {
        auto *button = new TDazurBitBtn(translated("CAPTION", QString()), container);
        // A missing or unknown BUTTONIMAGE gives -1 and the button stays without a glyph.
        const int glyph = ButtonImageGlyph(text("BUTTONIMAGE"));
        if (glyph >= 0)
            SetButtonGlyph(*button, glyph, true);
        connectEvent(button, &QAbstractButton::clicked, &TfrmWizardTemplate::PublicOnClick);
        control = button;
    } else if (tagName == QLatin1String("LABEL") || tagName == QLatin1String("URLLABEL")) {
        const bool url = tagName == QLatin1String("URLLABEL");
        // The placeholder text matters: the label is placed before its CAPTION is set, so the size
        // hint comes from this word, and it stays visible when the tag has no CAPTION.
        auto *label = new QLabel(url ? QStringLiteral("Test") : QStringLiteral("LabelName"), container);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (url) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, Qt::blue);
            label->setPalette(palette);
            QFont font = label->font();
            font.setUnderline(true);
            label->setFont(font);
            // This tip is a default. A non-empty HINT replaces it later in ApplyCommonAttributes.
            label->setToolTip(attribute("URL") ? text("URL") : translated("CAPTION", QString()));
            label->setCursor(Qt::PointingHandCursor);
            label->setProperty(kRoleProperty, int(TWizardRole::UrlLabel));
        } else if (attribute("TRANSPARENT") && !isTrue("TRANSPARENT")) {
            // The background is filled only when TRANSPARENT is written and false; a label without
            // the attribute keeps Qt's default.
            label->setAutoFillBackground(true);
        }
        control = label;
    } else if (tagName == QLatin1String("EDITBOX") || tagName == QLatin1String("BROWSEEDITBOX")) {
        // The text goes in through the constructor, before the signal is connected, so the
        // starting value does not count as a change. BROWSEEDITBOX gets no change handler here;
        // its button is added once the edit has its place.
        auto *edit = new QLineEdit(text("TEXT"), container);
        if (tagName == QLatin1String("EDITBOX")) {
            if (text("NUMERICTYPE") == QLatin1String("INTEGER"))
                edit->setProperty(kRoleProperty, int(TWizardRole::IntegerEdit));
            connectEvent(edit, &QLineEdit::textChanged, &TfrmWizardTemplate::PublicOnChange);
        }
        control = edit;
    } else if (tagName == QLatin1String("MEASUREMENT")) {
        auto *measurement = new TVTPropertyMeasurement(container);
        // Set before connecting, so that loading the starting value does not run PublicOnChange.
        measurement->SetValue(SafeStrToInt(text("VALUE"), 0));
        connectEvent(measurement, &QLineEdit::textChanged, &TfrmWizardTemplate::PublicOnChange);
        control = measurement;
    } else if (tagName == QLatin1String("COLORPICKER")) {
        auto *colors = new TColorBox(container);
        colors->AddExtendedColors();
        colors->AddNoneEntry();
        colors->AddCustomEntry();
        control = colors;
    } else if (tagName == QLatin1String("SPINNER")) {
        auto *spinner = new QSpinBox(container);
        // Limits that are missing fall back to 0, and two zeros stand for "no limits": the full
        // int range is then allowed.
        const int minimum = SafeStrToInt(text("MINVALUE"), 0), maximum = SafeStrToInt(text("MAXVALUE"), 0);
        if (minimum == 0 && maximum == 0)
            spinner->setRange(INT_MIN, INT_MAX);
        else
            spinner->setRange(minimum, maximum);
        // Must come after the range, because QSpinBox clamps a value to the current range and
        // starts with 0 to 99: a VALUE of 500 set first would end up as 99. It also comes before
        // the connection, so it raises no change event.
        spinner->setValue(SafeStrToInt(text("VALUE"), 0));
        connectEvent(spinner, &QSpinBox::valueChanged, &TfrmWizardTemplate::PublicOnChange);
        control = spinner;
    } else if (tagName == QLatin1String("COMBOBOX") || tagName == QLatin1String("FONTCOMBOBOX")) {
        auto *combo = new QComboBox(container);
        combo->setEditable(isTrue("EDITABLE"));
        // The font list is filled here in one go; BuildWizardPage collects ITEM tags for COMBOBOX
        // and LISTBOX, not for this tag.
        if (tagName == QLatin1String("FONTCOMBOBOX"))
            combo->addItems(ListFontNames(false, false));
        // Adding the font names made the first one current. Clearing it before the signal is
        // connected starts the box with no choice and no change event.
        combo->setCurrentIndex(-1);
        connectEvent(combo, &QComboBox::currentIndexChanged, &TfrmWizardTemplate::PublicOnChange);
        control = combo;
    } else if (tagName == QLatin1String("PVXCOMBOBOX")) {
        auto *servers = new TCorbentServerCombo(container);
        servers->SetServerTypes(TServerTypes(stPVX));
        connect(servers, &TCorbentServerCombo::ServerChanged, this,
                Guarded(this, [this, servers] { PublicOnChange(servers); }));
        control = servers;
    } else if (tagName == QLatin1String("IMAGE")) {
        auto *image = new QLabel(container);
        const QString fileName = text("FILENAME");
        // Looks beside the file that supplied this page first, which BuildWizardPage noted in
        // m_supplyingFile, and then beside the main wizard. An inherited page can so bring its own
        // pictures or use those of the started wizard.
        QString path = ResolveWizardPath(m_supplyingFile, fileName);
        if (!QFileInfo(path).isFile() && !WizardFiles.isEmpty())
            path = ResolveWizardPath(MainWizardFile(WizardFiles), fileName);
        // An empty FILENAME is ruled out separately, so nothing is loaded for it whatever path
        // came out. A picture that is not found leaves an empty label, which is still placed and
        // named.
        if (!fileName.isEmpty() && QFileInfo(path).isFile())
            image->setPixmap(QPixmap::fromImage(ReadImageFile(path)));
        image->setProperty(kRoleProperty, int(TWizardRole::ClickImage));
        // Scripts name further pictures relative to the started wizard.
        new TPictureAdapter(
            image, [this](const QString &file) { return ResolveWizardPath(MainWizardFile(WizardFiles), file); });
        control = image;
        carriesText = false;
    } else if (tagName == QLatin1String("MEMO")) {
        auto *memo = new QPlainTextEdit(container);
        if (isTrue("TRANSPARENT")) {
            QPalette palette = memo->palette();
            // Seen as transparent by painting the text area in the button colour of the same
            // palette.
            palette.setColor(QPalette::Base, palette.color(QPalette::Button));
            memo->setPalette(palette);
        }
        // Read-only needs EDITABLE written and false; a memo without the attribute can be edited.
        memo->setReadOnly(attribute("EDITABLE") && !isTrue("EDITABLE"));
        if (isTrue("NOBORDER"))
            memo->setFrameShape(QFrame::NoFrame);
        QString memoText = text("TEXT");
        // Unlike the code editor, the memo turns "/n" into a backslash and an "n", not into a line
        // break, because the text still has to pass through TranslateText in that form.
        memoText.replace(QLatin1String("/n"), QLatin1String("\\n"));
        memoText.replace(QLatin1String("/t"), QLatin1String("\\t"));
        memo->setPlainText(TranslateText(memoText));
        control = memo;
    } else if (tagName == QLatin1String("CHECKBOX") || tagName == QLatin1String("RADIOBUTTON")) {
        QAbstractButton *button = tagName == QLatin1String("CHECKBOX")
                                      ? static_cast<QAbstractButton *>(new QCheckBox(container))
                                      : new QRadioButton(container);
        // setChecked does not emit clicked, so the starting state runs no PublicOnClick, and
        // neither does a later change made by code through setChecked.
        button->setChecked(isTrue("CHECKED"));
        connectEvent(button, &QAbstractButton::clicked, &TfrmWizardTemplate::PublicOnClick);
        control = button;
    } else if (tagName == QLatin1String("LISTBOX")) {
        auto *list = new TChartTypeList(container);
        connectEvent(list, &QListWidget::itemClicked, &TfrmWizardTemplate::PublicOnClick);
        connectEvent(list, &QListWidget::itemDoubleClicked, &TfrmWizardTemplate::PublicOnDblClick);
        control = list;
    } else if (tagName == QLatin1String("CODEEDITOR")) {
        auto *editor = new QsciScintilla(container);
        const QFont font = CodeEditorFont();
        editor->setFont(font);
        // The lexer is a child of the editor and goes with it. It needs the font too, since
        // QScintilla draws styled text with the lexer's fonts and not with the editor's.
        if (QsciLexer *lexer = CreateHighlighter(text("HIGHLIGHTER"), editor)) {
            lexer->setDefaultFont(font);
            lexer->setFont(font);
            editor->setLexer(lexer);
        }
        // The text is code, so it is shown untranslated.
        editor->setText(MarkupText(text("TEXT")));
        HookCodeEditor(editor, nullptr, true);
        control = editor;
        carriesText = false;
    } else if (tagName == QLatin1String("DUALLIST")) {
        auto *dual = new TfrmDualList(container);
        // Runs before the captions of the tag are set, so it does not touch those, which are
        // translated on their own.
        TranslateControlTree(dual, false, false);
        if (attribute("AVAILABLECAPTION"))
            dual->SetAvailableCaption(translated("AVAILABLECAPTION", QString()));
        if (attribute("SELECTEDCAPTION"))
            dual->SetSelectedCaption(translated("SELECTEDCAPTION", QString()));
        // Both inner lists report clicks with the list itself as sender, while a sort change is
        // reported through OnSortChange.
        for (QListWidget *list :
             {static_cast<QListWidget *>(dual->lbAvailable), static_cast<QListWidget *>(dual->lbSelected)})
            connectEvent(list, &QListWidget::itemClicked, &TfrmWizardTemplate::PublicOnClick);
        dual->OnSortChange = [this](QWidget *sender) { PublicOnSortChange(sender); };
        control = dual;
    } else if (tagName == QLatin1String("SORTLIST")) {
        auto *sort = new TfrmSortList(container);
        TranslateControlTree(sort, false, false);
        connectEvent(sort->lbItems, &QListWidget::itemClicked, &TfrmWizardTemplate::PublicOnClick);
        connectEvent(sort->lbItems, &QListWidget::itemDoubleClicked, &TfrmWizardTemplate::PublicOnDblClick);
        sort->OnSortChange = [this](QWidget *sender) { PublicOnSortChange(sender); };
        control = sort;
    } else {
        return nullptr;
    }

    // Registered before fonts and placing, in order of creation; FindWizardControl and
    // PageControls read this list. The extra buttons made further down are not entered.
    m_pageControls[page].append(control);
    if (carriesText)
        ApplyFontAttributes(control, attributes);
    // Gives the control its rectangle, which the steps below measure or divide, so they cannot be
    // moved above it.
    ApplyCommonAttributes(control, container, attributes);

    if (tagName == QLatin1String("LABEL") || tagName == QLatin1String("URLLABEL") ||
        tagName == QLatin1String("CHECKBOX") || tagName == QLatin1String("RADIOBUTTON")) {
        // Labels and buttons have no common class with a setText, but both have a Qt property
        // named "text". Without CAPTION the text from the branch above stays.
        if (const std::optional<QString> caption = attribute("CAPTION"))
            control->setProperty("text", TranslateText(*caption));
        if (auto *label = qobject_cast<QLabel *>(control); label && isTrue("AUTOSIZE")) {
            // Wrapping is turned off first, so the label grows to the full width of its text
            // instead of breaking it. This overrides the size given by the placing attributes.
            label->setWordWrap(false);
            label->adjustSize();
        }
    } else if (tagName == QLatin1String("PVXCOMBOBOX")) {
        PlaceProfileButtons(static_cast<TCorbentServerCombo *>(control));
    } else if (tagName == QLatin1String("BROWSEEDITBOX")) {
        auto *edit = static_cast<QLineEdit *>(control);
        // Shares the parent of the edit, so that both use the same coordinates in
        // PlaceBrowseButton.
        auto *button = new TDazurBitBtn(QStringLiteral("..."), edit->parentWidget());
        button->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
        button->setToolTip(TranslateText(QStringLiteral("Browse for Directory")));
        PlaceBrowseButton(edit, button);
        // Read now and captured by value, because the attributes are gone by the time the button
        // is clicked.
        const bool folders = isTrue("DIRECTORYBROWSE");
        connect(button, &QAbstractButton::clicked, this, Guarded(this, [this, edit, folders] {
                    if (folders)
                        PublicBrowseDirectory(edit);
                    else
                        PublicBrowseFile(edit);
                }));
        // Remembers which button belongs to which edit.
        BrowseButtons.emplace_back(edit, button);
    }
    return control;
}

// Splits the edit's rectangle between the edit and a square button. With x 10, width 200 and
// height 21, the edit shrinks to 178 and ends at 187, and the button runs from 189 to 209, the old
// right edge, leaving a gap of one pixel.
void TfrmWizardTemplate::PlaceBrowseButton(QLineEdit *edit, TDazurBitBtn *button)
{
    const QRect rect = edit->geometry();
    const int side = rect.height();
    edit->resize(rect.width() - side - 1, side);
    button->setGeometry(edit->geometry().right() + 2, rect.top(), side, side);
    // Copies the edit's state, so ENABLED and VISIBLE must have been applied before. isHidden is
    // asked rather than isVisible, because the latter is also false while a parent is not shown.
    button->setEnabled(edit->isEnabled());
    button->setVisible(!edit->isHidden());
}

// Cuts room for three square buttons off the right end of the combo box. With x 10, width 200 and
// height 22, a side is 21, the combo keeps 137, and the buttons start at 147, 168 and 189, ending
// at the old right edge.
void TfrmWizardTemplate::PlaceProfileButtons(TCorbentServerCombo *combo)
{
    const QRect rect = combo->geometry();
    const int side = rect.height() - 1;
    combo->resize(rect.width() - 3 * side, rect.height());
    // Tip, glyph number and handler of each button, in order from left to right; the room taken
    // above is for exactly three.
    const std::tuple<const char *, int, void (TfrmWizardTemplate::*)(TCorbentServerCombo *)> buttons[] = {
        {"Add PVX Server", 2, &TfrmWizardTemplate::PVXAddClick},
        {"Edit PVX Server", 0, &TfrmWizardTemplate::PVXEditClick},
        {"Delete PVX Server", 1, &TfrmWizardTemplate::PVXDeleteClick}};
    int left = rect.x() + combo->width();
    for (const auto &entry : buttons) {
        // Copied out of the array, which is local, so that the click handler holds its own member
        // pointer.
        const auto click = std::get<2>(entry);
        auto *button = new TDazurBitBtn(combo->parentWidget());
        button->setToolTip(TranslateText(QLatin1String(std::get<0>(entry))));
        SetButtonGlyph(*button, std::get<1>(entry), true);
        button->setGeometry(left, rect.y() - 1, side, side);
        button->setEnabled(combo->isEnabled());
        button->setVisible(!combo->isHidden());
        connect(button, &QAbstractButton::clicked, this,
                Guarded(this, [this, combo, click] { (this->*click)(combo); }));
        left += side;
    }
}

void TfrmWizardTemplate::PVXAddClick(TCorbentServerCombo *combo)
{
    combo->AddRecord();
}

void TfrmWizardTemplate::PVXEditClick(TCorbentServerCombo *combo)
{
    // With no server chosen there is no record to edit, and the click does nothing.
    if (!combo->CurrentServer().isEmpty())
        combo->EditCurrentRecord();
}

void TfrmWizardTemplate::PVXDeleteClick(TCorbentServerCombo *combo)
{
    // The same rule as for editing: an empty choice is ignored.
    if (!combo->CurrentServer().isEmpty())
        combo->DeleteCurrentRecord();
}

// Applies what the controls share, in a fixed order: place, alignment, visibility, enabling, name,
// hint. The size hint is read here, so the font must be set already.
void TfrmWizardTemplate::ApplyCommonAttributes(QWidget *control, QWidget *container, const QStringList &attributes)
{
    auto attribute = [&](const char *name) { return GetTagAttribute(attributes, QLatin1String(name)); };
    const auto *tabs = qobject_cast<QTabWidget *>(container);
    // A tab sheet gets its place and visibility from its notebook, so the placing part is left out
    // for it; state, name and hint still apply.
    const bool tabSheet = tabs && tabs->indexOf(control) >= 0;
    control->installEventFilter(this);
    if (!tabSheet) {
        if (control->parentWidget() != container)
            control->setParent(container);
        TPlacementContext context;
        context.Container = container->size();
        context.Notebook = nbWizard->size();
        // Lets a placing attribute refer to another control by name. The rectangle is in that
        // control's own parent's coordinates, and an unknown name gives no value.
        context.FindControl = [this](const QString &name) -> std::optional<QRect> {
            const QWidget *found = FindWizardControl(name);
            return found ? std::optional<QRect>(found->geometry()) : std::nullopt;
        };
        // Starts from the control's preferred size at the origin and lets the attributes change
        // it. A widget without a size hint reports -1 by -1, which expandedTo lifts to 0 by 0.
        control->setGeometry(
            PlaceWizardControl(QRect(QPoint(0, 0), control->sizeHint().expandedTo(QSize(0, 0))), attributes, context));
        const TWizardAlign align = WizardAlignOf(attributes);
        if (align != TWizardAlign::None) {
            // Stored after the geometry is set, since AlignChildren takes each control's current
            // rectangle as its input.
            control->setProperty(kAlignProperty, int(align));
            // The mark on the container keeps the filter from being installed again with each
            // further aligned child.
            if (!container->property(kAlignsChildrenProperty).toBool()) {
                container->setProperty(kAlignsChildrenProperty, true);
                container->installEventFilter(this);
            }
            // Lays out all aligned children again, as the new one can change the room left for the
            // earlier ones.
            AlignChildren(container);
        }
        // Qt keeps a child hidden when it is added to a parent already on screen, so it must be
        // shown explicitly. VISIBLE comes afterwards and can hide it again.
        control->setVisible(true);
    }
    if (const std::optional<QString> visible = attribute("VISIBLE"))
        control->setVisible(IsTrueValue(*visible));
    if (const std::optional<QString> enabled = attribute("ENABLED"))
        control->setEnabled(IsTrueValue(*enabled));
    // Clears a name the widget may have brought along, so that only a valid NAME makes it
    // findable. With an invalid one the user is told and the control stays on the page without a
    // name.
    control->setObjectName(QString());
    if (const std::optional<QString> name = attribute("NAME")) {
        if (IsValidComponentName(*name))
            control->setObjectName(*name);
        else
            ShowErrorBox(FormatText(TranslateText(QStringLiteral("\"%s\" is not a valid component name.")), {*name}));
    }
    if (const std::optional<QString> hint = attribute("HINT"); hint && !hint->isEmpty())
        control->setToolTip(TranslateText(*hint));
}

// Reads the stored alignment; a control without the property gives the value 0.
TWizardAlign TfrmWizardTemplate::ControlAlign(const QWidget *control)
{
    return TWizardAlign(control->property(kAlignProperty).toInt());
}

void TfrmWizardTemplate::Unalign(QWidget *control)
{
    // Setting an invalid QVariant removes a dynamic property, so AlignChildren passes the control
    // over from now on. It keeps its present rectangle.
    control->setProperty(kAlignProperty, QVariant());
}

// Gathers the container's aligned direct children in Qt's child order, has their rectangles worked
// out together and sets them. Hidden children take part too, since visibility is not tested.
void TfrmWizardTemplate::AlignChildren(QWidget *container)
{
    std::vector<QWidget *> aligned;
    std::vector<std::pair<TWizardAlign, QRect>> entries;
    for (QObject *child : container->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        const QVariant align = child->property(kAlignProperty);
        if (!widget || !align.isValid())
            continue;
        aligned.push_back(widget);
        entries.emplace_back(TWizardAlign(align.toInt()), widget->geometry());
    }
    // One rectangle per entry is expected back, in the same order, because the loop pairs them
    // with the widgets by index.
    const std::vector<QRect> rects = AlignWizardControls(container->contentsRect(), entries);
    for (size_t i = 0; i < aligned.size(); ++i)
        aligned[i]->setGeometry(rects[i]);
}

// Builds the font in layers: the interface font, then the four style flags of the control named in
// FONTSTYLE, then single flags, then SIZE. Later layers win, so BOLD with a false value switches
// off a bold taken over through FONTSTYLE.
void TfrmWizardTemplate::ApplyFontAttributes(QWidget *control, const QStringList &attributes)
{
    QFont font = control->font();
    SetUIFont(font, true);
    auto attribute = [&](const char *name) { return GetTagAttribute(attributes, QLatin1String(name)); };
    if (const std::optional<QString> style = attribute("FONTSTYLE"))
        if (const QWidget *source = FindWizardControl(*style)) {
            const QFont &from = source->font();
            font.setBold(from.bold());
            font.setItalic(from.italic());
            font.setUnderline(from.underline());
            font.setStrikeOut(from.strikeOut());
        }
    // Pairs each attribute with the QFont getter used on a source control and the setter used on
    // the new font.
    const std::pair<const char *, std::pair<bool (QFont::*)() const, void (QFont::*)(bool)>> flags[] = {
        {"BOLD", {&QFont::bold, &QFont::setBold}},
        {"ITALIC", {&QFont::italic, &QFont::setItalic}},
        {"UNDERLINE", {&QFont::underline, &QFont::setUnderline}},
        {"STRIKETHROUGH", {&QFont::strikeOut, &QFont::setStrikeOut}}};
    for (const auto &[name, access] : flags) {
        const std::optional<QString> value = attribute(name);
        if (!value)
            continue;
        // The value is tried as a control name first and read as true or false only if no such
        // control exists. BOLD="Title" so copies the bold flag of a control named Title.
        const QWidget *source = FindWizardControl(*value);
        (font.*access.second)(source ? (source->font().*access.first)() : IsTrueValue(*value));
    }
    if (const std::optional<QString> size = attribute("SIZE"))
        ApplyFontSize(font, *size);
    control->setFont(font);
}

// Takes a size word, a step from -2 to +2, or the name of a control to copy from. The words are
// tested first, so a control named "Big" cannot be used as a source; a value that fits none leaves
// the font alone.
void TfrmWizardTemplate::ApplyFontSize(QFont &font, const QString &size)
{
    const QString value = size.toUpper();
    auto is = [&](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(), [&](const char *word) { return value == QLatin1String(word); });
    };
    if (is({"BIGGEST", "LARGEST", "+2"})) {
        // Steps are relative to the current size: 8 points become 13 here, 10 for "+1" and 6 for
        // "-1".
        font.setPointSize(font.pointSize() + 5);
    } else if (is({"BIG", "LARGE", "+1"})) {
        font.setPointSize(font.pointSize() + 2);
    } else if (is({"TINY", "SMALL", "-1"})) {
        // Held at 1 or more, because Qt rejects a point size of zero or less.
        font.setPointSize(std::max(1, font.pointSize() - 2));
    } else if (is({"TINIEST", "SMALLEST", "-2"})) {
        // The smallest step is absolute: it sets a fixed family and size, whatever the font was
        // before.
        font.setFamily(QStringLiteral("Small Fonts"));
        font.setPointSize(6);
    } else if (const QWidget *source = FindWizardControl(size)) {
        // Takes over family and size but no style flags, which belong to the other attributes.
        font.setFamily(source->font().family());
        font.setPointSize(source->font().pointSize());
    }
}

} // namespace qv
