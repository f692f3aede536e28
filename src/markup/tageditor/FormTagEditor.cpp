/*
 * Edits one tag in a dialog whose controls come from the tag's definition.
 * ShowTagEditorWithDefinition creates the form, and LoadDefinition parses the tag, finds the
 * definition, then builds, fills and links the controls. On OK, RunTagLayout puts the control
 * values and options in a symbol table and runs the definition's section templates, whose output
 * becomes the new tag, body and end tag. The parsed tag, the definition and the map from controls
 * to attributes are shared by these steps, so LoadDefinition has to finish before the form is
 * shown or accepted. The help parts change the form's height and keep their own history.
 */
#include "FormTagEditor.h"

#include "ControlManager.h"
#include "CorbentCompound.h"
#include "CorbentControl.h"
#include "FormQVReportBase.h"
#include "OKDialog.h"
#include "u_Application.h"
#include "u_FileUtils.h"
#include "u_HierarchyBrowser.h"
#include "u_HierarchyCatalogue.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_TagDataProvider.h"
#include "u_TagHelpWindow.h"
#include "u_TagParseException.h"
#include "u_TagTemplateRun.h"
#include "u_TemplateException.h"
#include "u_TextUtils.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTextBrowser>
#include <QToolButton>

#include <optional>

namespace qv {

namespace {

constexpr int kTagEditorMargin = 5;
constexpr int kTagEditorMinWidth = 200;
// Used when the definition's description gives no HEIGHT for the help pane.
constexpr int kDefaultHelpHeight = 100;

// The value of an attribute or ATTRIB field that is absent, told apart from
// an empty one.
const QString &AbsentValue()
{
    // Compared by value, so it has to be a text that no real attribute holds. An attribute written
    // with an empty value differs from it and still reaches its control.
    static const QString absent = QStringLiteral("Attrib Value not present X1g");
    return absent;
}

QString BoolText(bool value)
{
    // Symbols are text, so the templates see the options as these two words.
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The hourglass for as long as it lives.
class TTagEditorHourglass
{
public:
    // Qt keeps override cursors on a stack, so nested objects each take off their own. The
    // destructor also restores the cursor when an exception leaves the scope.
    TTagEditorHourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TTagEditorHourglass() { QApplication::restoreOverrideCursor(); }
    TTagEditorHourglass(const TTagEditorHourglass &) = delete;
    TTagEditorHourglass &operator=(const TTagEditorHourglass &) = delete;
};

// The template of a TAGLAYOUT element: its first text, without the CDATA
// brackets.
QString LayoutTemplateText(const TTag &layout)
{
    // Just the first child counts; a layout that is empty or begins with a tag gives an empty
    // template.
    const TTagList &children = layout.GetChildren();
    const TStringObj *text = children.empty() ? nullptr : children.front()->AsText();
    if (!text)
        return QString();
    QString result = text->GetValue();
    // Removes the first of each bracket wherever it stands: "<![CDATA[<B>]]>" gives "<B>", and a
    // text without brackets is left alone.
    for (const QLatin1String bracket : {QLatin1String("<![CDATA["), QLatin1String("]]>")}) {
        const qsizetype at = result.indexOf(bracket);
        if (at >= 0)
            result.remove(at, bracket.size());
    }
    return result;
}

// One section's template and its TRIMWHITESPACE setting. RunTagLayout holds it in an optional,
// which tells a section with an empty template from one that the definition does not have.
struct TLayoutSection
{
    QString Template;
    bool Trim = true;
};

// One attribute as the editor writes it; a value holding a double quote is
// put in single quotes.
QString AttributeText(const QString &name, const QString &value)
{
    // A title of say "hi" is written as title='say "hi"'.
    const QChar quote = value.contains(QLatin1Char('"')) ? QLatin1Char('\'') : QLatin1Char('"');
    return name + QLatin1Char('=') + quote + value + quote;
}

} // namespace

QString NormalizeEventName(const QString &name)
{
    static const QStringList mixedCase = {
        "onAbort",   "onBlur",     "onChange", "onClick",  "onDblClick",  "onDragDrop",  "onError",    "onFocus",
        "onKeyDown", "onKeyPress", "onKeyUp",  "onLoad",   "onMouseDown", "onMouseMove", "onMouseOut", "onMouseOver",
        "onMouseUp", "onMove",     "onReset",  "onResize", "onSelect",    "onSubmit",    "onUnload"};
    // Kept in upper case because contains() below is case-sensitive and is given the upper-cased
    // name. A new entry in mixed case would never match.
    static const QStringList lowerCase = {"ONAFTERUPDATE",      "ONBEFOREUNLOAD",   "ONBEFOREUPDATE",    "ONBOUNCE",
                                          "ONDATAAVAILABLE",    "ONDATASETCHANGED", "ONDATASETCOMPLETE", "ONDRAGSTART",
                                          "ONERRORUPDATE",      "ONFILTERCHANGE",   "ONFINISH",          "ONHELP",
                                          "ONREADYSTATECHANGE", "ONROWENTER",       "ONROWEXIT",         "ONSCROLL",
                                          "ONSELECTSTART",      "ONSTART"};
    // Names in the first list take its spelling, so ONCLICK gives onClick, and names in the second
    // become lower case, so ONSCROLL gives onscroll. Other names, ordinary attributes among them,
    // come back as they were.
    for (const QString &spelling : mixedCase)
        if (spelling.compare(name, Qt::CaseInsensitive) == 0)
            return spelling;
    if (lowerCase.contains(name.toUpper()))
        return name.toLower();
    return name;
}

// Gives what follows the tag's name: "<CFSET x = 1>" yields "x = 1". A tag with nothing after its
// name, such as "<CFSET>", yields an empty string.
QString ExtractEmbeddedCode(const QString &tagText)
{
    QString text = tagText;
    // The closing bracket becomes a blank so that the cut at the last break removes just that
    // blank. Without it, the cut would fall before the last word of the code.
    if (text.endsWith(QLatin1Char('>')))
        text[text.size() - 1] = QLatin1Char(' ');
    const auto isBreak = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    };
    const auto first = std::find_if(text.cbegin(), text.cend(), isBreak);
    if (first == text.cend())
        return QString();
    text = text.mid(first - text.cbegin() + 1);
    // Searched backwards in what is left after the name; when only the name was there, the rest is
    // empty and no break is found.
    const auto last = std::find_if(text.crbegin(), text.crend(), isBreak);
    if (last == text.crend())
        return QString();
    text.truncate(text.crend() - last - 1);
    return text.trimmed();
}

// Builds white space as wide as the line up to the position. Tabs stay tabs and other characters
// become blanks: a tab followed by "<b>" and position 4 give a tab and three blanks.
QString TagIndentString(const QString &text, int position)
{
    // A position outside the text is moved to the nearer end, so the indexing below stays within
    // it.
    position = std::clamp(position, 0, static_cast<int>(text.size()));
    int start = position;
    while (start > 0 && text[start - 1] != QLatin1Char('\r') && text[start - 1] != QLatin1Char('\n'))
        --start;
    QString indent;
    for (int i = start; i < position; ++i)
        indent += text[i] == QLatin1Char('\t') ? QLatin1Char('\t') : QLatin1Char(' ');
    return indent;
}

TfrmTagEditor::TfrmTagEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTagEditor"));
    setWindowTitle(QStringLiteral("Tag Editor"));
    panelEditor = Named(new QWidget(this), "panelEditor");
    bvlHelpSeparator = Named(new QFrame(this), "bvlHelpSeparator");
    bvlHelpSeparator->setFrameShape(QFrame::HLine);
    bvlHelpSeparator->setFrameShadow(QFrame::Sunken);
    btnToggleHelp = Named(new QToolButton(this), "btnToggleHelp");
    btnToggleHelp->setToolTip(QStringLiteral("Toggle embedded help"));
    btnToggleHelp->setIcon(QIcon(QPixmap::fromImage(HelpButtonGlyph())));
    btnToggleHelp->resize(40, 14);
    btnMaximizeHelp = Named(new QToolButton(this), "btnMaximizeHelp");
    btnMaximizeHelp->setToolTip(QStringLiteral("Show help in separate window"));
    btnMaximizeHelp->setArrowType(Qt::UpArrow);
    btnMaximizeHelp->resize(15, 14);
    htmlHelp = MakeHtmlPane(this, "htmlHelp");
    htmlHelp->setFrameShape(QFrame::Box);
    htmlHelp->hide();
    // Works on the pane made just above and has to exist before UpdateHelpActions, which reads its
    // lists at the end of this constructor.
    m_navigation = std::make_unique<THelpNavigation>(*htmlHelp);
    checkLinearLayout =
        Named(new QCheckBox(QStringLiteral("Output attributes on single line"), this), "checkLinearLayout");
    btnApply = Named(new QPushButton(QStringLiteral("OK"), this), "btnApply");
    btnApply->setDefault(true);
    btnCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    panelEditor->setGeometry(kTagEditorMargin, kTagEditorMargin, 482, 380);

