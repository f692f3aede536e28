// The author's walk: the real main window driven through a seeded random
// sequence of what an author does (the pointer over any widget, clicks and
// drags on the surface, keys, the menus' and toolbars' commands, inspector
// edits, opening, switching, reloading, saving and closing reports), its
// dialogs answered through the modal seam. After every step:
//   - nothing has reached the application's exception handler;
//   - the inspector, the element list and the selection show the active
//     report;
//   - every open report's component text is the one its undo state had when
//     the walk last stood there, and undoing every step gives back the text
//     at the start, redoing every step the text before;
//   - a report is unmodified exactly when its text is the saved one;
// and at the end each open report saves, reopens and saves again to the
// same bytes.
//
// CI walks a fixed list of seeds. A failure names the seed and the steps;
// `tools/walk.sh SEED [STEPS]` replays them (QV_WALK_SEED, QV_WALK_STEPS and,
// to print each step as it starts, QV_WALK_TRACE).

#include "ReportEditingTest.h"

#include "PleaseWaitDialog.h"
#include "QvTestMain.h"
#include "u_AlignmentCommands.h"
#include "u_Application.h"
#include "u_DocumentWindows.h"
#include "u_QueryBuilderServices.h"
#include "u_ReportContainer.h"
#include "u_ReportFiles.h"
#include "u_SurfaceEditing.h"
#include "u_WizardLaunch.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>

using namespace qv;

