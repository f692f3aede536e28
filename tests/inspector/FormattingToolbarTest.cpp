/*
 * Checks how the formatting toolbar mirrors an element's attributes or the default style. Some
 * tests call the synchronising and enabling functions directly, while others go through Fill and
 * so cover the path from the inspector. Both end in the controls published in the shared registry,
 * which the tests read back for value, enabled state, icon and the attribute each control is
 * tagged with. Mirroring must stay silent, so signal spies and a counter on the colour pickers
 * watch for changes reported by mistake.
 */
#include "FillFixture.h"

#include "u_FormattingToolbar.h"
#include "u_ImageList.h"
#include "u_ZQColorPicker.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>

namespace qv::test {

namespace {

// Stand-ins of the main window's formatting toolbar, published in the
// shared registry.
class FormattingToolbar : public FillFixture
{
protected:
    void SetUp() override
    {
        // The base replaces nothing published here, but it must come first so that the report and
        // the inspector exist before a test uses the toolbar.
        FillFixture::SetUp();
        TSharedRegistry &registry = SharedRegistry();
        registry.ReportFontLabel = new QLabel(&m_bar);
        registry.FontNameLabel = new QLabel(&m_bar);
        registry.ReportFontCombo = Combo(false, {"Plain", "Heading"});
        registry.FontNameCombo = Combo(true, {"Arial", "Courier New"});
        registry.FontSizeCombo = Combo(true, {"8", "10", "12"});
        // The loop takes the addresses of the registry's pointers so that it can fill each one.
        // The actions have to be checkable, because setChecked has no effect on an action that is
        // not.
        for (QPointer<QAction> *action :
             {&registry.FontBoldAction, &registry.FontItalicAction, &registry.FontUnderlineAction,
              &registry.FontStrikethroughAction, &registry.JustifyLeftAction, &registry.JustifyCenterAction,
              &registry.JustifyRightAction, &registry.JustifyFullAction, &registry.TransparentAction}) {
            *action = new QAction(&m_bar);
            (*action)->setCheckable(true);
        }
        registry.ForeColorAction = new QAction(&m_bar);
        registry.BackColorAction = new QAction(&m_bar);
        for (QPointer<QWidget> *picker : {&registry.ForeColorPicker, &registry.BackColorPicker}) {
            auto *colorPicker = new TZQColorPicker(&m_bar);
            // The tests expect this counter to stay at zero: setting a colour from an attribute
            // must not look like a choice by the user.
            colorPicker->OnChange = [this] { ++m_pickerChanges; };
            *picker = colorPicker;
        }
    }
    // Qt makes the first item added to an empty combo box current. A new combo therefore starts at
    // index 0, and a test that expects empty text or index -1 sees a real change.
    QComboBox *Combo(bool editable, std::initializer_list<const char *> items)
    {
        auto *combo = new QComboBox(&m_bar);
        combo->setEditable(editable);
        for (const char *item : items)
            combo->addItem(QLatin1String(item));
        return combo;
    }

    // Every published control of the toolbar.
    QList<QObject *> Controls() const
    {
        // The two colour pickers are left out, so loops over this list do not cover them;
        // ColourPickersFollowTheirCommands checks them separately.
        const TSharedRegistry &r = SharedRegistry();
        return {r.ReportFontLabel,         r.ReportFontCombo,   r.FontNameLabel,       r.FontNameCombo,
                r.FontSizeCombo,           r.FontBoldAction,    r.FontItalicAction,    r.FontUnderlineAction,
                r.FontStrikethroughAction, r.JustifyLeftAction, r.JustifyCenterAction, r.JustifyRightAction,
                r.JustifyFullAction,       r.ForeColorAction,   r.BackColorAction,     r.TransparentAction};
    }

    // An action is not a widget, so the two need separate calls. The static cast holds only while
    // callers pass nothing but actions and widgets, as Controls does.
    static bool Enabled(const QObject *control)
    {
        if (const auto *action = qobject_cast<const QAction *>(control))
            return action->isEnabled();
        return static_cast<const QWidget *>(control)->isEnabled();
    }

    // Samples one pixel near the bottom of a 16 by 16 icon, where the colour bar is drawn. Tests
    // that look at the picture above the bar use row 4 instead of row 14.
    static QColor BarColor(const QAction *action) { return action->icon().pixmap(16, 16).toImage().pixelColor(7, 14); }

