// The main window as a Linux desktop expects a program's window: its icon
// and desktop entry, the platform's standard keys, an accessible name on
// every control an assistive tool reads out, and pictures that stand apart
// from their buttons under a dark palette as under a light one.

#include "ProgramRunTest.h"
#include "ReportEditingTest.h"

#include "u_AlignmentCommands.h"
#include "u_DocumentWindows.h"
#include "u_ImageList.h"
#include "u_LazyIcon.h"
#include "u_MenuImages.h"
#include "u_ProgramStart.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPixmap>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qv;

namespace {

const char *const kLabelReport = R"(<jasperReport name="Labels">
<title><band height="40">
<staticText><reportElement key="L" x="10" y="10" width="60" height="12"/><text><![CDATA[Label]]></text></staticText>
</band></title>
</jasperReport>)";

QImage Picture(const QIcon &icon, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(16, 16), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The desktop entry's picture of that size, as a window shows it.
QImage PackagedIcon(int size)
{
    const QString file =
        QStringLiteral(QV_SOURCE_DIR "/packaging/icons/hicolor/%1x%1/apps/com.varnholt.qvreportbuilder.png").arg(size);
    return QPixmap(file).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// ---------------------------------------------------------------------------
// The program's icon, its desktop entry and the key that quits

class DesktopProgramRunTest : public test::TProgramRunTest
{
};

TEST_F(DesktopProgramRunTest, EveryWindowShowsTheProgramsIconAndCtrlQQuits)
{
    test::TRun run;
    QImage mainIcon;
    QImage documentIcon;
    QString desktopEntry;
    bool closedByKey = false;
    run.Steps = {
        [&](TfrmQVReportBuilder &window) {
            desktopEntry = QGuiApplication::desktopFileName();
            mainIcon = window.windowIcon().pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
            QMdiSubWindow *document = window.Areas().Documents->mdiArea->activeSubWindow();
            ASSERT_NE(document, nullptr);
            documentIcon =
                document->windowIcon().pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
        },
        [&](TfrmQVReportBuilder &window) {
            // Nothing to save: the key ends the program at once.
            test::Keys(window, Qt::Key_Q, Qt::ControlModifier);
            closedByKey = !window.isVisible();
        },
    };
    EXPECT_EQ(Start({QStringLiteral("NewQuavindrelReport")}, run), 0);
    EXPECT_EQ(desktopEntry, QStringLiteral("com.varnholt.qvreportbuilder"));
    const QImage packaged = PackagedIcon(48);
    ASSERT_FALSE(packaged.isNull());
    EXPECT_EQ(mainIcon, packaged) << "the main window shows the desktop entry's icon";
    EXPECT_EQ(documentIcon, packaged) << "a document window shows it too, not the toolkit's";
    EXPECT_TRUE(closedByKey);
    EXPECT_EQ(test::WithoutWaits(run.Shown), QStringList());
}

TEST(ProgramIcon, HoldsTheDesktopEntrysPicturesAtTheirSizes)
{
    const QIcon icon = ProgramIcon();
    EXPECT_FALSE(icon.isNull());
    for (const int size : {48, 256})
        EXPECT_EQ(icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32), PackagedIcon(size))
            << size;
}

// ---------------------------------------------------------------------------
// Standard keys

class DesktopConventionsTest : public test::TReportEditingTest
{
protected:
    void SetUp() override
    {
        TReportEditingTest::SetUp();
        Open(kLabelReport);
    }
};

// Each command that has a standard command of the platform takes every key
// the platform binds to it, beside its own, which stays first.
TEST_F(DesktopConventionsTest, CommandsTakeThePlatformsKeysOfTheirStandardCommand)
{
    struct TCase
    {
        const char *Command;
        QKeySequence::StandardKey Standard;
        QKeySequence Own;
    };
    const TCase cases[] = {
        {"acNew", QKeySequence::New, QKeySequence(QStringLiteral("Ctrl+N"))},
        {"acOpen", QKeySequence::Open, QKeySequence(QStringLiteral("Ctrl+O"))},
        {"acSave", QKeySequence::Save, QKeySequence(QStringLiteral("Ctrl+S"))},
        {"acSaveAs", QKeySequence::SaveAs, QKeySequence(QStringLiteral("Ctrl+Shift+S"))},
        {"acClose", QKeySequence::Close, QKeySequence(QStringLiteral("Ctrl+W"))},
        {"acExit", QKeySequence::Quit, QKeySequence(QStringLiteral("Ctrl+Q"))},
        {"acCut", QKeySequence::Cut, QKeySequence(QStringLiteral("Ctrl+X"))},
        {"acCopy", QKeySequence::Copy, QKeySequence(QStringLiteral("Ctrl+C"))},
        {"acPaste", QKeySequence::Paste, QKeySequence(QStringLiteral("Ctrl+V"))},
        {"acUndo", QKeySequence::Undo, QKeySequence(QStringLiteral("Ctrl+Z"))},
        {"acRedo", QKeySequence::Redo, QKeySequence(QStringLiteral("Ctrl+Shift+Z"))},
        {"acSelectAll", QKeySequence::SelectAll, QKeySequence(QStringLiteral("Ctrl+A"))},
        {"acFind", QKeySequence::Find, QKeySequence(QStringLiteral("Ctrl+F"))},
        {"acPreferences", QKeySequence::Preferences, QKeySequence()},
        {"acFontBold", QKeySequence::Bold, QKeySequence(QStringLiteral("Ctrl+B"))},
        {"acFontItalic", QKeySequence::Italic, QKeySequence(QStringLiteral("Ctrl+I"))},
        {"acFontUnderline", QKeySequence::Underline, QKeySequence(QStringLiteral("Ctrl+U"))},
        {"acHelp", QKeySequence::HelpContents, QKeySequence(QStringLiteral("F1"))},
    };
    for (const TCase &c : cases) {
        const QList<QKeySequence> keys = Action(c.Command)->shortcuts();
        if (!c.Own.isEmpty()) {
            ASSERT_FALSE(keys.isEmpty()) << c.Command;
            EXPECT_EQ(keys.first(), c.Own) << c.Command;
        }
        for (const QKeySequence &platform : QKeySequence::keyBindings(c.Standard))
            EXPECT_TRUE(keys.contains(platform)) << c.Command << " lacks " << platform.toString().toStdString();
    }
}

// ---------------------------------------------------------------------------
// Accessible names

namespace {

// The controls an assistive tool names to the user: buttons by their caption
// or accessible name; boxes, lists, trees and tables by their accessible
// name or a label that names them (on Linux Qt gives a combo box's text as
// its name, which names nothing).
enum class TNaming { None, Caption, Own };

TNaming NamingOf(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
        return TNaming::Caption;
    case QAccessible::ComboBox:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
        return TNaming::Own;
    default:
        return TNaming::None;
    }
}

bool IsNamed(QAccessibleInterface *node, TNaming naming)
{
    if (naming == TNaming::Caption)
        return !node->text(QAccessible::Name).trimmed().isEmpty();
    const auto *widget = qobject_cast<const QWidget *>(node->object());
    return (widget && !widget->accessibleName().trimmed().isEmpty()) || !node->relations(QAccessible::Label).isEmpty();
}

QString Describe(QAccessibleInterface *node)
{
    QStringList path;
    for (QObject *object = node->object(); object; object = object->parent())
        path.prepend(object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                                    : object->objectName());
    return path.join(QLatin1Char('/')) + QStringLiteral(" (role %1)").arg(int(node->role()));
}

// Walks the accessibility tree below the node; gives the shown controls
// that must be named and are not.
void CollectUnnamed(QAccessibleInterface *node, QStringList &unnamed, int depth = 0)
{
    if (!node || depth > 40 || node->state().invisible)
        return;
    const TNaming naming = NamingOf(node->role());
    if (naming != TNaming::None && !IsNamed(node, naming))
        unnamed << Describe(node);
    for (int i = 0; i < node->childCount(); ++i)
        CollectUnnamed(node->child(i), unnamed, depth + 1);
}

} // namespace

