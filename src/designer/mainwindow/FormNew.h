#pragma once
// The new-report gallery: a blank report, one of the report wizards of the
// program's "Wizards" folder, or (at start-up) a recent file or "More...".

#include "FormQVReportBase.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;

namespace qv {

class TDazurBitBtn;
class TWizardMetaData;

class TfrmNew : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmNew(QWidget *parent = nullptr);
    ~TfrmNew() override;

    // Without recent files the "Existing" part goes and the window shrinks.
    void ShowRecentFiles(bool show, const QStringList &recentFiles);
    // The wizard of a list row.
    const TWizardMetaData *Wizard(int row) const;

    void lbWizardsClick();
    void lbRecentFilesClick();
    void RepaintBoxes();

    QGroupBox *gbBasic = nullptr;
    QRadioButton *rbBlankReport = nullptr;
    QRadioButton *rbWizard = nullptr;
    QRadioButton *rbExisting = nullptr;
    QLabel *imgNew = nullptr;
    QLabel *imgWizard = nullptr;
    QLabel *imgExisting = nullptr;
    QListWidget *lbWizards = nullptr;
    QLabel *imgPreview = nullptr;
    QLabel *lblDescription = nullptr;
    QWidget *bpDescriptionText = nullptr;
    QListWidget *lbRecentFiles = nullptr;
    TDazurBitBtn *btnOK = nullptr;
    TDazurBitBtn *btnCancel = nullptr;
    TDazurBitBtn *brnHelp = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Fixes the frame at `designed`, or larger where the layout needs it.
    void FitClientSize(QSize designed);

    std::vector<std::unique_ptr<TWizardMetaData>> m_wizards;
};

// Shows the gallery modally; true on OK. The choice is the untitled
// report's name for a blank report, the wizard's file for a wizard (empty
// when none is selected), the file for an existing document ("More..."
// gives an empty one); empty after Cancel. While a gallery is open a second
// request only brings it to the front and gives false.
bool ShowNewReportGallery(QString &choice, bool &isWizard, bool showRecent, const QStringList &recentFiles);

} // namespace qv
