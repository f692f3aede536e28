/*
 * Works the preferences dialog through its own controls and checks what it shows, what OK stores
 * and what Cancel leaves alone. Run() opens the dialog while a scoped responder plays the user:
 * the test's lambda receives the form, changes it and returns the modal result. Expectations
 * inside the lambda therefore see the open dialog, and those after Run() see what was stored.
 * Settings, server records, the measurement unit and the loaded language are global, so the
 * fixture or the test itself has to put back what would leak into the next test.
 */
#include "FormPreferences.h"

#include "CorbentServerCombo.h"
#include "DazurButton.h"
#include "DesignerTest.h"
#include "FormConfigureXJPVX.h"
#include "FormGenericDontAskDialog.h"
#include "PopulateTables.h"
#include "QvTestMain.h"
#include "u_CorePVX.h"
#include "u_FontUtils.h"
#include "u_Localization.h"
#include "u_MeasurementUnit.h"
#include "u_Paths.h"
#include "u_PropertyEditors.h"
#include "u_Registry.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_Shortcut.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace qv {
namespace {

using TPreferencesAction = std::function<int(TfrmPreferences &)>;

class PreferencesDialogTest : public test::TDesignerTest
{
protected:
    // These globals outlive the dialog: the cancel test leaves a server record behind, and the
    // unit test leaves pixels as the unit.
    void TearDown() override
    {
        ServerRecordManager()->ClearAll();
        GlobalMeasurementUnit = muInches;
        ShowSystemTables = false;
        TDesignerTest::TearDown();
    }

    // Runs the dialog with `act` answering for the user; other dialogs are
    // answered by `others` (OK without one) and their texts kept in Shown.
    TPreferencesResult Run(const TPreferencesAction &act,
                           const std::function<int(const TModalRequest &)> &others = nullptr)
    {
        // Called for each modal dialog while Run() lasts, including one that the preferences
        // dialog opens while `act` is still running.
        const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *form = dynamic_cast<TfrmPreferences *>(request.Dialog)) {
                form->show();
                return act(*form);
            }
            Shown << request.Text;
            // An empty std::function tests as false, which is how the default nullptr comes to
            // mean OK.
            return others ? others(request) : int(mrOk);
        });
        return ShowPreferences(nullptr, {});
    }

    // Clicks the real button so that the dialog's own OK handling runs, and returns the result
    // that handling left instead of a fixed mrOk.
    static int PressOk(TfrmPreferences &form)
    {
        form.btnOK->click();
        return form.result();
    }

    QStringList Shown;
};

// A snapshot of the paper fields, taken after each step so that a whole sequence can be compared
// at once.
struct TPaperSetup
{
    QString Size;
    QSize Points; // width, height
};

// GoogleTest finds this by argument lookup and prints a failed step as "A4 595x842" instead of raw
// bytes.
void PrintTo(const TPaperSetup &setup, std::ostream *out)
{
    *out << setup.Size.toStdString() << ' ' << setup.Points.width() << 'x' << setup.Points.height();
}

// Needed to compare the QList of steps with the expected one.
bool operator==(const TPaperSetup &a, const TPaperSetup &b)
{
    return a.Size == b.Size && a.Points == b.Points;
}

// Value() gives points whatever unit the field displays, so the snapshot does not depend on the
// measurement unit.
TPaperSetup PaperShown(const TfrmPreferences &form)
{
    return {form.cbPaperSize->currentText(), QSize(form.edWidth->Value(), form.edHeight->Value())};
}

// Answers for the width field and expects the height field and both labels to agree; a mismatch is
// reported without ending the test.
bool SizeEditable(const TfrmPreferences &form)
{
    const bool editable = form.edWidth->isEnabled();
    EXPECT_EQ(form.edHeight->isEnabled(), editable);
    EXPECT_EQ(form.lblHeight->isEnabled(), editable);
    EXPECT_EQ(form.lblWidth->isEnabled(), editable);
    return editable;
}

