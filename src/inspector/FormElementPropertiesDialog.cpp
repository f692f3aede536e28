/*
 * Builds the tabbed formatting dialog, ties its controls to the four previews, and runs it modally
 * for a style or for the selected elements. An entry point finds its target, then calls
 * PrepareElementDialog, which fixes the mode and fills the lists, and after it the loader for that
 * mode. Loading runs under m_loading, which keeps the linked controls from reacting, and ends by
 * taking the baseline that later tells what the user changed. The last page, line colour and line
 * style pass from one run to the next through the registry.
 */
#include "FormElementPropertiesDialog.h"

#include "Handles.h"
#include "u_Application.h"
#include "u_ElementBorderPage.h"
#include "u_ElementColorPage.h"
#include "u_ElementFontPage.h"
#include "u_ElementFormattingPage.h"
#include "u_ElementPrintPage.h"
#include "u_ElementStylePage.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_PropertyEditors.h"
#include "u_QVReport.h"
#include "u_Registry.h"
#include "u_ReportControls.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_ZQColorPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

namespace qv {

namespace {

// Becomes null by itself when the dialog is destroyed, so ElementPropertiesDialog() gives no
// dangling pointer after a run.
QPointer<TfrmElementPropertiesDialog> g_dialog;

// Gives null both for a null element and for one without a "box" child. ApplyVisibilityForElement
// takes the child's presence as the sign that the element can have a border.
const TXMLElement *BoxChild(const TXMLElement *element)
{
    const int index = element ? element->IndexOfChild(QStringLiteral("box")) : -1;
    return index >= 0 ? element->Children[std::size_t(index)].Element.get() : nullptr;
}

} // namespace

TfrmElementPropertiesDialog::TfrmElementPropertiesDialog(QWidget *parent) : TfrmQVDialogBase(parent)
{
    setWindowTitle(QStringLiteral("Properties"));
    BuildPages();
}

// Creates the pages in tab order. LinkPreviews comes after them because it dereferences the
// controls of four pages.
void TfrmElementPropertiesDialog::BuildPages()
{
    auto *outer = new QVBoxLayout(pnlDialog);
    pcProperties = Named(new QTabWidget(pnlDialog), "pcProperties");
    outer->addWidget(pcProperties);
    btnHelp = Named(new QPushButton(QStringLiteral("&Help"), pnlDialog), "btnHelp");
    outer->addWidget(btnHelp, 0, Qt::AlignLeft);
    // The topic is asked for at the click, not here, because it depends on whether the border page
    // is still shown by then.
    connect(btnHelp, &QPushButton::clicked, this, Guarded(this, [this] { TApplication::HelpContext(HelpTopic()); }));

    // The generic parameter lets the helper return the page's own class, so that the result can go
    // straight into the typed member.
    const auto page = [this](auto *widget, const char *name, const QString &caption) {
        Named(widget, name);
        pcProperties->addTab(widget, caption);
        return widget;
    };
    tsOther = page(new TElementStylePage(pcProperties), "tsOther", QStringLiteral("&Style Information"));
    tsColors = page(new TElementColorPage(pcProperties, m_task), "tsColors", QStringLiteral("&Color and Style"));
    tsFont = page(new TElementFontPage(pcProperties), "tsFont", QStringLiteral("F&ont"));
    tsFormatting = page(new TElementFormattingPage(pcProperties), "tsFormatting", QStringLiteral("&Formatting"));
    tsBorder = page(new TElementBorderPage(pcProperties, m_task), "tsBorder", QStringLiteral("Bor&der"));
    tsPrintControl =
        page(new TElementPrintPage(pcProperties, m_task), "tsPrintControl", QStringLiteral("Pr&int Control"));
    // A padding set on the border page goes into the margin field of the same side on the
    // formatting page. The loaders copy the other way, from the margin fields into the border
    // preview.
    tsBorder->OnSidePadding = [this](TPreviewSide side, int padding) {
        tsFormatting->edMargin[side]->SetValue(padding);
    };
    LinkPreviews();
    SetClientSize(560, 470);
}

// Connects the controls once, for the dialog's whole life. The handlers therefore also run while
// values are loaded, and those that must not act then check m_loading themselves.
void TfrmElementPropertiesDialog::LinkPreviews()
{
    connect(tsFont->edFontName, &QComboBox::currentTextChanged, this, Guarded(this, [this] { SetPreviewsFont(); }));
    connect(tsFont->edFontSize, &QComboBox::currentTextChanged, this, Guarded(this, [this] { SetPreviewsFont(); }));
    for (QCheckBox *box : {tsFont->cbBold, tsFont->cbItalic, tsFont->cbUnderline, tsFont->cbStrikethrough})
        connect(box, &QCheckBox::toggled, this, Guarded(this, [this] { SetPreviewsFont(); }));
    // No colour (clNone) is drawn as black in the previews, while the picker itself keeps clNone.
    tsFont->FontColor->OnChange = [this] {
        for (TPaintPanel *panel : Previews())
            panel->SetFontColor(tsFont->FontColor->Color() == clNone ? clBlack : tsFont->FontColor->Color());
        // A style's text and line colours follow each other. The comparison ends the exchange:
        // once both pickers hold the same colour, neither sets the other again. While loading, the
        // link is off, so that a style with two different colours shows both.
        if (m_task.StyleMode && !m_loading && tsColors->LineColor->Color() != tsFont->FontColor->Color())
            tsColors->LineColor->SetColor(tsFont->FontColor->Color());
    };
    tsColors->LineColor->OnChange = [this] {
        for (int side = 0; side < 4; ++side)
            tsColors->ColorPreview->SetBorderColor(TPreviewSide(side), tsColors->LineColor->Color());
        tsColors->lbSecondLineStyle->viewport()->update();
        if (m_task.StyleMode && !m_loading && tsFont->FontColor->Color() != tsColors->LineColor->Color())
            tsFont->FontColor->SetColor(tsColors->LineColor->Color());
    };
    // Shared by the two background pickers, each passing itself and its counterpart. The previews
    // show clNone as white, but the counterpart receives the picker's real value, clNone included.
    const auto backgroundChanged = [this](TZQColorPicker *picker, TZQColorPicker *other) {
        const TColor color = picker->Color() == clNone ? clWhite : picker->Color();
        tsColors->ColorPreview->SetBackground(color);
        // Stops the two pickers from calling each other without end. The border preview takes the
        // new colour before the counterpart is set, so a change reported back by the counterpart
        // finds the colour already there and returns.
        if (color == tsBorder->BorderPreview->Background())
            return;
        for (TPaintPanel *panel : Previews())
            panel->SetBackground(color);
        other->SetColor(picker->Color());
    };
    tsColors->BackgroundColor->OnChange = [=, this] {
        backgroundChanged(tsColors->BackgroundColor, tsBorder->BorderBackgroundColor);
    };
    tsBorder->BorderBackgroundColor->OnChange = [=, this] {
        backgroundChanged(tsBorder->BorderBackgroundColor, tsColors->BackgroundColor);
    };
    // The previews follow the schema value, whatever position the combo gives it.
    connect(tsFormatting->cbHorizontal, &QComboBox::currentTextChanged, this,
            Guarded(this, [this](const QString &text) {
                // The combo shows display names, so the text is turned back into the schema's name
                // before it is compared. Whatever is neither "Center" nor "Right", an empty text
                // included, aligns the previews to the left.
                const QString value = DisplayNameToDtdName(text);
                const TPreviewHAlign align = value == QLatin1String("Center")  ? phCenter
                                             : value == QLatin1String("Right") ? phRight
                                                                               : phLeft;
                for (TPaintPanel *panel : Previews())
                    panel->SetHAlign(align);
            }));
    connect(tsFormatting->cbVertical, &QComboBox::currentTextChanged, this, Guarded(this, [this](const QString &text) {
                const QString value = DisplayNameToDtdName(text);
                const TPreviewVAlign align = value == QLatin1String("Middle")   ? pvMiddle
                                             : value == QLatin1String("Bottom") ? pvBottom
                                                                                : pvTop;
                for (TPaintPanel *panel : Previews())
                    panel->SetVAlign(align);
            }));
    connect(tsColors->cbTextStyle, &QComboBox::currentTextChanged, this,
            Guarded(this, [this] { cbTextStyleChange(); }));
}

std::array<TPaintPanel *, 4> TfrmElementPropertiesDialog::Previews() const
{
    return {tsBorder->BorderPreview, tsColors->ColorPreview, tsFont->FontPreview, tsFormatting->FormattingPreview};
}

// Tells whether the page is offered as a tab, not whether it is the current one. A hidden tab
// keeps its index, so indexOf() finds it in either state.
bool TfrmElementPropertiesDialog::IsPageShown(QWidget *page) const
{
    return pcProperties->isTabVisible(pcProperties->indexOf(page));
}

void TfrmElementPropertiesDialog::SetPageShown(QWidget *page, bool shown)
{
    pcProperties->setTabVisible(pcProperties->indexOf(page), shown);
}

// Rebuilds the whole font from the controls at each change, so the order in which the controls
// change does not matter.
void TfrmElementPropertiesDialog::SetPreviewsFont()
{
    QFont font(tsFont->edFontName->currentText().isEmpty() ? QStringLiteral("Arial Unicode MS")
                                                           : tsFont->edFontName->currentText());
    bool ok = false;
    const int size = tsFont->edFontSize->currentText().toInt(&ok);
    // The size box holds text: "12" gives 12 points, while an empty text, "abc" or "0" gives 8.
    // QFont accepts only point sizes above zero.
    font.setPointSize(ok && size >= 1 ? size : 8);
    font.setBold(tsFont->cbBold->isChecked());
    font.setItalic(tsFont->cbItalic->isChecked());
    font.setUnderline(tsFont->cbUnderline->isChecked());
    font.setStrikeOut(tsFont->cbStrikethrough->isChecked());
    for (TPaintPanel *panel : Previews())
        panel->SetPreviewFont(font);
}

// Alt+U and Alt+N press the outline and none buttons, but only while the border page is current
// and no other modifier is held. Other keys go on to the base class.
bool TfrmElementPropertiesDialog::FormKeyDown(QKeyEvent &event)
{
    if (event.modifiers() == Qt::AltModifier && pcProperties->currentWidget() == tsBorder) {
        if (event.key() == Qt::Key_U) {
            tsBorder->btnOutlineClick();
            return true;
        }
        if (event.key() == Qt::Key_N) {
            tsBorder->btnNoneClick();
            return true;
        }
    }
    return TfrmQVDialogBase::FormKeyDown(event);
}

int TfrmElementPropertiesDialog::HelpTopic() const
{
    return IsPageShown(tsBorder) ? 147 : 146;
}

// Must run before either loader, since it sets the report, the mode and the selection they read.
// It mostly hides pages and does not show them again, so it counts on a newly made dialog.
void TfrmElementPropertiesDialog::PrepareElementDialog(TQVReport *report, int styleIndex,
                                                       const std::vector<TReportComponent *> &selection)
{
    m_task.Report = report;
    m_styleIndex = styleIndex;
    m_selection = selection;
    // The selection alone decides the mode: an empty one means that a style is edited, whatever
    // styleIndex holds.
    m_task.StyleMode = selection.empty();
    const bool styleMode = m_task.StyleMode;
    FillComboFromAttribute(tsPrintControl->cbPositionType, QStringLiteral("positionType"));
    FillComboFromAttribute(tsPrintControl->cbStretchType, QStringLiteral("stretchType"));
    FillComboFromAttribute(tsColors->cbTransparency, QStringLiteral("mode"));
    FillComboFromAttribute(tsFormatting->cbScaleImage, QStringLiteral("scaleImage"));
    FillComboFromAttribute(tsFormatting->cbTextRotation, QStringLiteral("rotation"));
    FillComboFromAttribute(tsFormatting->cbLineSpacing, QStringLiteral("lineSpacing"));
    // Rows match kLineStyleNames by position, so neither list may hold more rows than that table
    // has names.
    for (QListWidget *list : {tsBorder->lbLineStyle, tsColors->lbSecondLineStyle})
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setText(DtdNameToDisplayName(QString::fromLatin1(kLineStyleNames[i])));

    // A style has no print settings, and it can serve images as well as texts, so the image group
    // and the backgrounds stay available. The lists of groups and styles below are needed for
    // elements only.
    if (styleMode) {
        SetPageShown(tsPrintControl, false);
        tsFormatting->gbImageProperties->setVisible(true);
        FillComboFromAttribute(tsFormatting->cbHorizontal, QStringLiteral("hAlign"));
        FillComboFromAttribute(tsFormatting->cbVertical, QStringLiteral("vAlign"));
        tsColors->gbBackground->setVisible(true);
        tsBorder->gbBorderBackground->setVisible(true);
        tsColors->gbTextStyles->setVisible(false);
        return;
    }
    tsPrintControl->cbPrintWhenGroupChanges->clear();
    tsPrintControl->cbPrintWhenGroupChanges->addItem(QString());
    // Clearing and refilling changes the current text, which would otherwise be reported as if the
    // user had chosen a style.
    tsColors->cbTextStyle->blockSignals(true);
    tsColors->cbTextStyle->clear();
    // The empty first entry stands for no style. Without a report it is the only one.
    tsColors->cbTextStyle->addItem(QString());
    if (m_task.Report) {
        for (int i = 0; i < m_task.Report->ReportElementCount(rkGroup); ++i)
            tsPrintControl->cbPrintWhenGroupChanges->addItem(
                OwnAttributeValue(m_task.Report->GetReportElement(rkGroup, i), QStringLiteral("name")));
        for (int i = 0; i < m_task.Report->ReportElementCount(rkStyle); ++i)
            tsColors->cbTextStyle->addItem(
                OwnAttributeValue(m_task.Report->GetReportElement(rkStyle, i), QStringLiteral("name")));
    }
    tsColors->cbTextStyle->blockSignals(false);
    SetPageShown(tsOther, false);
    // With several elements selected, the first one decides which pages and groups appear.
    if (!m_selection.empty())
        ApplyVisibilityForElement(m_selection.front());
}

// Fits the dialog to the kind of element. The steps build on each other: the image branch settles
// the background groups, and the later chain leaves them alone for images but sets gbBackground
// for other kinds.
void TfrmElementPropertiesDialog::ApplyVisibilityForElement(TReportComponent *element)
{
    const bool image = dynamic_cast<TReportImage *>(element) != nullptr;
    const bool chart = dynamic_cast<TReportGraph *>(element) != nullptr;
    const bool subreport = dynamic_cast<TReportSubReport *>(element) != nullptr;
    const bool line = dynamic_cast<TReportLine *>(element) != nullptr;
    const bool rectangle = dynamic_cast<TReportRectangle *>(element) != nullptr;
    tsFormatting->gbImageProperties->setVisible(image);
    if (image) {
        FillComboFromAttribute(tsFormatting->cbHorizontal, QStringLiteral("hAlign"));
        FillComboFromAttribute(tsFormatting->cbVertical, QStringLiteral("vAlign"));
        SetPageShown(tsFont, false);
        tsFormatting->gbMargins->setVisible(false);
        if (chart)
            tsFormatting->gbImageProperties->setVisible(false);
        // isHidden() reports the explicit setting made just above. isVisible() would be false here
        // for every group, because the dialog itself is not on screen yet.
        const bool imageGroup = !tsFormatting->gbImageProperties->isHidden();
        tsColors->gbBackground->setVisible(imageGroup);
        tsBorder->gbBorderBackground->setVisible(imageGroup);
        tsFormatting->gbTextProperties->setVisible(!imageGroup);
        // A chart ends up here: its image group is hidden and so are its margins, which leaves the
        // formatting page with nothing to offer it.
        if (!imageGroup)
            SetPageShown(tsFormatting, false);
    } else {
        FillComboFromAttribute(tsFormatting->cbHorizontal, QStringLiteral("textAlignment"));
        FillComboFromAttribute(tsFormatting->cbVertical, QStringLiteral("verticalAlignment"));
        // No choices for the horizontal alignment are taken to mean that the element carries no
        // text, so the font page goes as well.
        if (tsFormatting->cbHorizontal->count() == 0) {
            SetPageShown(tsFormatting, false);
            SetPageShown(tsFont, false);
        }
    }
    tsColors->gbTextStyles->setVisible(dynamic_cast<TReportPageBreak *>(element) == nullptr);
    if (subreport) {
        tsColors->gbColors->setVisible(false);
        tsColors->gbBackground->setVisible(false);
        tsColors->gbLayoutSample->setVisible(false);
    } else if (line) {
        tsColors->gbColors->setTitle(TranslateText(QStringLiteral("Line")));
        tsColors->gbBackground->setVisible(false);
    } else if (image) {
        tsColors->gbColors->setVisible(true);
    } else {
        tsColors->gbColors->setTitle(TranslateText(QStringLiteral("Border")));
        tsColors->gbBackground->setVisible(true);
    }
    tsColors->gbRectangleProperties->setVisible(rectangle);

    const bool box = BoxChild(element->Element()) != nullptr;
    const QString sample = box && !subreport ? TranslateText(QStringLiteral("Sample Text")) : QString();
    for (TPaintPanel *panel : {tsBorder->BorderPreview, tsFont->FontPreview, tsFormatting->FormattingPreview})
        panel->SetText(sample);
    tsColors->ColorPreview->SetText(box ? TranslateText(QStringLiteral("Sample Text")) : QString());
    if (!box)
        SetPageShown(tsBorder, false);
}

// Fills the dialog from the style that PrepareElementDialog named. An editFlag of 1 titles it as
// an edit, any other value as an addition.
void TfrmElementPropertiesDialog::LoadStyleIntoDialog(int editFlag)
{
    m_editFlag = editFlag;
    TXMLElement *style = SourceElement();
    m_loading = true;
    setWindowTitle(TranslateText(editFlag == 1 ? QStringLiteral("Edit") : QStringLiteral("Add")) + QLatin1Char(' ') +
                   DtdNameToDisplayName(style ? style->Name : QString()));
    LoadElementIntoDialog(style, nullptr);
    tsOther->lblStyleName->setText(DtdNameToDisplayName(QStringLiteral("name")));
    tsFormatting->lblScaleImage->setText(DtdNameToDisplayName(QStringLiteral("scaleImage")));
    tsFormatting->chkIsStyledText->setText(DtdNameToDisplayName(QStringLiteral("isStyledText")));
    tsFont->chkIsPdfEmbedded->setText(DtdNameToDisplayName(QStringLiteral("isPdfEmbedded")));
    tsOther->chkIsDefault->setText(
        TranslateText(QStringLiteral("This is the default style if no other style is selected for an object")));
    tsOther->chkisBlankWhenNull->setText(
        TranslateText(QStringLiteral("Print as an empty string if the data is \"null\" instead of the word \"null\"")));
    // Done after the load, because the padding is read from the margin fields that the load has
    // just filled.
    for (int side = 0; side < 4; ++side)
        tsBorder->BorderPreview->SetPadding(TPreviewSide(side), tsFormatting->edMargin[side]->Value());
    SetPreviewsFont();
    m_loading = false;
    // The baseline must come last: a control filled after it would count as changed by the user
    // and be written on OK.
    TakeBaseline(style);
}

// Shows the values of the first selected element, then picks the page to open on. Does nothing in
// style mode, where the selection is empty.
void TfrmElementPropertiesDialog::PrepareForSelection()
{
    if (m_selection.empty())
        return;
    TReportComponent *first = m_selection.front();
    m_loading = true;
    LoadElementIntoDialog(first->Element(), first);
    for (int side = 0; side < 4; ++side)
        tsBorder->BorderPreview->SetPadding(TPreviewSide(side), tsFormatting->edMargin[side]->Value());
    SetPreviewsFont();
    m_loading = false;
    TakeBaseline(first->Element());

    pcProperties->setCurrentWidget(tsColors);
    TRegistry registry(HKEY_CURRENT_USER);
    if (registry.OpenKeyReadOnly(SettingsRegistryKey() + QStringLiteral("ElementsEditor"))) {
        // The print page is the fallback when a key exists. It stays current if no position is
        // stored, if the stored one has no case below, such as 2, or if the page it names is
        // hidden for this element.
        if (IsPageShown(tsPrintControl))
            pcProperties->setCurrentWidget(tsPrintControl);
        if (registry.ValueExists(QStringLiteral("TabPosition"))) {
            QWidget *page = nullptr;
            switch (registry.ReadInteger(QStringLiteral("TabPosition"))) {
            case 0:
                page = tsBorder;
                break;
            case 1:
                page = tsFont;
                break;
            case 3:
                page = tsColors;
                break;
            case 4:
                page = tsFormatting;
                break;
            default:
                break;
            }
            if (page && IsPageShown(page))
                pcProperties->setCurrentWidget(page);
        }
        // The text in quotes is a stored value name, not an expression. It holds the colour of the
        // border page's picker and must stay the same as in SaveSettings, or the remembered colour
        // is lost.
        if (registry.ValueExists(QStringLiteral("tsColors->LineColor")))
            tsBorder->BorderLineColor->SetColor(TColor(registry.ReadInteger(QStringLiteral("tsColors->LineColor"))));
        if (registry.ValueExists(QStringLiteral("LineStyle")))
            tsBorder->lbLineStyle->setCurrentRow(registry.ReadInteger(QStringLiteral("LineStyle")));
        return;
    }
    // Reached only when no settings key can be opened: the first page shown in this order wins. An
    // element with a box opens on the border page, one without it on the colour page.
    for (QWidget *page : std::initializer_list<QWidget *>{tsBorder, tsColors, tsFont, tsPrintControl})
        if (IsPageShown(page)) {
            pcProperties->setCurrentWidget(page);
            return;
        }
}

// Runs after OK and Cancel alike. Opening with true creates the key if needed; if that fails, the
// settings are silently left unsaved.
void TfrmElementPropertiesDialog::SaveSettings()
{
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(SettingsRegistryKey() + QStringLiteral("ElementsEditor"), true))
        return;
    // SavePage is false when the caller asked for a certain page, so that such a visit does not
    // replace the page the user last chose.
    if (SavePage) {
        QWidget *page = pcProperties->currentWidget();
        // The codes must agree with the switch in PrepareForSelection and with the page numbers of
        // EditSelection. The print page and the style page share 2.
        const int code = page == tsBorder       ? 0
                         : page == tsFont       ? 1
                         : page == tsColors     ? 3
                         : page == tsFormatting ? 4
                                                : 2;
        registry.WriteInteger(QStringLiteral("TabPosition"), code);
    }
    registry.WriteInteger(QStringLiteral("tsColors->LineColor"), int(tsBorder->BorderLineColor->Color()));
    registry.WriteInteger(QStringLiteral("LineStyle"), tsBorder->lbLineStyle->currentRow());
}

