#include "FormElementPropertiesDialog.h"

#include "Handles.h"
#include "OKDialog.h"
#include "u_Application.h"
#include "u_ColorUtils.h"
#include "u_FontUtils.h"
#include "u_FormattingToolbar.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_PropertyEditors.h"
#include "u_PropertySync.h"
#include "u_QVReport.h"
#include "u_Registry.h"
#include "u_ReportControls.h"
#include "u_ReportItemUtils.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_Text.h"
#include "u_ZQColorPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace qv {

namespace {

QPointer<TfrmElementPropertiesDialog> g_dialog;

const char *const kSideNames[4] = {"top", "bottom", "left", "right"};
const Qt::ArrowType kSideArrows[4] = {Qt::UpArrow, Qt::DownArrow, Qt::LeftArrow, Qt::RightArrow};
// Where the content of a group starts: left of its caption, below it.
constexpr int kGroupLeft = 10;
constexpr int kGroupTop = 18;
const char *const kLineStyleNames[6] = {"None", "Thin", "1 Point", "2 Point", "4 Point", "Dotted"};
// The schema's border style names by line style index.
const char *const kBorderStyleNames[6] = {"None", "Thin", "1Point", "2Point", "4Point", "Dotted"};

struct TLineForm
{
    int Width;
    TPreviewPen Pen;
};

TLineForm LineFormOfIndex(int index)
{
    switch (index) {
    case 1:
    case 2:
    case 3:
        return {index, ppSolid};
    case 4:
        return {5, ppSolid};
    case 5:
        return {1, ppDotted};
    default:
        return {0, ppSolid};
    }
}

// The preview form of a border style name; any other non-empty name is thin.
TLineForm LineFormOfName(const QString &name)
{
    if (name == QLatin1String("None"))
        return {0, ppSolid};
    for (int i = 1; i < 6; ++i)
        if (name == QLatin1String(kBorderStyleNames[i]))
            return LineFormOfIndex(i);
    return {1, ppSolid};
}

QString NameOfLineForm(int width, TPreviewPen pen)
{
    if (width <= 0)
        return QStringLiteral("None");
    if (pen == ppDotted)
        return QStringLiteral("Dotted");
    switch (width) {
    case 1:
        return QStringLiteral("Thin");
    case 2:
        return QStringLiteral("1Point");
    case 3:
        return QStringLiteral("2Point");
    default:
        return QStringLiteral("4Point");
    }
}

// The "pen" list's index of a border style name.
int PenIndexOfName(const QString &name)
{
    if (name == QLatin1String("Dotted"))
        return 5;
    for (int i = 1; i < 5; ++i)
        if (name == QLatin1String(kBorderStyleNames[i]))
            return i;
    return 0;
}

// A colour name or "#RRGGBB"; none for a value that is no colour.
std::optional<TColor> ReadColorValue(const QString &value)
{
    QString text = value;
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    bool ok = false;
    const uint color = ColorNameToHex(text, true).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return TColor(color);
}

QString WriteColorValue(TColor color)
{
    if (color == clNone)
        return QString();
    const TColor rgb = ColorToRGB(color);
    return QStringLiteral("#%1%2%3")
        .arg(GetRValue(rgb), 2, 16, QLatin1Char('0'))
        .arg(GetGValue(rgb), 2, 16, QLatin1Char('0'))
        .arg(GetBValue(rgb), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString LengthText(int points)
{
    return points == 0 ? QString() : QString::number(points);
}

class TLineStyleDelegate : public QStyledItemDelegate
{
public:
    TLineStyleDelegate(QListWidget *list, std::function<TColor()> color)
        : QStyledItemDelegate(list), m_list(list), m_color(std::move(color))
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        PaintLineStyleItem(*painter, option.rect, index.row(), index.data().toString(), m_color(),
                           selected && !m_list->hasFocus(), option.palette);
    }

private:
    QListWidget *m_list;
    std::function<TColor()> m_color;
};

// The border preview with the left-button hook.
class TBorderPreview : public TPaintPanel
{
public:
    using TPaintPanel::TPaintPanel;
    std::function<void(const QPoint &)> OnLeftDown;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && OnLeftDown)
            OnLeftDown(event->position().toPoint());
    }
};

QListWidget *NewLineStyleList(QWidget *parent, const char *name, std::function<TColor()> color)
{
    auto *list = Named(new QListWidget(parent), name);
    for (const char *text : kLineStyleNames)
        list->addItem(TranslateText(QString::fromLatin1(text)));
    list->setItemDelegate(new TLineStyleDelegate(list, std::move(color)));
    list->setCurrentRow(0);
    return list;
}

QCheckBox *NewCheck(QWidget *parent, const char *name, const QString &text)
{
    return Named(new QCheckBox(text, parent), name);
}

QComboBox *NewCombo(QWidget *parent, const char *name, bool editable = false)
{
    auto *combo = Named(new QComboBox(parent), name);
    combo->setEditable(editable);
    return combo;
}

QGroupBox *NewGroup(QWidget *parent, const char *name, const QString &caption)
{
    return Named(new QGroupBox(caption, parent), name);
}

// The value a combo of allowed values shows for a schema value.
void ShowDisplayName(QComboBox *combo, const QString &value)
{
    const int index = combo->findText(DtdNameToDisplayName(value));
    combo->setCurrentIndex(index);
}

bool IsUnicodeLetterOrDigit(QChar c)
{
    return c.isLetter() || c.category() == QChar::Number_DecimalDigit;
}

} // namespace