TEST_F(PreferencesDialogTest, PaperSizeAndOrientationSetTheLengthsThatOkStores)
{
    // Neither value is 10, so the reset of both on OK can be seen at the end.
    SetSetting(siGridX, 5);
    SetSetting(siGridY, 7);
    QList<TPaperSetup> steps;
    QList<bool> editable;
    const TPreferencesResult result = Run([&](TfrmPreferences &form) {
        const auto note = [&] {
            steps << PaperShown(form);
            editable << SizeEditable(form);
        };
        note(); // the stored A4 portrait
        // Landscape is set before the size, so the A5 chosen next must arrive already turned, as
        // 595x420.
        form.rbLandscape->click();
        form.cbPaperSize->setCurrentText(QStringLiteral("A5"));
        note();
        // Custom keeps the lengths of the size before it and only opens the fields for typing.
        form.cbPaperSize->setCurrentText(QStringLiteral("Custom"));
        note();
        form.edWidth->SetValue(100);
        // Changing the orientation swaps the two lengths and does not sort them: 100x420 becomes
        // 420x100, so a portrait page may end up wider than high.
        form.rbPortrait->click();
        note();
        return PressOk(form);
    });
    EXPECT_TRUE(result.Ok);
    EXPECT_FALSE(result.LanguageChanged);
    EXPECT_EQ(steps, (QList<TPaperSetup>{{QStringLiteral("A4"), {595, 842}},
                                         {QStringLiteral("A5"), {595, 420}},
                                         {QStringLiteral("Custom"), {595, 420}},
                                         {QStringLiteral("Custom"), {420, 100}}}));
    // Only Custom lets the lengths be edited.
    EXPECT_EQ(editable, (QList<bool>{false, false, true, true}));
    EXPECT_EQ(GetSetting(siDefaultPageType).toInt(), 6);
    EXPECT_EQ(GetSetting(siDefaultPageWidth).toInt(), 420);
    EXPECT_EQ(GetSetting(siDefaultPageHeight).toInt(), 100);
    // True stands for portrait, the button clicked last.
    EXPECT_TRUE(GetSetting(siDefaultOrientation).toBool());
    // The dialog has no grid fields: OK puts the grid back to 10.
    EXPECT_EQ(GetSetting(siGridX).toInt(), 10);
    EXPECT_EQ(GetSetting(siGridY).toInt(), 10);
}

TEST_F(PreferencesDialogTest, LengthsShowTheChosenUnitAndKeepTheirPoints)
{
    // 72 points make one inch, so this margin reads 1.0 in, 2.54 cm or 72 px; the left margin's 36
    // points read 1.27 cm.
    SetSetting(siDefaultTopMargin, 72);
    QStringList shown;
    Run([&](TfrmPreferences &form) {
        EXPECT_EQ(form.edTopMargin->text(), QStringLiteral("1.0 in"));
        // The unit constants serve as row numbers, so the combo's rows must keep the order of the
        // enum.
        form.cbMeasurementUnits->setCurrentIndex(muMetric);
        shown << form.edTopMargin->text() << form.edLeftMargin->text();
        form.cbMeasurementUnits->setCurrentIndex(muDPI);
        shown << form.edTopMargin->text();
        return PressOk(form);
    });
    EXPECT_EQ(shown, (QStringList{"2.54 cm", "1.27 cm", "72 px"}));
    // Passing through centimetres must not round the length: it is still exactly 72 points.
    EXPECT_EQ(GetSetting(siDefaultTopMargin).toInt(), 72);
    EXPECT_EQ(GetSetting(siDefaultLeftMargin).toInt(), 36);
    EXPECT_EQ(GlobalMeasurementUnit, muDPI);
}

