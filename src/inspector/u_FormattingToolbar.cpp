/*
 * Mirrors the formatting of a report element or style into the shared toolbar's combos, actions
 * and colour pickers. ResetFormattingToolbar clears the controls and shows the default style,
 * EnableFormattingActions decides by element type what can be used, and SyncFormattingControl
 * shows one attribute, chosen by its property number. A control that shows an attribute is also
 * tagged with it, and ControlAttribute gives that attribute back only while its owner still holds
 * it. The controls come from the shared registry and may be null, while tags, picture indexes and
 * bar colours live on them as dynamic properties. Writes are made with signals blocked, so that
 * showing a value is not taken for a user's change.
 */
#include "u_FormattingToolbar.h"

#include "u_ColorUtils.h"
#include "u_DTDParser.h"
#include "u_ImageList.h"
#include "u_Localization.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportControls.h"
#include "u_SharedRegistry.h"
#include "u_ZQColorPicker.h"

#include <QAction>
#include <QComboBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSignalBlocker>

#include <array>

namespace qv {

namespace {

// Names of dynamic properties, which keep this state on each control itself, so it lasts between
// calls and needs no table here.
const char *const kTagProperty = "formattingAttribute";
const char *const kImageIndexProperty = "imageIndex";
const char *const kBarColorProperty = "colorBar";
const QLatin1StringView kDefaultFontName("MS Sans Serif");
const QLatin1StringView kDefaultFontSize("10");

// A control's tag: the attribute and the object whose XML holds it.
struct TFormattingTag
{
    // Becomes null by itself when the owner is destroyed, which makes the whole tag invalid.
    QPointer<QObject> Owner;
    // Not owned, and it may outlive what it points to: go through ControlAttribute, which looks
    // the address up before handing it out.
    TXMLAttribute *Attribute = nullptr;
};

// Searches depth first and compares addresses only. The attribute is never dereferenced, so the
// pointer may be stale; an equal name or value elsewhere in the tree does not count as a match.
bool TreeHoldsAttribute(const TXMLElement *element, const TXMLAttribute *attribute)
{
    if (!element)
        return false;
    for (const TXMLAttribute &own : element->Attributes)
        if (&own == attribute)
            return true;
    for (const TXMLChild &child : element->Children)
        if (TreeHoldsAttribute(child.Element.get(), attribute))
            return true;
    return false;
}

// Picks the XML tree to search from the owner's type. An owner that is neither a component, a band
// nor a report holds nothing, so its tag counts as invalid.
bool OwnerHoldsAttribute(const QObject *owner, const TXMLAttribute *attribute)
{
    if (const auto *element = qobject_cast<const TReportComponent *>(owner))
        return TreeHoldsAttribute(element->Element(), attribute);
    if (const auto *band = qobject_cast<const TReportBand *>(owner))
        return TreeHoldsAttribute(band->Element(), attribute);
    const auto *report = qobject_cast<const TQVReport *>(owner);
    if (!report)
        return false;
    if (TreeHoldsAttribute(report->Element(), attribute))
        return true;
    // Style attributes are tagged with the report as owner, so the report's styles are searched as
    // well as its own element.
    for (int i = 0; i < report->ReportElementCount(rkStyle); ++i)
        if (TreeHoldsAttribute(report->GetReportElement(rkStyle, i), attribute))
            return true;
    return false;
}

// QAction and QWidget share no base class with an enabled state, so each is tried in turn. A null
// control counts as disabled.
bool IsEnabled(const QObject *control)
{
    if (const auto *action = qobject_cast<const QAction *>(control))
        return action->isEnabled();
    if (const auto *widget = qobject_cast<const QWidget *>(control))
        return widget->isEnabled();
    return false;
}

void SetEnabled(QObject *control, bool enabled)
{
    if (!control)
        return;
    // With signals blocked nobody connected to the control hears of the change, which is why the
    // colour pickers are updated separately by PickersFollowColorCommands.
    const QSignalBlocker blocker(control);
    if (auto *action = qobject_cast<QAction *>(control))
        action->setEnabled(enabled);
    else if (auto *widget = qobject_cast<QWidget *>(control))
        widget->setEnabled(enabled);
}

// Disables a control while it is written and gives it back the enabled
// state it had, so that a mirror never enables what was disabled.
class TDisabledWhileWritten
{
public:
    // The state is read before the body disables the control. When inactive, the stored control is
    // null and both constructor and destructor do nothing. Guards can nest: the inner one finds
    // the control disabled and leaves it so, and the outer one restores the first state.
    explicit TDisabledWhileWritten(QObject *control, bool active = true)
        : m_control(active ? control : nullptr), m_enabled(IsEnabled(control))
    {
        SetEnabled(m_control, false);
    }
    // Overrides whatever enabled state was set on the control during the guard's life. If the
    // control was destroyed meanwhile, the pointer is null and nothing happens.
    ~TDisabledWhileWritten() { SetEnabled(m_control, m_enabled); }
    // A copy would restore the state a second time, possibly after a later change.
    TDisabledWhileWritten(const TDisabledWhileWritten &) = delete;
    TDisabledWhileWritten &operator=(const TDisabledWhileWritten &) = delete;

private:
    QPointer<QObject> m_control;
    bool m_enabled;
};

// Blocking keeps the toggled signal from firing when the toolbar merely follows the report.
void SetChecked(QAction *action, bool checked)
{
    if (!action)
        return;
    const QSignalBlocker blocker(action);
    action->setChecked(checked);
}

void EmptyCombo(QComboBox *combo)
{
    if (!combo)
        return;
    const QSignalBlocker blocker(combo);
    // An editable combo can show text that is no item, so its text is cleared; otherwise having no
    // current item is what makes it look empty.
    if (combo->isEditable())
        combo->setEditText(QString());
    else
        combo->setCurrentIndex(-1);
}

// Selects the item equal to the text and shows it; the combo is emptied
// when there is none.
void SelectComboItem(QComboBox *combo, const QString &text)
{
    const QSignalBlocker blocker(combo);
    // MatchFixedString ignores case, so "arial" finds the item "Arial", and the item's spelling is
    // then shown. The combo must not be null; callers test it first.
    const int index = combo->findText(text, Qt::MatchFixedString);
    combo->setCurrentIndex(index);
    if (index < 0)
        EmptyCombo(combo);
    else if (combo->isEditable())
        combo->setEditText(combo->itemText(index));
}

QString OwnValue(const TXMLElement *element, const char *name)
{
    return OwnAttributeValue(element, QString::fromLatin1(name));
}

// The alignment commands in the order their values are listed.
std::array<QAction *, 4> AlignmentActions()
{
    const TSharedRegistry &registry = SharedRegistry();
    // This order must match the value list in ShowAlignment, and the last entry is the one
    // ControlOf falls back to.
    return {registry.JustifyLeftAction, registry.JustifyRightAction, registry.JustifyCenterAction,
            registry.JustifyFullAction};
}

void ShowAlignment(TXMLAttribute *attribute, QObject *owner)
{
    static const char *const values[] = {"Left", "Right", "Center", "Justified"};
    if (!attribute) {
        QAction *left = SharedRegistry().JustifyLeftAction;
        SetEnabled(left, false);
        SetChecked(left, false);
        return;
    }
    // Each command is compared with its own value, so "Center" checks the third and unchecks the
    // other three. The comparison is case-sensitive. An empty value enables and tags the commands
    // but leaves their checks as they were.
    const std::array<QAction *, 4> actions = AlignmentActions();
    for (size_t i = 0; i < actions.size(); ++i)
        SetFormattingActionState(actions[i], attribute->Value == QLatin1String(values[i]), attribute, owner, false,
                                 true);
}

QAction *TextStyleAction(int index)
{
    const TSharedRegistry &registry = SharedRegistry();
    switch (index) {
    case pnBold:
        return registry.FontBoldAction;
    case pnItalic:
        return registry.FontItalicAction;
    case pnUnderline:
        return registry.FontUnderlineAction;
    case pnStrikeThrough:
        return registry.FontStrikethroughAction;
    // Null is a valid answer for a number without a control, since the helpers that receive it
    // accept null.
    default:
        return nullptr;
    }
}

// The control that shows a property number; for the alignment the checked
// command (left, right, centre, else justify).
QObject *ControlOf(int index)
{
    const TSharedRegistry &registry = SharedRegistry();
    switch (index) {
    case pnReportFont:
    case pnStyleName:
        return registry.ReportFontCombo;
    case pnPdfFontName:
        return registry.FontNameCombo;
    case pnFontSize:
        return registry.FontSizeCombo;
    case pnForeColor:
        return registry.ForeColorAction;
    case pnBackColor:
        return registry.BackColorAction;
    case pnHAlign: {
        const std::array<QAction *, 4> actions = AlignmentActions();
        // Stops before the last entry, because justify is the answer when none of the first three
        // is checked.
        for (size_t i = 0; i + 1 < actions.size(); ++i)
            if (actions[i] && actions[i]->isChecked())
                return actions[i];
        return actions.back();
    }
    case pnMode:
        return registry.TransparentAction;
    default:
        return TextStyleAction(index);
    }
}

// The command's picture with a bar of the colour along its bottom, on the
// action's plain picture from the menu images when they are published.
void DrawColorBar(QAction *action, const QColor &color)
{
    QIcon base = ImageListIcon(SharedRegistry().MenuImagesSmall, action->property(kImageIndexProperty).toInt());
    // An unset index reads as 0, which could fetch an unrelated picture, so validity is tested as
    // well. The action's current icon then serves as the base; a bar already on it is painted over
    // at the same place.
    if (base.isNull() || !action->property(kImageIndexProperty).isValid())
        base = action->icon();
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    base.paint(&painter, QRect(0, 0, 16, 16));
    // Both corners are inclusive: the bar covers columns 1 to 14 and rows 12 to 15 of the 16 by 16
    // picture.
    painter.fillRect(QRect(QPoint(1, 12), QPoint(14, 15)), color);
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    const QSignalBlocker blocker(action);
    action->setIcon(QIcon(image));
    // Remembered so that EnableFormattingActions can draw the same bar on a different picture.
    action->setProperty(kBarColorProperty, color);
}

// The report style the formatting toolbar shows for a name (the default
// style for none), or none.
TXMLElement *StyleOfActiveReport(const QString *name)
{
    const TQVReport *report = ActiveReport();
    if (!report)
        return nullptr;
    for (int i = 0; i < report->ReportElementCount(rkStyle); ++i) {
        TXMLElement *style = report->GetReportElement(rkStyle, i);
        // A null pointer asks for the default style, which is different from asking for an empty
        // name. The first match wins, and both comparisons are case-sensitive.
        if (name ? OwnValue(style, "name") == *name : OwnValue(style, "isDefault") == QLatin1String("true"))
            return style;
    }
    return nullptr;
}

} // namespace

void SetControlAttribute(QObject *control, TXMLAttribute *attribute, QObject *owner)
{
    if (!control)
        return;
    // An invalid QVariant removes the dynamic property, so a null attribute erases the earlier
    // tag.
    control->setProperty(kTagProperty, attribute ? QVariant::fromValue(TFormattingTag{owner, attribute}) : QVariant());
}

// Returns null for an untagged control, a destroyed owner, or an attribute its owner no longer
// holds. The tree is searched on every call, so the result holds only until the XML changes.
TXMLAttribute *ControlAttribute(const QObject *control)
{
    if (!control)
        return nullptr;
    const TFormattingTag tag = control->property(kTagProperty).value<TFormattingTag>();
    return tag.Owner && OwnerHoldsAttribute(tag.Owner, tag.Attribute) ? tag.Attribute : nullptr;
}

void ShowFontNameInToolbar(const QString &text, TXMLAttribute *attribute, QObject *owner)
{
    QComboBox *combo = SharedRegistry().FontNameCombo;
    if (!combo)
        return;
    {
        const TDisabledWhileWritten disabled(combo);
        SelectComboItem(combo, text);
    }
    // Without an attribute only the text changes and an earlier tag stays; ResetFormattingToolbar
    // removes the tags itself before it calls here.
    if (attribute)
        SetControlAttribute(combo, attribute, owner);
}

void ShowFontSizeInToolbar(const QString &text, TXMLAttribute *attribute, QObject *owner)
{
    QComboBox *combo = SharedRegistry().FontSizeCombo;
    if (!combo)
        return;
    // Empty text leaves the size on display, though the tag below is still updated. An editable
    // combo takes sizes missing from its list; a fixed one shows no selection for them.
    if (!text.isEmpty()) {
        const TDisabledWhileWritten disabled(combo);
        const QSignalBlocker blocker(combo);
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text));
    }
    if (attribute)
        SetControlAttribute(combo, attribute, owner);
}

