/*
 * Builds the preferences dialog, fills its controls from the stored settings and writes them back.
 * ShowPreferences sets the order: create the form, set the group images, LoadSettings, run it
 * modally, and StoreSettings only after OK. RestoreDefaults changes the controls and not the
 * store, so defaults need OK as well. While the dialog is open, its handlers keep dependent
 * controls in step, such as page lengths with paper size and orientation, and the event filter
 * feeds the help block from the tool tips. Tree rows and stacked pages share one index, and
 * several combo indexes are stored or cast as they are, so the order of their items matters.
 */
#include "FormPreferences.h"

#include "CorbentServerCombo.h"
#include "DazurButton.h"
#include "FoldrDlg.h"
#include "FormGenericDontAskDialog.h"
#include "GPanel.h"
#include "OKDialog.h"
#include "PopulateTables.h"
#include "u_Application.h"
#include "u_BorderPanel.h"
#include "u_CorePVX.h"
#include "u_FontUtils.h"
#include "u_ImageList.h"
#include "u_Localization.h"
#include "u_MeasurementUnit.h"
#include "u_Modal.h"
#include "u_Paths.h"
#include "u_PropertyEditors.h"
#include "u_Settings.h"
#include "u_Shortcut.h"

#include <QBitmap>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

constexpr int kPreferencesHelpContext = 20;
// Both the number of fixed sizes and the index of "Custom", which the combo box gets right after
// them. The index is what siDefaultPageType stores, so a further size in the table would shift the
// meaning of a stored "Custom".
constexpr int kCustomPaperSize = 6;

struct TPaperSize
{
    const char *Name;
    int Width; // points, portrait
    int Height;
};

// The position in this table is the index in the combo box and the stored page type, so the
// entries must keep their order. The lengths count 72 to the inch: A4 is 210 mm wide, and 210 /
// 25.4 * 72 is about 595.
constexpr std::array<TPaperSize, kCustomPaperSize> kPaperSizes = {{
    {"A4", 595, 842},
    {"A5", 420, 595},
    {"B4", 706, 999},
    {"B5", 500, 706},
    {"Letter", 612, 792},
    {"Legal", 612, 1008},
}};

// One check box of the editor options: its object name, its caption and its quick help. The
// position in the table below is the flag passed to GetEditorOption and SetEditorOption, so an
// entry out of place would load and store another option.
struct TEditorOptionBox
{
    const char *Name;
    const char *Caption;
    const char *Hint;
};

// In the order of the editor-option flags.
constexpr std::array<TEditorOptionBox, EditorOptionCount> kEditorOptionBoxes = {{
    {"cbEnhancedHomeKey", "Enhanced &Homekey",
     "Make the home key act like Visual Studio.  Pressing it one will take you to the first text in a line, "
     "pressing it twice will take you to the beginning of the line."},
    {"cbAutoIndent", "&Auto Indent",
     "When you make a new line the leading whitespace from the previous line is copied so that the cursor is at "
     "the same X position as the beginning of the previous line."},
    {"cbBlockUndo", "&Block Undo",
     "When performing an undo operation, similar keystrokes (like typing a letter) are undone as a group instead "
     "of individually."},
    {"cbBracketHighlighting", "Bracket Hi&ghlighting",
     "When the cursor is before or after a bracket character ( []{}() ) the current bracket, it's matching "
     "bracket will be highlighted."},
    {"cbTabBlockIndent", "&Sel + Tab = Block Indent",
     "Selecting a block of text and pressing the tab key will block indent the selected text."},
    {"cbSmartTab", "Smart Tab (&Q)",
     "Pressing the tab key will advance the position of the cursor to the next whitespace from the line above "
     "instead of to the next tab stop."},
    {"cbSpecialChars", "Special Characters (&Z)", "Show special characters (spaces, tabs, and return characters)."},
    {"cbTabsToSpaces", "Tab Ke&y inserts tab char",
     "Allows you to insert hard tabs (with the tab character) instead of spaces.  If this is unchecked then "
     "pressing the tab key will simply insert the appropriate number of spaces instead of a hard tab."},
    {"cbHighlightLine", "Highlight Li&ne",
     "Change the background color of the line that the cursor is on to an alternate color."},
    {"cbScrollPastEOL", "Cursor Past EO&L", "Allow the cursor to go past the last character in a line."},
    {"cbCursorPastEOF", "Cursor Past EO&F", "Allow the cursor to go past the last line of a file."},
    {"cbFindTextAtCursor", "Find &Text At Cursor",
     "When you click on the Find button, automatically add the word that the cursor is on as the text to be "
     "found."},
}};

QString PreferenceText(const char *text)
{
    return QString::fromUtf8(text);
}

// The same quick help on every control given.
void SetQuickHelp(std::initializer_list<QWidget *> controls, const char *text)
{
    // The help is kept as the tool tip; ShowQuickHelp reads it from there, while eventFilter stops
    // the pop-up itself.
    for (QWidget *control : controls)
        control->setToolTip(PreferenceText(text));
}

QCheckBox *AddCheckBox(QWidget *parent, QLayout *layout, const char *name, const char *caption, const char *hint)
{
    auto *box = Named(new QCheckBox(PreferenceText(caption), parent), name);
    box->setToolTip(PreferenceText(hint));
    layout->addWidget(box);
    return box;
}

// A label in column 0 of a new row of the grid (with `beside`, in column 2
// of the last row), the control beside it, the label's quick help on both.
template <class T> T *AddRow(QGridLayout *grid, QLabel *label, T *control, const char *hint, bool beside = false)
{
    // rowCount() is the index after the last row, so a new row is appended. With `beside` the pair
    // goes to columns 2 and 3 of the row before: Height takes columns 0 and 1, Width then 2 and 3.
    // Such a call has to follow the one that made the row.
    const int row = beside ? grid->rowCount() - 1 : grid->rowCount();
    const int column = beside ? 2 : 0;
    grid->addWidget(label, row, column);
    grid->addWidget(control, row, column + 1);
    // The buddy lets the mnemonic in the label's caption move the focus to the control.
    label->setBuddy(control);
    SetQuickHelp({label, control}, hint);
    return control;
}

TVTPropertyMeasurement *AddLength(QGridLayout *grid, QLabel *label, const char *name, const char *hint,
                                  bool beside = false)
{
    // The editor becomes a child of the widget the grid is installed on, so the grid must already
    // sit on its group box.
    auto *editor = Named(new TVTPropertyMeasurement(grid->parentWidget()), name);
    // The unit comes from cbMeasurementUnitsChange instead, so a choice in the dialog shows at
    // once, while GlobalMeasurementUnit changes only in StoreSettings.
    editor->SetUseGlobalMeasurementUnit(false);
    editor->setFixedWidth(80);
    editor->SetValue(0);
    return AddRow(grid, label, editor, hint, beside);
}

QLabel *MakeLabel(QWidget *parent, const char *name, const char *caption)
{
    return Named(new QLabel(PreferenceText(caption), parent), name);
}