// Four different values, so that a field read or stored for another margin
// shows.
TEST_F(PreferencesDialogTest, EachMarginIsShownAndStoredThroughItsOwnField)
{
    const struct
    {
        // A pointer to member lets one table drive all four fields, each applied to the form with
        // .* below.
        TVTPropertyMeasurement *TfrmPreferences::*Field;
        int Setting;
        int Stored;
        int Typed;
    } margins[] = {{&TfrmPreferences::edTopMargin, siDefaultTopMargin, 11, 21},
                   {&TfrmPreferences::edBottomMargin, siDefaultBottomMargin, 12, 22},
                   {&TfrmPreferences::edLeftMargin, siDefaultLeftMargin, 13, 23},
                   {&TfrmPreferences::edRightMargin, siDefaultRightMargin, 14, 24}};
    QList<int> stored, typed, shown, storedAfterOk;
    // Stored before the dialog opens, because the fields are expected to show these values from
    // the start.
    for (const auto &margin : margins) {
        SetSetting(margin.Setting, margin.Stored);
        stored << margin.Stored;
        typed << margin.Typed;
    }
    Run([&](TfrmPreferences &form) {
        for (const auto &margin : margins) {
            shown << (form.*margin.Field)->Value();
            (form.*margin.Field)->SetValue(margin.Typed);
        }
        return PressOk(form);
    });
    for (const auto &margin : margins)
        storedAfterOk << GetSetting(margin.Setting).toInt();
    // Lists are compared whole, so a crossed pair is visible: if left and right were swapped on
    // reading, this would show 11, 12, 14, 13.
    EXPECT_EQ(shown, stored);        // top, bottom, left, right
    EXPECT_EQ(storedAfterOk, typed); // top, bottom, left, right
}

TEST_F(PreferencesDialogTest, PromptBoxesStoreTheDontAskValuesAndDefaultsTickThemAgain)
{
    // Reads the registry afresh at each call. The lambda returns a value, so it has to use
    // EXPECT_TRUE; GoogleTest's ASSERT macros work only in functions returning void.
    const auto dontAsk = [] {
        TRegistry registry(HKEY_CURRENT_USER);
        EXPECT_TRUE(registry.OpenKeyReadOnly(DontAskRegistryKey()));
        return QList<int>{registry.ReadInteger(QStringLiteral("PreviewSave")),
                          registry.ReadInteger(QStringLiteral("AdvancedQuery")),
                          registry.ReadInteger(QStringLiteral("RerunReportWizard"))};
    };
    Run([](TfrmPreferences &form) {
        EXPECT_TRUE(form.cbPromptPreview->isChecked());
        form.cbPromptPreview->setChecked(false);
        return PressOk(form);
    });
    // The stored value is the reverse of the box: unticked, meaning do not ask, is 1, and ticked
    // is 0.
    EXPECT_EQ(dontAsk(), (QList<int>{1, 0, 0}));
    EXPECT_TRUE(QuestionSwitchedOff(QStringLiteral("PreviewSave")));

    Run([](TfrmPreferences &form) {
        EXPECT_FALSE(form.cbPromptPreview->isChecked());
        // The box was read back as unticked from the stored 1; the defaults tick it, and the OK
        // that follows writes the 0.
        form.btnDefault->click();
        return PressOk(form);
    });
    EXPECT_EQ(dontAsk(), (QList<int>{0, 0, 0}));
}

TEST_F(PreferencesDialogTest, OkRunsTheHandlersOfChangedEntriesOnceAndNoOthers)
{
    // One counter for each setting, so a handler that runs without cause is caught as well as one
    // that fails to run.
    QList<int> calls(SettingCount, 0);
    for (int index = 0; index < SettingCount; ++index)
        SetSettingChangeHandler(index, [&calls, index](const QVariant &) { ++calls[index]; });
    // A preferred server whose profile is gone shows as none, and none is
    // what OK stores.
    SetSetting(siDefaultPVXServer, QStringLiteral("gone"));
    // Drops whatever was counted during the preparation, so that only the calls made by the dialog
    // remain.
    calls.fill(0);
    Run([](TfrmPreferences &form) {
        // Toggled instead of set, so the entry really changes whatever was stored before.
        form.cbSnapToGrid->setChecked(!form.cbSnapToGrid->isChecked());
        return PressOk(form);
    });
    // Entries whose value OK leaves the same stay at 0. The server counts once because "gone"
    // turns into an empty name.
    QList<int> expected(SettingCount, 0);
    expected[siSnapToGrid] = 1;
    expected[siDefaultPVXServer] = 1;
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(GetSetting(siDefaultPVXServer).toString(), QString());
}