void SetFormattingActionState(QAction *action, bool checked, TXMLAttribute *attribute, QObject *owner,
                              bool checkWhenEmpty, bool setTag)
{
    if (!action)
        return;
    SetEnabled(action, attribute != nullptr);
    // An attribute that is present but empty says nothing about the state, so the check is left
    // alone unless the caller has given empty a meaning through checkWhenEmpty. With no attribute
    // the action is disabled and takes the given check.
    if (!attribute || !attribute->Value.isEmpty() || checkWhenEmpty)
        SetChecked(action, checked);
    if (attribute && setTag)
        SetControlAttribute(action, attribute, owner);
}

void SetColorActionImage(QAction *action, QWidget *picker, const QString &colorText, TColor defaultColor,
                         TXMLAttribute *attribute, QObject *owner)
{
    // The default stands when the text is empty, is just "#", or does not turn into a hexadecimal
    // number.
    TColor color = defaultColor;
    const QString text = colorText.startsWith(QLatin1Char('#')) ? colorText.mid(1) : colorText;
    if (!text.isEmpty()) {
        bool ok = false;
        const uint value = ColorNameToHex(text, true).toUInt(&ok, 16);
        if (ok)
            color = TColor(value);
    }
    if (action) {
        // Unlike the font combos, the colour action loses its earlier tag when the attribute is
        // null.
        SetControlAttribute(action, attribute, owner);
        DrawColorBar(action, ToQColor(color));
    }
    if (auto *colorPicker = qobject_cast<TZQColorPicker *>(picker)) {
        const QSignalBlocker blocker(colorPicker);
        // OnChange is a plain callback that a signal blocker cannot stop, so it is taken out while
        // the colour is set and put back afterwards.
        std::function<void()> onChange = std::exchange(colorPicker->OnChange, nullptr);
        colorPicker->SetColor(color);
        colorPicker->OnChange = std::move(onChange);
    }
}