    acBack = AddWindowAction(this, "acBack", QStringLiteral("&Back"), QKeySequence(Qt::ALT | Qt::Key_Left),
                             [this] { HelpBack(); });
    acBack->setToolTip(QStringLiteral("Back"));
    acForward = AddWindowAction(this, "acForward", QStringLiteral("Forward"), QKeySequence(Qt::ALT | Qt::Key_Right),
                                [this] { HelpForward(); });
    acForward->setToolTip(QStringLiteral("Forward"));
    acToggleHelp = AddWindowAction(this, "acToggleHelp", QStringLiteral("Help"), QKeySequence(Qt::Key_F1),
                                   [this] { ToggleHelp(); });
    acHelpWindow = AddWindowAction(this, "acHelpWindow", QStringLiteral("Help Window"),
                                   QKeySequence(Qt::SHIFT | Qt::Key_F1), [this] { ToggleHelpWindow(); });
    pmTagEditor = Named(new QMenu(this), "pmTagEditor");
    pmTagEditor->addAction(acBack);
    pmTagEditor->addAction(acForward);
    htmlHelp->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(htmlHelp, &QWidget::customContextMenuRequested, this,
            Guarded(this, [this](const QPoint &at) { pmTagEditor->popup(htmlHelp->mapToGlobal(at)); }));
    // Clicked links go through the navigation object, so they enter the history that Back and
    // Forward use.
    connect(htmlHelp, &QTextBrowser::anchorClicked, this,
            Guarded(this, [this](const QUrl &link) { HelpLinkClicked(link.toString()); }));
    connect(btnToggleHelp, &QToolButton::clicked, this, Guarded(this, &TfrmTagEditor::ToggleHelp));
    connect(btnMaximizeHelp, &QToolButton::clicked, this, Guarded(this, &TfrmTagEditor::ToggleHelpWindow));
    connect(btnApply, &QPushButton::clicked, this, Guarded(this, &TfrmTagEditor::Accept));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_parser.SetIgnoreErrors(true);
    m_parser.SetSkipText(false);
    m_parser.SetCommentDashes(3);
    // The tag is edited as written: a backslash is a character of its value.
    m_parser.SetBackslashEscapes(false);
    m_manager = std::make_unique<TControlManager>(panelEditor);
    // Every reported change checks the whole form again, since whether OK is allowed depends on
    // all required controls and not just the one that changed.
    m_manager->OnChange = [this](TCorbentControl *) { btnApply->setEnabled(CanAccept()); };
    UpdateHelpActions();
    // The starting size, whose width is the panel's 482 plus a margin of 5 on either side.
    // LoadDefinition sets width and height anew from the definition.
    setFixedSize(492, 436);
}

