/*
 * Checks a wizard window by writing small markup files, building pages from them and then looking
 * at the widgets, the recorded events, the message boxes and the script variables. The fixtures
 * build on each other: the first holds the window, the recorder and the answers to modal requests,
 * one variant adds a report with a chart, another adds script sections and collects their errors,
 * and the navigation fixture puts three linked pages on top of that. Scripts mostly report back
 * through ScriptVariables.ValidateText, which serves as a log. Order matters in the setup:
 * WizardFiles must name the file before a section is run, and EventsEnabled is turned on after the
 * pages are built.
 */
#include "FormWizardTemplate.h"
#include "QvTestMain.h"
#include "ReportTestSupport.h"
#include "SendEvents.h"
#include "u_WizardMarkup.h"

#include "CorbentServerCombo.h"
#include "DazurButton.h"
#include "FoldrDlg.h"
#include "FrameDualList.h"
#include "FrameSortList.h"
#include "u_Application.h"
#include "u_ChartSettings.h"
#include "u_ColorBox.h"
#include "u_Exception.h"
#include "u_FontUtils.h"
#include "u_PropertyEditors.h"
#include "u_ReportHelpers.h"
#include "u_Scintilla.h"
#include "u_Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QJSEngine>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <climits>

using namespace qv;
using qv::test::TScopedResponder;

namespace {

// A wizard window with the events its controls fire recorded as
// "<name or class>:<event>", and every message box answered and kept.
class WizardWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fonts depend on this setting: with it off a plain label gets Tahoma at 8 points, with it
        // on Arial Unicode MS at 9. Setting it here keeps the font checks independent of what ran
        // before.
        SetSetting(siUseUnicodeFonts, false);
        NewForm(CreateForm<TfrmWizardTemplate>());
    }

    // Replaces the window, destroying the one before, and connects the recorder to the new one.
    // The lambda refers to the fixture and not to the form, so Events and During carry over; a
    // test that goes through several windows has to clear Events itself.
    void NewForm(std::unique_ptr<TfrmWizardTemplate> form)
    {
        Form = std::move(form);
        Form->ControlEventRecorder = [this](QWidget *control, const QString &event) {
            // A control without a NAME has an empty object name and is recorded by class: an
            // unnamed edit gives "QLineEdit:ONCHANGE", one named first gives "FIRST:ONENTER".
            Events << (control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                                       : control->objectName()) +
                          QLatin1Char(':') + event;
            // Runs inside the firing, after the event is recorded, so a test can play the part of
            // a script, for example by clearing IsValid during ONVALIDATE.
            if (During)
                During(control, event);
        };
    }

    // Writes the text as UTF-8 below the test's own folder, replacing a file of the same name, and
    // returns the full path. The file is closed when the function returns, so the window can read
    // it at once.
    QString Write(const QString &name, const QString &text)
    {
        const QString path = m_folder + QLatin1Char('/') + name;
        // Opening a file does not create folders, so a name such as "base/base.crw" needs its
        // subfolder made first.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(text.toUtf8());
        return path;
    }

    // Builds the markup as the page of section "Page<n>" and returns the
    // page (the latest of that name).
    QWidget *Build(const QString &markup, int number = 1)
    {
        const QString section = QStringLiteral("Page%1").arg(number);
        // For number 2 and the markup <LABEL/> the file Page2.crw holds the line [Page2] followed
        // by <LABEL/>. The page takes the section name as its object name, which the search below
        // relies on.
        const QString file = Write(section + QStringLiteral(".crw"), QStringLiteral("[%1]\n%2\n").arg(section, markup));
        // The third argument is a page to fill in place; null asks for a new one.
        Form->BuildWizardPage(file, section, nullptr, false);
        // Searched from the end because a test may build Page1 twice in one window, as two calls
        // of First do, and the newer page is the one wanted.
        for (int i = Form->nbWizard->count() - 1; i >= 0; --i)
            if (Form->nbWizard->widget(i)->objectName() == section)
                return Form->nbWizard->widget(i);
        // Reached when no page came of the markup, for example because it has no PAGE tag.
        return nullptr;
    }

    // The first control of a page built from the markup.
    QWidget *First(const QString &markup)
    {
        QWidget *page = Build(QStringLiteral("<PAGE>") + markup + QStringLiteral("</PAGE>"));
        // A page that was not made gives an empty list here, so the caller gets null and can
        // assert on it.
        const QList<QWidget *> controls = page ? Form->PageControls(page) : QList<QWidget *>();
        return controls.isEmpty() ? nullptr : controls.first();
    }

    std::unique_ptr<TfrmWizardTemplate> Form;
    QStringList Events;
    // Empty unless a test sets it; called while an event is being fired.
    std::function<void(QWidget *control, const QString &event)> During;
    // Texts of the modal requests, message boxes and dialogs alike, in the order they came.
    QStringList Shown;
    // Decides the answer to a modal request and may work on its dialog first. While it is empty,
    // every request is answered with mrOk.
    std::function<std::optional<int>(const TModalRequest &)> Answer;

    // The folder carries the name of the running test, so a file such as Page1.crw does not
    // collide with that of another test. Write creates the folder on first use.
    QString m_folder = qv::test::TempFolder() + QLatin1Char('/') +
                       QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());

private:
    // Declared last and therefore destroyed first: the lambda uses Shown and Answer, which have to
    // outlive it.
    TScopedResponder m_responder{[this](const TModalRequest &request) -> std::optional<int> {
        Shown << request.Text;
        return Answer ? Answer(request) : std::optional<int>(mrOk);
    }};
};

// One row of the tag table: markup, expected class name, a check of the fresh control, an action
// on it and the events the action must record. Check and Trigger may be null and are then skipped.
// Events is compared in either case, so an empty list asserts that nothing was recorded.
struct TagCase
{
    const char *Markup;
    const char *Class;
    std::function<void(QWidget *control)> Check;
    std::function<void(QWidget *control)> Trigger;
    QStringList Events;
};

} // namespace

TEST_F(WizardWindow, FrameStartsAsLaidOut)
{
    EXPECT_EQ(Form->windowTitle(), QLatin1String("Dialog"));
    // The notebook starts with one page, Default. Another test still counts one page after
    // building one, so the first page built takes the place of Default.
    EXPECT_EQ(Form->nbWizard->count(), 1);
    EXPECT_EQ(Form->nbWizard->widget(0)->objectName(), QLatin1String("Default"));
    EXPECT_EQ(Form->nbWizard->geometry(), QRect(0, 0, 442, 229));
    EXPECT_EQ(Form->btnWizardNavOK->geometry(), QRect(360, 245, 75, 23));
    EXPECT_FALSE(Form->btnWizardNavNext->isEnabled());
    EXPECT_FALSE(Form->btnWizardNavPrevious->isEnabled());
    EXPECT_EQ(Form->btnWizardNavOK->NumGlyphs(), 1);
    EXPECT_FALSE(Form->btnWizardNavOK->Glyph().isNull());
    // Finish and Cancel close the window from their handlers, after their
    // scripts.
    EXPECT_EQ(Form->btnWizardNavOK->ModalResult(), 0);
    EXPECT_EQ(Form->btnWizardNavCancel->ModalResult(), 0);
    EXPECT_EQ(Form->ScriptVariables.CallingControlName, QLatin1String("Nothing"));
    // These flags start out true, so a script has to clear one to stop something: AllowNext holds
    // back the move to the next page, IsValid makes browsing ask again.
    EXPECT_TRUE(Form->ScriptVariables.AllowNext && Form->ScriptVariables.IsValid && Form->SavedNextEnabled);
    // While this is false no script section runs for a control event. The recorder is called all
    // the same, which is why tests without scripts can leave it off.
    EXPECT_FALSE(Form->EventsEnabled);

    // At this size the notebook has grown by 100 each way, from 442 by 229 to 542 by 329. The
    // Finish button has moved by 100 each way, from (360, 245) to (460, 345), and kept its 75 by
    // 23. So the notebook stretches while the button keeps its distance to the bottom right
    // corner.
    Form->SetClientSize(542, 373);
    EXPECT_EQ(Form->nbWizard->geometry(), QRect(0, 0, 542, 329));
    EXPECT_EQ(Form->btnWizardNavOK->geometry(), QRect(460, 345, 75, 23));
}

