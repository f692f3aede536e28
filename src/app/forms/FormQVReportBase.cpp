#include "FormQVReportBase.h"

#include "u_Application.h"
#include "u_FontUtils.h"
#include "u_Localization.h"
#include "u_Registry.h"
#include "u_Settings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace qv {

namespace {

constexpr QSize kLaidOutClientSize(500, 324);

QString PlacementKey(const QString &name)
{
    const QString key = SettingsRegistryKey() + QStringLiteral("WindowLocations");
    return name.isEmpty() ? key : key + QLatin1Char('\\') + name;
}

struct TStoredPlacement
{
    QRect Rect;
    int State = 0;
};

// The stored rectangle and state, or nothing when any of them is missing or
// not an integer, or the rectangle is empty.
std::optional<TStoredPlacement> ReadPlacement(TRegistry &registry)
{
    try {
        TStoredPlacement placement;
        const int top = registry.ReadInteger(QStringLiteral("Top"));
        const int left = registry.ReadInteger(QStringLiteral("Left"));
        const int width = registry.ReadInteger(QStringLiteral("Width"));
        const int height = registry.ReadInteger(QStringLiteral("Height"));
        placement.State = registry.ReadInteger(QStringLiteral("WindowState"));
        placement.Rect = QRect(left, top, width, height);
        if (placement.Rect.isEmpty())
            return std::nullopt;
        return placement;
    } catch (const ERegistryException &) {
        return std::nullopt;
    }
}

void Maximise(QWidget &form)
{
    form.setWindowState((form.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

bool InsideCodeEditor(const QWidget *widget, const QWidget &form)
{
    for (; widget && widget != &form; widget = widget->parentWidget())
        if (widget->inherits("QsciScintillaBase"))
            return true;
    return false;
}

// Whether the control shows the font its parent gives it: a control of the
// form's own (not the form's direct child, which the form's font does not
// reach as set, nor a window of its own) that has no font of its own and no
// style sheet on it or on its parent to take the font another way.
bool TakesParentFont(const QWidget &widget, const QWidget &form)
{
    const QWidget *parent = widget.parentWidget();
    return parent && parent != &form && !widget.isWindow() && !widget.testAttribute(Qt::WA_SetFont) &&
           !widget.testAttribute(Qt::WA_StyleSheet) && !parent->testAttribute(Qt::WA_StyleSheet);
}

TMainWindowSlot &MainWindowSlot()
{
    static TMainWindowSlot slot;
    return slot;
}

// The rectangle moved as little as needed to lie inside the area (its
// top-left corner inside when it is larger).
QRect MoveInside(const QRect &rect, const QRect &area)
{
    QRect moved = rect;
    moved.moveLeft(std::clamp(rect.left(), area.left(), std::max(area.left(), area.right() + 1 - rect.width())));
    moved.moveTop(std::clamp(rect.top(), area.top(), std::max(area.top(), area.bottom() + 1 - rect.height())));
    return moved;
}

qint64 DistanceSquared(const QRect &area, const QPoint &point)
{
    const qint64 dx = std::max({0, area.left() - point.x(), point.x() - area.right()});
    const qint64 dy = std::max({0, area.top() - point.y(), point.y() - area.bottom()});
    return dx * dx + dy * dy;
}

} // namespace

// Sees every key pressed in the form before the control it is meant for.
class TKeyPreview : public QObject
{
public:
    explicit TKeyPreview(TfrmQVReportBase &form) : QObject(&form.Form()), m_form(form)
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(this);
    }

    ~TKeyPreview() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease)
            m_lastEvent = nullptr;
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!m_form.Form().isAncestorOf(widget))
            return false;
        // A key the control ignored travels on to its parents as the same
        // event: preview it once, where it was first delivered.
        auto *key = static_cast<QKeyEvent *>(event);
        if (event == m_lastEvent && key->timestamp() == m_lastTimestamp && m_lastReceiver && m_lastReceiver != widget &&
            widget->isAncestorOf(m_lastReceiver))
            return false;
        m_lastEvent = event;
        m_lastTimestamp = key->timestamp();
        m_lastReceiver = widget;
        try {
            return m_form.PreviewKey(*key);
        } catch (const std::exception &error) {
            HandleException(&m_form.Form(), error);
            return true;
        }
    }

private:
    TfrmQVReportBase &m_form;
    const QEvent *m_lastEvent = nullptr;
    quint64 m_lastTimestamp = 0;
    QPointer<QWidget> m_lastReceiver;
};

TfrmQVReportBase::TfrmQVReportBase(QWidget &form) : m_form(form)
{
    m_form.resize(kLaidOutClientSize);
    m_keyPreview = new TKeyPreview(*this);
}

TfrmQVReportBase::~TfrmQVReportBase()
{
    delete m_keyPreview;
}

void TfrmQVReportBase::InitialiseForm()
{
    try {
        Localize();
        ApplyUIFont();
        AdjustListBoxItemHeights();
    } catch (const std::exception &) {
        // The form stays as far as it got.
    }
    FormCreate();
}