TfrmTagEditor::~TfrmTagEditor()
{
    // Done in the body of the destructor, while the panel and its child widgets still exist; the
    // base class destroys those afterwards.
    m_manager->FreeControls();
}

TCorbentControl *TfrmTagEditor::FindControl(const QString &name) const
{
    return m_manager->FindControl(name);
}

bool TfrmTagEditor::HelpPaneShown() const
{
    // Asks for the pane's own hidden state. isVisible() would also be false while the dialog
    // itself is not on the screen.
    return !htmlHelp->isHidden();
}

// Loads everything the dialog shows. A definition file that cannot be used is reported and the
// search goes on by the tag's name; if that fails too, an exception ends the load.
void TfrmTagEditor::LoadDefinition(const QString &tagText, const QString &bodyText, const QString &definitionFile,
                                   const QString &endTagText)
{
    m_tagText = tagText;
    if (!definitionFile.isEmpty()) {
        QString path = definitionFile;
        m_definition = FindTagDefByFile(path);
        if (m_definition) {
            m_definitionPath = path;
            // ParseTag refuses an empty string, so a definition opened without a tag gets one made
            // from its name, or "<CUSTOM>" when it has no name.
            if (m_tagText.isEmpty()) {
                const QString name = m_definition->GetName();
                m_tagText = name.isEmpty() ? QStringLiteral("<CUSTOM>") : QLatin1Char('<') + name + QLatin1Char('>');
            }
        } else {
            ShowErrorBox(TranslateText(QStringLiteral("Could not retrieve editor definition from file :")) +
                         definitionFile);
        }
    }
    m_tagBody = bodyText;
    m_endTag = endTagText;
    NewTag = m_tagText;
    ParseTag(m_tagText);

    // The lookup by name needs the parsed tag, which is why it comes after ParseTag.
    if (!m_definition) {
        QString name = m_tag->GetName();
        QString path;
        m_definition = FindTagDef(name, path);
        m_definitionPath = path;
    }
    if (!m_definition) {
        ShowErrorBox(TranslateText(QStringLiteral("The visual tag editor could not be found.")));
        throw TTagEditorException(QStringLiteral("Tag Editor not found."),
                                  QStringLiteral("The tag editor for tag string (%1) was not found.").arg(m_tagText));
    }
    // Builds on the current title, giving "Tag Editor - NAME" and the prefix in brackets if there
    // is one. A second call on the same form would add to the title again.
    QString caption = windowTitle() + QStringLiteral(" - ") + m_definition->GetName();
    if (!m_definition->Root->GetPrefix().isEmpty())
        caption += QStringLiteral("   (") + m_definition->Root->GetPrefix() + QLatin1Char(')');
    setWindowTitle(caption);
    // The order from here on matters. The base path comes first because controls resolve file
    // names against it; filling needs the built controls; LoadHelp computes the height from the
    // panel size that BuildEditor sets; and links are made when every control can be found by
    // name.
    m_manager->SetBasePath(QFileInfo(m_definitionPath).path() + QLatin1Char('/'));
    BuildEditor();
    FillControls();
    LoadHelp();
    LinkControls();
}

