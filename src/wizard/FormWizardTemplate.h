#pragma once
// The one window of every wizard and wizard-defined dialog: a notebook of
// pages above the navigation buttons. Each page is built at run time from a
// section's tag markup into controls, placed by their anchor attributes,
// with fonts, captions and event attributes; the controls' events go to
// FireControlEvent.

#include "FormQVReportBase.h"
#include "u_WizardDefinition.h"
#include "u_WizardMarkup.h"
#include "u_WizardScriptHost.h"
#include "u_XMLDocument.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QStackedWidget;

namespace qv {

class TCorbentServerCombo;
class TDazurBitBtn;
class TFolderDialog;
class TReportBevel;

class TfrmWizardTemplate : public TQVForm<QDialog>
{
    Q_OBJECT

public:
    explicit TfrmWizardTemplate(QWidget *parent = nullptr);
    ~TfrmWizardTemplate() override;

    // Lays the frame out for the new size at once, shown or not.
    void SetClientSize(int width, int height) override;

    // The frame.
    QStackedWidget *nbWizard = nullptr;
    TReportBevel *Bevel1 = nullptr;
    TDazurBitBtn *btnHelp = nullptr;
    TDazurBitBtn *btnWizardNavCancel = nullptr;
    TDazurBitBtn *btnWizardNavPrevious = nullptr;
    TDazurBitBtn *btnWizardNavNext = nullptr;
    TDazurBitBtn *btnWizardNavOK = nullptr;
    // The open dialog of the file browse buttons.
    struct TOpenDialogSettings
    {
        QString Title;
        QString Filter;
    } odWizard;
    TFolderDialog *fdWizard = nullptr;
    TXMLDocument WizardXML;

    // The tag text of every page and control as split, indexed by the
    // page's or control's own entry.
    QStringList TagTexts;
    // The attributes of the tag whose event fires.
    QStringList EventAttributes;
    // The filter the file browse buttons use; the window's default until a
    // script sets another.
    QString BrowseFilter;

    // The run state.
    QStringList WizardFiles;
    QString NextPageName;
    QStringList PageHistory;
    QString CurrentScriptSection;
    int CurrentScriptFile = -1;
    bool SavedNextEnabled = true;
    bool SavedPreviousEnabled = true;
    bool SavedCancelEnabled = true;
    bool EventsEnabled = false;
    bool ScriptRunning = false;
    bool Aborted = false;
    bool CancelPressed = false;
    bool FinishPressed = false;
    // Set once the window is ready to run: page 0's ONSHOW then fires when
    // the window first shows, so what it starts sees a shown window.
    bool FirstPageShowPending = false;
    // The value or class combo of the parameter row entered last.
    QPointer<QComboBox> CurrentParameterRow;
    TWizardScriptVariables ScriptVariables;
    // The window's own script engine, on ScriptVariables.
    TWizardScriptHost psWizard{ScriptVariables, this};

    // Each browse edit with its button.
    std::vector<std::pair<QPointer<QLineEdit>, QPointer<TDazurBitBtn>>> BrowseButtons;

    // Builds the page of the section from the file that supplies it. A
    // blank section of an inheriting file gives a placeholder page, which is
    // returned; otherwise the page is built (or `existingPage` filled) and
    // the result is null. A tag that cannot be made shows the error with the
    // tag and ends the page with the controls made so far.
    QWidget *BuildWizardPage(const QString &wizardFile, const QString &sectionName, QWidget *existingPage,
                             bool inherits);
    QWidget *CreatePageFromTag(const QStringList &attributes, const QString &pageName, QWidget *existingPage);
    QWidget *AddWizardPage(const QString &pageName, const QString &caption, QWidget *existingPage);
    // Makes the control of a tag in `container` (ITEM adds to `itemsTarget`
    // and makes none); null for tags that make nothing.
    virtual QWidget *CreateWizardControl(QWidget *page, QWidget *container, QWidget *itemsTarget,
                                         const QStringList &attributes, const QString &tagName);
    // The control of that name, ignoring case; of equal names, the one on
    // the later page. Null when none has it.
    QWidget *FindWizardControl(const QString &name) const;
    // The page's controls in creation order.
    QList<QWidget *> PageControls(const QWidget *page) const;
    // The page's help context; 0 for none.
    static int PageHelpContext(const QWidget *page);
    // How the control is aligned in its container; Unalign takes it out of
    // the alignment, where it stays until moved.
    static TWizardAlign ControlAlign(const QWidget *control);
    static void Unalign(QWidget *control);
    // The attributes of the tag a page or control was made from; none for
    // other widgets.
    QStringList TagAttributes(const QWidget *control) const;

