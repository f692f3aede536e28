#include "FormWizardTemplate.h"

#include "CorbentServerCombo.h"
#include "DazurButton.h"
#include "FoldrDlg.h"
#include "FrameDualList.h"
#include "FrameSortList.h"
#include "OKDialog.h"
#include "u_Application.h"
#include "u_ChartSettings.h"
#include "u_ColorBox.h"
#include "u_EditorControlHooks.h"
#include "u_Exception.h"
#include "u_FileAccess.h"
#include "u_FileUtils.h"
#include "u_FontUtils.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_PropertyEditors.h"
#include "u_QVReport.h"
#include "u_ReportHelpers.h"
#include "u_ReportTextUtils.h"
#include "u_Scintilla.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_ShellOpen.h"
#include "u_Text.h"
#include "u_TextUtils.h"
#include "u_WizardAdapters.h"
#include "u_WizardDefinition.h"
#include "u_WizardMarkup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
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

// What the window's event filter does for a control besides its focus
// events.
enum class TWizardRole { None, IntegerEdit, UrlLabel, ClickImage };

// The index of a page's or control's tag text in TagTexts; scripts keep
// their own number in "tag".
const char *const kTagProperty = "qvWizardTagText";
const char *const kRoleProperty = "qvWizardRole";
const char *const kAlignProperty = "qvWizardAlign";
const char *const kAlignsChildrenProperty = "qvWizardAlignsChildren";
const char *const kHelpContextProperty = "qvHelpContext";
const char *const kCaptionProperty = "qvWizardCaption";

const QLatin1String kDefaultPageCaption("Quavindrel Report Builder Wizard");

TWizardRole RoleOf(const QObject *object)
{
    return TWizardRole(object->property(kRoleProperty).toInt());
}

TDazurBitBtn *NavigationButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = Named(new TDazurBitBtn(QLatin1String(caption), parent), name);
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

// The glyph of a BUTTONIMAGE value; -1 for none.
int ButtonImageGlyph(const QString &value)
{
    static const std::pair<const char *, int> glyphs[] = {
        {"WBTOK", 8},     {"WBTCANCEL", 3},  {"WBTADDFILE", 2}, {"WBTADD", 2},   {"WBTREMOVEFILE", 1},
        {"WBTREMOVE", 1}, {"WBTEDIT", 0},    {"WBTDELETE", 5},  {"WBTUP", 7},    {"WBTDOWN", 6},
        {"WBTCLOSE", 4},  {"WBTIMPORT", 12}, {"WBTEXPORT", 13}, {"WBTQUERY", 14}};
    for (const auto &[name, glyph] : glyphs)
        if (value == QLatin1String(name))
            return glyph;
    return -1;
}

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
    QString result = text;
    result.replace(QLatin1String("/n"), QLatin1String("\n"));
    result.replace(QLatin1String("/t"), QLatin1String("\t"));
    return result;
}

void AddListItem(QWidget *target, const QString &text)
{
    if (auto *combo = qobject_cast<QComboBox *>(target)) {
        // A combo box's first item would become its choice: it stays empty.
        const QSignalBlocker blocker(combo);
        const int choice = combo->currentIndex();
        combo->addItem(text);
        combo->setCurrentIndex(choice);
    } else if (auto *list = qobject_cast<QListWidget *>(target))
        list->addItem(text);
}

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
    return factory && *factory ? (*factory)(parent) : nullptr;
}

} // namespace

TfrmWizardTemplate::TfrmWizardTemplate(QWidget *parent) : TQVForm<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmWizardTemplate"));
    setWindowTitle(QStringLiteral("Dialog"));
    SetDialogBorder(true);
    SetPosition(poScreenCenter);

    nbWizard = Named(new QStackedWidget(this), "nbWizard");
    nbWizard->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    nbWizard->addWidget(Named(new QWidget, "Default"));
    connect(nbWizard, &QStackedWidget::currentChanged, this, &TfrmWizardTemplate::nbWizardPageChanged);

    Bevel1 = Named(new TReportBevel(nullptr), "Bevel1");
    Bevel1->setParent(this);
    Bevel1->setVisible(true);
    Bevel1->SetShape(bsTopLine);

    btnHelp = NavigationButton(this, "btnHelp", "&Help");
    btnHelp->hide();
    connect(btnHelp, &QAbstractButton::clicked, this, &TfrmWizardTemplate::btnHelpClick);
    btnWizardNavCancel = NavigationButton(this, "btnWizardNavCancel", "&Cancel");
    btnWizardNavPrevious = NavigationButton(this, "btnWizardNavPrevious", "< &Previous");
    btnWizardNavPrevious->setEnabled(false);
    btnWizardNavNext = NavigationButton(this, "btnWizardNavNext", "&Next >");
    btnWizardNavNext->setEnabled(false);
    btnWizardNavOK = NavigationButton(this, "btnWizardNavOK", "&Finish");
    btnWizardNavOK->setDefault(true);
    // Next is the default button while it is shown and enabled.
    btnWizardNavNext->installEventFilter(this);
    // Finish and Cancel close the window themselves once their scripts ran.
    connect(btnWizardNavCancel, &QAbstractButton::clicked, this, &TfrmWizardTemplate::btnWizardNavCancelClick);
    connect(btnWizardNavPrevious, &QAbstractButton::clicked, this, &TfrmWizardTemplate::btnWizardNavPreviousClick);
    connect(btnWizardNavNext, &QAbstractButton::clicked, this, &TfrmWizardTemplate::btnWizardNavNextClick);
    connect(btnWizardNavOK, &QAbstractButton::clicked, this, &TfrmWizardTemplate::btnWizardNavOKClick);

    odWizard.Title = QStringLiteral("Open File");
    odWizard.Filter = QStringLiteral("Quavindrel Report Templates (*.qvr, *.xml)|*.qvr;*.xml|All Files (*.*)|*.*");
    fdWizard = new TFolderDialog(this);
    fdWizard->setObjectName(QStringLiteral("fdWizard"));
    fdWizard->SetTitle(QStringLiteral("Browse for Directory"));
    fdWizard->SetText(QStringLiteral("Please select a directory:"));
    fdWizard->SetOptions(bfFileSysDirsOnly | bfDontGoBelowDomain | bfStatusText);

    SetClientSize(442, 273);
}

