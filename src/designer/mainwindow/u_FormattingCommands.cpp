// The main window's formatting toolbar: the report style, font name and
// size combos, the text-style and alignment toggles, transparency and the
// two colour pickers with their "Default" and "More Colors..." items.
//
// The inspector's synchronisation leaves in each control the XML attribute
// of the primary selection it mirrors; a command reads only that
// attribute's name and finds the attribute of that name in every selected
// element, so no attribute pointer outlives a selection change. Each command
// records what it changes in the elements' XML, so that undo gives back
// exactly what the file held (an inherited, empty value stays empty).

#include "u_FormattingCommands.h"

#include "u_Application.h"
#include "u_CommandNames.h"
#include "u_DesignerCore.h"
#include "u_MainWindowControls.h"
#include <QMainWindow>

#include "u_ColorDialog.h"
#include "u_ColorUtils.h"
#include "u_DTDParser.h"
#include "u_FontUtils.h"
#include "u_FormattingToolbar.h"
#include "u_ImageList.h"
#include "u_Localization.h"
#include "u_PropertyInspector.h"
#include "u_QVReport.h"
#include "u_ReportControls.h"
#include "u_ReportPropertyEditors.h"
#include "u_SelectionHelpers.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_ToolbarParts.h"
#include "u_UndoJournal.h"
#include "u_ZQColorPicker.h"
#include "u_ZQColorPickerForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>

namespace qv {

namespace {

// The font list shows each name in its own face at 12 points, regular, in
// rows half as high again as the combo's own.
class TFontNameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws the item itself instead of calling the base paint, which would fill the option afresh
    // and lose the font set here. The metrics are replaced along with the font because the style
    // lays the text out by them.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        QFont face(index.data(Qt::DisplayRole).toString());
        face.setPointSize(12);
        face.setBold(false);
        face.setItalic(false);
        shown.font = face;
        shown.fontMetrics = QFontMetrics(face);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, widget);
    }

    // Whole-number arithmetic: a plain height of 16 gives 24, and 17 gives 25.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize plain = QStyledItemDelegate::sizeHint(option, index);
        return {plain.width(), plain.height() * 3 / 2};
    }
};

constexpr int kFontListWidth = 200;

// The property number of each text-style action's attribute.
int TextStyleNumber(const QString &actionName)
{
    if (actionName == CommandName::acFontBold)
        return pnBold;
    if (actionName == CommandName::acFontItalic)
        return pnItalic;
    if (actionName == CommandName::acFontUnderline)
        return pnUnderline;
    // Strikethrough is the fall-through for any other name; Connect binds just the four text-style
    // actions to the handler that asks.
    return pnStrikeThrough;
}

// The alignment value each justify action writes.
QString AlignmentValue(const QString &actionName)
{
    if (actionName == CommandName::acJustifyCenter)
        return QStringLiteral("Center");
    if (actionName == CommandName::acJustifyRight)
        return QStringLiteral("Right");
    if (actionName == CommandName::acJustifyFull)
        return QStringLiteral("Justified");
    return QStringLiteral("Left");
}

// A font size as stored: a whole number from 1 up, else "1".
QString StoredFontSize(const QString &text)
{
    // " 12 " is stored as "12", while "0", "-3", "10.5" and "abc" each become "1".
    bool number = false;
    const int size = text.trimmed().toInt(&number);
    return number && size >= 1 ? QString::number(size) : QStringLiteral("1");
}

// Shows the text in the combo without firing its handlers.
void ShowComboText(QComboBox *combo, const QString &text)
{
    const QSignalBlocker blocker(combo);
    combo->setEditText(text);
}

} // namespace

// The bar has to exist before FillToolbar, CreateColourPickers and Connect run, since they add
// their widgets to it, in the order they are called.
QToolBar *TFormattingCommands::CreateToolbar(QWidget *parent)
{
    tbFormatting = Named(new QToolBar(QStringLiteral("Formatting"), parent), "tbFormatting");
    return tbFormatting;
}