namespace {

// The seeds CI walks, each for kCiSteps steps.
constexpr unsigned kCiSeeds[] = {1, 3, 7, 9, 11, 12};
// After each step the walk undoes and redoes the whole journal of the active report, so its
// running time grows faster than the number of steps.
constexpr int kCiSteps = 80;

// The fixture reports a walk opens: styled, grouped, with element groups,
// with a subreport (copied as the designer keeps reports), and a plain XML
// file.
struct TWalkFixture
{
    // A file in the reports folder of the fixtures; it is only read, since the walk works on a
    // copy.
    const char *Source;
    const char *Name;
    // True when the copy is made through CopyAsReportFile, false when the file is copied byte for
    // byte.
    bool Container;
};
constexpr TWalkFixture kWalkFixtures[] = {
    {"styled-title.xml", "styled.qvr", true},  {"groups.qvr", "grouped.qvr", true},
    {"element-groups.qvr", "bound.qvr", true}, {"subreport-master.xml", "master.qvr", true},
    {"elements.qvr", "plain.qvr", false},
};

// The component text of the report as a save writes it.
QByteArray ReportText(TQVReport *report)
{
    // The result is compared byte for byte with FileText, so both have to yield the component text
    // in the same form.
    return ComponentTextBytes(WriteReportComponent(report));
}

// What the file holds as component text: a container's payload without its
// padding, else the file's bytes.
QByteArray FileText(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened counts as empty, so comparing it with a report's text shows a
    // difference.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // A plain XML file is recognised by the decoder throwing. The assignment has not happened by
    // then, so the bytes returned from the handler are still the file's own.
    try {
        bytes = DecodeReportContainer(bytes).Payload;
    } catch (const std::exception &) {
        return bytes;
    }
    // The padding is not part of what ReportText gives, so it has to go before the two can be
    // compared.
    while (bytes.endsWith(' '))
        bytes.chop(1);
    return bytes;
}

// Covers Ctrl and Shift only, the two modifiers RandomSelectionModifier can return.
QString Describe(Qt::KeyboardModifiers modifiers)
{
    QString text;
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (modifiers & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    return text;
}

// One open report as the walk has seen it.
struct TTrackedReport
{
    // Becomes null when the report is destroyed, which is how Check finds the entries to drop.
    QPointer<TQVReport> Report;
    // The component text at each state of its undo journal (the newest undo
    // group's serial, 0 for none) the walk has stood at.
    std::map<quint64, QByteArray> TextAt;
    // The text its file holds, and the undo state it was saved at.
    QByteArray Saved;
    // Taken over from the report each time it is seen unmodified, so it can move without a save
    // when undo leads back to the saved state.
    quint64 SavedSerial = 0;
};

// SetUp prepares the window, the hooks and a folder of copies, and Walk does the rest: it draws a
// step by weight, runs it, lets the events settle, checks the invariants and then undoes and
// redoes everything. The first failure sets m_failed, and each stage tests that flag before going
// on, so the report names the step that broke something and not its consequences.
class TAuthorWalk : public test::TDesignerTest
{
protected:
    void SetUp() override
    {
        TDesignerTest::SetUp();
        OpenMainWindow();
        // The steps send their mouse events to the native window, so it has to be on screen before
        // the first one.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        // Errors are collected here instead of going to the handler installed before, and Check
        // turns the first one into a failure. The lambda holds this, so TearDown has to put the
        // old handler back before the fixture goes away.
        m_previousHandler = SetExceptionHandler([this](QObject *sender, const std::exception &error) {
            m_reported << (sender ? sender->objectName() : QString()) + QStringLiteral(": ") + ExceptionMessage(error);
        });
        // The wizards and the query builder a double-click or an insert
        // would start answer as cancelled.
        Window->Areas().Wizards->WizardRunner = [](const QString &) { return false; };
        // The replaced function is kept so that TearDown can restore it for the tests that follow.
        m_previousQueryBuilder = SetShowQueryBuilder([](TQueryBuilderRequest &) { return false; });
        m_folder = test::TempFolder();
        for (const TWalkFixture &fixture : kWalkFixtures) {
            const QString source = test::FixturesFolder() + QStringLiteral("/reports/") + QLatin1String(fixture.Source);
            const QString target = m_folder + QLatin1Char('/') + QLatin1String(fixture.Name);
            if (fixture.Container) {
                // An ASSERT inside the helper would only leave the helper. The wrapper makes SetUp
                // stop as well.
                ASSERT_NO_FATAL_FAILURE(test::CopyAsReportFile(source, target));
            } else {
                // QFile::copy does not overwrite, so a target left from before would make it fail.
                QFile::remove(target);
                ASSERT_TRUE(QFile::copy(source, target));
                // A copy takes over the permissions of its source, and the fixtures may be
                // read-only, while the walk saves over this file.
                QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            }
            m_files << target;
        }
    }

    void TearDown() override
    {
        {
            // The reports may be modified, and closing them asks what to do. No discards the
            // changes, and the scope ends the responder once the windows are gone.
            const test::TScopedResponder discard([](const TModalRequest &) -> std::optional<int> { return mrNo; });
            Window->Areas().Documents->CloseAllDocumentWindows();
            // Runs what the closing has posted while the walk's hooks are still in place; they are
            // given back only after this.
            QApplication::processEvents();
        }
        SetShowQueryBuilder(std::move(m_previousQueryBuilder));
        SetExceptionHandler(std::move(m_previousHandler));
        TDesignerTest::TearDown();
    }

    // Walks that many steps from the seed, checking after each.
    void Walk(unsigned seed, int steps)
    {
        m_seed = seed;
        // The seed fixes the sequence of numbers, so the same seed repeats the same choices as
        // long as the code draws in the same order. One additional Pick anywhere changes
        // everything drawn after it.
        m_rng.seed(seed);
        std::printf("author's walk: seed %u, %d steps\n", seed, steps);
        // Flushed so that the seed is already in the log if a later step brings the process down.
        std::fflush(stdout);
        // Stays installed through the final saves too, so a dialog that appears there is answered
        // in the same way.
        const test::TScopedResponder responder([this](const TModalRequest &request) { return Answer(request); });
        Window->Areas().Files->OpenReportFile(m_files.at(Pick(int(m_files.size()))), false, false);
        Settle();
        // This first check also records the opened report's text and undo state, the baseline for
        // the steps to come.
        Check();
        const auto &table = Steps();
        int totalWeight = 0;
        for (const TStep &step : table)
            totalWeight += step.Weight;
        for (int number = 1; number <= steps && !m_failed; ++number) {
            // A number below the total weight is walked down the table. With the first weights 6
            // and 8, a 9 is not below 6, becomes 3, and 3 is below 8, so the second step is taken.
            int chosen = Pick(totalWeight);
            // Only a starting value: the number drawn is below the sum of the weights, so the loop
            // finds a candidate before the table ends.
            const TStep *step = &table.front();
            for (const TStep &candidate : table) {
                if (chosen < candidate.Weight) {
                    step = &candidate;
                    break;
                }
                chosen -= candidate.Weight;
            }
            // The number goes into the list before the step runs. Name and detail are added to the
            // same entry afterwards, since the detail is known only once the step has chosen.
            m_steps << QStringLiteral("%1. ").arg(number);
            Trace(QStringLiteral("step %1: %2").arg(number).arg(QLatin1String(step->Name)));
            const QString detail = step->Run(*this);
            m_steps.last() += QLatin1String(step->Name) + (detail.isEmpty() ? QString() : QStringLiteral(" ") + detail);
            // The check has to see the state after posted updates and deletions, not halfway
            // through them.
            Settle();
            Check();
            // Also skipped after a failure, because undoing from a broken state would bury the
            // first message under others.
            if (!m_failed)
                CheckUndoAndRedoOfEverything();
        }
        if (!m_failed)
            CheckSavesAreAFixedPoint();
    }

private:
    // One row of the table. Run gets the walk as an argument and not by capture, because the table
    // is built once and used by every walk in the process.
    struct TStep
    {
        const char *Name;
        // A share of the sum of all weights, which is 90: a step with weight 20 is taken in about
        // two of nine draws.
        int Weight;
        // Takes the step; returns what it chose.
        std::function<QString(TAuthorWalk &)> Run;
    };

    // With QV_WALK_TRACE each step is printed as it starts, and what it
    // chose before it acts, so that a crash names both.
    static void Trace(const QString &text)
    {
        if (!qEnvironmentVariableIsSet("QV_WALK_TRACE"))
            return;
        std::printf("%s\n", qPrintable(text));
        // Without the flush the last line could be lost in the buffer when the next action
        // crashes.
        std::fflush(stdout);
    }

    // Gives 0 to count - 1. For a count of 0 or less it gives 0 and draws nothing, so callers must
    // rule out an empty list before using the result as an index. The plain modulo makes a seed
    // mean the same with every standard library, which the library's distributions do not promise.
    int Pick(int count) { return count <= 0 ? 0 : int(m_rng() % unsigned(count)); }
    template <class T> const T &PickOf(const std::vector<T> &items)
    {
        // The checked access throws on an empty list instead of reading past it.
        return items.at(size_t(Pick(int(items.size()))));
    }

    // Lets posted work and deferred deletions run, as the event loop would
    // between two of the author's actions.
    static void Settle()
    {
        // Handling one event can post another, so a single pass would leave work behind.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            // processEvents does not carry out deferred deletions by itself. Sending them here
            // destroys closed reports, which clears the QPointers in m_tracked.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    TQVReport *Active() const { return Window->ActiveDocumentReport(); }

    std::vector<TQVReport *> OpenReports() const
    {
        // Built afresh on each call, so a caller loops over a snapshot even when reports are
        // opened meanwhile. A subwindow without a report in it is passed over.
        std::vector<TQVReport *> reports;
        for (QMdiSubWindow *sub : Window->Areas().Documents->mdiArea->subWindowList())
            if (auto *report = sub->findChild<TQVReport *>())
                reports.push_back(report);
        return reports;
    }

    // The elements of the active report, in band order.
    std::vector<TReportComponent *> Elements() const
    {
        // The pointers are good only until a step changes the report, so each step fetches its own
        // list. Without an active report the list is empty.
        std::vector<TReportComponent *> elements;
        if (TQVReport *report = Active())
            for (int i = 0; i < report->BandCount(); ++i)
                for (TReportComponent *element : report->GetBand(i)->Elements())
                    elements.push_back(element);
        return elements;
    }

    // Scrolls the widget of the active report into sight and gives a point
    // of it in the window's coordinates, or none when it is out of sight.
    std::optional<QPoint> PointOf(QWidget *widget, QPoint inWidget)
    {
        if (auto *scroller = Active() ? Active()->findChild<QScrollArea *>() : nullptr)
            scroller->ensureWidgetVisible(widget, 20, 20);
        // The scrolling has to be carried out before the point is mapped, or the coordinates would
        // be those of the old position.
        Settle();
        if (!widget->isVisible())
            return std::nullopt;
        const QPoint point = widget->mapTo(Window.get(), inWidget);
        // Only the window's bounds are tested. The point can still lie over another widget, and
        // the event then goes to that one, as it would for a user.
        if (!Window->rect().contains(point))
            return std::nullopt;
        return point;
    }

    QPoint RandomPointIn(const QRect &rect)
    {
        // The lower bound of 1 gives an empty rectangle its left top corner and still draws two
        // numbers.
        return {rect.left() + Pick(std::max(1, rect.width())), rect.top() + Pick(std::max(1, rect.height()))};
    }

    Qt::KeyboardModifiers RandomSelectionModifier()
    {
        // No modifier stands here twice, so half of the clicks are plain and Shift and Ctrl get a
        // quarter each. The 4 in the Pick below has to match the length of this list.
        static const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier,
                                                          Qt::ControlModifier};
        return modifiers[Pick(4)];
    }

    // A press at `from`, the pointer through three points to `to` and the
    // release there, as the window system reports them.
    void DragInWindow(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
    {
        // Events go to the window and not to a widget, so Qt itself finds the receiver and handles
        // the mouse grab during the drag.
        QWindow *window = Window->windowHandle();
        MoveTo(from);
        QTest::mousePress(window, Qt::LeftButton, modifiers, from);
        // Passes a third, two thirds and the whole of the way. A drag of 60 points goes through 20
        // and 40, so the surface sees intermediate moves and the last one is already at the
        // release point.
        for (int step = 1; step <= 3; ++step)
            QTest::mouseMove(window, from + (to - from) * step / 3);
        QTest::mouseRelease(window, Qt::LeftButton, modifiers, to);
        // The next MoveTo starts from this point, so it has to follow the drag.
        m_pointer = to;
    }

    // The pointer from where it is to the point as a hand moves it, over
    // whatever lies between, every few pixels.
    void MoveTo(QPoint to)
    {
        const QPoint way = to - m_pointer;
        // One move for about every 12 pixels: a way of 240 takes 20 moves. Past 720 pixels the
        // strides get longer instead of more numerous, and a way of 0 still sends one move.
        const int steps = std::clamp(way.manhattanLength() / 12, 1, 60);
        for (int step = 1; step <= steps; ++step)
            QTest::mouseMove(Window->windowHandle(), m_pointer + way * step / steps);
        m_pointer = to;
    }

    QString Point(QPoint point) { return QStringLiteral("(%1,%2)").arg(point.x()).arg(point.y()); }

    // Triggers the action when the author could: it is enabled.
    QString Trigger(QAction *action)
    {
        // A missing or disabled action is a normal outcome of a random choice. It is noted in the
        // step list and is not a failure; an empty text means the action was triggered.
        if (!action)
            return QStringLiteral("(none)");
        if (!action->isEnabled())
            return QStringLiteral("(disabled)");
        action->trigger();
        return QString();
    }
    QString TriggerNamed(const QString &name) { return name + QLatin1Char(' ') + Trigger(Window->Action(name)); }

    // The widget keys go to: the focused one in the window, else the
    // sizing handle while it shows, else the window.
    QWidget *KeyTarget() const
    {
        // Focus in another window or on a hidden widget does not count, since an author could not
        // be typing there.
        QWidget *focus = QApplication::focusWidget();
        if (focus && focus->window() == Window.get() && focus->isVisible())
            return focus;
        if (Window->Areas().Surface->shReport && Window->Areas().Surface->shReport->isVisible())
            return Window->Areas().Surface->shReport;
        return Window.get();
    }

    // A dialog the walk met: a file dialog picks one of the walk's files (a
    // new name to save under), an element editor is confirmed through its
    // OK, and any other takes one of its buttons or OK or Cancel.
    std::optional<int> Answer(const TModalRequest &request)
    {
        // The wait dialog is given no answer, and no number is drawn for it.
        if (qobject_cast<TfrmPleaseWaitDialog *>(request.Dialog))
            return std::nullopt;
        if (auto *dialog = qobject_cast<QFileDialog *>(request.Dialog)) {
            // One file dialog in five is cancelled, which tests the way out of opening and saving.
            if (Pick(5) == 0)
                return mrCancel;
            // Opening chooses among the copies made in SetUp, possibly one that is open already.
            // Each save gets a number not used before in this walk, so it does not hit an existing
            // choice.
            const QString file = dialog->acceptMode() == QFileDialog::AcceptOpen
                                     ? m_files.at(Pick(int(m_files.size())))
                                     : m_folder + QStringLiteral("/saved-%1.qvr").arg(++m_savedNames);
            dialog->selectFile(file);
            return mrOk;
        }
        // Half of the dialogs are offered to the item dialog helper first. When it has no answer,
        // the dialog falls through to the choice among its buttons.
        if (Pick(2) == 0)
            if (const std::optional<int> confirmed = test::ConfirmItemDialog(request))
                return confirmed;
        std::vector<int> answers;
        if (request.Dialog)
            for (const QAbstractButton *button : request.Dialog->findChildren<QAbstractButton *>())
                if (const QVariant result = button->property(kModalResultProperty); result.isValid())
                    answers.push_back(result.toInt());
        // Used when there is no dialog object or none of its buttons carries a result.
        if (answers.empty())
            answers = {mrOk, mrCancel};
        return PickOf(answers);
    }

    // The table of the author's actions and how often each is taken.
    static const std::vector<TStep> &Steps()
    {
        // The order and the weights are part of what a seed means. Adding, moving or reweighting a
        // row gives the listed seeds different walks, so an old failure may no longer replay.
        static const std::vector<TStep> table = [] {
            std::vector<TStep> steps;
            steps.push_back(
                {"pointer over", 6, [](TAuthorWalk &walk) -> QString {
                     // Hidden and empty widgets and those of other windows are left out, because
                     // the pointer could not be brought over them.
                     std::vector<QWidget *> shown;
                     for (QWidget *widget : walk.Window->findChildren<QWidget *>())
                         if (widget->isVisible() && widget->window() == walk.Window.get() && !widget->rect().isEmpty())
                             shown.push_back(widget);
                     // Half the time the hand is over the report's view.
                     QWidget *widget = walk.PickOf(shown);
                     if (auto *scroller = walk.Active() ? walk.Active()->findChild<QScrollArea *>() : nullptr;
                         scroller && walk.Pick(2) == 0)
                         widget = scroller->viewport();
                     // A visible widget can still reach beyond the window, for instance the
                     // content of a scroll area, so the mapped point is tested before moving.
                     const QPoint point = widget->mapTo(walk.Window.get(), walk.RandomPointIn(widget->rect()));
                     if (!walk.Window->rect().contains(point))
                         return QStringLiteral("(out of the window)");
                     walk.MoveTo(point);
                     return widget->metaObject()->className() + QStringLiteral(" ") + walk.Point(point);
                 }});
            steps.push_back({"click an element", 8, [](TAuthorWalk &walk) -> QString {
                                 const auto elements = walk.Elements();
                                 if (elements.empty())
                                     return QStringLiteral("(none)");
                                 TReportComponent *element = walk.PickOf(elements);
                                 // PointOf scrolls the element into view first, so elements far
                                 // down the page can be hit as well.
                                 const auto point = walk.PointOf(element, walk.RandomPointIn(element->rect()));
                                 if (!point)
                                     return QStringLiteral("(out of sight)");
                                 const Qt::KeyboardModifiers modifiers = walk.RandomSelectionModifier();
                                 // The pointer travels to the element before the click, so hover
                                 // handling on the way is exercised too.
                                 walk.MoveTo(*point);
                                 QTest::mouseClick(walk.Window->windowHandle(), Qt::LeftButton, modifiers, *point);
                                 return Describe(modifiers) + element->Name() + QLatin1Char(' ') + walk.Point(*point);
                             }});
            steps.push_back({"double-click an element", 1, [](TAuthorWalk &walk) -> QString {
                                 const auto elements = walk.Elements();
                                 if (elements.empty())
                                     return QStringLiteral("(none)");
                                 TReportComponent *element = walk.PickOf(elements);
                                 const auto point = walk.PointOf(element, element->rect().center());
                                 if (!point)
                                     return QStringLiteral("(out of sight)");
                                 walk.MoveTo(*point);
                                 // What a double-click would start is answered as cancelled by the
                                 // hooks from SetUp, and dialogs go through Answer.
                                 QTest::mouseDClick(walk.Window->windowHandle(), Qt::LeftButton, {}, *point);
                                 return element->Name();
                             }});
            steps.push_back({"click a band", 4, [](TAuthorWalk &walk) -> QString {
                                 TQVReport *report = walk.Active();
                                 if (!report || report->BandCount() == 0)
                                     return QStringLiteral("(none)");
                                 TReportBand *band = report->GetBand(walk.Pick(report->BandCount()));
                                 const auto point = walk.PointOf(band, walk.RandomPointIn(band->rect()));
                                 if (!point)
                                     return QStringLiteral("(out of sight)");
                                 walk.MoveTo(*point);
                                 QTest::mouseClick(walk.Window->windowHandle(), Qt::LeftButton, {}, *point);
                                 return band->BandCaption() + QLatin1Char(' ') + walk.Point(*point);
                             }});
            // A drag from inside an element moves the selection; one from
            // its edge sizes it.
            steps.push_back({"drag an element", 6, [](TAuthorWalk &walk) -> QString {
                                 const auto elements = walk.Elements();
                                 if (elements.empty())
                                     return QStringLiteral("(none)");
                                 TReportComponent *element = walk.PickOf(elements);
                                 const QRect rect = element->rect();
                                 // One drag in three starts at the edge.
                                 const bool edge = walk.Pick(3) == 0;
                                 // QRect's right and bottom are the last pixels inside: for a box
                                 // 60 wide and 10 high this is (59, 9). One pixel further would no
                                 // longer be on the element.
                                 const QPoint inside = edge ? QPoint(rect.right(), rect.bottom()) : rect.center();
                                 const auto from = walk.PointOf(element, inside);
                                 if (!from)
                                     return QStringLiteral("(out of sight)");
                                 // From -60 to 60 on each axis; 0 is possible, which makes a press
                                 // and release without travel.
                                 const QPoint travel(walk.Pick(121) - 60, walk.Pick(121) - 60);
                                 walk.DragInWindow(*from, *from + travel, {});
                                 return QStringLiteral("%1 %2 by %3")
                                     .arg(element->Name(), QLatin1String(edge ? "edge" : "body"), walk.Point(travel));
                             }});
            steps.push_back({"rubber band", 3, [](TAuthorWalk &walk) -> QString {
                                 TQVReport *report = walk.Active();
                                 if (!report || report->BandCount() == 0)
                                     return QStringLiteral("(none)");
                                 TReportBand *band = report->GetBand(walk.Pick(report->BandCount()));
                                 const auto from = walk.PointOf(band, walk.RandomPointIn(band->rect()));
                                 if (!from)
                                     return QStringLiteral("(out of sight)");
                                 // Up to 150 points sideways and 100 up or down, so the frame can
                                 // reach into neighbouring bands or leave the surface.
                                 const QPoint travel(walk.Pick(301) - 150, walk.Pick(201) - 100);
                                 const Qt::KeyboardModifiers modifiers = walk.RandomSelectionModifier();
                                 walk.DragInWindow(*from, *from + travel, modifiers);
                                 return Describe(modifiers) + band->BandCaption() + QLatin1Char(' ') +
                                        walk.Point(*from) + QStringLiteral(" by ") + walk.Point(travel);
                             }});
            steps.push_back({"key", 12, [](TAuthorWalk &walk) -> QString {
                                 struct TKey
                                 {
                                     Qt::Key Key;
                                     Qt::KeyboardModifiers Modifiers;
                                     const char *Name;
                                 };
                                 // Ctrl+Z stands here twice and therefore comes up twice as often
                                 // as any other entry, which brings the walk into partly undone
                                 // states more often.
                                 static const std::vector<TKey> keys = {
                                     {Qt::Key_Left, Qt::NoModifier, "Left"},
                                     {Qt::Key_Right, Qt::NoModifier, "Right"},
                                     {Qt::Key_Up, Qt::NoModifier, "Up"},
                                     {Qt::Key_Down, Qt::NoModifier, "Down"},
                                     {Qt::Key_Left, Qt::ShiftModifier, "Shift+Left"},
                                     {Qt::Key_Right, Qt::ShiftModifier, "Shift+Right"},
                                     {Qt::Key_Up, Qt::ShiftModifier, "Shift+Up"},
                                     {Qt::Key_Down, Qt::ShiftModifier, "Shift+Down"},
                                     {Qt::Key_Down, Qt::ControlModifier, "Ctrl+Down"},
                                     {Qt::Key_Delete, Qt::NoModifier, "Delete"},
                                     {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
                                     {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
                                     {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y"},
                                     {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z"},
                                     {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
                                     {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
                                     {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
                                     {Qt::Key_D, Qt::ControlModifier, "Ctrl+D"},
                                     {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
                                     {Qt::Key_Tab, Qt::NoModifier, "Tab"},
                                     {Qt::Key_Escape, Qt::NoModifier, "Escape"},
                                 };
                                 const TKey &key = walk.PickOf(keys);
                                 // Keys go to whatever has the focus at this moment, so the same
                                 // key may reach an inspector editor, the sizing handle or the
                                 // window. The step's text names the receiver's class for that
                                 // reason.
                                 QWidget *target = walk.KeyTarget();
                                 QTest::keyClick(target, key.Key, key.Modifiers);
                                 return QLatin1String(key.Name) + QStringLiteral(" to ") +
                                        target->metaObject()->className();
                             }});
            // The commands of the menus and toolbars, through their actions.
            steps.push_back({"command", 20, [](TAuthorWalk &walk) -> QString {
                                 // Names are looked up when the step runs. One whose action is
                                 // null or disabled only leaves a note in the step list.
                                 static const std::vector<QString> names = {
                                     // Insert
                                     "acInsertImage", "acInsertRectangle", "acInsertLabel", "acInsertElipse",
                                     "acInsertField", "acInsertLine", "acInsertSubReport", "acInsertGraph",
                                     "acInsertPageBreak", "acInsertDynamicArea", "acInsertContainer",
                                     "acInsertCrossTab", "acQuickCurrentDate", "acQuickPageXofY", "acQuickPageX",
                                     // Edit
                                     "acCut", "acCopy", "acPaste", "acPasteOnBand", "acDuplicate", "acDeleteObject",
                                     "acUndo", "acRedo", "acSelectAll",
                                     // Alignment and z-order
                                     "acAlignToStage", "acBringToFront", "acSendToBack", "acBringForward1",
                                     "acSendBack1", "acZOrder",
                                     // Zoom
                                     "acZoomOut", "acZoomIn", "acZoom1", "acZoom2", "acZoom4",
                                     // Bands, groups, page setup, properties
                                     "acBandProperties", "acGroup", "acUngroup", "acLockUnlock", "acGroupManagement",
                                     "acReportProperties", "acElementProperties", "acPageBreakHeader",
                                     "acPageBreakFooter",
                                     // Formatting
                                     "acFontBold", "acFontItalic", "acFontUnderline", "acJustifyLeft",
                                     "acJustifyCenter", "acJustifyRight", "acTransparent",
                                     // Inspector
                                     "acPropertiesAlphabetical", "acPropertiesGrouped"};
                                 return walk.TriggerNamed(walk.PickOf(names));
                             }});
            steps.push_back({"align", 4, [](TAuthorWalk &walk) -> QString {
                                 // The items are found by the name pattern with the kind's number
                                 // at the end, so other actions in the same menu are not taken.
                                 const auto items =
                                     walk.Window->Areas().Alignment->groupAlignment->findChildren<QAction *>(
                                         QRegularExpression(QStringLiteral("^miAlignment\\d+$")));
                                 if (items.isEmpty())
                                     return QStringLiteral("(none)");
                                 QAction *item = items.at(walk.Pick(int(items.size())));
                                 return item->objectName() + QLatin1Char(' ') + walk.Trigger(item);
                             }});
            steps.push_back(
                {"scroll", 3, [](TAuthorWalk &walk) -> QString {
                     auto *scroller = walk.Active() ? walk.Active()->findChild<QScrollArea *>() : nullptr;
                     if (!scroller)
                         return QStringLiteral("(no report)");
                     const bool across = walk.Pick(2) == 0;
                     QScrollBar *bar = across ? scroller->horizontalScrollBar() : scroller->verticalScrollBar();
                     const int choice = walk.Pick(3);
                     // A third each for the start, the end and a place between. The added 1 lets
                     // the last one reach the maximum and keeps the count positive when there is
                     // nothing to scroll.
                     const int value = choice == 0   ? bar->minimum()
                                       : choice == 1 ? bar->maximum()
                                                     : bar->minimum() + walk.Pick(bar->maximum() - bar->minimum() + 1);
                     bar->setValue(value);
                     return QStringLiteral("%1 to %2").arg(QLatin1String(across ? "across" : "down")).arg(value);
                 }});
            steps.push_back(
                {"inspector edit", 10, [](TAuthorWalk &walk) -> QString { return walk.EditInspectorRow(); }});
            // This step and the other file commands below only trigger an action; the dialogs that
            // follow are answered by Answer, including the question about unsaved changes.
            steps.push_back({"open", 3, [](TAuthorWalk &walk) -> QString { return walk.TriggerNamed("acOpen"); }});
            steps.push_back({"save", 3, [](TAuthorWalk &walk) -> QString { return walk.TriggerNamed("acSave"); }});
            steps.push_back({"save as", 1, [](TAuthorWalk &walk) -> QString { return walk.TriggerNamed("acSaveAs"); }});
            steps.push_back({"close", 2, [](TAuthorWalk &walk) -> QString { return walk.TriggerNamed("acClose"); }});
            steps.push_back(
                {"reload", 1, [](TAuthorWalk &walk) -> QString { return walk.TriggerNamed("acReloadReport"); }});
            steps.push_back({"switch", 3, [](TAuthorWalk &walk) -> QString {
                                 QTabBar *tabs = walk.Window->Areas().Documents->tsMDITabs;
                                 // The tab bar can be empty or hidden, and then there is no tab to
                                 // click.
                                 if (tabs->count() == 0 || !tabs->isVisible())
                                     return QStringLiteral("(no tabs)");
                                 const int index = walk.Pick(tabs->count());
                                 // The tab is clicked where it is drawn, so the report changes
                                 // through the tab bar's own handling and not by a call.
                                 const QPoint point = tabs->mapTo(walk.Window.get(), tabs->tabRect(index).center());
                                 walk.MoveTo(point);
                                 QTest::mouseClick(walk.Window->windowHandle(), Qt::LeftButton, {}, point);
                                 return tabs->tabText(index);
                             }});
            return steps;
        }();
        return table;
    }

    // A random row of the inspector takes a value typed into its editor, or
    // an entry of its list, and Enter.
    QString EditInspectorRow()
    {
        TVTPropertyTree *tree = Window->Areas().Inspector->PropertyTree();
        std::vector<PVirtualNode> rows;
        for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node)) {
            const auto *row = tree->GetNodeData<TPropertyRowData>(node);
            // Rows with neither an attribute nor an element have no value to edit and are left
            // out.
            if (row && (row->Attribute || row->Element))
                rows.push_back(node);
        }
        if (rows.empty())
            return QStringLiteral("(no rows)");
        const PVirtualNode node = PickOf(rows);
        const auto *row = tree->GetNodeData<TPropertyRowData>(node);
        // Copied before the edit, so nothing after it needs the row's data again.
        const QString name = row->Attribute ? row->Attribute->Name() : row->Element->Name;
        // The order matters: the row is scrolled into view and focused, then its editor is shown,
        // and only after the events have settled is the editor given the focus for the keys.
        tree->scrollTo(tree->IndexOf(node));
        tree->SetFocusedNode(node);
        tree->SetSelected(node, true);
        tree->ShowEditorForNode(node);
        Settle();
        tree->FocusEditor();
        // The lists are tried before the text editors. The first one that is visible and has
        // entries takes the value and ends the step; which editor shows depends on the row.
        for (QComboBox *combo :
             {static_cast<QComboBox *>(tree->Combo()), static_cast<QComboBox *>(tree->ComboExtended()->Combo())}) {
            if (!combo->isVisible() || combo->count() == 0)
                continue;
            const int index = Pick(combo->count());
            Trace(name + QStringLiteral(" picks ") + combo->itemText(index));
            combo->setCurrentIndex(index);
            QTest::keyClick(combo, Qt::Key_Return);
            return name + QStringLiteral(" picks ") + combo->itemText(index);
        }
        // The step does not expect a value to be taken or refused. Both kinds only have to leave
        // the report in a state that passes the checks.
        static const std::vector<QString> valid = {"10", "24", "0", "1.25", "Walk", "#336699", "true"};
        static const std::vector<QString> invalid = {"-5", "abc", "99999999", "", "1e309", "<&>\"", " x "};
        const bool isValid = Pick(2) == 0;
        const QString &text = PickOf(isValid ? valid : invalid);
        // Only the first visible editor is typed into. The casts bring the different editor
        // classes to one type, which the list needs.
        for (QLineEdit *edit :
             {static_cast<QLineEdit *>(tree->MainEdit()), static_cast<QLineEdit *>(tree->MeasurementEdit()),
              static_cast<QLineEdit *>(tree->Extended()->Edit()),
              static_cast<QLineEdit *>(tree->ColorEditor()->Edit())}) {
            if (!edit->isVisible())
                continue;
            Trace(name + QStringLiteral(" \"") + text + QStringLiteral("\""));
            // Selecting everything makes the typed text replace the old value instead of adding to
            // it.
            edit->selectAll();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
            return name + QStringLiteral(" typed \"") + text + QStringLiteral("\"");
        }
        return name + QStringLiteral(" (no editor)");
    }

    void Fail(const QString &what)
    {
        // ADD_FAILURE does not leave the function, so this flag is what stops the walk. The replay
        // line gives the number of steps taken so far, which makes the replay end at the failing
        // step.
        m_failed = true;
        ADD_FAILURE() << "author's walk, seed " << m_seed << ": " << what.toStdString() << "\nsteps:\n"
                      << m_steps.join(QLatin1Char('\n')).toStdString() << "\nreplay: tools/walk.sh " << m_seed << ' '
                      << m_steps.size();
    }

    TTrackedReport &Tracked(TQVReport *report)
    {
        // Finds the report's entry, or makes one the first time it is seen. The reference points
        // into the vector and holds only until the next entry is added.
        for (TTrackedReport &tracked : m_tracked)
            if (tracked.Report == report)
                return tracked;
        TTrackedReport tracked;
        tracked.Report = report;
        // At first sight the current text counts as the saved one, which is right only for a
        // report that has just been opened. This is why a report already modified here is a
        // failure.
        tracked.Saved = ReportText(report);
        tracked.SavedSerial = report->NewestUndoSerial();
        tracked.TextAt[tracked.SavedSerial] = tracked.Saved;
        m_tracked.push_back(std::move(tracked));
        if (report->IsModified())
            Fail(QStringLiteral("%1 is modified as it opens").arg(report->FileName()));
        return m_tracked.back();
    }

    // The invariants after a step.
    void Check()
    {
        // Tested first, because an exception often explains the broken state that the later checks
        // would report.
        if (!m_reported.isEmpty())
            return Fail(QStringLiteral("reported to the exception handler: ") + m_reported.join(QStringLiteral("; ")));
        // Entries of closed reports go before the open ones are checked, so the list holds only
        // reports that still exist.
        std::erase_if(m_tracked, [](const TTrackedReport &tracked) { return tracked.Report.isNull(); });
        CheckShownReport();
        for (TQVReport *report : OpenReports()) {
            if (m_failed)
                return;
            CheckReportText(report);
        }
    }

    // The element list, the inspector and the selection show the active
    // report, and only it.
    void CheckShownReport()
    {
        TQVReport *active = Active();
        // True for the active report itself and for a control whose owner is that report. Null, or
        // having no active report, gives false, so a stale entry in a list counts as foreign.
        const auto ofActive = [active](QObject *object) {
            if (!object || !active)
                return false;
            if (object == active)
                return true;
            const auto *control = qobject_cast<TControl *>(object);
            return control && FindOwnerReport(control) == active;
        };
        TDeferredListCombo *list = Window->Areas().Inspector->ElementList();
        if (!active) {
            // Without an active report the list has to be empty; entries left there would point
            // into a closed one.
            if (list->count() != 0)
                return Fail(QStringLiteral("the element list shows %1 entries, the first \"%2\", without a report")
                                .arg(list->count())
                                .arg(list->itemText(0)));
        } else {
            // The first entry has to be the report itself, not one of its elements.
            if (list->count() == 0 || list->itemData(0).value<QObject *>() != active)
                return Fail(QStringLiteral("the element list does not start with the active report %1")
                                .arg(active->FileName()));
            for (int i = 0; i < list->count(); ++i)
                if (!ofActive(list->itemData(i).value<QObject *>()))
                    return Fail(QStringLiteral("entry %1 of the element list, \"%2\", is not of the active report")
                                    .arg(i)
                                    .arg(list->itemText(i)));
        }
        // Holding nothing is allowed; what is held has to belong to the active report.
        if (TControl *held = HeldPropertyComponent(); held && !ofActive(held))
            return Fail(QStringLiteral("the inspector shows %1, not of the active report").arg(held->Name()));
        if (Window->Areas().Surface->shReport)
            for (TControl *child : Window->Areas().Surface->shReport->Children())
                if (!ofActive(child))
                    return Fail(QStringLiteral("the selection holds %1, not of the active report").arg(child->Name()));
    }

    // The report's text is the one of its undo state, and it is modified
    // exactly when its text is not the saved one.
    void CheckReportText(TQVReport *report)
    {
        // Called before the test for an edit under way, so that a new report gets its baseline at
        // first sight even when the rest is skipped.
        TTrackedReport &tracked = Tracked(report);
        // An inspector edit under way changes the report live; its commit
        // makes the undo step.
        if (m_failed || report == Window->Areas().Inspector->EditedReport())
            return;
        const QByteArray text = ReportText(report);
        const quint64 serial = report->NewestUndoSerial();
        const auto known = tracked.TextAt.find(serial);
        // A serial seen for the first time gets the present text. Later visits have to match it:
        // if state 5 had a certain text, undoing from state 6 back to 5 must give exactly that
        // text again.
        if (known == tracked.TextAt.end())
            tracked.TextAt[serial] = text;
        else if (known->second != text)
            return Fail(QStringLiteral("the text of %1 at undo state %2 is not the one it had there before:\n%3")
                            .arg(report->FileName())
                            .arg(serial)
                            .arg(Difference(known->second, text)));
        const bool modified = report->IsModified();
        // The only accepted reason for an unmodified report to differ from the text last saved is
        // a new save, and the file has to prove it.
        if (!modified && text != tracked.Saved) {
            // A save: the file holds the text now.
            if (FileText(report->FileName()) != text)
                return Fail(
                    QStringLiteral("%1 is unmodified, but its text is neither the saved one nor its file's:\n%2")
                        .arg(report->FileName(), Difference(tracked.Saved, text)));
            // From here on the modified flag is judged against this text.
            tracked.Saved = text;
        }
        // An unmodified report moves the saved state to the present serial. A modified one fails
        // only when both the serial and the text are those of the save; the saved text reached at
        // another serial is accepted.
        if (!modified)
            tracked.SavedSerial = serial;
        else if (serial == tracked.SavedSerial && text == tracked.Saved)
            return Fail(
                QStringLiteral("%1 is marked modified at the undo state it was saved at, its text the saved one")
                    .arg(report->FileName()));
    }

    // The first line where two texts part, from each.
    static QString Difference(const QByteArray &before, const QByteArray &after)
    {
        const QList<QByteArray> a = before.split('\n');
        const QList<QByteArray> b = after.split('\n');
        // value() gives an empty line past the end of the shorter text, so lines added or lost at
        // the end show up as well.
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            // Lines are trimmed for display, so texts that differ only in spaces around their
            // lines end with the message about the same lines.
            const QByteArray left = a.value(i).trimmed();
            const QByteArray right = b.value(i).trimmed();
            if (left != right)
                return QStringLiteral("line %1 was: %2\n       is: %3")
                    .arg(i + 1)
                    .arg(QString::fromUtf8(left), QString::fromUtf8(right));
        }
        return QStringLiteral("(the same lines)");
    }

    // Undoes every step of the active report, checking each state it passes,
    // then redoes them all: the text before comes back.
    void CheckUndoAndRedoOfEverything()
    {
        TQVReport *report = Active();
        if (!report)
            return;
        const QByteArray before = ReportText(report);
        // The count is taken in advance and limits the loop, so an undo that fails to shorten the
        // journal ends in the message below and not in an endless loop.
        const int count = report->UndoCount();
        int undone = 0;
        for (; undone < count && !m_failed; ++undone) {
            Window->Areas().Surface->PerformUndoRedo(true);
            Settle();
            // Checking after each undo compares the state passed with the text noted when the walk
            // first stood there.
            Check();
            // The remaining undos would otherwise act on the journal of a different report.
            if (Active() != report)
                return Fail(QStringLiteral("undo made another report active"));
        }
        if (m_failed)
            return;
        if (report->UndoCount() != 0)
            return Fail(
                QStringLiteral("%1 undo steps are left after undoing all %2").arg(report->UndoCount()).arg(count));
        // Redoes only as many steps as were undone. Steps the walk itself had undone earlier stay
        // available for redo, so the walk goes on from the state it was in.
        for (int i = 0; i < undone && !m_failed; ++i) {
            Window->Areas().Surface->PerformUndoRedo(false);
            Settle();
            Check();
        }
        // The text is compared directly too, in case the last state is one that Check leaves alone
        // while an inspector edit is open.
        if (!m_failed && ReportText(report) != before)
            Fail(QStringLiteral("redoing every step does not give back the text before the undo:\n") +
                 Difference(before, ReportText(report)));
    }

    // Each open report saved, opened again and saved again gives the same
    // bytes.
    void CheckSavesAreAFixedPoint()
    {
        int number = 0;
        // The list is fixed when the loop starts, so the copies opened below are not saved in
        // their turn.
        for (TQVReport *report : OpenReports()) {
            ++number;
            const QString first = m_folder + QStringLiteral("/fixed-%1-a.qvr").arg(number);
            const QString second = m_folder + QStringLiteral("/fixed-%1-b.qvr").arg(number);
            // Taken before the save under a new name, so the messages show the report's name as it
            // was.
            const QString name = report->FileName();
            if (!Window->Areas().Files->SaveReportToFile(first, report))
                return Fail(QStringLiteral("%1 does not save").arg(name));
            Settle();
            if (!Window->Areas().Files->OpenReportFile(first, false, false))
                return Fail(QStringLiteral("%1 saved does not open").arg(name));
            Settle();
            TQVReport *reopened = Active();
            // Confirms that the report about to be saved again is the one just opened and not one
            // that stayed active.
            if (!reopened || reopened->FileName() != first)
                return Fail(QStringLiteral("%1 saved and opened is not the active report").arg(name));
            if (!Window->Areas().Files->SaveReportToFile(second, reopened))
                return Fail(QStringLiteral("%1 reopened does not save").arg(name));
            Settle();
            // Compares the component text, with the padding of a container already removed.
            if (FileText(first) != FileText(second))
                return Fail(QStringLiteral("%1 saved, opened and saved again changes:\n%2")
                                .arg(name, Difference(FileText(first), FileText(second))));
            // Check is not called in this loop, so errors raised while saving or opening are
            // looked for here.
            if (!m_reported.isEmpty())
                return Fail(QStringLiteral("reported to the exception handler: ") +
                            m_reported.join(QStringLiteral("; ")));
        }
    }

    TExceptionHandler m_previousHandler;
    TShowQueryBuilder m_previousQueryBuilder;
    // Not cleared during a walk: one entry is enough to end it.
    QStringList m_reported;
    QString m_folder;
    // The copies made in SetUp, and the only files the open dialog is given. The names made up for
    // saving are not added.
    QStringList m_files;
    // Counts up for the whole walk, which keeps the names in the save dialog distinct.
    int m_savedNames = 0;
    std::mt19937 m_rng;
    unsigned m_seed = 0;
    // One entry per step, numbered from 1; its length is the step count printed for the replay.
    QStringList m_steps;
    bool m_failed = false;
    std::vector<TTrackedReport> m_tracked;
    // Where the pointer is, in the window's coordinates.
    QPoint m_pointer;
};

// Takes the seed as its parameter, so each seed is a test of its own with a new window and fresh
// copies of the files.
class WalkTest : public TAuthorWalk, public testing::WithParamInterface<unsigned>
{
};

// The seeds CI walks.
TEST_P(WalkTest, KeepsEveryInvariant)
{
    Walk(GetParam(), kCiSteps);
}

// Adding a seed to the list adds a test; the other seeds keep their walks, because each one seeds
// its own generator.
INSTANTIATE_TEST_SUITE_P(Walk, WalkTest, testing::ValuesIn(kCiSeeds));

// The walk tools/walk.sh asks for: QV_WALK_SEED, QV_WALK_STEPS steps (500
// when not given).
class WalkReplay : public TAuthorWalk
{
};

TEST_F(WalkReplay, TheSeedOfTheEnvironment)
{
    // Skipped in ordinary runs, where the variable is not set.
    if (!qEnvironmentVariableIsSet("QV_WALK_SEED"))
        GTEST_SKIP() << "QV_WALK_SEED is not set";
    // A value that is not a number reads as 0. The walk then only opens a report, checks it and
    // runs the final save test.
    const int steps = qEnvironmentVariableIsSet("QV_WALK_STEPS") ? qEnvironmentVariableIntValue("QV_WALK_STEPS") : 500;
    Walk(qEnvironmentVariable("QV_WALK_SEED").toUInt(), steps);
}

} // namespace
