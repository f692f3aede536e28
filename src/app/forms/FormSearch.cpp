/*
 * Builds the find dialog, carries its choices between runs through the registry, and keeps one
 * shared instance alive between uses. frmSearch makes that instance through CreateForm, so the
 * constructor lays out the controls first and FormCreate then fills them from the registry. On
 * each show FormShow fits the scopes to the open documents, and CheckDirectoryOptions derives the
 * state of the folder controls from the directory radio button. An accepted search changes the
 * histories in the combos alone; they reach the registry when SaveOptions runs, which
 * FinaliseSearchForm does before it destroys the form.
 */
#include "FormSearch.h"

#include "FoldrDlg.h"
#include "OKDialog.h"
#include "u_Application.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_Paths.h"
#include "u_Registry.h"
#include "u_SavedCombo.h"
#include "u_Settings.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

namespace qv {

namespace {

// A function-local static is constructed on first use, so the slot can be set from another unit's
// start-up code whatever the order of static initialisation.
THasDocumentWindowsSlot &HasDocumentWindowsSlot()
{
    static THasDocumentWindowsSlot slot;
    return slot;
}

// Holds null until frmSearch first runs, and again after InitialiseSearchForm or
// FinaliseSearchForm.
std::unique_ptr<TfrmSearch> &SearchForm()
{
    static std::unique_ptr<TfrmSearch> form;
    return form;
}

const QString kValuePrefix = QStringLiteral("Value");

TBetterWideComboBox *MakeCombo(QWidget *parent, const char *name, const QRect &bounds)
{
    auto *combo = Named(new TBetterWideComboBox(parent), name);
    combo->setEditable(true);
    // NoInsert keeps Qt from adding the typed text to the list on Enter; the history code decides
    // what enters and where.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setGeometry(bounds);
    return combo;
}

// The size comes from the caption, so a control that needs a set size is resized afterwards, as
// btnBrowse is.
template <class TControl>
TControl *MakeControl(QWidget *parent, const char *name, const char *caption, const QPoint &pos)
{
    auto *control = Named(new TControl(QLatin1String(caption), parent), name);
    control->move(pos);
    control->adjustSize();
    return control;
}

void DeselectText(TBetterWideComboBox &combo)
{
    // lineEdit() is null for a combo that is not editable.
    if (QLineEdit *edit = combo.lineEdit())
        edit->deselect();
}

} // namespace

QString SearchFormRegistryKey()
{
    return SettingsRegistryKey() + QStringLiteral("SearchForm");
}

THasDocumentWindowsSlot SetHasDocumentWindowsSlot(THasDocumentWindowsSlot slot)
{
    // The old slot is moved out before the new one overwrites it, so that the caller can put it
    // back later.
    THasDocumentWindowsSlot previous = std::move(HasDocumentWindowsSlot());
    HasDocumentWindowsSlot() = std::move(slot);
    return previous;
}

TfrmSearch::TfrmSearch(QWidget *parent) : TfrmQVDialogBase(parent)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Search"));
    SetClientSize(401, 269);

    lblSearch = MakeControl<QLabel>(pnlDialog, "lblSearch", "&Find what:", {10, 12});
    cbFindText = MakeCombo(pnlDialog, "cbFindText", {96, 8, 278, 22});
    lblSearch->setBuddy(cbFindText);

    gbOptions = Named(new QGroupBox(QStringLiteral(" Options "), pnlDialog), "gbOptions");
    gbOptions->setGeometry(8, 38, 180, 84);
    cbMatchCase = MakeControl<QCheckBox>(gbOptions, "cbMatchCase", "&Case sensitive", {10, 20});
    cbWholeWord = MakeControl<QCheckBox>(gbOptions, "cbWholeWord", "&Whole words only", {10, 40});
    cbRegularExpressions =
        MakeControl<QCheckBox>(gbOptions, "cbRegularExpressions", "Use &regular expressions", {10, 60});

