// The wizard window: its frame and navigation, the script events of its
// controls and pages, and the browse buttons; the pages are built in
// FormWizardTemplatePages.cpp, the controls of each tag in
// FormWizardTemplateControls.cpp.

#include "FormWizardTemplate.h"

#include "DazurButton.h"
#include "FoldrDlg.h"
#include "FormWizardTemplateParts.h"
#include "FrameDualList.h"
#include "FrameSortList.h"
#include "OKDialog.h"
#include "u_Application.h"
#include "u_Exception.h"
#include "u_FileAccess.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_QVReport.h"
#include "u_ReportHelpers.h"
#include "u_ReportTextUtils.h"
#include "u_SharedRegistry.h"
#include "u_ShellOpen.h"
#include "u_Text.h"
#include "u_WizardDefinition.h"
#include "u_WizardMarkup.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include <algorithm>
#include <utility>

namespace qv {

namespace {

// Click focus keeps these buttons out of the Tab order, yet a click still takes the focus from the
// edit being left. That edit's FocusOut, and with it its ONEXIT script, therefore comes before the
// button's own handler.
TDazurBitBtn *NavigationButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = Named(new TDazurBitBtn(QLatin1String(caption), parent), name);
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

} // namespace

TfrmWizardTemplate::TfrmWizardTemplate(QWidget *parent) : TQVForm<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmWizardTemplate"));
    setWindowTitle(QStringLiteral("Dialog"));
    SetDialogBorder(true);
    SetPosition(poScreenCenter);

    nbWizard = Named(new QStackedWidget(this), "nbWizard");
    nbWizard->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    nbWizard->addWidget(Named(new QWidget, "Default"));
    // Connected only after the first page is in: adding it makes it current and emits
    // currentChanged, and nbWizardPageChanged uses btnHelp, which is still null at this point.
    connect(nbWizard, &QStackedWidget::currentChanged, this, &TfrmWizardTemplate::nbWizardPageChanged);

    Bevel1 = Named(new TReportBevel(nullptr), "Bevel1");
    Bevel1->setParent(this);
    Bevel1->setVisible(true);
    Bevel1->SetShape(bsTopLine);

    btnHelp = NavigationButton(this, "btnHelp", "&Help");
    btnHelp->hide();
    connect(btnHelp, &QAbstractButton::clicked, this, Guarded(this, &TfrmWizardTemplate::btnHelpClick));
    btnWizardNavCancel = NavigationButton(this, "btnWizardNavCancel", "&Cancel");
    btnWizardNavPrevious = NavigationButton(this, "btnWizardNavPrevious", "< &Previous");
    btnWizardNavPrevious->setEnabled(false);
    btnWizardNavNext = NavigationButton(this, "btnWizardNavNext", "&Next >");
    btnWizardNavNext->setEnabled(false);
    btnWizardNavOK = NavigationButton(this, "btnWizardNavOK", "&Finish");
    btnWizardNavOK->setDefault(true);
    // Next is the default button while it is shown and enabled.
    btnWizardNavNext->installEventFilter(this);
    // Finish and Cancel close the window themselves once their scripts ran.
    connect(btnWizardNavCancel, &QAbstractButton::clicked, this,
            Guarded(this, &TfrmWizardTemplate::btnWizardNavCancelClick));
    connect(btnWizardNavPrevious, &QAbstractButton::clicked, this,
            Guarded(this, &TfrmWizardTemplate::btnWizardNavPreviousClick));
    connect(btnWizardNavNext, &QAbstractButton::clicked, this,
            Guarded(this, &TfrmWizardTemplate::btnWizardNavNextClick));
    connect(btnWizardNavOK, &QAbstractButton::clicked, this, Guarded(this, &TfrmWizardTemplate::btnWizardNavOKClick));

