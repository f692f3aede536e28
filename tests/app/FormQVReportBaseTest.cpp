/*
 * Runs forms built on TQVForm through creation by CreateForm, key handling, fonts, and saving and
 * restoring the window placement. The tests use a small demo dialog whose overrides record the
 * calls they get and can throw on demand, so a test sees which initialisation steps ran and which
 * errors come out. Some state lives outside the forms: the fixture removes the template file and
 * the WindowLocations registry key after each test, while a test that changes the language,
 * exception handler or main window slot puts it back itself.
 */
#include "FormQVReportBase.h"
#include "DazurButton.h"
#include "LanguageFiles.h"
#include "QvTestMain.h"
#include "SendEvents.h"
#include "u_Application.h"
#include "u_Exception.h"
#include "u_FontUtils.h"
#include "u_Localization.h"
#include "u_Registry.h"
#include "u_Settings.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <gtest/gtest.h>

#include <optional>

// Stands for the code editor widget, which the font is not applied to.
class QsciScintillaBase : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

using namespace qv;
using qv::test::SendKey;
using qv::test::SendMouse;

namespace {

// The form of the hot-key example: title "Demo", a label "&Open", a flat
// button "Cancel" and an action "&Save" with its own tool tip.
class TDemoForm : public TQVForm<QDialog>
{
public:
    explicit TDemoForm(QWidget *parent = nullptr) : TQVForm<QDialog>(parent)
    {
        setWindowTitle(QStringLiteral("Demo"));
        Label = new QLabel(QStringLiteral("&Open"), this);
        Edit = new QLineEdit(this);
        Edit->move(0, 30);
        auto *button = new TDazurButton(QStringLiteral("Cancel"), this);
        button->move(0, 60);
        auto *save = new QAction(QStringLiteral("&Save"), this);
        save->setToolTip(QStringLiteral("Save file"));
    }

    QLabel *Label = nullptr;
    QLineEdit *Edit = nullptr;
    QList<int> Keys;
    // The one key FormKeyDown reports as handled; 0 matches none of the keys the tests send.
    int ConsumedKey = 0;
    int Creations = 0;
    // Both Fail flags are read while CreateForm initialises the form, so they have to be set in a
    // constructor; on the form it returns it would be too late.
    bool FailLocalize = false;
    bool FailCreate = false;
    bool FontApplied = false;

    void Localize() override
    {
        // Throws ahead of the base call, so a failure here leaves the form's texts untranslated.
        if (FailLocalize)
            throw Exception(QStringLiteral("no translation"));
        TfrmQVReportBase::Localize();
    }
    void ApplyUIFont() override
    {
        FontApplied = true;
        TfrmQVReportBase::ApplyUIFont();
    }

protected:
    // A true result keeps the key from the control it was sent to; false lets it go on.
    bool FormKeyDown(QKeyEvent &event) override
    {
        Keys << event.key();
        return event.key() == ConsumedKey;
    }
    void FormCreate() override
    {
        ++Creations;
        if (FailCreate)
            throw Exception(QStringLiteral("creation failed"));
    }
};

// A form whose initialisation fails in Localize, to see how far it gets.
class TFailingForm : public TDemoForm
{
public:
    TFailingForm() { FailLocalize = true; }
};

// Unlike an error from Localize, one from FormCreate is not swallowed: CreateForm passes it on and
// returns no form.
class TFailingCreateForm : public TDemoForm
{
public:
    TFailingCreateForm() { FailCreate = true; }
};

// Gives an empty array when the file cannot be opened, so a missing file looks like an empty one;
// a check for absence has to ask QFile::exists.
QByteArray TemplateBytes()
{
    QFile file(TranslationTemplateFileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// All three must be down and no other: the first test drops Alt once and adds Meta once, and
// neither press writes the file.
constexpr Qt::KeyboardModifiers kHotKeyShifts = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

class FormQVReportBaseTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The file and the key outlive the form, so leftovers would show up in the next test. The
        // Pos_ keys lie under WindowLocations and go with it.
        QFile::remove(TranslationTemplateFileName());
        TRegistry registry;
        registry.DeleteKey(SettingsRegistryKey() + QStringLiteral("WindowLocations"));
    }
};

} // namespace