TfrmWizardTemplate::~TfrmWizardTemplate() = default;

void TfrmWizardTemplate::FormCreate()
{
    btnWizardNavCancel->SetGlyph(ButtonGlyph(3));
    btnWizardNavOK->SetGlyph(ButtonGlyph(8));
    ScriptVariables = TWizardScriptVariables();
}

void TfrmWizardTemplate::FormShow()
{
    if (!FirstPageShowPending)
        return;
    FirstPageShowPending = false;
    FireControlEvent(nbWizard->widget(0), QStringLiteral("ONSHOW"));
}

void TfrmWizardTemplate::SetClientSize(int width, int height)
{
    TQVForm<QDialog>::SetClientSize(width, height);
    LayoutFrame();
}

void TfrmWizardTemplate::resizeEvent(QResizeEvent *event)
{
    TQVForm<QDialog>::resizeEvent(event);
    LayoutFrame();
}

// The frame's controls keep their distances to the edges they are
// anchored to.
void TfrmWizardTemplate::LayoutFrame()
{
    const int dx = width() - 442, dy = height() - 273;
    nbWizard->setGeometry(0, 0, 442 + dx, 229 + dy);
    Bevel1->setGeometry(5, 236 + dy, 433 + dx, 13);
    const std::pair<TDazurBitBtn *, int> buttons[] = {{btnHelp, 40},
                                                      // A dialog's Cancel takes Next's place.
                                                      {btnWizardNavCancel, btnWizardNavNext->isHidden() ? 280 : 120},
                                                      {btnWizardNavPrevious, 200},
                                                      {btnWizardNavNext, 280},
                                                      {btnWizardNavOK, 360}};
    for (const auto &[button, left] : buttons)
        button->setGeometry(left + dx, 245 + dy, 75, 23);
}

int TfrmWizardTemplate::AddTagText(const QString &item)
{
    TagTexts << item;
    return int(TagTexts.size()) - 1;
}

QStringList TfrmWizardTemplate::TagAttributes(const QWidget *control) const
{
    const QVariant tag = control->property(kTagProperty);
    const int index = tag.isValid() ? tag.toInt() : -1;
    return index >= 0 && index < TagTexts.size() ? ParseWizardTag(TagTexts[index]).Attributes : QStringList();
}

QWidget *TfrmWizardTemplate::BuildWizardPage(const QString &wizardFile, const QString &sectionName,
                                             QWidget *existingPage, bool inherits)
{
    const QStringList lines = ReadWizardSection(wizardFile, sectionName);
    if (inherits && Trim(lines.join(QLatin1Char(' '))).isEmpty())
        return CreatePageFromTag({}, sectionName, existingPage);

    m_supplyingFile = wizardFile;
    QStringList items;
    try {
        items = SplitPageMarkup(lines, wizardFile, true);
    } catch (const Exception &error) {
        ShowErrorBox(error.Message());
        return nullptr;
    }
    QWidget *page = nullptr;
    std::vector<std::pair<QString, QWidget *>> containers;
    QWidget *itemsTarget = nullptr;
    for (const QString &item : std::as_const(items)) {
        const TWizardTag tag = ParseWizardTag(item);
        if (!page) {
            if (!tag.IsEndTag && tag.Name == QLatin1String("PAGE")) {
                page = CreatePageFromTag(tag.Attributes, sectionName, existingPage);
                page->setProperty(kTagProperty, AddTagText(item));
                containers.emplace_back(tag.Name, page);
            }
            continue;
        }
        if (tag.Name == QLatin1String("PAGE"))
            break;
        if (!item.startsWith(QLatin1Char('<')))
            continue;
        const bool opensContainer = tag.Name == QLatin1String("TABCONTROL") || tag.Name == QLatin1String("TABSHEET") ||
                                    tag.Name == QLatin1String("GROUPBOX");
        const bool opensList = tag.Name == QLatin1String("COMBOBOX") || tag.Name == QLatin1String("LISTBOX");
        if (tag.IsEndTag) {
            if (opensList)
                itemsTarget = nullptr;
            if (opensContainer) {
                auto open = std::find_if(containers.rbegin(), containers.rend(),
                                         [&](const auto &entry) { return entry.first == tag.Name; });
                if (open != containers.rend())
                    containers.erase(std::max(open.base() - 1, containers.begin() + 1), containers.end());
            }
            continue;
        }
        QWidget *control = nullptr;
        try {
            control = CreateWizardControl(page, containers.back().second, itemsTarget, tag.Attributes, tag.Name);
        } catch (const std::exception &error) {
            const auto *own = dynamic_cast<const Exception *>(&error);
            ShowErrorBox(TranslateText(QStringLiteral("There was an error parsing this tag:")) +
                         QStringLiteral("\n\n") + item + QStringLiteral("\n\n") +
                         (own ? own->Message() : QString::fromLocal8Bit(error.what())));
            break;
        }
        if (!control)
            continue;
        control->setProperty(kTagProperty, AddTagText(item));
        if (!tag.SelfClosing && opensList)
            itemsTarget = control;
        if (!tag.SelfClosing && opensContainer)
            containers.emplace_back(tag.Name, control);
    }
    return nullptr;
}