// Shows a style's own attributes on the text controls and selects its name. A null style changes
// nothing, so an unknown style name leaves the toolbar as it was.
void ApplyStyleToFormattingToolbar(TXMLElement *style)
{
    if (!style)
        return;
    const TSharedRegistry &registry = SharedRegistry();
    // The report stands as owner for style attributes, because OwnerHoldsAttribute finds them
    // among its styles.
    QObject *owner = ActiveReport();
    const auto attributeOf = [style](const char *name) { return OwnAttribute(style, QString::fromLatin1(name)); };

    TXMLAttribute *fontName = attributeOf("pdfFontName");
    // A style without a font or size shows the defaults, with no attribute to tag.
    ShowFontNameInToolbar(fontName ? fontName->Value : QString(kDefaultFontName), fontName, owner);
    TXMLAttribute *fontSize = attributeOf("fontSize");
    ShowFontSizeInToolbar(fontSize ? fontSize->Value : QString(kDefaultFontSize), fontSize, owner);

    const std::pair<const char *, QAction *> textStyles[] = {{"isBold", registry.FontBoldAction},
                                                             {"isItalic", registry.FontItalicAction},
                                                             {"isUnderline", registry.FontUnderlineAction},
                                                             {"isStrikeThrough", registry.FontStrikethroughAction}};
    for (const auto &[name, action] : textStyles) {
        TXMLAttribute *attribute = attributeOf(name);
        if (attribute) {
            SetFormattingActionState(action, attribute->Value == QLatin1String("true"), attribute, owner, false, true);
        } else {
            SetEnabled(action, false);
            SetChecked(action, false);
        }
    }
    ShowAlignment(attributeOf("hAlign"), owner);

    if (QComboBox *combo = registry.ReportFontCombo) {
        // The combo is not tagged here; when an element refers to the style, SyncFormattingControl
        // tags it with the element's attribute.
        if (const TXMLAttribute *name = attributeOf("name"))
            SelectComboItem(combo, name->Value);
        else
            EmptyCombo(combo);
    }
}