void TfrmTagEditor::ParseTag(const QString &tagText)
{
    if (tagText.isEmpty())
        throw TTagEditorException(QStringLiteral("The tag string passed to the editor is invalid."),
                                  QStringLiteral("The tag string is empty. tagString = \"%1\".").arg(tagText));
    const QString text = tagText.size() == 2 ? tagText + QLatin1Char(' ') : tagText;
    try {
        m_items = m_parser.ParseText(text);
    } catch (const TTagParseException &error) {
        const QStringList &lines = error.GetMessages();
        // Turned into the exception type that ShowTagEditorWithDefinition catches. The first
        // message goes in here, the rest follow from index 1, and the tag string is added last;
        // value(0) gives an empty text when there are no messages.
        TTagEditorException wrapped(error.GetTitle(), lines.value(0));
        for (qsizetype i = 1; i < lines.size(); ++i)
            wrapped.AddMessage(lines.at(i));
        wrapped.AddMessage(QStringLiteral("tagString: ") + tagText);
        throw wrapped;
    }
    // Only the first item is looked at, so text in front of the tag makes this fail. The pointer
    // leads into m_items and holds until that list is replaced.
    m_tag = m_items.empty() ? nullptr : m_items.front()->AsTag();
    if (!m_tag)
        throw TTagEditorException(
            QStringLiteral("The tag string contains no identifiable tag."),
            QStringLiteral("No tag was found in the tag string passes. (tagString=\"%1\")").arg(tagText));
}

void TfrmTagEditor::BuildEditor()
{
    const TTag *layout = m_definition->EditorLayout;
    // ShowTagEditorWithDefinition compares this title, and the one for missing controls below,
    // word for word to choose its message, so the texts have to be changed in both places.
    if (!layout)
        throw TTagEditorException(QStringLiteral("The EDITORLAYOUT tag was not found in the tag definition file."),
                                  QString());
    const TTagAttributes &attributes = layout->GetAttributes();
    int width = attributes.GetIntDef(QStringLiteral("WIDTH"), 0);
    int height = attributes.GetIntDef(QStringLiteral("HEIGHT"), 0);
    if (UsesLargeFonts()) {
        // Falls back on the ordinary size: with WIDTH 400 and no LFWIDTH the width stays 400.
        width = attributes.GetIntDef(QStringLiteral("LFWIDTH"), width);
        height = attributes.GetIntDef(QStringLiteral("LFHEIGHT"), height);
    }
    // A missing, zero or negative size leaves the panel as the constructor made it.
    panelEditor->resize(width > 0 ? width : panelEditor->width(), height > 0 ? height : panelEditor->height());
    setFixedWidth(panelEditor->width() + 2 * kTagEditorMargin);
    const std::vector<TTag *> controls =
        layout->FilterChildTags({QStringLiteral("CONTAINER"), QStringLiteral("CONTROL")});
    if (controls.empty())
        throw TTagEditorException(
            QStringLiteral("The EDITORLAYOUT subtags (CONTROL\\CONTAINER) were not found in the tag definition file."),
            QString());
    m_manager->BuildControls(controls);
}

void TfrmTagEditor::FillControls()
{
    m_attributeMap.clear();
    if (m_definition->Attributes) {
        for (const TTag *attrib : m_definition->Attributes->GetChildTags(QStringLiteral("ATTRIB"))) {
            const QString name = attrib->GetAttributes().GetValueDef(QStringLiteral("NAME"), AbsentValue());
            const QString control = attrib->GetAttributes().GetValueDef(QStringLiteral("CONTROL"), AbsentValue());
            // An ATTRIB that lacks either field has no control to fill. Its attribute stays out of
            // the map, so GetUnknownAttributes hands it to the templates.
            if (name == AbsentValue() || control == AbsentValue())
                continue;
            // The first ATTRIB to name a control keeps it, whatever the letter case. A later one
            // naming the same control is left out of the map, and its attribute counts as unknown.
            const bool mapped = std::any_of(m_attributeMap.cbegin(), m_attributeMap.cend(), [&](const auto &entry) {
                return entry.first.compare(control, Qt::CaseInsensitive) == 0;
            });
            if (!mapped)
                m_attributeMap.emplace_back(control, name);
        }
    }
    bool first = true;
    for (const auto &[controlName, attributeName] : m_attributeMap) {
        QString value = m_tag->GetAttributes().GetValueDef(attributeName, AbsentValue());
        // The pseudo-attributes stand for the texts as they stand in the code.
        const QString pseudo = attributeName.toUpper();
        if (pseudo == QLatin1String("$$TAGBODY"))
            value = m_tagBody;
        else if (pseudo == QLatin1String("$$TAGSTRING"))
            value = m_tagText;
        else if (pseudo == QLatin1String("$$WHOLETAGSTRING"))
            value = m_tagText + m_tagBody + m_endTag;
        else if (pseudo == QLatin1String("$$EMBEDDEDCODESTRING"))
            value = NormalizeLineBreaks(ExtractEmbeddedCode(m_tagText));
        TCorbentControl *control = m_manager->FindControl(controlName);
        // A flag that is written out, as in NOWRAP="NOWRAP", is reduced to an empty value, so the
        // check box receives the same text as for a flag with an empty value.
        if (dynamic_cast<TCorbentCheckBox *>(control) &&
            m_definition->GetAttributeType(attributeName).compare(QLatin1String("FLAG"), Qt::CaseInsensitive) == 0 &&
            value.compare(attributeName, Qt::CaseInsensitive) == 0)
            value.clear();
        // The control of the first map entry gets the focus in showEvent. If no control has that
        // name the pointer is null and the focus is left alone.
        if (first)
            m_firstControl = control;
        first = false;
        // An absent attribute leaves the control with what the definition gave it, while an empty
        // one is set.
        if (value != AbsentValue() && control)
            control->SetValue(value);
    }
}