TEST_F(FormQVReportBaseTest, TheHotKeyWritesTheWindowsTextsIntoTheTemplate)
{
    const std::unique_ptr<TDemoForm> form = CreateForm<TDemoForm>();
    QFile::remove(TranslationTemplateFileName());

    SendKey(form->Label, Qt::Key_F12, kHotKeyShifts);
    const QByteArray written = TemplateBytes();
    // Texts keep their ampersands and are sorted by character code, which puts & before the
    // letters. The action gives two lines, its text and its tool tip; the empty edit gives none.
    EXPECT_EQ(written, QByteArray("&Open\t=\t\r\n&Save\t=\t\r\nCancel\t=\t\r\nDemo\t=\t\r\nSave file\t=\t\r\n"));

    SendKey(form->Label, Qt::Key_F12, kHotKeyShifts);
    EXPECT_EQ(TemplateBytes(), written);

    QFile::remove(TranslationTemplateFileName());
    SendKey(form->Label, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    SendKey(form->Label, Qt::Key_F12, kHotKeyShifts | Qt::MetaModifier);
    EXPECT_FALSE(QFile::exists(TranslationTemplateFileName()));

    // The form's own handler saw every key, each once.
    EXPECT_EQ(form->Keys, QList<int>({Qt::Key_F12, Qt::Key_F12, Qt::Key_F12, Qt::Key_F12}));
}

TEST_F(FormQVReportBaseTest, TheFormsHandlerSeesKeysBeforeTheControlAndMayConsumeThem)
{
    const std::unique_ptr<TDemoForm> form = CreateForm<TDemoForm>();
    form->ConsumedKey = Qt::Key_A;
    SendKey(form->Edit, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    SendKey(form->Edit, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    EXPECT_EQ(form->Edit->text(), QStringLiteral("b"));
    EXPECT_EQ(form->Keys, QList<int>({Qt::Key_A, Qt::Key_B}));

    // Keys of other windows are not this form's.
    QLineEdit elsewhere;
    SendKey(&elsewhere, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    EXPECT_EQ(form->Keys.size(), 2);
}

TEST_F(FormQVReportBaseTest, ATemplateThatCannotBeWrittenGoesToTheErrorHandler)
{
    const std::unique_ptr<TDemoForm> form = CreateForm<TDemoForm>();
    // A folder where the file should be makes the write fail.
    QDir().mkpath(TranslationTemplateFileName());
    QString reported;
    // The handler writes to a local by reference, so the previous one has to be back before this
    // test returns.
    const TExceptionHandler previous = SetExceptionHandler(
        [&reported](QObject *, const std::exception &error) { reported = ExceptionMessage(error); });
    SendKey(form->Label, Qt::Key_F12, kHotKeyShifts);
    SetExceptionHandler(previous);
    // The fixture's QFile::remove does not delete a folder, and one left here would block the
    // template in later tests.
    QDir(TranslationTemplateFileName()).removeRecursively();
    EXPECT_TRUE(reported.contains(QStringLiteral("English.lang"))) << reported.toStdString();
}

TEST_F(FormQVReportBaseTest, TheFactoryTranslatesAndSwallowsOnlyInitialisationErrors)
{
    test::WriteLanguageFile(QStringLiteral("German"), "Demo\t=\tVorf\xC3\xBChrung\n");
    LoadLanguageFile(QStringLiteral("German"));
    const std::unique_ptr<TDemoForm> translated = CreateForm<TDemoForm>();
    // The title was translated during creation, so it stays German after this switch. English has
    // to be back because the loaded language would also apply to forms created later.
    LoadLanguageFile(QStringLiteral("English"));
    QDir(LanguagesFolder()).removeRecursively();
    EXPECT_EQ(translated->windowTitle(), QString::fromUtf8("Vorf\xC3\xBChrung"));
    EXPECT_TRUE(translated->FontApplied);
    EXPECT_EQ(translated->Creations, 1);

    std::unique_ptr<TFailingForm> failing;
    // Asserted, not just expected, because the lines below use the form. The error stays inside
    // CreateForm and ApplyUIFont is left out, yet FormCreate has run once.
    ASSERT_NO_THROW(failing = CreateForm<TFailingForm>());
    EXPECT_FALSE(failing->FontApplied);
    EXPECT_EQ(failing->Creations, 1);

    EXPECT_THROW(CreateForm<TFailingCreateForm>(), Exception);
}

TEST_F(FormQVReportBaseTest, TheUIFontSetsTheFamilyOfEveryControlButCodeEditors)
{
    const std::unique_ptr<TDemoForm> form = CreateForm<TDemoForm>();
    // CreateForm has applied the font already, but controls added from here on missed that, hence
    // the explicit ApplyUIFont below.
    auto *editor = new QsciScintillaBase(form.get());
    auto *inside = new QWidget(editor);
    QFont editorFont(QStringLiteral("Monospace"), 13);
    editor->setFont(editorFont);
    form->Label->setFont(QFont(QStringLiteral("Serif"), 17));
    // Controls inside controls: one with a font of its own under one
    // without, one under a style sheet, and a pop-up window of the form's.
    auto *frame = new QWidget(form.get());
    auto *nested = new QWidget(frame);
    auto *deeper = new QLabel(nested);
    auto *ownFont = new QLabel(nested);
    ownFont->setFont(QFont(QStringLiteral("Serif"), 15));
    auto *underOwnFont = new QLabel(ownFont);
    auto *styled = new QWidget(frame);
    styled->setStyleSheet(QStringLiteral("QWidget { color: black; }"));
    auto *underStyle = new QLabel(styled);
    // Qt does not hand a parent's font down to a child that is a window of its own, so the pop-up
    // has to be given the family directly.
    auto *popup = new QWidget(nested, Qt::Popup);
    form->ApplyUIFont();
    QFont ui;
    SetUIFont(ui, false);
    EXPECT_EQ(form->Label->font().family(), ui.family());
    EXPECT_EQ(form->Label->font().pointSize(), 17);
    EXPECT_EQ(editor->font().family(), QStringLiteral("Monospace"));
    EXPECT_EQ(inside->font().family(), QStringLiteral("Monospace"));
    EXPECT_EQ(ownFont->font().pointSize(), 15);
    const QList<QWidget *> controls{form->Edit,   frame,  nested,     deeper, ownFont,
                                    underOwnFont, styled, underStyle, popup};
    // The form's own font changing later leaves the family where it is.
    form->setFont(QFont(QStringLiteral("Serif"), 9));
    for (QWidget *control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_EQ(control->font().family(), ui.family());
    }
}

TEST_F(FormQVReportBaseTest, RestoringAPlacementFollowsWhatIsStored)
{
    const QRect stored(40, 50, 320, 210);
    // The last two fields are the expected result. The rectangle is used when all four numbers can
    // be read and a WindowState is there; otherwise the form keeps its laid-out geometry. With a
    // rectangle but no state it ends up maximised even if maximiseWhenMissing is false, whereas
    // with an unreadable Height that flag decides.
    const struct
    {
        const char *name;
        std::optional<int> state; // no key at all without a state and without a rectangle
        bool rectangle;           // Top, Left, Width and Height written
        const char *badValue;     // one of them written as text instead
        bool maximiseWhenMissing;
        bool restoresRect;
        bool maximised;
    } cases[] = {
        {"nothing stored", std::nullopt, false, nullptr, false, false, false},
        {"nothing stored, maximise", std::nullopt, false, nullptr, true, false, true},
        {"no WindowState", std::nullopt, true, nullptr, false, false, true},
        {"normal", 0, true, nullptr, true, true, false},
        {"maximised", 2, true, nullptr, false, true, true},
        {"minimised stays as laid out", 1, true, nullptr, false, true, false},
        {"Height not a number", 0, true, "Height", false, false, false},
        {"Height not a number, maximise", 0, true, "Height", true, false, true},
        {"Top missing", 0, false, nullptr, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = SettingsRegistryKey() + QStringLiteral("WindowLocations\\Pos_Case");
        TRegistry registry;
        // The cases share one key, so the values of the case before must go first.
        registry.DeleteKey(key);
        // Asks whether a state is present, not for its value: a state of 0 creates the key as
        // well.
        if (c.state || c.rectangle) {
            ASSERT_TRUE(registry.OpenKey(key, true));
            if (c.rectangle) {
                registry.WriteInteger(QStringLiteral("Top"), stored.top());
                registry.WriteInteger(QStringLiteral("Left"), stored.left());
                registry.WriteInteger(QStringLiteral("Width"), stored.width());
                registry.WriteInteger(QStringLiteral("Height"), stored.height());
            }
            if (c.badValue)
                registry.WriteString(QLatin1String(c.badValue), QStringLiteral("abc"));
            if (c.state)
                registry.WriteInteger(QStringLiteral("WindowState"), *c.state);
            registry.CloseKey();
        }
        const std::unique_ptr<TDemoForm> form = CreateForm<TDemoForm>();
        const QRect laidOut = form->geometry();
        ASSERT_NO_THROW(form->RestoreWindowPlacement(QStringLiteral("Pos_Case"), c.maximiseWhenMissing));
        // The form is not shown, so being maximised does not change geometry(): the case with
        // state 2 expects the stored rectangle and the maximised flag together.
        EXPECT_EQ(form->geometry(), c.restoresRect ? stored : laidOut);
        EXPECT_EQ(form->isMaximized(), c.maximised);
        EXPECT_FALSE(form->isMinimized());
    }
}

TEST_F(FormQVReportBaseTest, ARectangleOffEveryScreenComesBackOnTheNearest)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(SettingsRegistryKey() + QStringLiteral("WindowLocations\\Pos_Far"), true));
    // A corner at 5000, 5000 lies beyond the screen, so the form has to be moved; its size fits
    // and stays 300 by 200.
    registry.WriteInteger(QStringLiteral("Top"), 5000);
    registry.WriteInteger(QStringLiteral("Left"), 5000);
    registry.WriteInteger(QStringLiteral("Width"), 300);
    registry.WriteInteger(QStringLiteral("Height"), 200);
    registry.WriteInteger(QStringLiteral("WindowState"), 0);
    registry.CloseKey();

    const std::unique_ptr<TDemoForm> form = CreateForm<TDemoForm>();
    form->RestoreWindowPlacement(QStringLiteral("Pos_Far"), false);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(form->geometry())) << form->geometry().x() << "," << form->geometry().y();
    EXPECT_EQ(form->geometry().size(), QSize(300, 200));

    // A rectangle partly on a screen stays where it is.
    const QRect partly(area.right() - 50, area.top() + 10, 300, 200);
    EXPECT_EQ(RectOnScreen(partly), partly);
}

TEST_F(FormQVReportBaseTest, SavingAndRestoringRoundTripsGeometryAndState)
{
    const QRect normal(30, 40, 320, 210);
    // Maximised comes last because the registry check after the loop reads what that pass stored.
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        {
            // This form is gone before the next one is created, so the restored values have to
            // come from the registry.
            const std::unique_ptr<TDemoForm> form = CreateForm<TDemoForm>();
            form->setGeometry(normal);
            if (maximised)
                form->setWindowState(Qt::WindowMaximized);
            form->SaveWindowPlacement(QString());
        }
        const std::unique_ptr<TDemoForm> form = CreateForm<TDemoForm>();
        form->RestoreWindowPlacement(QString(), false);
        EXPECT_EQ(form->normalGeometry(), normal);
        EXPECT_EQ(form->isMaximized(), maximised);
    }
    // The main window's placement is the WindowLocations key itself.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(SettingsRegistryKey() + QStringLiteral("WindowLocations")));
    // The last pass saved a maximised form, yet the stored width is the normal 320, not the
    // maximised one.
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Width")), normal.width());
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("WindowState")), 2);
}