// The controls that format text: font, size, styles and alignments.
static QList<QObject *> TextFormattingControls()
{
    // Entries may be null where the registry has no such control, so code that walks this list
    // must allow for it.
    const TSharedRegistry &registry = SharedRegistry();
    const std::array<QAction *, 4> alignments = AlignmentActions();
    return {registry.FontNameLabel,
            registry.FontNameCombo,
            registry.FontSizeCombo,
            registry.FontBoldAction,
            registry.FontItalicAction,
            registry.FontUnderlineAction,
            registry.FontStrikethroughAction,
            alignments[0],
            alignments[1],
            alignments[2],
            alignments[3]};
}

namespace {

// The colour pickers on the toolbar show what their commands show: whether
// they may be used, the hint and the picture. The commands are mirrored
// without a signal, so the pickers are told here.
void PickersFollowColorCommands()
{
    const TSharedRegistry &registry = SharedRegistry();
    const std::pair<QAction *, QWidget *> commands[] = {{registry.ForeColorAction, registry.ForeColorPicker},
                                                        {registry.BackColorAction, registry.BackColorPicker}};
    for (const auto &[action, picker] : commands) {
        if (!action || !picker)
            continue;
        // Call this after the commands have their final state, since it copies what they show at
        // that moment.
        picker->setEnabled(action->isEnabled());
        picker->setToolTip(action->statusTip());
        if (auto *colorPicker = qobject_cast<TZQColorPicker *>(picker))
            colorPicker->SetImageIndex(action->property(kImageIndexProperty).toInt());
    }
}

} // namespace

