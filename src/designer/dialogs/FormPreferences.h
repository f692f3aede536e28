#pragma once
// The preferences dialog: the settings store, the questions the author can
// switch off, the unit of measurement and the query builder's system-table
// option, in three groups chosen from a tree on the left. Nothing is stored
// until OK; profiles added, edited or deleted through the server buttons
// are saved by the profile dialog at once.

#include "FormQVReportBase.h"
#include "u_SharedRegistry.h"

#include <QDialog>
#include <QKeySequenceEdit>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;

namespace qv {

class TBorderPanel;
class TCorbentServerCombo;
class TDazurBitBtn;
class TFolderDialog;
class TGradientPanel;
class TImageList;
class TVTPropertyMeasurement;

// A hot-key editor: one key chord, and only a key the program's shortcut
// table knows; any other key is refused and the chord before it stays.
class THotKeyEdit : public QKeySequenceEdit
{
    Q_OBJECT

public:
    explicit THotKeyEdit(QWidget *parent = nullptr);

    // The chord as the platform stores shortcuts; 0 for none.
    int Shortcut() const;
    void SetShortcut(int shortcut);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QKeySequence m_accepted;
};

class TfrmPreferences : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmPreferences(QWidget *parent = nullptr);
    ~TfrmPreferences() override;

    // The groups' pictures: the images at the indexes, one per group in order.
    void SetGroupImages(const TImageList *images, const QList<int> &imageIndexes);
    // Every control from the store.
    void LoadSettings();
    // Every control to the store's default; nothing is stored.
    void RestoreDefaults();
    // Stores every control; true when the display language changed.
    bool StoreSettings();

    // Shows the group's page and its caption.
    void SelectGroup(int index);
    // The paper's size in points for every size but "Custom", which enables
    // the height and width editors instead.
    void cbPaperSizeChange();
    // The picture of the orientation; height and width change places.
    void OrientationChange();
    // The six lengths show the chosen unit; their points stay.
    void cbMeasurementUnitsChange();
    // The web-root URL of the chosen profile's host and port.
    void cbPreferredPVXServerChange();
    void btnLocalBrowseClick();
    // The control's quick help in lblHelp while quick help is on; empty
    // otherwise, and over a control without one.
    void ShowQuickHelp(QWidget *control);
    void UpdateSample();

    QLabel *lblPreferenceGroups = nullptr;
    QTreeWidget *vstPreferences = nullptr;
    TGradientPanel *gpnlCaption = nullptr;
    QLabel *lblSectionCaption = nullptr;
    TBorderPanel *bpPreferences = nullptr;
    QStackedWidget *nbPreferences = nullptr;
    TBorderPanel *bpHelp = nullptr;
    QLabel *lblHelp = nullptr;
    QCheckBox *cbQuickHelp = nullptr;
    TDazurBitBtn *btnOK = nullptr;
    TDazurBitBtn *btnCancel = nullptr;
    TDazurBitBtn *btnDefault = nullptr;
    TDazurBitBtn *btnHelp = nullptr;

    // General Information
    QComboBox *cbMeasurementUnits = nullptr;
    QCheckBox *cbShowGrid = nullptr;
    QCheckBox *cbSnapToGrid = nullptr;
    QRadioButton *rbPortrait = nullptr;
    QRadioButton *rbLandscape = nullptr;
    QLabel *imgPaperOrientation = nullptr;
    QComboBox *cbPaperSize = nullptr;
    QLabel *lblHeight = nullptr;
    QLabel *lblWidth = nullptr;
    TVTPropertyMeasurement *edHeight = nullptr;
    TVTPropertyMeasurement *edWidth = nullptr;
    TVTPropertyMeasurement *edTopMargin = nullptr;
    TVTPropertyMeasurement *edBottomMargin = nullptr;
    TVTPropertyMeasurement *edLeftMargin = nullptr;
    TVTPropertyMeasurement *edRightMargin = nullptr;
    QComboBox *cbLanguages = nullptr;
    QCheckBox *cbUnicodeEnabledFont = nullptr;
    QComboBox *cbDefaultEncoding = nullptr;
    QSpinBox *seUndoLimit = nullptr;
    QCheckBox *cbPromptAdvanced = nullptr;
    QCheckBox *cbPromptPreview = nullptr;
    QCheckBox *cbReportWizard = nullptr;
    QCheckBox *cbRestoreFiles = nullptr;

    // Code Editor Settings
    THotKeyEdit *hkCodeCompletion = nullptr;
    THotKeyEdit *hkFunctionInsight = nullptr;
    THotKeyEdit *hkTagEditor = nullptr;
    QComboBox *fcFont = nullptr;
    QSpinBox *seSize = nullptr;
    QLabel *pnlSample = nullptr;
    // In the order of the editor-option flags.
    std::array<QCheckBox *, 12> cbEditorOptions{};

    // Server Connections
    TCorbentServerCombo *cbPreferredPVXServer = nullptr;
    TDazurBitBtn *btnAddPVX = nullptr;
    TDazurBitBtn *btnEditPVX = nullptr;
    TDazurBitBtn *btnDeletePVX = nullptr;
    QLineEdit *edLocalWebroot = nullptr;
    TDazurBitBtn *btnLocalBrowse = nullptr;
    QLineEdit *edWWWWebRoot = nullptr;
    QCheckBox *cbSystemTables = nullptr;
    TFolderDialog *fdPreferences = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    // Translates, then lets every control report the pointer for quick help.
    void Localize() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::array<TVTPropertyMeasurement *, 6> Lengths() const;
    void ShowOrientationPicture();
    // The language position the store's language had; a change of position
    // is a change of language.
    int m_storedLanguage = 0;
};

// Shows the dialog with the groups' pictures taken from the image list at
// the indexes and stores the settings on OK.
TPreferencesResult ShowPreferences(const TImageList *images, const QList<int> &imageIndexes);

} // namespace qv