TEST_F(PreferencesDialogTest, CancelStoresNothingButTheProfileAdded)
{
    const bool shown = GetSetting(siShowGrid).toBool();
    Run(
        [](TfrmPreferences &form) {
            form.cbShowGrid->setChecked(!form.cbShowGrid->isChecked());
            form.cbMeasurementUnits->setCurrentIndex(muMetric);
            form.cbPromptPreview->setChecked(false);
            // Opens the profile dialog from within the running one. The responder is entered
            // again, and the second lambda fills that dialog in and accepts it before click()
            // returns.
            form.btnAddPVX->click();
            EXPECT_EQ(form.cbPreferredPVXServer->CurrentServer(), QStringLiteral("Added"));
            form.btnCancel->click();
            return form.result();
        },
        [](const TModalRequest &request) {
            // Another kind of dialog would be cancelled, and the checks for the added profile
            // would then fail.
            auto *profile = dynamic_cast<TfrmConfigureXJPVX *>(request.Dialog);
            if (!profile)
                return int(mrCancel);
            profile->edDescription->setText(QStringLiteral("Added"));
            profile->edHostName->setText(QStringLiteral("added.example"));
            profile->btnOK->click();
            return profile->result();
        });
    EXPECT_EQ(GetSetting(siShowGrid).toBool(), shown);
    // Choosing a unit in the combo changes the fields only; the global unit waits for OK.
    EXPECT_EQ(GlobalMeasurementUnit, muInches);
    EXPECT_FALSE(QuestionSwitchedOff(QStringLiteral("PreviewSave")));
    std::shared_ptr<TServerRecord> profile;
    // Must end the test on failure, since the record is dereferenced next.
    ASSERT_TRUE(FindServerByName(QStringLiteral("Added"), profile));
    EXPECT_EQ(profile->Host, QStringLiteral("added.example"));
    // Saved in the store, not only listed.
    QFile store(RegistryFilePath(HKEY_CURRENT_USER));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_TRUE(store.readAll().contains("added.example"));
}

TEST_F(PreferencesDialogTest, WebRootsEndInASlashOnOk)
{
    struct TCase
    {
        const char *Typed;
        const char *Stored;
    };
    // A slash is added only where one is missing, and an empty path stays empty instead of turning
    // into the root folder.
    const TCase locals[] = {{"/srv/www", "/srv/www/"}, {"/srv/www/", "/srv/www/"}, {"/", "/"}, {"", ""}};
    const TCase urls[] = {{"http://host", "http://host/"}, {"http://h", "http://h"}, {"", ""}};
    // Each case is a dialog run of its own, and the empty text comes last, so it also has to
    // replace the value stored by the case before.
    for (const TCase &local : locals) {
        Run([&](TfrmPreferences &form) {
            form.edLocalWebroot->setText(QLatin1String(local.Typed));
            return PressOk(form);
        });
        EXPECT_EQ(GetSetting(siLocalWebRoot).toString(), QLatin1String(local.Stored)) << local.Typed;
    }
    for (const TCase &url : urls) {
        Run([&](TfrmPreferences &form) {
            form.edWWWWebRoot->setText(QLatin1String(url.Typed));
            return PressOk(form);
        });
        EXPECT_EQ(GetSetting(siWWWWebRoot).toString(), QLatin1String(url.Stored)) << url.Typed;
    }
}