void ResetFormattingToolbar()
{
    const TSharedRegistry &registry = SharedRegistry();
    const QList<QObject *> controls =
        QList<QObject *>{registry.ReportFontLabel, registry.ReportFontCombo} + TextFormattingControls() +
        QList<QObject *>{registry.ForeColorAction, registry.BackColorAction, registry.TransparentAction};
    for (QObject *control : controls) {
        // The transparent command loses its tag and check but keeps its enabled state.
        if (control != registry.TransparentAction.data())
            SetEnabled(control, false);
        SetControlAttribute(control, nullptr, nullptr);
        if (auto *action = qobject_cast<QAction *>(control);
            action && action != registry.ForeColorAction.data() && action != registry.BackColorAction.data())
            SetChecked(action, false);
    }
    ShowFontNameInToolbar(kDefaultFontName, nullptr, nullptr);
    ShowFontSizeInToolbar(kDefaultFontSize, nullptr, nullptr);
    // Without a default style the next step does nothing, and the combos then stay empty.
    for (QComboBox *combo :
         {registry.ReportFontCombo.data(), registry.FontSizeCombo.data(), registry.FontNameCombo.data()})
        EmptyCombo(combo);
    // Comes after the clearing, which would otherwise wipe it out. The style commands it finds
    // attributes for become enabled again, while the font combos stay disabled because their
    // guards restore the state set above.
    ApplyStyleToFormattingToolbar(StyleOfActiveReport(nullptr));
    PickersFollowColorCommands();
}