    // Runs the first non-blank copy of the section in the chain from file
    // `fromFile` on, in `scripter` (the window's engine when null); a section
    // no file has runs nothing. An error restores Previous, Next and Cancel
    // to their saved states, is reported with its listing and gives false.
    bool RunScriptSection(const QString &section, int fromFile, TWizardScriptHost *scripter = nullptr);
    // Runs the section the chain's header names for `key` (ONSTART, ...);
    // false when it raised an error (reported).
    bool RunHeaderEvent(const QString &key);
    // Runs the section now running again, from the file after the one that
    // supplied it, in `scripter`; CurrentScriptFile and CurrentScriptSection
    // come back afterwards. Nothing after the last file of the chain. Raises
    // qv::Exception with the base's message and listing when it fails.
    void RunInherited(TWizardScriptHost &scripter);
    // Publishes every control of every page to psWizard (a control named
    // like a library name is refused with a message), links labels to their
    // FOCUSCONTROL, enables events and runs ONSTART when there are pages.
    // False when the start raised an error (reported) or aborted.
    bool PublishControlsAndStart();
    // Runs the script section the control's tag names for the event; nothing
    // before the start nor while a script runs. A list of a sort list stands
    // for the sort list, one of a dual list for the dual list (setting
    // SelectedListBox).
    // False when the section raised an error (reported).
    bool FireControlEvent(QWidget *control, const QString &eventName);
    // Sees every event handed to FireControlEvent (for tests).
    std::function<void(QWidget *control, const QString &eventName)> ControlEventRecorder;

    // The handlers the controls' events reach.
    void PublicOnChange(QWidget *sender);
    void PublicOnClick(QWidget *sender);
    void PublicOnDblClick(QWidget *sender);
    void PublicOnEnter(QWidget *sender);
    void PublicOnExit(QWidget *sender);
    void PublicOnSortChange(QWidget *sender);
    void PublicOnURLClick(QWidget *sender);
    void PublicBrowseDirectory(QLineEdit *edit);
    void PublicBrowseFile(QLineEdit *edit);
    void nbWizardPageChanged();
    // Navigation. Next runs the page's ONNEXT and, while AllowNext holds,
    // goes to NextPageName; Previous goes back to the page left last (page 0
    // when none); Finish runs ONFINISH (ONOK in a dialog) and closes with OK
    // only when it returned normally; Cancel runs ONCANCEL and closes.
    void btnWizardNavNextClick();
    void btnWizardNavPreviousClick();
    void btnWizardNavOKClick();
    void btnWizardNavCancelClick();
    // Cancel from the saved state; Next and Finish by the page's place.
    void UpdateButtons();
    // What scripts do to the run: AbortWizard closes with Cancel once the
    // running script returned (at once when none runs); DisableNextButton
    // and EnableNextButton set SavedNextEnabled and the buttons;
    // SetNextPageName picks the page Next goes to, ignoring case, an unknown
    // name changing nothing.
    void AbortWizard();
    void DisableNextButton();
    void EnableNextButton();
    void SetNextPageName(const QString &name);
    // Whether the window may close now.
    bool CanClose() const;
    // The index of the page of that name, ignoring case; -1 when none.
    int PageIndex(const QString &name) const;
    // Every way of closing passes here: the closing rule holds, and page 0's
    // ONEND fires once.
    void done(int result) override;
    // The close box: Cancel while it is enabled, else closing when allowed.
    void reject() override;
    void btnHelpClick();
    // The profile buttons beside a server combo box: Add adds a profile,
    // Edit and Delete change the selected one, when there is one.
    void PVXAddClick(TCorbentServerCombo *combo);
    void PVXEditClick(TCorbentServerCombo *combo);
    void PVXDeleteClick(TCorbentServerCombo *combo);

protected:
    void FormCreate() override;
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Escape acts as Cancel only while Cancel is enabled.
    void keyPressEvent(QKeyEvent *event) override;

private:
    int AddTagText(const QString &item);
    void ApplyCommonAttributes(QWidget *control, QWidget *container, const QStringList &attributes);
    void ApplyFontAttributes(QWidget *control, const QStringList &attributes);
    void ApplyFontSize(QFont &font, const QString &size);
    void PlaceBrowseButton(QLineEdit *edit, TDazurBitBtn *button);
    void PlaceProfileButtons(TCorbentServerCombo *combo);
    void AlignChildren(QWidget *container);
    // Asks `choose` for a path until the edit's ONVALIDATE leaves IsValid
    // true or the user cancels; true when the edit's text was set.
    bool BrowseLoop(QLineEdit *edit, const std::function<bool(QString &chosen)> &choose);
    void LayoutFrame();
    bool RunScript(const TWizardScript &script, TWizardScriptHost *scripter);
    // Activates the page, NextPageName following it, and its caption.
    void ShowPage(int index);
    void SetNavigationEnabled(bool enabled);
    // Closes with Cancel once the script that called AbortWizard returned.
    bool CloseWhenAborted();

    QString m_supplyingFile; // the file whose markup is being built
    bool m_defaultPageUsed = false;
    bool m_ended = false;  // page 0's ONEND has fired
    bool m_closed = false; // the window has closed
    QHash<const QWidget *, QList<QPointer<QWidget>>> m_pageControls;
};

// The wizard window the calling engine serves; raises qv::Exception when it
// serves none.
TfrmWizardTemplate &CallingWizard(const TScriptCall &call);

} // namespace qv