TEST_F(FormQVReportBaseTest, FormsCentreOnTheMainWindowOrTheScreen)
{
    QWidget main;
    main.setGeometry(100, 120, 400, 300);
    // The slot refers to a local window, so it must be put back before that window goes.
    const TMainWindowSlot previous = SetMainWindowSlot([&main] { return &main; });
    const std::unique_ptr<TDemoForm> form = CreateForm<TDemoForm>();
    form->SetClientSize(200, 100);
    form->SetPosition(poMainFormCenter);
    form->show();
    // Without window frames the main window's centre is (299, 269), as (100 + 499) / 2 and (120 +
    // 419) / 2 round down; the 200 by 100 form then lies at (200, 220).
    EXPECT_EQ(form->frameGeometry().center(), main.frameGeometry().center());
    // Hidden so that the next show() places the form anew.
    form->hide();

    form->SetPosition(poScreenCenter);
    form->show();
    EXPECT_EQ(form->frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    SetMainWindowSlot(previous);
}

TEST_F(FormQVReportBaseTest, ADialogBorderKeepsTheSizeItIsGiven)
{
    const std::unique_ptr<TDemoForm> form = CreateForm<TDemoForm>();
    form->SetDialogBorder(true);
    // Called after the border is set: the fixed limits have to move to the new size, not hold the
    // form at the old one.
    form->SetClientSize(250, 120);
    EXPECT_EQ(form->size(), QSize(250, 120));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
}

#include "FormQVReportBaseTest.moc"
