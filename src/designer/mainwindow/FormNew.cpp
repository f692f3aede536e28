/*
 * Builds and runs the modal gallery in which the user picks a blank report, a wizard or an
 * existing document. ShowNewReportGallery is the way in: it creates the form, hands over the
 * recent files, runs it modally, and then reads the answer from the checked option and the current
 * list rows. FormCreate loads the wizard files into m_wizards, and each wizard row keeps its index
 * into that vector, so a row can be turned back into its data. A click in a list checks the
 * matching option, and the list delegates paint from that option's state, which is why
 * RepaintBoxes redraws both lists.
 */
#include "FormNew.h"

#include "DazurButton.h"
#include "u_Application.h"
#include "u_FileUtils.h"
#include "u_ImageList.h"
#include "u_Localization.h"
#include "u_MenuImages.h"
#include "u_Modal.h"
#include "u_Paths.h"
#include "u_QVReport.h"
#include "u_ReportTextUtils.h"
#include "u_SharedRegistry.h"
#include "u_WizardFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qv {

namespace {

// Serves twice: as the preview label's fixed size and as the limit to which lbWizardsClick cuts a
// picture.
constexpr QSize kPreviewFrame(145, 97);
constexpr QSize kGalleryClientSize(397, 410);

// Holds the open gallery without owning it. A QPointer turns null by itself when its object is
// destroyed, so ShowNewReportGallery needs no reset on its return paths.
QPointer<TfrmNew> &OpenGallery()
{
    static QPointer<TfrmNew> gallery;
    return gallery;
}

// A selected row shows the highlight while its list has the focus or its
// option is checked, the button face otherwise.
class TGalleryItemDelegate : public QStyledItemDelegate
{
public:
    // The list becomes the delegate's parent and deletes it; setItemDelegate alone takes no
    // ownership.
    TGalleryItemDelegate(QListWidget *list, QRadioButton *option)
        : QStyledItemDelegate(list), m_list(list), m_option(option)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QPalette &palette = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        // A null option counts as unchecked, which leaves the focus alone to decide.
        const bool strong = m_list->hasFocus() || (m_option && m_option->isChecked());
        QColor back = palette.color(QPalette::Base);
        QColor text = palette.color(QPalette::Text);
        if (selected) {
            back = palette.color(strong ? QPalette::Highlight : QPalette::Button);
            text = palette.color(strong ? QPalette::HighlightedText : QPalette::ButtonText);
        }
        painter->fillRect(option.rect, back);
        painter->setPen(text);
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
    }

private:
    QListWidget *m_list;
    QRadioButton *m_option;
};

} // namespace