void TfrmQVReportBase::Localize()
{
    TranslateControlTree(&m_form, m_translateSelf, false);
}

void TfrmQVReportBase::Unlocalize()
{
    TranslateControlTree(&m_form, m_translateSelf, true);
}

void TfrmQVReportBase::ApplyUIFont()
{
    // Parents before their children (the order of the search). A control
    // that takes its parent's font is given the family through its parent:
    // set on each control, the same family would send every one a font
    // change, and some controls rebuild what they measure on it (a combo
    // box makes its drop-down list, a tree view measures its header).
    for (QWidget *widget : m_form.findChildren<QWidget *>()) {
        if (InsideCodeEditor(widget, m_form) || TakesParentFont(*widget, m_form))
            continue;
        QFont font = widget->font();
        SetUIFont(font, false);
        widget->setFont(font);
    }
}

void TfrmQVReportBase::AdjustListBoxItemHeights() {}

bool TfrmQVReportBase::FormKeyDown(QKeyEvent &)
{
    return false;
}

bool TfrmQVReportBase::PreviewKey(QKeyEvent &event)
{
    constexpr Qt::KeyboardModifiers kShifts =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event.key() == Qt::Key_F12 &&
        (event.modifiers() & kShifts) == (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        MergeTranslationTemplate(CollectTemplateTexts(&m_form, m_translateSelf));
    return FormKeyDown(event);
}

void TfrmQVReportBase::FormShowing()
{
    FormShow();
    switch (m_position) {
    case poDesigned:
        break;
    case poScreenCenter:
        CentreWindowOn(m_form, nullptr);
        break;
    case poMainFormCenter: {
        const QWidget *main = MainWindow();
        CentreWindowOn(m_form, main != &m_form ? main : nullptr);
        break;
    }
    }
}

void TfrmQVReportBase::RestoreWindowPlacement(const QString &name, bool maximiseWhenMissing)
{
    TRegistry registry(HKEY_CURRENT_USER);
    if (registry.OpenKeyReadOnly(PlacementKey(name))) {
        if (!registry.ValueExists(QStringLiteral("WindowState"))) {
            Maximise(m_form);
            return;
        }
        if (const std::optional<TStoredPlacement> placement = ReadPlacement(registry)) {
            if (placement->State == 0)
                m_form.setWindowState(m_form.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
            m_form.setGeometry(RectOnScreen(placement->Rect));
            if (placement->State == 2)
                Maximise(m_form);
            return;
        }
    }
    if (maximiseWhenMissing)
        Maximise(m_form);
}

void TfrmQVReportBase::SaveWindowPlacement(const QString &name)
{
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(PlacementKey(name), true))
        return;
    QRect rect = m_form.normalGeometry();
    if (!rect.isValid())
        rect = m_form.geometry();
    const int state = m_form.isMinimized() ? 1 : m_form.isMaximized() ? 2 : 0;
    registry.WriteInteger(QStringLiteral("Top"), rect.top());
    registry.WriteInteger(QStringLiteral("Left"), rect.left());
    registry.WriteInteger(QStringLiteral("Width"), rect.width());
    registry.WriteInteger(QStringLiteral("Height"), rect.height());
    registry.WriteInteger(QStringLiteral("WindowState"), state);
    registry.CloseKey();
}

void TfrmQVReportBase::SetDialogBorder(bool borderIcons)
{
    m_form.setWindowFlags(DialogWindowFlags(borderIcons) | (m_form.windowFlags() & Qt::WindowStaysOnTopHint));
    m_dialogBorder = true;
    m_form.setFixedSize(m_form.size());
}

void TfrmQVReportBase::SetClientSize(int width, int height)
{
    if (m_dialogBorder)
        m_form.setFixedSize(width, height);
    else
        m_form.resize(width, height);
}

Qt::WindowFlags DialogWindowFlags(bool borderIcons)
{
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (borderIcons)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

TMainWindowSlot SetMainWindowSlot(TMainWindowSlot slot)
{
    TMainWindowSlot previous = std::move(MainWindowSlot());
    MainWindowSlot() = std::move(slot);
    return previous;
}

QWidget *MainWindow()
{
    if (MainWindowSlot())
        return MainWindowSlot()();
    return QApplication::activeWindow();
}

void CentreWindowOn(QWidget &window, const QWidget *target)
{
    QRect area;
    if (target)
        area = target->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    // A window larger than its target still stays on the target's screen.
    const QScreen *screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        frame = MoveInside(frame, screen->availableGeometry());
    window.move(frame.topLeft());
}

QRect RectOnScreen(const QRect &rect)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return rect;
    for (const QScreen *screen : screens)
        if (screen->availableGeometry().intersects(rect))
            return rect;
    const QScreen *nearest = *std::min_element(screens.begin(), screens.end(), [&rect](QScreen *a, QScreen *b) {
        return DistanceSquared(a->availableGeometry(), rect.center()) <
               DistanceSquared(b->availableGeometry(), rect.center());
    });
    return MoveInside(rect, nearest->availableGeometry());
}

} // namespace qv