TEST_F(WizardWindow, EveryTagMakesItsControl)
{
    auto click = [](QWidget *control) { static_cast<QAbstractButton *>(control)->click(); };
    // The loop below runs each row in a window of its own. The markup gives no names, so events
    // appear under class names, except for the lists inside the dual and sort list frames, which
    // have object names of their own.
    const TagCase cases[] = {
        {"<TABCONTROL><TABSHEET/><TABSHEET CAPTION=\"Two\"/></TABCONTROL>",
         "QTabWidget",
         [](QWidget *c) {
             auto *tabs = static_cast<QTabWidget *>(c);
             ASSERT_EQ(tabs->count(), 2);
             // A sheet without a CAPTION is labelled TabSheet.
             EXPECT_EQ(tabs->tabText(0), QLatin1String("TabSheet"));
             EXPECT_EQ(tabs->tabText(1), QLatin1String("Two"));
         },
         [](QWidget *c) { static_cast<QTabWidget *>(c)->setCurrentIndex(1); },
         {QStringLiteral("QTabWidget:ONCHANGE")}},
        {"<GROUPBOX/>",
         "qv::TDataPanel",
         [](QWidget *c) {
             auto *panel = static_cast<TDataPanel *>(c);
             EXPECT_EQ(panel->Caption(), QString());
             // A raised bevel inside a lowered one makes the border. NOBORDER in the next row
             // takes it away, which shows as an extent of 0.
             EXPECT_EQ(panel->BevelInner(), bvRaised);
             EXPECT_EQ(panel->BevelOuter(), bvLowered);
         },
         nullptr,
         {}},
        {"<GROUPBOX NOBORDER=TRUE/>",
         "qv::TDataPanel",
         [](QWidget *c) { EXPECT_EQ(static_cast<TDataPanel *>(c)->BevelExtent(), 0); },
         nullptr,
         {}},
        {"<BEVEL STYLE=BSRAISED SHAPE=BSLEFTLINE/>",
         "qv::TReportBevel",
         [](QWidget *c) {
             EXPECT_TRUE(static_cast<TReportBevel *>(c)->Raised());
             EXPECT_EQ(static_cast<TReportBevel *>(c)->Shape(), bsLeftLine);
         },
         nullptr,
         {}},
        {"<BUTTON CAPTION=\"Go on\" BUTTONIMAGE=WBTQUERY/>",
         "qv::TDazurBitBtn",
         [](QWidget *c) {
             auto *button = static_cast<TDazurBitBtn *>(c);
             EXPECT_EQ(button->text(), QLatin1String("Go on"));
             // A BUTTONIMAGE brings a glyph made of two images side by side under one picture; a
             // button without that attribute has no glyph, as the next row checks.
             EXPECT_EQ(button->NumGlyphs(), 2);
             EXPECT_FALSE(button->Glyph().isNull());
         },
         click,
         {QStringLiteral("qv::TDazurBitBtn:ONCLICK")}},
        {"<BUTTON/>",
         "qv::TDazurBitBtn",
         [](QWidget *c) { EXPECT_TRUE(static_cast<TDazurBitBtn *>(c)->Glyph().isNull()); },
         nullptr,
         {}},
        {"<LABEL/>",
         "QLabel",
         [](QWidget *c) {
             // Without a CAPTION the label shows LabelName. It wraps its text unless AUTOSIZE is
             // set, as the next row shows.
             EXPECT_EQ(static_cast<QLabel *>(c)->text(), QLatin1String("LabelName"));
             EXPECT_TRUE(static_cast<QLabel *>(c)->wordWrap());
         },
         nullptr,
         {}},
        {"<LABEL CAPTION=\"One\\nTwo\\tThree\" AUTOSIZE=TRUE/>",
         "QLabel",
         [](QWidget *c) {
             // The markup holds a backslash followed by a letter, and the label turns these pairs
             // into a line break and a tab. Memos and code editors use /n and /t for the same
             // purpose.
             EXPECT_EQ(static_cast<QLabel *>(c)->text(), QLatin1String("One\nTwo\tThree"));
             EXPECT_FALSE(static_cast<QLabel *>(c)->wordWrap());
         },
         nullptr,
         {}},
        {"<URLLABEL URL=\"http://example.org\"/>",
         "QLabel",
         [](QWidget *c) {
             EXPECT_EQ(static_cast<QLabel *>(c)->text(), QLatin1String("Test"));
             // The tooltip shows the target. Without a URL it falls back to the caption, as the
             // next row checks.
             EXPECT_EQ(c->toolTip(), QLatin1String("http://example.org"));
             EXPECT_TRUE(c->font().underline());
             EXPECT_EQ(c->cursor().shape(), Qt::PointingHandCursor);
         },
         nullptr,
         {}},
        {"<URLLABEL CAPTION=\"Site\"/>",
         "QLabel",
         [](QWidget *c) { EXPECT_EQ(c->toolTip(), QLatin1String("Site")); },
         nullptr,
         {}},
        {"<EDITBOX TEXT=\"Abc\"/>",
         "QLineEdit",
         [](QWidget *c) { EXPECT_EQ(static_cast<QLineEdit *>(c)->text(), QLatin1String("Abc")); },
         [](QWidget *c) { static_cast<QLineEdit *>(c)->setText(QStringLiteral("x")); },
         {QStringLiteral("QLineEdit:ONCHANGE")}},
        {"<MEASUREMENT VALUE=72/>",
         "qv::TVTPropertyMeasurement",
         [](QWidget *c) { EXPECT_EQ(static_cast<TVTPropertyMeasurement *>(c)->Value(), 72); },
         [](QWidget *c) { static_cast<TVTPropertyMeasurement *>(c)->setText(QStringLiteral("2")); },
         {QStringLiteral("qv::TVTPropertyMeasurement:ONCHANGE")}},
        {"<COLORPICKER/>",
         "qv::TColorBox",
         [](QWidget *c) {
             auto *colors = static_cast<TColorBox *>(c);
             EXPECT_EQ(colors->count(), 16 + 4 + 2);
             // No colour was given, so the selection is clNone, which has an entry of its own
             // named None.
             EXPECT_EQ(colors->Selected(), clNone);
             EXPECT_GE(colors->findText(QStringLiteral("None")), 0);
             EXPECT_GE(colors->findText(QStringLiteral("Money Green")), 0);
         },
         nullptr,
         {}},
        {"<SPINNER/>",
         "QSpinBox",
         [](QWidget *c) {
             auto *spin = static_cast<QSpinBox *>(c);
             // Without MINVALUE and MAXVALUE the whole range of int is open. A plain QSpinBox runs
             // from 0 to 99 and would cut the 12345 below down to 99.
             EXPECT_EQ(spin->minimum(), INT_MIN);
             EXPECT_EQ(spin->maximum(), INT_MAX);
             spin->setValue(12345);
             EXPECT_EQ(spin->value(), 12345);
         },
         nullptr,
         {}},
        {"<SPINNER MINVALUE=1 MAXVALUE=9 VALUE=5/>",
         "QSpinBox",
         [](QWidget *c) {
             auto *spin = static_cast<QSpinBox *>(c);
             EXPECT_EQ(std::make_tuple(spin->minimum(), spin->maximum(), spin->value()), std::make_tuple(1, 9, 5));
         },
         [](QWidget *c) { static_cast<QSpinBox *>(c)->setValue(6); },
         {QStringLiteral("QSpinBox:ONCHANGE")}},
        {"<BROWSEEDITBOX TEXT=\"a\"/>",
         "QLineEdit",
         [](QWidget *c) { EXPECT_EQ(static_cast<QLineEdit *>(c)->text(), QLatin1String("a")); },
         [](QWidget *c) { static_cast<QLineEdit *>(c)->setText(QStringLiteral("x")); },
         {}},
        {"<COMBOBOX EDITABLE=TRUE><ITEM CAPTION=\"One\"/><ITEM CAPTION=\"Two\" VALUE=\"2\"/></COMBOBOX>",
         "QComboBox",
         [](QWidget *c) {
             auto *combo = static_cast<QComboBox *>(c);
             EXPECT_TRUE(combo->isEditable());
             ASSERT_EQ(combo->count(), 2);
             // An item with both CAPTION and VALUE appears as "caption=value", here "Two=2".
             EXPECT_EQ(combo->itemText(1), QLatin1String("Two=2"));
             // The combo starts without a selection, whereas a plain QComboBox selects the first
             // item it is given. The trigger's index 1 is therefore a change from nothing.
             EXPECT_EQ(combo->currentText(), QString());
         },
         [](QWidget *c) { static_cast<QComboBox *>(c)->setCurrentIndex(1); },
         {QStringLiteral("QComboBox:ONCHANGE")}},
        {"<FONTCOMBOBOX/>",
         "QComboBox",
         [](QWidget *c) {
             auto *combo = static_cast<QComboBox *>(c);
             EXPECT_FALSE(combo->isEditable());
             EXPECT_EQ(combo->count(), ListFontNames(false, false).size());
         },
         nullptr,
         {}},
        {"<IMAGE FILENAME=\"missing.png\"/>",
         "QLabel",
         [](QWidget *c) { EXPECT_TRUE(static_cast<QLabel *>(c)->pixmap().isNull()); },
         [](QWidget *c) {
             // QLabel has no click signal, so ONCLICK has to come from the mouse event itself. The
             // release alone is enough to fire it.
             qv::test::SendMouse(c, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton, Qt::NoButton);
         },
         {QStringLiteral("QLabel:ONCLICK")}},
        {"<MEMO TEXT=\"One/nTwo/tThree\" EDITABLE=FALSE NOBORDER=TRUE/>",
         "QPlainTextEdit",
         [](QWidget *c) {
             auto *memo = static_cast<QPlainTextEdit *>(c);
             // The markup spells the line break /n and the tab /t; both are converted on the way
             // into the memo.
             EXPECT_EQ(memo->toPlainText(), QLatin1String("One\nTwo\tThree"));
             EXPECT_TRUE(memo->isReadOnly());
             EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
         },
         nullptr,
         {}},
        {"<MEMO/>",
         "QPlainTextEdit",
         [](QWidget *c) {
             EXPECT_EQ(static_cast<QPlainTextEdit *>(c)->toPlainText(), QString());
             EXPECT_FALSE(static_cast<QPlainTextEdit *>(c)->isReadOnly());
         },
         nullptr,
         {}},
        {"<CHECKBOX CHECKED=TRUE CAPTION=\"Show\"/>",
         "QCheckBox",
         [](QWidget *c) {
             EXPECT_TRUE(static_cast<QCheckBox *>(c)->isChecked());
             EXPECT_EQ(static_cast<QCheckBox *>(c)->text(), QLatin1String("Show"));
         },
         click,
         {QStringLiteral("QCheckBox:ONCLICK")}},
        {"<RADIOBUTTON/>",
         "QRadioButton",
         [](QWidget *c) { EXPECT_FALSE(static_cast<QRadioButton *>(c)->isChecked()); },
         click,
         {QStringLiteral("QRadioButton:ONCLICK")}},
        {"<LISTBOX><ITEM CAPTION=\"Bar\"/></LISTBOX>",
         "qv::TChartTypeList",
         [](QWidget *c) {
             auto *list = static_cast<QListWidget *>(c);
             ASSERT_EQ(list->count(), 1);
             EXPECT_EQ(list->item(0)->text(), QLatin1String("Bar"));
         },
         [](QWidget *c) {
             auto *list = static_cast<QListWidget *>(c);
             // Emitting the item signals directly works on a list that is not on screen and gives
             // one ONCLICK and one ONDBLCLICK, without depending on item positions or on the
             // timing of clicks.
             Q_EMIT list->itemClicked(list->item(0));
             Q_EMIT list->itemDoubleClicked(list->item(0));
         },
         {QStringLiteral("qv::TChartTypeList:ONCLICK"), QStringLiteral("qv::TChartTypeList:ONDBLCLICK")}},
        {"<CODEEDITOR TEXT=\"One/nTwo/tThree\" HIGHLIGHTER=SQL/>",
         "QsciScintilla",
         [](QWidget *c) {
             auto *editor = static_cast<QsciScintilla *>(c);
             EXPECT_EQ(editor->text(), QLatin1String("One\nTwo\tThree"));
             EXPECT_EQ(editor->lexer(), nullptr); // no highlighter registered
         },
         nullptr,
         {}},
        {"<DUALLIST AVAILABLECAPTION=\"Fields\" SELECTEDCAPTION=\"Chosen\"/>",
         "qv::TfrmDualList",
         [](QWidget *c) {
             auto *dual = static_cast<TfrmDualList *>(c);
             EXPECT_EQ(dual->lblAvailable->text(), QLatin1String("Fields"));
             EXPECT_EQ(dual->lblSelected->text(), QLatin1String("Chosen"));
         },
         [](QWidget *c) {
             auto *dual = static_cast<TfrmDualList *>(c);
             // Both lists need an item first, because itemClicked carries one.
             dual->AddAvailableItem(QStringLiteral("a"));
             dual->AddSelectedItem(QStringLiteral("b"));
             Q_EMIT dual->lbAvailable->itemClicked(dual->lbAvailable->item(0));
             Q_EMIT dual->lbSelected->itemClicked(dual->lbSelected->item(0));
             // The sort change is a callback and not a signal. It is called with the frame as
             // sender, so it is recorded under the frame and not under one of its lists.
             dual->OnSortChange(dual);
         },
         {QStringLiteral("lbAvailable:ONCLICK"), QStringLiteral("lbSelected:ONCLICK"),
          QStringLiteral("qv::TfrmDualList:ONSORTCHANGE")}},
        {"<SORTLIST/>",
         "qv::TfrmSortList",
         nullptr,
         [](QWidget *c) {
             auto *sort = static_cast<TfrmSortList *>(c);
             sort->lbItems->addItem(QStringLiteral("a"));
             Q_EMIT sort->lbItems->itemClicked(sort->lbItems->item(0));
             Q_EMIT sort->lbItems->itemDoubleClicked(sort->lbItems->item(0));
             sort->OnSortChange(sort);
         },
         {QStringLiteral("lbItems:ONCLICK"), QStringLiteral("lbItems:ONDBLCLICK"),
          QStringLiteral("qv::TfrmSortList:ONSORTCHANGE")}},
    };
    for (const TagCase &c : cases) {
        SCOPED_TRACE(c.Markup);
        // With a fresh window per row, Page1 is the sole page and no control of an earlier row can
        // be found or fire.
        NewForm(CreateForm<TfrmWizardTemplate>());
        QWidget *control = First(QString::fromLatin1(c.Markup));
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->metaObject()->className(), c.Class);
        // The attributes kept for the control must equal those of its tag parsed alone. For nested
        // markup such as TABCONTROL, first() picks the outer tag, which is the one the control was
        // made from.
        EXPECT_EQ(
            Form->TagAttributes(control),
            ParseWizardTag(SplitPageMarkup({QString::fromLatin1(c.Markup)}, QString(), false).first()).Attributes);
        if (c.Check)
            c.Check(control);
        // Building the page or the check may already have recorded something, as the spinner row
        // does by setting 12345, so the list is emptied right before the trigger.
        Events.clear();
        if (c.Trigger)
            c.Trigger(control);
        EXPECT_EQ(Events, c.Events);
    }
    // None of the rows may have asked anything, the image with the missing file included.
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WizardWindow, TagsOutOfPlaceMakeNothing)
{
    // FOO is unknown, and TABSHEET and ITEM stand where no tab control, combo or list takes them,
    // once directly on the page and once inside a group box. They are passed over without ending
    // the page, so the group box is still made.
    QWidget *page = Build(QStringLiteral("<PAGE><FOO NAME=x/><TABSHEET/><ITEM CAPTION=a/><GROUPBOX>"
                                         "<TABSHEET/></GROUPBOX></PAGE>"));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(Form->PageControls(page).size(), 1);
    EXPECT_STREQ(Form->PageControls(page).first()->metaObject()->className(), "qv::TDataPanel");
    // The markup opens six tags, yet two texts are kept: a tag that makes nothing leaves no entry.
    EXPECT_EQ(Form->TagTexts.size(), 2);

    // Without a PAGE tag no page is made, even though the tags themselves are known, and the page
    // count stays as it was.
    EXPECT_EQ(Build(QStringLiteral("<LABEL/><EDITBOX/>"), 2), nullptr);
    EXPECT_EQ(Form->nbWizard->count(), 1);
}

