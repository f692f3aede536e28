/*
 * Offers the date and time formats as a list and hands back the picked one in two parts. Each
 * row's text is a sample, a TAB and an expression; the delegate draws the sample alone, while
 * ChooseDateFormat splits the full text again after OK. The row text is thus the one place where
 * both parts are kept together.
 */
#include "FormQuickDateFormat.h"

#include "DazurButton.h"
#include "u_Application.h"
#include "u_Modal.h"
#include "u_ReportTextUtils.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace qv {

namespace {

// Draws a pick-list row as its sample, the part before the TAB, 5 pixels in
// from the row's left edge.
class TDateFormatRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        painter->setFont(option.font);
        const QString sample = index.data().toString().section(QLatin1Char('\t'), 0, 0);
        painter->drawText(option.rect.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, sample);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The width is still the base class's, measured on the whole row text; the height is
        // replaced, so a font 13 pixels high gives rows of 15.
        return {QStyledItemDelegate::sizeHint(option, index).width(), option.fontMetrics.height() + 2};
    }
};

} // namespace

TfrmQuickDateFormat::TfrmQuickDateFormat(QWidget *parent) : TfrmQVItemChooser(parent)
{
    setWindowTitle(QStringLiteral("Date/Time Format"));
    SetClientSize(256, 291);
    lblPrompt->setText(QStringLiteral("Select a date format:"));
    lbItems->setItemDelegate(new TDateFormatRowDelegate(lbItems));
    lbItems->setUniformItemSizes(true);
    QStringList rows;
    FillDateFormatList(rows);
    lbItems->addItems(rows);
    // Starts disabled because filling the list selects nothing; the handler below enables it with
    // the first selection.
    btnOK->setEnabled(false);
    connect(lbItems, &QListWidget::itemSelectionChanged, this,
            Guarded(this, [this] { btnOK->setEnabled(!lbItems->selectedItems().isEmpty()); }));
}

bool ChooseDateFormat(QString &sample, QString &expression)
{
    const std::unique_ptr<TfrmQuickDateFormat> form = CreateForm<TfrmQuickDateFormat>(MainWindow());
    QListWidget &list = *form->lbItems;
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->text().section(QLatin1Char('\t'), 0, 0) == sample) {
            // This selection also enables OK through itemSelectionChanged. A sample that matches
            // no row leaves OK disabled until the user picks one.
            list.setCurrentRow(row);
            break;
        }
    }
    if (ExecModal(*form, form->lblPrompt->text()) != mrOk)
        return false;
    const QList<QListWidgetItem *> selected = list.selectedItems();
    if (selected.isEmpty())
        return false;
    const QString row = selected.first()->text();
    sample = row.section(QLatin1Char('\t'), 0, 0);
    // Takes all that follows the first TAB: "a", TAB, "b" gives sample "a" and expression "b".
    expression = row.section(QLatin1Char('\t'), 1);
    return true;
}

} // namespace qv
