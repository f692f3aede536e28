/*
 * Turns small pieces of tag markup into live Qt widgets and checks what a tag editor layout shows,
 * stores and reports. The fixture's Build parses the markup, hands the resulting tags to a new
 * TControlManager over a fixed-size container and records change reports. Tests then reach a
 * control by its markup name, feed it through SetValue, a click or a key press, and read back its
 * value, geometry or neighbours. Links between controls, such as a label and its colour picker,
 * are made explicitly in the tests through the Link functions. Modal dialogs are answered by
 * scoped responders, so no test waits for a user.
 */
#include "ControlManager.h"
#include "CorbentCompound.h"
#include "CorbentControl.h"
#include "FormQVReportBase.h"
#include "QvTestMain.h"
#include "u_ColorCombo.h"
#include "u_Image.h"
#include "u_ImageList.h"
#include "u_Registry.h"
#include "u_SavedCombo.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_Tag.h"
#include "u_TagParser.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Picks a row of a colour combo as a user does.
void PickColor(TdxColorCombo *combo, int row)
{
    // In Qt, setCurrentIndex does not emit activated, which is kept for user interaction. A user's
    // pick therefore needs both steps: the row is made current first, then the signal is sent by
    // hand with the same row.
    combo->setCurrentIndex(row);
    Q_EMIT combo->activated(row);
}

// Builds editor layouts from markup in a 300 by 200 container.
class TagEditorControlsTest : public ::testing::Test
{
protected:
    void SetUp() override { m_container.resize(300, 200); }

    // May be called several times in one test, and table-driven tests do so for each case. Each
    // call destroys the previous layout, so references and widget pointers taken before it must
    // not be used afterwards. An empty basePath is used when the test loads no picture by relative
    // name.
    TControlManager &Build(const QString &markup, const QString &basePath = QString())
    {
        // The old controls and their manager go before m_tags is overwritten, because the manager
        // was built from raw pointers into that list. Freeing them here also makes destruction
        // effects, such as saving a cached history, happen at a known point.
        if (m_manager)
            m_manager->FreeControls();
        m_manager.reset();
        m_tags = TTagParser().ParseText(markup);
        // The list keeps only items for which AsTag gives a tag, so other parsed items are
        // dropped. The pointers are borrowed: m_tags still owns the items, which is why it is a
        // member and not a local of this method.
        std::vector<TTag *> tags;
        for (const auto &item : m_tags)
            if (TTag *tag = item->AsTag())
                tags.push_back(tag);
        m_manager = std::make_unique<TControlManager>(&m_container);
        // The base path and the change handler are set before BuildControls so that they already
        // apply while controls are created. A picture named by FILEPATH in the markup, for
        // example, is loaded from the base path without a later call.
        m_manager->SetBasePath(basePath);
        m_manager->OnChange = [this](TCorbentControl *control) { m_changed.push_back(control); };
        m_manager->BuildControls(tags);
        return *m_manager;
    }

    // Throws for an unknown name instead of handing out a null reference, so a misspelt name ends
    // the test with a message that contains it. Build must have run first, since m_manager is null
    // until then.
    TCorbentControl &Control(const char *name)
    {
        TCorbentControl *control = m_manager->FindControl(QLatin1String(name));
        if (!control)
            throw std::runtime_error(std::string("no control ") + name);
        return *control;
    }

    // Gives null when the control exists but its widget is of another class. Tests that
    // dereference the result directly rely on the markup's TYPE producing exactly that kind of
    // widget.
    template <typename T> T *Widget(const char *name) { return qobject_cast<T *>(Control(name).Control.data()); }

    // Names come in the order in which the manager lists its controls, so comparing the whole list
    // checks creation order as well as spelling.
    QStringList Names() const
    {
        QStringList names;
        for (const TNamedControl &entry : m_manager->GetControls())
            names << entry.Name;
        return names;
    }

    // The file is PNG whatever extension the name carries. Width comes before height here, while
    // the size tests print height first.
    static QString WritePicture(const QString &name, int width, int height)
    {
        const QString path = TempFolder() + QLatin1Char('/') + name;
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path, "PNG");
        return path;
    }

    // Makes a file that exists but cannot be decoded as an image, which the controls treat
    // differently from a missing file. The QFile destructor closes the file, so the text is on
    // disk before the caller uses the path.
    static QString WriteText(const QString &name)
    {
        const QString path = TempFolder() + QLatin1Char('/') + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("not a picture");
        return path;
    }

    // Members are destroyed in reverse order, so the manager goes before the tags it was built
    // from and before the container it was given. Keep the container and the tags declared above
    // the manager.
    QWidget m_container;
    TTagList m_tags;
    std::unique_ptr<TControlManager> m_manager;
    // Holds the reporting controls in the order of their reports. Build does not empty it, so a
    // test clears it just before the action it measures; otherwise earlier SetValue calls would be
    // counted too. The pointers are only compared, since a rebuild leaves old ones dangling.
    std::vector<TCorbentControl *> m_changed;
};

// ---------------------------------------------------------------- plain types

TEST_F(TagEditorControlsTest, TypeWordsMakeTheirControlsAndOthersAPlaceholder)
{
    // The type words are written in mixed case on purpose, as matching ignores case. A missing
    // TYPE, an unknown one and a TabPage outside a TabDialog do not fail the build; each becomes a
    // panel whose title shows the type in upper case, with nothing between the brackets when there
    // was none.
    Build(QStringLiteral(
        R"(<CONTROL NAME="t" TYPE="textbox"/><CONTROL NAME="x" TYPE="ActiveX" PROGID="a.b"/>)"
        R"(<CONTROL NAME="e"/><CONTROL NAME="p" TYPE="TabPage"/><CONTROL NAME="f" TYPE="FILEBROWSER"/>)"));
    EXPECT_NE(dynamic_cast<TCorbentTextControl *>(&Control("t")), nullptr);
    EXPECT_NE(dynamic_cast<TCorbentFileBrowserControl *>(&Control("f")), nullptr);
    const struct
    {
        const char *name;
        const char *caption;
    } placeholders[] = {{"x", "Unknown Control of type (ACTIVEX)"},
                        {"e", "Unknown Control of type ()"},
                        {"p", "Unknown Control of type (TABPAGE)"}};
    for (const auto &c : placeholders) {
        EXPECT_NE(dynamic_cast<TCorbentPanelControl *>(&Control(c.name)), nullptr) << c.name;
        auto *box = Widget<QGroupBox>(c.name);
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->title(), QLatin1String(c.caption));
        EXPECT_EQ(box->height(), 20);
    }
}