void TFormattingCommands::FillToolbar()
{
    lblFontName = AddToolbarLabel(tbFormatting, "lblFontName", "Font:");
    cbFontName = AddToolbarCombo(tbFormatting, "cbFontName", "Font Name", 125);
    cbFontSize = AddToolbarCombo(tbFormatting, "cbFontSize", "Font Size", 40);
    cbFontSize->addItems(
        {"6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"});
    AddToolbarCommands(tbFormatting, Core(),
                       {CommandName::acFontBold, CommandName::acFontItalic, CommandName::acFontUnderline,
                        CommandName::acFontStrikethrough, nullptr, CommandName::acJustifyLeft,
                        CommandName::acJustifyCenter, CommandName::acJustifyRight, CommandName::acJustifyFull,
                        nullptr});
}

// Runs after FillToolbar, which creates both combos. An empty QComboBox selects its first entry
// when items are added, so the index is put back to -1 to show no font or size until a selection
// supplies one.
void TFormattingCommands::FillFontLists()
{
    cbFontName->addItems(ListFontNames(false, false) + SharedRegistry().ExtraFontNames);
    cbFontName->setCurrentIndex(-1);
    cbFontSize->setCurrentIndex(-1);
}

void TFormattingCommands::CreateColourPickers(const TImageList &menuImages)
{
    tbFormatting->addSeparator();
    QList<QIcon> images;
    // The icons keep their positions in the image list, so an action's "imageIndex" property can
    // pick the picker's image directly.
    for (int index = 0; index < menuImages.Count(); ++index)
        images << menuImages.Icon(index);
    auto makePicker = [this, &images](const char *name, const char *actionName, TColor none) {
        QAction *action = Core().Action(QLatin1String(actionName));
        auto *picker = Named(new TZQColorPicker(tbFormatting), name);
        picker->SetImages(images);
        // The default colour is clNone for both pickers, while the none colour differs: black for
        // the text, white for the background.
        picker->OnGetDefaultColor = [](TColor &color) { color = clNone; };
        picker->OnGetNoneColor = [none](TColor &color) { color = none; };
        // The picker follows its action: enabled state, hint and image.
        auto follow = [picker, action] {
            picker->setEnabled(action->isEnabled());
            picker->setToolTip(action->statusTip());
            picker->setAccessibleName(action->statusTip());
            picker->SetImageIndex(action->property("imageIndex").toInt());
        };
        // The signal reports later changes only, so follow() is also called once directly to take
        // over the action's present state. With the picker as context, the connection ends when
        // the picker is destroyed.
        connect(action, &QAction::changed, picker, follow);
        follow();
        tbFormatting->addWidget(picker);
        return picker;
    };
    ForeColorPicker = makePicker("ForeColorPicker", CommandName::acForeColor, clBlack);
    tbFormatting->addSeparator();
    BackColorPicker = makePicker("BackColorPicker", CommandName::acBackColor, clWhite);
    SharedRegistry().ForeColorPicker = ForeColorPicker;
    SharedRegistry().BackColorPicker = BackColorPicker;
}

// Hands out the pointers FillToolbar set, so it has to run after it; the colour pickers are
// registered by CreateColourPickers instead.
void TFormattingCommands::Publish(TSharedRegistry &registry) const
{
    registry.FontNameLabel = lblFontName;
    registry.FontNameCombo = cbFontName;
    registry.FontSizeCombo = cbFontSize;
}