    odWizard.Title = QStringLiteral("Open File");
    odWizard.Filter = QStringLiteral("Quavindrel Report Templates (*.qvr, *.xml)|*.qvr;*.xml|All Files (*.*)|*.*");
    fdWizard = new TFolderDialog(this);
    fdWizard->setObjectName(QStringLiteral("fdWizard"));
    fdWizard->SetTitle(QStringLiteral("Browse for Directory"));
    fdWizard->SetText(QStringLiteral("Please select a directory:"));
    fdWizard->SetOptions(bfFileSysDirsOnly | bfDontGoBelowDomain | bfStatusText);

    // Comes last because LayoutFrame uses the notebook, the bevel and all the buttons. This is the
    // base size, at which its offsets dx and dy are both 0.
    SetClientSize(442, 273);
}

TfrmWizardTemplate::~TfrmWizardTemplate() = default;

void TfrmWizardTemplate::FormCreate()
{
    btnWizardNavCancel->SetGlyph(ButtonGlyph(3));
    btnWizardNavOK->SetGlyph(ButtonGlyph(8));
    // Assigned in place, since psWizard was constructed on this very object; the engine and the
    // window go on sharing one set of variables.
    ScriptVariables = TWizardScriptVariables();
}

void TfrmWizardTemplate::FormShow()
{
    if (!FirstPageShowPending)
        return;
    // Cleared before the script runs, so that hiding and showing the window again does not fire
    // ONSHOW a second time.
    FirstPageShowPending = false;
    FireControlEvent(nbWizard->widget(0), QStringLiteral("ONSHOW"));
}

void TfrmWizardTemplate::SetClientSize(int width, int height)
{
    TQVForm<QDialog>::SetClientSize(width, height);
    // Qt holds back the resize event of a hidden window until it is shown, so the layout is done
    // here directly instead of waiting for resizeEvent.
    LayoutFrame();
}

void TfrmWizardTemplate::resizeEvent(QResizeEvent *event)
{
    TQVForm<QDialog>::resizeEvent(event);
    LayoutFrame();
}

// The frame's controls keep their distances to the edges they are
// anchored to.
void TfrmWizardTemplate::LayoutFrame()
{
    // Offsets from the base size of 442 by 273. At 542 by 300, dx is 100 and dy is 27: the
    // notebook grows to 542 by 256, the bevel moves down to 263, and Finish moves from 360, 245 to
    // 460, 272 without changing size.
    const int dx = width() - 442, dy = height() - 273;
    nbWizard->setGeometry(0, 0, 442 + dx, 229 + dy);
    Bevel1->setGeometry(5, 236 + dy, 433 + dx, 13);
    const std::pair<TDazurBitBtn *, int> buttons[] = {{btnHelp, 40},
                                                      // A dialog's Cancel takes Next's place.
                                                      {btnWizardNavCancel, btnWizardNavNext->isHidden() ? 280 : 120},
                                                      {btnWizardNavPrevious, 200},
                                                      {btnWizardNavNext, 280},
                                                      {btnWizardNavOK, 360}};
    for (const auto &[button, left] : buttons)
        button->setGeometry(left + dx, 245 + dy, 75, 23);
}

// The returned index is what TagAttributes expects in a widget's kTagProperty, so entries may be
// appended but not removed or reordered while widgets refer to them.
int TfrmWizardTemplate::AddTagText(const QString &item)
{
    TagTexts << item;
    return int(TagTexts.size()) - 1;
}

QStringList TfrmWizardTemplate::TagAttributes(const QWidget *control) const
{
    // The widget carries only an index into TagTexts, and the text is parsed anew on each call. A
    // widget without the property, or with an index out of range, yields an empty list and so has
    // no event sections.
    const QVariant tag = control->property(kTagProperty);
    const int index = tag.isValid() ? tag.toInt() : -1;
    return index >= 0 && index < TagTexts.size() ? ParseWizardTag(TagTexts[index]).Attributes : QStringList();
}