TEST_F(TagEditorControlsTest, ValuesGoInAndComeBack)
{
    struct TCase
    {
        const char *markup;
        const char *value; // nullptr: the value as loaded
        const char *expected;
    };
    // An empty text checks a check box, much as a bare attribute counts as true. Lists accept a
    // caption or a value without regard to case and answer with the value, so "no" gives "0". An
    // unmatched text gives an empty value, except in an editable drop-down, which keeps it. Of
    // several SELECTED items, the last wins when only one can be chosen. Multiple selections are
    // joined by commas, so a value that contains one needs quotes. A text area returns each line
    // break as CR LF, whichever form went in.
    const TCase cases[] = {
        {R"(<CONTROL NAME="c" TYPE="CheckBox"/>)", "", "true"},
        {R"(<CONTROL NAME="c" TYPE="CheckBox"/>)", "1", "true"},
        {R"(<CONTROL NAME="c" TYPE="CheckBox" CHECKED/>)", "NO", "false"},
        {R"(<CONTROL NAME="c" TYPE="CheckBox" CHECKED/>)", "0", "false"},
        {R"(<CONTROL NAME="c" TYPE="DropDown"><ITEM CAPTION="Yes" VALUE="1"/><ITEM CAPTION="No" VALUE="0"/></CONTROL>)",
         "no", "0"},
        {R"(<CONTROL NAME="c" TYPE="DropDown"><ITEM CAPTION="Yes" VALUE="1"/><ITEM CAPTION="No" VALUE="0"/></CONTROL>)",
         "0", "0"},
        {R"(<CONTROL NAME="c" TYPE="DropDown"><ITEM CAPTION="Yes" VALUE="1"/><ITEM CAPTION="No" VALUE="0"/></CONTROL>)",
         "maybe", ""},
        {R"(<CONTROL NAME="c" TYPE="DropDown" EDITABLE><ITEM CAPTION="Yes" VALUE="1"/></CONTROL>)", "zzz", "zzz"},
        {R"(<CONTROL NAME="c" TYPE="DropDown" EDITABLE="true"><ITEM CAPTION="Yes" VALUE="1"/></CONTROL>)", "YES", "1"},
        {R"(<CONTROL NAME="c" TYPE="DropDown"><ITEM CAPTION="A" VALUE="a" SELECTED/><ITEM CAPTION="B" VALUE="b" SELECTED/></CONTROL>)",
         nullptr, "b"},
        {R"(<CONTROL NAME="c" TYPE="ListBox" MULTISELECT><ITEM CAPTION="A" VALUE="a1"/><ITEM CAPTION="B" VALUE="b1"/></CONTROL>)",
         "A,B", "a1,b1"},
        {R"(<CONTROL NAME="c" TYPE="ListBox" MULTISELECT><ITEM CAPTION="A" VALUE="a1"/><ITEM CAPTION="B" VALUE="b1"/></CONTROL>)",
         "a1,b1", "a1,b1"},
        {R"(<CONTROL NAME="c" TYPE="ListBox" MULTISELECT><ITEM CAPTION="A" VALUE="x,1"/><ITEM CAPTION="B" VALUE="b1"/></CONTROL>)",
         "\"x,1\"", "\"x,1\""},
        {R"(<CONTROL NAME="c" TYPE="ListBox"><ITEM CAPTION="A" VALUE="a1"/><ITEM CAPTION="B" VALUE="b1"/></CONTROL>)",
         "B1", "b1"},
        {R"(<CONTROL NAME="c" TYPE="ListBox"><ITEM CAPTION="A" VALUE="a1" SELECTED/><ITEM CAPTION="B" VALUE="b1" SELECTED/></CONTROL>)",
         nullptr, "b1"},
        {R"(<CONTROL NAME="c" TYPE="RadioGroup"><ITEM CAPTION="One" VALUE="x"/><ITEM CAPTION="Two" VALUE="y" SELECTED/></CONTROL>)",
         "X", "x"},
        {R"(<CONTROL NAME="c" TYPE="RadioGroup"><ITEM CAPTION="One" VALUE="x"/></CONTROL>)", nullptr, ""},
        {R"(<CONTROL NAME="c" TYPE="TextArea"/>)", "a\r\nb\rc\nd", "a\r\nb\r\nc\r\nd"},
        {R"(<CONTROL NAME="c" TYPE="TextBox" VALUE="first"/>)", nullptr, "first"},
        {R"(<CONTROL NAME="c" TYPE="TabDialog"/>)", "any", ""},
        {R"(<CONTROL NAME="c" TYPE="Label" CAPTION="L"/>)", "text", ""},
        {R"(<CONTROL NAME="c" TYPE="Panel" CAPTION="P"/>)", nullptr, "P"},
        {R"(<CONTROL NAME="c" TYPE="ColorPicker" VALUE="red"/>)", nullptr, "#FF0000"},
        {R"(<CONTROL NAME="c" TYPE="ColorPicker" VALUE="red"/>)", "", ""},
    };
    for (const TCase &c : cases) {
        Build(QString::fromUtf8(c.markup));
        // A null value skips SetValue, so the case checks the state that the markup alone
        // produced. An empty string is different: it is really set, which is how the red colour
        // picker is cleared in the last case.
        if (c.value)
            Control("c").SetValue(QString::fromUtf8(c.value));
        EXPECT_EQ(Control("c").GetValue(), QString::fromUtf8(c.expected)) << c.markup << " / " << c.value;
    }
}

