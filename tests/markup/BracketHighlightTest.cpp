/*
 * Tests bracket highlighting by what is really painted: the editor's viewport is grabbed as an
 * image and yellow and red pixels are counted inside a character's cell. One test follows a pair
 * from appearing to being hidden by the timer; the parameterised one checks situations in which no
 * highlight may appear.
 */
#include "CodeEditorFixture.h"
#include "u_CodeEditorState.h"
#include "u_EditorOptions.h"

#include <QImage>

using namespace qv;
using namespace qv::test;

namespace {

using Sci = QsciScintillaBase;

class BracketHighlight : public CodeEditorTest
{
protected:
    // The pixels of the character cell at the byte position (on the first
    // line), away from its edges, painted as highlighted brackets are:
    // yellow behind, red in front.
    static std::pair<int, int> YellowAndRedPixels(QsciScintilla &editor, long position)
    {
        const QImage image = editor.viewport()->grab().toImage();
        const int left = static_cast<int>(editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, position));
        // The cell's right edge is where the next position starts.
        const int right = static_cast<int>(editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, position + 1));
        const int top = static_cast<int>(editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, position));
        const int height = static_cast<int>(editor.SendScintilla(Sci::SCI_TEXTHEIGHT, 0UL));
        const qreal ratio = image.devicePixelRatio();
        int yellow = 0;
        int red = 0;
        for (int y = top + 1; y < top + height - 1; ++y) {
            for (int x = left + 1; x < right - 1; ++x) {
                // Scintilla reports logical coordinates while the grabbed image has device pixels;
                // at a ratio of 2, x 10 is read at 20.
                const QColor color = image.pixelColor(QPoint(int(x * ratio), int(y * ratio)));
                if (color.red() > 200 && color.green() > 200 && color.blue() < 80)
                    ++yellow;
                else if (color.red() > 150 && color.green() < 120 && color.blue() < 120)
                    ++red;
            }
        }
        return {yellow, red};
    }

    // Both colours are required, so red text on a plain background or a yellow cell without a
    // glyph does not count.
    static bool Highlighted(QsciScintilla &editor, long position)
    {
        const auto [yellow, red] = YellowAndRedPixels(editor, position);
        return yellow > 0 && red > 0;
    }

    // Moves the caret and lets the editor paint.
    static void MoveCaret(QsciScintilla &editor, long position)
    {
        PlaceCaret(editor, position);
        editor.viewport()->update();
        // Several rounds, because handling one batch of events can post more.
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
    }
};

TEST_F(BracketHighlight, ShowsThePairRedOnYellowUntilTheTimerHidesIt)
{
    auto editor = MakeHookedEditor(QStringLiteral("f(a)"));
    // Position 4 is just behind the closing bracket; the pair sits at 1 and 3, with the
    // unhighlighted a at 2.
    MoveCaret(*editor, 4);
    EXPECT_TRUE(WaitUntil([&] { return Highlighted(*editor, 1) && Highlighted(*editor, 3); }));
    EXPECT_EQ(YellowAndRedPixels(*editor, 2).first, 0);

    QTimer &timer = TCodeEditorState::Of(*editor).BracketTimer;
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 1000);
    // Changing the interval of a running QTimer restarts it, so the test need not wait the full
    // second. This must follow the check of the original interval.
    timer.setInterval(1);
    EXPECT_TRUE(WaitUntil([&] { return YellowAndRedPixels(*editor, 1).first == 0; }));
    EXPECT_EQ(YellowAndRedPixels(*editor, 3).first, 0);
}

struct QuietCase
{
    const char *Text;
    long Caret;
    bool Selection;
    bool FlagOn;
};

class QuietBrackets : public BracketHighlight, public ::testing::WithParamInterface<QuietCase>
{
};

TEST_P(QuietBrackets, ShowNothing)
{
    const QuietCase &row = GetParam();
    SetEditorOption(eoBracketHighlight, row.FlagOn);
    auto editor = MakeHookedEditor(QLatin1String(row.Text));
    // Selects the one character before Caret: 3 to 4 in f(a), the closing bracket.
    if (row.Selection)
        editor->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(row.Caret - 1), row.Caret);
    else
        MoveCaret(*editor, row.Caret);
    // Absence cannot be waited for, so pending events are handled first to give a wrong highlight
    // its chance to be painted.
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    EXPECT_FALSE(TCodeEditorState::Of(*editor).BracketShown);
    for (long position = 0; position < editor->length(); ++position)
        EXPECT_EQ(YellowAndRedPixels(*editor, position).first, 0) << position;
}

// In each row the caret stands right behind a closing bracket, so only the circumstance differs:
// inside a string, inside a comment, with a selection, and with the option off.
INSTANTIATE_TEST_SUITE_P(Cases, QuietBrackets,
                         ::testing::Values(QuietCase{"\"f(a)\"", 5, false, true}, QuietCase{"// f(a)", 7, false, true},
                                           QuietCase{"f(a)", 4, true, true}, QuietCase{"f(a)", 4, false, false}));

} // namespace