// "English", then the base name of every "*.lang" file of the languages
// folder except English's own, sorted without regard to case.
QStringList DisplayLanguages()
{
    QStringList names;
    const QFileInfoList files = QDir(LanguagesFolder()).entryInfoList(QDir::Files | QDir::Hidden);
    // A folder that does not exist gives an empty list, which leaves "English" as the one choice.
    for (const QFileInfo &file : files) {
        // completeBaseName drops the last suffix alone, so "pt.br.lang" gives "pt.br"; a file
        // named just ".lang" gives an empty name and is skipped.
        const QString name = file.completeBaseName();
        if (file.suffix().compare(QLatin1String("lang"), Qt::CaseInsensitive) == 0 && !name.isEmpty() &&
            name.compare(QLatin1String("english"), Qt::CaseInsensitive) != 0)
            names << name;
    }
    // Names that differ only in case compare equal in the first step; the second gives them a
    // fixed order, "Deutsch" before "deutsch".
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    // Added after sorting, so that English is at index 0. FormCreate, LoadSettings and
    // RestoreDefaults use 0 to mean English.
    names.prepend(QStringLiteral("English"));
    return names;
}

// A folder ends in a separator, so that file names can follow it.
QString WithTrailingSeparator(const QString &folder)
{
    // An empty folder stays empty, as a separator alone would name the root. Both kinds of slash
    // count as an ending.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

// A URL of more than a scheme and a letter ends in "/".
QString WithTrailingUrlSlash(const QString &url)
{
    return url.size() > 8 && !url.endsWith(QLatin1Char('/')) ? url + QLatin1Char('/') : url;
}

QString SettingText(int index)
{
    return GetSetting(index).toString();
}

// Tells the THotKeyEdit handlers that a key is only the start of a chord and not yet a shortcut.
bool IsModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

} // namespace

// ---------------------------------------------------------------------------
// THotKeyEdit

THotKeyEdit::THotKeyEdit(QWidget *parent) : QKeySequenceEdit(parent) {}

// Reads the last accepted chord, not the text in the editor, which can be empty for a moment while
// a new chord is being typed.
int THotKeyEdit::Shortcut() const
{
    return KeySequenceToShortcut(m_accepted);
}

void THotKeyEdit::SetShortcut(int shortcut)
{
    // The editor and m_accepted are set together, because the key handlers put m_accepted back
    // into the editor when a chord is not completed.
    m_accepted = ShortcutToKeySequence(shortcut);
    setKeySequence(m_accepted);
}

void THotKeyEdit::keyPressEvent(QKeyEvent *event)
{
    // The base class records the key first, so that keySequence() below already reflects it.
    QKeySequenceEdit::keyPressEvent(event);
    const QKeySequence typed = keySequence();
    if (typed.isEmpty()) {
        // A modifier waits for its key; any other key emptied the editor.
        if (!IsModifierKey(event->key()))
            m_accepted = typed;
        return;
    }
    // The editor can record several chords in a row; only the first counts. One that
    // KeySequenceToShortcut turns into 0 is not accepted, and the previous chord comes back into
    // the editor.
    const QKeySequence chord(typed[0]);
    if (KeySequenceToShortcut(chord) != 0)
        m_accepted = chord;
    // Setting the sequence ends the recording after this one chord.
    setKeySequence(m_accepted);
}

void THotKeyEdit::keyReleaseEvent(QKeyEvent *event)
{
    // Pressing a modifier empties the editor, so a modifier released without a key has to bring
    // the accepted chord back. The test for NoModifier waits for the last one: after Ctrl+Shift,
    // releasing Shift while Ctrl is still down restores nothing yet.
    QKeySequenceEdit::keyReleaseEvent(event);
    // Modifiers released without a key leave the chord as it was.
    if (keySequence() != m_accepted && IsModifierKey(event->key()) && event->modifiers() == Qt::NoModifier)
        setKeySequence(m_accepted);
}

// ---------------------------------------------------------------------------
// TfrmPreferences

