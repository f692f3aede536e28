#pragma once
// The find dialog: the text to find with its history, three matching
// options and the scope (the active report, all open reports, or the report
// files of a folder). It does not search: callers read its controls after
// an OK close. Options and the last nine texts, folders and masks are kept
// under the "SearchForm" key between runs.

#include "FormQVDialogBase.h"

#include <array>
#include <functional>
#include <utility>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace qv {

class TBetterWideComboBox;
class TFolderDialog;

// "SearchForm" under the settings key.
QString SearchFormRegistryKey();

// Whether the main window holds at least one document window; the main
// window registers it. Unset, there is none.
using THasDocumentWindowsSlot = std::function<bool()>;
// Installs the slot and returns the one it replaces.
THasDocumentWindowsSlot SetHasDocumentWindowsSlot(THasDocumentWindowsSlot slot);

// A history holds at most this many entries, newest first.
inline constexpr int SearchHistorySize = 9;

class TfrmSearch : public TfrmQVDialogBase
{
    Q_OBJECT

public:
    explicit TfrmSearch(QWidget *parent = nullptr);

    // Editor-only mode (the code editors' find) disables the scope and the
    // folder controls.
    bool EditorSearch() const { return m_editorSearch; }
    void SetEditorSearch(bool on);

    // The folder controls are usable while the folder scope is checked and
    // enabled.
    void CheckDirectoryOptions();
    // Accepts a text to find (blanks count), adds the three texts to their
    // histories and closes with mrOk; an empty text shows an error and
    // keeps the dialog open.
    void btnOKClick();
    void btnBrowseClick();
    // Puts the combo's text at the top of its history; a text of blanks
    // only is not kept.
    static void AddToHistory(TBetterWideComboBox &combo);

    // Writes the options and the histories to the registry.
    void SaveOptions();

    QLabel *lblSearch = nullptr;
    TBetterWideComboBox *cbFindText = nullptr;
    QGroupBox *gbOptions = nullptr;
    QCheckBox *cbMatchCase = nullptr;
    QCheckBox *cbWholeWord = nullptr;
    QCheckBox *cbRegularExpressions = nullptr;
    QGroupBox *gbWhere = nullptr;
    QRadioButton *rbActiveFile = nullptr;
    QRadioButton *rbOpenFiles = nullptr;
    QRadioButton *rbDirectory = nullptr;
    QGroupBox *gbSearch = nullptr;
    QLabel *lblFileMask = nullptr;
    TBetterWideComboBox *cbDirectory = nullptr;
    TDazurBitBtn *btnBrowse = nullptr;
    QCheckBox *cbSubDir = nullptr;
    QLabel *lblMasks = nullptr;
    TBetterWideComboBox *cbMasks = nullptr;
    QLabel *lblMaskHint = nullptr;
    TFolderDialog *fdSearch = nullptr;

protected:
    // Reads the options and histories the registry holds.
    void FormCreate() override;
    void FormShow() override;

private:
    // The registry key of each history and its combo.
    std::array<std::pair<QString, TBetterWideComboBox *>, 3> Histories() const;

    bool m_editorSearch = false;
};

// The one find dialog, made on first use; destroyed, after saving its
// options, by the unit's finalisation.
TfrmSearch &frmSearch();
void InitialiseSearchForm();
void FinaliseSearchForm();

} // namespace qv