QWidget *TfrmWizardTemplate::CreatePageFromTag(const QStringList &attributes, const QString &pageName,
                                               QWidget *existingPage)
{
    const std::optional<QString> caption = GetTagAttribute(attributes, QStringLiteral("CAPTION"));
    QWidget *page =
        AddWizardPage(pageName, TranslateText(caption ? *caption : QString(kDefaultPageCaption)), existingPage);
    page->setProperty(kHelpContextProperty,
                      SafeStrToInt(GetTagAttribute(attributes, QStringLiteral("HELPID")).value_or(QString()), 0));
    if (page == nbWizard->currentWidget())
        nbWizardPageChanged();
    return page;
}

QWidget *TfrmWizardTemplate::AddWizardPage(const QString &pageName, const QString &caption, QWidget *existingPage)
{
    LayoutFrame();
    QWidget *page = nullptr;
    if (existingPage && nbWizard->indexOf(existingPage) >= 0) {
        page = existingPage;
        page->setObjectName(pageName);
        if (nbWizard->indexOf(page) == 0)
            setWindowTitle(caption);
    } else if (!m_defaultPageUsed) {
        page = nbWizard->widget(0);
        page->setObjectName(pageName);
        setWindowTitle(caption);
    } else {
        page = new QWidget;
        page->setObjectName(pageName);
        nbWizard->addWidget(page);
    }
    m_defaultPageUsed = true;
    page->setProperty(kCaptionProperty, caption);
    page->setGeometry(nbWizard->rect());
    nbWizard->setCurrentWidget(page);
    if (!btnWizardNavNext->isHidden()) {
        btnWizardNavNext->setEnabled(nbWizard->count() > 1);
        btnWizardNavOK->setEnabled(nbWizard->currentIndex() == nbWizard->count() - 1);
    }
    NextPageName = nbWizard->count() > 1 ? nbWizard->widget(1)->objectName() : QString();
    return page;
}