TEST_F(TagEditorControlsTest, RequiredValuesArePresentOnlyWhenSelectedOrFilled)
{
    struct TCase
    {
        const char *markup;
        bool present;
    };
    // HasRequiredValue depends on the content and not on the REQUIRED attribute, which only the
    // first case carries. A list with items but no selection has no value. A check box has one
    // even when unchecked, since "false" is an answer too.
    const TCase cases[] = {
        {R"(<CONTROL NAME="c" TYPE="TextBox" REQUIRED/>)", false},
        {R"(<CONTROL NAME="c" TYPE="TextBox" VALUE="v"/>)", true},
        {R"(<CONTROL NAME="c" TYPE="DropDown"><ITEM CAPTION="A"/></CONTROL>)", false},
        {R"(<CONTROL NAME="c" TYPE="DropDown"><ITEM CAPTION="A" SELECTED/></CONTROL>)", true},
        {R"(<CONTROL NAME="c" TYPE="ListBox"><ITEM CAPTION="A"/></CONTROL>)", false},
        {R"(<CONTROL NAME="c" TYPE="ColorPicker"/>)", false},
        {R"(<CONTROL NAME="c" TYPE="ColorPicker" VALUE="#000080"/>)", true},
        {R"(<CONTROL NAME="c" TYPE="TextArea"/>)", false},
        {R"(<CONTROL NAME="c" TYPE="FileBrowser"/>)", false},
        {R"(<CONTROL NAME="c" TYPE="StyleTextArea" VALUE="x"/>)", true},
        {R"(<CONTROL NAME="c" TYPE="CheckBox"/>)", true},
    };
    for (const TCase &c : cases) {
        Build(QString::fromUtf8(c.markup));
        EXPECT_EQ(Control("c").HasRequiredValue(), c.present) << c.markup;
    }
    // A flag attribute may be bare or carry a word such as "yes"; both forms turn it on.
    Build(QStringLiteral(R"(<CONTROL NAME="c" TYPE="TextBox" REQUIRED REQUIREDINVIEW="yes"/>)"));
    EXPECT_TRUE(Control("c").Required);
    EXPECT_TRUE(Control("c").RequiredInView);
}

TEST_F(TagEditorControlsTest, EditAndTextAreaAttributes)
{
    // The markup is a raw string, so the \n in the memo's VALUE reaches the parser as a backslash
    // and a letter. The control has to turn it into a line break itself, which the block count of
    // 3 confirms.
    Build(QStringLiteral(R"(<CONTROL NAME="plain" TYPE="TextBox" MAXLENGTH="0" PASSWORDCHAR=" *"/>)"
                         R"(<CONTROL NAME="masked" TYPE="TextBox" MAXLENGTH="4" PASSWORDCHAR="*" EDITABLE="false"/>)"
                         R"(<CONTROL NAME="upper" TYPE="TextBox" CHARCASE="upper"/>)"
                         R"(<CONTROL NAME="memo" TYPE="TextArea" VALUE="one\ntwo\nthree" DISABLED/>)"));
    auto *plain = Widget<QLineEdit>("plain");
    EXPECT_EQ(plain->echoMode(), QLineEdit::Normal);
    // A MAXLENGTH of 0 must leave Qt's own limit in place; passing 0 on would make the box refuse
    // text. The limit is read from a fresh QLineEdit so that no Qt constant is repeated here. A
    // PASSWORDCHAR that starts with a blank does not mask either.
    EXPECT_EQ(plain->maxLength(), QLineEdit().maxLength());
    EXPECT_FALSE(plain->isReadOnly());
    auto *masked = Widget<QLineEdit>("masked");
    EXPECT_EQ(masked->echoMode(), QLineEdit::Password);
    EXPECT_EQ(masked->maxLength(), 4);
    EXPECT_TRUE(masked->isReadOnly());

    auto *upper = Widget<QLineEdit>("upper");
    QTest::keyClicks(upper, QStringLiteral("abd"));
    // The letter is inserted in the middle because rewriting the text with setText would move the
    // cursor to the end. After "ABD" with the cursor at 2, typing "c" must leave it at 3 and not
    // at 4, or the next key would land in the wrong place.
    upper->setCursorPosition(2);
    QTest::keyClicks(upper, QStringLiteral("c"));
    EXPECT_EQ(upper->text(), QStringLiteral("ABCD"));
    EXPECT_EQ(upper->cursorPosition(), 3);

    auto *memo = Widget<QPlainTextEdit>("memo");
    EXPECT_EQ(memo->blockCount(), 3);
    // DISABLED on a text area shows up as read-only, which still lets the user scroll and select
    // the text.
    EXPECT_TRUE(memo->isReadOnly());
}

TEST_F(TagEditorControlsTest, PicturesLoadFromTheBaseFolderAndABadOneShowsNothing)
{
    // The trailing slash matters: the paths expected below are the folder and the file name joined
    // with nothing between them.
    const QString folder = TempFolder() + QStringLiteral("/pictures/");
    QDir().mkpath(folder);
    // The file on disk is "Logo.png" while the markup asks for "logo.png". On a file system that
    // tells case apart, the picture is found only if the lookup ignores case.
    QFile::rename(WritePicture(QStringLiteral("logo.png"), 4, 3), folder + QStringLiteral("Logo.png"));
    QFile::rename(WriteText(QStringLiteral("bad.png")), folder + QStringLiteral("bad.png"));
    Build(QStringLiteral(R"(<CONTROL NAME="i" TYPE="Image" FILEPATH="logo.png"/>)"), folder);
    auto *picture = Widget<QLabel>("i");
    EXPECT_EQ(picture->pixmap().size(), QSize(4, 3));
    // A picture loaded from FILEPATH does not become the control's value; only SetValue gives it
    // one. From then on the value is the full path, even when the file cannot be decoded or does
    // not exist.
    EXPECT_EQ(Control("i").GetValue(), QString());

    EXPECT_NO_THROW(Control("i").SetValue(QStringLiteral("bad.png")));
    EXPECT_TRUE(picture->pixmap().isNull());
    EXPECT_EQ(Control("i").GetValue(), folder + QStringLiteral("bad.png"));
    EXPECT_NO_THROW(Control("i").SetValue(QStringLiteral("missing.png")));
    EXPECT_EQ(Control("i").GetValue(), folder + QStringLiteral("missing.png"));
}

// ---------------------------------------------------------------- layout manager

TEST_F(TagEditorControlsTest, NamesAreMadeUniqueWithoutRegardToCase)
{
    // A nameless control takes UNKNOWN_CONTROL as its base name. A clash adds a number from 1
    // upwards and keeps the newcomer's own spelling, so "EDIT" after "Edit" becomes "EDIT1". Names
    // are shared across nesting levels: "later" inside the panel forces the outer "Later" to
    // become "Later1".
    Build(QStringLiteral(R"(<CONTROL TYPE="Label"/><CONTROL TYPE="Label"/><CONTROL TYPE="Label"/>)"
                         R"(<CONTROL NAME="Edit" TYPE="TextBox"/><CONTROL NAME="EDIT" TYPE="TextBox"/>)"
                         R"(<CONTAINER NAME="box" TYPE="Panel"><CONTROL NAME="later" TYPE="TextBox"/></CONTAINER>)"
                         R"(<CONTROL NAME="Later" TYPE="TextBox"/>)"));
    EXPECT_EQ(Names(), QStringList({"UNKNOWN_CONTROL", "UNKNOWN_CONTROL1", "UNKNOWN_CONTROL2", "Edit", "EDIT1", "box",
                                    "later", "Later1"}));
    EXPECT_EQ(m_manager->FindControl(QStringLiteral("edit1")), &Control("EDIT1"));
    EXPECT_EQ(m_manager->FindControl(QStringLiteral("nothing")), nullptr);
}

TEST_F(TagEditorControlsTest, ControlsArePlacedFromTheirAnchorsCorners)
{
    // RIGHT and DOWN are offsets from the chosen corner of the anchor, or from the container's
    // origin without one. Control a covers x 20 to 120 and y 10 to 31, and the other expected
    // positions follow from these edges. WIDTH and HEIGHT take a number, the name of an earlier
    // control or MAXIMUM.
    Build(QStringLiteral(
        R"(<CONTROL NAME="a" TYPE="TextBox" RIGHT="20" DOWN="10" WIDTH="100" HEIGHT="21"/>)"
        R"(<CONTROL NAME="b" TYPE="TextBox" ANCHOR="a" CORNER="SW" DOWN="5" WIDTH="a"/>)"
        R"(<CONTROL NAME="c" TYPE="TextBox" ANCHOR="a" CORNER="ne" RIGHT="8" WIDTH="MAXIMUM"/>)"
        R"(<CONTROL NAME="d" TYPE="TextBox" ANCHOR="A" CORNER="se" HEIGHT="MAXIMUM" MAXHEIGHTPADDING="0"/>)"
        R"(<CONTROL NAME="e" TYPE="TextBox" ANCHOR="nowhere" CORNER="NW" WIDTH="maximum" HEIGHT="f"/>)"
        R"(<CONTROL NAME="f" TYPE="TextBox" WIDTH="12px"/>)"));
    // Qt gives a child widget a different initial size from a top-level one, so the reference line
    // edit needs a parent to have the same default size as the controls under test.
    QWidget parent;
    const QLineEdit defaults(&parent);
    EXPECT_EQ(Widget<QWidget>("a")->geometry(), QRect(20, 10, 100, 21));
    // The south-west corner of a is (20, 31), and DOWN adds 5, giving y 36. The width of 100 is
    // copied from a.
    EXPECT_EQ(Widget<QWidget>("b")->geometry(), QRect(20, 36, 100, defaults.height()));
    // The north-east corner is x 120, and RIGHT adds 8. MAXIMUM then runs to the container's edge
    // less a padding of 10: 300 - 128 - 10 = 162.
    EXPECT_EQ(Widget<QWidget>("c")->geometry(), QRect(128, 10, 162, defaults.height()));
    // MAXHEIGHTPADDING of 0 removes the gap at the bottom, so the height is the full rest of the
    // container, 169.
    EXPECT_EQ(Widget<QWidget>("d")->geometry(), QRect(120, 31, defaults.width(), 200 - 31));
    // An unknown anchor falls back to the origin. The lower-case "maximum" leaves the default
    // width, and "f" cannot lend its height because it is built after e. In f itself, "12px" is
    // not a plain number and is ignored.
    EXPECT_EQ(Widget<QWidget>("e")->geometry(), QRect(0, 0, defaults.width(), defaults.height()));
    EXPECT_EQ(Widget<QWidget>("f")->size(), defaults.size());
}

TEST_F(TagEditorControlsTest, LargeFontsTakeTheLfWords)
{
    QWidget window;
    // The main window's font decides whether large fonts are in use, so the test supplies a window
    // of its own. The slot refers to a local window, so the previous slot has to be put back
    // before this method ends.
    const TMainWindowSlot previous = SetMainWindowSlot([&window] { return &window; });
    const QString markup = QStringLiteral(
        R"(<CONTROL NAME="a" TYPE="TextBox" RIGHT="5" DOWN="6" WIDTH="70" HEIGHT="20" LFRIGHT="7" LFWIDTH="90"/>)");
    struct TCase
    {
        int pixels;
        QRect geometry;
    };
    // The limit lies between 13 and 14 pixels. Above it, LFRIGHT and LFWIDTH replace their plain
    // counterparts, while DOWN and HEIGHT, which have no LF form in this markup, keep 6 and 20.
    const TCase cases[] = {{13, QRect(5, 6, 70, 20)}, {14, QRect(7, 6, 90, 20)}};
    for (const TCase &c : cases) {
        QFont font = window.font();
        font.setPixelSize(c.pixels);
        window.setFont(font);
        EXPECT_EQ(UsesLargeFonts(), c.pixels > 13);
        Build(markup);
        EXPECT_EQ(Widget<QWidget>("a")->geometry(), c.geometry) << c.pixels;
    }
    SetMainWindowSlot(previous);
}

// ---------------------------------------------------------------- containers and links

TEST_F(TagEditorControlsTest, ContainersBuildTheirChildrenInPlace)
{
    // The markup mixes nesting that is built with nesting that is skipped. Children are built for
    // a CONTAINER but not for a CONTROL, so "never" does not appear. Inside a TabDialog only pages
    // count, so "ignored" is dropped as well.
    Build(QStringLiteral(
        R"(<CONTAINER NAME="box" TYPE="Panel" CAPTION="Group" RIGHT="10" WIDTH="200" HEIGHT="100">)"
        R"(<CONTROL NAME="inner" TYPE="TextBox" RIGHT="3"/><CONTROL NAME="second" TYPE="TextBox"/></CONTAINER>)"
        R"(<CONTAINER NAME="tabs" TYPE="TabDialog" ANCHOR="box" CORNER="SW">)"
        R"(<CONTAINER TYPE="TabPage" NAME="first" CAPTION="First"><CONTROL NAME="onpage" TYPE="CheckBox"/></CONTAINER>)"
        R"(<CONTAINER TYPE="TabPage" NAME="second" CAPTION="Second"/><CONTROL TYPE="TextBox" NAME="ignored"/>)"
        R"(</CONTAINER><CONTROL NAME="plain" TYPE="Panel"><CONTROL NAME="never" TYPE="TextBox"/></CONTROL>)"));
    // Tab pages are not controls of their own and are missing from the list. That is why the page
    // "second" does not clash with the text box of the same name, and neither gets a number.
    EXPECT_EQ(Names(), QStringList({"box", "inner", "second", "tabs", "onpage", "plain"}));
    EXPECT_EQ(Widget<QWidget>("inner")->parentWidget(), Widget<QWidget>("box"));
    // The position is relative to the panel and not to the outer container; the panel's own offset
    // of 10 is not added.
    EXPECT_EQ(Widget<QWidget>("inner")->pos(), QPoint(3, 0));
    auto *tabs = Widget<QTabWidget>("tabs");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Second"));
    EXPECT_EQ(Widget<QWidget>("onpage")->parentWidget(), tabs->widget(0));
    // Nested controls belong to the same manager as the outer ones, which lets lookups by name
    // cross container borders.
    EXPECT_EQ(Control("inner").Manager, m_manager.get());
    EXPECT_EQ(Control("onpage").Manager, m_manager.get());

    // A tab dialog's value is the NAME of the current page, not its caption. A name that matches
    // no page leaves the current page alone.
    EXPECT_EQ(Control("tabs").GetValue(), QStringLiteral("first"));
    Control("tabs").SetValue(QStringLiteral("second"));
    EXPECT_EQ(Control("tabs").GetValue(), QStringLiteral("second"));
    Control("tabs").SetValue(QStringLiteral("third"));
    EXPECT_EQ(Control("tabs").GetValue(), QStringLiteral("second"));
}

TEST_F(TagEditorControlsTest, FocusOnAGroupGoesToItsChild)
{
    Build(QStringLiteral(
        R"(<CONTAINER NAME="box" TYPE="Panel"><CONTROL NAME="caption" TYPE="Label"/>)"
        R"(<CONTROL NAME="inner" TYPE="TextBox"/></CONTAINER>)"
        R"(<CONTROL NAME="radio" TYPE="RadioGroup"><ITEM CAPTION="A" VALUE="a"/><ITEM CAPTION="B" VALUE="b"/></CONTROL>)"
        R"(<CONTROL NAME="label" TYPE="Label" FOCUSCONTROL="box"/>)"));
    // A hidden widget does not accept focus until it is shown. The checks ask the container for
    // its focusWidget, which does not depend on the window being the active one.
    m_container.show();
    Control("box").FocusControl();
    // The caption label comes first in the panel but is passed over, and focus lands on the text
    // box after it.
    EXPECT_EQ(m_container.focusWidget(), Widget<QWidget>("inner"));
    Control("radio").FocusControl();
    const QList<QRadioButton *> buttons = Widget<QGroupBox>("radio")->findChildren<QRadioButton *>();
    ASSERT_EQ(buttons.size(), 2);
    // With no button checked the first one gets the focus; once "B" is selected, the checked
    // button gets it instead.
    EXPECT_EQ(m_container.focusWidget(), buttons.at(0));
    Control("radio").SetValue(QStringLiteral("B"));
    Control("radio").FocusControl();
    EXPECT_EQ(m_container.focusWidget(), buttons.at(1));

    auto &label = dynamic_cast<TCorbentLabelControl &>(Control("label"));
    // The markup only stores the target's name. The buddy is set by LinkFocusControl, which
    // returns false when its first argument is not a label control.
    EXPECT_EQ(label.FocusControlName, QStringLiteral("box"));
    EXPECT_TRUE(LinkFocusControl(&label, &Control("box")));
    EXPECT_EQ(Widget<QLabel>("label")->buddy(), Widget<QWidget>("box"));
    EXPECT_FALSE(LinkFocusControl(&Control("inner"), &Control("box")));
}

TEST_F(TagEditorControlsTest, ChangesReachTheRootFromEditingTypesOnly)
{
    Build(QStringLiteral(
        R"(<CONTROL NAME="text" TYPE="TextBox"/><CONTROL NAME="memo" TYPE="TextArea"/>)"
        R"(<CONTROL NAME="drop" TYPE="DropDown"><ITEM CAPTION="A"/><ITEM CAPTION="B"/></CONTROL>)"
        R"(<CONTROL NAME="font" TYPE="FontPicker"/><CONTROL NAME="color" TYPE="ColorPicker"/>)"
        R"(<CONTAINER NAME="tabs" TYPE="TabDialog"><CONTAINER TYPE="TabPage" NAME="p1"/><CONTAINER TYPE="TabPage" NAME="p2"/></CONTAINER>)"
        R"(<CONTROL NAME="file" TYPE="FileBrowser"/><CONTROL NAME="style" TYPE="StyleTextBox"/>)"
        R"(<CONTROL NAME="css" TYPE="StyleTextArea"/><CONTROL NAME="sql" TYPE="SQLTextArea"/><CONTROL NAME="map" TYPE="ImgMapTextArea"/>)"
        R"(<CONTROL NAME="list" TYPE="ListBox"><ITEM CAPTION="A"/></CONTROL><CONTROL NAME="check" TYPE="CheckBox"/>)"
        R"(<CONTROL NAME="radio" TYPE="RadioGroup"><ITEM CAPTION="A" VALUE="a"/></CONTROL><CONTROL NAME="label" TYPE="Label"/>)"));
    struct TCase
    {
        const char *name;
        const char *value;
        bool reported;
    };
    // The last column tells whether SetValue itself raises a report. List boxes, check boxes,
    // radio groups and labels stay silent, so code that sets them cannot count on OnChange.
    const TCase cases[] = {
        {"text", "x", true},   {"memo", "x", true},   {"drop", "B", true},   {"tabs", "p2", true}, {"file", "x", true},
        {"style", "x", true},  {"css", "x", true},    {"sql", "x", true},    {"map", "x", true},   {"list", "A", false},
        {"check", "1", false}, {"radio", "a", false}, {"label", "x", false},
    };
    for (const TCase &c : cases) {
        m_changed.clear();
        Control(c.name).SetValue(QLatin1String(c.value));
        // Only the presence of a report and its first sender are checked here, not how many
        // reports a single SetValue makes.
        EXPECT_EQ(!m_changed.empty(), c.reported) << c.name;
        if (!m_changed.empty()) {
            EXPECT_EQ(m_changed.front(), &Control(c.name)) << c.name;
        }
    }
    m_changed.clear();
    // Font and colour pickers are driven through their widgets instead of SetValue. Here the whole
    // list is compared, so one pick must give exactly one report.
    auto *fonts = Widget<QComboBox>("font");
    ASSERT_GT(fonts->count(), 0);
    fonts->setCurrentIndex(fonts->count() - 1);
    EXPECT_EQ(m_changed, std::vector<TCorbentControl *>{&Control("font")});
    EXPECT_EQ(Control("font").GetValue(), fonts->itemText(fonts->count() - 1));
    m_changed.clear();
    PickColor(Widget<TdxColorCombo>("color"), 14);
    EXPECT_EQ(m_changed, std::vector<TCorbentControl *>{&Control("color")});
}

TEST_F(TagEditorControlsTest, ColorLabelFollowsItsPickers)
{
    // Colours in DEFAULTCOLOR and DEFAULTBGCOLOR are red, green and blue in hex without a leading
    // sign, so "0000FF" is blue. The picker names are only stored at this stage; until the links
    // are made, the label shows its default background.
    Build(QStringLiteral(R"(<CONTROL NAME="fore" TYPE="ColorPicker" VALUE="#FF0000"/>)"
                         R"(<CONTROL NAME="back" TYPE="ColorPicker"/><CONTROL NAME="text" TYPE="TextBox"/>)"
                         R"(<CONTROL NAME="sample" TYPE="ColorLabel" CAPTION="Sample" BOLD DEFAULTCOLOR="0000FF")"
                         R"( DEFAULTBGCOLOR="00FF00" COLORPICKER="fore" BGCOLORPICKER="back"/>)"
                         R"(<CONTROL NAME="plain" TYPE="ColorLabel"/>)"));
    auto &sample = dynamic_cast<TCorbentColorLabelControl &>(Control("sample"));
    auto *label = Widget<QLabel>("sample");
    EXPECT_TRUE(label->font().bold());
    EXPECT_FALSE(label->font().italic());
    EXPECT_EQ(sample.ColorPickerName, QStringLiteral("fore"));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(Widget<QLabel>("plain")->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(Widget<QLabel>("plain")->palette().color(QPalette::Window),
              ToQColor(clBtnFace, Widget<QLabel>("plain")->palette()));

    // A link is refused with false when either side has the wrong type: a text box is no picker,
    // and it is no colour label either.
    EXPECT_FALSE(LinkFontColorPicker(&sample, &Control("text")));
    EXPECT_FALSE(LinkBackgroundColorPicker(&Control("text"), &Control("back")));
    EXPECT_TRUE(LinkFontColorPicker(&sample, &Control("fore")));
    EXPECT_TRUE(LinkBackgroundColorPicker(&sample, &Control("back")));
    // Linking applies the picker's present colour at once, so the text turns red without a new
    // pick. The back picker has no colour yet, and the default green stays.
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0, 255, 0));

    m_changed.clear();
    PickColor(Widget<TdxColorCombo>("back"), 11); // navy
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0, 0, 128));
    // The link does not take the place of the normal report: one pick updates the label and still
    // reaches the manager's OnChange once.
    EXPECT_EQ(m_changed, std::vector<TCorbentControl *>{&Control("back")});
    // Choosing the unassigned row brings back the label's own DEFAULTCOLOR instead of keeping the
    // last picked colour.
    PickColor(Widget<TdxColorCombo>("fore"), TdxColorCombo::UnassignedRow);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

