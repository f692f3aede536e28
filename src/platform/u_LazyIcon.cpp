#include "u_LazyIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

namespace qv {

namespace {

// What one of our icons shows at the moment, shared by its engine's clones.
class TIconSource
{
public:
    virtual ~TIconSource() = default;
    virtual const QIcon &Icon() = 0;
    // Whether it shows nothing; widgets ask while they lay themselves out,
    // long before they draw, and the asking makes nothing.
    virtual bool IsNull() const = 0;
};

// The icon to be, made when it is first asked for.
class TIconToBe : public TIconSource
{
public:
    explicit TIconToBe(std::function<QIcon()> make) : m_make(std::move(make)) {}

    const QIcon &Icon() override
    {
        if (m_make) {
            const std::function<QIcon()> make = std::move(m_make);
            m_make = nullptr;
            m_made = make();
        }
        return m_made;
    }
    bool IsNull() const override { return !m_make && m_made.isNull(); }

private:
    std::function<QIcon()> m_make;
    QIcon m_made;
};

// The picture drawn for the palette it was last asked under.
class TPalettePicture : public TIconSource
{
public:
    TPalettePicture(QSize size, std::function<void(QPainter &, const TIconInks &)> draw)
        : m_size(size), m_draw(std::move(draw))
    {
    }