QWidget *TfrmWizardTemplate::FindWizardControl(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (int i = nbWizard->count() - 1; i >= 0; --i)
        for (const QPointer<QWidget> &control : m_pageControls.value(nbWizard->widget(i)))
            if (control && control->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return control;
    return nullptr;
}

QList<QWidget *> TfrmWizardTemplate::PageControls(const QWidget *page) const
{
    QList<QWidget *> controls;
    for (const QPointer<QWidget> &control : m_pageControls.value(page))
        if (control)
            controls << control;
    return controls;
}

int TfrmWizardTemplate::PageHelpContext(const QWidget *page)
{
    return page ? page->property(kHelpContextProperty).toInt() : 0;
}

QWidget *TfrmWizardTemplate::CreateWizardControl(QWidget *page, QWidget *container, QWidget *itemsTarget,
                                                 const QStringList &attributes, const QString &tagName)
{
    auto attribute = [&](const char *name) { return GetTagAttribute(attributes, QLatin1String(name)); };
    auto text = [&](const char *name) { return attribute(name).value_or(QString()); };
    auto isTrue = [&](const char *name) { return IsTrueValue(text(name)); };
    auto translated = [&](const char *name, const QString &otherwise) {
        const std::optional<QString> value = attribute(name);
        return value ? TranslateText(*value) : otherwise;
    };
    auto connectEvent = [this](QWidget *control, auto signal, void (TfrmWizardTemplate::*handler)(QWidget *)) {
        connect(static_cast<typename QtPrivate::FunctionPointer<decltype(signal)>::Object *>(control), signal, this,
                [this, control, handler] { (this->*handler)(control); });
    };

    QWidget *control = nullptr;
    bool carriesText = true;
    if (tagName == QLatin1String("ITEM")) {
        if (itemsTarget) {
            QString item = translated("CAPTION", QString());
            if (const std::optional<QString> value = attribute("VALUE"))
                item += QLatin1Char('=') + *value;
            AddListItem(itemsTarget, item);
        }
        return nullptr;
    } else if (tagName == QLatin1String("TABCONTROL")) {
        auto *tabs = new QTabWidget(container);
        connectEvent(tabs, &QTabWidget::currentChanged, &TfrmWizardTemplate::PublicOnChange);
        control = tabs;
    } else if (tagName == QLatin1String("TABSHEET")) {
        auto *tabs = qobject_cast<QTabWidget *>(container);
        if (!tabs)
            return nullptr;
        auto *sheet = new QWidget;
        tabs->addTab(sheet, translated("CAPTION", QStringLiteral("TabSheet")));
        // A sheet not laid out yet has no size: its controls measure by the
        // notebook.
        sheet->resize(0, 0);
        control = sheet;
    } else if (tagName == QLatin1String("GROUPBOX")) {
        auto *panel = new TDataPanel(container);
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
        const int glyph = ButtonImageGlyph(text("BUTTONIMAGE"));
        if (glyph >= 0)
            SetButtonGlyph(*button, glyph, true);
        connectEvent(button, &QAbstractButton::clicked, &TfrmWizardTemplate::PublicOnClick);
        control = button;
    } else if (tagName == QLatin1String("LABEL") || tagName == QLatin1String("URLLABEL")) {
        const bool url = tagName == QLatin1String("URLLABEL");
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
            label->setToolTip(attribute("URL") ? text("URL") : translated("CAPTION", QString()));
            label->setCursor(Qt::PointingHandCursor);
            label->setProperty(kRoleProperty, int(TWizardRole::UrlLabel));
        } else if (attribute("TRANSPARENT") && !isTrue("TRANSPARENT")) {
            label->setAutoFillBackground(true);
        }
        control = label;
    } else if (tagName == QLatin1String("EDITBOX") || tagName == QLatin1String("BROWSEEDITBOX")) {
        auto *edit = new QLineEdit(text("TEXT"), container);
        if (tagName == QLatin1String("EDITBOX")) {
            if (text("NUMERICTYPE") == QLatin1String("INTEGER"))
                edit->setProperty(kRoleProperty, int(TWizardRole::IntegerEdit));
            connectEvent(edit, &QLineEdit::textChanged, &TfrmWizardTemplate::PublicOnChange);
        }
        control = edit;
    } else if (tagName == QLatin1String("MEASUREMENT")) {
        auto *measurement = new TVTPropertyMeasurement(container);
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
        const int minimum = SafeStrToInt(text("MINVALUE"), 0), maximum = SafeStrToInt(text("MAXVALUE"), 0);
        if (minimum == 0 && maximum == 0)
            spinner->setRange(INT_MIN, INT_MAX);
        else
            spinner->setRange(minimum, maximum);
        spinner->setValue(SafeStrToInt(text("VALUE"), 0));
        connectEvent(spinner, &QSpinBox::valueChanged, &TfrmWizardTemplate::PublicOnChange);
        control = spinner;
    } else if (tagName == QLatin1String("COMBOBOX") || tagName == QLatin1String("FONTCOMBOBOX")) {
        auto *combo = new QComboBox(container);
        combo->setEditable(isTrue("EDITABLE"));
        if (tagName == QLatin1String("FONTCOMBOBOX"))
            combo->addItems(ListFontNames(false, false));
        combo->setCurrentIndex(-1);
        connectEvent(combo, &QComboBox::currentIndexChanged, &TfrmWizardTemplate::PublicOnChange);
        control = combo;
    } else if (tagName == QLatin1String("PVXCOMBOBOX")) {
        auto *servers = new TCorbentServerCombo(container);
        servers->SetServerTypes(TServerTypes(stPVX));
        connect(servers, &TCorbentServerCombo::ServerChanged, this, [this, servers] { PublicOnChange(servers); });
        control = servers;
    } else if (tagName == QLatin1String("IMAGE")) {
        auto *image = new QLabel(container);
        const QString fileName = text("FILENAME");
        QString path = ResolveWizardPath(m_supplyingFile, fileName);
        if (!QFileInfo(path).isFile() && !WizardFiles.isEmpty())
            path = ResolveWizardPath(MainWizardFile(WizardFiles), fileName);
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
            palette.setColor(QPalette::Base, palette.color(QPalette::Button));
            memo->setPalette(palette);
        }
        memo->setReadOnly(attribute("EDITABLE") && !isTrue("EDITABLE"));
        if (isTrue("NOBORDER"))
            memo->setFrameShape(QFrame::NoFrame);
        QString memoText = text("TEXT");
        memoText.replace(QLatin1String("/n"), QLatin1String("\\n"));
        memoText.replace(QLatin1String("/t"), QLatin1String("\\t"));
        memo->setPlainText(TranslateText(memoText));
        control = memo;
    } else if (tagName == QLatin1String("CHECKBOX") || tagName == QLatin1String("RADIOBUTTON")) {
        QAbstractButton *button = tagName == QLatin1String("CHECKBOX")
                                      ? static_cast<QAbstractButton *>(new QCheckBox(container))
                                      : new QRadioButton(container);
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
        if (QsciLexer *lexer = CreateHighlighter(text("HIGHLIGHTER"), editor)) {
            lexer->setDefaultFont(font);
            lexer->setFont(font);
            editor->setLexer(lexer);
        }
        editor->setText(MarkupText(text("TEXT")));
        HookCodeEditor(editor, nullptr, true);
        control = editor;
        carriesText = false;
    } else if (tagName == QLatin1String("DUALLIST")) {
        auto *dual = new TfrmDualList(container);
        TranslateControlTree(dual, false, false);
        if (attribute("AVAILABLECAPTION"))
            dual->SetAvailableCaption(translated("AVAILABLECAPTION", QString()));
        if (attribute("SELECTEDCAPTION"))
            dual->SetSelectedCaption(translated("SELECTEDCAPTION", QString()));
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

    m_pageControls[page].append(control);
    if (carriesText)
        ApplyFontAttributes(control, attributes);
    ApplyCommonAttributes(control, container, attributes);

    if (tagName == QLatin1String("LABEL") || tagName == QLatin1String("URLLABEL") ||
        tagName == QLatin1String("CHECKBOX") || tagName == QLatin1String("RADIOBUTTON")) {
        if (const std::optional<QString> caption = attribute("CAPTION"))
            control->setProperty("text", TranslateText(*caption));
        if (auto *label = qobject_cast<QLabel *>(control); label && isTrue("AUTOSIZE")) {
            label->setWordWrap(false);
            label->adjustSize();
        }
    } else if (tagName == QLatin1String("PVXCOMBOBOX")) {
        PlaceProfileButtons(static_cast<TCorbentServerCombo *>(control));
    } else if (tagName == QLatin1String("BROWSEEDITBOX")) {
        auto *edit = static_cast<QLineEdit *>(control);
        auto *button = new TDazurBitBtn(QStringLiteral("..."), edit->parentWidget());
        button->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
        button->setToolTip(TranslateText(QStringLiteral("Browse for Directory")));
        PlaceBrowseButton(edit, button);
        const bool folders = isTrue("DIRECTORYBROWSE");
        connect(button, &QAbstractButton::clicked, this, [this, edit, folders] {
            if (folders)
                PublicBrowseDirectory(edit);
            else
                PublicBrowseFile(edit);
        });
        BrowseButtons.emplace_back(edit, button);
    }
    return control;
}