TfrmPreferences::TfrmPreferences(QWidget *parent) : TQVForm<QDialog>(parent)
{
    // The constructor builds the controls and connects the signals last, so the values set on the
    // way do not reach the handlers. The lists from fonts and languages come in FormCreate, the
    // settings in LoadSettings.
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    SetPosition(poMainFormCenter);
    resize(756, 463);

    // Left: the groups.
    lblPreferenceGroups = MakeLabel(this, "lblPreferenceGroups", "Pre&ference Groups:");
    QFont bold = lblPreferenceGroups->font();
    bold.setBold(true);
    lblPreferenceGroups->setFont(bold);
    vstPreferences = Named(new QTreeWidget(this), "vstPreferences");
    vstPreferences->setHeaderHidden(true);
    vstPreferences->setRootIsDecorated(false);
    vstPreferences->setSelectionBehavior(QAbstractItemView::SelectRows);
    vstPreferences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vstPreferences->setFixedWidth(170);
    vstPreferences->setIconSize(QSize(16, 16));
    lblPreferenceGroups->setBuddy(vstPreferences);
    SetQuickHelp({lblPreferenceGroups, vstPreferences}, "Preference Groups");

    // Right: the caption bar over the groups' pages.
    gpnlCaption = Named(new TGradientPanel(nullptr), "gpnlCaption");
    gpnlCaption->SetParent(this);
    gpnlCaption->SetBevelOuter(bvNone);
    gpnlCaption->SetColor_1(clWhite);
    gpnlCaption->SetColor_2(clActiveCaption);
    gpnlCaption->setFixedHeight(26);
    lblSectionCaption = MakeLabel(gpnlCaption, "lblSectionCaption", "");
    lblSectionCaption->setFont(bold);
    (new QHBoxLayout(gpnlCaption))->addWidget(lblSectionCaption);
    gpnlCaption->layout()->setContentsMargins(8, 2, 8, 2);

    bpPreferences = Named(new TBorderPanel(this), "bpPreferences");
    bpPreferences->SetBevelOuter(bvLowered);
    nbPreferences = Named(new QStackedWidget(bpPreferences), "nbPreferences");
    (new QVBoxLayout(bpPreferences))->addWidget(nbPreferences);

    // General Information
    auto *general = Named(new QWidget, "tsGeneral");
    // The page's window title serves as the name of its group in the tree, here and again in
    // Localize.
    general->setWindowTitle(QStringLiteral("General Information"));
    auto *gbGrid = new QGroupBox(QStringLiteral("Grid Information"), general);
    auto *gridLayout = new QGridLayout(gbGrid);
    cbMeasurementUnits = Named(new QComboBox(gbGrid), "cbMeasurementUnits");
    // The index is cast straight to TMeasurementUnit and set from GlobalMeasurementUnit, so the
    // items have to follow the order of that enum.
    cbMeasurementUnits->addItems(
        {QStringLiteral("Inches (in)"), QStringLiteral("Metric (cm)"), QStringLiteral("Pixels (px)")});
    AddRow(gridLayout, MakeLabel(gbGrid, "lblMeasurementUnits", "&Measurement Units:"), cbMeasurementUnits,
           "The base unit of measurement for your reports.");
    cbShowGrid = Named(new QCheckBox(QStringLiteral("Show Grid L&ines"), gbGrid), "cbShowGrid");
    cbShowGrid->setToolTip(QStringLiteral("Show the grid lines in the report designer"));
    gridLayout->addWidget(cbShowGrid, gridLayout->rowCount(), 0, 1, 2);
    cbSnapToGrid = Named(new QCheckBox(QStringLiteral("&Snap to Grid"), gbGrid), "cbSnapToGrid");
    cbSnapToGrid->setToolTip(QStringLiteral("When moving things around, make sure that they snap to the grid.  In "
                                            "otherwords, make sure that the left and top will always be aligned to "
                                            "the grid."));
    gridLayout->addWidget(cbSnapToGrid, gridLayout->rowCount(), 0, 1, 2);

    auto *gbPage = new QGroupBox(QStringLiteral("Default Page Setup"), general);
    auto *pageLayout = new QGridLayout(gbPage);
    rbPortrait = Named(new QRadioButton(QStringLiteral("&Portrait"), gbPage), "rbPortrait");
    rbPortrait->setToolTip(
        QStringLiteral("If this option is checked then the default page layout will be in Portrait mode."));
    rbLandscape = Named(new QRadioButton(QStringLiteral("L&andscape"), gbPage), "rbLandscape");
    rbLandscape->setToolTip(
        QStringLiteral("If this option is checked then the default page layout will be in Landscape mode."));
    // Set before ShowOrientationPicture runs, because that method picks its image by this button.
    rbPortrait->setChecked(true);
    imgPaperOrientation = Named(new QLabel(gbPage), "imgPaperOrientation");
    imgPaperOrientation->setFixedSize(48, 48);
    ShowOrientationPicture();
    auto *orientation = new QVBoxLayout;
    orientation->addWidget(rbPortrait);
    orientation->addWidget(rbLandscape);
    pageLayout->addLayout(orientation, 0, 0);
    pageLayout->addWidget(imgPaperOrientation, 0, 1, 1, 3, Qt::AlignLeft);
    cbPaperSize = Named(new QComboBox(gbPage), "cbPaperSize");
    // Filled from the table in its own order, with "Custom" last, so that cbPaperSizeChange can
    // use the combo index for the table.
    for (const TPaperSize &size : kPaperSizes)
        cbPaperSize->addItem(PreferenceText(size.Name));
    cbPaperSize->addItem(QStringLiteral("Custom"));
    AddRow(pageLayout, MakeLabel(gbPage, "lblPaperSize", "Paper Si&ze:"), cbPaperSize,
           "The paper size of new reports.  Choose \"Custom\" to enter your own height and width.");
    // The labels of height and width are kept as members because cbPaperSizeChange enables and
    // disables them along with their editors.
    lblHeight = MakeLabel(gbPage, "lblHeight", "H&eight:");
    edHeight = AddLength(pageLayout, lblHeight, "edHeight",
                         "The default page height for your report.  This value is only editable if you select "
                         "\"Custom\" for your default paper size.");
    lblWidth = MakeLabel(gbPage, "lblWidth", "&Width:");
    edWidth = AddLength(pageLayout, lblWidth, "edWidth",
                        "The default page width for your report.  This value is only editable if you select "
                        "\"Custom\" for your default paper size.",
                        true);

    auto *gbMargins = new QGroupBox(QStringLiteral("Default Margins"), general);
    auto *marginLayout = new QGridLayout(gbMargins);
    edTopMargin = AddLength(marginLayout, MakeLabel(gbMargins, "lblTopMargin", "&Top:"), "edTopMargin",
                            "The default top margin for reports.");
    edLeftMargin = AddLength(marginLayout, MakeLabel(gbMargins, "lblLeftMargin", "&Left:"), "edLeftMargin",
                             "The default left margin for reports.", true);
    edBottomMargin = AddLength(marginLayout, MakeLabel(gbMargins, "lblBottomMargin", "&Bottom:"), "edBottomMargin",
                               "The default bottom margin for reports.");
    edRightMargin = AddLength(marginLayout, MakeLabel(gbMargins, "lblRightMargin", "&Right:"), "edRightMargin",
                              "The default right margin for reports.", true);

    auto *gbLanguage = new QGroupBox(QStringLiteral("Language"), general);
    auto *languageLayout = new QGridLayout(gbLanguage);
    cbLanguages = Named(new QComboBox(gbLanguage), "cbLanguages");
    cbLanguages->setProperty(kKeepTextProperty, true);
    AddRow(languageLayout, MakeLabel(gbLanguage, "lblLanguage", "Lan&guage:"), cbLanguages,
           "The language that the Quavindrel Report Builder is displayed in.");
    cbUnicodeEnabledFont =
        Named(new QCheckBox(QStringLiteral("Use &Unicode Enabled Font"), gbLanguage), "cbUnicodeEnabledFont");
    cbUnicodeEnabledFont->setToolTip(
        QStringLiteral("If you are on a system that needs to use a unicode enabled font this option should be "
                       "checked.  Any changes to this require a restart of the Report Builder in order to take "
                       "affect."));
    // Hidden, yet still filled by LoadSettings and written by StoreSettings, so the stored value
    // passes through the dialog.
    cbUnicodeEnabledFont->hide();
    cbDefaultEncoding = Named(new QComboBox(gbLanguage), "cbDefaultEncoding");
    cbDefaultEncoding->setEditable(true);
    // A typed encoding does not become a list entry; StoreSettings takes it from the current text.
    cbDefaultEncoding->setInsertPolicy(QComboBox::NoInsert);
    cbDefaultEncoding->addItems({QStringLiteral("CP1252"), QStringLiteral("Identity-H")});
    AddRow(languageLayout, MakeLabel(gbLanguage, "lblDefaultEncoding", "PDF &Encoding:"), cbDefaultEncoding,
           "The default encoding that PDF files will use.  If the font you choose does not have the selected "
           "encoding, it will default to CP1252.");

    auto *gbOther = new QGroupBox(QStringLiteral("Other Options"), general);
    auto *otherLayout = new QVBoxLayout(gbOther);
    auto *undoRow = new QGridLayout;
    seUndoLimit = Named(new QSpinBox(gbOther), "seUndoLimit");
    // The spin box clamps what it is given: a stored 0 shows as 1 and is stored as 1 after OK.
    seUndoLimit->setRange(1, 100);
    AddRow(undoRow, MakeLabel(gbOther, "lblUndoLimit", "U&ndo Limit:"), seUndoLimit,
           "The maximum number of items that will be stored in the Undo and Redo lists.");
    undoRow->setColumnStretch(2, 1);
    otherLayout->addLayout(undoRow);
    cbPromptAdvanced =
        AddCheckBox(gbOther, otherLayout, "cbPromptAdvanced", "Prompt when leaving Ad&vanced Query Builder",
                    "Show the prompt telling you that you must manually enter your query fields when "
                    "leaving the Query Builder and the Advanced tab is active.");
    cbPromptPreview =
        AddCheckBox(gbOther, otherLayout, "cbPromptPreview", "Prompt to save &file when previewing report",
                    "Show the prompt asking if you want to save the active file before previewing it.");
    cbReportWizard =
        AddCheckBox(gbOther, otherLayout, "cbReportWizard", "Prompt when re-running the Report Wizard (&J)",
                    "Show a prompt warning that all information will be overwritten when re-running "
                    "the Report Creation Wizard on a report that has already been defined.");
    cbRestoreFiles =
        AddCheckBox(gbOther, otherLayout, "cbRestoreFiles", "Restore last opened documents on startup (&K)",
                    "The next time you start the Report Builder, reload the files that were last open.");
    otherLayout->addStretch(1);

    auto *generalLayout = new QGridLayout(general);
    generalLayout->addWidget(gbGrid, 0, 0);
    generalLayout->addWidget(gbPage, 1, 0);
    generalLayout->addWidget(gbMargins, 2, 0);
    generalLayout->addWidget(gbLanguage, 0, 1);
    generalLayout->addWidget(gbOther, 1, 1, 2, 1);
    generalLayout->setRowStretch(3, 1);
    nbPreferences->addWidget(general);

    // Code Editor Settings
    auto *editor = Named(new QWidget, "tsCodeEditor");
    editor->setWindowTitle(QStringLiteral("Code Editor Settings"));
    auto *gbShortcuts = new QGroupBox(QStringLiteral("Shortcuts"), editor);
    auto *shortcutLayout = new QGridLayout(gbShortcuts);
    // Captures by reference, which is fine as the lambda is used within the constructor alone.
    const auto addHotKey = [&](const char *labelName, const char *caption, const char *name, const char *hint) {
        auto *edit = Named(new THotKeyEdit(gbShortcuts), name);
        edit->setFixedWidth(160);
        return AddRow(shortcutLayout, MakeLabel(gbShortcuts, labelName, caption), edit, hint);
    };
    hkCodeCompletion = addHotKey("lblCodeCompletion", "&Code Completion:", "hkCodeCompletion",
                                 "The keystroke that will activate the Code Completion drop down inside the editor "
                                 "of the Expression Builder.");
    hkFunctionInsight = addHotKey("lblFunctionInsight", "Function &Insight:", "hkFunctionInsight",
                                  "The keystroke that will activate the Function Insight hint inside the editor of "
                                  "the Expression Builder.");
    hkTagEditor = addHotKey("lblTagEditor", "&Tag Editor:", "hkTagEditor",
                            "The keystroke that will activate the Tag Editor for tags in the Function Editor and the "
                            "Advanced Query editors.");
    shortcutLayout->setColumnStretch(2, 1);

    auto *gbFont = new QGroupBox(QStringLiteral("Font"), editor);
    auto *fontLayout = new QGridLayout(gbFont);
    fcFont = Named(new QComboBox(gbFont), "fcFont");
    // A stored face that is not installed stays as the text.
    fcFont->setEditable(true);
    fcFont->setInsertPolicy(QComboBox::NoInsert);
    fcFont->setProperty(kKeepTextProperty, true);
    AddRow(fontLayout, MakeLabel(gbFont, "lblFont", "F&ont:"), fcFont,
           "The font name that the editor will use.  The Expression Builder doesn't use non-monospaced fonts very "
           "well, although it lets you choose them.  It is more readable to choose a font that is mono-spaced such "
           "as Courier New.");
    seSize = Named(new QSpinBox(gbFont), "seSize");
    seSize->setRange(1, 1000);
    AddRow(fontLayout, MakeLabel(gbFont, "lblSize", "Si&ze:"), seSize, "The size of the font used in the editor.");
    pnlSample = Named(new QLabel(QStringLiteral("Sample Text"), gbFont), "pnlSample");
    pnlSample->setAlignment(Qt::AlignCenter);
    pnlSample->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlSample->setMinimumHeight(48);
    pnlSample->setToolTip(
        QStringLiteral("An example of how the font will look in the editor portion of the Expression Builder."));
    fontLayout->addWidget(pnlSample, fontLayout->rowCount(), 0, 1, 2);

    auto *gbOptions = new QGroupBox(QStringLiteral("Editor Options"), editor);
    auto *optionsLayout = new QGridLayout(gbOptions);
    for (int flag = 0; flag < EditorOptionCount; ++flag) {
        const TEditorOptionBox &box = kEditorOptionBoxes[size_t(flag)];
        auto *check = Named(new QCheckBox(PreferenceText(box.Caption), gbOptions), box.Name);
        check->setToolTip(PreferenceText(box.Hint));
        // Fills the columns from top to bottom, six boxes to a column: flag 5 goes to row 5 of the
        // first column, flag 7 to row 1 of the second.
        optionsLayout->addWidget(check, flag % 6, flag / 6);
        // The flag is the index here too, so loading and storing can run through the flags without
        // knowing the boxes by name.
        cbEditorOptions[size_t(flag)] = check;
    }

    auto *editorLayout = new QGridLayout(editor);
    editorLayout->addWidget(gbShortcuts, 0, 0);
    editorLayout->addWidget(gbFont, 0, 1);
    editorLayout->addWidget(gbOptions, 1, 0, 1, 2);
    editorLayout->setRowStretch(2, 1);
    nbPreferences->addWidget(editor);

    // Server Connections
    auto *server = Named(new QWidget, "tsServer");
    server->setWindowTitle(QStringLiteral("Server Connections"));
    auto *gbServer = new QGroupBox(QStringLiteral("Server Information"), server);
    auto *serverLayout = new QGridLayout(gbServer);
    cbPreferredPVXServer = Named(new TCorbentServerCombo(gbServer), "cbPreferredPVXServer");
    cbPreferredPVXServer->SetServerTypes(TServerTypes(stPVX));
    AddRow(serverLayout, MakeLabel(gbServer, "lblPreferredPVXServer", "&Preferred PVX Server:"), cbPreferredPVXServer,
           "The preferred PVX server to use for server operation like the Query Builder and to preview charts.");
    auto *serverButtons = new QHBoxLayout;
    const auto addButton = [&](const char *name, const char *caption, const char *hint) {
        auto *button = Named(new TDazurBitBtn(PreferenceText(caption), gbServer), name);
        button->setToolTip(PreferenceText(hint));
        button->setFixedSize(75, 25);
        serverButtons->addWidget(button);
        return button;
    };
    btnAddPVX = addButton("btnAddPVX", "A&dd...", "Add an PVX server mapping.");
    btnEditPVX = addButton("btnEditPVX", "Ed&it...", "Edit the currently selected PVX server mapping.");
    btnDeletePVX = addButton("btnDeletePVX", "De&lete", "Delete the currently selected PVX server mapping.");
    serverButtons->addStretch(1);
    serverLayout->addLayout(serverButtons, serverLayout->rowCount(), 1);

    const char *const webrootHint =
        "The base location of your webroot from the point of view of this machine.  For example /srv/www/htdocs/ "
        "or /mnt/webserver/htdocs/.  Used to auto-generate the preview URL of a report.";
    edLocalWebroot = Named(new QLineEdit(gbServer), "edLocalWebroot");
    btnLocalBrowse = Named(new TDazurBitBtn(QStringLiteral("..."), gbServer), "btnLocalBrowse");
    btnLocalBrowse->setFixedSize(25, 23);
    btnLocalBrowse->setToolTip(QStringLiteral("Use a folder browser to look for the webroot."));
    // AddRow takes a single control per row, so the field and its browse button share this widget.
    auto *localRow = new QWidget(gbServer);
    auto *localLayout = new QHBoxLayout(localRow);
    localLayout->setContentsMargins(0, 0, 0, 0);
    localLayout->addWidget(edLocalWebroot, 1);
    localLayout->addWidget(btnLocalBrowse);
    auto *lblLocalWebroot = MakeLabel(gbServer, "lblLocalWebroot", "&Local View of Webroot:");
    AddRow(serverLayout, lblLocalWebroot, localRow, webrootHint);
    // AddRow made the surrounding widget the buddy; the mnemonic should lead to the field in it.
    // The help text stays on the surrounding widget, where ShowQuickHelp finds it on its way up
    // from the field.
    lblLocalWebroot->setBuddy(edLocalWebroot);
    edWWWWebRoot = Named(new QLineEdit(gbServer), "edWWWWebRoot");
    AddRow(serverLayout, MakeLabel(gbServer, "lblWWWWebRoot", "&URL of Webroot:"), edWWWWebRoot,
           "The URL that points to the webroot listed in \"Local View of Webroot.\"  Used to auto-generate the "
           "preview URL of a report.");
    cbSystemTables =
        Named(new QCheckBox(QStringLiteral("&Show System Tables in Query Builder"), gbServer), "cbSystemTables");
    cbSystemTables->setToolTip(
        QStringLiteral("If this option is checked, system tables will show up in the query builder."));
    serverLayout->addWidget(cbSystemTables, serverLayout->rowCount(), 0, 1, 2);
    serverLayout->setColumnStretch(1, 1);
    auto *serverPageLayout = new QVBoxLayout(server);
    serverPageLayout->addWidget(gbServer);
    serverPageLayout->addStretch(1);
    nbPreferences->addWidget(server);

    fdPreferences = Named(new TFolderDialog(this), "fdPreferences");
    fdPreferences->SetTitle(QStringLiteral("Browse for Directory"));
    fdPreferences->SetText(QStringLiteral("Please select a directory:"));
    fdPreferences->SetOptions(bfFileSysDirsOnly);

    // Bottom: the help block and the buttons.
    bpHelp = Named(new TBorderPanel(this), "bpHelp");
    bpHelp->SetBevelOuter(bvLowered);
    bpHelp->setFixedHeight(56);
    lblHelp = Named(new QLabel(bpHelp), "lblHelp");
    lblHelp->setWordWrap(true);
    // Help texts are shown literally, so characters that look like markup are not interpreted.
    lblHelp->setTextFormat(Qt::PlainText);
    lblHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblHelp->setProperty(kKeepTextProperty, true);
    (new QVBoxLayout(bpHelp))->addWidget(lblHelp);

    cbQuickHelp = Named(new QCheckBox(QStringLiteral("Enable &Quick Help"), this), "cbQuickHelp");
    cbQuickHelp->setToolTip(QStringLiteral("Enable Quick Help inside of the Preferences page.  When you hover the "
                                           "mouse over an item a more detailed description of it will be displayed "
                                           "in the help block."));
    btnOK = Named(new TDazurBitBtn(QStringLiteral("&OK"), this), "btnOK");
    btnOK->setDefault(true);
    btnOK->SetModalResult(mrOk);
    btnCancel = Named(new TDazurBitBtn(QStringLiteral("Cancel"), this), "btnCancel");
    btnCancel->SetModalResult(mrCancel);
    btnDefault = Named(new TDazurBitBtn(QStringLiteral("Restore to Defaults"), this), "btnDefault");
    btnHelp = Named(new TDazurBitBtn(QStringLiteral("&Help"), this), "btnHelp");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cbQuickHelp);
    buttons->addStretch(1);
    for (TDazurBitBtn *button : {btnOK, btnCancel, btnDefault, btnHelp}) {
        button->setMinimumSize(75, 25);
        buttons->addWidget(button);
    }
    btnDefault->setMinimumWidth(120);

    auto *left = new QVBoxLayout;
    left->addWidget(lblPreferenceGroups);
    left->addWidget(vstPreferences, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(gpnlCaption);
    right->addWidget(bpPreferences, 1);
    right->addWidget(bpHelp);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    for (int page = 0; page < nbPreferences->count(); ++page) {
        // One row per page in the order of the stack. SelectGroup, Localize and SetGroupImages
        // take the row number as the page number, so the tree must not be sorted.
        auto *node = new QTreeWidgetItem(vstPreferences, {nbPreferences->widget(page)->windowTitle()});
        node->setData(0, Qt::UserRole, page);
    }

    connect(vstPreferences, &QTreeWidget::currentItemChanged, this, Guarded(this, [this](QTreeWidgetItem *node) {
                // The signal passes null when no item is current; the page then stays as it is.
                if (node)
                    SelectGroup(node->data(0, Qt::UserRole).toInt());
            }));
    connect(cbPaperSize, &QComboBox::currentIndexChanged, this, Guarded(this, &TfrmPreferences::cbPaperSizeChange));
    // Connected to one of the two radio buttons on purpose: both toggle at a change, and a second
    // connection would swap height and width back again.
    connect(rbLandscape, &QRadioButton::toggled, this, Guarded(this, &TfrmPreferences::OrientationChange));
    connect(cbMeasurementUnits, &QComboBox::currentIndexChanged, this,
            Guarded(this, &TfrmPreferences::cbMeasurementUnitsChange));
    connect(cbPreferredPVXServer, &TCorbentServerCombo::ServerChanged, this,
            Guarded(this, &TfrmPreferences::cbPreferredPVXServerChange));
    // These three buttons go straight to the combo box and do not wait for StoreSettings.
    connect(btnAddPVX, &QPushButton::clicked, cbPreferredPVXServer,
            Guarded(cbPreferredPVXServer, &TCorbentServerCombo::AddRecord));
    connect(btnEditPVX, &QPushButton::clicked, cbPreferredPVXServer,
            Guarded(cbPreferredPVXServer, &TCorbentServerCombo::EditCurrentRecord));
    connect(btnDeletePVX, &QPushButton::clicked, cbPreferredPVXServer,
            Guarded(cbPreferredPVXServer, &TCorbentServerCombo::DeleteCurrentRecord));
    connect(btnLocalBrowse, &QPushButton::clicked, this, Guarded(this, &TfrmPreferences::btnLocalBrowseClick));
    connect(btnDefault, &QPushButton::clicked, this, Guarded(this, &TfrmPreferences::RestoreDefaults));
    connect(btnHelp, &QPushButton::clicked, this,
            Guarded(this, [] { TApplication::HelpContext(kPreferencesHelpContext); }));
    connect(fcFont, &QComboBox::currentTextChanged, this, Guarded(this, &TfrmPreferences::UpdateSample));
    connect(seSize, &QSpinBox::valueChanged, this, Guarded(this, &TfrmPreferences::UpdateSample));
    // Switching quick help off clears the block at once instead of at the next mouse move.
    connect(cbQuickHelp, &QCheckBox::toggled, this, Guarded(this, [this](bool on) {
                if (!on)
                    lblHelp->clear();
            }));
}