// Watches events without consuming them, with one exception: a key that an integer edit must not
// take returns true, which stops it before the edit sees it.
bool TfrmWizardTemplate::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    if (widget == btnWizardNavNext) {
        if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ShowToParent ||
            event->type() == QEvent::HideToParent) {
            // isHidden is tested rather than isVisible because it reports the button's own state
            // even before the window is shown. Exactly one of Next and Finish is made the default,
            // so Enter moves forward while Next can be used and finishes otherwise.
            const bool next = !btnWizardNavNext->isHidden() && btnWizardNavNext->isEnabled();
            btnWizardNavOK->setDefault(!next);
            btnWizardNavNext->setDefault(next);
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::Resize:
        if (widget->property(kAlignsChildrenProperty).toBool())
            AlignChildren(widget);
        break;
    case QEvent::FocusIn:
        // Only widgets made from a tag have event attributes, so focus changes of other watched
        // widgets are passed over here.
        if (widget->property(kTagProperty).isValid())
            PublicOnEnter(widget);
        break;
    case QEvent::FocusOut:
        if (widget->property(kTagProperty).isValid())
            PublicOnExit(widget);
        break;
    case QEvent::KeyPress:
        if (RoleOf(widget) == TWizardRole::IntegerEdit && !IntegerKeyAccepted(static_cast<QKeyEvent *>(event)->text()))
            return true;
        break;
    case QEvent::MouseButtonRelease:
        if (RoleOf(widget) == TWizardRole::UrlLabel)
            PublicOnURLClick(widget);
        else if (RoleOf(widget) == TWizardRole::ClickImage)
            PublicOnClick(widget);
        break;
    default:
        break;
    }
    return false;
}

// Common entry for control and page events. It settles which control the event belongs to,
// publishes that control's name and attributes to the script, then runs the section named by the
// attribute called eventName. True also means that nothing had to run; false is kept for a script
// that failed.
bool TfrmWizardTemplate::FireControlEvent(QWidget *control, const QString &eventName)
{
    if (ControlEventRecorder)
        ControlEventRecorder(control, eventName);
    // What a running script does to controls, such as changing a text, raises events of its own;
    // dropping them here keeps one event script from starting inside another. The recorder above
    // has seen them all the same.
    if (!EventsEnabled || ScriptRunning || !control)
        return true;
    if (auto *sort = qobject_cast<TfrmSortList *>(control->parentWidget()); sort && control == sort->lbItems)
        control = sort;
    else if (qobject_cast<TDualListBox *>(control)) {
        // The list may sit several levels below its dual list, so the parents are climbed until
        // one is found. The script then sees the dual list's name and tag, with SelectedListBox
        // telling which side raised the event.
        QWidget *owner = control->parentWidget();
        while (owner && !qobject_cast<TfrmDualList *>(owner))
            owner = owner->parentWidget();
        if (auto *dual = qobject_cast<TfrmDualList *>(owner)) {
            ScriptVariables.SelectedListBox = control == dual->lbSelected;
            control = dual;
        }
    }
    ScriptVariables.CallingControlName = control->objectName();
    EventAttributes = TagAttributes(control);
    const std::optional<QString> section = GetTagAttribute(EventAttributes, eventName);
    // A control without the attribute counts as success. The search starts at file 0, so the first
    // file in the chain that supplies the section wins.
    return !section || RunScriptSection(*section, 0);
}

bool TfrmWizardTemplate::RunScriptSection(const QString &section, int fromFile, TWizardScriptHost *scripter)
{
    return RunScript(FindScriptSection(WizardFiles, section, fromFile), scripter);
}

bool TfrmWizardTemplate::RunHeaderEvent(const QString &key)
{
    return RunScript(FindHeaderEvent(WizardFiles, key), nullptr);
}

void TfrmWizardTemplate::RunInherited(TWizardScriptHost &scripter)
{
    if (CurrentScriptFile < 0)
        return;
    const TWizardScript script = FindScriptSection(WizardFiles, CurrentScriptSection, CurrentScriptFile + 1);
    if (script.FileIndex < 0)
        return;
    // The supplying file becomes current for the run, so that an inherited call inside the base
    // searches further on. If file 0 runs and file 2 supplies the base, a nested call starts its
    // search at file 3.
    const int file = std::exchange(CurrentScriptFile, script.FileIndex);
    const QString section = CurrentScriptSection;
    QString errorText;
    const bool ran = scripter.Run(script.Source, {section, WizardFiles.value(script.FileIndex)}, errorText);
    // Restored before the error is raised, so the caller's section is current again whether the
    // base ran or failed.
    CurrentScriptFile = file;
    CurrentScriptSection = section;
    // The caller's own error ends its section and lists its lines after
    // the base's.
    if (!ran)
        throw Exception(errorText);
}