void TfrmWizardTemplate::PlaceBrowseButton(QLineEdit *edit, TDazurBitBtn *button)
{
    const QRect rect = edit->geometry();
    const int side = rect.height();
    edit->resize(rect.width() - side - 1, side);
    button->setGeometry(edit->geometry().right() + 2, rect.top(), side, side);
    button->setEnabled(edit->isEnabled());
    button->setVisible(!edit->isHidden());
}

void TfrmWizardTemplate::PlaceProfileButtons(TCorbentServerCombo *combo)
{
    const QRect rect = combo->geometry();
    const int side = rect.height() - 1;
    combo->resize(rect.width() - 3 * side, rect.height());
    const std::tuple<const char *, int, void (TfrmWizardTemplate::*)(TCorbentServerCombo *)> buttons[] = {
        {"Add PVX Server", 2, &TfrmWizardTemplate::PVXAddClick},
        {"Edit PVX Server", 0, &TfrmWizardTemplate::PVXEditClick},
        {"Delete PVX Server", 1, &TfrmWizardTemplate::PVXDeleteClick}};
    int left = rect.x() + combo->width();
    for (const auto &entry : buttons) {
        const auto click = std::get<2>(entry);
        auto *button = new TDazurBitBtn(combo->parentWidget());
        button->setToolTip(TranslateText(QLatin1String(std::get<0>(entry))));
        SetButtonGlyph(*button, std::get<1>(entry), true);
        button->setGeometry(left, rect.y() - 1, side, side);
        button->setEnabled(combo->isEnabled());
        button->setVisible(!combo->isHidden());
        connect(button, &QAbstractButton::clicked, this, [this, combo, click] { (this->*click)(combo); });
        left += side;
    }
}

void TfrmWizardTemplate::PVXAddClick(TCorbentServerCombo *combo)
{
    combo->AddRecord();
}

void TfrmWizardTemplate::PVXEditClick(TCorbentServerCombo *combo)
{
    if (!combo->CurrentServer().isEmpty())
        combo->EditCurrentRecord();
}

void TfrmWizardTemplate::PVXDeleteClick(TCorbentServerCombo *combo)
{
    if (!combo->CurrentServer().isEmpty())
        combo->DeleteCurrentRecord();
}

void TfrmWizardTemplate::ApplyCommonAttributes(QWidget *control, QWidget *container, const QStringList &attributes)
{
    auto attribute = [&](const char *name) { return GetTagAttribute(attributes, QLatin1String(name)); };
    const auto *tabs = qobject_cast<QTabWidget *>(container);
    const bool tabSheet = tabs && tabs->indexOf(control) >= 0;
    control->installEventFilter(this);
    if (!tabSheet) {
        if (control->parentWidget() != container)
            control->setParent(container);
        TPlacementContext context;
        context.Container = container->size();
        context.Notebook = nbWizard->size();
        context.FindControl = [this](const QString &name) -> std::optional<QRect> {
            const QWidget *found = FindWizardControl(name);
            return found ? std::optional<QRect>(found->geometry()) : std::nullopt;
        };
        control->setGeometry(
            PlaceWizardControl(QRect(QPoint(0, 0), control->sizeHint().expandedTo(QSize(0, 0))), attributes, context));
        const TWizardAlign align = WizardAlignOf(attributes);
        if (align != TWizardAlign::None) {
            control->setProperty(kAlignProperty, int(align));
            if (!container->property(kAlignsChildrenProperty).toBool()) {
                container->setProperty(kAlignsChildrenProperty, true);
                container->installEventFilter(this);
            }
            AlignChildren(container);
        }
        control->setVisible(true);
    }
    if (const std::optional<QString> visible = attribute("VISIBLE"))
        control->setVisible(IsTrueValue(*visible));
    if (const std::optional<QString> enabled = attribute("ENABLED"))
        control->setEnabled(IsTrueValue(*enabled));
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

TWizardAlign TfrmWizardTemplate::ControlAlign(const QWidget *control)
{
    return TWizardAlign(control->property(kAlignProperty).toInt());
}

void TfrmWizardTemplate::Unalign(QWidget *control)
{
    control->setProperty(kAlignProperty, QVariant());
}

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
    const std::vector<QRect> rects = AlignWizardControls(container->contentsRect(), entries);
    for (size_t i = 0; i < aligned.size(); ++i)
        aligned[i]->setGeometry(rects[i]);
}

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
    const std::pair<const char *, std::pair<bool (QFont::*)() const, void (QFont::*)(bool)>> flags[] = {
        {"BOLD", {&QFont::bold, &QFont::setBold}},
        {"ITALIC", {&QFont::italic, &QFont::setItalic}},
        {"UNDERLINE", {&QFont::underline, &QFont::setUnderline}},
        {"STRIKETHROUGH", {&QFont::strikeOut, &QFont::setStrikeOut}}};
    for (const auto &[name, access] : flags) {
        const std::optional<QString> value = attribute(name);
        if (!value)
            continue;
        const QWidget *source = FindWizardControl(*value);
        (font.*access.second)(source ? (source->font().*access.first)() : IsTrueValue(*value));
    }
    if (const std::optional<QString> size = attribute("SIZE"))
        ApplyFontSize(font, *size);
    control->setFont(font);
}