// Needs the combos and both pickers in place, because it dereferences them. The style combo is not
// made here and gets its handlers through BindStyleBox.
void TFormattingCommands::Connect()
{
    for (const char *name : {CommandName::acFontBold, CommandName::acFontItalic, CommandName::acFontUnderline,
                             CommandName::acFontStrikethrough}) {
        QAction *action = Core().Action(QLatin1String(name));
        // The action is captured by value because the loop variable is gone when the command runs;
        // the shared handler tells the four apart by the action's object name.
        Core().ConnectCommand(action, [this, action] { ChangeStyleState(action); });
    }
    Core().ConnectCommand(CommandName::acTransparent, [this] { acTransparentExecute(); });
    for (const char *name : {CommandName::acJustifyLeft, CommandName::acJustifyCenter, CommandName::acJustifyRight,
                             CommandName::acJustifyFull}) {
        QAction *action = Core().Action(QLatin1String(name));
        Core().ConnectCommand(action, [this, action] { ChangeAlignment(action); });
    }

    for (TZQColorPicker *picker : {ForeColorPicker, BackColorPicker}) {
        picker->OnChange = Guarded(Core().Window(), [this, picker] { ColorChange(picker); });
        // The pop-up's system colour button shares the inspector's custom colours.
        picker->OnGetCustomColors = [this](QList<TColor> &colors) {
            colors = CustomColorsFromEntries(Areas().Inspector->CustomColors(), colors);
        };
        picker->OnSetCustomColors = [this](const QList<TColor> &colors) {
            Areas().Inspector->SetCustomColors(CustomColorEntries(colors));
        };
    }
    // The drop-down colour menus: "Default" and "More Colors..." for each
    // colour, on buttons the toolbar keeps hidden beside the transparency
    // toggle.
    auto colourButton = [this](const char *name, const char *defaultName, const char *moreName, TZQColorPicker *picker,
                               auto defaultClick) {
        auto *button = Named(new QToolButton(tbFormatting), name);
        button->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(button);
        QAction *defaultItem = Named(menu->addAction(TranslateText(QStringLiteral("Default"))), defaultName);
        Core().ConnectCommand(defaultItem, defaultClick);
        QAction *moreItem = Named(menu->addAction(TranslateText(QStringLiteral("More Colors..."))), moreName);
        // Both menu items set the colour on the picker rather than writing an attribute
        // themselves, so the writing stays in ColorChange.
        Core().ConnectCommand(moreItem, [this, picker] { MoreColorsClick(picker); });
        button->setMenu(menu);
        // In a toolbar the action that addWidget returns governs whether the widget is shown, so
        // hiding is done on that action and not on the button.
        tbFormatting->addWidget(button)->setVisible(false);
    };
    colourButton("btnForeColor", "ciFontDefault", "ciFontMore", ForeColorPicker, [this] { ciFontDefaultClick(); });
    colourButton("btnBackColor", "ciBackgroundDefault", "ciBackMore", BackColorPicker,
                 [this] { ciBackgroundDefaultClick(); });
    auto *transparent = Named(new QToolButton(tbFormatting), "btnTransparent");
    transparent->setDefaultAction(Core().Action(CommandName::acTransparent));
    tbFormatting->addWidget(transparent)->setVisible(false);

    // The delegate is parented to the combo and goes with it. The minimum width is set on the list
    // view, so the open list can be wider than the combo on the toolbar.
    cbFontName->SetListSetup([](QComboBox &list) {
        list.setItemDelegate(new TFontNameDelegate(&list));
        list.view()->setMinimumWidth(kFontListWidth);
    });
    for (QComboBox *combo : {cbFontName, cbFontSize})
        BindCombo(combo);
}

// The box is remembered as well as bound: FormattingComboAccept compares against it to choose the
// report style path, and cbReportFontChange does nothing without it.
void TFormattingCommands::BindStyleBox(QComboBox *box)
{
    m_styleBox = box;
    BindCombo(box);
}

// Gives a combo its two ways in, a pick from the list and Enter in the edit, both ending in
// FormattingComboAccept. The combo must be editable, since its line edit is dereferenced.
// QComboBox::activated fires for the user's choice and not when code sets the index, so
// synchronising the control starts no command.
void TFormattingCommands::BindCombo(QComboBox *combo)
{
    connect(combo, &QComboBox::activated, this, Guarded(Core().Window(), [this, combo](int index) {
                FormattingComboAccept(combo, combo->itemText(index));
            }));
    connect(combo->lineEdit(), &QLineEdit::returnPressed, this, Guarded(Core().Window(), [this, combo] {
                // Enter reaches the edit again through the combo: only
                // what the author typed since is taken, once.
                QLineEdit *edit = combo->lineEdit();
                if (!edit->isModified())
                    return;
                edit->setModified(false);
                // Copied before the index is set below, because that rewrites the edit's text.
                const QString typed = edit->text();
                // This match ignores case, so typing "arial" finds "Arial" and the list's spelling
                // is what gets passed on.
                const int index = combo->findText(typed, Qt::MatchFixedString);
                if (index >= 0) {
                    // The combo's own check of the typed text then finds it
                    // shown already and does not pick it a second time.
                    const QSignalBlocker blocker(combo);
                    combo->setCurrentIndex(index);
                }
                FormattingComboAccept(combo, index >= 0 ? combo->itemText(index) : typed);
            }));
}