TfrmNew::TfrmNew(QWidget *parent) : TQVForm<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmNew"));
    setWindowTitle(QStringLiteral("Quavindrel Report Builder Gallery"));
    SetDialogBorder(true);
    SetPosition(poScreenCenter);

    gbBasic = Named(new QGroupBox(QStringLiteral("Create a New Report Document"), this), "gbBasic");
    // Makes one option and its picture. The buttons share gbBasic as parent, and Qt keeps radio
    // buttons of one parent exclusive, so checking one unchecks the others without a button group.
    auto option = [this](const char *name, const char *caption, TMenuImage image, const char *imageName) {
        auto *button = Named(new QRadioButton(QString::fromUtf8(caption), gbBasic), name);
        auto *picture = Named(new QLabel(gbBasic), imageName);
        picture->setFixedSize(24, 24);
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(ImageListIcon(MenuImagesSmall(), image).pixmap(16, 16));
        button->installEventFilter(this);
        // The clicked signal comes from the user's action and not from setChecked, so this
        // connection does not cover options checked by code.
        connect(button, &QRadioButton::clicked, this, Guarded(this, &TfrmNew::RepaintBoxes));
        return std::pair(button, picture);
    };
    std::tie(rbBlankReport, imgNew) = option("rbBlankReport", "As a &Blank Report", miNew, "imgNew");
    std::tie(rbWizard, imgWizard) = option("rbWizard", "Using a Report &Wizard", miWizard, "imgWizard");
    std::tie(rbExisting, imgExisting) = option("rbExisting", "Open an &Existing Document", miOpen, "imgExisting");

    lbWizards = Named(new QListWidget(gbBasic), "lbWizards");
    lbWizards->setFixedSize(161, 97);
    lbWizards->setItemDelegate(new TGalleryItemDelegate(lbWizards, rbWizard));
    imgPreview = Named(new QLabel(gbBasic), "imgPreview");
    imgPreview->setFixedSize(kPreviewFrame);
    imgPreview->setAlignment(Qt::AlignCenter);
    bpDescriptionText = Named(new QWidget(gbBasic), "bpDescriptionText");
    lblDescription = Named(new QLabel(bpDescriptionText), "lblDescription");
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    (new QVBoxLayout(bpDescriptionText))->addWidget(lblDescription);
    bpDescriptionText->setMinimumHeight(60);
    lbRecentFiles = Named(new QListWidget(gbBasic), "lbRecentFiles");
    lbRecentFiles->setFixedHeight(97);
    lbRecentFiles->setItemDelegate(new TGalleryItemDelegate(lbRecentFiles, rbExisting));

    auto *grid = new QGridLayout(gbBasic);
    grid->addWidget(imgNew, 0, 0);
    grid->addWidget(rbBlankReport, 0, 1, 1, 2);
    grid->addWidget(imgWizard, 1, 0);
    grid->addWidget(rbWizard, 1, 1, 1, 2);
    grid->addWidget(lbWizards, 2, 1);
    grid->addWidget(imgPreview, 2, 2);
    grid->addWidget(bpDescriptionText, 3, 1, 1, 2);
    grid->addWidget(imgExisting, 4, 0);
    grid->addWidget(rbExisting, 4, 1, 1, 2);
    grid->addWidget(lbRecentFiles, 5, 1, 1, 2);

    btnOK = Named(new TDazurBitBtn(QStringLiteral("&OK"), this), "btnOK");
    btnOK->setDefault(true);
    btnOK->SetModalResult(mrOk);
    btnCancel = Named(new TDazurBitBtn(QStringLiteral("&Cancel"), this), "btnCancel");
    btnCancel->SetModalResult(mrCancel);
    brnHelp = Named(new TDazurBitBtn(QStringLiteral("&Help"), this), "brnHelp");
    connect(brnHelp, &QAbstractButton::clicked, this, Guarded(this, [] { TApplication::HelpContext(21); }));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (TDazurBitBtn *button : {btnOK, btnCancel, brnHelp}) {
        button->setFixedSize(75, 25);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbBasic);
    layout->addLayout(buttons);
    // Has to come after the layout is set, because FitClientSize reads layout().
    FitClientSize(kGalleryClientSize);

    // Both signals are needed: itemClicked reports a click on the row that is already current,
    // currentRowChanged a move by keyboard or by setCurrentRow. A click on another row runs the
    // handler twice with the same result.
    connect(lbWizards, &QListWidget::itemClicked, this, Guarded(this, &TfrmNew::lbWizardsClick));
    connect(lbWizards, &QListWidget::currentRowChanged, this, Guarded(this, &TfrmNew::lbWizardsClick));
    connect(lbRecentFiles, &QListWidget::itemClicked, this, Guarded(this, &TfrmNew::lbRecentFilesClick));
    // The first click of the pair has already checked the list's option through itemClicked, so
    // the dialog ends with the right choice in place.
    for (QListWidget *list : {lbWizards, lbRecentFiles})
        connect(list, &QListWidget::itemDoubleClicked, this, Guarded(this, [this] { done(mrOk); }));
}

// Defined here because deleting the elements of m_wizards needs the complete TWizardMetaData,
// which the header only forward declares.
TfrmNew::~TfrmNew() = default;