void TfrmTagEditor::LoadHelp()
{
    m_helpLines.clear();
    m_helpText.clear();
    m_helpFile.clear();
    m_helpAnchor.clear();
    m_helpLoaded = false;
    const QString folder = QFileInfo(m_definitionPath).path();
    if (const TTag *description = m_definition->TagDescription) {
        m_helpHeight = description->GetAttributes().GetIntDef(QStringLiteral("HEIGHT"), kDefaultHelpHeight);
        const TTagList &children = description->GetChildren();
        const TStringObj *text = children.empty() ? nullptr : children.front()->AsText();
        QString helpFile = description->GetAttributes().GetValue(QStringLiteral("HELPFILE"));
        // The anchor is split off before the name is joined to the folder, because a path that
        // still held it would name no file.
        m_helpAnchor = SplitUrlAnchor(helpFile);
        if (!helpFile.isEmpty()) {
            const QString file = ExistingCatalogueFile(JoinCataloguePath(folder, helpFile));
            QString contents;
            QString error;
            // A help file that is missing or unreadable raises no error here; the help then
            // consists of the description's own text, if it has any.
            if (!file.isEmpty() && ReadMarkupFile(file, contents, error)) {
                m_helpLines = contents.split(QStringLiteral("\r\n"));
                m_helpFile = file;
            }
        }
        // The description's own text goes in front of the lines of the help file.
        if (text)
            m_helpLines.prepend(text->GetValue());
        // Lets relative names in the help resolve against the definition's folder.
        if (QFileInfo(folder).isDir())
            htmlHelp->setSearchPaths({folder});
    }
    const int buttonHeight = btnApply->sizeHint().height();
    // QRect::bottom() is the last row inside the panel, hence the 1; the 15 leaves room for the
    // small help buttons. A panel at 5 with height 380 ends at 385, so the pane starts at 400.
    const int paneTop = panelEditor->geometry().bottom() + 1 + 15;
    const bool hasHelp = !m_helpLines.isEmpty();
    for (QWidget *widget : {static_cast<QWidget *>(bvlHelpSeparator), static_cast<QWidget *>(btnToggleHelp),
                            static_cast<QWidget *>(btnMaximizeHelp)})
        widget->setVisible(hasHelp);
    htmlHelp->hide();
    if (!hasHelp) {
        m_helpHeight = 0;
        // Without help the row of help buttons is dropped: for a panel ending at 385 and buttons
        // 25 high, the form is 385 + 25 + 10 = 420 high.
        SetClientHeight(panelEditor->geometry().bottom() + 1 + buttonHeight + 2 * kTagEditorMargin);
        return;
    }
    m_helpText = m_helpLines.join(QStringLiteral("\r\n"));
    // Help starts folded away, with space for its buttons only: 400 + 25 + 5 = 430 in the same
    // example.
    SetClientHeight(paneTop + buttonHeight + kTagEditorMargin);
}

void TfrmTagEditor::LinkControls()
{
    const auto link = [this](TCorbentControl *control, const QString &name,
                             bool (*linker)(TCorbentControl *, TCorbentControl *)) {
        // An empty name means that the definition asks for no link. A name that matches no control
        // brings a warning, and the loop goes on with the remaining links.
        if (name.isEmpty())
            return;
        if (TCorbentControl *target = m_manager->FindControl(name))
            linker(control, target);
        else
            MessageDlg(QStringLiteral("Invalid value for FOCUSCONTROL (%1).").arg(name), mtWarning, {mbOK});
    };
    // Runs over the finished list, so a control may name one that stands later in the layout.
    for (const TNamedControl &entry : m_manager->GetControls()) {
        TCorbentControl *control = entry.Control.get();
        if (auto *label = dynamic_cast<TCorbentLabelControl *>(control)) {
            link(control, label->FocusControlName, LinkFocusControl);
        } else if (auto *colorLabel = dynamic_cast<TCorbentColorLabelControl *>(control)) {
            link(control, colorLabel->ColorPickerName, LinkFontColorPicker);
            link(control, colorLabel->BgColorPickerName, LinkBackgroundColorPicker);
        } else if (auto *preview = dynamic_cast<TCorbentImagePreviewControl *>(control)) {
            link(control, preview->ColorPickerName, LinkPreviewColorPicker);
            link(control, preview->FileBrowserName, LinkPreviewFileBrowser);
        }
    }
}