    const QIcon &Icon() override
    {
        const QPalette palette = QGuiApplication::palette();
        if (m_made.isNull() || palette.cacheKey() != m_paletteKey) {
            m_paletteKey = palette.cacheKey();
            const TIconInks inks = IconInks(palette);
            QPixmap canvas(m_size);
            canvas.fill(Qt::transparent);
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(inks.Ink, 1));
            m_draw(painter, inks);
            painter.end();
            m_made = QIcon(canvas);
        }
        return m_made;
    }
    bool IsNull() const override { return false; }

private:
    QSize m_size;
    std::function<void(QPainter &, const TIconInks &)> m_draw;
    qint64 m_paletteKey = 0;
    QIcon m_made;
};

class TIconSourceEngine : public QIconEngine
{
public:
    explicit TIconSourceEngine(std::shared_ptr<TIconSource> source) : m_source(std::move(source)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_source->Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_source->Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_source->Icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return m_source->Icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_source->Icon().availableSizes(mode, state);
    }
    QString iconName() override { return m_source->Icon().name(); }
    bool isNull() override { return m_source->IsNull(); }
    QString key() const override { return QStringLiteral("qv.source"); }
    QIconEngine *clone() const override { return new TIconSourceEngine(m_source); }

private:
    std::shared_ptr<TIconSource> m_source;
};

// Of the standard icons every style has, those of message boxes, files and
// folders come from the desktop's icon theme, which can change.
bool FromIconTheme(QStyle::StandardPixmap icon)
{
    switch (icon) {
    case QStyle::SP_MessageBoxInformation:
    case QStyle::SP_MessageBoxWarning:
    case QStyle::SP_MessageBoxCritical:
    case QStyle::SP_MessageBoxQuestion:
    case QStyle::SP_FileIcon:
    case QStyle::SP_DirIcon:
        return true;
    default:
        return false;
    }
}

// The others are the style's own drawings (the buttons of title bars and dock
// widgets, the tool bars' extension buttons), alike for every widget that
// shows them at one direction and pixel ratio.
bool StyleDrawn(QStyle::StandardPixmap icon)
{
    switch (icon) {
    case QStyle::SP_TitleBarMinButton:
    case QStyle::SP_TitleBarMaxButton:
    case QStyle::SP_TitleBarCloseButton:
    case QStyle::SP_TitleBarNormalButton:
    case QStyle::SP_TitleBarShadeButton:
    case QStyle::SP_TitleBarUnshadeButton:
    case QStyle::SP_TitleBarContextHelpButton:
    case QStyle::SP_DockWidgetCloseButton:
    case QStyle::SP_ToolBarHorizontalExtensionButton:
    case QStyle::SP_ToolBarVerticalExtensionButton:
        return true;
    default:
        return false;
    }
}

// The standard icons every style has.
bool AlwaysDrawn(QStyle::StandardPixmap icon)
{
    return StyleDrawn(icon) || FromIconTheme(icon);
}

class TLazyIconStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override
    {
        if (!AlwaysDrawn(icon))
            return QProxyStyle::standardIcon(icon, option, widget);
        // The caller's option is gone by the time the icon is drawn: its
        // common part (the direction, the palette) is kept.
        std::optional<QStyleOption> kept;
        if (option)
            kept = *option;
        return LazyIcon(
            [style = QPointer<const TLazyIconStyle>(this), icon, kept, widget = QPointer<const QWidget>(widget)] {
                return style ? style->Make(icon, kept ? &*kept : nullptr, widget) : QIcon();
            });
    }

private:
    // Every dock widget has two buttons and every tool bar an extension
    // button; each kind of their icons is made once. Only the
    // standard icons every style has come here.
    QIcon Make(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
    {
        if (FromIconTheme(icon))
            return baseStyle()->standardIcon(icon, option, widget);
        const Qt::LayoutDirection direction = option   ? option->direction
                                              : widget ? widget->layoutDirection()
                                                       : QGuiApplication::layoutDirection();
        const qreal ratio = widget ? widget->devicePixelRatioF() : qApp->devicePixelRatio();
        QIcon &made = m_made[{icon, direction, ratio}];
        if (made.isNull())
            made = baseStyle()->standardIcon(icon, option, widget);
        return made;
    }

    mutable std::map<std::tuple<StandardPixmap, Qt::LayoutDirection, qreal>, QIcon> m_made;
};

// The relative luminance of WCAG 2.
double RelativeLuminance(const QColor &colour)
{
    auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The colour of that hue made lighter on a dark background, darker on a
// light one, until it stands apart from the background.
QColor Legible(const QColor &colour, const QColor &background)
{
    constexpr double kLeast = 3.0;
    const bool darkBackground = RelativeLuminance(background) < 0.18;
    QColor legible = colour.toHsl();
    for (int step = 0; step < 20 && ContrastRatio(legible, background) < kLeast; ++step) {
        const float lightness = legible.lightnessF() + (darkBackground ? 0.05f : -0.05f);
        legible.setHslF(legible.hslHueF(), legible.hslSaturationF(), std::clamp(lightness, 0.0f, 1.0f));
    }
    return legible.toRgb();
}

QColor Mixed(const QColor &a, const QColor &b, double share)
{
    return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                            float(a.greenF() * (1 - share) + b.greenF() * share),
                            float(a.blueF() * (1 - share) + b.blueF() * share));
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TIconInks IconInks(const QPalette &palette)
{
    const QColor button = palette.color(QPalette::Button);
    TIconInks inks;
    inks.Ink = Legible(palette.color(QPalette::ButtonText), button);
    inks.Paper = palette.color(QPalette::Base);
    inks.Pale = Mixed(inks.Paper, palette.color(QPalette::Highlight), 0.2);
    inks.Yellow = QColor(235, 195, 80);
    inks.Blue = Legible(QColor(90, 130, 200), button);
    inks.Green = Legible(QColor(40, 150, 60), button);
    inks.Red = Legible(QColor(200, 40, 40), button);
    inks.Grey = Mixed(inks.Ink, inks.Paper, 0.45);
    return inks;
}

QIcon PaletteIcon(QSize size, std::function<void(QPainter &painter, const TIconInks &inks)> draw)
{
    return QIcon(new TIconSourceEngine(std::make_shared<TPalettePicture>(size, std::move(draw))));
}

QIcon LazyIcon(std::function<QIcon()> make)
{
    return QIcon(new TIconSourceEngine(std::make_shared<TIconToBe>(std::move(make))));
}

void DeferStandardIcons(QApplication &application)
{
    // The proxy takes the style Qt made (honouring -style) as its base.
    application.setStyle(new TLazyIconStyle(QApplication::style()));
}

} // namespace qv
