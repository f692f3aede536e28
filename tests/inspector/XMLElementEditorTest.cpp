// The element editor: the controls it builds, the name checks, what OK
// writes into the element and what it records for undo.

#include "FormXMLElementEditor.h"

#include "DazurButton.h"
#include "ModelTestUtils.h"
#include "ReportTestSupport.h"
#include "u_BetterWideComboBox.h"
#include "u_PropertyEditors.h"
#include "u_ReportReader.h"
#include "u_ReportWriter.h"
#include "u_UndoJournal.h"
#include "u_XMLDocument.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

namespace qv::test {
namespace {

TEST(QuoteStringExpressionTest, QuotesUnlessAlreadyALiteral)
{
    struct Case
    {
        const char *Text;
        const char *Quoted;
    };
    // A stray quote at one end is dropped before the text is wrapped, so "abc and 'abc both give
    // "abc". Text in double quotes at both ends stays, even the sum "a" + "b". 'a'b' does not pass
    // as one literal because of its inner quote: the leading quote goes, the last one stays, and
    // the result is "a'b'".
    const Case cases[] = {
        {"abc", "\"abc\""},   {"'abc'", "'abc'"},    {"\"abc\"", "\"abc\""},
        {"\"abc", "\"abc\""}, {"'abc", "\"abc\""},   {"abc\"", "\"abc\""},
        {"", "\"\""},         {"'a'b'", "\"a'b'\""}, {"\"a\" + \"b\"", "\"a\" + \"b\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuoteStringExpression(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Quoted)) << c.Text;
}

TEST(QuoteStringExpressionTest, NameKeysKeepLettersDigitsAndEditingKeys)
{
    struct Case
    {
        char16_t Key;
        bool Kept;
    };
    // The control characters are what editing keys send: Ctrl+C, backspace, Tab, Ctrl+V, Ctrl+X
    // and Escape. Refusing them would stop copy and paste in a name box. Return is refused.
    // Letters and digits count in the Unicode sense, so é and an Arabic digit pass, while the
    // blank, hyphen, point and dollar sign do not.
    const Case cases[] = {
        {u'a', true},  {u'Z', true},    {u'7', true},    {u'_', true},    {u'\x03', true}, {u'\b', true},
        {u'\t', true}, {u'\x16', true}, {u'\x18', true}, {u'\x1b', true}, {u'é', true},    {u'٣', true},
        {u' ', false}, {u'-', false},   {u'.', false},   {u'$', false},   {u'\r', false},
    };
    // A failure prints the key as a number, because several of these characters cannot be shown.
    for (const Case &c : cases)
        EXPECT_EQ(NameCharacterAllowed(QChar(c.Key)), c.Kept) << int(c.Key);
}

// Opens a report, runs the element editor on it without a user and lets tests compare the result.
// Open comes first, since the other helpers read the loaded report. Each Edit shows one editor and
// leaves its traces in the fields: Caption holds the last title, while Messages keeps growing
// until a test clears it.
class XMLElementEditorTest : public ReportFixture
{
protected:
    void Open(const char *name)
    {
        // The reader must return the very report it was given, which shows that it filled that one
        // and made no other. A failed assertion leaves only this helper, so the calling test runs
        // on.
        ASSERT_EQ(OpenReportFile(Document, FixturesFolder() + QStringLiteral("/reports/") + QLatin1String(name),
                                 nullptr, Report.get()),
                  Report.get());
    }

    // Opens the editor, lets `fill` set its controls, then presses OK; a
    // dialog that stays open is cancelled. Message boxes are kept and
    // answered with `messageAnswer`.
    bool Edit(int kind, int index, int mode, const std::function<void(TfrmXMLElementEditor &)> &fill,
              const QStringList *firstNames = nullptr)
    {
        // Plays the user for each modal dialog. A message box raised while the editor is open
        // comes through here as well, nested inside the call that handles the editor. A dialog of
        // another kind is cancelled.
        TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            if (qobject_cast<QMessageBox *>(request.Dialog)) {
                Messages << request.Text;
                return MessageAnswer;
            }
            auto *form = dynamic_cast<TfrmXMLElementEditor *>(request.Dialog);
            if (!form)
                return mrCancel;
            Caption = form->windowTitle();
            if (fill)
                fill(*form);
            // A test that wants to look without saving calls done inside fill. The result is then
            // set already, and OK is not pressed.
            if (form->result() == mrNone)
                form->btnOK->click();
            // When a check refuses OK, the result is not mrOk and the dialog is cancelled, so Edit
            // returns false instead of waiting.
            return form->result() == mrOk ? mrOk : mrCancel;
        });
        return ShowXMLElementEditor(kind, index, nullptr, nullptr, QString(), nullptr, firstNames, true, Report.get(),
                                    mode);
    }

    // A length control is set by number, so its text must be a whole number; toInt turns other
    // text into 0. An item without a matching control fails here, but the rest of the test goes
    // on.
    static void SetText(TfrmXMLElementEditor &form, const char *item, const QString &text)
    {
        QWidget *control = form.ControlFor(QLatin1String(item));
        if (auto *length = qobject_cast<TVTPropertyMeasurement *>(control))
            return length->SetValue(text.toInt());
        auto *edit = qobject_cast<QLineEdit *>(control);
        ASSERT_NE(edit, nullptr) << item;
        edit->setText(text);
    }

    // Writes out the whole report body, so comparing two results also catches a change outside the
    // edited element.
    QString Xml() const
    {
        QStringList lines;
        WriteReportBody(lines, Report.get());
        return lines.join(QLatin1Char('\n'));
    }

    QString Value(int kind, int index, const char *attribute) const
    {
        const TXMLAttribute *found =
            FindElementAttribute(QLatin1String(attribute), FindAuxiliaryElement(Report.get(), kind, index));
        return found ? found->Value : QStringLiteral("<none>");
    }

    // The first match wins, and -1 means that no style has the name.
    int StyleIndex(const char *name) const
    {
        for (int i = 0; i < Report->ReportElementCount(rkStyle); ++i)
            if (Value(rkStyle, i, "name") == QLatin1String(name))
                return i;
        return -1;
    }

    TXMLDocument Document;
    QStringList Messages;
    // Read when a box appears, so a test sets it before calling Edit.
    int MessageAnswer = mrOk;
    QString Caption;
};

TEST_F(XMLElementEditorTest, ControlsFollowTheItems)
{
    Open("lists.qvr");
    // A style with nothing but a name is added, so the style cases do not depend on what the
    // styles in the file contain.
    const int style = Report->IndexOfReportElement(rkStyle, AddStyle({QStringLiteral("name=Plain")}));
    struct Case
    {
        int Kind;
        int Index;
        const char *Item;
        const char *Control; // class name, or "none"
        bool Editable;       // for combos
        bool Button;         // a "..." beside it
    };
    // The item decides the control: a fixed choice gives a combo that cannot be typed into, a flag
    // a check box, a length the measurement box, and free text a line edit. Expressions have a
    // button beside them, and one that also offers choices is an editable combo. The two PDF items
    // differ: the font is a fixed choice, the encoding free text.
    const Case cases[] = {
        {rkStyle, style, "pdfFontName", "qv::TBetterWideComboBox", false, false},
        {rkStyle, style, "pdfEncoding", "QLineEdit", false, false},
        {rkStyle, style, "isDefault", "QCheckBox", false, false},
        {rkStyle, style, "mode", "qv::TBetterWideComboBox", false, false},
        {rkVariable, 0, "resetGroup", "qv::TBetterWideComboBox", false, false},
        {rkVariable, 0, "variableExpression", "qv::TBetterWideComboBox", true, true},
        {rkVariable, 0, "calculation", "qv::TBetterWideComboBox", false, false},
        {rkParameter, 0, "defaultValueExpression", "QLineEdit", false, true},
        {rkParameter, 0, "isForPrompting", "QCheckBox", false, false},
        {rkReportElement, -1, "pageWidth", "qv::TVTPropertyMeasurement", false, false},
        {rkReportElement, -1, "previewURL", "QLineEdit", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Item);
        Edit(c.Kind, c.Index, emEdit, [&](TfrmXMLElementEditor &form) {
            QWidget *control = form.ControlFor(QLatin1String(c.Item));
            ASSERT_NE(control, nullptr);
            // Compares the exact class name, so a subclass in its place fails too, where
            // qobject_cast would let it pass.
            EXPECT_STREQ(control->metaObject()->className(), c.Control);
            if (auto *combo = qobject_cast<QComboBox *>(control)) {
                EXPECT_EQ(combo->isEditable(), c.Editable);
            }
            // The button is found by the control's object name with Button added, so the two names
            // have to stay in step. Comparing the search result with the flag checks for a missing
            // button and for a surplus one.
            EXPECT_EQ(form.findChild<QWidget *>(control->objectName() + QLatin1String("Button")) != nullptr, c.Button);
            // Sets a result, so Edit does not press OK and the report is unchanged for the next
            // case.
            form.done(mrCancel);
        });
    }
}

TEST_F(XMLElementEditorTest, ComboItemsAndStartingTexts)
{
    Open("lists.qvr");
    const int style = Report->IndexOfReportElement(rkStyle, AddStyle({QStringLiteral("name=Plain")}));
    Edit(rkStyle, style, emEdit, [](TfrmXMLElementEditor &form) {
        auto *mode = qobject_cast<QComboBox *>(form.ControlFor(QStringLiteral("mode")));
        ASSERT_NE(mode, nullptr);
        // Without a default the list starts with an empty entry, which leaves the attribute unset.
        // The count of 3 is that entry and two real choices.
        EXPECT_EQ(mode->itemText(0), QString());
        EXPECT_EQ(mode->count(), 3);
        form.done(mrCancel);
    });
    Edit(rkVariable, 0, emEdit, [](TfrmXMLElementEditor &form) {
        auto *calculation = qobject_cast<QComboBox *>(form.ControlFor(QStringLiteral("calculation")));
        ASSERT_NE(calculation, nullptr);
        EXPECT_NE(calculation->itemText(0), QString()); // it has a default
        // The combo lists display names while the attribute holds the DTD name, so Sum has to be
        // translated before it is looked up.
        EXPECT_EQ(calculation->currentIndex(), calculation->findText(DtdNameToDisplayName(QStringLiteral("Sum"))));
        auto *initial = qobject_cast<QLineEdit *>(form.ControlFor(QStringLiteral("initialValueExpression")));
        ASSERT_NE(initial, nullptr);
        EXPECT_EQ(initial->text(), QStringLiteral("0"));
        form.done(mrCancel);
    });
}

TEST_F(XMLElementEditorTest, CaptionsNameTheElementAndMode)
{
    Open("lists.qvr");
    const struct
    {
        int Kind;
        int Index;
        int Mode;
        const char *Caption;
    } cases[] = {
        {rkReportElement, -1, emEdit, "Report Properties"},
        {rkParameter, 0, emEdit, "Edit "},
        {rkParameter, 0, emEditWithoutUndo, "Edit "},
        {rkParameter, 0, emAdd, "Add "},
    };
    for (const auto &c : cases) {
        Edit(c.Kind, c.Index, c.Mode, [](TfrmXMLElementEditor &form) { form.done(mrCancel); });
        // Compares only the start, because what follows Edit or Add depends on the element.
        // Editing without undo must read like ordinary editing.
        EXPECT_TRUE(Caption.startsWith(QLatin1String(c.Caption))) << Caption.toStdString();
    }
    Edit(rkReportElement, -1, emEdit, [](TfrmXMLElementEditor &form) {
        // ControlFor gives null for an item the form leaves out, and the report's form has to
        // leave out these three.
        for (const char *absent : {"columnWidth", "name", "resourceBundle"})
            EXPECT_EQ(form.ControlFor(QLatin1String(absent)), nullptr) << absent;
        form.done(mrCancel);
    });
}

TEST_F(XMLElementEditorTest, NameEditDropsOtherKeysAndAsksOnLeaving)
{
    Open("lists.qvr");
    // Yes lets the editor strip the refused characters, so a-b c becomes abc. No leaves the text
    // as it stands.
    for (const int answer : {int(mrYes), int(mrNo)}) {
        MessageAnswer = answer;
        Messages.clear();
        QString after;
        Edit(rkParameter, 0, emAdd, [&](TfrmXMLElementEditor &form) {
            auto *name = qobject_cast<QLineEdit *>(form.ControlFor(QStringLiteral("name")));
            ASSERT_NE(name, nullptr);
            name->clear();
            for (const QChar key : QStringLiteral("a-b c_1")) {
                // The key code is 0, so the filter has only the event's text to go by. Of a-b c_1
                // the hyphen and the blank are dropped, leaving abc_1.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
                QApplication::sendEvent(name, &press);
            }
            after = name->text();
            // setText goes round the key filter and so puts in characters that typing could not.
            // The focus event sent next by hand runs the check made on leaving.
            name->setText(QStringLiteral("a-b c"));
            QFocusEvent leave(QEvent::FocusOut);
            QApplication::sendEvent(name, &leave);
            after += QLatin1Char('|') + name->text();
            form.done(mrCancel);
        });
        // Just one question per run: after No the name is still refused, yet cancelling the dialog
        // must not ask again.
        ASSERT_EQ(Messages.size(), 1);
        // The message quotes the refused characters in the order they occur, first the hyphen and
        // then the blank.
        EXPECT_TRUE(Messages[0].contains(QStringLiteral("(\"- \")"))) << Messages[0].toStdString();
        EXPECT_EQ(after, answer == mrYes ? QStringLiteral("abc_1|abc") : QStringLiteral("abc_1|a-b c"));
    }
}

TEST_F(XMLElementEditorTest, RefusedNamesKeepTheDialogAndTheElement)
{
    Open("lists.qvr");
    // Adds a second variable and names it Other directly, so that renaming variable 0 to Other has
    // something to clash with.
    const int added = Report->AddReportElement(rkVariable);
    FindElementAttribute(QStringLiteral("name"), Report->GetReportElement(rkVariable, added))->Value =
        QStringLiteral("Other");
    const struct
    {
        int Kind;
        const char *Taken;
        const char *Message;
    } cases[] = {
        {rkParameter, "", "You must choose a name before continuing."},
        {rkField, "amount", "There is already a data field with the same name (amount)."},
        {rkVariable, "Other", "There is already a calculated field with the same name (Other)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Message);
        Messages.clear();
        const QString before = Xml();
        const int undo = Report->UndoCount();
        EXPECT_FALSE(Edit(c.Kind, 0, emEdit,
                          [&](TfrmXMLElementEditor &form) { SetText(form, "name", QLatin1String(c.Taken)); }));
        EXPECT_EQ(Messages, QStringList{QLatin1String(c.Message)});
        // A refusal must leave no trace: the same XML, the same number of undo steps and no undo
        // group still open. An open group would collect later, unrelated edits.
        EXPECT_EQ(Xml(), before);
        EXPECT_EQ(Report->UndoCount(), undo);
        EXPECT_FALSE(Report->UndoRecording());
    }
    // A name of the caller's lists is refused before anything is written.
    Messages.clear();
    const QString before = Xml();
    const QStringList names{QStringLiteral("Year"), QStringLiteral("Taken")};
    EXPECT_FALSE(Edit(
        rkParameter, 0, emEdit, [](TfrmXMLElementEditor &form) { SetText(form, "name", QStringLiteral("Taken")); },
        &names));
    // The wording differs from the messages above, which shows that the caller's list refused the
    // name and not the report's own parameters.
    EXPECT_EQ(Messages, QStringList{QStringLiteral("You have already defined a field with this name: Taken")});
    EXPECT_EQ(Xml(), before);
}

TEST_F(XMLElementEditorTest, StringParameterDefaultIsQuoted)
{
    Open("lists.qvr");
    EXPECT_TRUE(Edit(rkParameter, 0, emEdit, [](TfrmXMLElementEditor &form) {
        // The class makes this a string parameter, and its default is an expression. A bare abc
        // would not be a string there, so OK must write it with quotes, as QuoteStringExpression
        // does.
        SetText(form, "class", QStringLiteral("java.lang.String"));
        SetText(form, "defaultValueExpression", QStringLiteral("abc"));
    }));
    // The default is the text of a child element and not an attribute, so Value cannot read it.
    const TXMLElement *parameter = Report->GetReportElement(rkParameter, 0);
    EXPECT_EQ(
        parameter->Children[size_t(parameter->IndexOfChild(QStringLiteral("defaultValueExpression")))].Element->Text,
        QStringLiteral("\"abc\""));
}

TEST_F(XMLElementEditorTest, EditsUndoAndRedoExactly)
{
    Open("styles.qvr");
    // This index is needed at the end, to check that making another style the default takes the
    // flag away from Normal.
    const int normal = StyleIndex("Normal");
    const int heading = StyleIndex("Heading");
    const int legacy = StyleIndex("Legacy");
    ASSERT_GE(heading, 0);
    const struct
    {
        int Kind;
        int Index;
        const char *Item;
        const char *Value;
        const char *Message;
        bool Exact; // a replayed style rename restyles its elements' XML
    } cases[] = {
        {rkStyle, legacy, "name", "Former", "Modify Report Style", false},
        {rkStyle, heading, "isDefault", "", "Modify Report Style", true},
        {rkReportElement, -1, "leftMargin", "", "Modify Report Properties", true},
    };
    // Each case edits, undoes and redoes, and leaves the report in its edited state, so the next
    // one builds on it. The indexes stay valid because no style is added or removed.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Item);
        const QString before = Xml();
        ASSERT_TRUE(Edit(c.Kind, c.Index, emEdit, [&](TfrmXMLElementEditor &form) {
            QWidget *control = form.ControlFor(QLatin1String(c.Item));
            ASSERT_NE(control, nullptr);
            // Value is used for text items alone and is empty for the other two. The length grows
            // by 36 instead of taking a fixed number, so it differs from whatever the file holds.
            if (auto *check = qobject_cast<QCheckBox *>(control))
                check->setChecked(true);
            else if (auto *length = qobject_cast<TVTPropertyMeasurement *>(control))
                length->SetValue(length->Value() + 36);
            else
                qobject_cast<QLineEdit *>(control)->setText(QLatin1String(c.Value));
        }));
        const QString after = Xml();
        // Makes sure the edit changed something; an edit without effect would leave the undo
        // checks with nothing to show.
        ASSERT_NE(after, before);
        ASSERT_GE(Report->UndoCount(), 1);
        // The newest step is at the front of the list, so this reads the message of the edit just
        // made, even after earlier cases.
        EXPECT_EQ(UndoGroupMessage(Report->UndoList().front()), QLatin1String(c.Message));
        const QString edited = Value(c.Kind, c.Index, c.Item);
        Report->Undo();
        if (c.Exact) {
            EXPECT_EQ(Xml().toStdString(), before.toStdString());
        }
        // Checked for the rename too, where the XML is not compared as a whole: undo must take the
        // new value away, and redo must bring it back.
        EXPECT_NE(Value(c.Kind, c.Index, c.Item), edited);
        Report->Redo();
        if (c.Exact) {
            EXPECT_EQ(Xml().toStdString(), after.toStdString());
        }
        EXPECT_EQ(Value(c.Kind, c.Index, c.Item), edited);
    }
    // The style rename took the element using it along.
    EXPECT_EQ(XmlValue(dynamic_cast<TReportComponent *>(Report->FindComponent(QStringLiteral("OldFont"))), "style"),
              QStringLiteral("Former"));
    // The default moved from Normal to Title.
    EXPECT_EQ(Value(rkStyle, normal, "isDefault"), QStringLiteral("false"));
    EXPECT_EQ(Value(rkStyle, heading, "isDefault"), QStringLiteral("true"));
}

TEST_F(XMLElementEditorTest, ModesWithoutUndoRecordNothing)
{
    Open("lists.qvr");
    for (const int mode : {int(emAdd), int(emEditWithoutUndo)}) {
        ASSERT_TRUE(Edit(rkVariable, 0, mode,
                         [](TfrmXMLElementEditor &form) { SetText(form, "name", QStringLiteral("Renamed")); }));
        // The change is written, as the next check shows, but no undo step is made for it in
        // either mode.
        EXPECT_EQ(Report->UndoCount(), 0);
        EXPECT_EQ(Value(rkVariable, 0, "name"), QStringLiteral("Renamed"));
        // Puts the old name back past the editor, so that the second mode again makes a real
        // change. Otherwise it would rename Renamed to itself.
        FindElementAttribute(QStringLiteral("name"), Report->GetReportElement(rkVariable, 0))->Value =
            QStringLiteral("Total");
    }
}

TEST_F(XMLElementEditorTest, GroupEditsGoIntoTheCallersGroup)
{
    Open("groups.qvr");
    Report->BeginUndoGroup(QStringLiteral("Caller"));
    ASSERT_TRUE(Edit(rkGroup, 1, emEdit, [](TfrmXMLElementEditor &form) {
        SetText(form, "minHeightToStartNewPage", QStringLiteral("40"));
    }));
    // OK must add its change to the group the caller opened and leave that group open. The count
    // is still 0 because a group is counted only once it is closed.
    EXPECT_TRUE(Report->UndoRecording());
    EXPECT_EQ(Report->UndoCount(), 0);
    // Groups nest: the first EndUndoGroup returns to the caller's group, and only the second one
    // stores it. The one step that results holds both edits under the outer message.
    Report->BeginUndoGroup(QStringLiteral("Inner"));
    ASSERT_TRUE(Edit(rkGroup, 0, emEdit, [](TfrmXMLElementEditor &form) {
        SetText(form, "minHeightToStartNewPage", QStringLiteral("30"));
    }));
    Report->EndUndoGroup();
    EXPECT_TRUE(Report->UndoRecording());
    Report->EndUndoGroup();
    ASSERT_EQ(Report->UndoCount(), 1);
    EXPECT_EQ(UndoGroupMessage(Report->UndoList().front()), QStringLiteral("Caller"));
    Report->Undo();
    // The edits left group 1 at 40 and group 0 at 30. After the single undo both must be back at
    // the value they share in the file.
    EXPECT_EQ(Value(rkGroup, 0, "minHeightToStartNewPage"), Value(rkGroup, 1, "minHeightToStartNewPage"));
}

} // namespace
} // namespace qv::test