    gbWhere = Named(new QGroupBox(QStringLiteral(" Where "), pnlDialog), "gbWhere");
    gbWhere->setGeometry(196, 38, 178, 84);
    rbActiveFile = MakeControl<QRadioButton>(gbWhere, "rbActiveFile", "&Active file", {10, 20});
    rbOpenFiles = MakeControl<QRadioButton>(gbWhere, "rbOpenFiles", "&Open files", {10, 40});
    rbDirectory = MakeControl<QRadioButton>(gbWhere, "rbDirectory", "&Directory in file system", {10, 60});
    // Done before the toggled signals are connected at the end of the constructor; otherwise
    // CheckDirectoryOptions would run while the folder controls are still null.
    rbActiveFile->setChecked(true);

    gbSearch = Named(new QGroupBox(QStringLiteral(" Search Directory Options"), pnlDialog), "gbSearch");
    gbSearch->setGeometry(8, 128, 366, 92);
    lblFileMask = MakeControl<QLabel>(gbSearch, "lblFileMask", "Director&y:", {10, 24});
    cbDirectory = MakeCombo(gbSearch, "cbDirectory", {88, 20, 186, 22});
    lblFileMask->setBuddy(cbDirectory);
    btnBrowse = MakeControl<TDazurBitBtn>(gbSearch, "btnBrowse", "&Browse", {282, 19});
    btnBrowse->resize(75, 24);
    cbSubDir = MakeControl<QCheckBox>(gbSearch, "cbSubDir", "&Include sub-directories", {88, 48});
    lblMasks = MakeControl<QLabel>(gbSearch, "lblMasks", "File &masks:", {10, 74});
    cbMasks = MakeCombo(gbSearch, "cbMasks", {88, 70, 186, 22});
    lblMasks->setBuddy(cbMasks);
    cbMasks->addItem(QStringLiteral("*.qvr; *.qvm; *.qvc; *.inc"));
    lblMaskHint = MakeControl<QLabel>(
        gbSearch, "lblMaskHint", "Masks are separated by a semicolon ( * = any string; ? = any character)", {10, 96});
    // Matches the initial scope: the active file is checked, so the folder controls start
    // disabled.
    for (QWidget *control : std::initializer_list<QWidget *>{lblFileMask, cbDirectory, btnBrowse, cbSubDir, lblMasks,
                                                             cbMasks, lblMaskHint})
        control->setEnabled(false);
    // The mask controls stay hidden, yet cbMasks still takes part in the histories, and its
    // ready-made entry stands until a stored history replaces it.
    for (QWidget *control : std::initializer_list<QWidget *>{lblMasks, cbMasks, lblMaskHint})
        control->setVisible(false);

    fdSearch = new TFolderDialog(this);
    fdSearch->SetTitle(QStringLiteral("Browse for Folder"));

    btnOK->setText(QStringLiteral("&Find"));
    // mrNone leaves the closing to btnOKClick, which ends the dialog itself once there is a text
    // to find.
    btnOK->SetModalResult(mrNone);
    connect(btnOK, &QPushButton::clicked, this, Guarded(this, &TfrmSearch::btnOKClick));
    connect(btnBrowse, &QPushButton::clicked, this, Guarded(this, &TfrmSearch::btnBrowseClick));
    // A change of scope toggles two buttons, the one losing the check and the one gaining it, so
    // the handler runs for both. It works from the current state, so the last run settles the
    // result.
    for (QRadioButton *scope : {rbActiveFile, rbOpenFiles, rbDirectory})
        connect(scope, &QRadioButton::toggled, this, Guarded(this, &TfrmSearch::CheckDirectoryOptions));
}