void TfrmWizardTemplate::ApplyFontSize(QFont &font, const QString &size)
{
    const QString value = size.toUpper();
    auto is = [&](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(), [&](const char *word) { return value == QLatin1String(word); });
    };
    if (is({"BIGGEST", "LARGEST", "+2"})) {
        font.setPointSize(font.pointSize() + 5);
    } else if (is({"BIG", "LARGE", "+1"})) {
        font.setPointSize(font.pointSize() + 2);
    } else if (is({"TINY", "SMALL", "-1"})) {
        font.setPointSize(std::max(1, font.pointSize() - 2));
    } else if (is({"TINIEST", "SMALLEST", "-2"})) {
        font.setFamily(QStringLiteral("Small Fonts"));
        font.setPointSize(6);
    } else if (const QWidget *source = FindWizardControl(size)) {
        font.setFamily(source->font().family());
        font.setPointSize(source->font().pointSize());
    }
}

bool TfrmWizardTemplate::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    if (widget == btnWizardNavNext) {
        if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ShowToParent ||
            event->type() == QEvent::HideToParent) {
            const bool next = !btnWizardNavNext->isHidden() && btnWizardNavNext->isEnabled();
            btnWizardNavOK->setDefault(!next);
            btnWizardNavNext->setDefault(next);
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::Resize:
        if (widget->property(kAlignsChildrenProperty).toBool())
            AlignChildren(widget);
        break;
    case QEvent::FocusIn:
        if (widget->property(kTagProperty).isValid())
            PublicOnEnter(widget);
        break;
    case QEvent::FocusOut:
        if (widget->property(kTagProperty).isValid())
            PublicOnExit(widget);
        break;
    case QEvent::KeyPress:
        if (RoleOf(widget) == TWizardRole::IntegerEdit && !IntegerKeyAccepted(static_cast<QKeyEvent *>(event)->text()))
            return true;
        break;
    case QEvent::MouseButtonRelease:
        if (RoleOf(widget) == TWizardRole::UrlLabel)
            PublicOnURLClick(widget);
        else if (RoleOf(widget) == TWizardRole::ClickImage)
            PublicOnClick(widget);
        break;
    default:
        break;
    }
    return false;
}

bool TfrmWizardTemplate::FireControlEvent(QWidget *control, const QString &eventName)
{
    if (ControlEventRecorder)
        ControlEventRecorder(control, eventName);
    if (!EventsEnabled || ScriptRunning || !control)
        return true;
    if (auto *sort = qobject_cast<TfrmSortList *>(control->parentWidget()); sort && control == sort->lbItems)
        control = sort;
    else if (qobject_cast<TDualListBox *>(control)) {
        QWidget *owner = control->parentWidget();
        while (owner && !qobject_cast<TfrmDualList *>(owner))
            owner = owner->parentWidget();
        if (auto *dual = qobject_cast<TfrmDualList *>(owner)) {
            ScriptVariables.SelectedListBox = control == dual->lbSelected;
            control = dual;
        }
    }
    ScriptVariables.CallingControlName = control->objectName();
    EventAttributes = TagAttributes(control);
    const std::optional<QString> section = GetTagAttribute(EventAttributes, eventName);
    return !section || RunScriptSection(*section, 0);
}

bool TfrmWizardTemplate::RunScriptSection(const QString &section, int fromFile, TWizardScriptHost *scripter)
{
    return RunScript(FindScriptSection(WizardFiles, section, fromFile), scripter);
}

bool TfrmWizardTemplate::RunHeaderEvent(const QString &key)
{
    return RunScript(FindHeaderEvent(WizardFiles, key), nullptr);
}

void TfrmWizardTemplate::RunInherited(TWizardScriptHost &scripter)
{
    if (CurrentScriptFile < 0)
        return;
    const TWizardScript script = FindScriptSection(WizardFiles, CurrentScriptSection, CurrentScriptFile + 1);
    if (script.FileIndex < 0)
        return;
    const int file = std::exchange(CurrentScriptFile, script.FileIndex);
    const QString section = CurrentScriptSection;
    QString errorText;
    const bool ran = scripter.Run(script.Source, errorText);
    CurrentScriptFile = file;
    CurrentScriptSection = section;
    // The caller's own error ends its section and lists its lines after
    // the base's.
    if (!ran)
        throw Exception(errorText);
}

bool TfrmWizardTemplate::PublishControlsAndStart()
{
    for (int i = 0; i < nbWizard->count(); ++i)
        for (QWidget *control : PageControls(nbWizard->widget(i))) {
            const QString name = control->objectName();
            if (!psWizard.Publish(control) && psWizard.IsLibraryName(name))
                ShowErrorBox(
                    FormatText(TranslateText(QStringLiteral("\"%s\" is not a valid component name.")), {name}));
            if (auto *label = qobject_cast<QLabel *>(control))
                if (const std::optional<QString> buddy =
                        GetTagAttribute(TagAttributes(control), QStringLiteral("FOCUSCONTROL")))
                    label->setBuddy(FindWizardControl(*buddy));
        }
    EventsEnabled = true;
    // A start that failed (reported) or aborted shows no window.
    return nbWizard->count() == 0 || (RunHeaderEvent(QStringLiteral("ONSTART")) && !Aborted);
}

