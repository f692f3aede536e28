#pragma once
// The report wizard's choice lists of layouts, styles and themes: the XML
// files of a folder under "Wizards" shown as radio buttons in a scroll box
// inside a group box panel, each with a preview picture. The panel's data
// field holds the preview picture; its text field the extra-info key that
// picks a picture made for the choices of other lists.

#include <QRadioButton>
#include <QString>
#include <QStringList>

class QLabel;

namespace qv {

class TDataPanel;
class TScriptLibrary;
class TXMLDocument;

enum TChoiceKind { ckLayout = 0, ckStyle = 1, ckTheme = 2 };

// The folder of a kind's files beside the executable ("Wizards/Layouts",
// "Wizards/Styles", "Wizards/Themes").
QString ChoiceFolder(TChoiceKind kind);
// The root element a file of the kind has.
QString ChoiceRootName(TChoiceKind kind);

// Loads the XML file into the document and activates it; raises the
// document's error, or the file's, naming the file.
void LoadChoiceDocument(TXMLDocument &document, const QString &fileName);

// One choice of a list: a radio button that also keeps the picture path as
// the file wrote it and the full path of its XML file (its hint too).
class TSpecialRadio : public QRadioButton
{
    Q_OBJECT

public:
    explicit TSpecialRadio(QWidget *parent = nullptr) : QRadioButton(parent) {}

    QString ExtraText;
    QString FileName;

protected:
    // A click checks the choice and never unchecks it: a lone radio button
    // would otherwise be clicked off, leaving its list without a choice.
    void nextCheckState() override
    {
        if (!isChecked())
            QRadioButton::nextCheckState();
    }
};

// The choices of the panel's scroll box, top to bottom.
QList<TSpecialRadio *> ChoiceList(const TDataPanel *container);
// The checked choice; none when none is checked.
TSpecialRadio *CheckedChoice(const TDataPanel *container);
// The XML file of the checked choice, else of the first; empty without any.
QString ChosenChoiceFile(const TDataPanel *container);

// Fills the panel with the kind's files, sorted by caption (equal captions
// by file name): the choice checked before stays checked while its file is
// still listed; otherwise the last default, else the first, is checked.
// Layouts are filtered by isGroupLayout: with groupLayouts only "true",
// without it only files that lack the attribute. An unreadable file is an
// unnamed choice; a missing folder gives no choices.
void SetupChoiceList(TDataPanel *container, bool groupLayouts, TChoiceKind kind, QLabel *picture);

// Shows the choice's preview in its panel's picture: the picture made for
// the panel's extra-info key when that file exists, else the plain picture;
// the picture is hidden when neither exists.
void ChangeStyleLayoutImage(TSpecialRadio *choice);

// Checks the first choice whose XML file (without folder) has that name.
void SelectChoiceByFileName(TDataPanel *container, const QString &name);

// "/" and the base name of the checked choice's picture; empty without a
// checked choice or a panel.
QString ChoiceImageKey(const TDataPanel *container);

// SetupLayouts, SetupStyles, SetupThemes, SetupExtraInfo,
// GetDefaultReportTheme, SetWizardReportTheme.
void AddChoiceFunctions(TScriptLibrary &library);

} // namespace qv