// Shows one attribute on the control for its property number; unknown numbers are ignored. A style
// name rewrites font, size, text styles and alignment too, so an element's own values must be
// synced after it to remain visible.
void SyncFormattingControl(TReportComponent *component, int index, TXMLAttribute *attribute, bool guard)
{
    if (!attribute)
        return;
    const TSharedRegistry &registry = SharedRegistry();
    // Bands and the report show no formatting attribute of their own: an
    // attribute without its element belongs to the active report.
    QObject *owner = component ? static_cast<QObject *>(component) : ActiveReport();
    // With guard set, the control ends up as enabled or disabled as it was, even though
    // SetFormattingActionState enables it on the way. Without guard that enabling stands.
    const TDisabledWhileWritten guarded(ControlOf(index), guard);
    const QString &value = attribute->Value;
    switch (index) {
    case pnReportFont:
    case pnStyleName:
        if (ActiveReport()) {
            {
                const TDisabledWhileWritten disabled(registry.ReportFontCombo);
                ApplyStyleToFormattingToolbar(StyleOfActiveReport(&value));
            }
            // The tag names the attribute that refers to the style, not one inside the style.
            SetControlAttribute(registry.ReportFontCombo, attribute, owner);
        }
        break;
    case pnBold:
    case pnItalic:
    case pnUnderline:
    case pnStrikeThrough:
        // Only the exact text "true" checks the command; other non-empty text unchecks it.
        SetFormattingActionState(TextStyleAction(index), value == QLatin1String("true"), attribute, owner, false, true);
        break;
    case pnPdfFontName:
        ShowFontNameInToolbar(value, attribute, owner);
        break;
    case pnFontSize:
        // Without a size of its own the element shows the one it is drawn at.
        ShowFontSizeInToolbar(value.isEmpty() && component ? GetElementProperty(component, pnFontSize) : value,
                              attribute, owner);
        break;
    case pnForeColor:
        SetColorActionImage(registry.ForeColorAction, registry.ForeColorPicker, value, clBlack, attribute, owner);
        break;
    case pnBackColor:
        SetColorActionImage(registry.BackColorAction, registry.BackColorPicker, value, clWhite, attribute, owner);
        break;
    case pnHAlign:
        ShowAlignment(attribute, owner);
        break;
    case pnMode:
        // For static text and text fields an empty mode means transparent and checks the command.
        // For other elements an empty value leaves the check unchanged.
        SetFormattingActionState(
            registry.TransparentAction, value.isEmpty() || value == QLatin1String("Transparent"), attribute, owner,
            qobject_cast<TReportStaticText *>(component) || qobject_cast<TReportTextField *>(component), true);
        break;
    default:
        break;
    }
}

void EnableFormattingActions(TReportComponent *element)
{
    if (!element)
        return;
    const TSharedRegistry &registry = SharedRegistry();
    const bool pageBreak = qobject_cast<TReportPageBreak *>(element) != nullptr;
    const bool text = qobject_cast<TReportStaticText *>(element) || qobject_cast<TReportTextField *>(element);
    const bool line = qobject_cast<TReportLine *>(element) != nullptr;

    for (QObject *control : {static_cast<QObject *>(registry.ReportFontLabel.data()),
                             static_cast<QObject *>(registry.ReportFontCombo.data())})
        SetEnabled(control, !pageBreak);
    if (!pageBreak) {
        for (QObject *control : TextFormattingControls())
            SetEnabled(control, text);
    }
    SetEnabled(registry.ForeColorAction, !pageBreak);
    // A line has no background to colour, so only its fore colour stays available.
    SetEnabled(registry.BackColorAction, !pageBreak && !line);

    QAction *foreColor = registry.ForeColorAction;
    if (!foreColor)
        return;
    // The same command colours text, lines or borders, so its hint and picture follow the
    // element's type.
    const QString hint = TranslateText(QLatin1String(text ? "Font Color" : line ? "Line Color" : "Border Color"));
    const QSignalBlocker blocker(foreColor);
    // Must be set before DrawColorBar, which reads the index to find the picture.
    foreColor->setProperty(kImageIndexProperty, text ? FontColorImageIndex : LineColorImageIndex);
    foreColor->setToolTip(hint);
    foreColor->setStatusTip(hint);
    foreColor->setText(hint);
    // The new picture keeps the colour bar the command showed.
    const QVariant bar = foreColor->property(kBarColorProperty);
    // Before any colour was shown there is no bar to keep, and the plain picture is set if the
    // image list has one; otherwise the old icon stays.
    if (bar.isValid())
        DrawColorBar(foreColor, bar.value<QColor>());
    else if (const QIcon icon =
                 ImageListIcon(registry.MenuImagesSmall, foreColor->property(kImageIndexProperty).toInt());
             !icon.isNull())
        foreColor->setIcon(icon);
    // Comes last so that the pickers copy the new hint, picture index and enabled state.
    PickersFollowColorCommands();
}

} // namespace qv