TEST_F(PreferencesDialogTest, ChoosingAProfileGivesItsWebRootUrl)
{
    struct TCase
    {
        const char *Name;
        int Port;
        bool Secure;
        const char *Url;
    };
    // The port is left out only when it is the default of the scheme: 80 for http, 443 for https.
    // The last case has 443 without the secure flag, so the port stays in the address.
    const TCase cases[] = {{"plain", 8080, false, "http://srv:8080"},
                           {"web", 80, false, "http://srv"},
                           {"secure", 443, true, "https://srv"},
                           {"other", 8443, true, "https://srv:8443"},
                           {"odd", 443, false, "http://srv:443"}};
    // All profiles exist before the first run, so each dialog has to pick the right one out of
    // five.
    for (const TCase &c : cases) {
        // Add() gives the index of the new record, and the shared pointer lets the record be
        // filled in place.
        const std::shared_ptr<TServerRecord> profile = ServerRecordManager()->GetRecord(ServerRecordManager()->Add());
        profile->ServerType = stPVX;
        profile->Name = QLatin1String(c.Name);
        profile->Host = QStringLiteral("srv");
        profile->Port = c.Port;
        profile->IsSecure = c.Secure;
    }
    for (const TCase &c : cases) {
        QString url;
        const TPreferencesResult result = Run([&](TfrmPreferences &form) {
            TCorbentServerCombo &combo = *form.cbPreferredPVXServer;
            combo.setCurrentIndex(combo.findText(QLatin1String(c.Name)));
            // QComboBox emits activated only when the user picks an item, not on setCurrentIndex,
            // so the signal is sent by hand to make the dialog react.
            Q_EMIT combo.activated(combo.currentIndex());
            url = form.edWWWWebRoot->text();
            return PressOk(form);
        });
        EXPECT_EQ(url, QLatin1String(c.Url)) << c.Name;
        ASSERT_TRUE(result.Ok);
        // OK makes the chosen profile the preferred server.
        EXPECT_EQ(GetSetting(siDefaultPVXServer).toString(), QLatin1String(c.Name));
        // The shared registry must follow the preferred server too, not only the stored setting.
        EXPECT_EQ(SharedRegistry().PreferredServerPort, c.Port);
        EXPECT_EQ(SharedRegistry().PreferredServerSecure, c.Secure);
    }
}

TEST_F(PreferencesDialogTest, HotKeysShowAndStoreThePlatformShortcuts)
{
    QList<QKeySequence> shown;
    Run([&](TfrmPreferences &form) {
        for (THotKeyEdit *edit : {form.hkCodeCompletion, form.hkFunctionInsight, form.hkTagEditor})
            shown << edit->keySequence();
        // Each editor takes one chord; a key the shortcut table lacks is
        // refused and the chord before it stays.
        QTest::keyClick(form.hkCodeCompletion, Qt::Key_F4, Qt::ControlModifier);
        // Replaces the Ctrl+F4 typed just before instead of extending it to a sequence of two
        // chords.
        QTest::keyClick(form.hkCodeCompletion, Qt::Key_F5, Qt::AltModifier);
        QTest::keyClick(form.hkFunctionInsight, Qt::Key_LaunchMail, Qt::ControlModifier);
        QTest::keyClick(form.hkTagEditor, Qt::Key_Space, Qt::ControlModifier);
        EXPECT_EQ(form.hkCodeCompletion->keySequence().count(), 1);
        return PressOk(form);
    });
    EXPECT_EQ(shown, (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Space),
                                          QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Space),
                                          QKeySequence(Qt::CTRL | Qt::Key_F4)}));
    // 0x74 is the key code of F5, so this is the second chord typed; nothing of Ctrl+F4 is left.
    EXPECT_EQ(GetSetting(siCompletionShortcut).toInt(), scAlt | 0x74);
    // The refused mail key left Shift+Ctrl+Space in place: 24608 is 0x6020, that is 0x4000 for
    // Ctrl, 0x2000 for Shift and 0x20 for Space.
    EXPECT_EQ(GetSetting(siInsightShortcut).toInt(), 24608);
    // Ctrl+Space is 0x4020, the same sum without Shift.
    EXPECT_EQ(GetSetting(siTagEditorShortcut).toInt(), 16416);
}

