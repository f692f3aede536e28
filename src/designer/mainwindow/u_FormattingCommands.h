#pragma once
// The formatting toolbar's commands: font, style, alignment and colours of
// the selected elements. Each command finds, in every selected element, the
// attribute named like the one its control holds and applies the value
// through the element property writer, in one undo group.

#include "u_DesignerCore.h"

class QComboBox;
class QLabel;
class QToolBar;
class QWidget;

namespace qv {

class TDeferredListCombo;
class TImageList;
class TXMLAttribute;
class TZQColorPicker;
struct TSharedRegistry;

class TFormattingCommands : public TWindowArea
{
    Q_OBJECT

public:
    using TWindowArea::TWindowArea;

    // The "Formatting" toolbar, empty: the report style box comes first.
    QToolBar *CreateToolbar(QWidget *parent);
    // The font name and size boxes, the text style and alignment commands.
    void FillToolbar();
    // The font boxes list the fonts and the sizes; nothing is shown in them
    // until a selection gives them a value.
    void FillFontLists();
    // The text and background colour pickers at the toolbar's end, each
    // following its command and showing the commands' images; the shared
    // registry has them from here.
    void CreateColourPickers(const TImageList &menuImages);
    // The inspector's synchronisation mirrors the primary selection's font
    // in the font boxes.
    void Publish(TSharedRegistry &registry) const;
    // Binds the commands, the colour pickers and the combo boxes.
    void Connect();
    // The box of report styles gives the selected elements the style picked
    // or typed in it.
    void BindStyleBox(QComboBox *box);

    QToolBar *tbFormatting = nullptr;
    QLabel *lblFontName = nullptr;
    TDeferredListCombo *cbFontName = nullptr;
    TDeferredListCombo *cbFontSize = nullptr;
    TZQColorPicker *ForeColorPicker = nullptr;
    TZQColorPicker *BackColorPicker = nullptr;

    // Bold, italic, underline, strike-through: "true" or "false" by the
    // action's new check; with nothing selected the report style the toolbar
    // shows takes it, and the elements using that style follow.
    void ChangeStyleState(QAction *action);
    // "Transparent" or "Opaque" by the action's new check.
    void acTransparentExecute();
    void ChangeAlignment(QAction *action);
    // The picker's colour ("none" empties the attribute) as the text or the
    // background colour; a background colour on transparent elements makes
    // them opaque first, in a group of its own.
    void ColorChange(TZQColorPicker *picker);
    void ciFontDefaultClick();
    void ciBackgroundDefaultClick();
    // The colour dialog, starting at the held colour, with the inspector's
    // custom colours; the chosen colour goes through ColorChange.
    void MoreColorsClick(TZQColorPicker *picker);
    // Gives the selected elements the report style of that name.
    void cbReportFontChange(const QString &styleName);
    // The font name or size; a size that is no whole number from 1 up is
    // stored as "1".
    void ComboUpdate(QComboBox *combo, const QString &text);
    void ComboAcceptText(const QString &text);
    // Whether the combo takes the text: one of its items.
    static bool ComboValidateText(const QComboBox *combo, const QString &text);

Q_SIGNALS:
    // A report style's formatting changed: what lists the styles shows it.
    void styleFormattingChanged();

private:
    // The combo's picked or typed text goes to FormattingComboAccept.
    void BindCombo(QComboBox *combo);
    // A text typed or picked in one of the toolbar's combos.
    void FormattingComboAccept(QComboBox *combo, const QString &text);
    // The action's new check gives the value: on or off.
    void ToggleFormatting(QAction *action, int number, const QString &on, const QString &off);
    // Applies the value to the attribute of that name of every selected
    // element as the property, in an undo group of that name.
    void ApplyFormattingValue(const QString &groupName, const QString &attributeName, int number, const QString &value);
    // The value goes to the report style whose attribute that is; the
    // elements using the default style take it again.
    void ApplyFormattingToStyle(TXMLAttribute *attribute, const QString &value);
    void FinishFormattingCommand(TQVReport *report);
    bool m_changingReportStyle = false;
    QComboBox *m_styleBox = nullptr;
};

} // namespace qv