    // Changes the value of an attribute the element already has and creates none. An unknown name
    // is recorded as a failure and returns null, without stopping the test.
    TXMLAttribute *Attribute(TReportComponent *element, const char *name, const char *value)
    {
        TXMLAttribute *attribute = FindElementAttribute(QLatin1String(name), element->Element());
        EXPECT_NE(attribute, nullptr) << name;
        if (attribute)
            attribute->Value = QLatin1String(value);
        return attribute;
    }

    // Parent of the toolbar objects made in SetUp, which are therefore deleted together with the
    // fixture, after TearDown has run.
    QWidget m_bar;
    int m_pickerChanges = 0;
};

TEST_F(FormattingToolbar, WithoutADefaultStyleTheResetLeavesEverythingDisabledAndEmpty)
{
    // Everything checkable is checked beforehand, so an unchecked action afterwards is the work of
    // the reset and not its initial state.
    for (QObject *control : Controls())
        if (auto *action = qobject_cast<QAction *>(control))
            action->setChecked(true);
    // This style is not marked as the default, so the reset must ignore it, even though it is the
    // only one added here and is bold.
    AddStyle({QStringLiteral("name=Plain"), QStringLiteral("isBold=true")});
    ResetFormattingToolbar();
    const TSharedRegistry &registry = SharedRegistry();
    for (QObject *control : Controls()) {
        // The transparency action is exempt from the enabled check only; the loop below still
        // requires it to be unchecked.
        if (control != registry.TransparentAction.data()) {
            EXPECT_FALSE(Enabled(control)) << control->metaObject()->className();
        }
    }
    for (QAction *action :
         {registry.FontBoldAction.data(), registry.JustifyLeftAction.data(), registry.TransparentAction.data()})
        EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(registry.FontNameCombo->currentText(), QString());
    EXPECT_EQ(registry.FontSizeCombo->currentText(), QString());
    EXPECT_EQ(registry.ReportFontCombo->currentIndex(), -1);
}

TEST_F(FormattingToolbar, TheDefaultStyleIsShownAfterAReset)
{
    // The names and the size chosen are not the first items of their combos, so the index 0 a new
    // combo starts with cannot satisfy the checks by chance.
    TXMLElement *style = AddStyle({QStringLiteral("name=Heading"), QStringLiteral("isDefault=true"),
                                   QStringLiteral("pdfFontName=Courier New"), QStringLiteral("fontSize=12"),
                                   QStringLiteral("isItalic=true"), QStringLiteral("hAlign=Center")});
    ResetFormattingToolbar();
    const TSharedRegistry &registry = SharedRegistry();
    EXPECT_EQ(registry.FontNameCombo->currentText(), QLatin1String("Courier New"));
    EXPECT_EQ(registry.FontSizeCombo->currentText(), QLatin1String("12"));
    EXPECT_EQ(registry.ReportFontCombo->currentText(), QLatin1String("Heading"));
    EXPECT_TRUE(registry.FontItalicAction->isChecked());
    // The control is tagged with the style's own attribute, not with a copy of its value.
    EXPECT_EQ(ControlAttribute(registry.FontItalicAction), OwnAttribute(style, QStringLiteral("isItalic")));
    // Only the centre command is checked.
    EXPECT_FALSE(registry.JustifyLeftAction->isChecked());
    EXPECT_TRUE(registry.JustifyCenterAction->isChecked());
    EXPECT_FALSE(registry.JustifyRightAction->isChecked());
    EXPECT_FALSE(registry.JustifyFullAction->isChecked());
}

TEST_F(FormattingToolbar, AColourIsDrawnAsABarAndShownInThePicker)
{
    TReportComponent *element = Make<TReportRectangle>();
    const TSharedRegistry &registry = SharedRegistry();
    struct Case
    {
        int index;
        const char *value;
        QColor bar;
    };
    // All cases use one element and run in order, so an empty value must also replace the colour
    // left before it: the text colour goes from red to black and then to blue. An empty background
    // gives white instead.
    const Case cases[] = {
        {pnForeColor, "#FF0000", Qt::red},   {pnForeColor, "", Qt::black}, {pnForeColor, "blue", Qt::blue},
        {pnBackColor, "#00FF00", Qt::green}, {pnBackColor, "", Qt::white},
    };
    for (const Case &c : cases) {
        const bool fore = c.index == pnForeColor;
        TXMLAttribute *attribute = Attribute(element, fore ? "forecolor" : "backcolor", c.value);
        SyncFormattingControl(element, c.index, attribute, false);
        QAction *action = fore ? registry.ForeColorAction : registry.BackColorAction;
        EXPECT_EQ(BarColor(action), c.bar) << c.value;
        // The pixel above the bar is fully transparent, which shows that only the bar was drawn
        // and no picture.
        EXPECT_EQ(action->icon().pixmap(16, 16).toImage().pixelColor(7, 4).alpha(), 0) << c.value;
        EXPECT_EQ(
            ToQColor(
                qobject_cast<TZQColorPicker *>(fore ? registry.ForeColorPicker : registry.BackColorPicker)->Color()),
            c.bar);
        EXPECT_EQ(ControlAttribute(action), attribute);
    }
    // The pickers were given a colour in each of the five cases, yet none of them reported a
    // change.
    EXPECT_EQ(m_pickerChanges, 0);
}

TEST_F(FormattingToolbar, TheColourPictureComesFromTheMenuImagesAndKeepsItsBar)
{
    TImageList images;
    for (int i = 0; i < 20; ++i) {
        QPixmap picture(16, 16);
        // Only the line colour picture is yellow, so a yellow pixel later proves that this very
        // index was taken from the list.
        picture.fill(i == LineColorImageIndex ? Qt::yellow : Qt::cyan);
        images.Add(QIcon(picture));
    }
    // The registry now points at a local object, so the pointer is cleared at the end of the test,
    // before the list is destroyed.
    SharedRegistry().MenuImagesSmall = &images;
    TReportComponent *text = Make<TReportStaticText>();
    TReportComponent *line = Make<TReportLine>();
    QAction *action = SharedRegistry().ForeColorAction;
    SyncFormattingControl(text, pnForeColor, Attribute(text, "forecolor", "#FF0000"), false);
    // The text has just set a red bar. Switching to the line changes the picture without
    // synchronising a colour, so the icon must be redrawn with the red it already had.
    EnableFormattingActions(line);
    EXPECT_EQ(action->property("imageIndex").toInt(), LineColorImageIndex);
    EXPECT_EQ(action->icon().pixmap(16, 16).toImage().pixelColor(7, 4), QColor(Qt::yellow));
    EXPECT_EQ(BarColor(action), QColor(Qt::red));
    SharedRegistry().MenuImagesSmall = nullptr;
}

TEST_F(FormattingToolbar, ModeChecksTransparencyAndAnEmptyModeOnlyOnTexts)
{
    struct Case
    {
        bool text;
        const char *value;
        bool before;
        bool checked;
    };
    // A filled mode decides alone: Transparent checks the action and Opaque unchecks it, whatever
    // the element. An empty mode checks it for a text, while a rectangle keeps the previous state,
    // hence the two rectangle cases that differ only in that state.
    const Case cases[] = {
        {true, "", false, true},       {false, "", false, false},
        {false, "", true, true},       {false, "Transparent", false, true},
        {true, "Opaque", true, false}, {false, "Opaque", true, false},
    };
    QAction *transparent = SharedRegistry().TransparentAction;
    for (const Case &c : cases) {
        // Both branches need a common pointer type, so the first is cast to the base class.
        TReportComponent *element =
            c.text ? static_cast<TReportComponent *>(Make<TReportStaticText>()) : Make<TReportRectangle>();
        // Sets the earlier state explicitly, because the action is shared by all cases and still
        // carries the result of the last one.
        transparent->setChecked(c.before);
        SyncFormattingControl(element, pnMode, Attribute(element, "mode", c.value), false);
        EXPECT_EQ(transparent->isChecked(), c.checked) << c.text << " '" << c.value << "' " << c.before;
        EXPECT_TRUE(transparent->isEnabled());
    }
}

TEST_F(FormattingToolbar, AGuardedMirrorKeepsTheControlsEnabledState)
{
    TReportComponent *element = Make<TReportStaticText>();
    const TSharedRegistry &registry = SharedRegistry();
    struct Case
    {
        int index;
        const char *attribute;
        const char *value;
        QObject *control;
        std::function<bool()> shown;
    };
    // The alignment case watches the enabled state of the justify action but the check mark of the
    // right one, so the guard is tested on an alignment that is not the one being shown.
    const Case cases[] = {
        {pnBold, "isBold", "true", registry.FontBoldAction, [&] { return registry.FontBoldAction->isChecked(); }},
        {pnFontSize, "size", "12", registry.FontSizeCombo,
         [&] { return registry.FontSizeCombo->currentText() == QLatin1String("12"); }},
        {pnPdfFontName, "pdfFontName", "Arial", registry.FontNameCombo,
         [&] { return registry.FontNameCombo->currentText() == QLatin1String("Arial"); }},
        {pnHAlign, "textAlignment", "Right", registry.JustifyFullAction,
         [&] { return registry.JustifyRightAction->isChecked(); }},
        {pnForeColor, "forecolor", "#FF0000", registry.ForeColorAction,
         [&] { return BarColor(registry.ForeColorAction) == QColor(Qt::red); }},
    };
    for (const Case &c : cases) {
        for (const bool enabled : {false, true}) {
            // No default style was added here, so the reset empties the controls. What the case
            // shows afterwards must therefore come from the call under test, not from the previous
            // round.
            ResetFormattingToolbar();
            if (auto *action = qobject_cast<QAction *>(c.control))
                action->setEnabled(enabled);
            else
                static_cast<QWidget *>(c.control)->setEnabled(enabled);
            // The last argument turns the guard on: the value is mirrored, but the enabled state
            // set just above must survive, whether it was on or off.
            SyncFormattingControl(element, c.index, Attribute(element, c.attribute, c.value), true);
            EXPECT_EQ(Enabled(c.control), enabled) << c.attribute;
            EXPECT_TRUE(c.shown()) << c.attribute;
        }
    }
    // Unguarded, a text style with an attribute is enabled.
    ResetFormattingToolbar();
    // The reset has disabled the bold action, so finding it enabled afterwards is the effect of
    // this unguarded call.
    SyncFormattingControl(element, pnBold, Attribute(element, "isBold", "true"), false);
    EXPECT_TRUE(registry.FontBoldAction->isEnabled());
}

TEST_F(FormattingToolbar, MirrorsFireNoSignalOfTheControls)
{
    AddStyle({QStringLiteral("name=Heading"), QStringLiteral("isDefault=true"), QStringLiteral("isBold=true"),
              QStringLiteral("pdfFontName=Arial"), QStringLiteral("fontSize=8")});
    // Signal spies can be neither copied nor moved, so the vector holds them through pointers.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QObject *control : Controls()) {
        if (auto *combo = qobject_cast<QComboBox *>(control)) {
            spies.push_back(std::make_unique<QSignalSpy>(combo, &QComboBox::currentIndexChanged));
            spies.push_back(std::make_unique<QSignalSpy>(combo, &QComboBox::currentTextChanged));
            spies.push_back(std::make_unique<QSignalSpy>(combo, &QComboBox::editTextChanged));
        } else if (auto *action = qobject_cast<QAction *>(control)) {
            spies.push_back(std::make_unique<QSignalSpy>(action, &QAction::toggled));
            // Qt emits this signal for any change of an action's properties, such as its icon,
            // text or tooltip, so it is the broadest of the three.
            spies.push_back(std::make_unique<QSignalSpy>(action, &QAction::changed));
            spies.push_back(std::make_unique<QSignalSpy>(action, &QAction::enabledChanged));
        }
    }
    TReportComponent *text = Make<TReportStaticText>();
    Attribute(text, "pdfFontName", "Courier New");
    Attribute(text, "size", "12");
    Attribute(text, "textAlignment", "Right");
    Attribute(text, "forecolor", "#FF0000");
    Attribute(text, "style", "Heading");
    // The three fills go through different enabled states, from a text with everything available
    // to a page break, so silence is checked for enabling and disabling as well as for values.
    Fill(text);
    Fill(Make<TReportLine>());
    Fill(Make<TReportPageBreak>());
    // The number printed on failure identifies the spy. Labels have none and every other control
    // has three, in the order of Controls: 0 to 2 belong to the report font combo, 3 to 5 to the
    // font name, 6 to 8 to the font size and 9 to 11 to bold.
    for (size_t i = 0; i < spies.size(); ++i)
        EXPECT_EQ(spies[i]->count(), 0) << i;
    EXPECT_EQ(m_pickerChanges, 0);
}

// The commands are mirrored without a signal, so the colour pickers are
// told by the mirror itself: enabled as their commands are, with their
// hints and pictures, and without a colour change.
TEST_F(FormattingToolbar, ColourPickersFollowTheirCommands)
{
    const TSharedRegistry &registry = SharedRegistry();
    // The registry stores the pickers as plain widgets; the casts rely on SetUp having created
    // them with this type.
    const auto *fore = static_cast<const TZQColorPicker *>(registry.ForeColorPicker.data());
    const auto *back = static_cast<const TZQColorPicker *>(registry.BackColorPicker.data());
    const struct
    {
        TReportComponent *Element;
        bool Fore;
        bool Back;
        const char *Hint;
    } cases[] = {
        {Make<TReportStaticText>(), true, true, "Font Color"},
        {Make<TReportLine>(), true, false, "Line Color"},
        {Make<TReportRectangle>(), true, true, "Border Color"},
        {Make<TReportPageBreak>(), false, false, "Border Color"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Hint);
        // Filling runs the whole path from the inspector, so the pickers are reached without the
        // test calling the toolbar functions.
        Fill(c.Element);
        EXPECT_EQ(fore->isEnabled(), c.Fore);
        EXPECT_EQ(back->isEnabled(), c.Back);
        EXPECT_EQ(fore->toolTip(), QLatin1String(c.Hint));
        // The picker must show the same picture as its command, whose index is kept in a dynamic
        // property of the action.
        EXPECT_EQ(fore->ImageIndex(), registry.ForeColorAction->property("imageIndex").toInt());
    }
    // The last element, a page break, has already disabled both pickers, so this confirms that the
    // reset leaves them so and reports no colour change.
    ResetFormattingToolbar();
    EXPECT_FALSE(fore->isEnabled());
    EXPECT_FALSE(back->isEnabled());
    EXPECT_EQ(m_pickerChanges, 0);
}

TEST_F(FormattingToolbar, TheFillMirrorsTheShownElement)
{
    // The attributes are written before the fill and nothing is synchronised by hand, so each
    // value seen on the toolbar has arrived through the inspector.
    TReportComponent *text = Make<TReportTextField>();
    Attribute(text, "pdfFontName", "Courier New");
    Attribute(text, "size", "12");
    Attribute(text, "isUnderline", "true");
    Attribute(text, "textAlignment", "Justified");
    Fill(text);
    const TSharedRegistry &registry = SharedRegistry();
    EXPECT_EQ(registry.FontNameCombo->currentText(), QLatin1String("Courier New"));
    EXPECT_EQ(registry.FontSizeCombo->currentText(), QLatin1String("12"));
    EXPECT_TRUE(registry.FontUnderlineAction->isChecked());
    EXPECT_TRUE(registry.JustifyFullAction->isChecked());
    EXPECT_FALSE(registry.JustifyLeftAction->isChecked());
    // The enabled states are decided last, by the element's kind.
    EXPECT_TRUE(registry.FontNameCombo->isEnabled());
    EXPECT_TRUE(registry.FontBoldAction->isEnabled());
    // The tag is the element's own size attribute, which lets the combo lead back to the value it
    // shows.
    EXPECT_EQ(ControlAttribute(registry.FontSizeCombo), FindElementAttribute(QStringLiteral("size"), text->Element()));
}

TEST_F(FormattingToolbar, NoTagOutlivesTheElementOrTheStyleItCameFrom)
{
    AddStyle({QStringLiteral("name=Heading"), QStringLiteral("isDefault=true"), QStringLiteral("isStrikeThrough=true"),
              QStringLiteral("hAlign=Center"), QStringLiteral("pdfFontName=Arial")});
    TReportComponent *text = Make<TReportStaticText>();
    Attribute(text, "style", "Heading");
    Fill(text);
    const TSharedRegistry &registry = SharedRegistry();
    // These two must be tagged first; otherwise the null checks after the deletions would pass
    // without proving anything.
    ASSERT_NE(ControlAttribute(registry.FontSizeCombo), nullptr);
    ASSERT_NE(ControlAttribute(registry.ReportFontCombo), nullptr);
    int tagged = 0;
    for (QObject *control : Controls())
        tagged += ControlAttribute(control) != nullptr;
    // More than half of the 16 controls have to be tagged, so the later loop has real tags to see
    // cleared.
    EXPECT_GT(tagged, 8);

    // The element is destroyed while the inspector still shows it. The tree must drop its rows and
    // the size combo its tag, or both would refer to freed memory.
    delete text;
    EXPECT_EQ(ControlAttribute(registry.FontSizeCombo), nullptr);
    EXPECT_EQ(Tree->TotalCount(), 0);
    // A control can be tagged with an attribute of the style instead of the element, so all
    // controls are checked only after the style has gone too.
    Report->DeleteReportElement(rkStyle, 0);
    for (QObject *control : Controls()) {
        EXPECT_EQ(ControlAttribute(control), nullptr) << control->metaObject()->className();
    }

    // A reset clears every tag.
    TReportComponent *other = Make<TReportStaticText>();
    Fill(other);
    // Here the element is still alive, so the cleared tags are due to the reset and not to a
    // deletion.
    ResetFormattingToolbar();
    for (QObject *control : Controls())
        EXPECT_EQ(ControlAttribute(control), nullptr);
}

TEST_F(FormattingToolbar, TheElementKindDecidesWhatIsEnabled)
{
    const TSharedRegistry &registry = SharedRegistry();
    struct Case
    {
        // A factory instead of a finished element, so that each one is created only when its case
        // runs.
        std::function<TReportComponent *()> make;
        bool styles;     // report font label and combo
        bool textStyles; // font name and size, text styles, alignments
        bool foreColor;
        bool backColor;
        int image;
        const char *hint;
    };
    const Case cases[] = {
        {[this] { return Make<TReportStaticText>(); }, true, true, true, true, FontColorImageIndex, "Font Color"},
        {[this] { return Make<TReportTextField>(); }, true, true, true, true, FontColorImageIndex, "Font Color"},
        {[this] { return Make<TReportLine>(); }, true, false, true, false, LineColorImageIndex, "Line Color"},
        {[this] { return Make<TReportRectangle>(); }, true, false, true, true, LineColorImageIndex, "Border Color"},
        {[this] { return Make<TReportImage>(); }, true, false, true, true, LineColorImageIndex, "Border Color"},
        // A page break leaves the text controls as they were.
        {[this] { return Make<TReportPageBreak>(); }, false, true, false, false, LineColorImageIndex, "Border Color"},
    };
    // Every control is enabled before each case, so a disabled one was switched off by the call
    // under test. It also explains the page break's true for the text controls: they simply stay
    // enabled.
    for (const Case &c : cases) {
        for (QObject *control : Controls()) {
            if (auto *action = qobject_cast<QAction *>(control))
                action->setEnabled(true);
            else
                static_cast<QWidget *>(control)->setEnabled(true);
        }
        // Nothing is held: the kind comes from the element itself.
        RefreshPropertyTree(true, false);
        EnableFormattingActions(c.make());
        EXPECT_EQ(registry.ReportFontCombo->isEnabled(), c.styles) << c.hint;
        EXPECT_EQ(registry.ReportFontLabel->isEnabled(), c.styles) << c.hint;
        // Four controls stand for the whole text group: both combos, one text style and one
        // alignment. The casts give the list a single element type.
        for (QObject *control : {static_cast<QObject *>(registry.FontNameCombo.data()),
                                 static_cast<QObject *>(registry.FontSizeCombo.data()),
                                 static_cast<QObject *>(registry.FontBoldAction.data()),
                                 static_cast<QObject *>(registry.JustifyFullAction.data())})
            EXPECT_EQ(Enabled(control), c.textStyles) << c.hint;
        EXPECT_EQ(registry.ForeColorAction->isEnabled(), c.foreColor) << c.hint;
        EXPECT_EQ(registry.BackColorAction->isEnabled(), c.backColor) << c.hint;
        // The image index and hint vary with the kind as well: a line and a rectangle share a
        // picture but differ in their hint.
        EXPECT_EQ(registry.ForeColorAction->property("imageIndex").toInt(), c.image) << c.hint;
        EXPECT_EQ(registry.ForeColorAction->toolTip(), QLatin1String(c.hint));
        EXPECT_EQ(registry.ForeColorAction->text(), QLatin1String(c.hint));
    }
}

} // namespace

} // namespace qv::test