// ---------------------------------------------------------------- compound types

TEST(FileBrowserFilterTest, KnownMasksBecomeTheirPairs)
{
    struct TCase
    {
        const char *filter;
        const char *expected;
    };
    // Each mask becomes a "description|mask|" pair, and known masks are matched without regard to
    // case and written in upper case. An unknown mask such as "*.log" keeps its spelling and has
    // only itself in brackets as description. A part that is no mask, like "ab", is appended bare.
    // When nothing but blanks and separators is given, a fixed text without a closing bar is used.
    const TCase cases[] = {
        {"*.html;*.vbs;*.log;ab", "HTML Files (*.HTML)|*.HTML|VBScript Files (*.VBS)|*.VBS|(*.log)|*.log|ab"},
        {"*.vb", "VBScript Files (*.VB)|*.VB|"},
        {"*.htm;*.Asp", "HTML Files (*.HTM)|*.HTM|Active Server Pages (*.ASP)|*.ASP|"},
        {"*.*", "All Files (*.*)|*.*|"},
        {"", "All Files *.*|*.*"},
        {" ;;", "All Files *.*|*.*"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(FileBrowserFilter(QString::fromUtf8(c.filter)), QString::fromUtf8(c.expected)) << c.filter;
}

TEST_F(TagEditorControlsTest, FileBrowserOpensTheDialogOfItsMode)
{
    const QString folder = TempFolder() + QStringLiteral("/browse");
    QDir().mkpath(folder);
    // The temporary QFile creates an empty a.gif and closes it at once, so the dialog has a real
    // file to select.
    QFile(folder + QStringLiteral("/a.gif")).open(QIODevice::WriteOnly);
    Build(QStringLiteral(R"(<CONTROL NAME="file" TYPE="FileBrowser" FILENAMEONLY FILTER="*.gif"/>)"
                         R"(<CONTROL NAME="dir" TYPE="FileBrowser" DIRONLY CAPTION="Where"/>)"));
    auto &file = dynamic_cast<TCorbentFileBrowserControl &>(Control("file"));
    // The old text supplies the folder in which the dialog opens, although old.gif itself does not
    // exist. The callback is attached after this call, so the list holds only what comes from the
    // dialog.
    file.SetValue(folder + QStringLiteral("/old.gif"));
    QStringList linked;
    file.LinkCallback = [&linked](const QString &text) { linked << text; };
    {
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            auto *dialog = qobject_cast<QFileDialog *>(request.Dialog);
            if (!dialog)
                return mrCancel;
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select File"));
            // Canonical paths are compared because the temporary folder may be reached through a
            // symbolic link.
            EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(folder).canonicalPath());
            // The filter text for "*.gif" ends with a bar, yet the dialog must show a single
            // filter and no empty second one.
            EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("GIF Images (*.GIF)")});
            dialog->selectFile(QStringLiteral("a.gif"));
            return mrOk;
        });
        file.Button()->click();
    }
    // FILENAMEONLY strips the folder from the chosen path, and the link callback receives the same
    // shortened text, once per choice.
    EXPECT_EQ(file.GetValue(), QStringLiteral("a.gif"));
    EXPECT_EQ(linked, QStringList{QStringLiteral("a.gif")});

    auto &dir = dynamic_cast<TCorbentFileBrowserControl &>(Control("dir"));
    dir.SetValue(QStringLiteral("kept"));
    QStringList seen;
    {
        // DIRONLY replaces the file dialog by a folder dialog titled with the CAPTION. The class
        // name is recorded to prove which dialog came up, and cancelling must leave the old text
        // untouched.
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            seen << QString::fromLatin1(request.Dialog->metaObject()->className()) + QLatin1Char(' ') +
                        request.Dialog->windowTitle();
            return mrCancel;
        });
        dir.Button()->click();
    }
    EXPECT_EQ(seen, QStringList{QStringLiteral("qv::TFolderDialogWindow Where")});
    EXPECT_EQ(dir.GetValue(), QStringLiteral("kept"));
}