// Copies the chosen style's attributes into the controls. It does not take a new baseline, so
// copied values that differ from the loaded ones count as changes.
void TfrmElementPropertiesDialog::cbTextStyleChange()
{
    // The visibility check limits this to choices made while the dialog is on screen. The empty
    // entry means no style and leaves the controls as they are.
    if (m_loading || m_task.StyleMode || !isVisible() || tsColors->cbTextStyle->currentText().isEmpty() ||
        !m_task.Report)
        return;
    const TXMLElement *style = FindReportStyle(m_task.Report, tsColors->cbTextStyle->currentText());
    if (!style)
        return;
    TReportComponent *control = m_selection.empty() ? nullptr : m_selection.front();
    // The style's own name and the style it builds on are no values of the
    // element: loading them would take the chosen style out of the combo.
    for (const TXMLAttribute &attribute : style->Attributes)
        if (attribute.Name() != QLatin1String("name") && attribute.Name() != QLatin1String("style"))
            LoadAttributeIntoDialog(attribute.Name(), attribute.Value, attribute.DefaultValue(), control);
}

// ---- entry points ----

namespace {

// Collects the report components among the stretch handle's children, keeping their order. That
// order matters, as the dialog loads its values from the first. Children of other classes are
// skipped, and no handle gives an empty list.
std::vector<TReportComponent *> SelectedElements()
{
    std::vector<TReportComponent *> selection;
    if (TStretchHandle *handle = SharedRegistry().DesignerStretchHandle)
        for (TControl *control : handle->Children())
            if (auto *element = dynamic_cast<TReportComponent *>(control))
                selection.push_back(element);
    return selection;
}

// Makes the dialog, lets load prepare it, and shows it only if load agrees. When load returns
// false, the dialog is destroyed unseen and no settings are written.
bool RunElementPropertiesDialog(const std::function<bool(TfrmElementPropertiesDialog &)> &load)
{
    std::unique_ptr<TfrmElementPropertiesDialog> dialog = CreateForm<TfrmElementPropertiesDialog>(qApp->activeWindow());
    g_dialog = dialog.get();
    if (!load(*dialog))
        return false;
    // OK closes the dialog only once the values are written.
    dialog->btnOK->SetModalResult(mrNone);
    // The button closes nothing by itself now. A false result from btnOKClick leaves the dialog
    // open with the user's input, and only done(mrOk) ends the modal loop as accepted.
    QObject::connect(dialog->btnOK, &QPushButton::clicked, dialog.get(), Guarded(dialog.get(), [form = dialog.get()] {
                         if (form->btnOKClick())
                             form->done(mrOk);
                     }));
    const bool accepted = ExecModal(*dialog) == QDialog::Accepted;
    // Must come before the return, while the dialog and its controls still exist.
    dialog->SaveSettings();
    return accepted;
}

// A negative page opens the dialog where PrepareForSelection put it. Otherwise that choice is
// overridden, but only by a page that is shown: asking for 0 on an element without a box keeps the
// remembered page.
bool EditSelection(int page)
{
    TQVReport *report = ActiveReport();
    const std::vector<TReportComponent *> selection = SelectedElements();
    if (!report || selection.empty())
        return false;
    return RunElementPropertiesDialog([&](TfrmElementPropertiesDialog &dialog) {
        dialog.PrepareElementDialog(report, -1, selection);
        dialog.PrepareForSelection();
        if (page < 0)
            return true;
        dialog.SavePage = false;
        // The cast gives the chain a common type, since the pages are of different classes. Other
        // numbers, 2 among them, give null and leave the page alone.
        QWidget *target = page == 0   ? dialog.tsBorder
                          : page == 1 ? dialog.tsFont
                          : page == 3 ? dialog.tsColors
                          : page == 4 ? static_cast<QWidget *>(dialog.tsFormatting)
                                      : nullptr;
        if (target && dialog.IsPageShown(target))
            dialog.pcProperties->setCurrentWidget(target);
        return true;
    });
}

} // namespace

// An index that names no style ends here with false. The empty selection passed below is what puts
// the dialog into style mode.
bool EditReportStyle(int styleIndex, int editFlag)
{
    TQVReport *report = ActiveReport();
    if (!report || !report->GetReportElement(rkStyle, styleIndex))
        return false;
    return RunElementPropertiesDialog([&](TfrmElementPropertiesDialog &dialog) {
        dialog.PrepareElementDialog(report, styleIndex, {});
        dialog.LoadStyleIntoDialog(editFlag);
        return true;
    });
}

bool EditSelectedElements()
{
    return EditSelection(-1);
}

bool EditSelectedElementsOnPage(int page)
{
    return EditSelection(page);
}

TfrmElementPropertiesDialog *ElementPropertiesDialog()
{
    return g_dialog;
}

} // namespace qv