TEST_F(WizardWindow, ContainersNestAndEndTagsClose)
{
    QWidget *page = Build(QStringLiteral(
        "<PAGE CAPTION=\"First\" HELPID=12><GROUPBOX NAME=grp WIDTH=200 HEIGHT=200><EDITBOX NAME=inner TOP=20 "
        "HEIGHT=MAXIMUM/></GROUPBOX><EDITBOX NAME=outer/><TABCONTROL><TABSHEET><EDITBOX NAME=sheet TOP=20 "
        "HEIGHT=MAXIMUM/></TABSHEET></TABCONTROL></PAGE><LABEL NAME=after/>"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Form->windowTitle(), QLatin1String("First"));
    EXPECT_EQ(page->objectName(), QLatin1String("Page1"));
    // Names are kept in upper case and looked up without regard to case: the markup says grp.
    QWidget *group = Form->FindWizardControl(QStringLiteral("GRP"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Form->FindWizardControl(QStringLiteral("inner"))->parentWidget(), group);
    // HEIGHT=MAXIMUM fills the container below TOP: of the 200 of the group box, 20 go to the top
    // and 10 stay free at the foot, which leaves 170.
    EXPECT_EQ(Form->FindWizardControl(QStringLiteral("inner"))->height(), 170);
    EXPECT_EQ(Form->FindWizardControl(QStringLiteral("outer"))->parentWidget(), page);
    // A sheet has no size before it is shown: the notebook measures.
    EXPECT_EQ(Form->FindWizardControl(QStringLiteral("sheet"))->height(), 229 - 20 - 5);
    // The label stands after the closing PAGE tag, where nothing is made any more.
    EXPECT_EQ(Form->FindWizardControl(QStringLiteral("after")), nullptr);

    EXPECT_EQ(TfrmWizardTemplate::PageHelpContext(page), 12);
    // The window is not on screen in this test, so isVisible would be false in any case.
    // isVisibleTo tells whether the button would show together with its window.
    EXPECT_TRUE(Form->btnHelp->isVisibleTo(Form.get()));
    Build(QStringLiteral("<PAGE><LABEL/></PAGE>"), 2);
    // A new page becomes the current one, so the help button now follows page 2, which has no
    // HELPID.
    EXPECT_EQ(Form->nbWizard->currentIndex(), 1);
    EXPECT_FALSE(Form->btnHelp->isVisibleTo(Form.get()));
    EXPECT_TRUE(Form->btnWizardNavNext->isEnabled());
    EXPECT_TRUE(Form->btnWizardNavOK->isEnabled());
    // Building a page makes it current and also leaves its name as the next one. StartPages
    // therefore sets both the page and NextPageName itself once its pages are built.
    EXPECT_EQ(Form->NextPageName, QLatin1String("Page2"));
    // Going back to page 1 brings the help button back: it follows the page shown and not the page
    // built last.
    Form->nbWizard->setCurrentIndex(0);
    EXPECT_TRUE(Form->btnHelp->isVisibleTo(Form.get()));
}

TEST_F(WizardWindow, PlaceholdersAreFilledInPlace)
{
    // The section exists but is empty, as when a derived file leaves its content to the base.
    const QString derived = Write(QStringLiteral("derived.crw"), QStringLiteral("[Blank]\n\n"));
    // With the last argument true the empty section gives a blank page, which is returned so that
    // it can be handed in again and filled later.
    QWidget *placeholder = Form->BuildWizardPage(derived, QStringLiteral("Blank"), nullptr, true);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(Form->windowTitle(), QLatin1String("Quavindrel Report Builder Wizard"));
    // With a second page built in between, the check below can tell filling in place from adding a
    // new page at the end.
    Build(QStringLiteral("<PAGE><LABEL/></PAGE>"), 2);

    const QString base = Write(QStringLiteral("base/base.crw"),
                               QStringLiteral("[Blank]\n<PAGE CAPTION=\"Filled\"><EDITBOX NAME=filled/></PAGE>\n"));
    // The same page goes in as the third argument. The result is null this time, since the section
    // had content and leaves nothing to be filled.
    EXPECT_EQ(Form->BuildWizardPage(base, QStringLiteral("Blank"), placeholder, false), nullptr);
    EXPECT_EQ(Form->nbWizard->indexOf(placeholder), 0);
    EXPECT_EQ(Form->windowTitle(), QLatin1String("Filled"));
    EXPECT_EQ(Form->FindWizardControl(QStringLiteral("filled"))->parentWidget(), placeholder);
}

TEST_F(WizardWindow, AlignedControlsFollowTheirContainer)
{
    // The client-aligned edit comes first in the markup but still gets what the others leave, so
    // the order of the tags does not decide who is laid out first.
    First(QStringLiteral("<GROUPBOX NAME=grp NOBORDER=TRUE WIDTH=200 HEIGHT=100><EDITBOX NAME=fill ALIGNMENT=CLIENT/>"
                         "<EDITBOX NAME=side WIDTH=30 ALIGNMENT=LEFT/><EDITBOX NAME=foot HEIGHT=20 "
                         "ALIGNMENT=BOTTOM/></GROUPBOX>"));
    QWidget *group = Form->FindWizardControl(QStringLiteral("grp"));
    ASSERT_NE(group, nullptr);
    // Qt holds back the resize event of a hidden widget until it is shown, so the window must be
    // on screen for the resize below to reach the group box at once.
    Form->show();
    group->resize(300, 150);
    // In a box of 300 by 150 the foot takes the full width at 150 - 20 = 130. The left edit gets
    // the 130 above it, and the client edit gets the remaining 300 - 30 = 270 by 130.
    EXPECT_EQ(Form->FindWizardControl(QStringLiteral("foot"))->geometry(), QRect(0, 130, 300, 20));
    EXPECT_EQ(Form->FindWizardControl(QStringLiteral("side"))->geometry(), QRect(0, 0, 30, 130));
    EXPECT_EQ(Form->FindWizardControl(QStringLiteral("fill"))->geometry(), QRect(30, 0, 270, 130));
}

TEST_F(WizardWindow, NamesAndEqualNamesOnLaterPages)
{
    auto *label = qobject_cast<QLabel *>(First(QStringLiteral("<LABEL NAME=lblTitle CAPTION=\"Hello There\"/>")));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->objectName(), QLatin1String("LBLTITLE"));
    EXPECT_EQ(label->text(), QLatin1String("Hello There"));
    EXPECT_EQ(Form->FindWizardControl(QStringLiteral("lbltitle")), label);

    // One name starts with a digit and the other is a reserved word of the script language. Each
    // is refused with a message, but the edit is still made, only without a name.
    QWidget *bad = First(QStringLiteral("<EDITBOX NAME=\"1abc\"/><EDITBOX NAME=\"new\"/>"));
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->objectName(), QString());
    EXPECT_EQ(Shown, QStringList({QStringLiteral("\"1abc\" is not a valid component name."),
                                  QStringLiteral("\"new\" is not a valid component name.")}));

    Build(QStringLiteral("<PAGE><EDITBOX NAME=twin/></PAGE>"), 2);
    Build(QStringLiteral("<PAGE><LABEL/></PAGE>"), 3);
    // The two names differ in case alone, and page 3 between them has no such control. The lookup
    // must give the one on the later page.
    QWidget *later = Build(QStringLiteral("<PAGE><EDITBOX NAME=Twin/></PAGE>"), 4);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(Form->FindWizardControl(QStringLiteral("TWIN"))->parentWidget(), later);
}