bool TfrmWizardTemplate::RunScript(const TWizardScript &script, TWizardScriptHost *scripter)
{
    if (script.FileIndex < 0)
        return true;
    CurrentScriptSection = script.Section;
    CurrentScriptFile = script.FileIndex;
    QString errorText;
    bool ran = false;
    {
        // Cleared however the run ends; an enclosing run (inherited) keeps
        // its own flag.
        const bool wasRunning = std::exchange(ScriptRunning, true);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ran = (scripter ? *scripter : psWizard).Run(script.Source, errorText);
        QApplication::restoreOverrideCursor();
        ScriptRunning = wasRunning;
    }
    for (const auto &[edit, button] : BrowseButtons)
        if (edit && button)
            button->setEnabled(edit->isEnabled());
    if (ran)
        return true;
    btnWizardNavPrevious->setEnabled(SavedPreviousEnabled);
    btnWizardNavNext->setEnabled(SavedNextEnabled);
    btnWizardNavCancel->setEnabled(SavedCancelEnabled);
    HandleException(this, Exception(errorText));
    return false;
}

void TfrmWizardTemplate::PublicOnChange(QWidget *sender)
{
    FireControlEvent(sender, QStringLiteral("ONCHANGE"));
}

void TfrmWizardTemplate::PublicOnClick(QWidget *sender)
{
    FireControlEvent(sender, QStringLiteral("ONCLICK"));
}

void TfrmWizardTemplate::PublicOnDblClick(QWidget *sender)
{
    FireControlEvent(sender, QStringLiteral("ONDBLCLICK"));
}

void TfrmWizardTemplate::PublicOnEnter(QWidget *sender)
{
    FireControlEvent(sender, QStringLiteral("ONENTER"));
}

void TfrmWizardTemplate::PublicOnExit(QWidget *sender)
{
    FireControlEvent(sender, QStringLiteral("ONEXIT"));
}

void TfrmWizardTemplate::PublicOnSortChange(QWidget *sender)
{
    FireControlEvent(sender, QStringLiteral("ONSORTCHANGE"));
}

void TfrmWizardTemplate::PublicOnURLClick(QWidget *sender)
{
    ShellOpenDocument(sender->toolTip());
}

bool TfrmWizardTemplate::BrowseLoop(QLineEdit *edit, const std::function<bool(QString &chosen)> &choose)
{
    bool set = false;
    ScriptVariables.IsValid = false;
    do {
        ScriptVariables.IsValid = true;
        QString chosen;
        if (!choose(chosen))
            break;
        ScriptVariables.ValidateText = chosen;
        FireControlEvent(edit, QStringLiteral("ONVALIDATE"));
        if (ScriptVariables.IsValid) {
            edit->setText(ScriptVariables.ValidateText);
            set = true;
        }
    } while (!ScriptVariables.IsValid);
    return set;
}

void TfrmWizardTemplate::PublicBrowseDirectory(QLineEdit *edit)
{
    fdWizard->SetDirectory(edit->text());
    BrowseLoop(edit, [this](QString &chosen) {
        if (!fdWizard->Execute())
            return false;
        chosen = fdWizard->Directory();
        return true;
    });
}

void TfrmWizardTemplate::PublicBrowseFile(QLineEdit *edit)
{
    const QString start = edit->text();
    const bool set = BrowseLoop(edit, [&](QString &chosen) {
        QStringList files;
        QString folder = start.isEmpty() ? QString() : QFileInfo(start).absolutePath();
        if (!OpenFileDialog(files, folder, BrowseFilter.isEmpty() ? odWizard.Filter : BrowseFilter, odWizard.Title,
                            false))
            return false;
        const QFileInfo file(files.first());
        chosen = file.canonicalFilePath().isEmpty() ? file.absoluteFilePath() : file.canonicalFilePath();
        return true;
    });
    const TQVReport *report = ActiveReport();
    const std::optional<QString> relative = GetTagAttribute(TagAttributes(edit), QStringLiteral("RELATIVEPATHS"));
    if (set && report && relative && IsTrueValue(*relative))
        edit->setText(RelativeToReport(edit->text(), report->FileName()));
}

void TfrmWizardTemplate::nbWizardPageChanged()
{
    btnHelp->setVisible(PageHelpContext(nbWizard->currentWidget()) != 0);
}