TfrmPreferences::~TfrmPreferences() = default;

// Gathers the length editors of the page and the margins, so that a change of unit reaches them
// all.
std::array<TVTPropertyMeasurement *, 6> TfrmPreferences::Lengths() const
{
    return {edHeight, edWidth, edTopMargin, edBottomMargin, edLeftMargin, edRightMargin};
}

void TfrmPreferences::FormCreate()
{
    // The font and language lists have to be filled before LoadSettings looks up the stored names
    // in them.
    fcFont->addItems(ListFontNames(false, true));
    // The store records questions that are switched off, the boxes say whether to ask, hence the
    // negation. LoadSettings does not touch these three; they get their state here.
    cbPromptAdvanced->setChecked(!QuestionSwitchedOff(GetSettingName(siAdvancedQuery)));
    cbPromptPreview->setChecked(!QuestionSwitchedOff(GetSettingName(siPreviewSave)));
    cbReportWizard->setChecked(!QuestionSwitchedOff(GetSettingName(siRerunReportWizard)));
    cbLanguages->addItems(DisplayLanguages());
    cbLanguages->setCurrentIndex(0);
    // In a language other than English the three buttons lose their own help, and ShowQuickHelp
    // goes on to the widgets around them.
    if (QString::fromUtf8(GetSetting(siDisplayLanguage).toByteArray()) != QLatin1String("English"))
        for (TDazurBitBtn *button : {btnAddPVX, btnEditPVX, btnDeletePVX})
            button->setToolTip(QString());
}

