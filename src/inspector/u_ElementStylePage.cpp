/*
 * Builds the form for a report style's name and flags, and restricts the name in two stages that
 * share one character test. An event filter on the field swallows unwanted characters as they are
 * typed. When the field loses focus its whole text is checked again, because pasted text does not
 * arrive as single key presses.
 */
#include "u_ElementStylePage.h"

#include "FormQVReportBase.h"
#include "u_ElementPageParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv {

namespace {

// Accepts letters of any script, but only decimal digits as numbers: "é" and "7" pass, while "²"
// has another number category and fails.
bool IsUnicodeLetterOrDigit(QChar c)
{
    return c.isLetter() || c.category() == QChar::Number_DecimalDigit;
}

} // namespace

TElementStylePage::TElementStylePage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    grpMisc = NewGroup(this, "grpMisc", QStringLiteral("General Settings"));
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

bool TElementStylePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtStyle && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys without text, such as the arrows, skip the test and reach the field.
        if (text.size() == 1) {
            const QChar c = text.at(0);
            // Control characters such as backspace (8) and tab (9) must pass, or the field could
            // not be edited or left from the keyboard.
            const bool control =
                c == QChar(3) || c == QChar(8) || c == QChar(9) || c == QChar(22) || c == QChar(24) || c == QChar(27);
            if (!control && !IsUnicodeLetterOrDigit(c))
                return true;
        }
    } else if (watched == edtStyle && event->type() == QEvent::FocusOut) {
        // No return here: the field still needs the event for its own focus handling.
        StyleNameExit();
    }
    return QWidget::eventFilter(watched, event);
}

void TElementStylePage::StyleNameExit()
{
    const QString text = edtStyle->text();
    QString kept;
    bool foreign = false;
    for (QChar c : text) {
        if (IsUnicodeLetterOrDigit(c) || c == QLatin1Char('_'))
            continue;
        foreign = true;
    }
    // Leaving early matters because setText moves the cursor and clears the undo history.
    if (!foreign)
        return;
    // A pasted "my style" becomes "mystyle".
    for (QChar c : text)
        if (IsUnicodeLetterOrDigit(c))
            kept += c;
    edtStyle->setText(kept);
}

} // namespace qv
