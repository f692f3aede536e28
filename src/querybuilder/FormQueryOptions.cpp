/*
 * Builds a fixed-layout dialog over the shared query options record and copies values between the
 * two in both directions. EditQueryOptions drives it: create the form, load the editors from the
 * record, run it modally, and write the editors back only when the result is mrOk. Until then
 * edits live in the widgets alone, so leaving any other way needs no undo. The record is reached
 * through QueryOptions() on each load and store, and the form keeps no copy of it.
 */
#include "FormQueryOptions.h"

#include "u_Application.h"
#include "u_Modal.h"
#include "u_QueryOptions.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <limits>

namespace qv {

namespace {

constexpr int kQueryOptionsHelpContext = 135;

// The caption sits 3 pixels below the given top, so its 16-pixel height is centred on a 22-pixel
// spin box placed at that same top (3 + 16 + 3). The editor has to exist before its label, because
// it is passed in as the buddy that takes focus on the caption's shortcut key.
QLabel *OptionLabel(QWidget *parent, const char *caption, int left, int top, QWidget *buddy)
{
    auto *label = new QLabel(QString::fromLatin1(caption), parent);
    label->setGeometry(left, top + 3, 80, 16);
    label->setBuddy(buddy);
    return label;
}

QSpinBox *OptionSpin(QWidget *parent, const char *name, int minimum, int maximum, const QRect &geometry)
{
    auto *spin = Named(new QSpinBox(parent), name);
    spin->setRange(minimum, maximum);
    spin->setGeometry(geometry);
    return spin;
}

} // namespace

TfrmQueryOptions::TfrmQueryOptions(QWidget *parent) : TfrmQVDialogBase(parent)
{
    setObjectName(QStringLiteral("frmQueryOptions"));
    setWindowTitle(QStringLiteral("QV Query Options"));
    SetClientSize(433, 240);
    pnlDialog->setGeometry(8, 8, 417, 190);
    constexpr int kMax = std::numeric_limits<int>::max();

    edUserName = Named(new QLineEdit(pnlDialog), "edUserName");
    edUserName->setGeometry(96, 8, 120, 21);
    OptionLabel(pnlDialog, "&Username:", 8, 8, edUserName);
    edPassword = Named(new QLineEdit(pnlDialog), "edPassword");
    edPassword->setGeometry(288, 8, 120, 21);
    OptionLabel(pnlDialog, "&Password:", 224, 8, edPassword);

    seMaxRows = OptionSpin(pnlDialog, "seMaxRows", -1, kMax, QRect(96, 36, 120, 22));
    OptionLabel(pnlDialog, "&Max Rows:", 8, 36, seMaxRows);
    seBlockFactor = OptionSpin(pnlDialog, "seBlockFactor", 1, 100, QRect(288, 36, 120, 22));
    OptionLabel(pnlDialog, "&Block Factor:", 224, 36, seBlockFactor);
    seTimeout = OptionSpin(pnlDialog, "seTimeout", -1, kMax, QRect(96, 64, 120, 22));
    OptionLabel(pnlDialog, "&Timeout:", 8, 64, seTimeout);
    auto *timeoutNote = new QLabel(QStringLiteral("(a value of -1 means there is no timeout)"), pnlDialog);
    timeoutNote->setGeometry(224, 67, 190, 16);

    auto *within = new QLabel(QStringLiteral("Cached &Within:"), pnlDialog);
    within->setGeometry(8, 96, 120, 16);
    seDays = OptionSpin(pnlDialog, "seDays", 0, kMax, QRect(48, 116, 50, 22));
    seHours = OptionSpin(pnlDialog, "seHours", 0, 24, QRect(148, 116, 50, 22));
    // The four parts are independent numbers with no carry between them: 60 minutes is stored as
    // 60 minutes and does not become an hour.
    seMinutes = OptionSpin(pnlDialog, "seMinutes", 0, 60, QRect(254, 116, 50, 22));
    seSeconds = OptionSpin(pnlDialog, "seSeconds", 0, 60, QRect(358, 116, 50, 22));
    within->setBuddy(seDays);
    OptionLabel(pnlDialog, "&Days:", 8, 116, seDays);
    OptionLabel(pnlDialog, "&Hours:", 106, 116, seHours);
    OptionLabel(pnlDialog, "Mi&nutes:", 204, 116, seMinutes);
    OptionLabel(pnlDialog, "&Seconds:", 310, 116, seSeconds);

    edCachedAfter = Named(new QLineEdit(pnlDialog), "edCachedAfter");
    edCachedAfter->setGeometry(96, 152, 312, 21);
    OptionLabel(pnlDialog, "Cached &After:", 8, 152, edCachedAfter);

    btnHelp = Named(new TDazurBitBtn(QStringLiteral("&Help"), this), "btnHelp");
    // Takes its height from btnOK, which the base class must therefore have created and placed
    // already.
    btnHelp->setGeometry(8, btnOK->y(), 75, 25);
    connect(btnHelp, &QPushButton::clicked, this,
            Guarded(this, [] { TApplication::HelpContext(kQueryOptionsHelpContext); }));
}

// Spin boxes clamp what they are given, so a record value outside an editor's range shows as the
// nearest limit, and OK then stores that limit. A block factor of 0, for example, appears as 1 and
// is saved as 1.
void TfrmQueryOptions::LoadOptions()
{
    const TQueryOptions &options = QueryOptions();
    edUserName->setText(options.UserName);
    edPassword->setText(options.Password);
    seMaxRows->setValue(options.MaxRows);
    seBlockFactor->setValue(options.BlockFactor);
    seTimeout->setValue(options.Timeout);
    seDays->setValue(options.Days);
    seHours->setValue(options.Hours);
    seMinutes->setValue(options.Minutes);
    seSeconds->setValue(options.Seconds);
    edCachedAfter->setText(options.CachedAfter);
}

void TfrmQueryOptions::StoreOptions() const
{
    TQueryOptions &options = QueryOptions();
    options.UserName = edUserName->text();
    options.Password = edPassword->text();
    options.MaxRows = seMaxRows->value();
    // The narrowing cast loses nothing, because the spin box only yields 1 to 100.
    options.BlockFactor = std::uint8_t(seBlockFactor->value());
    options.Timeout = seTimeout->value();
    options.Days = seDays->value();
    options.Hours = seHours->value();
    options.Minutes = seMinutes->value();
    options.Seconds = seSeconds->value();
    options.CachedAfter = edCachedAfter->text();
}

bool EditQueryOptions()
{
    const std::unique_ptr<TfrmQueryOptions> form = CreateForm<TfrmQueryOptions>(MainWindow());
    form->LoadOptions();
    if (ExecModal(*form, form->windowTitle()) != mrOk)
        return false;
    form->StoreOptions();
    return true;
}

} // namespace qv