void PaintLineStyleItem(QPainter &painter, const QRect &rect, int index, const QString &text, TColor color,
                        bool selectedUnfocused, const QPalette &palette)
{
    painter.save();
    painter.fillRect(rect, ToQColor(clWindow, palette));
    const int textWidth = int(std::lround(rect.width() * 0.6));
    painter.setPen(ToQColor(clWindowText, palette));
    painter.drawText(QRect(rect.left() + 3, rect.top(), textWidth - 3, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    const TLineForm form = LineFormOfIndex(index);
    const int x1 = rect.left() + textWidth + 3;
    const int x2 = rect.right() + 1 - 5;
    const QColor line = ToQColor(color, palette);
    const int top = rect.top() + (rect.height() - form.Width) / 2;
    for (int i = 0; i < form.Width; ++i) {
        if (form.Pen == ppSolid) {
            painter.fillRect(QRect(x1, top + i, x2 - x1, 1), line);
            continue;
        }
        for (int x = x1; x < x2; x += 2)
            painter.fillRect(QRect(x, top + i, 1, 1), line);
    }
    if (selectedUnfocused) {
        painter.setPen(QPen(ToQColor(clWindowText, palette), 1, Qt::DotLine));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

TfrmElementPropertiesDialog::TfrmElementPropertiesDialog(QWidget *parent) : TfrmQVDialogBase(parent)
{
    setWindowTitle(QStringLiteral("Properties"));
    BuildPages();
}

void TfrmElementPropertiesDialog::BuildPages()
{
    auto *outer = new QVBoxLayout(pnlDialog);
    pcProperties = Named(new QTabWidget(pnlDialog), "pcProperties");
    outer->addWidget(pcProperties);
    btnHelp = Named(new QPushButton(QStringLiteral("&Help"), pnlDialog), "btnHelp");
    outer->addWidget(btnHelp, 0, Qt::AlignLeft);
    connect(btnHelp, &QPushButton::clicked, this, [this] { TApplication::HelpContext(HelpTopic()); });

    const auto page = [this](const char *name, const QString &caption) {
        auto *widget = Named(new QWidget(pcProperties), name);
        pcProperties->addTab(widget, caption);
        return widget;
    };
    tsOther = page("tsOther", QStringLiteral("&Style Information"));
    tsColors = page("tsColors", QStringLiteral("&Color and Style"));
    tsFont = page("tsFont", QStringLiteral("F&ont"));
    tsFormatting = page("tsFormatting", QStringLiteral("&Formatting"));
    tsBorder = page("tsBorder", QStringLiteral("Bor&der"));
    tsPrintControl = page("tsPrintControl", QStringLiteral("Pr&int Control"));

    const auto newPicker = [this](QWidget *parent, const char *hint, bool none) {
        auto *picker = new TZQColorPicker(parent);
        picker->setToolTip(QString::fromLatin1(hint));
        picker->SetColor(none ? clNone : clBlack);
        if (none)
            picker->SetOnGetDefaultColor([](TColor &color) { color = clNone; });
        return picker;
    };

    // Style information
    {
        auto *layout = new QVBoxLayout(tsOther);
        grpMisc = NewGroup(tsOther, "grpMisc", QStringLiteral("General Settings"));
        layout->addWidget(grpMisc);
        auto *grid = new QGridLayout(grpMisc);
        lblStyleName = new QLabel(QStringLiteral("&Name:"), grpMisc);
        edtStyle = Named(new QLineEdit(grpMisc), "edtStyle");
        lblStyleName->setBuddy(edtStyle);
        chkIsDefault = NewCheck(grpMisc, "chkIsDefault", QStringLiteral("Default"));
        chkisBlankWhenNull = NewCheck(grpMisc, "chkisBlankWhenNull", QStringLiteral("Blank when null"));
        grid->addWidget(lblStyleName, 0, 0);
        grid->addWidget(edtStyle, 0, 1);
        grid->addWidget(chkIsDefault, 1, 0, 1, 2);
        grid->addWidget(chkisBlankWhenNull, 2, 0, 1, 2);
        layout->addStretch();
        edtStyle->installEventFilter(this);
    }

    // Colour and style
    {
        auto *grid = new QGridLayout(tsColors);
        gbColors = NewGroup(tsColors, "gbColors", QStringLiteral("Line"));
        auto *colors = new QGridLayout(gbColors);
        LineColor = newPicker(gbColors, "Line Color", true);
        auto *sizeLabel = new QLabel(QStringLiteral("&Size:"), gbColors);
        lbSecondLineStyle = NewLineStyleList(gbColors, "lbSecondLineStyle", [this] {
            return m_styleMode ? clBlack : (LineColor->Color() == clNone ? clBlack : LineColor->Color());
        });
        sizeLabel->setBuddy(lbSecondLineStyle);
        colors->addWidget(LineColor, 0, 0);
        colors->addWidget(sizeLabel, 1, 0);
        colors->addWidget(lbSecondLineStyle, 2, 0);

        gbBackground = NewGroup(tsColors, "gbBackground", QStringLiteral("Background"));
        auto *background = new QVBoxLayout(gbBackground);
        BackgroundColor = newPicker(gbBackground, "Background Color", true);
        cbTransparency = NewCombo(gbBackground, "cbTransparency");
        background->addWidget(BackgroundColor);
        background->addWidget(cbTransparency);

        gbLayoutSample = NewGroup(tsColors, "gbLayoutSample", QStringLiteral("Preview"));
        ColorPreview = new TPaintPanel(gbLayoutSample);
        gbLayoutSample->setMinimumSize(200, 120);

        gbTextStyles = NewGroup(tsColors, "gbTextStyles", QStringLiteral("Style"));
        cbTextStyle = NewCombo(gbTextStyles, "cbTextStyle");
        (new QVBoxLayout(gbTextStyles))->addWidget(cbTextStyle);

        gbRectangleProperties = NewGroup(tsColors, "gbRectangleProperties", QStringLiteral("Rectangle"));
        edRadius = new TVTPropertyMeasurement(gbRectangleProperties);
        edRadius->SetValue(0);
        (new QVBoxLayout(gbRectangleProperties))->addWidget(edRadius);

        grid->addWidget(gbColors, 0, 0, 3, 1);
        grid->addWidget(gbBackground, 0, 1);
        grid->addWidget(gbTextStyles, 1, 1);
        grid->addWidget(gbRectangleProperties, 2, 1);
        grid->addWidget(gbLayoutSample, 3, 0, 1, 2);
    }

    // Font
    {
        auto *layout = new QVBoxLayout(tsFont);
        gbFont = NewGroup(tsFont, "gbFont", QStringLiteral("Font"));
        auto *grid = new QGridLayout(gbFont);
        edFontName = NewCombo(gbFont, "edFontName", true);
        edFontName->addItems(ListFontNames(false, false) + SharedRegistry().ExtraFontNames);
        edFontSize = NewCombo(gbFont, "edFontSize", true);
        for (const char *size :
             {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"})
            edFontSize->addItem(QString::fromLatin1(size));
        // Typed and pasted text alike: digits only.
        edFontSize->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edFontSize));
        cbBold = NewCheck(gbFont, "cbBold", QStringLiteral("&Bold"));
        cbItalic = NewCheck(gbFont, "cbItalic", QStringLiteral("&Italic"));
        cbUnderline = NewCheck(gbFont, "cbUnderline", QStringLiteral("&Underline"));
        cbStrikethrough = NewCheck(gbFont, "cbStrikethrough", QStringLiteral("S&trikethrough"));
        FontColor = newPicker(gbFont, "Font Color", true);
        chkIsPdfEmbedded = NewCheck(gbFont, "chkIsPdfEmbedded", QStringLiteral("Embedded Font"));
        grid->addWidget(edFontName, 0, 0, 1, 2);
        grid->addWidget(edFontSize, 0, 2);
        grid->addWidget(cbBold, 1, 0);
        grid->addWidget(cbItalic, 1, 1);
        grid->addWidget(cbUnderline, 2, 0);
        grid->addWidget(cbStrikethrough, 2, 1);
        grid->addWidget(FontColor, 1, 2);
        grid->addWidget(chkIsPdfEmbedded, 2, 2);
        gbFontPreview = NewGroup(tsFont, "gbFontPreview", QStringLiteral("Preview"));
        FontPreview = new TPaintPanel(gbFontPreview);
        gbFontPreview->setMinimumSize(200, 110);
        layout->addWidget(gbFont);
        layout->addWidget(gbFontPreview);
    }

    // Formatting
    {
        auto *grid = new QGridLayout(tsFormatting);
        gbMargins = NewGroup(tsFormatting, "gbMargins", QStringLiteral("Margins"));
        const char *labels[4] = {"&Top:", "&Bottom:", "&Left:", "&Right:"};
        int top = kGroupTop;
        for (int side = 0; side < 4; ++side) {
            auto *label = new QLabel(QString::fromLatin1(labels[side]), gbMargins);
            label->move(kGroupLeft, top);
            label->resize(label->sizeHint());
            auto *field = new TVTPropertyMeasurement(gbMargins);
            field->setObjectName(QStringLiteral("edMargin") + QLatin1String(kSideNames[side]));
            field->SetValue(0);
            label->setBuddy(field);
            edMargin[side] = field;
            lblMargin[side] = label;
            field->installEventFilter(this);
            top = label->geometry().bottom() + 1 + 4 + field->sizeHint().height() + 6;
        }
        gbMargins->setMinimumSize(150, top + 4);
        gbTextAlignment = NewGroup(tsFormatting, "gbTextAlignment", QStringLiteral("Alignment"));
        auto *alignment = new QVBoxLayout(gbTextAlignment);
        cbHorizontal = NewCombo(gbTextAlignment, "cbHorizontal");
        cbHorizontal->addItems(
            {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right"), QStringLiteral("Justified")});
        cbVertical = NewCombo(gbTextAlignment, "cbVertical");
        cbVertical->addItems({QStringLiteral("Top"), QStringLiteral("Middle"), QStringLiteral("Bottom")});
        alignment->addWidget(cbHorizontal);
        alignment->addWidget(cbVertical);
        gbFormattingPreview = NewGroup(tsFormatting, "gbFormattingPreview", QStringLiteral("Preview"));
        FormattingPreview = new TPaintPanel(gbFormattingPreview);
        gbFormattingPreview->setMinimumSize(200, 120);
        gbTextProperties = NewGroup(tsFormatting, "gbTextProperties", QStringLiteral("Text Properties"));
        auto *text = new QVBoxLayout(gbTextProperties);
        cbTextRotation = NewCombo(gbTextProperties, "cbTextRotation");
        cbLineSpacing = NewCombo(gbTextProperties, "cbLineSpacing");
        chkIsStyledText = NewCheck(gbTextProperties, "chkIsStyledText", QStringLiteral("XHTML Formatted Text"));
        text->addWidget(cbTextRotation);
        text->addWidget(cbLineSpacing);
        text->addWidget(chkIsStyledText);
        gbImageProperties = NewGroup(tsFormatting, "gbImageProperties", QStringLiteral("Image"));
        auto *image = new QVBoxLayout(gbImageProperties);
        lblScaleImage = new QLabel(QStringLiteral("Scale:"), gbImageProperties);
        cbScaleImage = NewCombo(gbImageProperties, "cbScaleImage");
        image->addWidget(lblScaleImage);
        image->addWidget(cbScaleImage);
        grid->addWidget(gbMargins, 0, 0);
        grid->addWidget(gbTextAlignment, 0, 1);
        grid->addWidget(gbImageProperties, 0, 2);
        grid->addWidget(gbFormattingPreview, 1, 0);
        grid->addWidget(gbTextProperties, 1, 1);
    }

    // Border
    {
        auto *grid = new QGridLayout(tsBorder);
        gbPresets = NewGroup(tsBorder, "gbPresets", QStringLiteral("Presets"));
        auto *presets = new QHBoxLayout(gbPresets);
        btnNone = Named(new QPushButton(QStringLiteral("&None"), gbPresets), "btnNone");
        btnOutline = Named(new QPushButton(QStringLiteral("O&utline"), gbPresets), "btnOutline");
        btnNone->setCheckable(true);
        btnOutline->setCheckable(true);
        presets->addWidget(btnNone);
        presets->addWidget(btnOutline);
        connect(btnNone, &QPushButton::clicked, this, [this] { btnNoneClick(); });
        connect(btnOutline, &QPushButton::clicked, this, [this] { btnOutlineClick(); });

        gbBorder = NewGroup(tsBorder, "gbBorder", QStringLiteral("Preview"));
        const char *buttonNames[4] = {"btnBorderTop", "btnBorderBottom", "btnBorderLeft", "btnBorderRight"};
        for (int side = 0; side < 4; ++side) {
            auto *button = Named(new QToolButton(gbBorder), buttonNames[side]);
            button->setCheckable(true);
            button->setArrowType(kSideArrows[side]);
            button->setToolTip(QString::fromLatin1(kSideNames[side]));
            btnBorder[side] = button;
            connect(button, &QToolButton::clicked, this, [this, side] { BorderButtonClick(TPreviewSide(side)); });
        }
        auto *preview = new TBorderPreview(gbBorder);
        preview->OnLeftDown = [this](const QPoint &position) { CheckBorderMouseDown(position); };
        BorderPreview = preview;
        // The side buttons frame the preview's area; the preview fills it
        // and the buttons then sit 10 pixels inwards, on top of it.
        const QRect area(kGroupLeft, kGroupTop + 4, 240, 150);
        const int button = 22;
        const int middleX = area.left() + (area.width() - button) / 2;
        const int middleY = area.top() + (area.height() - button) / 2;
        btnBorder[psTop]->setGeometry(middleX, area.top(), button, button);
        btnBorder[psBottom]->setGeometry(middleX, area.bottom() + 1 - button, button, button);
        btnBorder[psLeft]->setGeometry(area.left(), middleY, button, button);
        btnBorder[psRight]->setGeometry(area.right() + 1 - button, middleY, button, button);
        BorderPreview->setGeometry(
            QRect(QPoint(btnBorder[psLeft]->x(), btnBorder[psTop]->y()),
                  QPoint(btnBorder[psRight]->geometry().right(), btnBorder[psBottom]->geometry().bottom())));
        BorderPreview->lower();
        btnBorder[psTop]->move(btnBorder[psTop]->pos() + QPoint(0, 10));
        btnBorder[psBottom]->move(btnBorder[psBottom]->pos() - QPoint(0, 10));
        btnBorder[psLeft]->move(btnBorder[psLeft]->pos() + QPoint(10, 0));
        btnBorder[psRight]->move(btnBorder[psRight]->pos() - QPoint(10, 0));
        auto *explanation =
            new QLabel(QStringLiteral("Click on the preview or use the buttons to apply borders."), gbBorder);
        explanation->setWordWrap(true);
        explanation->setGeometry(area.left(), area.bottom() + 7, area.width(), 34);
        gbBorder->setFixedSize(area.right() + 1 + kGroupLeft, area.bottom() + 1 + 46);

        gbLine = NewGroup(tsBorder, "gbLine", QStringLiteral("Border"));
        auto *line = new QVBoxLayout(gbLine);
        BorderLineColor = newPicker(gbLine, "Border Color", false);
        lbLineStyle = NewLineStyleList(gbLine, "lbLineStyle",
                                       [this] { return m_styleMode ? clBlack : BorderLineColor->Color(); });
        line->addWidget(lbLineStyle);
        line->addWidget(BorderLineColor);
        gbBorderBackground = NewGroup(tsBorder, "gbBorderBackground", QStringLiteral("Background"));
        BorderBackgroundColor = newPicker(gbBorderBackground, "Background Color", true);
        (new QVBoxLayout(gbBorderBackground))->addWidget(BorderBackgroundColor);
        grid->addWidget(gbPresets, 0, 0);
        grid->addWidget(gbBorder, 1, 0, 2, 1);
        grid->addWidget(gbLine, 0, 1, 2, 1);
        grid->addWidget(gbBorderBackground, 2, 1);
    }

    // Print control
    {
        auto *layout = new QVBoxLayout(tsPrintControl);
        gbPrintingOptions = NewGroup(tsPrintControl, "gbPrintingOptions", QStringLiteral("Printing Options"));
        auto *options = new QGridLayout(gbPrintingOptions);
        cbRepeatedValues = NewCheck(gbPrintingOptions, "cbRepeatedValues", QStringLiteral("Print repeated values"));
        cbFirstWholeBand = NewCheck(gbPrintingOptions, "cbFirstWholeBand", QStringLiteral("Print in first whole band"));
        cbWhenDetailOverflows =
            NewCheck(gbPrintingOptions, "cbWhenDetailOverflows", QStringLiteral("Print when detail overflows"));
        cbRemoveLine = NewCheck(gbPrintingOptions, "cbRemoveLine", QStringLiteral("Remove line when blank"));
        cbPrintWhenGroupChanges = NewCombo(gbPrintingOptions, "cbPrintWhenGroupChanges");
        edPrintWhen = Named(new QLineEdit(gbPrintingOptions), "edPrintWhen");
        btnPrintWhen = Named(new QPushButton(QStringLiteral("..."), gbPrintingOptions), "btnPrintWhen");
        options->addWidget(cbRepeatedValues, 0, 0, 1, 2);
        options->addWidget(cbFirstWholeBand, 1, 0, 1, 2);
        options->addWidget(cbWhenDetailOverflows, 2, 0, 1, 2);
        options->addWidget(cbRemoveLine, 3, 0, 1, 2);
        options->addWidget(cbPrintWhenGroupChanges, 4, 0, 1, 2);
        options->addWidget(edPrintWhen, 5, 0);
        options->addWidget(btnPrintWhen, 5, 1);
        connect(btnPrintWhen, &QPushButton::clicked, this, [this] {
            QString expression = edPrintWhen->text();
            if (EditExpressionChecked(expression, QStringLiteral("printWhenExpression"), nullptr, false, m_report))
                edPrintWhen->setText(expression);
        });
        gbFlowControl = NewGroup(tsPrintControl, "gbFlowControl", QStringLiteral("Flow Control"));
        auto *flow = new QVBoxLayout(gbFlowControl);
        cbPositionType = NewCombo(gbFlowControl, "cbPositionType");
        cbStretchType = NewCombo(gbFlowControl, "cbStretchType");
        flow->addWidget(cbPositionType);
        flow->addWidget(cbStretchType);
        layout->addWidget(gbPrintingOptions);
        layout->addWidget(gbFlowControl);
    }

    // Preview linkage.
    connect(edFontName, &QComboBox::currentTextChanged, this, [this] { SetPreviewsFont(); });
    connect(edFontSize, &QComboBox::currentTextChanged, this, [this] { SetPreviewsFont(); });
    for (QCheckBox *box : {cbBold, cbItalic, cbUnderline, cbStrikethrough})
        connect(box, &QCheckBox::toggled, this, [this] { SetPreviewsFont(); });
    FontColor->OnChange = [this] {
        for (TPaintPanel *panel : {BorderPreview, ColorPreview, FontPreview, FormattingPreview})
            panel->SetFontColor(FontColor->Color() == clNone ? clBlack : FontColor->Color());
        if (m_styleMode && !m_loading && LineColor->Color() != FontColor->Color())
            LineColor->SetColor(FontColor->Color());
    };
    LineColor->OnChange = [this] {
        for (int side = 0; side < 4; ++side)
            ColorPreview->SetBorderColor(TPreviewSide(side), LineColor->Color());
        lbSecondLineStyle->viewport()->update();
        if (m_styleMode && !m_loading && FontColor->Color() != LineColor->Color())
            FontColor->SetColor(LineColor->Color());
    };
    const auto backgroundChanged = [this](TZQColorPicker *picker, TZQColorPicker *other) {
        const TColor color = picker->Color() == clNone ? clWhite : picker->Color();
        ColorPreview->SetBackground(color);
        if (color == BorderPreview->Background())
            return;
        for (TPaintPanel *panel : {BorderPreview, ColorPreview, FontPreview, FormattingPreview})
            panel->SetBackground(color);
        other->SetColor(picker->Color());
    };
    BackgroundColor->OnChange = [=, this] { backgroundChanged(BackgroundColor, BorderBackgroundColor); };
    BorderBackgroundColor->OnChange = [=, this] { backgroundChanged(BorderBackgroundColor, BackgroundColor); };
    BorderLineColor->OnChange = [this] { lbLineStyle->viewport()->update(); };
    connect(lbLineStyle, &QListWidget::currentRowChanged, this, [this] { lbLineStyle->viewport()->update(); });
    connect(lbSecondLineStyle, &QListWidget::currentRowChanged, this, [this](int row) {
        const TLineForm form = LineFormOfIndex(row);
        for (int side = 0; side < 4; ++side) {
            ColorPreview->SetBorderWidth(TPreviewSide(side), form.Width);
            ColorPreview->SetBorderPen(TPreviewSide(side), form.Pen);
        }
    });
    // The previews follow the schema value, whatever position the combo gives it.
    connect(cbHorizontal, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        const QString value = DisplayNameToDtdName(text);
        const TPreviewHAlign align = value == QLatin1String("Center")  ? phCenter
                                     : value == QLatin1String("Right") ? phRight
                                                                       : phLeft;
        for (TPaintPanel *panel : {BorderPreview, ColorPreview, FontPreview, FormattingPreview})
            panel->SetHAlign(align);
    });
    connect(cbVertical, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        const QString value = DisplayNameToDtdName(text);
        const TPreviewVAlign align = value == QLatin1String("Middle")   ? pvMiddle
                                     : value == QLatin1String("Bottom") ? pvBottom
                                                                        : pvTop;
        for (TPaintPanel *panel : {BorderPreview, ColorPreview, FontPreview, FormattingPreview})
            panel->SetVAlign(align);
    });
    connect(cbTextStyle, &QComboBox::currentTextChanged, this, [this] { cbTextStyleChange(); });
    for (QGroupBox *group : {gbLayoutSample, gbFontPreview, gbFormattingPreview, gbMargins})
        group->installEventFilter(this);
    SetClientSize(560, 470);
}

bool TfrmElementPropertiesDialog::IsPageShown(QWidget *page) const
{
    return pcProperties->isTabVisible(pcProperties->indexOf(page));
}

void TfrmElementPropertiesDialog::SetPageShown(QWidget *page, bool shown)
{
    pcProperties->setTabVisible(pcProperties->indexOf(page), shown);
}

void TfrmElementPropertiesDialog::SetPreviewsFont()
{
    QFont font(edFontName->currentText().isEmpty() ? QStringLiteral("Arial Unicode MS") : edFontName->currentText());
    bool ok = false;
    const int size = edFontSize->currentText().toInt(&ok);
    font.setPointSize(ok && size >= 1 ? size : 8);
    font.setBold(cbBold->isChecked());
    font.setItalic(cbItalic->isChecked());
    font.setUnderline(cbUnderline->isChecked());
    font.setStrikeOut(cbStrikethrough->isChecked());
    for (TPaintPanel *panel : {BorderPreview, ColorPreview, FontPreview, FormattingPreview})
        panel->SetPreviewFont(font);
}

// ---- border editing ----

bool TfrmElementPropertiesDialog::ApplyBorderToSide(TPreviewSide side, bool on, bool setDown)
{
    const int style = lbLineStyle->currentRow();
    const bool applied = on && style > 0;
    if (applied) {
        const TLineForm form = LineFormOfIndex(style);
        BorderPreview->SetBorderWidth(side, form.Width);
        BorderPreview->SetBorderPen(side, form.Pen);
        BorderPreview->SetBorderColor(side, BorderLineColor->Color());
    } else {
        BorderPreview->SetBorderWidth(side, 0);
    }
    if (setDown)
        btnBorder[side]->setChecked(applied);
    edMargin[side]->SetValue(BorderPreview->Padding(side));
    return !(on && style <= 0);
}

bool TfrmElementPropertiesDialog::IsBorderChange(TPreviewSide side) const
{
    const TLineForm form = LineFormOfIndex(lbLineStyle->currentRow());
    return !(BorderPreview->BorderWidth(side) == form.Width && BorderPreview->BorderPen(side) == form.Pen &&
             BorderPreview->BorderColor(side) == BorderLineColor->Color());
}

void TfrmElementPropertiesDialog::UpdatePresetButtons()
{
    bool anyDown = false;
    for (QToolButton *button : btnBorder)
        anyDown = anyDown || button->isChecked();
    btnNone->setChecked(!anyDown);
    btnOutline->setChecked(!anyDown);
}

void TfrmElementPropertiesDialog::BorderButtonClick(TPreviewSide side)
{
    // The click has already flipped the button.
    QToolButton *button = btnBorder[side];
    if (IsBorderChange(side) && !button->isChecked())
        button->setChecked(true);
    if (!ApplyBorderToSide(side, button->isChecked(), false))
        button->setChecked(!button->isChecked());
    UpdatePresetButtons();
}

void TfrmElementPropertiesDialog::btnNoneClick()
{
    for (int side = 0; side < 4; ++side)
        ApplyBorderToSide(TPreviewSide(side), false, true);
    UpdatePresetButtons();
}

void TfrmElementPropertiesDialog::btnOutlineClick()
{
    for (int side = 0; side < 4; ++side)
        ApplyBorderToSide(TPreviewSide(side), true, true);
    UpdatePresetButtons();
}

void TfrmElementPropertiesDialog::CheckBorderMouseDown(const QPoint &position)
{
    const int m = BorderPreview->Inset();
    const int w = BorderPreview->width();
    const int h = BorderPreview->height();
    const int x = position.x();
    const int y = position.y();
    const auto near = [](int value, int edge) { return value >= edge - 5 && value <= edge + 5; };
    const bool withinHeight = y >= m && y <= h - m - 1;
    const bool withinWidth = x >= m && x <= w - m - 1;
    std::optional<TPreviewSide> side;
    if (near(x, m) && withinHeight)
        side = psLeft;
    else if (near(y, m) && withinWidth)
        side = psTop;
    else if (near(y, h - m - 1) && withinWidth)
        side = psBottom;
    else if (near(x, w - m - 1) && withinHeight)
        side = psRight;
    if (!side)
        return;
    if (!ApplyBorderToSide(*side, IsBorderChange(*side), true))
        btnBorder[*side]->setChecked(false);
    UpdatePresetButtons();
}

bool TfrmElementPropertiesDialog::FormKeyDown(QKeyEvent &event)
{
    if (event.modifiers() == Qt::AltModifier && pcProperties->currentWidget() == tsBorder) {
        if (event.key() == Qt::Key_U) {
            btnOutlineClick();
            return true;
        }
        if (event.key() == Qt::Key_N) {
            btnNoneClick();
            return true;
        }
    }
    return TfrmQVDialogBase::FormKeyDown(event);
}

void TfrmElementPropertiesDialog::PlaceInGroups()
{
    // A preview keeps 10 pixels to the sides and the bottom of its group.
    for (auto [group, preview] : {std::pair<QGroupBox *, TPaintPanel *>{gbLayoutSample, ColorPreview},
                                  {gbFontPreview, FontPreview},
                                  {gbFormattingPreview, FormattingPreview}})
        preview->setGeometry(kGroupLeft, kGroupTop, group->width() - 2 * kGroupLeft, group->height() - kGroupTop - 10);
    // Each margin field sits under its label and ends 10 pixels short of the
    // group's right edge.
    for (int side = 0; side < 4; ++side) {
        const QRect label = lblMargin[side]->geometry();
        edMargin[side]->setGeometry(label.left(), label.bottom() + 1 + 4, gbMargins->width() - 10 - label.left(),
                                    edMargin[side]->sizeHint().height());
    }
}

bool TfrmElementPropertiesDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && (watched == gbLayoutSample || watched == gbFontPreview ||
                                            watched == gbFormattingPreview || watched == gbMargins))
        PlaceInGroups();
    if (watched == edtStyle && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (text.size() == 1) {
            const QChar c = text.at(0);
            const bool control =
                c == QChar(3) || c == QChar(8) || c == QChar(9) || c == QChar(22) || c == QChar(24) || c == QChar(27);
            if (!control && !IsUnicodeLetterOrDigit(c))
                return true;
        }
    } else if (watched == edtStyle && event->type() == QEvent::FocusOut) {
        StyleNameExit();
    } else if (event->type() == QEvent::FocusOut ||
               (event->type() == QEvent::KeyRelease && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return ||
                                                        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter))) {
        for (int side = 0; side < 4; ++side)
            if (watched == edMargin[side])
                FormattingPreview->SetPadding(TPreviewSide(side), edMargin[side]->Value());
    }
    return TfrmQVDialogBase::eventFilter(watched, event);
}

void TfrmElementPropertiesDialog::StyleNameExit()
{
    const QString text = edtStyle->text();
    QString kept;
    bool foreign = false;
    for (QChar c : text) {
        if (IsUnicodeLetterOrDigit(c) || c == QLatin1Char('_'))
            continue;
        foreign = true;
    }
    if (!foreign)
        return;
    for (QChar c : text)
        if (IsUnicodeLetterOrDigit(c))
            kept += c;
    edtStyle->setText(kept);
}

int TfrmElementPropertiesDialog::HelpTopic() const
{
    return IsPageShown(tsBorder) ? 147 : 146;
}

// ---- preparation and reading ----

namespace {

// Element property numbers of the attributes the dialog writes.
int ElementPropertyNumber(const QString &name)
{
    static const QMap<QString, int> numbers = {
        {QStringLiteral("pdfFontName"), 12},
        {QStringLiteral("size"), 13},
        {QStringLiteral("isBold"), 8},
        {QStringLiteral("isItalic"), 9},
        {QStringLiteral("isUnderline"), 10},
        {QStringLiteral("isStrikeThrough"), 11},
        {QStringLiteral("forecolor"), 14},
        {QStringLiteral("backcolor"), 15},
        {QStringLiteral("mode"), 18},
        {QStringLiteral("textAlignment"), 16},
        {QStringLiteral("verticalAlignment"), 24},
        {QStringLiteral("topBorderColor"), 30},
        {QStringLiteral("bottomBorderColor"), 36},
        {QStringLiteral("leftBorderColor"), 33},
        {QStringLiteral("rightBorderColor"), 39},
        {QStringLiteral("topBorder"), 29},
        {QStringLiteral("bottomBorder"), 35},
        {QStringLiteral("leftBorder"), 32},
        {QStringLiteral("rightBorder"), 38},
        {QStringLiteral("topPadding"), 31},
        {QStringLiteral("bottomPadding"), 37},
        {QStringLiteral("leftPadding"), 34},
        {QStringLiteral("rightPadding"), 40},
        {QStringLiteral("pen"), 19},
        {QStringLiteral("radius"), 21},
        {QStringLiteral("scaleImage"), 28},
    };
    return numbers.value(name, -1);
}

bool IsToolbarProperty(int number)
{
    return (number >= 8 && number <= 16) || number == 24;
}

int SideOfAttribute(const QString &name, const QString &suffix)
{
    for (int side = 0; side < 4; ++side)
        if (name == QLatin1String(kSideNames[side]) + suffix)
            return side;
    return -1;
}

const TXMLElement *BoxChild(const TXMLElement *element)
{
    const int index = element ? element->IndexOfChild(QStringLiteral("box")) : -1;
    return index >= 0 ? element->Children[std::size_t(index)].Element.get() : nullptr;
}

QString DisplayOf(const QComboBox *combo)
{
    return combo->currentIndex() < 0 && combo->currentText().isEmpty() ? QString()
                                                                       : DisplayNameToDtdName(combo->currentText());
}

} // namespace

TXMLElement *TfrmElementPropertiesDialog::SourceElement() const
{
    if (m_styleMode)
        return m_report ? m_report->GetReportElement(rkStyle, m_styleIndex) : nullptr;
    return m_selection.empty() ? nullptr : m_selection.front()->Element();
}

void TfrmElementPropertiesDialog::FillComboFromAttribute(QComboBox *combo, const QString &attribute)
{
    combo->clear();
    const TXMLAttribute *found = FindElementAttribute(attribute, SourceElement());
    if (!found)
        return;
    for (const QString &value : found->AllowedValues())
        combo->addItem(DtdNameToDisplayName(value));
    ShowDisplayName(combo, found->DefaultValue());
}

void TfrmElementPropertiesDialog::PrepareElementDialog(TQVReport *report, int styleIndex,
                                                       const std::vector<TReportComponent *> &selection)
{
    m_report = report;
    m_styleIndex = styleIndex;
    m_selection = selection;
    m_styleMode = selection.empty();
    const bool styleMode = m_styleMode;
    FillComboFromAttribute(cbPositionType, QStringLiteral("positionType"));
    FillComboFromAttribute(cbStretchType, QStringLiteral("stretchType"));
    FillComboFromAttribute(cbTransparency, QStringLiteral("mode"));
    FillComboFromAttribute(cbScaleImage, QStringLiteral("scaleImage"));
    FillComboFromAttribute(cbTextRotation, QStringLiteral("rotation"));
    FillComboFromAttribute(cbLineSpacing, QStringLiteral("lineSpacing"));
    for (QListWidget *list : {lbLineStyle, lbSecondLineStyle})
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setText(DtdNameToDisplayName(QString::fromLatin1(kLineStyleNames[i])));

    if (styleMode) {
        SetPageShown(tsPrintControl, false);
        gbImageProperties->setVisible(true);
        FillComboFromAttribute(cbHorizontal, QStringLiteral("hAlign"));
        FillComboFromAttribute(cbVertical, QStringLiteral("vAlign"));
        gbBackground->setVisible(true);
        gbBorderBackground->setVisible(true);
        gbTextStyles->setVisible(false);
        return;
    }
    cbPrintWhenGroupChanges->clear();
    cbPrintWhenGroupChanges->addItem(QString());
    cbTextStyle->blockSignals(true);
    cbTextStyle->clear();
    cbTextStyle->addItem(QString());
    if (m_report) {
        for (int i = 0; i < m_report->ReportElementCount(rkGroup); ++i)
            cbPrintWhenGroupChanges->addItem(
                OwnAttributeValue(m_report->GetReportElement(rkGroup, i), QStringLiteral("name")));
        for (int i = 0; i < m_report->ReportElementCount(rkStyle); ++i)
            cbTextStyle->addItem(OwnAttributeValue(m_report->GetReportElement(rkStyle, i), QStringLiteral("name")));
    }
    cbTextStyle->blockSignals(false);
    SetPageShown(tsOther, false);
    if (!m_selection.empty())
        ApplyVisibilityForElement(m_selection.front());
}

void TfrmElementPropertiesDialog::ApplyVisibilityForElement(TReportComponent *element)
{
    const bool image = dynamic_cast<TReportImage *>(element) != nullptr;
    const bool chart = dynamic_cast<TReportGraph *>(element) != nullptr;
    const bool subreport = dynamic_cast<TReportSubReport *>(element) != nullptr;
    const bool line = dynamic_cast<TReportLine *>(element) != nullptr;
    const bool rectangle = dynamic_cast<TReportRectangle *>(element) != nullptr;
    gbImageProperties->setVisible(image);
    if (image) {
        FillComboFromAttribute(cbHorizontal, QStringLiteral("hAlign"));
        FillComboFromAttribute(cbVertical, QStringLiteral("vAlign"));
        SetPageShown(tsFont, false);
        gbMargins->setVisible(false);
        if (chart)
            gbImageProperties->setVisible(false);
        const bool imageGroup = !gbImageProperties->isHidden();
        gbBackground->setVisible(imageGroup);
        gbBorderBackground->setVisible(imageGroup);
        gbTextProperties->setVisible(!imageGroup);
        if (!imageGroup)
            SetPageShown(tsFormatting, false);
    } else {
        FillComboFromAttribute(cbHorizontal, QStringLiteral("textAlignment"));
        FillComboFromAttribute(cbVertical, QStringLiteral("verticalAlignment"));
        if (cbHorizontal->count() == 0) {
            SetPageShown(tsFormatting, false);
            SetPageShown(tsFont, false);
        }
    }
    gbTextStyles->setVisible(dynamic_cast<TReportPageBreak *>(element) == nullptr);
    if (subreport) {
        gbColors->setVisible(false);
        gbBackground->setVisible(false);
        gbLayoutSample->setVisible(false);
    } else if (line) {
        gbColors->setTitle(TranslateText(QStringLiteral("Line")));
        gbBackground->setVisible(false);
    } else if (image) {
        gbColors->setVisible(true);
    } else {
        gbColors->setTitle(TranslateText(QStringLiteral("Border")));
        gbBackground->setVisible(true);
    }
    gbRectangleProperties->setVisible(rectangle);

    const bool box = BoxChild(element->Element()) != nullptr;
    const QString sample = box && !subreport ? TranslateText(QStringLiteral("Sample Text")) : QString();
    for (TPaintPanel *panel : {BorderPreview, FontPreview, FormattingPreview})
        panel->SetText(sample);
    ColorPreview->SetText(box ? TranslateText(QStringLiteral("Sample Text")) : QString());
    if (!box)
        SetPageShown(tsBorder, false);
}

void TfrmElementPropertiesDialog::LoadAttributeIntoDialog(const QString &name, const QString &value,
                                                          const QString &defaultValue, TReportComponent *control)
{
    const auto check = [&](QCheckBox *box) { box->setChecked(value == QLatin1String("true")); };
    const auto readColor = [&](TZQColorPicker *picker) {
        if (value.isEmpty())
            picker->SetColor(clNone);
        else if (const std::optional<TColor> color = ReadColorValue(value))
            picker->SetColor(*color);
    };
    int side = -1;
    if (name == QLatin1String("style")) {
        if (!m_styleMode)
            cbTextStyle->setCurrentText(value);
    } else if (name == QLatin1String("pdfFontName")) {
        edFontName->setCurrentText(!value.isEmpty() ? value
                                   : m_styleMode    ? defaultValue
                                   : control        ? control->font().family()
                                                    : QString());
    } else if (name == QLatin1String("fontSize") || name == QLatin1String("size")) {
        edFontSize->setCurrentText(!value.isEmpty() ? value
                                   : m_styleMode    ? defaultValue
                                   : control        ? GetElementProperty(control, 13)
                                                    : QString());
    } else if (name == QLatin1String("isBold")) {
        check(cbBold);
    } else if (name == QLatin1String("isItalic")) {
        check(cbItalic);
    } else if (name == QLatin1String("isUnderline")) {
        check(cbUnderline);
    } else if (name == QLatin1String("isStrikeThrough")) {
        check(cbStrikethrough);
    } else if (name == QLatin1String("isPrintRepeatedValues")) {
        check(cbRepeatedValues);
    } else if (name == QLatin1String("isPrintInFirstWholeBand")) {
        check(cbFirstWholeBand);
    } else if (name == QLatin1String("isPrintWhenDetailOverflows")) {
        check(cbWhenDetailOverflows);
    } else if (name == QLatin1String("isRemoveLineWhenBlank")) {
        check(cbRemoveLine);
    } else if (name == QLatin1String("isDefault")) {
        check(chkIsDefault);
    } else if (name == QLatin1String("isStyledText")) {
        check(chkIsStyledText);
    } else if (name == QLatin1String("isPdfEmbedded")) {
        check(chkIsPdfEmbedded);
    } else if (name == QLatin1String("isBlankWhenNull")) {
        check(chkisBlankWhenNull);
    } else if (name == QLatin1String("forecolor")) {
        readColor(FontColor);
        LineColor->SetColor(FontColor->Color());
    } else if (name == QLatin1String("backcolor")) {
        readColor(BackgroundColor);
    } else if (name == QLatin1String("printWhenGroupChanges")) {
        cbPrintWhenGroupChanges->setCurrentText(value);
    } else if (name == QLatin1String("positionType")) {
        ShowDisplayName(cbPositionType, value);
    } else if (name == QLatin1String("stretchType")) {
        ShowDisplayName(cbStretchType, value);
    } else if (name == QLatin1String("hAlign") || name == QLatin1String("textAlignment")) {
        ShowDisplayName(cbHorizontal, value);
    } else if (name == QLatin1String("vAlign") || name == QLatin1String("verticalAlignment")) {
        ShowDisplayName(cbVertical, value);
    } else if (name == QLatin1String("rotation")) {
        ShowDisplayName(cbTextRotation, value);
    } else if (name == QLatin1String("lineSpacing")) {
        ShowDisplayName(cbLineSpacing, value);
    } else if (name == QLatin1String("mode")) {
        ShowDisplayName(cbTransparency, value);
    } else if (name == QLatin1String("scaleImage")) {
        ShowDisplayName(cbScaleImage, value.isEmpty() ? defaultValue : value);
    } else if ((side = SideOfAttribute(name, QStringLiteral("BorderColor"))) >= 0 ||
               name == QLatin1String("borderColor")) {
        const std::optional<TColor> read = value.isEmpty() ? std::optional<TColor>(clNone) : ReadColorValue(value);
        if (!read)
            return;
        const TColor color = *read;
        for (int s = 0; s < 4; ++s)
            if (side < 0 || s == side)
                BorderPreview->SetBorderColor(TPreviewSide(s), color);
    } else if ((side = SideOfAttribute(name, QStringLiteral("Border"))) >= 0 || name == QLatin1String("border")) {
        if (value.isEmpty())
            return;
        const TLineForm form = LineFormOfName(value);
        for (int s = 0; s < 4; ++s) {
            if (side >= 0 && s != side)
                continue;
            BorderPreview->SetBorderWidth(TPreviewSide(s), form.Width);
            BorderPreview->SetBorderPen(TPreviewSide(s), form.Pen);
            btnBorder[s]->setChecked(form.Width > 0);
        }
        UpdatePresetButtons();
    } else if ((side = SideOfAttribute(name, QStringLiteral("Padding"))) >= 0 || name == QLatin1String("padding")) {
        if (value.isEmpty())
            return;
        const int points = value.toInt();
        for (int s = 0; s < 4; ++s) {
            if (side >= 0 && s != side)
                continue;
            if (side >= 0)
                edMargin[s]->SetValue(points);
            FormattingPreview->SetPadding(TPreviewSide(s), points);
        }
    } else if (name == QLatin1String("pen")) {
        lbSecondLineStyle->setCurrentRow(PenIndexOfName(value));
    } else if (name == QLatin1String("name")) {
        edtStyle->setText(value.isEmpty() ? defaultValue : value);
    } else if (name == QLatin1String("radius")) {
        edRadius->SetValue(value.toInt());
    }
}

void TfrmElementPropertiesDialog::LoadElementIntoDialog(const TXMLElement *element, TReportComponent *control)
{
    if (!element)
        return;
    for (const auto &attribute : element->Attributes)
        LoadAttributeIntoDialog(attribute->Name, attribute->Value, attribute->DefaultValue(), control);
    if (m_styleMode)
        return;
    for (const TXMLChild &child : element->Children) {
        if (!child.Element)
            continue;
        if (child.Name == QLatin1String("printWhenExpression"))
            edPrintWhen->setText(child.Element->Text);
        else
            LoadElementIntoDialog(child.Element.get(), control);
    }
}

namespace {

// Every name the dialog may write, for the values it showed after loading.
const QStringList &WrittenNames()
{
    static const QStringList names = [] {
        QStringList list = {QStringLiteral("pdfFontName"),
                            QStringLiteral("fontSize"),
                            QStringLiteral("size"),
                            QStringLiteral("isBold"),
                            QStringLiteral("isItalic"),
                            QStringLiteral("isUnderline"),
                            QStringLiteral("isStrikeThrough"),
                            QStringLiteral("forecolor"),
                            QStringLiteral("backcolor"),
                            QStringLiteral("mode"),
                            QStringLiteral("isPrintRepeatedValues"),
                            QStringLiteral("isPrintInFirstWholeBand"),
                            QStringLiteral("isPrintWhenDetailOverflows"),
                            QStringLiteral("isRemoveLineWhenBlank"),
                            QStringLiteral("printWhenGroupChanges"),
                            QStringLiteral("positionType"),
                            QStringLiteral("stretchType"),
                            QStringLiteral("hAlign"),
                            QStringLiteral("textAlignment"),
                            QStringLiteral("vAlign"),
                            QStringLiteral("verticalAlignment"),
                            QStringLiteral("rotation"),
                            QStringLiteral("lineSpacing"),
                            QStringLiteral("pen"),
                            QStringLiteral("name"),
                            QStringLiteral("isDefault"),
                            QStringLiteral("radius"),
                            QStringLiteral("scaleImage"),
                            QStringLiteral("isStyledText"),
                            QStringLiteral("isPdfEmbedded"),
                            QStringLiteral("isBlankWhenNull"),
                            QStringLiteral("printWhenExpression")};
        for (const char *side : kSideNames)
            for (const char *suffix : {"BorderColor", "Border", "Padding"})
                list << QLatin1String(side) + QLatin1String(suffix);
        return list;
    }();
    return names;
}

} // namespace

std::optional<QString> TfrmElementPropertiesDialog::DialogValue(const QString &name) const
{
    const auto flag = [](const QCheckBox *box) {
        return box->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    };
    const bool font = IsPageShown(tsFont);
    const bool border = IsPageShown(tsBorder);
    int side = -1;
    if (name == QLatin1String("pdfFontName"))
        return font ? std::optional(edFontName->currentText()) : std::nullopt;
    if (name == QLatin1String("fontSize") || name == QLatin1String("size"))
        return font ? std::optional(edFontSize->currentText()) : std::nullopt;
    const std::pair<const char *, QCheckBox *> fontFlags[] = {
        {"isBold", cbBold}, {"isItalic", cbItalic}, {"isUnderline", cbUnderline}, {"isStrikeThrough", cbStrikethrough}};
    for (const auto &[flagName, box] : fontFlags)
        if (name == QLatin1String(flagName))
            return font ? std::optional(flag(box)) : std::nullopt;
    const std::pair<const char *, QCheckBox *> otherFlags[] = {{"isPrintRepeatedValues", cbRepeatedValues},
                                                               {"isPrintInFirstWholeBand", cbFirstWholeBand},
                                                               {"isPrintWhenDetailOverflows", cbWhenDetailOverflows},
                                                               {"isRemoveLineWhenBlank", cbRemoveLine},
                                                               {"isDefault", chkIsDefault},
                                                               {"isStyledText", chkIsStyledText},
                                                               {"isPdfEmbedded", chkIsPdfEmbedded},
                                                               {"isBlankWhenNull", chkisBlankWhenNull}};
    for (const auto &[flagName, box] : otherFlags)
        if (name == QLatin1String(flagName))
            return flag(box);
    if (name == QLatin1String("forecolor"))
        return WriteColorValue(font ? FontColor->Color() : LineColor->Color());
    if (name == QLatin1String("backcolor"))
        return WriteColorValue(BackgroundColor->Color());
    if (name == QLatin1String("mode")) {
        if (IsPageShown(tsColors))
            return DisplayOf(cbTransparency);
        return BackgroundColor->Color() == clNone ? QStringLiteral("Transparent") : QStringLiteral("Opaque");
    }
    if (name == QLatin1String("printWhenGroupChanges"))
        return cbPrintWhenGroupChanges->currentText();
    if (name == QLatin1String("positionType"))
        return DisplayOf(cbPositionType);
    if (name == QLatin1String("stretchType"))
        return DisplayOf(cbStretchType);
    const std::pair<const char *, QComboBox *> borderPageCombos[] = {
        {"hAlign", cbHorizontal},          {"textAlignment", cbHorizontal}, {"vAlign", cbVertical},
        {"verticalAlignment", cbVertical}, {"rotation", cbTextRotation},    {"lineSpacing", cbLineSpacing}};
    for (const auto &[comboName, combo] : borderPageCombos)
        if (name == QLatin1String(comboName))
            return border ? std::optional(DisplayOf(combo)) : std::nullopt;
    if ((side = SideOfAttribute(name, QStringLiteral("BorderColor"))) >= 0)
        return WriteColorValue(BorderPreview->BorderColor(TPreviewSide(side)));
    if ((side = SideOfAttribute(name, QStringLiteral("Padding"))) >= 0)
        return LengthText(edMargin[side]->Value());
    if ((side = SideOfAttribute(name, QStringLiteral("Border"))) >= 0)
        return NameOfLineForm(BorderPreview->BorderWidth(TPreviewSide(side)),
                              BorderPreview->BorderPen(TPreviewSide(side)));
    if (name == QLatin1String("pen"))
        return QString::fromLatin1(kBorderStyleNames[std::max(0, lbSecondLineStyle->currentRow())]);
    if (name == QLatin1String("name"))
        return edtStyle->text().trimmed();
    if (name == QLatin1String("radius"))
        return LengthText(std::max(0, edRadius->Value()));
    if (name == QLatin1String("scaleImage"))
        return DisplayOf(cbScaleImage);
    if (name == QLatin1String("printWhenExpression"))
        return m_styleMode ? std::nullopt : std::optional(edPrintWhen->text());
    return std::nullopt;
}

void TfrmElementPropertiesDialog::TakeBaseline(const TXMLElement *)
{
    m_baseline.clear();
    for (const QString &name : WrittenNames())
        if (const std::optional<QString> value = DialogValue(name))
            m_baseline.insert(name, *value);
    m_baselineStyle = cbTextStyle->currentText();
}

void TfrmElementPropertiesDialog::LoadStyleIntoDialog(int editFlag)
{
    m_editFlag = editFlag;
    TXMLElement *style = SourceElement();
    m_loading = true;
    setWindowTitle(TranslateText(editFlag == 1 ? QStringLiteral("Edit") : QStringLiteral("Add")) + QLatin1Char(' ') +
                   DtdNameToDisplayName(style ? style->Name : QString()));
    LoadElementIntoDialog(style, nullptr);
    lblStyleName->setText(DtdNameToDisplayName(QStringLiteral("name")));
    lblScaleImage->setText(DtdNameToDisplayName(QStringLiteral("scaleImage")));
    chkIsStyledText->setText(DtdNameToDisplayName(QStringLiteral("isStyledText")));
    chkIsPdfEmbedded->setText(DtdNameToDisplayName(QStringLiteral("isPdfEmbedded")));
    chkIsDefault->setText(
        TranslateText(QStringLiteral("This is the default style if no other style is selected for an object")));
    chkisBlankWhenNull->setText(
        TranslateText(QStringLiteral("Print as an empty string if the data is \"null\" instead of the word \"null\"")));
    for (int side = 0; side < 4; ++side)
        BorderPreview->SetPadding(TPreviewSide(side), edMargin[side]->Value());
    SetPreviewsFont();
    m_loading = false;
    TakeBaseline(style);
}

void TfrmElementPropertiesDialog::PrepareForSelection()
{
    if (m_selection.empty())
        return;
    TReportComponent *first = m_selection.front();
    m_loading = true;
    LoadElementIntoDialog(first->Element(), first);
    for (int side = 0; side < 4; ++side)
        BorderPreview->SetPadding(TPreviewSide(side), edMargin[side]->Value());
    SetPreviewsFont();
    m_loading = false;
    TakeBaseline(first->Element());

    pcProperties->setCurrentWidget(tsColors);
    TRegistry registry(HKEY_CURRENT_USER);
    if (registry.OpenKeyReadOnly(SettingsRegistryKey() + QStringLiteral("ElementsEditor"))) {
        if (IsPageShown(tsPrintControl))
            pcProperties->setCurrentWidget(tsPrintControl);
        if (registry.ValueExists(QStringLiteral("TabPosition"))) {
            QWidget *page = nullptr;
            switch (registry.ReadInteger(QStringLiteral("TabPosition"))) {
            case 0:
                page = tsBorder;
                break;
            case 1:
                page = tsFont;
                break;
            case 3:
                page = tsColors;
                break;
            case 4:
                page = tsFormatting;
                break;
            default:
                break;
            }
            if (page && IsPageShown(page))
                pcProperties->setCurrentWidget(page);
        }
        if (registry.ValueExists(QStringLiteral("LineColor")))
            BorderLineColor->SetColor(TColor(registry.ReadInteger(QStringLiteral("LineColor"))));
        if (registry.ValueExists(QStringLiteral("LineStyle")))
            lbLineStyle->setCurrentRow(registry.ReadInteger(QStringLiteral("LineStyle")));
        return;
    }
    for (QWidget *page : {tsBorder, tsColors, tsFont, tsPrintControl})
        if (IsPageShown(page)) {
            pcProperties->setCurrentWidget(page);
            return;
        }
}

void TfrmElementPropertiesDialog::SaveSettings()
{
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(SettingsRegistryKey() + QStringLiteral("ElementsEditor"), true))
        return;
    if (SavePage) {
        QWidget *page = pcProperties->currentWidget();
        const int code = page == tsBorder       ? 0
                         : page == tsFont       ? 1
                         : page == tsColors     ? 3
                         : page == tsFormatting ? 4
                                                : 2;
        registry.WriteInteger(QStringLiteral("TabPosition"), code);
    }
    registry.WriteInteger(QStringLiteral("LineColor"), int(BorderLineColor->Color()));
    registry.WriteInteger(QStringLiteral("LineStyle"), lbLineStyle->currentRow());
}