// Routes an accepted text: a size goes straight on, while a style or font name has to be in its
// list first. The style then takes the report style command and the font name the attribute
// change.
void TFormattingCommands::FormattingComboAccept(QComboBox *combo, const QString &text)
{
    // Sizes skip the list check so that one between the entries, such as 13, can be typed;
    // StoredFontSize handles what is not a usable number.
    if (combo == cbFontSize) {
        ComboAcceptText(text);
        return;
    }
    if (!ComboValidateText(combo, text)) {
        // Refused: the combo shows again what it showed.
        ShowComboText(combo, combo->currentIndex() >= 0 ? combo->itemText(combo->currentIndex()) : QString());
        return;
    }
    if (combo == m_styleBox)
        cbReportFontChange(text);
    else
        ComboUpdate(combo, text);
}

// The comparison is exact, case included, unlike the lookup in BindCombo that runs before it.
// Without a combo just an empty text passes.
bool TFormattingCommands::ComboValidateText(const QComboBox *combo, const QString &text)
{
    if (!combo)
        return text.isEmpty();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == text)
            return true;
    return false;
}

// Writes one value to the attribute of this name in each selected element that has it, as a single
// undo group. Elements without the attribute, or already holding the value, are passed over, so a
// mixed selection is no error. With no report or no selection it returns before a group is opened.
void TFormattingCommands::ApplyFormattingValue(const QString &groupName, const QString &attributeName, int number,
                                               const QString &value)
{
    TQVReport *report = Core().ActiveDocumentReport();
    const std::vector<TReportComponent *> selected = SelectedElements(*Areas().Surface->shReport);
    if (!report || selected.empty())
        return;
    report->BeginUndoGroup(TranslateText(groupName));
    {
        // The guard closes the group at the end of this block, also when something inside throws,
        // so the group is closed before FinishFormattingCommand refreshes the undo state.
        const auto endGroup = qScopeGuard([report] { report->EndUndoGroup(); });
        const int mapping = MappingIndexOf(attributeName);
        // The changes are made inside the callback so that RecordedXmlChange can record them; a
        // write outside it would be missing from undo.
        Areas().Inspector->RecordedXmlChange(report, selected, [&] {
            for (TReportComponent *element : selected) {
                TXMLAttribute *attribute = FindElementAttribute(attributeName, element->Element());
                if (!attribute || attribute->Value == value)
                    continue;
                attribute->Value = value;
                bool objectRecord = false;
                SetElementProperty(element, number, value, mapping, objectRecord, false, false);
                element->update();
            }
        });
    }
    FinishFormattingCommand(report);
}

