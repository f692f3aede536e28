#pragma once
// The date-format chooser: an item chooser over the date and time pick
// list whose rows show only their sample.

#include "FormQVItemChooser.h"

namespace qv {

class TfrmQuickDateFormat : public TfrmQVItemChooser
{
    Q_OBJECT

public:
    explicit TfrmQuickDateFormat(QWidget *parent = nullptr);
};

// Offers the date and time formats with the first row whose sample equals
// `sample` selected. OK is enabled only while a row is selected; on OK the
// row's sample and expression come back in the two arguments.
bool ChooseDateFormat(QString &sample, QString &expression);

} // namespace qv