TEST_F(PreferencesDialogTest, LanguagesListTheLanguageFilesAndAMissingOneIsKept)
{
    ASSERT_TRUE(QDir().mkpath(LanguagesFolder()));
    // Names and endings are in mixed case on purpose, and the text file must not be listed.
    for (const char *name : {"German.lang", "english.lang", "basque.LANG", "notes.txt"}) {
        QFile file(LanguagesFolder() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Preferences\t=\tEinstellungen\r\n");
    }
    // No file exists for this language, so the dialog cannot offer it.
    SetSetting(siDisplayLanguage, QByteArray("French"));
    QStringList listed;
    QString selected;
    TPreferencesResult result = Run([&](TfrmPreferences &form) {
        for (int row = 0; row < form.cbLanguages->count(); ++row)
            listed << form.cbLanguages->itemText(row);
        selected = form.cbLanguages->currentText();
        return PressOk(form);
    });
    // English comes first and is not repeated for english.lang. The rest is sorted without regard
    // to case, since by character code "German" would come before "basque".
    EXPECT_EQ(listed, (QStringList{"English", "basque", "German"}));
    EXPECT_EQ(selected, QStringLiteral("English"));
    EXPECT_FALSE(result.LanguageChanged);
    // The combo fell back to English, but the user chose nothing, so OK must not overwrite the
    // stored name.
    EXPECT_EQ(GetSetting(siDisplayLanguage).toByteArray(), QByteArray("French"));

    // Installed only for the second run: it loads the chosen language's file when OK stores the
    // setting, which the translation check below relies on.
    SetSettingChangeHandler(siDisplayLanguage,
                            [](const QVariant &name) { LoadLanguageFile(QString::fromUtf8(name.toByteArray())); });
    result = Run([](TfrmPreferences &form) {
        form.cbLanguages->setCurrentText(QStringLiteral("German"));
        return PressOk(form);
    });
    EXPECT_TRUE(result.LanguageChanged);
    EXPECT_EQ(GetSetting(siDisplayLanguage).toByteArray(), QByteArray("German"));
    EXPECT_EQ(TranslateText(QStringLiteral("Preferences")), QStringLiteral("Einstellungen"));
    // The loaded translation is global, so English is put back for the tests that follow.
    LoadLanguageFile(QStringLiteral("English"));
}

TEST_F(PreferencesDialogTest, AFontThatIsNotInstalledStaysTheEditorFont)
{
    const QString absent = QStringLiteral("Qv Absent Mono");
    // The test proves something only if the font is really missing on this machine.
    ASSERT_FALSE(ListFontNames(false, false).contains(absent));
    SetSetting(siFontName, absent);
    QString shown;
    Run([&](TfrmPreferences &form) {
        shown = form.fcFont->currentText();
        return PressOk(form);
    });
    EXPECT_EQ(shown, absent);
    EXPECT_EQ(GetSetting(siFontName).toString(), absent);

    // An emptied name keeps the stored one; an installed one is taken.
    Run([](TfrmPreferences &form) {
        form.fcFont->setEditText(QString());
        return PressOk(form);
    });
    EXPECT_EQ(GetSetting(siFontName).toString(), absent);
    const QStringList installed = ListFontNames(false, true);
    // Guards the calls of first() below, which need a list that is not empty.
    ASSERT_FALSE(installed.isEmpty());
    Run([&](TfrmPreferences &form) {
        // The installed font heads the list although the stored font is a missing one, so row 0
        // can be chosen safely by index.
        EXPECT_EQ(form.fcFont->findText(installed.first()), 0);
        form.fcFont->setCurrentIndex(0);
        return PressOk(form);
    });
    EXPECT_EQ(GetSetting(siFontName).toString(), installed.first());
}

TEST_F(PreferencesDialogTest, QuickHelpShowsTheTipOfTheControlUnderThePointer)
{
    // The event goes straight to the control, so neither the real pointer's place nor mouse
    // tracking plays a part.
    const auto moveOver = [](QWidget *control) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), control->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(control, &move);
    };
    Run([&](TfrmPreferences &form) {
        EXPECT_TRUE(form.cbQuickHelp->isChecked());
        moveOver(form.cbShowGrid);
        EXPECT_EQ(form.lblHelp->text(), QStringLiteral("Show the grid lines in the report designer"));
        // The inner edit of a spin box shows its control's help, as its label does.
        moveOver(form.seUndoLimit->findChild<QLineEdit *>());
        EXPECT_TRUE(form.lblHelp->text().startsWith(QStringLiteral("The maximum number of items")));
        // The page itself has no help, so moving onto it must clear the text of the control
        // before.
        moveOver(form.nbPreferences->currentWidget());
        EXPECT_EQ(form.lblHelp->text(), QString());
        // No tool tip pops up over the dialog.
        QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), form.cbShowGrid->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(form.cbShowGrid, &tip);
        EXPECT_FALSE(QToolTip::isVisible());
        // The text is already empty here, so with quick help off the move over the next control
        // must leave it so.
        form.cbQuickHelp->setChecked(false);
        moveOver(form.cbSnapToGrid);
        EXPECT_EQ(form.lblHelp->text(), QString());
        return PressOk(form);
    });
    EXPECT_FALSE(GetSetting(siQuickHelp).toBool());
}