TEST_F(TagEditorControlsTest, CachedFileBrowserKeepsItsTextsOnDestruction)
{
    const QString key = SettingsRegistryKey() + QStringLiteral("URLs\\HREF");
    // The history lives in the registry and outlasts a test run, so old entries are removed before
    // anything is counted.
    TRegistry(HKEY_CURRENT_USER).DeleteKey(key);
    const auto history = [&key] {
        TRegistry registry(HKEY_CURRENT_USER);
        return registry.OpenKeyReadOnly(key) ? ReadIndexedStrings(registry, QStringLiteral("Item")) : QStringList();
    };
    // Each text is saved only when its control is destroyed, which happens in the next Build; the
    // one after the loop handles the last text. The control has no NAME and still writes under
    // HREF. An anchor such as "#top" and an empty text are not kept.
    for (const char *text : {"page.html", "#top", ""}) {
        Build(QStringLiteral(R"(<CONTROL TYPE="FileBrowser" CACHED/>)"));
        Control("UNKNOWN_CONTROL").SetValue(QLatin1String(text));
    }
    Build(QStringLiteral(R"(<CONTROL NAME="HREF" TYPE="FileBrowser"/>)"));
    Control("HREF").SetValue(QStringLiteral("uncached.html"));
    // Frees the uncached control before the history is read, to prove that even the matching name
    // HREF saves nothing without CACHED. The following Build calls FreeControls again on the same
    // manager, so that method has to tolerate a second call.
    m_manager->FreeControls();
    EXPECT_EQ(history(), QStringList{QStringLiteral("page.html")});
    Build(QStringLiteral(R"(<CONTROL TYPE="FileBrowser" CACHED/>)"));
    // A new cached control reads the history when it is built, which closes the round trip through
    // the registry.
    EXPECT_EQ(Widget<QWidget>("UNKNOWN_CONTROL")->findChild<TdxSavedCombo *>()->itemText(0),
              QStringLiteral("page.html"));
}