bool TfrmWizardTemplate::PublishControlsAndStart()
{
    for (int i = 0; i < nbWizard->count(); ++i)
        for (QWidget *control : PageControls(nbWizard->widget(i))) {
            const QString name = control->objectName();
            // A refused control is reported only when its name clashes with a library name; other
            // refusals pass without a message.
            if (!psWizard.Publish(control) && psWizard.IsLibraryName(name))
                ShowErrorBox(
                    FormatText(TranslateText(QStringLiteral("\"%s\" is not a valid component name.")), {name}));
            if (auto *label = qobject_cast<QLabel *>(control))
                if (const std::optional<QString> buddy =
                        GetTagAttribute(TagAttributes(control), QStringLiteral("FOCUSCONTROL")))
                    label->setBuddy(FindWizardControl(*buddy));
        }
    // Set only after the publishing is complete, so no control event can start a script that
    // refers to controls the engine does not know yet.
    EventsEnabled = true;
    // A start that failed (reported) or aborted shows no window.
    return nbWizard->count() == 0 || (RunHeaderEvent(QStringLiteral("ONSTART")) && !Aborted);
}

// Runs a located section and reports its failure, so callers need only the result. A script with a
// negative FileIndex was not found and counts as success.
bool TfrmWizardTemplate::RunScript(const TWizardScript &script, TWizardScriptHost *scripter)
{
    if (script.FileIndex < 0)
        return true;
    CurrentScriptSection = script.Section;
    CurrentScriptFile = script.FileIndex;
    QString errorText;
    bool ran = false;
    {
        // Cleared however the run ends; an enclosing run (inherited) keeps
        // its own flag.
        const bool wasRunning = std::exchange(ScriptRunning, true);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ran = (scripter ? *scripter : psWizard)
                  .Run(script.Source, {script.Section, WizardFiles.value(script.FileIndex)}, errorText);
        QApplication::restoreOverrideCursor();
        ScriptRunning = wasRunning;
    }
    // The script may have enabled or disabled an edit, so each browse button is brought into line
    // with its edit. Either pointer is null once its widget has been deleted.
    for (const auto &[edit, button] : BrowseButtons)
        if (edit && button)
            button->setEnabled(edit->isEnabled());
    if (ran)
        return true;
    // The button handlers switch navigation off before their script runs; without this, a failed
    // script would leave the user with dead buttons behind the error message.
    btnWizardNavPrevious->setEnabled(SavedPreviousEnabled);
    btnWizardNavNext->setEnabled(SavedNextEnabled);
    btnWizardNavCancel->setEnabled(SavedCancelEnabled);
    HandleException(this, Exception(errorText));
    return false;
}

void TfrmWizardTemplate::PublicOnChange(QWidget *sender)
{
    FireControlEvent(sender, QStringLiteral("ONCHANGE"));
}

void TfrmWizardTemplate::PublicOnClick(QWidget *sender)
{
    FireControlEvent(sender, QStringLiteral("ONCLICK"));
}

void TfrmWizardTemplate::PublicOnDblClick(QWidget *sender)
{
    FireControlEvent(sender, QStringLiteral("ONDBLCLICK"));
}

void TfrmWizardTemplate::PublicOnEnter(QWidget *sender)
{
    FireControlEvent(sender, QStringLiteral("ONENTER"));
}

void TfrmWizardTemplate::PublicOnExit(QWidget *sender)
{
    FireControlEvent(sender, QStringLiteral("ONEXIT"));
}

void TfrmWizardTemplate::PublicOnSortChange(QWidget *sender)
{
    FireControlEvent(sender, QStringLiteral("ONSORTCHANGE"));
}