void TfrmElementPropertiesDialog::cbTextStyleChange()
{
    if (m_loading || m_styleMode || !isVisible() || cbTextStyle->currentText().isEmpty() || !m_report)
        return;
    const TXMLElement *style = FindReportStyle(m_report, cbTextStyle->currentText());
    if (!style)
        return;
    TReportComponent *control = m_selection.empty() ? nullptr : m_selection.front();
    // The style's own name and the style it builds on are no values of the
    // element: loading them would take the chosen style out of the combo.
    for (const auto &attribute : style->Attributes)
        if (attribute->Name != QLatin1String("name") && attribute->Name != QLatin1String("style"))
            LoadAttributeIntoDialog(attribute->Name, attribute->Value, attribute->DefaultValue(), control);
}

// ---- writing ----

void TfrmElementPropertiesDialog::SetDialogAttribute(TXMLElement *element, const QString &name, const QString &value,
                                                     TReportComponent *control, int styleIndex, bool &recorded)
{
    TXMLAttribute *attribute = OwnAttribute(element, name);
    if (!attribute || attribute->Value == value)
        return;
    if (!m_styleMode) {
        if (WriteModifyRecord(control, name, attribute->Value, value, false, !recorded, false, m_report))
            recorded = true;
    } else if (m_editFlag == 1) {
        if (WriteModifyRecord(m_report, rkStyle, styleIndex, name, attribute->Value, value, false, !recorded, false))
            recorded = true;
    }
    attribute->Value = value;
    const int number = ElementPropertyNumber(name);
    if (m_styleMode || !control || number < 0)
        return;
    bool objectRecord = true;
    SetElementProperty(control, number, value, MappingIndexOf(name), objectRecord, false, true);
    if (IsToolbarProperty(number))
        SyncFormattingControl(control, number, attribute, false);
}

