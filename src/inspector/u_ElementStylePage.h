#pragma once
// The "Style Information" page of the element properties dialog: a report
// style's name and its two flags. The name takes letters and digits only.

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace qv {

class TElementStylePage : public QWidget
{
public:
    explicit TElementStylePage(QWidget *parent);

    QGroupBox *grpMisc = nullptr;
    QLineEdit *edtStyle = nullptr;
    QLabel *lblStyleName = nullptr;
    QCheckBox *chkIsDefault = nullptr;
    QCheckBox *chkisBlankWhenNull = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void StyleNameExit();
};

} // namespace qv