TEST_F(WizardWindow, FontsFollowSizeAndStyleAttributes)
{
    // SIZE takes a step such as BIG, an offset such as +2, or the name of another control whose
    // size is copied. FONTSTYLE, BOLD and ITALIC can name a control in the same way. The control
    // named copy stands before those that refer to it.
    QWidget *page = Build(QStringLiteral(
        "<PAGE><LABEL NAME=big SIZE=BIG/><LABEL NAME=biggest SIZE=+2/><LABEL NAME=tiny SIZE=small/>"
        "<LABEL NAME=tiniest SIZE=SMALLEST/><LABEL NAME=copy SIZE=BIG BOLD=TRUE ITALIC=YES/>"
        "<LABEL NAME=sized SIZE=copy/><LABEL NAME=styled FONTSTYLE=copy/><LABEL NAME=flagged BOLD=copy ITALIC=0/>"
        "<LABEL NAME=plain/></PAGE>"));
    ASSERT_NE(page, nullptr);
    auto font = [&](const char *name) { return Form->FindWizardControl(QLatin1String(name))->font(); };
    EXPECT_EQ(font("plain").family(), QLatin1String("Tahoma"));
    // The base size is 8 points. BIG gives 10 and +2 gives 13; small and SMALLEST both give 6, so
    // the family is checked as well for SMALLEST. SIZE=copy gives 10, the size of the BIG label it
    // names.
    const std::pair<const char *, int> sizes[] = {{"plain", 8}, {"big", 10},    {"biggest", 13},
                                                  {"tiny", 6},  {"tiniest", 6}, {"sized", 10}};
    for (const auto &[name, points] : sizes)
        EXPECT_EQ(font(name).pointSize(), points) << name;
    EXPECT_EQ(font("tiniest").family(), QLatin1String("Small Fonts"));
    EXPECT_TRUE(font("copy").bold() && font("copy").italic());
    // SIZE=copy takes over the size and leaves the style behind, although the control it names is
    // bold and italic.
    EXPECT_FALSE(font("sized").bold());
    EXPECT_TRUE(font("styled").bold() && font("styled").italic());
    EXPECT_TRUE(font("flagged").bold());
    EXPECT_FALSE(font("flagged").italic());

    // This window was created with the setting off and still follows it here, so the setting is
    // read when the controls are built and not when the window is made.
    SetSetting(siUseUnicodeFonts, true);
    QWidget *unicode = First(QStringLiteral("<LABEL/>"));
    // Set back before the assertion below, which would leave the test early if it failed.
    SetSetting(siUseUnicodeFonts, false);
    ASSERT_NE(unicode, nullptr);
    EXPECT_EQ(unicode->font().family(), QLatin1String("Arial Unicode MS"));
    EXPECT_EQ(unicode->font().pointSize(), 9);
}

TEST_F(WizardWindow, BrowseButtonSitsBesideItsEdit)
{
    auto *edit = qobject_cast<QLineEdit *>(
        First(QStringLiteral("<BROWSEEDITBOX LEFT=10 TOP=5 WIDTH=200 HEIGHT=21 ENABLED=FALSE DIRECTORYBROWSE=TRUE/>")));
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(Form->BrowseButtons.size(), 1u);
    // Each entry pairs an edit with its button, the edit first.
    TDazurBitBtn *button = Form->BrowseButtons.front().second;
    EXPECT_EQ(Form->BrowseButtons.front().first, edit);
    // Edit and button share the given width of 200. The button is a square as high as the edit,
    // 21, with a gap of 1, which leaves 200 - 21 - 1 = 178 for the edit.
    EXPECT_EQ(edit->geometry(), QRect(10, 5, 178, 21));
    EXPECT_EQ(button->geometry(), QRect(10 + 178 + 1, 5, 21, 21));
    EXPECT_EQ(button->parentWidget(), edit->parentWidget());
    // ENABLED=FALSE on the edit reaches its button too.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), QLatin1String("Browse for Directory"));
}

TEST_F(WizardWindow, ProfileButtonsFollowTheServerCombo)
{
    auto *combo = qobject_cast<TCorbentServerCombo *>(
        First(QStringLiteral("<PVXCOMBOBOX NAME=srv LEFT=10 TOP=30 WIDTH=200 ONCHANGE=changed/>")));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->ServerTypes(), TServerTypes(stPVX));
    QList<TDazurBitBtn *> buttons;
    // The buttons are siblings of the combo, so they are gathered from the parent. Its children
    // are in the order they were added: Add, Edit, Delete.
    for (QObject *child : combo->parentWidget()->children())
        if (auto *button = qobject_cast<TDazurBitBtn *>(child))
            buttons << button;
    ASSERT_EQ(buttons.size(), 3);
    // The three square buttons, one pixel lower than the combo is high, come out of the given
    // width. For a combo 23 high the side is 22: the combo gets 200 - 66 = 134 and the buttons
    // start at 144, 166 and 188, one pixel above the combo's top.
    const int side = combo->height() - 1;
    EXPECT_EQ(combo->geometry(), QRect(10, 30, 200 - 3 * side, side + 1));
    const char *hints[] = {"Add PVX Server", "Edit PVX Server", "Delete PVX Server"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->geometry(), QRect(10 + 200 - 3 * side + i * side, 29, side, side)) << i;
        EXPECT_EQ(buttons[i]->toolTip(), QLatin1String(hints[i]));
        EXPECT_FALSE(buttons[i]->Glyph().isNull());
    }

    // Without a selected profile Edit and Delete ask nothing; Add opens the
    // profile dialog.
    buttons[1]->click();
    buttons[2]->click();
    EXPECT_TRUE(Shown.isEmpty());
    // The dialog is cancelled, so this checks that Add opens it and nothing beyond that.
    Answer = [](const TModalRequest &) -> std::optional<int> { return mrCancel; };
    buttons[0]->click();
    EXPECT_EQ(Shown.size(), 1);

    // The combo reports a change through its own signal, which has to arrive as ONCHANGE under the
    // control's name.
    Q_EMIT combo->ServerChanged();
    EXPECT_EQ(Events, QStringList(QStringLiteral("SRV:ONCHANGE")));
}

TEST_F(WizardWindow, FolderBrowsingAsksAgainWhileNotValid)
{
    // The canonical form is used because a temporary folder reached through a link would otherwise
    // compare unequal.
    const QString folder = QDir(qv::test::TempFolder()).canonicalPath();
    auto *edit = qobject_cast<QLineEdit *>(First(QStringLiteral("<BROWSEEDITBOX NAME=dir DIRECTORYBROWSE=TRUE/>")));
    ASSERT_NE(edit, nullptr);
    edit->setText(folder);
    int dialogs = 0;
    // Folder dialogs are counted and given the folder a user would pick. Other requests are
    // answered with mrOk and not counted.
    Answer = [&](const TModalRequest &request) -> std::optional<int> {
        if (qobject_cast<TFolderDialogWindow *>(request.Dialog)) {
            ++dialogs;
            Form->fdWizard->SetDirectory(folder);
        }
        return mrOk;
    };
    // Plays the part of an ONVALIDATE script. The first run refuses by clearing IsValid, which
    // brings the dialog up again; the second accepts and changes ValidateText. The flag lives in
    // the lambda itself, hence mutable.
    During = [this, rejected = false](QWidget *, const QString &event) mutable {
        EXPECT_EQ(event, QLatin1String("ONVALIDATE"));
        if (!rejected) {
            rejected = true;
            Form->ScriptVariables.IsValid = false;
        } else {
            Form->ScriptVariables.ValidateText += QStringLiteral("/checked");
        }
    };
    Form->BrowseButtons.front().second->click();
    // The second run does not touch IsValid, so the browsing must have set it back to true before
    // firing again. Otherwise the refusal would last and a third dialog would follow.
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(Events, QStringList({QStringLiteral("DIR:ONVALIDATE"), QStringLiteral("DIR:ONVALIDATE")}));
    // The edit receives ValidateText as the script left it, not the folder as it was picked.
    EXPECT_EQ(edit->text(), folder + QStringLiteral("/checked"));

    Events.clear();
    dialogs = 0;
    // A cancelled dialog ends the browsing at once: no ONVALIDATE is fired and the edit keeps its
    // text.
    Answer = [&](const TModalRequest &) -> std::optional<int> {
        ++dialogs;
        return mrCancel;
    };
    Form->BrowseButtons.front().second->click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(Events.isEmpty());
    EXPECT_EQ(edit->text(), folder + QStringLiteral("/checked"));
    EXPECT_TRUE(Form->ScriptVariables.IsValid);
}

TEST_F(WizardWindow, ControlsFireEnterAndExit)
{
    QWidget *edit = First(QStringLiteral("<EDITBOX NAME=first/>"));
    ASSERT_NE(edit, nullptr);
    // The focus events are sent directly, because a window that is not on screen cannot take the
    // focus.
    for (const QEvent::Type type : {QEvent::FocusIn, QEvent::FocusOut}) {
        QFocusEvent event(type);
        QCoreApplication::sendEvent(edit, &event);
    }
    EXPECT_EQ(Events, QStringList({QStringLiteral("FIRST:ONENTER"), QStringLiteral("FIRST:ONEXIT")}));
    // A script's own number in Tag leaves the tag the control was made from.
    edit->setProperty("tag", 99);
    // The attribute comes back with the name in upper case, although the markup says first.
    EXPECT_EQ(Form->TagAttributes(edit), QStringList(QStringLiteral("NAME=FIRST")));
}

TEST_F(WizardWindow, IntegerEditsTakeOnlyDigitsAndMinus)
{
    auto *edit = qobject_cast<QLineEdit *>(First(QStringLiteral("<EDITBOX NUMERICTYPE=INTEGER/>")));
    auto *free = qobject_cast<QLineEdit *>(First(QStringLiteral("<EDITBOX NUMERICTYPE=FLOAT/>")));
    ASSERT_TRUE(edit && free);
    // Both edits get the same five keys. The INTEGER one drops the point and the letter and keeps
    // "1-2": the filter judges single keys and not the number they form, so a minus passes in the
    // middle too. The FLOAT one filters nothing.
    for (QLineEdit *target : {edit, free})
        for (const QChar c : QStringLiteral("1.a-2"))
            qv::test::SendKey(target, c.unicode(), Qt::NoModifier, QString(c));
    EXPECT_EQ(edit->text(), QLatin1String("1-2"));
    EXPECT_EQ(free->text(), QLatin1String("1.a-2"));
}

TEST_F(WizardWindow, ImagesResolveAgainstTheSupplyingFileThenTheStartedOne)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QDir().mkpath(m_folder + QStringLiteral("/base"));
    // One picture lies beside the base file and the other beside the started file, so each can be
    // found in one of the two places and not in the other.
    ASSERT_TRUE(picture.save(m_folder + QStringLiteral("/base/beside-base.png")));
    ASSERT_TRUE(picture.save(m_folder + QStringLiteral("/beside-start.png")));
    const QString started = Write(QStringLiteral("start.crw"), QStringLiteral("[Header]\n"));
    // The first entry is the file the wizard was started from, which is the second place searched.
    Form->WizardFiles = {started};
    const QString base =
        Write(QStringLiteral("base/base.crw"),
              QStringLiteral(
                  "[Pictures]\n<PAGE><IMAGE NAME=one FILENAME=\"beside-base.png\"/>"
                  "<IMAGE NAME=two FILENAME=\"beside-start.png\"/><IMAGE NAME=three FILENAME=none.png/></PAGE>\n"));
    Form->BuildWizardPage(base, QStringLiteral("Pictures"), nullptr, false);
    auto pixmap = [&](const char *name) {
        return static_cast<QLabel *>(Form->FindWizardControl(QLatin1String(name)))->pixmap();
    };
    // The first picture is found beside base.crw, which supplies the page. The second is missing
    // there and comes from the folder of start.crw. The third is in neither and leaves its label
    // without a pixmap.
    EXPECT_EQ(pixmap("one").size(), QSize(4, 3));
    EXPECT_EQ(pixmap("two").size(), QSize(4, 3));
    EXPECT_TRUE(pixmap("three").isNull());
}