int TfrmWizardTemplate::PageIndex(const QString &name) const
{
    for (int i = 0; i < nbWizard->count(); ++i)
        if (nbWizard->widget(i)->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TfrmWizardTemplate::ShowPage(int index)
{
    nbWizard->setCurrentIndex(index);
    NextPageName = index + 1 < nbWizard->count() ? nbWizard->widget(index + 1)->objectName() : QString();
    setWindowTitle(nbWizard->currentWidget()->property(kCaptionProperty).toString());
}

void TfrmWizardTemplate::UpdateButtons()
{
    const bool last = nbWizard->currentIndex() == nbWizard->count() - 1;
    btnWizardNavCancel->setEnabled(SavedCancelEnabled);
    btnWizardNavNext->setEnabled(!last && SavedNextEnabled);
    btnWizardNavOK->setEnabled(last && SavedNextEnabled);
}

void TfrmWizardTemplate::SetNavigationEnabled(bool enabled)
{
    for (QWidget *button : {btnWizardNavPrevious, btnWizardNavNext, btnWizardNavCancel, btnWizardNavOK})
        button->setEnabled(enabled);
}

bool TfrmWizardTemplate::CloseWhenAborted()
{
    if (Aborted && !ScriptRunning && !m_closed)
        done(mrCancel);
    return Aborted;
}

void TfrmWizardTemplate::AbortWizard()
{
    Aborted = true;
    setResult(mrCancel);
    // A control's script closes the window once it returned; the button
    // handlers close it themselves after restoring their buttons.
    QMetaObject::invokeMethod(
        this, [this] { CloseWhenAborted(); }, Qt::QueuedConnection);
}

void TfrmWizardTemplate::DisableNextButton()
{
    SavedNextEnabled = false;
    btnWizardNavNext->setEnabled(false);
    btnWizardNavOK->setEnabled(false);
}

void TfrmWizardTemplate::EnableNextButton()
{
    SavedNextEnabled = true;
    UpdateButtons();
}

void TfrmWizardTemplate::SetNextPageName(const QString &name)
{
    if (const int page = PageIndex(name); page >= 0)
        NextPageName = nbWizard->widget(page)->objectName();
}

void TfrmWizardTemplate::btnWizardNavNextClick()
{
    SavedPreviousEnabled = btnWizardNavPrevious->isEnabled();
    SavedNextEnabled = btnWizardNavNext->isEnabled();
    SavedCancelEnabled = btnWizardNavCancel->isEnabled();
    for (QWidget *button : {btnWizardNavPrevious, btnWizardNavNext, btnWizardNavCancel})
        button->setEnabled(false);
    ScriptVariables.AllowNext = true;
    // A failing ONNEXT keeps the page, as AllowNext false does.
    const bool ran = FireControlEvent(nbWizard->currentWidget(), QStringLiteral("ONNEXT"));
    const int next = PageIndex(NextPageName);
    if (ran && ScriptVariables.AllowNext && next >= 0) {
        PageHistory << nbWizard->currentWidget()->objectName();
        ShowPage(next);
        UpdateButtons();
        btnWizardNavPrevious->setEnabled(true);
        FireControlEvent(nbWizard->currentWidget(), QStringLiteral("ONSHOW"));
    } else {
        btnWizardNavPrevious->setEnabled(SavedPreviousEnabled);
        btnWizardNavNext->setEnabled(SavedNextEnabled);
        btnWizardNavCancel->setEnabled(SavedCancelEnabled);
    }
    UpdateButtons();
    CloseWhenAborted();
}

void TfrmWizardTemplate::btnWizardNavPreviousClick()
{
    for (QWidget *button : {btnWizardNavNext, btnWizardNavCancel, btnWizardNavOK})
        button->setEnabled(false);
    const int previous = PageHistory.isEmpty() ? 0 : std::max(PageIndex(PageHistory.last()), 0);
    ShowPage(previous);
    FireControlEvent(nbWizard->currentWidget(), QStringLiteral("ATTRIBRESET"));
    if (!PageHistory.isEmpty())
        PageHistory.removeLast();
    btnWizardNavNext->setEnabled(true);
    btnWizardNavCancel->setEnabled(true);
    btnWizardNavPrevious->setEnabled(previous != 0);
    CloseWhenAborted();
}

void TfrmWizardTemplate::btnWizardNavOKClick()
{
    FinishPressed = true;
    SetNavigationEnabled(false);
    const bool dialog = btnWizardNavNext->isHidden();
    const bool ran = RunHeaderEvent(dialog ? QStringLiteral("ONOK") : QStringLiteral("ONFINISH"));
    if (CloseWhenAborted())
        return;
    if (ran) {
        done(mrOk);
        return;
    }
    // The change the script began is not finished: the window stays for
    // the user to mend it or cancel.
    FinishPressed = false;
    UpdateButtons();
    btnWizardNavOK->setEnabled(true);
}

void TfrmWizardTemplate::btnWizardNavCancelClick()
{
    CancelPressed = true;
    SetNavigationEnabled(false);
    RunHeaderEvent(QStringLiteral("ONCANCEL"));
    done(mrCancel);
}

bool TfrmWizardTemplate::CanClose() const
{
    return btnWizardNavCancel->isEnabled() || btnWizardNavOK->isEnabled() || CancelPressed || FinishPressed;
}

void TfrmWizardTemplate::done(int result)
{
    if (!CanClose())
        return;
    m_closed = true;
    if (!m_ended && nbWizard->count() > 0) {
        m_ended = true;
        FireControlEvent(nbWizard->widget(0), QStringLiteral("ONEND"));
    }
    TQVForm<QDialog>::done(result);
}

void TfrmWizardTemplate::reject()
{
    if (btnWizardNavCancel->isEnabled())
        btnWizardNavCancel->click();
    else
        done(mrCancel);
}

void TfrmWizardTemplate::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (btnWizardNavCancel->isEnabled())
            btnWizardNavCancel->click();
        return;
    }
    TQVForm<QDialog>::keyPressEvent(event);
}

void TfrmWizardTemplate::btnHelpClick()
{
    TApplication::HelpContext(PageHelpContext(nbWizard->currentWidget()));
}

} // namespace qv