QMap<QString, QString> TfrmElementPropertiesDialog::ChangedValues() const
{
    QMap<QString, QString> changed;
    const bool backgroundChanged =
        DialogValue(QStringLiteral("backcolor")) != m_baseline.value(QStringLiteral("backcolor"));
    for (const QString &name : WrittenNames()) {
        const std::optional<QString> value = DialogValue(name);
        if (!value)
            continue;
        const bool differs = name == QLatin1String("mode") && !IsPageShown(tsColors) ? backgroundChanged
                                                                                     : *value != m_baseline.value(name);
        if (differs)
            changed.insert(name, *value);
    }
    return changed;
}

bool TfrmElementPropertiesDialog::WriteDialogIntoElement(TXMLElement *element, TReportComponent *control,
                                                         int styleIndex, const QMap<QString, QString> &changed,
                                                         bool &recorded)
{
    if (!element)
        return false;
    for (std::size_t i = 0; i < element->Attributes.size(); ++i) {
        const QString name = element->Attributes[i]->Name;
        const auto value = changed.constFind(name);
        if (value != changed.constEnd())
            SetDialogAttribute(element, name, *value, control, styleIndex, recorded);
    }
    if (m_styleMode)
        return true;
    for (TXMLChild &child : element->Children) {
        if (!child.Element)
            continue;
        if (child.Name != QLatin1String("printWhenExpression")) {
            WriteDialogIntoElement(child.Element.get(), control, styleIndex, changed, recorded);
            continue;
        }
        const auto text = changed.constFind(child.Name);
        if (text == changed.constEnd() || *text == child.Element->Text)
            continue;
        if (WriteModifyRecord(control, child.Name, child.Element->Text, *text, false, !recorded, false, m_report))
            recorded = true;
        child.Element->Text = *text;
    }
    return true;
}