bool TfrmTagEditor::CanAccept() const
{
    if (!TagEditorEnforceRequired)
        return true;
    for (const TNamedControl &entry : m_manager->GetControls()) {
        const TCorbentControl &control = *entry.Control;
        // With RequiredInView a missing value counts only while the widget is visible, so a field
        // on a tab page that is not in front does not hold back OK. The widget pointer is tested
        // first because it may be null.
        if (control.Required && !control.HasRequiredValue() &&
            (!control.RequiredInView || (control.Control && control.Control->isVisible())))
            return false;
    }
    return true;
}

void TfrmTagEditor::FillSymbolTable(TSymbolTable &symbols) const
{
    // Control names enter the table in upper case, while the fixed symbols below keep the mixed
    // case written here.
    for (const TNamedControl &entry : m_manager->GetControls())
        symbols.SetValue(entry.Name.toUpper(), entry.Control->GetValue());
    symbols.SetValue(QStringLiteral("OPTIONLowerCaseTags"), BoolText(m_lowerCaseTags));
    symbols.SetValue(QStringLiteral("OPTIONLinearLayout"), BoolText(checkLinearLayout->isChecked()));
    symbols.SetValue(QStringLiteral("OPTIONMinimizeEmptyTags"), BoolText(TagEditorMinimizeEmptyTags));
    symbols.SetValue(QStringLiteral("OPTIONXHTMLCompatibilityMode"), BoolText(TagEditorXHTMLMode));
    symbols.SetValue(QStringLiteral("EDITORTagIndentString"), m_indent);
    symbols.SetValue(QStringLiteral("TAGDATATagBodyString"), m_tagBody);
    // Gives the templates the attributes that have no control, so that they can be written back
    // and not lost.
    symbols.SetValue(QStringLiteral("TAGDATAUnknownAttributes"), GetUnknownAttributes());
    symbols.SetValue(QStringLiteral("TAGDATAHasEndTag"), BoolText(m_tag->HasEndTag()));
}

QString TfrmTagEditor::GetUnknownAttributes() const
{
    // On several lines the blanks match the width of "<", the name and one space: IMG gives 3 + 2
    // = 5, which puts each attribute under the first one after "<IMG ". The indent of the tag
    // itself is a separate symbol.
    const QString separator =
        checkLinearLayout->isChecked()
            ? QStringLiteral(" ")
            : QStringLiteral("\r\n") + QString(m_tag->GetLocalName().size() + 2, QLatin1Char(' '));
    QStringList pieces;
    const TTagAttributes &attributes = m_tag->GetAttributes();
    for (const QString &name : attributes.GetNames()) {
        const bool mapped = std::any_of(m_attributeMap.cbegin(), m_attributeMap.cend(), [&](const auto &entry) {
            return entry.second.compare(name, Qt::CaseInsensitive) == 0;
        });
        // Mapped attributes are left out because their values reach the templates through their
        // controls.
        if (!mapped)
            pieces << AttributeText(NormalizeEventName(name), attributes.GetValue(name));
    }
    return pieces.join(separator);
}

bool TfrmTagEditor::RunTagLayout()
{
    std::optional<TLayoutSection> tagSection, bodySection, endSection;
    // A later layout for the same section replaces an earlier one. A missing SECTION, or any value
    // other than ENDTAG and TAGBODY, stands for the tag itself.
    for (const TTag *layout : m_definition->GetTagLayouts()) {
        const QString section =
            layout->GetAttributes().GetValueDef(QStringLiteral("SECTION"), QStringLiteral("TAG")).toUpper();
        TLayoutSection text{LayoutTemplateText(*layout),
                            layout->GetAttributes().GetBoolDef(QStringLiteral("TRIMWHITESPACE"), true)};
        if (section == QLatin1String("ENDTAG"))
            endSection = text;
        else if (section == QLatin1String("TAGBODY"))
            bodySection = text;
        else
            tagSection = text;
    }
    TTagTemplateRun run;
    FillSymbolTable(run.symbols);
    // A section without a layout gives back the text that was handed in, so a definition with just
    // a TAG layout leaves the body and the end tag unchanged.
    const auto runSection = [&](const std::optional<TLayoutSection> &section, const QString &handedIn) {
        if (!section)
            return handedIn;
        TTemplateOutput output;
        run.processor.SetTrimOutput(section->Trim);
        run.processor.ProcessNamedText(section->Template, output, m_definitionPath);
        return output.GetText();
    };
    try {
        // The three results are held in locals until the last template has run. If one throws,
        // NewTag, NewBody and NewEndTag keep what they had, so the output is never a mix of old
        // and new.
        QString tag = runSection(tagSection, m_tagText);
        QString body = runSection(bodySection, m_tagBody);
        QString endTag = runSection(endSection, m_endTag);
        NewTag = std::move(tag);
        NewBody = std::move(body);
        NewEndTag = std::move(endTag);
        return true;
    } catch (const TTemplateException &error) {
        ShowErrorBox(QStringLiteral("Error processing template (%1).").arg(m_definitionPath) +
                     QStringLiteral("\r\n\r\n") + error.GetFullMessage());
        return false;
    }
}