void TfrmWizardTemplate::PublicOnURLClick(QWidget *sender)
{
    // The label's tool tip holds the address to open, so the visible caption can be any text.
    ShellOpenDocument(sender->toolTip());
}

bool TfrmWizardTemplate::BrowseLoop(QLineEdit *edit, const std::function<bool(QString &chosen)> &choose)
{
    bool set = false;
    ScriptVariables.IsValid = false;
    do {
        // Each round starts as valid, so an edit without an ONVALIDATE section accepts the first
        // choice; only a script that clears IsValid makes the loop ask again.
        ScriptVariables.IsValid = true;
        QString chosen;
        if (!choose(chosen))
            break;
        ScriptVariables.ValidateText = chosen;
        FireControlEvent(edit, QStringLiteral("ONVALIDATE"));
        if (ScriptVariables.IsValid) {
            // ValidateText is stored instead of the chosen path, because the script may have
            // rewritten it while validating.
            edit->setText(ScriptVariables.ValidateText);
            set = true;
        }
    } while (!ScriptVariables.IsValid);
    return set;
}

void TfrmWizardTemplate::PublicBrowseDirectory(QLineEdit *edit)
{
    fdWizard->SetDirectory(edit->text());
    BrowseLoop(edit, [this](QString &chosen) {
        if (!fdWizard->Execute())
            return false;
        chosen = fdWizard->Directory();
        return true;
    });
}

void TfrmWizardTemplate::PublicBrowseFile(QLineEdit *edit)
{
    const QString start = edit->text();
    const bool set = BrowseLoop(edit, [&](QString &chosen) {
        QStringList files;
        // The folder is worked out afresh in each round, so after a refused choice the dialog
        // opens where the edit pointed at first. A blank edit gives no start folder.
        QString folder = start.isEmpty() ? QString() : QFileInfo(start).absolutePath();
        if (!OpenFileDialog(files, folder, BrowseFilter.isEmpty() ? odWizard.Filter : BrowseFilter, odWizard.Title,
                            false))
            return false;
        const QFileInfo file(files.first());
        // canonicalFilePath is empty for a file that does not exist, in which case the absolute
        // path is used.
        chosen = file.canonicalFilePath().isEmpty() ? file.absoluteFilePath() : file.canonicalFilePath();
        return true;
    });
    const TQVReport *report = ActiveReport();
    const std::optional<QString> relative = GetTagAttribute(TagAttributes(edit), QStringLiteral("RELATIVEPATHS"));
    // Made relative only after the loop, so ONVALIDATE sees the full path. Without an active
    // report there is no base to be relative to, and the full path stays.
    if (set && report && relative && IsTrueValue(*relative))
        edit->setText(RelativeToReport(edit->text(), report->FileName()));
}

void TfrmWizardTemplate::nbWizardPageChanged()
{
    btnHelp->setVisible(PageHelpContext(nbWizard->currentWidget()) != 0);
}