// Used by the toggles when no element is selected: the control's attribute then has to belong to
// one of the report's styles. The change is recorded against that style, and a change to the
// default style is carried on to the elements.
void TFormattingCommands::ApplyFormattingToStyle(TXMLAttribute *attribute, const QString &value)
{
    TQVReport *report = Core().ActiveDocumentReport();
    if (!report)
        return;
    // Styles are matched by the address of the attribute, not by its value, since several styles
    // can hold equal values. The loop stops at the first hit, and the position found names the
    // style in the undo record. An attribute that belongs to no style leaves -1 and nothing is
    // changed.
    int position = -1;
    for (int i = 0; i < report->ReportElementCount(rkStyle) && position < 0; ++i)
        if (OwnAttribute(report->GetReportElement(rkStyle, i), attribute->Name()) == attribute)
            position = i;
    if (position < 0 || attribute->Value == value)
        return;
    report->BeginUndoGroup(TranslateText(QStringLiteral("Change Formatting")));
    {
        const auto endGroup = qScopeGuard([report] { report->EndUndoGroup(); });
        // Written before the assignment below, because the old value is still read from the
        // attribute here.
        WriteModifyRecord(report, rkStyle, position, attribute->Name(), attribute->Value, value, false, true, true);
        const TXMLElement *style = report->GetReportElement(rkStyle, position);
        const bool isDefault = OwnAttributeValue(style, QStringLiteral("isDefault")) == QLatin1String("true");
        // The copy has to be taken before the new value goes in: ReapplyDefaultStyle is handed the
        // style as it was. Other styles need no copy.
        const std::unique_ptr<TXMLElement> previous = isDefault ? CloneElement(style, {}, false) : nullptr;
        attribute->Value = value;
        // As the undo of this record does: the elements take the default
        // style again, keeping their own values and recording nothing.
        if (isDefault) {
            report->SuspendUndo(true);
            const auto resume = qScopeGuard([report] { report->SuspendUndo(false); });
            ReapplyDefaultStyle(report, previous.get());
        }
    }
    Q_EMIT styleFormattingChanged();
    FinishFormattingCommand(report);
}

// The common end of the commands, called once their undo group is closed: the inspector re-reads
// its values, the surface repaints and the undo state is brought up to date.
void TFormattingCommands::FinishFormattingCommand(TQVReport *report)
{
    Areas().Inspector->RefreshValues();
    Areas().Surface->shReport->update();
    RefreshUndoState(report);
}

// Shared by the text styles and transparency. A checkable action has already flipped when its
// command runs, so the checked state is the wanted new one: pressing Bold in writes "true",
// releasing it writes "false". With elements selected the value goes to them, otherwise to the
// style the control's attribute belongs to.
void TFormattingCommands::ToggleFormatting(QAction *action, int number, const QString &on, const QString &off)
{
    TXMLAttribute *attribute = ControlAttribute(action);
    if (!action->isEnabled() || !attribute)
        return;
    const QString value = action->isChecked() ? on : off;
    if (SelectedElements(*Areas().Surface->shReport).empty())
        ApplyFormattingToStyle(attribute, value);
    else
        ApplyFormattingValue(QStringLiteral("Change Formatting"), attribute->Name(), number, value);
}

void TFormattingCommands::ChangeStyleState(QAction *action)
{
    ToggleFormatting(action, TextStyleNumber(action->objectName()), QStringLiteral("true"), QStringLiteral("false"));
}

void TFormattingCommands::acTransparentExecute()
{
    ToggleFormatting(Core().Action(CommandName::acTransparent), pnMode, QStringLiteral("Transparent"),
                     QStringLiteral("Opaque"));
}

// The value comes from which action was pressed, not from its checked state, so pressing the
// current alignment again writes the same value and changes nothing. With no selection
// ApplyFormattingValue returns at once, so a style is not touched from here.
void TFormattingCommands::ChangeAlignment(QAction *action)
{
    if (const TXMLAttribute *attribute = ControlAttribute(action))
        ApplyFormattingValue(QStringLiteral("Change Text Alignment"), attribute->Name(), pnHAlign,
                             AlignmentValue(action->objectName()));
}

void TFormattingCommands::ColorChange(TZQColorPicker *picker)
{
    const bool fore = picker == ForeColorPicker;
    const TXMLAttribute *attribute =
        ControlAttribute(Core().Action(QLatin1String(fore ? CommandName::acForeColor : CommandName::acBackColor)));
    const std::vector<TReportComponent *> selected = SelectedElements(*Areas().Surface->shReport);
    if (!attribute || selected.empty())
        return;
    // The name is copied out first because triggering the transparency command below refreshes the
    // inspector, after which the attribute pointer is not used again.
    const QString name = attribute->Name();
    QAction *transparent = Core().Action(CommandName::acTransparent);
    // A background colour would not show on a transparent element, so the toggle is switched off
    // first. That runs acTransparentExecute, which writes "Opaque" in an undo group of its own,
    // ahead of the colour's.
    if (!fore && transparent->isChecked())
        transparent->trigger();
    const int number = fore ? pnForeColor : pnBackColor;
    ApplyFormattingValue(QStringLiteral("Change Color"), name, number, ColorToHex(picker->Color(), false, true));
    // The selection and the attribute are looked up afresh after the commands; the first selected
    // element is the one the controls mirror.
    TReportComponent *primary = SelectedElements(*Areas().Surface->shReport).front();
    SyncFormattingControl(primary, number, FindElementAttribute(name, primary->Element()), false);
    EnableFormattingActions(primary);
}