namespace {

// A window whose BOOM tags fail as a broken control would.
class TFailingWizard : public TfrmWizardTemplate
{
public:
    QWidget *CreateWizardControl(QWidget *page, QWidget *container, QWidget *itemsTarget, const QStringList &attributes,
                                 const QString &tagName) override
    {
        // Thrown where the window makes its controls, so the exception meets the same handling as
        // a failing control would. Other tags go on to the normal method.
        if (tagName == QLatin1String("BOOM"))
            throw Exception(QStringLiteral("It broke"));
        return TfrmWizardTemplate::CreateWizardControl(page, container, itemsTarget, attributes, tagName);
    }
};

} // namespace

TEST_F(WizardWindow, AFailingTagEndsThePageWithItsMessage)
{
    NewForm(CreateForm<TFailingWizard>());
    // The failing tag stands between two labels: the one before it stays on the page, and the one
    // after it must not be made.
    QWidget *page = Build(QStringLiteral("<PAGE><LABEL NAME=before/><BOOM SIZE=1/><LABEL NAME=after/></PAGE>"));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(Form->PageControls(page).size(), 1);
    EXPECT_EQ(Form->PageControls(page).first()->objectName(), QLatin1String("BEFORE"));
    EXPECT_EQ(Shown, QStringList(QStringLiteral("There was an error parsing this tag:\n\n<BOOM SIZE=1/>\n\nIt broke")));
}

namespace {

// A wizard window together with a report that holds one chart, announced in the shared registry as
// the chart the wizard works on.
class WizardWithReport : public WizardWindow
{
protected:
    void SetUp() override
    {
        WizardWindow::SetUp();
        qv::test::LoadShippedSchema();
        Report = std::make_unique<TQVReport>(nullptr);
        auto *band = new TReportBand(Report.get());
        band->SetParent(Report.get());
        Chart = CreateReportElement<TReportGraph>(Report.get(), band);
        SharedRegistry().WizardChart = Chart;
    }
    void TearDown() override
    {
        // The window goes before the report, so nothing in it can reach the chart once the chart
        // is gone.
        Form.reset();
        Report.reset();
        ClearElementRegistry(DTDElementList());
    }

    std::unique_ptr<TQVReport> Report;
    // Created with the report as its owner; valid until Report is reset.
    TReportGraph *Chart = nullptr;
};

} // namespace

TEST_F(WizardWithReport, SettingsPagesLoadAndStoreUnchanged)
{
    // A control stands for the attribute named after its two-letter prefix: edTitle for title,
    // cbLegendPos for legendpos, spDepth for depth. The controls are spread over two sheets, and
    // both have to be visited.
    auto *tabs = qobject_cast<QTabWidget *>(First(QStringLiteral(
        "<TABCONTROL><TABSHEET CAPTION=General><EDITBOX NAME=\"edTitle\"/><COMBOBOX NAME=\"cbLegendPos\">"
        "<ITEM CAPTION=\"Left\"/><ITEM CAPTION=\"Right\"/></COMBOBOX><COLORPICKER NAME=\"cpBackColor\"/>"
        "<COLORPICKER NAME=\"cpLineColor\"/><COLORPICKER NAME=\"cpTextColor\"/><COLORPICKER NAME=\"cpNoColor\"/>"
        "</TABSHEET><TABSHEET><SPINNER NAME=\"spDepth\"/><CHECKBOX NAME=\"cbShowLegend\"/></TABSHEET></TABCONTROL>")));
    ASSERT_NE(tabs, nullptr);
    auto *none = qobject_cast<TColorBox *>(Form->FindWizardControl(QStringLiteral("cpNoColor")));
    ASSERT_NE(none, nullptr);
    // The attributes below have no entry for this control. None is chosen by hand to check that
    // loading leaves it alone and that storing writes no entry for it.
    none->setCurrentIndex(none->findText(QStringLiteral("None")));

    const QString attributes = QStringLiteral(
        "title=Sales;legendpos=Right;backcolor=#C0DCC0;linecolor=#123456;textcolor=#FF0000;depth=-15;showlegend=yes");
    Chart->ChartAttributes = attributes;
    TGraphSeriesList series;
    LoadChartSettings(tabs, nullptr, series);
    // #C0DCC0 is recognised as one of the listed colours and shown by its name.
    EXPECT_EQ(static_cast<TColorBox *>(Form->FindWizardControl(QStringLiteral("cpBackColor")))->currentText(),
              QLatin1String("Money Green"));
    EXPECT_EQ(none->Selected(), clNone);

    QString key, stored;
    StoreChartSettings(tabs, key, stored);
    // The whole string is compared, so the entries must come back in the order of the controls
    // across both sheets, with the colours, the negative depth and the yes written as they were,
    // and with nothing for the control set to None.
    EXPECT_EQ(stored, attributes);
}

