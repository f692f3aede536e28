#pragma once
// What a wizard script sees of the program's objects. A control is published
// as an adapter that lives as a child of its widget, so it goes when the
// widget goes. Other objects reach scripts as wrappers over guarded
// references: once the object is gone, the wrapper reads as empty and its
// changes do nothing.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace qv {

// A list of text lines a script reads and changes: a memo's lines, a list
// box's items.
class TScriptStringList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    using TGetter = std::function<QStringList()>;
    using TSetter = std::function<void(const QStringList &)>;

    // The list belongs to `owner`: read and written through the two
    // functions while the owner lives.
    TScriptStringList(QObject *owner, TGetter get, TSetter set);

    int Count() const;
    // The lines joined by CR LF, each line ended.
    QString Text() const;
    void SetText(const QString &text);

    Q_INVOKABLE void Add(const QString &line);
    Q_INVOKABLE void Clear();
    // The line at the index; empty outside the list.
    Q_INVOKABLE QString Get(int index) const;

private:
    QStringList Lines() const;
    void SetLines(const QStringList &lines);

    QPointer<QObject> m_owner;
    TGetter m_get;
    TSetter m_set;
};

// A control of a wizard page as scripts see it. Each member goes to the
// widget's own Qt property where the widget has one ("text", "title",
// "plainText", "currentText", "checked", "value"), so the pages' own control
// classes need nothing more than their properties.
class TControlAdapter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name CONSTANT)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(QObject *Lines READ Lines)

public:
    // The adapter of the widget, made on first use; its name is the
    // widget's object name.
    static TControlAdapter *Of(QWidget *widget);

    QWidget *Widget() const { return m_widget; }

    QString Name() const;
    QString Caption() const;
    void SetCaption(const QString &caption);
    QString Text() const;
    void SetText(const QString &text);
    QString Hint() const;
    void SetHint(const QString &hint);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    int Left() const;
    void SetLeft(int left);
    int Top() const;
    void SetTop(int top);
    int Width() const;
    void SetWidth(int width);
    int Height() const;
    void SetHeight(int height);
    int Tag() const;
    void SetTag(int tag);
    bool Checked() const;
    void SetChecked(bool checked);
    double Value() const;
    void SetValue(double value);
    // A new wrapper over the widget's text as lines, owned by the script
    // engine that asks for it.
    QObject *Lines() const;

private:
    explicit TControlAdapter(QWidget *widget);

    QVariant Read(std::initializer_list<const char *> names) const;
    void Write(std::initializer_list<const char *> names, const QVariant &value);

    QWidget *m_widget;
};

} // namespace qv