int TfrmWizardTemplate::PageIndex(const QString &name) const
{
    for (int i = 0; i < nbWizard->count(); ++i)
        if (nbWizard->widget(i)->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Resets NextPageName to the page that follows, so a script's choice of next page lasts only until
// the next page change. With three pages, showing index 1 names page 2, while showing index 2
// leaves the name empty.
void TfrmWizardTemplate::ShowPage(int index)
{
    nbWizard->setCurrentIndex(index);
    NextPageName = index + 1 < nbWizard->count() ? nbWizard->widget(index + 1)->objectName() : QString();
    setWindowTitle(nbWizard->currentWidget()->property(kCaptionProperty).toString());
}

void TfrmWizardTemplate::UpdateButtons()
{
    // SavedNextEnabled governs whichever forward button applies. On the last of three pages, index
    // 2, Next is off and Finish follows the flag; on the pages before it, Finish is off and Next
    // follows it.
    const bool last = nbWizard->currentIndex() == nbWizard->count() - 1;
    btnWizardNavCancel->setEnabled(SavedCancelEnabled);
    btnWizardNavNext->setEnabled(!last && SavedNextEnabled);
    btnWizardNavOK->setEnabled(last && SavedNextEnabled);
}

void TfrmWizardTemplate::SetNavigationEnabled(bool enabled)
{
    for (QWidget *button : {btnWizardNavPrevious, btnWizardNavNext, btnWizardNavCancel, btnWizardNavOK})
        button->setEnabled(enabled);
}

bool TfrmWizardTemplate::CloseWhenAborted()
{
    // While a script still runs, the closing is left to a later call, and m_closed keeps the
    // queued call from AbortWizard from closing a second time. The result tells whether the run
    // was aborted, even if nothing was closed here.
    if (Aborted && !ScriptRunning && !m_closed)
        done(mrCancel);
    return Aborted;
}

void TfrmWizardTemplate::AbortWizard()
{
    Aborted = true;
    setResult(mrCancel);
    // A control's script closes the window once it returned; the button
    // handlers close it themselves after restoring their buttons.
    QMetaObject::invokeMethod(this, Guarded(this, [this] { CloseWhenAborted(); }), Qt::QueuedConnection);
}

void TfrmWizardTemplate::DisableNextButton()
{
    // The flag is changed as well as the buttons because the handlers set the buttons from it once
    // their script has returned; a change to the buttons alone would be overwritten.
    SavedNextEnabled = false;
    btnWizardNavNext->setEnabled(false);
    btnWizardNavOK->setEnabled(false);
}

void TfrmWizardTemplate::EnableNextButton()
{
    SavedNextEnabled = true;
    UpdateButtons();
}

void TfrmWizardTemplate::SetNextPageName(const QString &name)
{
    if (const int page = PageIndex(name); page >= 0)
        NextPageName = nbWizard->widget(page)->objectName();
}

void TfrmWizardTemplate::btnWizardNavNextClick()
{
    // The states are taken before the buttons are switched off. Taken afterwards, they would all
    // be false, and a refused or failed ONNEXT would have nothing to restore.
    SavedPreviousEnabled = btnWizardNavPrevious->isEnabled();
    SavedNextEnabled = btnWizardNavNext->isEnabled();
    SavedCancelEnabled = btnWizardNavCancel->isEnabled();
    for (QWidget *button : {btnWizardNavPrevious, btnWizardNavNext, btnWizardNavCancel})
        button->setEnabled(false);
    // Set anew for each click, so that a refusal by an earlier ONNEXT does not block this one.
    ScriptVariables.AllowNext = true;
    // A failing ONNEXT keeps the page, as AllowNext false does.
    const bool ran = FireControlEvent(nbWizard->currentWidget(), QStringLiteral("ONNEXT"));
    // Looked up after ONNEXT, which may have picked another page through SetNextPageName. On the
    // last page the name is normally empty, no page matches, and the wizard stays where it is.
    const int next = PageIndex(NextPageName);
    if (ran && ScriptVariables.AllowNext && next >= 0) {
        // The page being left is recorded before ShowPage makes another one current.
        PageHistory << nbWizard->currentWidget()->objectName();
        ShowPage(next);
        UpdateButtons();
        btnWizardNavPrevious->setEnabled(true);
        FireControlEvent(nbWizard->currentWidget(), QStringLiteral("ONSHOW"));
    } else {
        btnWizardNavPrevious->setEnabled(SavedPreviousEnabled);
        btnWizardNavNext->setEnabled(SavedNextEnabled);
        btnWizardNavCancel->setEnabled(SavedCancelEnabled);
    }
    // Repeated after ONSHOW or a refused move, because the script may have changed
    // SavedNextEnabled through DisableNextButton or EnableNextButton. It comes before
    // CloseWhenAborted, since CanClose needs an enabled Cancel or Finish button.
    UpdateButtons();
    CloseWhenAborted();
}

void TfrmWizardTemplate::btnWizardNavPreviousClick()
{
    for (QWidget *button : {btnWizardNavNext, btnWizardNavCancel, btnWizardNavOK})
        button->setEnabled(false);
    // A recorded name that no longer matches a page gives -1, which max turns into page 0. With a
    // history of A, C the wizard returns to C and the history shrinks to A, so skipped pages are
    // not visited on the way back.
    const int previous = PageHistory.isEmpty() ? 0 : std::max(PageIndex(PageHistory.last()), 0);
    ShowPage(previous);
    // The page returned to gets ATTRIBRESET here, not the ONSHOW that moving forward fires.
    FireControlEvent(nbWizard->currentWidget(), QStringLiteral("ATTRIBRESET"));
    if (!PageHistory.isEmpty())
        PageHistory.removeLast();
    btnWizardNavNext->setEnabled(true);
    btnWizardNavCancel->setEnabled(true);
    btnWizardNavPrevious->setEnabled(previous != 0);
    CloseWhenAborted();
}

void TfrmWizardTemplate::btnWizardNavOKClick()
{
    // Set before the buttons go off: with all of them disabled, this flag is what lets CanClose
    // agree when done is called below.
    FinishPressed = true;
    SetNavigationEnabled(false);
    // A hidden Next button marks a dialog, which has its own header event in place of ONFINISH.
    const bool dialog = btnWizardNavNext->isHidden();
    const bool ran = RunHeaderEvent(dialog ? QStringLiteral("ONOK") : QStringLiteral("ONFINISH"));
    if (CloseWhenAborted())
        return;
    if (ran) {
        done(mrOk);
        return;
    }
    // The change the script began is not finished: the window stays for
    // the user to mend it or cancel.
    FinishPressed = false;
    UpdateButtons();
    // UpdateButtons enables Finish only on the last page and by SavedNextEnabled. The user has
    // just pressed it, so it is put back whatever those say.
    btnWizardNavOK->setEnabled(true);
}

void TfrmWizardTemplate::btnWizardNavCancelClick()
{
    CancelPressed = true;
    SetNavigationEnabled(false);
    // The result is ignored, so an ONCANCEL script that fails, once reported, does not hold the
    // window open.
    RunHeaderEvent(QStringLiteral("ONCANCEL"));
    done(mrCancel);
}

bool TfrmWizardTemplate::CanClose() const
{
    // Cancel and Finish both disabled means that navigation is in progress, as while ONNEXT runs
    // on a page before the last. Closing is refused then, unless Finish or Cancel itself began the
    // work.
    return btnWizardNavCancel->isEnabled() || btnWizardNavOK->isEnabled() || CancelPressed || FinishPressed;
}

void TfrmWizardTemplate::done(int result)
{
    if (!CanClose())
        return;
    m_closed = true;
    if (!m_ended && nbWizard->count() > 0) {
        // Set before ONEND fires, so that a script which leads back here cannot fire it again.
        m_ended = true;
        FireControlEvent(nbWizard->widget(0), QStringLiteral("ONEND"));
    }
    TQVForm<QDialog>::done(result);
}

void TfrmWizardTemplate::reject()
{
    if (btnWizardNavCancel->isEnabled())
        btnWizardNavCancel->click();
    else
        done(mrCancel);
}

void TfrmWizardTemplate::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (btnWizardNavCancel->isEnabled())
            btnWizardNavCancel->click();
        // Returns even when Cancel is disabled. QDialog's own handler answers Escape with reject,
        // which could close the window while Finish is enabled.
        return;
    }
    TQVForm<QDialog>::keyPressEvent(event);
}

void TfrmWizardTemplate::btnHelpClick()
{
    TApplication::HelpContext(PageHelpContext(nbWizard->currentWidget()));
}

TfrmWizardTemplate &CallingWizard(const TScriptCall &call)
{
    // The cast gives null both for no window and for a window of another class, so both cases
    // raise the exception.
    auto *wizard = qobject_cast<TfrmWizardTemplate *>(call.Host.Window());
    if (!wizard)
        throw Exception(QStringLiteral("This function needs a wizard window."));
    return *wizard;
}

} // namespace qv