bool TfrmElementPropertiesDialog::btnOKClick()
{
    if (!m_styleMode) {
        if (!m_report)
            return true;
        m_report->BeginUndoGroup(QStringLiteral("Update Properties"));
        try {
            const QString styleName = cbTextStyle->currentText();
            const QMap<QString, QString> changed = ChangedValues();
            for (TReportComponent *element : m_selection) {
                bool recorded = false;
                if (styleName != m_baselineStyle && element->GetStyleName() != styleName) {
                    // Applying the style records the values it brings in
                    // object records of their own, after this one.
                    WriteModifyRecord(element, QStringLiteral("style"), element->GetStyleName(), styleName, false, true,
                                      true, m_report);
                    element->SetStyleName(styleName);
                }
                WriteDialogIntoElement(element->Element(), element, -1, changed, recorded);
                if (recorded)
                    EndObjectRecord(element, m_report);
                ReadElementProperties(element, false, false, false, false);
            }
        } catch (...) {
            m_report->EndUndoGroup();
            throw;
        }
        m_report->EndUndoGroup();
        RefreshUndoState(m_report);
        return true;
    }

    TXMLElement *style = SourceElement();
    if (!m_report || !style)
        return true;
    const bool editing = m_editFlag == 1;
    m_report->BeginUndoGroup(QStringLiteral("Modify Report Style"));
    const QString newName = edtStyle->text().trimmed();
    QString error;
    if (newName.isEmpty()) {
        error = TranslateText(QStringLiteral("You must choose a name before continuing."));
    } else {
        for (int i = 0; i < m_report->ReportElementCount(rkStyle); ++i)
            if (i != m_styleIndex &&
                OwnAttributeValue(m_report->GetReportElement(rkStyle, i), QStringLiteral("name")) == newName)
                error = FormatText(TranslateText(QStringLiteral("There is already a %s with the same name (%s).")),
                                   {TranslateText(QStringLiteral("report style")), newName});
    }
    if (!error.isEmpty()) {
        m_report->CancelUndoGroup();
        ShowErrorBox(error);
        return false;
    }
    if (chkIsDefault->isChecked()) {
        for (int i = 0; i < m_report->ReportElementCount(rkStyle); ++i) {
            TXMLAttribute *isDefault =
                OwnAttribute(m_report->GetReportElement(rkStyle, i), QStringLiteral("isDefault"));
            if (i == m_styleIndex || !isDefault || isDefault->Value != QLatin1String("true"))
                continue;
            WriteModifyRecord(m_report, rkStyle, i, QStringLiteral("isDefault"), QStringLiteral("true"),
                              QStringLiteral("false"), false, true, true);
            isDefault->Value = QStringLiteral("false");
        }
    }
    std::vector<TStyledElement> styled;
    TXMLAttribute *nameAttribute = OwnAttribute(style, QStringLiteral("name"));
    const QString oldName = nameAttribute ? nameAttribute->Value : QString();
    if (editing && nameAttribute && oldName != newName) {
        m_report->SuspendUndo(true);
        RenameReportItemReferences(m_report, rkStyle, oldName, false, &styled, style, newName);
        m_report->SuspendUndo(false);
    }
    bool recorded = false;
    WriteDialogIntoElement(style, nullptr, m_styleIndex, ChangedValues(), recorded);
    if (editing && recorded)
        EndObjectRecord(nullptr, m_report);
    for (const TStyledElement &entry : styled)
        if (entry.Element)
            entry.Element->SetStyleName(newName);
    m_report->EndUndoGroup();
    RefreshUndoState(m_report);
    return true;
}

