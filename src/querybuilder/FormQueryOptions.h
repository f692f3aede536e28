#pragma once
// The dialog that edits the optional attributes of the report's query tag:
// database account, row limit, block factor, timeout and caching. It works
// on the process-wide query options record.

#include "FormQVDialogBase.h"

class QLineEdit;
class QSpinBox;

namespace qv {

class TfrmQueryOptions : public TfrmQVDialogBase
{
    Q_OBJECT

public:
    explicit TfrmQueryOptions(QWidget *parent = nullptr);

    // The editors from the record, and back.
    void LoadOptions();
    void StoreOptions() const;

    QLineEdit *edUserName = nullptr;
    QLineEdit *edPassword = nullptr;
    QSpinBox *seMaxRows = nullptr;
    QSpinBox *seBlockFactor = nullptr;
    QSpinBox *seTimeout = nullptr;
    QSpinBox *seDays = nullptr;
    QSpinBox *seHours = nullptr;
    QSpinBox *seMinutes = nullptr;
    QSpinBox *seSeconds = nullptr;
    QLineEdit *edCachedAfter = nullptr;
    TDazurBitBtn *btnHelp = nullptr;
};

// Shows the dialog over the record; OK stores every editor in it and gives
// true, anything else leaves it as it was.
bool EditQueryOptions();

} // namespace qv