TEST_F(WizardWithReport, FileBrowsingMakesPathsRelativeToTheReport)
{
    // The file has to exist for the dialog to select it; its content does not matter.
    const QString chosen = Write(QStringLiteral("sub/b.qvr"), QString());
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    // The report's file name gives the folder that relative paths start from.
    Report->SetFileName(folder + QStringLiteral("/a.qvr"));
    // Browsing asks the registry for the active report, so it has to be supplied here.
    SharedRegistry().OnGetActiveReport = [this] { return Report.get(); };
    QWidget *page = Build(QStringLiteral("<PAGE><BROWSEEDITBOX NAME=rel RELATIVEPATHS=TRUE/><BROWSEEDITBOX NAME=full/>"
                                         "</PAGE>"));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(Form->BrowseButtons.size(), 2u);
    auto *relative = qobject_cast<QLineEdit *>(Form->FindWizardControl(QStringLiteral("rel")));
    // The old path decides where the dialog opens, here in the subfolder sub, although old.qvr
    // itself was not written.
    relative->setText(folder + QStringLiteral("/sub/old.qvr"));
    QStringList startedIn;
    Answer = [&](const TModalRequest &request) -> std::optional<int> {
        // A cast to a reference throws if the request is something other than a file dialog, so a
        // wrong kind of request does not pass unnoticed.
        auto &dialog = dynamic_cast<QFileDialog &>(*request.Dialog);
        startedIn << dialog.directory().absolutePath();
        dialog.selectFile(chosen);
        return mrOk;
    };
    for (const auto &[edit, button] : Form->BrowseButtons)
        button->click();
    // The callback refers to this fixture and must not outlive it. It is taken out before the
    // assertions, since one of those may end the test early.
    SharedRegistry().OnGetActiveReport = nullptr;
    ASSERT_EQ(startedIn.size(), 2);
    EXPECT_EQ(startedIn.first(), folder + QStringLiteral("/sub"));
    // Seen from a.qvr, the chosen file is sub/b.qvr. The edit without RELATIVEPATHS gets the full
    // path instead.
    EXPECT_EQ(relative->text(), QLatin1String("sub/b.qvr"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(Form->FindWizardControl(QStringLiteral("full")))->text(),
              QFileInfo(chosen).canonicalFilePath());
    EXPECT_EQ(Events, QStringList({QStringLiteral("REL:ONVALIDATE"), QStringLiteral("FULL:ONVALIDATE")}));
}

namespace {

// A started wizard of one page built from `markup` in file "Run.crw" with
// the script sections given, its controls published and events enabled;
// errors the scripts raise are kept in Errors.
class WizardScriptEvents : public WizardWindow
{
protected:
    void SetUp() override
    {
        WizardWindow::SetUp();
        // The handler in place before is kept so that TearDown can put it back.
        m_previous =
            SetExceptionHandler([this](QObject *, const std::exception &error) { Errors << ExceptionMessage(error); });
    }
    // The handler set up above writes into this fixture and must not stay installed after it.
    void TearDown() override { SetExceptionHandler(m_previous); }

    QWidget *Start(const QString &markup, const QString &scripts)
    {
        // The page and its scripts share one file: the header section, then Main with the markup,
        // then the script sections. Passing both texts to a single arg call replaces both marks in
        // one pass, so a %2 inside the markup would stay untouched.
        const QString file = Write(QStringLiteral("Run.crw"), QStringLiteral("[Quavindrel ReportBuilder Wizard]\n"
                                                                             "[Main]\n<PAGE>%1</PAGE>\n%2\n")
                                                                  .arg(markup, scripts));
        // The position in this list is the file number used by RunScriptSection and
        // CurrentScriptFile; this file is 0, and bases are appended after it.
        Form->WizardFiles = {file};
        Form->BuildWizardPage(file, QStringLiteral("Main"), nullptr, false);
        QWidget *page = Form->nbWizard->widget(Form->nbWizard->count() - 1);
        // Publishing lets scripts reach the controls by name, as in SECOND.Text.
        for (QWidget *control : Form->PageControls(page))
            Form->psWizard.Publish(control);
        // Turned on last, so that nothing done while building runs a script section.
        Form->EventsEnabled = true;
        return page;
    }

    QStringList Errors;

private:
    TExceptionHandler m_previous;
};

} // namespace

TEST_F(WizardScriptEvents, ControlEventsRunTheirSectionOnlyOutsideScripts)
{
    Start(QStringLiteral("<EDITBOX NAME=first ONCHANGE=Changed/><EDITBOX NAME=second ONCHANGE=Changed/>"),
          QStringLiteral("[Changed]\n"
                         "ValidateText = ValidateText + CallingControlName + ';';\n"
                         "SECOND.Text = 'set by the script';\n"));
    auto *first = qobject_cast<QLineEdit *>(Form->FindWizardControl(QStringLiteral("FIRST")));
    auto *second = qobject_cast<QLineEdit *>(Form->FindWizardControl(QStringLiteral("SECOND")));
    ASSERT_TRUE(first && second);

    // With events off the same change runs no section, so the log stays empty.
    Form->EventsEnabled = false;
    first->setText(QStringLiteral("before the start"));
    EXPECT_EQ(Form->ScriptVariables.ValidateText, QString());

    Form->EventsEnabled = true;
    first->setText(QStringLiteral("typed"));
    // The script's change of SECOND fires no event of its own.
    EXPECT_EQ(Form->ScriptVariables.ValidateText, QLatin1String("FIRST;"));
    EXPECT_EQ(second->text(), QLatin1String("set by the script"));
    EXPECT_EQ(Form->ScriptVariables.CallingControlName, QLatin1String("FIRST"));
    EXPECT_EQ(Form->CurrentScriptSection.compare(QLatin1String("Changed"), Qt::CaseInsensitive), 0);
    EXPECT_EQ(Form->CurrentScriptFile, 0);
    EXPECT_FALSE(Form->ScriptRunning);
    // Override cursors form a stack for the whole application, so one left behind by a script run
    // would stay over every window.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(WizardScriptEvents, ListsOfDualAndSortListsStandForTheirFrame)
{
    // Both controls share one section. It assigns ValidateText instead of adding to it, so each
    // case below starts afresh.
    Start(QStringLiteral("<DUALLIST NAME=fields ONCLICK=Clicked/><SORTLIST NAME=order ONCLICK=Clicked/>"),
          QStringLiteral("[Clicked]\nValidateText = CallingControlName + ':' + SelectedListBox;\n"));
    auto *dual = qobject_cast<TfrmDualList *>(Form->FindWizardControl(QStringLiteral("FIELDS")));
    auto *sort = qobject_cast<TfrmSortList *>(Form->FindWizardControl(QStringLiteral("ORDER")));
    ASSERT_TRUE(dual && sort);
    const struct
    {
        QWidget *List;
        const char *Expected;
    } cases[] = {
        {dual->lbSelected, "FIELDS:true"}, {dual->lbAvailable, "FIELDS:false"}, {sort->lbItems, "ORDER:false"}};
    for (const auto &c : cases) {
        // The event is fired on an inner list, but the script sees the name of the frame.
        // SelectedListBox is true for the selected list of a dual list and false for the other
        // two.
        Form->FireControlEvent(c.List, QStringLiteral("ONCLICK"));
        EXPECT_EQ(Form->ScriptVariables.ValidateText, QLatin1String(c.Expected)) << c.Expected;
    }
}

TEST_F(WizardScriptEvents, AnErrorRestoresTheButtonsAndIsReportedWithItsLines)
{
    Start(QStringLiteral("<BROWSEEDITBOX NAME=path ONCHANGE=Broken/>"),
          QStringLiteral("[Broken]\nlet a = 1;\nPATH.Enabled = false;\nnoSuchFunction();\nlet b = 2;\nlet c = 3;"));
    // An error puts the navigation buttons back to these saved states. They are mixed on purpose,
    // so setting the three buttons alike would not pass.
    Form->SavedPreviousEnabled = true;
    Form->SavedNextEnabled = false;
    Form->SavedCancelEnabled = true;
    for (QWidget *button : {Form->btnWizardNavPrevious, Form->btnWizardNavNext, Form->btnWizardNavCancel})
        button->setEnabled(!button->isEnabled());

    // The second argument is the file in WizardFiles from which the section is searched.
    EXPECT_FALSE(Form->RunScriptSection(QStringLiteral("Broken"), 0));
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors.first().endsWith(QStringLiteral("\n\n1: let a = 1;\n2: PATH.Enabled = false;\n"
                                                       "3: noSuchFunction();\n4: let b = 2;\n5: let c = 3;\n")))
        << Errors.first().toStdString();
    EXPECT_TRUE(Form->btnWizardNavPrevious->isEnabled());
    EXPECT_FALSE(Form->btnWizardNavNext->isEnabled());
    EXPECT_TRUE(Form->btnWizardNavCancel->isEnabled());
    // The browse button follows its edit, disabled by the lines that ran.
    EXPECT_FALSE(Form->BrowseButtons.front().second->isEnabled());
    EXPECT_FALSE(Form->ScriptRunning);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A section no file has runs nothing and fails nothing.
    EXPECT_TRUE(Form->RunScriptSection(QStringLiteral("Absent"), 0));
    EXPECT_EQ(Errors.size(), 1);
}

TEST_F(WizardScriptEvents, ARunawaySectionIsStoppedAndReportedWithItsFile)
{
    Start(QStringLiteral("<EDITBOX NAME=typed ONCHANGE=Loop/>"),
          QStringLiteral("[Loop]\nTYPED.Text = 'changed';\nwhile (true) {}\n[Fine]\nValidateText = 'ran';\n"));
    // The time limit of 300 milliseconds is what the message below calls 0.3 seconds. The second
    // limit is set to 2 to the power of 40, far out of the way, so that the time ends the loop.
    Form->psWizard.SetLimits({std::chrono::milliseconds(300), qint64(1) << 40});
    Form->SavedNextEnabled = true;
    // Set against the saved state, so the check below shows that stopping a script restores the
    // buttons just as an error does.
    Form->btnWizardNavNext->setEnabled(false);

    EXPECT_FALSE(Form->RunScriptSection(QStringLiteral("Loop"), 0));
    ASSERT_EQ(Errors.size(), 1);
    // A stopped section is reported by section and file, since an endless loop has no failing
    // statement to point at.
    EXPECT_TRUE(Errors.first().startsWith(QStringLiteral("The script section \"Loop\" of the wizard file \"") +
                                          Form->WizardFiles.first() +
                                          QStringLiteral("\" was stopped: it ran for more than 0.3 seconds.")))
        << Errors.first().toStdString();
    EXPECT_TRUE(Form->btnWizardNavNext->isEnabled());
    EXPECT_FALSE(Form->ScriptRunning);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The window goes on: its events and sections run again.
    EXPECT_TRUE(Form->RunScriptSection(QStringLiteral("Fine"), 0));
    EXPECT_EQ(Form->ScriptVariables.ValidateText, QLatin1String("ran"));
    EXPECT_EQ(Errors.size(), 1);
}

TEST_F(WizardScriptEvents, HeaderEventsRunTheSectionTheChainNames)
{
    const QString base = Write(QStringLiteral("Base.crw"), QStringLiteral("[Quavindrel ReportBuilder Wizard]\n"
                                                                          "ONFINISH=Done\n"
                                                                          "[Done]\nValidateText = 'base';\n"));
    Start(QString(), QStringLiteral("[Done]\nValidateText = 'derived';\n"));
    // Start sets the list anew, so the base has to be added after it: the derived file is 0 and
    // the base is 1.
    Form->WizardFiles << base;
    // The derived file names no ONFINISH: the base's names Done, searched
    // from the base on.
    EXPECT_TRUE(Form->RunHeaderEvent(QStringLiteral("ONFINISH")));
    // Both files have a section Done. A search starting at the derived file would have given
    // "derived".
    EXPECT_EQ(Form->ScriptVariables.ValidateText, QLatin1String("base"));
    EXPECT_EQ(Form->CurrentScriptFile, 1);
    // Neither file names an ONCANCEL. The call still succeeds, and the text stays as it was.
    EXPECT_TRUE(Form->RunHeaderEvent(QStringLiteral("ONCANCEL")));
    EXPECT_EQ(Form->ScriptVariables.ValidateText, QLatin1String("base"));
}

namespace {

// Three pages One, Two and Three of "Nav.crw", page One shown; the header,
// scripts and One's ONNEXT given.
class WizardNavigation : public WizardScriptEvents
{
protected:
    void StartPages(const QString &header, const QString &scripts,
                    const QString &leave = QStringLiteral("ValidateText += 'leave;';"),
                    const QString &controlsOfOne = QString())
    {
        // By default leaving One logs "leave;", showing Two or Three logs "show;", and coming back
        // to Two by Previous logs "reset;" instead of "show;". The log therefore gives the order
        // in which the page events ran.
        const QString file =
            Write(QStringLiteral("Nav.crw"),
                  QStringLiteral("[Quavindrel ReportBuilder Wizard]\n%1\n"
                                 "[One]\n<PAGE CAPTION=\"Start here\" ONNEXT=Leave ONEND=End>%4</PAGE>\n"
                                 "[Two]\n<PAGE ONSHOW=Shown ATTRIBRESET=Reset/>\n"
                                 "[Three]\n<PAGE ONSHOW=Shown/>\n"
                                 "[Leave]\n%3\n"
                                 "[Shown]\nValidateText += 'show;';\n"
                                 "[Reset]\nValidateText += 'reset;';\n"
                                 "[End]\nValidateText += 'end;';\n%2\n")
                      .arg(header, scripts, leave, controlsOfOne));
        Form->WizardFiles = {file};
        // Built in this order, the pages have the indexes 0, 1 and 2.
        for (const char *page : {"One", "Two", "Three"})
            Form->BuildWizardPage(file, QLatin1String(page), nullptr, false);
        Form->EventsEnabled = true;
        // Building left Three as the current page and its name as the next one, so both are set
        // back to a start on One with Two to follow. The buttons are worked out from them
        // afterwards.
        Form->nbWizard->setCurrentIndex(0);
        Form->NextPageName = QStringLiteral("Two");
        Form->UpdateButtons();
    }

    QString Page() const { return Form->nbWizard->currentWidget()->objectName(); }
    // A reference into the current window's variables, so tests can clear the log as well as read
    // it.
    QString &Log() const { return Form->ScriptVariables.ValidateText; }
};

} // namespace

TEST_F(WizardNavigation, NextAndPreviousFollowTheWayTaken)
{
    StartPages(QString(), QString());
    // While a next page is named, Next is enabled and Finish is not; on the last page it is the
    // other way round.
    EXPECT_TRUE(Form->btnWizardNavNext->isEnabled());
    EXPECT_FALSE(Form->btnWizardNavOK->isEnabled());

    // A script chose the way: Next goes to Three, Previous back to One.
    Form->NextPageName = QStringLiteral("three");
    Form->btnWizardNavNext->click();
    EXPECT_EQ(Page(), QLatin1String("Three"));
    EXPECT_EQ(Log(), QLatin1String("leave;show;"));
    // Three is the last page, so nothing follows it.
    EXPECT_EQ(Form->NextPageName, QString());
    // The history holds the page that was left. Two was passed over and does not appear.
    EXPECT_EQ(Form->PageHistory, QStringList(QStringLiteral("One")));
    EXPECT_EQ(Form->windowTitle(), QLatin1String("Quavindrel Report Builder Wizard"));
    EXPECT_TRUE(Form->btnWizardNavPrevious->isEnabled());
    EXPECT_FALSE(Form->btnWizardNavNext->isEnabled());
    EXPECT_TRUE(Form->btnWizardNavOK->isEnabled());

    Form->btnWizardNavPrevious->click();
    EXPECT_EQ(Page(), QLatin1String("One"));
    // Back on One the next page is again the one that follows in order; the earlier choice of
    // Three is forgotten.
    EXPECT_EQ(Form->NextPageName, QLatin1String("Two"));
    EXPECT_EQ(Form->windowTitle(), QLatin1String("Start here"));
    EXPECT_TRUE(Form->PageHistory.isEmpty());
    EXPECT_FALSE(Form->btnWizardNavPrevious->isEnabled());
    EXPECT_TRUE(Form->btnWizardNavNext->isEnabled());
    EXPECT_FALSE(Form->btnWizardNavOK->isEnabled());

    Log().clear();
    Form->btnWizardNavNext->click();
    Form->btnWizardNavNext->click();
    EXPECT_EQ(Page(), QLatin1String("Three"));
    Form->btnWizardNavPrevious->click();
    EXPECT_EQ(Page(), QLatin1String("Two"));
    // Leaving One logs "leave;" and showing Two "show;". Two has no ONNEXT, so Three adds just
    // "show;", and returning to Two runs its ATTRIBRESET section.
    EXPECT_EQ(Log(), QLatin1String("leave;show;show;reset;"));
    EXPECT_TRUE(Form->btnWizardNavPrevious->isEnabled());

    // With nothing left behind, Previous goes to page 0.
    Form->PageHistory.clear();
    Form->btnWizardNavPrevious->click();
    EXPECT_EQ(Page(), QLatin1String("One"));
    EXPECT_FALSE(Form->btnWizardNavPrevious->isEnabled());
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(WizardNavigation, AStoppedOrFailingNextKeepsThePageAndTheButtons)
{
    // A script can hold the page in two ways: by clearing AllowNext or by failing. Both must leave
    // the page, the history and the buttons as they were.
    for (const char *leave : {"AllowNext = false;", "throw new Error('not now');"}) {
        SCOPED_TRACE(leave);
        Errors.clear();
        NewForm(CreateForm<TfrmWizardTemplate>());
        StartPages(QString(), QString(), QLatin1String(leave));
        // Cancel is disabled beforehand to show that its state is put back as it was and not
        // simply turned on.
        Form->btnWizardNavCancel->setEnabled(false);
        Form->btnWizardNavNext->click();
        EXPECT_EQ(Page(), QLatin1String("One"));
        EXPECT_TRUE(Form->PageHistory.isEmpty());
        EXPECT_FALSE(Form->btnWizardNavPrevious->isEnabled());
        EXPECT_TRUE(Form->btnWizardNavNext->isEnabled());
        EXPECT_FALSE(Form->btnWizardNavCancel->isEnabled());
        // A thrown error is reported, whereas holding the page through AllowNext is an ordinary
        // outcome and reports nothing.
        EXPECT_EQ(Errors.size(), QString::fromLatin1(leave).startsWith(QLatin1String("throw")) ? 1 : 0);
    }
}

TEST_F(WizardNavigation, AFailingFinishKeepsTheWindowOpenUntilCancel)
{
    // IsValid is true from the start, so the finishing script logs "finish;" and then fails.
    StartPages(QStringLiteral("ONFINISH=Finish\nONCANCEL=Cancelled"),
               QStringLiteral("[Finish]\nValidateText += 'finish;';\nif (IsValid) throw new Error('bad value');\n"
                              "[Cancelled]\nValidateText += 'cancel;';\n"));
    // Finish is enabled on the last page, so two steps are needed to get there.
    Form->btnWizardNavNext->click();
    Form->btnWizardNavNext->click();
    Log().clear();
    Form->btnWizardNavOK->click();
    // A result of 0 means that the dialog has not been closed with mrOk or mrCancel.
    EXPECT_EQ(Form->result(), 0);
    EXPECT_EQ(Errors.size(), 1);
    // The mark that Finish was pressed is taken back, and the buttons return to the state of the
    // last page, so the user can go back or cancel.
    EXPECT_FALSE(Form->FinishPressed);
    EXPECT_TRUE(Form->btnWizardNavOK->isEnabled());
    EXPECT_TRUE(Form->btnWizardNavPrevious->isEnabled());
    EXPECT_FALSE(Form->btnWizardNavNext->isEnabled());
    EXPECT_TRUE(Form->btnWizardNavCancel->isEnabled());
    EXPECT_EQ(Log(), QLatin1String("finish;"));

    Form->btnWizardNavCancel->click();
    EXPECT_EQ(Form->result(), int(mrCancel));
    // ONCANCEL runs first and the ONEND of page One after it, although Three is the page shown.
    EXPECT_EQ(Log(), QLatin1String("finish;cancel;end;"));
    // Closed once: page 0's ONEND does not fire again.
    Form->reject();
    EXPECT_EQ(Log(), QLatin1String("finish;cancel;end;"));
    EXPECT_EQ(Errors.size(), 1);

    NewForm(CreateForm<TfrmWizardTemplate>());
    // The same way with a script that does not fail: the window closes with mrOk and ONEND runs
    // after ONFINISH.
    StartPages(QStringLiteral("ONFINISH=Finish"), QStringLiteral("[Finish]\nValidateText += 'finish;';\n"));
    Form->btnWizardNavNext->click();
    Form->btnWizardNavNext->click();
    Log().clear();
    Form->btnWizardNavOK->click();
    EXPECT_EQ(Form->result(), int(mrOk));
    EXPECT_EQ(Log(), QLatin1String("finish;end;"));
}

TEST_F(WizardNavigation, EscapeAndTheCloseBoxCancelOnlyWhileCancelIsEnabled)
{
    StartPages(QStringLiteral("ONCANCEL=Cancelled"), QStringLiteral("[Cancelled]\nValidateText += 'cancel;';\n"));
    Form->btnWizardNavCancel->setEnabled(false);
    qv::test::SendKey(Form.get(), Qt::Key_Escape, Qt::NoModifier);
    Form->reject();
    EXPECT_EQ(Form->result(), 0);
    // QDialog's own code for a rejected dialog is 0 as well, so the empty log is what shows that
    // no cancelling took place.
    EXPECT_EQ(Log(), QString());

    Form->btnWizardNavCancel->setEnabled(true);
    qv::test::SendKey(Form.get(), Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(Form->result(), int(mrCancel));
    EXPECT_TRUE(Form->CancelPressed);
    EXPECT_EQ(Log(), QLatin1String("cancel;end;"));
}

TEST_F(WizardNavigation, ScriptsChooseTheWayAndTheNextButton)
{
    // The leaving script asks first for a page that does not exist, which must raise no error, and
    // then for Three in upper case. GetNextPageName gives back the page's own spelling, as the log
    // below shows.
    StartPages(QString(),
               QStringLiteral("[Disable]\nDisableNextButton();\n"
                              "[Enable]\nEnableNextButton();\n"),
               QStringLiteral("SetNextPageName('nowhere');\nSetNextPageName('THREE');\n"
                              "ValidateText += GetNextPageName() + ';';"));
    // Next is the default button while it is shown and enabled, else Finish.
    EXPECT_TRUE(Form->btnWizardNavNext->isDefault());
    EXPECT_FALSE(Form->btnWizardNavOK->isDefault());

    Form->btnWizardNavNext->click();
    EXPECT_EQ(Page(), QLatin1String("Three"));
    EXPECT_EQ(Log(), QLatin1String("Three;show;"));
    EXPECT_TRUE(Form->btnWizardNavOK->isDefault());
    EXPECT_FALSE(Form->btnWizardNavNext->isDefault());
    // Previous goes back to the page left, not to the page before in order.
    Form->btnWizardNavPrevious->click();
    EXPECT_EQ(Page(), QLatin1String("One"));
    EXPECT_TRUE(Form->btnWizardNavNext->isDefault());

    ASSERT_TRUE(Form->RunScriptSection(QStringLiteral("Disable"), 0));
    // The script call changes the saved state along with the button, so a restore after a later
    // error would not undo it.
    EXPECT_FALSE(Form->SavedNextEnabled);
    EXPECT_FALSE(Form->btnWizardNavNext->isEnabled());
    // Disabling Next does not open Finish, since a next page is still named. Finish becomes the
    // default button all the same.
    EXPECT_FALSE(Form->btnWizardNavOK->isEnabled());
    EXPECT_TRUE(Form->btnWizardNavOK->isDefault());
    ASSERT_TRUE(Form->RunScriptSection(QStringLiteral("Enable"), 0));
    EXPECT_TRUE(Form->SavedNextEnabled);
    EXPECT_TRUE(Form->btnWizardNavNext->isEnabled());
    EXPECT_FALSE(Form->btnWizardNavOK->isEnabled());
    EXPECT_TRUE(Form->btnWizardNavNext->isDefault());

    // In a dialog Next is hidden: Finish (OK) is the default.
    Form->btnWizardNavNext->hide();
    // Hiding the button is enough to move the default; no other call is needed.
    EXPECT_TRUE(Form->btnWizardNavOK->isDefault());
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
}

TEST_F(WizardNavigation, AbortWizardClosesWithCancelOnceTheScriptReturned)
{
    const struct
    {
        const char *Label;
        std::function<void(TfrmWizardTemplate &)> Act;
    } cases[] = {
        {"in ONNEXT", [](TfrmWizardTemplate &form) { form.btnWizardNavNext->click(); }},
        {"in a button's ONCLICK",
         [](TfrmWizardTemplate &form) {
             // The event is fired directly on the button's control, so the scene is the same as a
             // click without the mouse.
             form.FireControlEvent(form.FindWizardControl(QStringLiteral("STOP")), QStringLiteral("ONCLICK"));
             // Closed after the script returned, not inside it.
             EXPECT_EQ(form.result(), int(mrCancel));
             // The result is set at once, but the window stays until the event loop runs, so it is
             // not closed underneath the script that asked for it.
             EXPECT_TRUE(form.isVisible());
             QCoreApplication::processEvents();
         }},
        {"in ONFINISH",
         [](TfrmWizardTemplate &form) {
             // With Three as the next page a single Next reaches the last page, where Finish is
             // enabled.
             form.NextPageName = QStringLiteral("Three");
             form.ScriptVariables.IsValid = false; // One's ONNEXT leaves the run alone
             form.btnWizardNavNext->click();
             form.btnWizardNavOK->click();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        NewForm(CreateForm<TfrmWizardTemplate>());
        // The script logs HasAborted on both sides of AbortWizard. Its "abort:false:true;" shows
        // that the mark is set at once and that the script still runs to its end. The leaving
        // script does the same, but only while IsValid is true, so the ONFINISH case can get past
        // it.
        StartPages(QStringLiteral("ONFINISH=Abort"),
                   QStringLiteral("[Abort]\nValidateText += 'abort:' + HasAborted();\nAbortWizard();\n"
                                  "ValidateText += ':' + HasAborted() + ';';\n"),
                   QStringLiteral("if (IsValid) {\nValidateText += 'abort:' + HasAborted();\nAbortWizard();\n"
                                  "ValidateText += ':' + HasAborted() + ';';\n}"),
                   QStringLiteral("<BUTTON NAME=stop ONCLICK=Abort/>"));
        // The window has to be on screen for the check of isVisible afterwards to mean something.
        Form->show();
        c.Act(*Form);
        EXPECT_FALSE(Form->isVisible());
        EXPECT_EQ(Form->result(), int(mrCancel));
        EXPECT_TRUE(Form->Aborted);
        EXPECT_TRUE(Log().contains(QLatin1String("abort:false:true;"))) << Log().toStdString();
        // ONEND runs once per window. It is counted again after the pending events are processed,
        // because a close still waiting there must not run it a second time.
        EXPECT_EQ(Log().count(QLatin1String("end;")), 1) << Log().toStdString();
        QCoreApplication::processEvents();
        EXPECT_EQ(Log().count(QLatin1String("end;")), 1) << Log().toStdString();
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
    }
}

TEST_F(WizardScriptEvents, InheritedRunsTheSectionFromTheNextBase)
{
    const QString middle =
        Write(QStringLiteral("Middle.crw"), QStringLiteral("[Quavindrel ReportBuilder Wizard]\n"
                                                           "[Check]\nValidateText += 'middle:' + typeof mine + ';';\n"
                                                           "AllowNext = false;\ninherited();\n"
                                                           "[Broken]\nthrow new Error('the base broke');\n"));
    const QString base = Write(QStringLiteral("Base.crw"), QStringLiteral("[Quavindrel ReportBuilder Wizard]\n"
                                                                          "[Check]\nValidateText += 'base;';\n"
                                                                          "inherited();\n"));
    Start(QString(), QStringLiteral("[Check]\nlet mine = 1;\nValidateText += 'derived;';\ninherited();\n"
                                    "ValidateText += AllowNext + ';';\n"
                                    "[Broken]\nlet a = 1;\ninherited();\nValidateText += 'not reached';\n"));
    // This gives the chain Run.crw, Middle.crw, Base.crw. A call of inherited goes on with the
    // same section in the next file of the list.
    Form->WizardFiles << middle << base;

    // The base sees the variables, not the caller's names; the last file's
    // inherited does nothing.
    ASSERT_TRUE(Form->RunScriptSection(QStringLiteral("Check"), 0));
    // The derived section logs "derived;". Middle sees no "mine", because that name is local to
    // the caller, and clears AllowNext before Base adds "base;". Back in the derived section,
    // AllowNext reads false, which shows that the variables are shared along the chain.
    EXPECT_EQ(Form->ScriptVariables.ValidateText, QLatin1String("derived;middle:undefined;base;false;"));
    // The nested runs move these two on while they last; afterwards they name the section that was
    // started.
    EXPECT_EQ(Form->CurrentScriptFile, 0);
    EXPECT_EQ(Form->CurrentScriptSection, QLatin1String("Check"));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();

    // A failing base ends the caller too, reported once with both listings.
    Form->ScriptVariables.ValidateText.clear();
    EXPECT_FALSE(Form->RunScriptSection(QStringLiteral("Broken"), 0));
    // The caller's last statement did not run: the error of the base passes through inherited and
    // ends the caller as well.
    EXPECT_EQ(Form->ScriptVariables.ValidateText, QString());
    ASSERT_EQ(Errors.size(), 1);
    // The listing of the failing base comes first, followed by that of the caller with its own
    // line numbers.
    EXPECT_TRUE(Errors[0].startsWith(QLatin1String("the base broke\n\n1: throw new Error('the base broke');\n")))
        << Errors[0].toStdString();
    EXPECT_TRUE(Errors[0].contains(QLatin1String("\n\n1: let a = 1;\n2: inherited();\n"))) << Errors[0].toStdString();
    EXPECT_EQ(Form->CurrentScriptFile, 0);
    EXPECT_FALSE(Form->ScriptRunning);
}

TEST_F(WizardScriptEvents, ControlMembersReachTheirWidgets)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QDir().mkpath(m_folder + QStringLiteral("/pictures"));
    ASSERT_TRUE(picture.save(m_folder + QStringLiteral("/pictures/red.png")));
    Start(QStringLiteral("<DUALLIST NAME=fields/><SORTLIST NAME=order/><LISTBOX NAME=list><ITEM CAPTION=\"x\"/>"
                         "</LISTBOX><COMBOBOX NAME=combo><ITEM CAPTION=\"c1\"/><ITEM CAPTION=\"c2\"/></COMBOBOX>"
                         "<COLORPICKER NAME=colour/><EDITBOX NAME=edit TEXT=\"hello world\"/>"
                         "<MEMO NAME=memo TEXT=\"one/ntwo\"/><PVXCOMBOBOX NAME=server/><IMAGE NAME=pic/>"
                         "<MEASUREMENT NAME=length VALUE=72/>"),
          QString());
    // Setting a text leaves the cursor at its end. From the start, a SelLength of 5 selects
    // "hello".
    qobject_cast<QLineEdit *>(Form->FindWizardControl(QStringLiteral("EDIT")))->setCursorPosition(0);
    // Evaluates in the engine itself and not through a script section. A list in the script comes
    // back joined with commas, which is why the expected texts have that form.
    const auto eval = [this](const char *script) { return Form->psWizard.Engine().evaluate(script).toString(); };
    // The rows run in order on the same controls, and later ones build on earlier ones: after the
    // first row FIELDS has b and a available and s selected. Item 1 is then a, and an index past
    // the end, such as 5, gives an empty text, so the joined items read "as".
    const struct
    {
        const char *Script;
        const char *Expected;
    } cases[] = {
        {"FIELDS.AddAvailable('b') + ',' + FIELDS.AddAvailable('a') + ',' + FIELDS.AddSelected('s')", "0,1,0"},
        {"[FIELDS.AvailableCount, FIELDS.SelectedCount, FIELDS.AvailableItem(1) + FIELDS.SelectedItem(0) + "
         "FIELDS.AvailableItem(5), FIELDS.AvailableIndexOf('a'), FIELDS.SelectedIndexOf('zz'), FIELDS.AllSelected]",
         "2,1,as,1,-1,false"},
        {"FIELDS.AvailableItemIndex = 1; FIELDS.SelectedItemIndex = 0; [FIELDS.AvailableItemIndex, "
         "FIELDS.SelectedItemIndex]",
         "1,0"},
        {"FIELDS.DeleteAvailableItem(7); FIELDS.DeleteAvailableItem(0); FIELDS.DeleteAvailableItem(0); "
         "[FIELDS.AvailableCount, FIELDS.AllSelected]",
         "0,true"},
        {"FIELDS.DontAutoSort = true; FIELDS.ClearSelected(); [FIELDS.DontAutoSort, FIELDS.SelectedCount]", "true,0"},
        {"[ORDER.AddString('x'), ORDER.AddString('y'), ORDER.ItemCount, ORDER.GetItem(1), ORDER.GetItem(2), "
         "ORDER.ItemIndex]",
         "0,1,2,y,,-1"},
        {"ORDER.ItemIndex = 1; var a = ORDER.ItemIndex; ORDER.ItemIndex = 9; [a, ORDER.ItemIndex]", "1,-1"},
        {"ORDER.ClearItems(); ORDER.ItemCount", "0"},
        {"[LIST.ItemCount, LIST.GetItem(0), LIST.AddString('y'), LIST.GetItem(1)]", "1,x,1,y"},
        {"var i = COMBO.ItemIndex; COMBO.SetItemIndex(1); [i, COMBO.ItemIndex, COMBO.ItemCount, COMBO.Text]",
         "-1,1,2,c2"},
        {"COLOUR.HexColor = '#FF0000'; COLOUR.HexColor", "#FF0000"},
        {"COLOUR.HexColor = '#00FF00'; [COLOUR.HexColor, COLOUR.IsNone, COLOUR.IsDefault]", "#00FF00,false,false"},
        {"COLOUR.HexColor = '#orange'; COLOUR.HexColor", "#FF8000"},
        {"COLOUR.HexColor = '#no colour'; ['[' + COLOUR.HexColor + ']', COLOUR.IsNone]", "[],true"},
        {"EDIT.SelLength = 5; [EDIT.SelLength, EDIT.SelText]", "5,hello"},
        {"EDIT.SelText = 'HELLO'; EDIT.Text", "HELLO world"},
        {"MEMO.SelLength = 5; MEMO.SelText == 'one\\nt'", "true"},
        {"MEMO.SelText = '1'; MEMO.Text", "1wo"},
        {"SERVER.CurrentServer = 'nobody'; '[' + SERVER.CurrentServer + ']'", "[]"},
        // A length field in its own unit shows the same points in each.
        {"var g = LENGTH.UseGlobalMeasurementUnit; LENGTH.UseGlobalMeasurementUnit = false; "
         "LENGTH.MeasurementUnit = 1; var m = LENGTH.Text; LENGTH.MeasurementUnit = 7; "
         "[g, m, LENGTH.Text, LENGTH.MeasurementUnit, LENGTH.Value]",
         "true,2.54 cm,72 px,2,72"},
        {"PIC.SetFileName('missing.png'); PIC.SetFileName('pictures\\\\red.png'); 'set'", "set"},
        {"var lines = MEMO.Lines; lines.free(); MEMO.Lines.Count", "1"},
    };
    // Two values worked out: five characters of the memo are "one", the line break and "t", so
    // replacing them with "1" leaves "1wo". A length of 72 points is one inch, shown as 2.54 cm
    // and as 72 px, while Value stays 72.
    for (const auto &c : cases)
        EXPECT_EQ(eval(c.Script), QLatin1String(c.Expected)) << c.Script;
    // The missing picture was followed by one that exists, given with a backslash in its path. Its
    // size of 4 by 3 shows that it was found below the folder of the wizard file.
    const QPixmap shown = qobject_cast<QLabel *>(Form->FindWizardControl(QStringLiteral("PIC")))->pixmap();
    EXPECT_EQ(shown.size(), QSize(4, 3));

    // A freed control goes once the script has returned; its name then
    // reaches nothing.
    eval("EDIT.free()");
    EXPECT_NE(Form->FindWizardControl(QStringLiteral("EDIT")), nullptr);
    // Delivered explicitly, because processEvents called outside an event loop leaves deferred
    // deletions waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Form->FindWizardControl(QStringLiteral("EDIT")), nullptr);
    // The name itself still exists in the script, so reading a member gives undefined and not an
    // error.
    EXPECT_EQ(eval("typeof EDIT.Text"), QLatin1String("undefined"));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
}

TEST_F(WizardScriptEvents, TheActiveListOfADualListFollowsItsSelections)
{
    Start(QStringLiteral("<DUALLIST NAME=fields/>"), QString());
    auto *dual = qobject_cast<TfrmDualList *>(Form->FindWizardControl(QStringLiteral("FIELDS")));
    ASSERT_NE(dual, nullptr);
    // Each list needs an item that can be selected.
    dual->AddAvailableItem(QStringLiteral("a"));
    dual->AddSelectedItem(QStringLiteral("s"));
    const auto active = [this](const char *argument) {
        return Form->psWizard.Engine()
            .evaluate(QStringLiteral("FIELDS.IsSelectedListBoxActive(%1)").arg(QLatin1String(argument)))
            .toString();
    };
    // If one list alone has a selection, that list is the active one, whatever the argument. If
    // neither or both have one, the answer is the argument itself.
    const struct
    {
        bool Available, Selected;
        const char *WhenTrue, *WhenFalse;
    } cases[] = {{false, false, "true", "false"},
                 {true, false, "false", "false"},
                 {false, true, "true", "true"},
                 {true, true, "true", "false"}};
    for (const auto &c : cases) {
        dual->lbAvailable->item(0)->setSelected(c.Available);
        dual->lbSelected->item(0)->setSelected(c.Selected);
        EXPECT_EQ(active("true"), QLatin1String(c.WhenTrue)) << c.Available << c.Selected;
        EXPECT_EQ(active("false"), QLatin1String(c.WhenFalse)) << c.Available << c.Selected;
    }

    // Without a selection to go by, the argument decides as a condition of
    // a script would.
    dual->lbAvailable->item(0)->setSelected(false);
    // The last row of the table above left both items selected, so both are cleared to let the
    // argument decide.
    dual->lbSelected->item(0)->setSelected(false);
    // The argument follows the truth rules of the script language. 'false' and '0' are non-empty
    // strings and new Boolean(false) is an object, so they count as true, while 0, NaN, null,
    // undefined and the empty string count as false. Converting the argument through a number or
    // its text would get some of these wrong.
    const struct
    {
        const char *Argument, *Active;
    } otherwise[] = {{"undefined", "false"}, {"null", "false"},     {"0", "false"},      {"NaN", "false"},
                     {"''", "false"},        {"-0.5", "true"},      {"'false'", "true"}, {"'0'", "true"},
                     {"({})", "true"},       {"[]", "true"},        {"FIELDS", "true"},  {"new Boolean(false)", "true"},
                     {"Symbol()", "true"},   {"new Date()", "true"}};
    for (const auto &c : otherwise)
        EXPECT_EQ(active(c.Argument), QLatin1String(c.Active)) << c.Argument;
}