void TfrmNew::FormCreate()
{
    // This entry stays row 0, as ShowRecentFiles appends below it. It is later told from a file by
    // its row, not by its translated text.
    lbRecentFiles->addItem(TranslateText(QStringLiteral("More...")));
    lbRecentFiles->setCurrentRow(0);

    const QDir folder(ProgramFolder() + QStringLiteral("/Wizards"));
    // A folder that does not exist gives an empty list, and the gallery then has no wizards to
    // offer.
    const QStringList files = folder.entryList({QStringLiteral("*.crw")}, QDir::Files | QDir::Hidden | QDir::System,
                                               QDir::Name | QDir::IgnoreCase);
    for (const QString &file : files) {
        auto wizard = std::make_unique<TWizardMetaData>(folder.filePath(file));
        if (!wizard->Visible)
            continue;
        auto *item = new QListWidgetItem(TranslateText(wizard->Name), lbWizards);
        // The size before push_back is the index the wizard is about to get: 0 for the first
        // listed, 1 for the next. Wizard relies on it, so m_wizards must not be reordered or
        // shortened later.
        item->setData(Qt::UserRole, int(m_wizards.size()));
        m_wizards.push_back(std::move(wizard));
    }
    {
        // Without the blocker the row change would already run lbWizardsClick, which is called
        // below in any case, also for an empty list.
        const QSignalBlocker blocker(lbWizards);
        lbWizards->setCurrentRow(lbWizards->count() > 0 ? 0 : -1);
    }
    lbWizardsClick();
    const int itemHeight = fontMetrics().height() + 4;
    for (QListWidget *list : {lbWizards, lbRecentFiles})
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setSizeHint(QSize(0, itemHeight));
}

// Meant to run after FormCreate. Files are appended without clearing the list, so a second call
// with show set would list them again.
void TfrmNew::ShowRecentFiles(bool show, const QStringList &recentFiles)
{
    if (!show) {
        rbExisting->setEnabled(false);
        // The casts give the braced list one element type; without them the loop could not deduce
        // it.
        for (QWidget *part : {static_cast<QWidget *>(rbExisting), static_cast<QWidget *>(imgExisting),
                              static_cast<QWidget *>(lbRecentFiles)})
            part->hide();
        // Height 0 leaves the height to the layout's minimum, which no longer counts the hidden
        // widgets; the width stays.
        FitClientSize(QSize(width(), 0));
        return;
    }
    const int itemHeight = fontMetrics().height() + 4;
    for (const QString &file : recentFiles) {
        auto *item = new QListWidgetItem(file, lbRecentFiles);
        item->setSizeHint(QSize(0, itemHeight));
        // A long name shows whole over its row.
        item->setToolTip(file);
    }
}

void TfrmNew::FitClientSize(QSize designed)
{
    // The frame is fixed; it grows where this desktop's fonts need more room
    // than the design gave, so nothing is cut off.
    layout()->invalidate();
    // Takes the larger value in each direction: a design of 397 by 410 with a layout minimum of
    // 430 by 380 gives 430 by 410.
    const QSize size = designed.expandedTo(layout()->totalMinimumSize());
    SetClientSize(size.width(), size.height());
}

// Row -1, which currentRow gives when no row is current, has no item and so yields null. The
// returned object belongs to m_wizards and goes with the form.
const TWizardMetaData *TfrmNew::Wizard(int row) const
{
    const QListWidgetItem *item = lbWizards->item(row);
    return item ? m_wizards.at(size_t(item->data(Qt::UserRole).toInt())).get() : nullptr;
}

void TfrmNew::FormShow()
{
    rbWizard->setChecked(true);
    RepaintBoxes();
    if (lbWizards->count() > 0)
        lbWizards->setCurrentRow(0);
    lbWizards->setFocus();
    // Only the selection goes; clearSelection leaves the current row as it is.
    lbRecentFiles->clearSelection();
}