// Sets the same clNone that the picker itself offers as its default colour.
void TFormattingCommands::ciFontDefaultClick()
{
    ForeColorPicker->SetColor(clNone);
}

void TFormattingCommands::ciBackgroundDefaultClick()
{
    BackColorPicker->SetColor(clNone);
}

// Opens the colour dialog on the colour the control mirrors and passes the chosen one to the
// picker. Cancelling leaves both the picker and the stored custom colours as they were; on
// acceptance the custom colours are stored before the picker is set.
void TFormattingCommands::MoreColorsClick(TZQColorPicker *picker)
{
    const bool fore = picker == ForeColorPicker;
    const TXMLAttribute *attribute =
        ControlAttribute(Core().Action(QLatin1String(fore ? CommandName::acForeColor : CommandName::acBackColor)));
    // An empty or unreadable colour starts at black for the text, white for
    // the background.
    QColor color = ToQColor(HexToColor(NormaliseColourText(attribute ? attribute->Value : QString(), fore).mid(1)));
    QList<TColor> custom = CustomColorsFromEntries(Areas().Inspector->CustomColors(), ColorDialogCustomColors());
    if (!ExecuteColorDialog(Core().Window(), color, custom))
        return;
    Areas().Inspector->SetCustomColors(CustomColorEntries(custom));
    picker->SetColor(FromQColor(color));
}

void TFormattingCommands::cbReportFontChange(const QString &styleName)
{

    TQVReport *report = Core().ActiveDocumentReport();
    // Besides the usual checks, this keeps the command from running while the window closes, while
    // undo recording is suspended, or from inside itself.
    if (!m_styleBox || !m_styleBox->isEnabled() || !ControlAttribute(m_styleBox) || State().Closing || !report ||
        report->UndoSuspended() || m_changingReportStyle)
        return;
    const std::vector<TReportComponent *> selected = SelectedElements(*Areas().Surface->shReport);
    if (selected.empty())
        return;
    // Resets the flag on every way out, so a failure in between cannot leave the style combo
    // blocked.
    const QScopedValueRollback running(m_changingReportStyle, true);
    report->BeginUndoGroup(TranslateText(QStringLiteral("Change Report Style")));
    {
        const auto endGroup = qScopeGuard([report] { report->EndUndoGroup(); });
        Areas().Inspector->ApplyReportStyle(styleName, selected);
    }
    // Shown with the combo's signals blocked, so the display is updated without starting another
    // change.
    ShowComboText(m_styleBox, styleName);
    FinishFormattingCommand(report);
}

// Serves both font combos: the size is normalised before it is written, the font name is taken as
// it is.
void TFormattingCommands::ComboUpdate(QComboBox *combo, const QString &text)
{
    const TXMLAttribute *attribute = ControlAttribute(combo);
    if (!combo->isEnabled() || !attribute)
        return;
    const bool size = combo == cbFontSize;
    const QString value = size ? StoredFontSize(text) : text;
    ApplyFormattingValue(QStringLiteral("Change Font"), attribute->Name(), size ? pnFontSize : pnPdfFontName, value);
    // When normalising changed the text, the combo shows what was stored: typing "abc" as a size
    // stores "1" and displays "1".
    if (value != text)
        ShowComboText(combo, value);
}

void TFormattingCommands::ComboAcceptText(const QString &text)
{
    ComboUpdate(cbFontSize, text);
}

} // namespace qv