void TfrmPreferences::FormShow()
{
    vstPreferences->setCurrentItem(vstPreferences->topLevelItem(0));
    // Called directly as well, because no signal comes when the first row is already current, and
    // the caption would then not be set.
    SelectGroup(0);
    UpdateSample();
}

void TfrmPreferences::Localize()
{
    TQVForm<QDialog>::Localize();
    // Tree rows are not widgets, so they get their translated texts here, from the titles of the
    // pages.
    for (int page = 0; page < nbPreferences->count(); ++page)
        if (QTreeWidgetItem *node = vstPreferences->topLevelItem(page))
            node->setText(0, TranslateText(nbPreferences->widget(page)->windowTitle()));
    // The search is recursive, so the inner parts of combo and spin boxes are included. Mouse
    // tracking makes moves arrive without a pressed button. Calling this again does no harm: Qt
    // keeps one installation of the same filter per object.
    const QList<QWidget *> controls = findChildren<QWidget *>();
    for (QWidget *control : controls) {
        control->setMouseTracking(true);
        control->installEventFilter(this);
    }
}

bool TfrmPreferences::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    // isAncestorOf holds within one window, so lists that pop up in a window of their own keep
    // their normal tool tips.
    if (control && (control == this || isAncestorOf(control))) {
        // The quick help takes the place of tool-tip pop-ups.
        if (event->type() == QEvent::ToolTip)
            return true;
        if (event->type() == QEvent::MouseMove) {
            const QPoint point = static_cast<QMouseEvent *>(event)->position().toPoint();
            // The position is relative to the widget that got the event. A child at that point is
            // closer to what the user sees there, so its help goes first.
            QWidget *under = control->childAt(point);
            ShowQuickHelp(under ? under : control);
        }
    }
    // Mouse moves are passed on, so the controls still react to them as usual.
    return TQVForm<QDialog>::eventFilter(watched, event);
}

