#include "u_LazyIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

#include <map>
#include <memory>
#include <optional>
#include <tuple>

namespace qv {

namespace {

// The icon to be, shared by the engine's clones.
struct TIconToBe
{
    std::function<QIcon()> Make;
    QIcon Made;

    const QIcon &Icon()
    {
        if (Make) {
            const std::function<QIcon()> make = std::move(Make);
            Make = nullptr;
            Made = make();
        }
        return Made;
    }
};

class TLazyIconEngine : public QIconEngine
{
public:
    explicit TLazyIconEngine(std::shared_ptr<TIconToBe> icon) : m_icon(std::move(icon)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_icon->Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon->Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon->Icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return m_icon->Icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon->Icon().availableSizes(mode, state);
    }
    QString iconName() override { return m_icon->Icon().name(); }
    // Widgets ask while they lay themselves out, long before they draw.
    bool isNull() override { return !m_icon->Make && m_icon->Made.isNull(); }
    QString key() const override { return QStringLiteral("qv.lazy"); }
    QIconEngine *clone() const override { return new TLazyIconEngine(m_icon); }

private:
    std::shared_ptr<TIconToBe> m_icon;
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

} // namespace

QIcon LazyIcon(std::function<QIcon()> make)
{
    return QIcon(new TLazyIconEngine(std::make_shared<TIconToBe>(TIconToBe{std::move(make), QIcon()})));
}

void DeferStandardIcons(QApplication &application)
{
    // The proxy takes the style Qt made (honouring -style) as its base.
    application.setStyle(new TLazyIconStyle(QApplication::style()));
}

} // namespace qv