TEST_F(PreferencesDialogTest, TheMainWindowFollowsALanguageChosenThroughItsPreferencesCommand)
{
    // The language file and the help folder are both in place before the window opens.
    ASSERT_TRUE(QDir().mkpath(LanguagesFolder()));
    ASSERT_TRUE(QDir().mkpath(ProgramFolder() + QStringLiteral("/Help/German/QVReportBuilder")));
    for (const QString &name :
         QStringList{LanguagesFolder() + QStringLiteral("/German.lang"),
                     ProgramFolder() + QStringLiteral("/Help/German/QVReportBuilder/index.htm")}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("P&references...\t=\t&Einstellungen...\r\n");
    }
    OpenMainWindow();
    // The code editors reach the same dialog through the shared registry.
    ASSERT_TRUE(SharedRegistry().ShowPreferences);
    QStringList shown;
    // Run() is not used, because the dialog is opened here by other routes: first the shared
    // registry, then the menu command. The responder stays in force until the test ends.
    const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        auto *form = dynamic_cast<TfrmPreferences *>(request.Dialog);
        // Kept before the type is known, so an unexpected dialog would lengthen the list and fail
        // the comparison below.
        shown << request.Title;
        if (!form)
            return mrOk;
        form->show();
        form->cbLanguages->setCurrentText(QStringLiteral("German"));
        // The first dialog is cancelled and the second accepted, though German is chosen in both.
        return shown.size() == 1 ? mrCancel : PressOk(*form);
    });
    EXPECT_FALSE(SharedRegistry().ShowPreferences(nullptr, {}).Ok);
    QAction *preferences = Window->Action(QStringLiteral("acPreferences"));
    ASSERT_TRUE(preferences->isEnabled());
    preferences->trigger();
    // Both titles are English: the cancelled choice of German did not take effect before the
    // second dialog opened.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Preferences"), QStringLiteral("Preferences")}));
    // The open window's command takes the new text at once. The ampersand marking the access key
    // is part of the text that is looked up.
    EXPECT_EQ(preferences->text(), QStringLiteral("&Einstellungen..."));
    EXPECT_EQ(Window->HelpFolder(), ProgramFolder() + QStringLiteral("/Help/German/QVReportBuilder/"));
    LoadLanguageFile(QStringLiteral("English"));
    // Destroys the window here, ahead of TearDown, so that its hook in the registry can be checked
    // afterwards.
    Window.reset();
    // A window that is gone leaves nothing behind in the registry.
    EXPECT_FALSE(SharedRegistry().ShowPreferences);
}

} // namespace
} // namespace qv