TEST_F(TagEditorControlsTest, PictureSizesReachTheirTextBoxes)
{
    const QString picture = WritePicture(QStringLiteral("size.png"), 10, 20);
    const QString text = WriteText(QStringLiteral("size.txt"));
    Build(QStringLiteral(
        R"(<CONTROL NAME="h" TYPE="TextBox"/><CONTROL NAME="w" TYPE="TextBox"/>)"
        R"(<CONTROL NAME="view" TYPE="ImagePreview" HEIGHTTEXT="h" WIDTHTEXT="W"/>)"
        R"(<CONTROL NAME="recalc" TYPE="ImageRecalcBtn" IMAGE="view" HEIGHTTEXT="h" WIDTHTEXT="w" CAPTION="Size"/>)"
        R"(<CONTROL NAME="orphan" TYPE="ImageRecalcBtn" IMAGE="h" HEIGHTTEXT="h" WIDTHTEXT="w"/>)"));
    // Prints height before width, so the picture of 10 by 20 reads "20x10". Two emptied boxes read
    // "x".
    const auto sizes = [this]() -> QString {
        return Control("h").GetValue() + QLatin1Char('x') + Control("w").GetValue();
    };
    auto &view = Control("view");
    view.SetValue(picture);
    EXPECT_EQ(sizes(), QStringLiteral("20x10"));
    EXPECT_EQ(view.GetValue(), picture);
    // A file that exists but is no picture clears both boxes. A missing file, tried next, leaves
    // them as they were, so 5 and 6 survive.
    view.SetValue(text);
    EXPECT_EQ(sizes(), QStringLiteral("x"));
    Control("h").SetValue(QStringLiteral("5"));
    Control("w").SetValue(QStringLiteral("6"));
    view.SetValue(TempFolder() + QStringLiteral("/missing.png"));
    EXPECT_EQ(sizes(), QStringLiteral("5x6"));

    auto *recalc = Widget<QPushButton>("recalc");
    EXPECT_EQ(recalc->text(), QStringLiteral("Size"));
    EXPECT_EQ(recalc->toolTip(), QStringLiteral("Recalc Image Size"));
    // The preview holds no picture after the missing file, so the button has nothing to measure
    // and changes nothing.
    recalc->click();
    EXPECT_EQ(sizes(), QStringLiteral("5x6"));
    // ShowFile on the inner scroll box changes the picture without going through the control, so
    // the text boxes fall out of step on purpose. The orphan button names a text box as its IMAGE
    // and does nothing; only the real button brings the sizes up to date.
    dynamic_cast<TCorbentImagePreviewControl &>(view).ScrollBox()->ShowFile(picture);
    Widget<QPushButton>("orphan")->click();
    EXPECT_EQ(sizes(), QStringLiteral("5x6"));
    recalc->click();
    EXPECT_EQ(sizes(), QStringLiteral("20x10"));
    dynamic_cast<TCorbentImagePreviewControl &>(view).ScrollBox()->ShowFile(text);
    recalc->click();
    EXPECT_EQ(sizes(), QStringLiteral("x"));
}