void TfrmPreferences::ShowQuickHelp(QWidget *control)
{
    // Climbs from the control towards the dialog until a tool tip turns up. edLocalWebroot has
    // none of its own, for example, so the text comes from the row widget around it. With quick
    // help off, or when nothing is found, the text stays empty and clears the block.
    QString help;
    if (cbQuickHelp->isChecked())
        for (QWidget *each = control; each && each != this && help.isEmpty(); each = each->parentWidget())
            help = each->toolTip();
    // This runs at every mouse move, so the label is touched only when the text differs.
    if (lblHelp->text() != help)
        lblHelp->setText(help);
}

void TfrmPreferences::SetGroupImages(const TImageList *images, const QList<int> &imageIndexes)
{
    // Stops at the shorter of the two: surplus indexes are ignored and rows without one get no
    // icon.
    for (int page = 0; page < vstPreferences->topLevelItemCount() && page < imageIndexes.size(); ++page)
        vstPreferences->topLevelItem(page)->setIcon(0, ImageListIcon(images, imageIndexes[page]));
}

void TfrmPreferences::SelectGroup(int index)
{
    nbPreferences->setCurrentIndex(index);
    // The caption is taken from the row and not from the page title, so it shows the text that
    // Localize put there.
    if (QTreeWidgetItem *node = vstPreferences->topLevelItem(index))
        lblSectionCaption->setText(node->text(0));
}

void TfrmPreferences::cbPaperSizeChange()
{
    const int index = cbPaperSize->currentIndex();
    const bool custom = index == kCustomPaperSize;
    // Height and width can be edited for "Custom" alone; otherwise the table below dictates them.
    for (QWidget *control : {static_cast<QWidget *>(lblHeight), static_cast<QWidget *>(lblWidth),
                             static_cast<QWidget *>(edHeight), static_cast<QWidget *>(edWidth)})
        control->setEnabled(custom);
    // "Custom" keeps the lengths shown so far as a starting point. Without a selection the index
    // is -1, which would reach outside the table.
    if (custom || index < 0)
        return;
    const TPaperSize &size = kPaperSizes[size_t(index)];
    const bool portrait = rbPortrait->isChecked();
    // The table holds portrait sizes, so landscape swaps them: A4 becomes 842 wide and 595 high.
    edWidth->SetValue(portrait ? size.Width : size.Height);
    edHeight->SetValue(portrait ? size.Height : size.Width);
}

void TfrmPreferences::OrientationChange()
{
    ShowOrientationPicture();
    // The height is saved first, as the next line overwrites it. The swap applies to custom sizes
    // too: 300 wide and 500 high becomes 500 wide and 300 high, and toggling back restores it.
    const int height = edHeight->Value();
    edHeight->SetValue(edWidth->Value());
    edWidth->SetValue(height);
}

void TfrmPreferences::ShowOrientationPicture()
{
    const QString file = rbPortrait->isChecked() ? QStringLiteral("Portrait.bmp") : QStringLiteral("Landscape.bmp");
    // If the file cannot be loaded the image is null, the mask is skipped and the label stays
    // blank.
    const QImage image(ProgramFolder() + QStringLiteral("/Wizards/Images/") + file);
    QPixmap picture = QPixmap::fromImage(image);
    // The bottom-left pixel's colour is the background that shows through.
    if (!image.isNull())
        picture.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, image.height() - 1))));
    imgPaperOrientation->setPixmap(picture);
}