void TfrmTagEditor::Accept()
{
    // After a template error the dialog stays open with the user's entries in place.
    if (!RunTagLayout())
        return;
    // Tells ShowTagEditorWithDefinition that the templates have run, so it does not run them a
    // second time.
    m_accepted = true;
    done(mrOk);
}

void TfrmTagEditor::SetClientHeight(int height)
{
    // Fixed, so the user cannot drag the form taller. The change of size leads to resizeEvent,
    // which places the buttons and the pane.
    setFixedHeight(height);
}

void TfrmTagEditor::ToggleHelp()
{
    // The F1 action can still call this when there is no help and the button is hidden.
    if (m_helpText.isEmpty())
        return;
    const int buttonHeight = btnApply->sizeHint().height();
    const int paneTop = panelEditor->geometry().bottom() + 1 + 15;
    if (HelpPaneShown()) {
        htmlHelp->hide();
        // The same height that LoadHelp sets for the folded state; the two sums have to agree.
        SetClientHeight(paneTop + buttonHeight + kTagEditorMargin);
        return;
    }
    TTagEditorHourglass hourglass;
    // The text is loaded the first time the pane opens. Later openings show the pane as it was
    // left.
    if (!m_helpLoaded) {
        m_navigation->ShowInitial(m_helpText, m_helpAnchor, m_helpFile);
        m_helpLoaded = true;
    }
    // Adds the pane and one more margin: 400 + 100 + 25 + 10 = 535 for a pane of 100 and buttons
    // 25 high.
    SetClientHeight(paneTop + m_helpHeight + buttonHeight + 2 * kTagEditorMargin);
    htmlHelp->show();
}

void TfrmTagEditor::ToggleHelpWindow()
{
    if (m_helpText.isEmpty())
        return;
    TfrmTagHelp &window = TagHelpWindow();
    // A window that is already open is hidden and not reloaded, so the same key or button opens
    // and closes it.
    if (window.isVisible()) {
        window.hide();
        return;
    }
    // The translation is trimmed, so the blank after the dash is added here.
    window.setWindowTitle(TranslateText(QStringLiteral("Tag Help -")) + QLatin1Char(' ') + m_tag->GetNameAsWritten());
    window.show();
    window.ShowTagHelp(m_helpText, m_helpFile, QFileInfo(m_definitionPath).path());
}

void TfrmTagEditor::HelpLinkClicked(const QString &link)
{
    m_navigation->LinkClicked(link);
    // Each move changes the back and forward lists, so the two actions are brought up to date
    // after it.
    UpdateHelpActions();
}

void TfrmTagEditor::HelpBack()
{
    m_navigation->Back();
    UpdateHelpActions();
}

void TfrmTagEditor::HelpForward()
{
    m_navigation->Forward();
    UpdateHelpActions();
}

void TfrmTagEditor::UpdateHelpActions()
{
    acBack->setEnabled(!m_navigation->BackList().isEmpty());
    acForward->setEnabled(!m_navigation->ForwardList().isEmpty());
}

void TfrmTagEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored.
    // Focus and history must then stay as the user left them.
    if (event->spontaneous())
        return;
    if (m_firstControl)
        m_firstControl->FocusControl();
    // Checked again here because isVisible(), which CanAccept uses for some controls, is false
    // until the dialog is shown.
    btnApply->setEnabled(CanAccept());
    // Each opening of the dialog starts with nothing to go back or forward to.
    m_navigation->ClearHistory();
    UpdateHelpActions();
}

void TfrmTagEditor::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int width = std::max(this->width(), kTagEditorMinWidth);
    const int height = this->height();
    const QSize button = btnApply->sizeHint();
    // The panel is placed first because the rest is measured from it or from a button placed
    // before: help buttons from its right edge, the separator from the toggle button, OK from
    // Cancel, and the check box and pane from those.
    panelEditor->move(kTagEditorMargin, kTagEditorMargin);
    panelEditor->resize(width - 2 * kTagEditorMargin, panelEditor->height());
    const int panelBottom = panelEditor->geometry().bottom() + 1;
    // For a panel from 5 to 487 this button starts at 487 - 15 = 472, and the toggle button at 472
    // - 2 - 40 = 430.
    btnMaximizeHelp->move(panelEditor->geometry().right() + 1 - btnMaximizeHelp->width(), panelBottom + 1);
    btnToggleHelp->move(btnMaximizeHelp->x() - 2 - btnToggleHelp->width(), panelBottom + 1);
    // Ends one margin short of the toggle button: with that at 430 the line is 420 wide and runs
    // from 5 to 425.
    bvlHelpSeparator->setGeometry(kTagEditorMargin, btnToggleHelp->y() + 5,
                                  std::max(0, btnToggleHelp->x() - 2 * kTagEditorMargin), 2);
    btnCancel->setGeometry(width - kTagEditorMargin - button.width(), height - kTagEditorMargin - button.height(),
                           button.width(), button.height());
    btnApply->setGeometry(btnCancel->x() - 10 - button.width(), btnCancel->y(), button.width(), button.height());
    const QSize check = checkLinearLayout->sizeHint();
    // The check box gives way to OK in a narrow dialog.
    checkLinearLayout->setGeometry(kTagEditorMargin, height - 10 - check.height(),
                                   std::min(check.width(), btnApply->x() - 2 * kTagEditorMargin), check.height());
    // The same 15 as in LoadHelp and ToggleHelp; changing one alone would make the pane overlap
    // its buttons or miss its height.
    const int paneTop = panelBottom + 15;
    // In a form 535 high with buttons of 25, Cancel is at 505 and the pane gets 505 - 5 - 400 =
    // 100, the height ToggleHelp added. While the pane is folded the difference is negative, and
    // the lower bound keeps the size valid.
    htmlHelp->setGeometry(kTagEditorMargin, paneTop, panelEditor->width(),
                          std::max(kTagEditorMargin + 1, btnCancel->y() - kTagEditorMargin - paneTop));
}

