#include "u_WizardAdapters.h"

#include "u_PropertyEditors.h"
#include "u_Text.h"

#include <QJSEngine>
#include <QMetaProperty>
#include <QVariant>

namespace qv {

namespace {

// The text property a widget shows its lines in.
const char *LinesProperty(const QObject *widget)
{
    for (const char *name : {"plainText", "text"})
        if (widget->metaObject()->indexOfProperty(name) >= 0)
            return name;
    return nullptr;
}

} // namespace

TScriptStringList::TScriptStringList(QObject *owner, TGetter get, TSetter set)
    : m_owner(owner), m_get(std::move(get)), m_set(std::move(set))
{
}

QStringList TScriptStringList::Lines() const
{
    return m_owner ? m_get() : QStringList();
}

void TScriptStringList::SetLines(const QStringList &lines)
{
    if (m_owner)
        m_set(lines);
}

int TScriptStringList::Count() const
{
    return int(Lines().size());
}

QString TScriptStringList::Text() const
{
    QString text;
    for (const QString &line : Lines())
        text += line + QStringLiteral("\r\n");
    return text;
}

void TScriptStringList::SetText(const QString &text)
{
    SetLines(SplitLines(text));
}

void TScriptStringList::Add(const QString &line)
{
    if (m_owner)
        SetLines(Lines() << line);
}

void TScriptStringList::Clear()
{
    SetLines({});
}

QString TScriptStringList::Get(int index) const
{
    const QStringList lines = Lines();
    return index >= 0 && index < lines.size() ? lines[index] : QString();
}

TControlAdapter::TControlAdapter(QWidget *widget) : QObject(widget), m_widget(widget)
{
    setObjectName(QStringLiteral("qvScriptAdapter"));
}

TControlAdapter *TControlAdapter::Of(QWidget *widget)
{
    if (auto *adapter =
            widget->findChild<TControlAdapter *>(QStringLiteral("qvScriptAdapter"), Qt::FindDirectChildrenOnly))
        return adapter;
    return new TControlAdapter(widget);
}

QVariant TControlAdapter::Read(std::initializer_list<const char *> names) const
{
    for (const char *name : names)
        if (m_widget->metaObject()->indexOfProperty(name) >= 0)
            return m_widget->property(name);
    return {};
}

void TControlAdapter::Write(std::initializer_list<const char *> names, const QVariant &value)
{
    const QMetaObject *meta = m_widget->metaObject();
    for (const char *name : names) {
        const int index = meta->indexOfProperty(name);
        if (index >= 0 && meta->property(index).isWritable()) {
            m_widget->setProperty(name, value);
            return;
        }
    }
}

QString TControlAdapter::Name() const
{
    return m_widget->objectName();
}

QString TControlAdapter::Caption() const
{
    return Read({"title", "text", "windowTitle"}).toString();
}

void TControlAdapter::SetCaption(const QString &caption)
{
    Write({"title", "text", "windowTitle"}, caption);
}

QString TControlAdapter::Text() const
{
    return Read({"text", "plainText", "currentText", "title", "windowTitle"}).toString();
}

void TControlAdapter::SetText(const QString &text)
{
    Write({"text", "plainText", "currentText", "title", "windowTitle"}, text);
}

QString TControlAdapter::Hint() const
{
    return m_widget->toolTip();
}

void TControlAdapter::SetHint(const QString &hint)
{
    m_widget->setToolTip(hint);
}

bool TControlAdapter::Enabled() const
{
    return m_widget->isEnabled();
}

void TControlAdapter::SetEnabled(bool enabled)
{
    m_widget->setEnabled(enabled);
}

bool TControlAdapter::Visible() const
{
    return !m_widget->isHidden();
}

void TControlAdapter::SetVisible(bool visible)
{
    m_widget->setVisible(visible);
}

int TControlAdapter::Left() const
{
    return m_widget->x();
}

void TControlAdapter::SetLeft(int left)
{
    m_widget->move(left, m_widget->y());
}

int TControlAdapter::Top() const
{
    return m_widget->y();
}

void TControlAdapter::SetTop(int top)
{
    m_widget->move(m_widget->x(), top);
}

int TControlAdapter::Width() const
{
    return m_widget->width();
}

void TControlAdapter::SetWidth(int width)
{
    m_widget->resize(width, m_widget->height());
}

int TControlAdapter::Height() const
{
    return m_widget->height();
}

void TControlAdapter::SetHeight(int height)
{
    m_widget->resize(m_widget->width(), height);
}

int TControlAdapter::Tag() const
{
    return m_widget->property("tag").toInt();
}

void TControlAdapter::SetTag(int tag)
{
    m_widget->setProperty("tag", tag);
}

bool TControlAdapter::Checked() const
{
    return Read({"checked"}).toBool();
}

void TControlAdapter::SetChecked(bool checked)
{
    Write({"checked"}, checked);
}

double TControlAdapter::Value() const
{
    if (const auto *length = qobject_cast<const TVTPropertyMeasurement *>(m_widget))
        return length->Value();
    return Read({"value"}).toDouble();
}

void TControlAdapter::SetValue(double value)
{
    if (auto *length = qobject_cast<TVTPropertyMeasurement *>(m_widget))
        length->SetValue(int(value));
    else
        Write({"value"}, value);
}

QObject *TControlAdapter::Lines() const
{
    QWidget *widget = m_widget;
    const char *property = LinesProperty(widget);
    auto *lines = new TScriptStringList(
        widget,
        [widget, property] { return property ? SplitLines(widget->property(property).toString()) : QStringList(); },
        [widget, property](const QStringList &lines) {
            if (property)
                widget->setProperty(property, lines.join(QLatin1Char('\n')));
        });
    // A property's object is not the engine's unless it says so: the list
    // goes with the script's last reference to it.
    QJSEngine::setObjectOwnership(lines, QJSEngine::JavaScriptOwnership);
    return lines;
}

} // namespace qv