void TfrmPreferences::cbMeasurementUnitsChange()
{
    // Without a selection the index is -1, which is clamped to the first unit.
    const auto unit = TMeasurementUnit(std::clamp(cbMeasurementUnits->currentIndex(), 0, int(muDPI)));
    for (TVTPropertyMeasurement *length : Lengths())
        length->SetMeasurementUnit(unit);
}

void TfrmPreferences::cbPreferredPVXServerChange()
{
    std::shared_ptr<TServerRecord> profile;
    const QString name = cbPreferredPVXServer->CurrentServer();
    // With no server selected, or with a name that is not found, the URL keeps its text. Otherwise
    // it is replaced, including one typed by hand.
    if (!name.isEmpty() && FindServerByName(name, profile))
        edWWWWebRoot->setText(ServerOriginUrl(*profile));
}

void TfrmPreferences::btnLocalBrowseClick()
{
    fdPreferences->SetDirectory(edLocalWebroot->text());
    // The field changes only when the folder dialog is confirmed.
    if (fdPreferences->Execute())
        edLocalWebroot->setText(fdPreferences->Directory());
}

void TfrmPreferences::UpdateSample()
{
    // Runs at a change of either font or size and reads both, so the sample matches the controls
    // whichever signal came.
    QFont font(fcFont->currentText());
    font.setPointSize(seSize->value());
    pnlSample->setFont(font);
}