// Without the settings key nothing is read, histories included, and the constructor's defaults
// stand.
void TfrmSearch::FormCreate()
{
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(SearchFormRegistryKey()))
        return;
    // A value that is missing or of another kind leaves its control alone.
    const auto readBool = [&registry](const char *name, QCheckBox *box) {
        if (registry.GetDataType(QLatin1String(name)) == TRegDataType::rdInteger)
            box->setChecked(registry.ReadBool(QLatin1String(name)));
    };
    readBool("CaseSensitive", cbMatchCase);
    readBool("WholeWords", cbWholeWord);
    readBool("RegEx", cbRegularExpressions);
    readBool("SearchSubDirs", cbSubDir);
    if (registry.GetDataType(QStringLiteral("SearchLocation")) == TRegDataType::rdInteger) {
        const int location = registry.ReadInteger(QStringLiteral("SearchLocation"));
        // A stored 0, or a number other than 1 and 2, leaves the active file checked as the
        // constructor set it.
        if (location == 1)
            rbOpenFiles->setChecked(true);
        else if (location == 2)
            rbDirectory->setChecked(true);
    }
    // Brings the folder controls into line even when no radio button was toggled above.
    CheckDirectoryOptions();

    for (const auto &[path, combo] : Histories()) {
        TRegistry history(HKEY_CURRENT_USER);
        if (!history.OpenKeyReadOnly(path))
            continue;
        // The stored list replaces the constructor's entries. A combo whose key is missing was
        // skipped above and keeps them.
        combo->clear();
        combo->addItems(ReadIndexedStrings(history, kValuePrefix));
        if (combo->count() > 0)
            combo->setCurrentIndex(0);
    }
}

// FormCreate and SaveOptions both walk this list, so reading and writing use the same keys. A
// further history needs its entry here and a larger array size.
std::array<std::pair<QString, TBetterWideComboBox *>, 3> TfrmSearch::Histories() const
{
    const QString key = SearchFormRegistryKey() + QLatin1Char('\\');
    return {{{key + QStringLiteral("SearchedItems"), cbFindText},
             {key + QStringLiteral("SearchedDirectories"), cbDirectory},
             {key + QStringLiteral("SearchFileMasks"), cbMasks}}};
}

void TfrmSearch::SaveOptions()
{
    TRegistry registry(HKEY_CURRENT_USER);
    // When the key can be neither opened nor made, the histories below are not written either.
    if (!registry.OpenKey(SearchFormRegistryKey(), true))
        return;
    registry.WriteBool(QStringLiteral("CaseSensitive"), cbMatchCase->isChecked());
    registry.WriteBool(QStringLiteral("WholeWords"), cbWholeWord->isChecked());
    registry.WriteBool(QStringLiteral("RegEx"), cbRegularExpressions->isChecked());
    // Stores 0 for the active file, 1 for the open files and 2 for the directory, the numbers
    // FormCreate reads back.
    registry.WriteInteger(QStringLiteral("SearchLocation"),
                          rbOpenFiles->isChecked() ? 1 : (rbDirectory->isChecked() ? 2 : 0));
    registry.WriteBool(QStringLiteral("SearchSubDirs"), cbSubDir->isChecked());
    registry.CloseKey();

    for (const auto &[path, combo] : Histories()) {
        TRegistry history(HKEY_CURRENT_USER);
        // The key is rebuilt from nothing, so entries of a longer earlier list cannot survive. An
        // empty combo is left without a key, and the next start then keeps the constructor's
        // entries for it.
        if (history.KeyExists(path))
            history.DeleteKey(path);
        if (combo->count() > 0 && history.OpenKey(path, true))
            WriteIndexedStrings(history, kValuePrefix, ComboItems(*combo));
    }
}

// Enabling a button does not emit toggled, so CheckDirectoryOptions is called by hand. The checked
// scope is left as it is, and FormShow reads the flag again on each show.
void TfrmSearch::SetEditorSearch(bool on)
{
    m_editorSearch = on;
    for (QWidget *control : std::initializer_list<QWidget *>{gbWhere, gbSearch, rbActiveFile, rbOpenFiles, rbDirectory})
        control->setEnabled(!on);
    CheckDirectoryOptions();
}