bool ShowTagEditor(const QString &indent, QString &tagText, QString &bodyText, bool linearLayout, bool lowerCaseTags,
                   QString &endTagText)
{
    // An empty definition file makes LoadDefinition look the definition up by the tag's name.
    return ShowTagEditorWithDefinition(indent, tagText, bodyText, QString(), linearLayout, lowerCaseTags, endTagText);
}

bool ShowTagEditorWithDefinition(const QString &indent, QString &tagText, QString &bodyText,
                                 const QString &definitionFile, bool linearLayout, bool lowerCaseTags,
                                 QString &endTagText)
{
    // A modal dialog that is already open becomes the owner, so the editor stays in front of it
    // and not just of the main window.
    QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : MainWindow();
    TfrmTagEditor form(owner);
    try {
        // Ends with the try block, so the ordinary cursor is back before an error box from the
        // handler or the dialog appears.
        TTagEditorHourglass hourglass;
        form.SetIndentString(indent);
        form.LoadDefinition(tagText, bodyText, definitionFile, endTagText);
        form.SetLowerCaseTags(lowerCaseTags);
        form.checkLinearLayout->setChecked(linearLayout);
    } catch (const TTagEditorException &error) {
        const QString &title = error.GetTitle();
        if (title == QLatin1String("The EDITORLAYOUT tag was not found in the tag definition file.") ||
            title == QLatin1String(
                         "The EDITORLAYOUT subtags (CONTROL\\CONTAINER) were not found in the tag definition file."))
            ShowErrorBox(TranslateText(QStringLiteral("The tag specified does not have a valid Tag Editor defined. "
                                                      "Use the Tag Inspector to edit this tag.")));
        else
            ShowErrorBox(
                TranslateText(QStringLiteral("Error occurred while attempting to open the Tag Editor :") + title));
        return false;
    }
    // A responder that answers OK in place of the button still runs the
    // templates; a template error then leaves every text as it was.
    if (ExecModal(form) != mrOk || !(form.Accepted() || form.RunTagLayout()))
        return false;
    // The caller's strings are assigned only here, so Cancel and a failed load leave them as they
    // were passed.
    tagText = form.NewTag;
    bodyText = form.NewBody;
    endTagText = form.NewEndTag;
    return true;
}

bool TagDefExists(const QString &tagName)
{
    return TagDataProvider().HasTagDef(tagName);
}

TTagDef *FindTagDef(QString &tagName, QString &path)
{
    // Both arguments go on by reference and may come back changed. The helpers below therefore
    // look up a copy of the name.
    return TagDataProvider().GetTagDef(tagName, path);
}

TTagDef *FindTagDefByFile(QString &path)
{
    // With an empty name the path alone identifies the definition.
    QString name;
    return TagDataProvider().GetTagDef(name, path);
}

bool TagAllowsBodyEditing(const QString &tagName)
{
    QString name = tagName;
    QString path;
    const TTagDef *definition = FindTagDef(name, path);
    // A tag without a definition does not allow it.
    return definition && definition->BodyEditing;
}

bool TagBodySuppressesNewline(const QString &tagName)
{
    QString name = tagName;
    QString path;
    const TTagDef *definition = FindTagDef(name, path);
    bool suppress = false;
    if (!definition)
        return suppress;
    // The last TAGBODY layout decides, just as the last one supplies the template in RunTagLayout.
    // Without such a layout, or without SUPPRESSNL on it, the newline is not suppressed.
    for (const TTag *layout : definition->GetTagLayouts())
        if (layout->GetAttributes().GetValue(QStringLiteral("SECTION")).toUpper() == QLatin1String("TAGBODY"))
            suppress = layout->GetAttributes().GetBoolDef(QStringLiteral("SUPPRESSNL"), false);
    return suppress;
}

} // namespace qv