void TfrmPreferences::LoadSettings()
{
    // Parts of this sequence depend on their order: setting the server, the paper size or the
    // orientation can trigger handlers that write to other controls, so those other controls are
    // set afterwards.
    cbQuickHelp->setChecked(GetSetting(siQuickHelp).toBool());
    seUndoLimit->setValue(GetSetting(siUndoLimit).toInt());
    cbSnapToGrid->setChecked(GetSetting(siSnapToGrid).toBool());
    cbShowGrid->setChecked(GetSetting(siShowGrid).toBool());
    hkCodeCompletion->SetShortcut(GetSetting(siCompletionShortcut).toInt());
    hkFunctionInsight->SetShortcut(GetSetting(siInsightShortcut).toInt());
    hkTagEditor->SetShortcut(GetSetting(siTagEditorShortcut).toInt());
    // Selected when installed; else the stored name stays as the text.
    fcFont->setCurrentIndex(fcFont->findText(SettingText(siFontName), Qt::MatchExactly | Qt::MatchCaseSensitive));
    // An index of -1 leaves the editable box without text, so the name has to be set after the
    // index.
    fcFont->setEditText(SettingText(siFontName));
    seSize->setValue(GetSetting(siFontSize).toInt());
    // The unit, like the system tables below, comes from a global variable and not from
    // GetSetting; StoreSettings writes to the same variables.
    cbMeasurementUnits->setCurrentIndex(GlobalMeasurementUnit);
    // Has to come before the URL of the webroot: a change of server runs
    // cbPreferredPVXServerChange, which replaces that URL, and the stored one must win.
    cbPreferredPVXServer->SetCurrentServer(SettingText(siDefaultPVXServer));
    cbSystemTables->setChecked(ShowSystemTables);
    edLocalWebroot->setText(SettingText(siLocalWebRoot));
    edWWWWebRoot->setText(SettingText(siWWWWebRoot));
    cbUnicodeEnabledFont->setChecked(GetSetting(siUseUnicodeFonts).toBool());
    // A stored type outside the list is pulled to its ends: -1 becomes A4, 9 becomes "Custom".
    cbPaperSize->setCurrentIndex(std::clamp(GetSetting(siDefaultPageType).toInt(), 0, kCustomPaperSize));
    // Called directly too, since setting an index that is already current sends no signal, and the
    // editors would keep the wrong enabled state.
    cbPaperSizeChange();
    (GetSetting(siDefaultOrientation).toBool() ? rbPortrait : rbLandscape)->setChecked(true);
    // The stored lengths come after size and orientation. The size handler writes table values and
    // the orientation handler swaps height and width, so earlier values would be lost.
    edHeight->SetValue(GetSetting(siDefaultPageHeight).toInt());
    edWidth->SetValue(GetSetting(siDefaultPageWidth).toInt());
    edTopMargin->SetValue(GetSetting(siDefaultTopMargin).toInt());
    edBottomMargin->SetValue(GetSetting(siDefaultBottomMargin).toInt());
    edLeftMargin->SetValue(GetSetting(siDefaultLeftMargin).toInt());
    edRightMargin->SetValue(GetSetting(siDefaultRightMargin).toInt());
    const int language = cbLanguages->findText(QString::fromUtf8(GetSetting(siDisplayLanguage).toByteArray()),
                                               Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A stored language that is not in the list shows as English. Remembering that index means
    // StoreSettings sees no change unless the user picks another one, and the stored name then
    // stays as it is.
    m_storedLanguage = std::max(language, 0);
    cbLanguages->setCurrentIndex(m_storedLanguage);
    cbDefaultEncoding->setEditText(SettingText(siPDFDefaultEncoding));
    cbRestoreFiles->setChecked(GetSetting(siRestoreFiles).toBool());
    // Gives the editors their unit even when the combo index did not change and so sent no signal.
    cbMeasurementUnitsChange();
    for (int flag = 0; flag < EditorOptionCount; ++flag)
        cbEditorOptions[size_t(flag)]->setChecked(GetEditorOption(flag));
}

void TfrmPreferences::RestoreDefaults()
{
    // Follows LoadSettings control by control, with the default in place of the stored value, and
    // needs the same order. Nothing is stored here, so Cancel still drops the defaults.
    const auto fallback = [](int index) { return GetSettingDefault(index); };
    cbQuickHelp->setChecked(fallback(siQuickHelp).toBool());
    seUndoLimit->setValue(fallback(siUndoLimit).toInt());
    cbSnapToGrid->setChecked(fallback(siSnapToGrid).toBool());
    cbShowGrid->setChecked(fallback(siShowGrid).toBool());
    hkCodeCompletion->SetShortcut(fallback(siCompletionShortcut).toInt());
    hkFunctionInsight->SetShortcut(fallback(siInsightShortcut).toInt());
    hkTagEditor->SetShortcut(fallback(siTagEditorShortcut).toInt());
    fcFont->setCurrentIndex(
        fcFont->findText(fallback(siFontName).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    fcFont->setEditText(fallback(siFontName).toString());
    seSize->setValue(fallback(siFontSize).toInt());
    // The unit and the system tables live in global variables, so fixed values are used for them
    // here instead of a setting's default.
    cbMeasurementUnits->setCurrentIndex(muInches);
    cbPreferredPVXServer->SetCurrentServer(fallback(siDefaultPVXServer).toString());
    cbSystemTables->setChecked(false);
    edLocalWebroot->setText(fallback(siLocalWebRoot).toString());
    // Set after the server, whose handler may have put that server's URL here.
    edWWWWebRoot->setText(fallback(siWWWWebRoot).toString());
    cbUnicodeEnabledFont->setChecked(fallback(siUseUnicodeFonts).toBool());
    cbPaperSize->setCurrentIndex(fallback(siDefaultPageType).toInt());
    cbPaperSizeChange();
    (fallback(siDefaultOrientation).toBool() ? rbPortrait : rbLandscape)->setChecked(true);
    // Last of the page setup, as in LoadSettings, because the size and orientation handlers write
    // to the same editors.
    edHeight->SetValue(fallback(siDefaultPageHeight).toInt());
    edWidth->SetValue(fallback(siDefaultPageWidth).toInt());
    edTopMargin->SetValue(fallback(siDefaultTopMargin).toInt());
    edBottomMargin->SetValue(fallback(siDefaultBottomMargin).toInt());
    edLeftMargin->SetValue(fallback(siDefaultLeftMargin).toInt());
    edRightMargin->SetValue(fallback(siDefaultRightMargin).toInt());
    // Index 0 is English. m_storedLanguage stays as it was, so StoreSettings treats this as a
    // change when another language had been loaded.
    cbLanguages->setCurrentIndex(0);
    cbDefaultEncoding->setEditText(fallback(siPDFDefaultEncoding).toString());
    // Checked means that the question is asked again.
    for (QCheckBox *prompt : {cbPromptAdvanced, cbPromptPreview, cbReportWizard})
        prompt->setChecked(true);
    cbRestoreFiles->setChecked(fallback(siRestoreFiles).toBool());
    cbMeasurementUnitsChange();
    for (int flag = 0; flag < EditorOptionCount; ++flag)
        cbEditorOptions[size_t(flag)]->setChecked(GetDefaultEditorOption(flag));
}

bool TfrmPreferences::StoreSettings()
{
    // The missing separators are added to copies; the fields themselves keep what was typed.
    const QString localRoot = WithTrailingSeparator(edLocalWebroot->text());
    const QString urlRoot = WithTrailingUrlSlash(edWWWWebRoot->text());
    // A checked box means the question is still asked, so the switched-off flag is its opposite,
    // the reverse of what FormCreate does.
    SetQuestionSwitchedOff(GetSettingName(siAdvancedQuery), !cbPromptAdvanced->isChecked());
    SetQuestionSwitchedOff(GetSettingName(siPreviewSave), !cbPromptPreview->isChecked());
    SetQuestionSwitchedOff(GetSettingName(siRerunReportWizard), !cbReportWizard->isChecked());

    // These two global variables take effect at once. The clamp turns a missing selection, index
    // -1, into the first unit.
    ShowSystemTables = cbSystemTables->isChecked();
    GlobalMeasurementUnit = TMeasurementUnit(std::clamp(cbMeasurementUnits->currentIndex(), 0, int(muDPI)));
    bool languageChanged = false;
    // Compared with the index LoadSettings remembered, so an untouched language is neither written
    // again nor reported as changed.
    if (cbLanguages->currentIndex() != m_storedLanguage) {
        // The main window's texts go back to English before the language
        // changes, so that they translate from their English source.
        auto *main = dynamic_cast<TfrmQVReportBase *>(MainWindow());
        // The cast gives null when the main window is missing or of another class; both the step
        // back to English and the new translation are then skipped.
        if (main)
            main->Unlocalize();
        try {
            SetSetting(siDisplayLanguage, cbLanguages->currentText().toUtf8());
            // Reached only when SetSetting did not throw, so a failed change is not reported to
            // the caller.
            languageChanged = true;
        } catch (const std::exception &error) {
            // The language stays as it was; the other settings are still stored.
            ShowErrorBox(QString::fromUtf8(error.what()));
        }
        // Runs after a failure as well, because the texts are in English by now and have to be
        // translated again, then into the language that stayed.
        if (main)
            main->Localize();
    }
    // The grid spacing has no control in this dialog; OK writes 10 for both directions.
    SetSetting(siGridX, 10);
    SetSetting(siGridY, 10);
    SetSetting(siUndoLimit, seUndoLimit->value());
    SetSetting(siSnapToGrid, cbSnapToGrid->isChecked());
    SetSetting(siShowGrid, cbShowGrid->isChecked());
    SetSetting(siQuickHelp, cbQuickHelp->isChecked());
    SetSetting(siCompletionShortcut, hkCodeCompletion->Shortcut());
    SetSetting(siInsightShortcut, hkFunctionInsight->Shortcut());
    SetSetting(siTagEditorShortcut, hkTagEditor->Shortcut());
    // An emptied font name keeps the one stored.
    const QString fontName = fcFont->currentText().trimmed();
    // Blanks alone count as empty, since the name was trimmed.
    if (!fontName.isEmpty())
        SetSetting(siFontName, fontName);
    SetSetting(siFontSize, seSize->value());
    // The combo's name, an empty one too: a cleared choice names no profile.
    const QString server = cbPreferredPVXServer->CurrentServer();
    SetSetting(siDefaultPVXServer, server);
    SelectPreferredServer(server);
    SetSetting(siLocalWebRoot, localRoot);
    SetSetting(siWWWWebRoot, urlRoot);
    SetSetting(siUseUnicodeFonts, cbUnicodeEnabledFont->isChecked());
    // The index is stored, 0 to 5 for the sizes of the table and 6 for "Custom". Height and width
    // are stored in either case, and LoadSettings takes them from there and not from the table.
    SetSetting(siDefaultPageType, cbPaperSize->currentIndex());
    SetSetting(siDefaultPageHeight, edHeight->Value());
    SetSetting(siDefaultPageWidth, edWidth->Value());
    SetSetting(siDefaultTopMargin, edTopMargin->Value());
    SetSetting(siDefaultBottomMargin, edBottomMargin->Value());
    SetSetting(siDefaultLeftMargin, edLeftMargin->Value());
    SetSetting(siDefaultRightMargin, edRightMargin->Value());
    // True stands for portrait, as LoadSettings and RestoreDefaults read it.
    SetSetting(siDefaultOrientation, rbPortrait->isChecked());
    // The text and not the index, so that an encoding typed by hand is kept.
    SetSetting(siPDFDefaultEncoding, cbDefaultEncoding->currentText());
    SetSetting(siRestoreFiles, cbRestoreFiles->isChecked());
    for (int flag = 0; flag < EditorOptionCount; ++flag)
        SetEditorOption(flag, cbEditorOptions[size_t(flag)]->isChecked());
    return languageChanged;
}

TPreferencesResult ShowPreferences(const TImageList *images, const QList<int> &imageIndexes)
{
    const std::unique_ptr<TfrmPreferences> form = CreateForm<TfrmPreferences>(MainWindow());
    form->SetGroupImages(images, imageIndexes);
    // Needs the lists that FormCreate fills, so it has to come after the form is created, and
    // before the dialog is shown with its values.
    form->LoadSettings();
    TPreferencesResult result;
    result.Ok = ExecModal(*form, form->windowTitle()) == mrOk;
    // The form still exists after it has closed, so its controls can be read here. After any other
    // answer nothing is stored and LanguageChanged keeps its initial value.
    if (result.Ok)
        result.LanguageChanged = form->StoreSettings();
    return result;
}

} // namespace qv