void TfrmSearch::FormShow()
{
    TfrmQVDialogBase::FormShow();
    DeselectText(*cbDirectory);
    DeselectText(*cbMasks);
    cbFindText->setFocus();
    // With the whole text selected, typing replaces the last search.
    cbFindText->lineEdit()->selectAll();
    // The first test guards the call, because calling an empty std::function throws.
    const bool documents = HasDocumentWindowsSlot() && HasDocumentWindowsSlot()();
    rbActiveFile->setEnabled(documents && !m_editorSearch);
    rbOpenFiles->setEnabled(documents && !m_editorSearch);
    // With no document open neither file scope can be used, so the directory scope is chosen.
    // Editor mode keeps the checked scope, since all three buttons are disabled there.
    if (!rbActiveFile->isEnabled() && !m_editorSearch)
        rbDirectory->setChecked(true);
    CheckDirectoryOptions();
}

void TfrmSearch::CheckDirectoryOptions()
{
    // Both tests are needed: editor mode disables the directory button without unchecking it.
    const bool usable = rbDirectory->isChecked() && rbDirectory->isEnabled();
    for (QWidget *control : std::initializer_list<QWidget *>{lblFileMask, cbDirectory, btnBrowse, cbSubDir, lblMasks,
                                                             lblMaskHint, cbMasks})
        control->setEnabled(usable);
    if (!usable) {
        DeselectText(*cbDirectory);
        DeselectText(*cbMasks);
    }
}

void TfrmSearch::AddToHistory(TBetterWideComboBox &combo)
{
    // The text is copied before the list changes, because moving and removing items can alter what
    // the combo shows; the last line puts it back as typed.
    const QString text = combo.currentText();
    if (text.trimmed().isEmpty())
        return;
    MoveHistoryItemToTop(combo, text);
    // Entries leave from the end, where the oldest are: a new text on top of nine makes ten, and
    // the tenth goes.
    while (combo.count() > SearchHistorySize)
        combo.removeItem(combo.count() - 1);
    combo.setCurrentIndex(0);
    combo.setCurrentText(text);
}

void TfrmSearch::btnOKClick()
{
    if (cbFindText->currentText().isEmpty()) {
        ShowErrorBox(TranslateText(QStringLiteral("You must type in something to find first.")));
        cbFindText->setFocus();
        return;
    }
    // A cancel does not come through here, so a text that was typed and then abandoned is not
    // added.
    for (TBetterWideComboBox *combo : {cbFindText, cbDirectory, cbMasks})
        AddToHistory(*combo);
    done(mrOk);
}

void TfrmSearch::btnBrowseClick()
{
    const QString typed = cbDirectory->currentText();
    // Browsing starts in the typed folder when it exists, else in the program folder. The slashes
    // are converted just for the test; the dialog gets the text as typed.
    fdSearch->SetDirectory(!typed.isEmpty() && QFileInfo(ToSlashes(typed)).isDir() ? typed : ProgramFolder());
    if (!fdSearch->Execute())
        return;
    const QString chosen = fdSearch->Directory();
    // The chosen folder enters the list at once, even if the search is cancelled afterwards.
    MoveHistoryItemToTop(*cbDirectory, chosen);
    cbDirectory->setCurrentIndex(0);
    cbDirectory->setCurrentText(chosen);
}

TfrmSearch &frmSearch()
{
    // CreateForm is needed here, as it runs FormCreate, which loads the stored options. The
    // returned reference is good until InitialiseSearchForm or FinaliseSearchForm destroys the
    // form.
    if (!SearchForm())
        SearchForm() = CreateForm<TfrmSearch>();
    return *SearchForm();
}

void InitialiseSearchForm()
{
    // Drops an existing form without saving its options.
    SearchForm().reset();
}

void FinaliseSearchForm()
{
    // Moving the form out empties the shared pointer before the save, and the local destroys the
    // form on return. If the dialog was not used, nothing is written and the stored options stay.
    std::unique_ptr<TfrmSearch> form = std::move(SearchForm());
    if (form)
        form->SaveOptions();
}

} // namespace qv