TEST_F(DesktopConventionsTest, EveryControlOfTheMainWindowHasAnAccessibleName)
{
    Select({"L"});
    QStringList unnamed;
    CollectUnnamed(QAccessible::queryAccessibleInterface(Window.get()), unnamed);
    EXPECT_EQ(unnamed.join(QLatin1Char('\n')).toStdString(), "");

    // The design surface, which an assistive tool finds by its name.
    QAccessibleInterface *surface = QAccessible::queryAccessibleInterface(Report);
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(IsNamed(surface, TNaming::Own));
}

// ---------------------------------------------------------------------------
// Pictures under a dark palette

namespace {

// A dark palette as a desktop's dark theme sets it.
QPalette DarkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    return dark;
}

// The share of a picture's drawn pixels that stand apart from the button
// (a contrast of 3:1 at least): its outlines and glyphs, not its fills.
double LegibleShare(const QImage &picture, const QColor &button)
{
    int drawn = 0;
    int legible = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAlpha(pixel) < 160)
                continue;
            ++drawn;
            legible += ContrastRatio(QColor::fromRgb(pixel).toRgb(), button) >= 3.0 ? 1 : 0;
        }
    return drawn == 0 ? 0.0 : double(legible) / drawn;
}

} // namespace

TEST_F(DesktopConventionsTest, EveryDrawnPictureStandsApartFromItsButtonUnderADarkAndALightPalette)
{
    // Every picture of the window's commands and its toolbox (the menu
    // images), and of its alignment palette.
    QList<QIcon> pictures;
    for (int image = 0; image < Window->ilMenuSmall->Count(); ++image)
        pictures << Window->ilMenuSmall->Icon(image);
    ASSERT_GT(pictures.size(), int(miMenuImageCount));
    for (const QAction *alignment : Window->Areas().Alignment->groupAlignment->actions())
        if (!alignment->icon().isNull())
            pictures << alignment->icon();
    ASSERT_GT(pictures.size(), Window->ilMenuSmall->Count());

    const QPalette original = QGuiApplication::palette();
    const auto restore = qScopeGuard([&original] { QApplication::setPalette(original); });
    for (const bool dark : {true, false}) {
        const QPalette palette = dark ? DarkPalette() : original;
        QApplication::setPalette(palette);
        const QColor button = palette.color(QPalette::Button);
        for (int image = 0; image < pictures.size(); ++image) {
            const QImage picture = Picture(pictures[image]);
            // Alike for the same palette: the picture is drawn once for it.
            EXPECT_EQ(Picture(pictures[image]), picture);
            const double share = LegibleShare(picture, button);
            EXPECT_GE(share, 0.25) << (dark ? "dark" : "light") << " palette, picture " << image << ": only "
                                   << share * 100 << "% of it stands apart from the button";
        }
    }
}