TEST_F(TagEditorControlsTest, PreviewFollowsItsFileBrowserAndColorPicker)
{
    const QString picture = WritePicture(QStringLiteral("linked.png"), 3, 4);
    Build(QStringLiteral(R"(<CONTROL NAME="file" TYPE="FileBrowser"/><CONTROL NAME="color" TYPE="ColorPicker"/>)"
                         R"(<CONTROL NAME="h" TYPE="TextBox"/>)"
                         R"(<CONTROL NAME="view" TYPE="ImagePreview" HEIGHTTEXT="h" DEFAULTCOLOR="102030"/>)"));
    auto &view = dynamic_cast<TCorbentImagePreviewControl &>(Control("view"));
    Control("file").SetValue(picture);
    EXPECT_FALSE(LinkPreviewFileBrowser(&view, &Control("color")));
    EXPECT_FALSE(LinkPreviewColorPicker(&view, &Control("file")));
    // Linking takes over the browser's present path but does not fill in the size, so h stays
    // empty. The first call of the installed LinkCallback, which the browser makes after a choice
    // in its dialog, writes the height of 4.
    EXPECT_TRUE(LinkPreviewFileBrowser(&view, &Control("file")));
    EXPECT_EQ(view.GetValue(), picture);
    EXPECT_EQ(Control("h").GetValue(), QString());
    dynamic_cast<TCorbentFileBrowserControl &>(Control("file")).LinkCallback(picture);
    EXPECT_EQ(Control("h").GetValue(), QStringLiteral("4"));

    EXPECT_TRUE(LinkPreviewColorPicker(&view, &Control("color")));
    const auto background = [&view] { return view.ScrollBox()->viewport()->palette().color(QPalette::Window); };
    EXPECT_EQ(background(), QColor(0x10, 0x20, 0x30));
    // The earlier SetValue on the file browser was reported too, so the list is emptied before the
    // colour pick is measured.
    m_changed.clear();
    PickColor(Widget<TdxColorCombo>("color"), 14);
    // Before the pick the preview shows its DEFAULTCOLOR, read as 0x10, 0x20 and 0x30. The pick
    // reaches the preview and the manager alike.
    EXPECT_EQ(background(), QColor(255, 0, 0));
    EXPECT_EQ(m_changed, std::vector<TCorbentControl *>{&Control("color")});
}