// ---- entry points ----

namespace {

std::vector<TReportComponent *> SelectedElements()
{
    std::vector<TReportComponent *> selection;
    if (TStretchHandle *handle = SharedRegistry().DesignerStretchHandle)
        for (TControl *control : handle->Children())
            if (auto *element = dynamic_cast<TReportComponent *>(control))
                selection.push_back(element);
    return selection;
}

bool RunElementPropertiesDialog(const std::function<bool(TfrmElementPropertiesDialog &)> &load)
{
    std::unique_ptr<TfrmElementPropertiesDialog> dialog = CreateForm<TfrmElementPropertiesDialog>(qApp->activeWindow());
    g_dialog = dialog.get();
    if (!load(*dialog))
        return false;
    // OK closes the dialog only once the values are written.
    dialog->btnOK->SetModalResult(mrNone);
    QObject::connect(dialog->btnOK, &QPushButton::clicked, dialog.get(), [form = dialog.get()] {
        if (form->btnOKClick())
            form->done(mrOk);
    });
    const bool accepted = ExecModal(*dialog) == QDialog::Accepted;
    dialog->SaveSettings();
    return accepted;
}

bool EditSelection(int page)
{
    TQVReport *report = ActiveReport();
    const std::vector<TReportComponent *> selection = SelectedElements();
    if (!report || selection.empty())
        return false;
    return RunElementPropertiesDialog([&](TfrmElementPropertiesDialog &dialog) {
        dialog.PrepareElementDialog(report, -1, selection);
        dialog.PrepareForSelection();
        if (page < 0)
            return true;
        dialog.SavePage = false;
        QWidget *target = page == 0   ? dialog.tsBorder
                          : page == 1 ? dialog.tsFont
                          : page == 3 ? dialog.tsColors
                          : page == 4 ? dialog.tsFormatting
                                      : nullptr;
        if (target && dialog.IsPageShown(target))
            dialog.pcProperties->setCurrentWidget(target);
        return true;
    });
}

} // namespace

bool EditReportStyle(int styleIndex, int editFlag)
{
    TQVReport *report = ActiveReport();
    if (!report || !report->GetReportElement(rkStyle, styleIndex))
        return false;
    return RunElementPropertiesDialog([&](TfrmElementPropertiesDialog &dialog) {
        dialog.PrepareElementDialog(report, styleIndex, {});
        dialog.LoadStyleIntoDialog(editFlag);
        return true;
    });
}

bool EditSelectedElements()
{
    return EditSelection(-1);
}

bool EditSelectedElementsOnPage(int page)
{
    return EditSelection(page);
}

TfrmElementPropertiesDialog *ElementPropertiesDialog()
{
    return g_dialog;
}

} // namespace qv
