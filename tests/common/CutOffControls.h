#pragma once
// The controls of a shown form that a user would see cut off or squeezed.

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

namespace qv::test {

// The visible labels, buttons, radio buttons, check boxes, group boxes and
// line edits of a shown form that are smaller than their text or their
// least height, or that stick out of their parent; each as its class and
// text (a line edit by its name).
inline QStringList CutOffControls(const QWidget &form)
{
    QCoreApplication::processEvents(); // lays out what was just shown or switched
    QStringList cut;
    for (const QWidget *control : form.findChildren<QWidget *>()) {
        if (!control->isVisible())
            continue;
        QString text;
        QSize needed;
        if (const auto *label = qobject_cast<const QLabel *>(control)) {
            text = label->text();
            needed = label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->minimumSizeHint();
        } else if (const auto *button = qobject_cast<const QPushButton *>(control)) {
            text = button->text();
            const QFontMetrics metrics = button->fontMetrics();
            needed = QSize(metrics.horizontalAdvance(QString(text).remove(QLatin1Char('&'))) + 4, metrics.height());
        } else if (qobject_cast<const QRadioButton *>(control) || qobject_cast<const QCheckBox *>(control)) {
            text = static_cast<const QAbstractButton *>(control)->text();
            needed = control->sizeHint();
        } else if (const auto *group = qobject_cast<const QGroupBox *>(control)) {
            text = group->title();
            needed = group->minimumSizeHint();
        } else if (qobject_cast<const QLineEdit *>(control)) {
            text = control->objectName();
            needed = QSize(0, control->minimumSizeHint().height());
        } else {
            continue;
        }
        const bool inside = control->isWindow() || control->parentWidget()->rect().contains(control->geometry());
        if (control->width() < needed.width() || control->height() < needed.height() || !inside)
            cut.append(QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ') + text);
    }
    return cut;
}

} // namespace qv::test