TEST_F(TagEditorControlsTest, ButtonsTellTheirPurpose)
{
    Build(
        QStringLiteral(R"(<CONTROL NAME="net" TYPE="BookmarkButton" BOOKMARKTYPE="netscape" BOOKMARKTEXT="url"/>)"
                       R"(<CONTROL NAME="ie" TYPE="BookmarkButton" BOOKMARKTYPE="Explorer"/>)"
                       R"(<CONTROL NAME="foo" TYPE="BookmarkButton" BOOKMARKTYPE="foo" BOOKMARKTEXT="url"/>)"
                       R"(<CONTROL NAME="url" TYPE="TextBox"/><CONTROL NAME="sql" TYPE="SQLTextArea" WIDTH="200"/>)"));
    m_container.show(); // panels arrange their parts once shown
    EXPECT_EQ(Widget<QPushButton>("net")->toolTip(), QStringLiteral("Select from Netscape Bookmarks"));
    EXPECT_EQ(dynamic_cast<TCorbentBookmarkButton &>(Control("net")).BookmarkType, TCorbentBookmarkButton::Bookmarks);
    EXPECT_EQ(Widget<QPushButton>("ie")->toolTip(), QStringLiteral("Select from MSIE favorites"));
    // An unknown BOOKMARKTYPE still makes a button, but one without a hint and without effect when
    // clicked, even though its BOOKMARKTEXT names a real text box.
    EXPECT_EQ(Widget<QPushButton>("foo")->toolTip(), QString());
    Widget<QPushButton>("foo")->click(); // no picker: the test's responder fails on any modal
    EXPECT_EQ(Control("url").GetValue(), QString());

    auto &sql = dynamic_cast<TCorbentSQLTextAreaControl &>(Control("sql"));
    // isHidden reads the button's own state and does not depend on its parents. With the button
    // out of the way, the memo takes the full 200 pixels of the control.
    EXPECT_TRUE(sql.Button()->isHidden());
    EXPECT_EQ(sql.Memo()->width(), 200);
}

TEST_F(TagEditorControlsTest, ImageMapButtonExplainsWhatIsMissing)
{
    Build(QStringLiteral(R"(<CONTROL NAME="none" TYPE="ImgMapTextArea"/>)"
                         R"(<CONTROL NAME="named" TYPE="ImgMapTextArea" MAPNAMECONTROL="mapname"/>)"
                         R"(<CONTROL NAME="MapName" TYPE="TextBox"/>)"));
    QStringList messages;
    // Records each message and answers it with OK, so the order and number of messages can be
    // compared at the end.
    TScopedResponder responder([&messages](const TModalRequest &request) -> std::optional<int> {
        messages << request.Text;
        return mrOk;
    });
    const auto click = [this](const char *name) {
        dynamic_cast<TCorbentMAPTextAreaControl &>(Control(name)).Button()->click();
    };
    // The first click lacks the MAPNAMECONTROL attribute, and the second finds the text box,
    // despite its different case, but finds it empty. Once the box holds "map1", the third click
    // adds no message, so exactly two are expected.
    click("none");
    click("named");
    Control("MapName").SetValue(QStringLiteral("map1"));
    click("named");
    EXPECT_EQ(messages, QStringList({QStringLiteral("You need to specify the MAPNAMECONTROL attribute in order to "
                                                    "activate this feature."),
                                     QStringLiteral("This map does not have a name. The Image Map Editor needs the "
                                                    "map name to locate the image that references this map.")}));
}

TEST_F(TagEditorControlsTest, StyleButtonsLeaveTheTextWithoutAnEditor)
{
    // Neither button may change its text when no style editor is available; both the one-line and
    // the multi-line form are clicked with content in them so that a lost text would show.
    Build(QStringLiteral(
        R"(<CONTROL NAME="box" TYPE="StyleTextBox"/><CONTROL NAME="area" TYPE="StyleTextArea" INLINESTYLE="no"/>)"));
    auto &box = dynamic_cast<TCorbentStyleTextBoxControl &>(Control("box"));
    box.SetValue(QStringLiteral("color: red"));
    box.Button()->click();
    EXPECT_EQ(box.GetValue(), QStringLiteral("color: red"));
    EXPECT_EQ(box.Button()->toolTip(), QStringLiteral("Style Editor..."));
    auto &area = dynamic_cast<TCorbentStyleTextAreaControl &>(Control("area"));
    area.SetValue(QStringLiteral("p {}"));
    area.Button()->click();
    EXPECT_EQ(area.GetValue(), QStringLiteral("p {}"));
}

TEST_F(TagEditorControlsTest, GlyphsComeFromThePublishedMenuImages)
{
    Build(QStringLiteral(R"(<CONTROL NAME="file" TYPE="FileBrowser" WIDTH="150"/>)"));
    m_container.show(); // panels arrange their parts once shown
    auto &bare = dynamic_cast<TCorbentFileBrowserControl &>(Control("file"));
    // Without a shared image list the button is made without an icon and still keeps its place. It
    // is 22 pixels square at the right edge, and the combo gets the rest less a gap of 5: 150 - 22
    // - 5 = 123.
    EXPECT_TRUE(bare.Button()->icon().isNull());
    EXPECT_EQ(bare.Button()->geometry(), QRect(150 - 22, 0, 22, 22));
    EXPECT_EQ(bare.Combo()->geometry(), QRect(0, 0, 150 - 22 - 5, 21));

    TImageList images;
    // Each image gets its own shade of red, 0, 100 and 200, so the colour on the button tells
    // which index was used. The expected 100 stands for index 1.
    for (int i = 0; i < 3; ++i) {
        QPixmap pixmap(16, 16);
        pixmap.fill(QColor(i * 100, 0, 0));
        images.Add(QIcon(pixmap));
    }
    // The list is published before the rebuild because the button has to find it there when it
    // sets its icon.
    SharedRegistry().MenuImagesSmall = &images;
    Build(QStringLiteral(R"(<CONTROL NAME="file" TYPE="FileBrowser"/>)"));
    const QImage shown =
        dynamic_cast<TCorbentFileBrowserControl &>(Control("file")).Button()->icon().pixmap(16, 16).toImage();
    // The registry holds a plain pointer to a local list, so it must be reset before the list goes
    // out of scope. The icon has already been copied into an image by then.
    SharedRegistry().MenuImagesSmall = nullptr;
    EXPECT_EQ(shown.pixelColor(4, 4), QColor(100, 0, 0));
}

} // namespace