// Each run makes the wizard option the checked one, so changing the row of lbWizards from code
// also changes the choice unless signals are blocked.
void TfrmNew::lbWizardsClick()
{
    rbWizard->setChecked(true);
    const TWizardMetaData *wizard = Wizard(lbWizards->currentRow());
    // Cleared first, so that a wizard without a usable picture does not keep the preview of the
    // one before.
    imgPreview->clear();
    lblDescription->clear();
    if (!wizard)
        return;
    QString picture = wizard->Image;
    // A name that is no file as it stands is looked up beside the wizard file: "a.bmp" named by
    // /app/Wizards/x.crw becomes /app/Wizards/a.bmp.
    if (!picture.isEmpty() && !QFileInfo(picture).isFile())
        picture = QFileInfo(wizard->FileName).absolutePath() + QLatin1Char('/') + ToSlashes(picture);
    // Tested again because the rebuilt path may lead nowhere either; the preview then stays empty.
    if (!picture.isEmpty() && QFileInfo(picture).isFile()) {
        // A picture of 200 by 80 is cut to 145 by 80; a smaller one keeps its size and is centred
        // by the label.
        const QPixmap image = QPixmap::fromImage(ReadImageFile(picture));
        // A larger picture is cut at the frame's right and bottom.
        imgPreview->setPixmap(
            image.copy(0, 0, qMin(image.width(), kPreviewFrame.width()), qMin(image.height(), kPreviewFrame.height())));
    }
    lblDescription->setText(TranslateText(wizard->Description));
}

void TfrmNew::lbRecentFilesClick()
{
    rbExisting->setChecked(true);
    // Called by hand, since setChecked emits no clicked signal.
    RepaintBoxes();
}

void TfrmNew::RepaintBoxes()
{
    // Setting the row leads through currentRowChanged to lbWizardsClick, which fills the preview
    // and description. That handler does not call back here, so there is no loop.
    if (rbWizard->isChecked() && lbWizards->currentRow() < 0 && lbWizards->count() > 0)
        lbWizards->setCurrentRow(0);
    if (rbExisting->isChecked() && lbRecentFiles->currentRow() < 0 && lbRecentFiles->count() > 0)
        lbRecentFiles->setCurrentRow(0);
    // The delegates read the option only while painting, and a change of a radio button does not
    // invalidate the lists. Rows are drawn on the viewport, so that is the widget to update.
    lbWizards->viewport()->update();
    lbRecentFiles->viewport()->update();
}

bool TfrmNew::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on an option chooses it.
    if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QRadioButton *>(watched)) {
        // Checked before done, because the caller reads the option once the dialog has ended.
        static_cast<QRadioButton *>(watched)->setChecked(true);
        done(mrOk);
        return true;
    }
    return TQVForm<QDialog>::eventFilter(watched, event);
}

bool ShowNewReportGallery(QString &choice, bool &isWizard, bool showRecent, const QStringList &recentFiles)
{
    // Reset first, so that the early returns below leave an empty choice and no wizard.
    choice.clear();
    isWizard = false;
    if (TfrmNew *open = OpenGallery()) {
        open->raise();
        open->activateWindow();
        return false;
    }
    // The form has to outlive ExecModal, as the answer is read from its widgets afterwards.
    const std::unique_ptr<TfrmNew> gallery = CreateForm<TfrmNew>(MainWindow());
    OpenGallery() = gallery.get();
    gallery->ShowRecentFiles(showRecent, recentFiles);
    gallery->rbBlankReport->setChecked(true);
    if (ExecModal(*gallery, gallery->windowTitle()) != mrOk)
        return false;
    // Follows the option alone, so it can be true while choice stays empty because no wizard row
    // is current.
    isWizard = gallery->rbWizard->isChecked();
    if (gallery->rbBlankReport->isChecked()) {
        choice = QString(UntitledReportName);
    } else if (isWizard) {
        if (const TWizardMetaData *wizard = gallery->Wizard(gallery->lbWizards->currentRow()))
            choice = wizard->FileName;
    } else if (gallery->lbRecentFiles->currentRow() > 0) {
        // Row 0 is "More..." and -1 means no row; both leave choice empty.
        choice = gallery->lbRecentFiles->currentItem()->text();
    }
    return true;
}

} // namespace qv
